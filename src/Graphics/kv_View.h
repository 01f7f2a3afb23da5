#pragma once

#include "Core/kv_Named.h"

namespace Korvane
{
    class CResourceGPU;
    class CTexture2D;

    // Engine sides of the resource views; the back end adds the native view.
    class CView
    {
    public:
        CView() = default;
        virtual ~CView() = default;
    };

    class CRenderTargetView : public CView
    {
    };

    class CDepthStencilView : public CView
    {
    };

    class CUnorderedAccessView : public CView
    {
    };

    // A view that remembers the resource it was made from (null when made from
    // none, or from a structured buffer).
    class CResourceView : public CNamed, public CView
    {
    public:
        CResourceView() = default;
        explicit CResourceView(CResourceGPU* pResource) : m_pResource(pResource) {}
        ~CResourceView() override = default;

        CResourceGPU* GetResource() const { return m_pResource; }

    protected:
        CResourceGPU* m_pResource = nullptr;
        int m_iValue = 0;
    };

    class CShaderResourceView : public CResourceView
    {
    public:
        CShaderResourceView() = default;
        explicit CShaderResourceView(CTexture2D* pTexture);
        ~CShaderResourceView() override = default;

        CTexture2D* GetTexture() const;
    };
}
