/*
 * Pairs engine view classes with their native Direct3D 11 views. One template adds the native
 * pointer and its release to whichever engine view it derives from, and the NativeOf overloads
 * lead back from an engine view pointer to the native one, so calling code can stay with the
 * engine types.
 */
#pragma once

#include "Graphics/kv_View.h"

#include <d3d11.h>

namespace Korvane
{
    // Each view holds one reference to its native view (null when Direct3D
    // refused to make it) and releases it when deleted.
    template <class TEngineView, class TNative>
    class CViewDx11 : public TEngineView
    {
    public:
        // The native view comes first and takes no AddRef, so the caller's reference moves in. The
        // remaining arguments are forwarded to the engine view's constructor.
        template <class... TArgs>
        explicit CViewDx11(TNative* pNative, TArgs&&... args) : TEngineView(static_cast<TArgs&&>(args)...), m_pNative(pNative) {}
        ~CViewDx11() override
        {
            if (m_pNative != nullptr)
                m_pNative->Release();
        }
        // A copy would hold the same pointer without a reference of its own, and the second
        // destructor would release it once too often.
        CViewDx11(const CViewDx11&) = delete;
        CViewDx11& operator=(const CViewDx11&) = delete;

        TNative* GetNative() const { return m_pNative; }

    private:
        TNative* m_pNative;
    };

    using CRenderTargetViewDx11 = CViewDx11<CRenderTargetView, ID3D11RenderTargetView>;
    using CDepthStencilViewDx11 = CViewDx11<CDepthStencilView, ID3D11DepthStencilView>;
    using CShaderResourceViewDx11 = CViewDx11<CShaderResourceView, ID3D11ShaderResourceView>;
    using CUnorderedAccessViewDx11 = CViewDx11<CUnorderedAccessView, ID3D11UnorderedAccessView>;

    // The native view behind an engine view, null for a null view.
    inline ID3D11RenderTargetView* NativeOf(CRenderTargetView* pView)
    {
        // The downcast is not checked at run time, so the view must have been created as a
        // CRenderTargetViewDx11. The other overloads rely on the same rule for their own types.
        return pView != nullptr ? static_cast<CRenderTargetViewDx11*>(pView)->GetNative() : nullptr;
    }
    inline ID3D11DepthStencilView* NativeOf(CDepthStencilView* pView)
    {
        return pView != nullptr ? static_cast<CDepthStencilViewDx11*>(pView)->GetNative() : nullptr;
    }
    inline ID3D11ShaderResourceView* NativeOf(CShaderResourceView* pView)
    {
        return pView != nullptr ? static_cast<CShaderResourceViewDx11*>(pView)->GetNative() : nullptr;
    }
    inline ID3D11UnorderedAccessView* NativeOf(CUnorderedAccessView* pView)
    {
        return pView != nullptr ? static_cast<CUnorderedAccessViewDx11*>(pView)->GetNative() : nullptr;
    }
}
