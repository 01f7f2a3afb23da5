#pragma once

#include "Graphics/Dx11/kv_ResourceDx11.h"
#include "Graphics/kv_Shader.h"

#include <d3d11.h>

namespace Korvane
{
    // The Direct3D 11 side of a shader; deleting through it deletes the whole shader.
    class CShaderDx11
    {
    public:
        virtual ~CShaderDx11() = default;
    };

    // A shader of one stage and its native shader (one reference, released with it).
    template <class TEngineShader, class TNative>
    class CShaderStageDx11 : public TEngineShader, public CShaderDx11
    {
    public:
        explicit CShaderStageDx11(TNative* pNative) : m_pNative(pNative) {}
        ~CShaderStageDx11() override { SafeRelease(m_pNative); }
        CShaderStageDx11(const CShaderStageDx11&) = delete;
        CShaderStageDx11& operator=(const CShaderStageDx11&) = delete;

        TNative* GetNative() const { return m_pNative; }

    private:
        TNative* m_pNative;
    };

    using CVertexShaderDx11 = CShaderStageDx11<CVertexShader, ID3D11VertexShader>;
    using CGeometryShaderDx11 = CShaderStageDx11<CGeometryShader, ID3D11GeometryShader>;
    using CPixelShaderDx11 = CShaderStageDx11<CPixelShader, ID3D11PixelShader>;
}
