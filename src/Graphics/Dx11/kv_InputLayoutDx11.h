#pragma once

#include "Graphics/Dx11/kv_ResourceDx11.h"
#include "Graphics/kv_InputLayout.h"

#include <d3d11.h>

namespace Korvane
{
    // An input layout holding one reference to its native layout (null when
    // Direct3D refused the elements, or for an empty layout).
    class CInputLayoutDx11 : public CInputLayout
    {
    public:
        explicit CInputLayoutDx11(ID3D11InputLayout* pNative = nullptr) : m_pLayout(pNative) {}
        ~CInputLayoutDx11() override { SafeRelease(m_pLayout); }

        ID3D11InputLayout* GetNative() const { return m_pLayout; }

    private:
        ID3D11InputLayout* m_pLayout;
    };
}
