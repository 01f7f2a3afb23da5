/*
 * Declares the Direct3D 11 versions of the four engine render states and the conversions they are
 * built with. Each class makes its native object once, in its constructor, and keeps it unchanged
 * until destruction. Creation can fail without an exception from Direct3D, so a caller learns of
 * it only through a null GetNative.
 */
#pragma once

#include "Graphics/kv_RenderState.h"

#include <d3d11.h>

namespace Korvane
{
    // The engine descriptions copied field by field into their Direct3D 11 forms.
    D3D11_BLEND_DESC ToD3D11(const SBlendDesc& desc);
    D3D11_DEPTH_STENCIL_DESC ToD3D11(const SDepthStencilDesc& desc);
    D3D11_RASTERIZER_DESC ToD3D11(const SRasterizerDesc& desc);
    D3D11_SAMPLER_DESC ToD3D11(const SSamplerDesc& desc);

    // Each state holds one reference to its native object, null when Direct3D
    // refused the description.
    class CBlendStateDx11 : public CBlendState
    {
    public:
        // The device is used only during construction and isn't stored. The preset goes to the
        // engine base class alone.
        CBlendStateDx11(ID3D11Device* pDevice, const SBlendDesc& desc, int32_t iPreset);
        ~CBlendStateDx11() override;
        // A copy would share the pointer without a reference of its own, and both destructors
        // would then release it.
        CBlendStateDx11(const CBlendStateDx11&) = delete;
        CBlendStateDx11& operator=(const CBlendStateDx11&) = delete;

        // Borrowed: no reference is added, so the pointer must not be released by the caller, nor
        // used after this object is gone unless the caller took a reference.
        ID3D11BlendState* GetNative() const { return m_pState; }

    private:
        ID3D11BlendState* m_pState = nullptr;
    };

    class CDepthStencilStateDx11 : public CDepthStencilState
    {
    public:
        CDepthStencilStateDx11(ID3D11Device* pDevice, const SDepthStencilDesc& desc, int32_t iPreset);
        ~CDepthStencilStateDx11() override;
        CDepthStencilStateDx11(const CDepthStencilStateDx11&) = delete;
        CDepthStencilStateDx11& operator=(const CDepthStencilStateDx11&) = delete;

        // When null is bound, Direct3D falls back to its default depth-stencil state, so a failed
        // creation changes the drawing instead of stopping it.
        ID3D11DepthStencilState* GetNative() const { return m_pState; }

    private:
        ID3D11DepthStencilState* m_pState = nullptr;
    };

    class CRasterizerStateDx11 : public CRasterizerState
    {
    public:
        CRasterizerStateDx11(ID3D11Device* pDevice, const SRasterizerDesc& desc, int32_t iPreset);
        ~CRasterizerStateDx11() override;
        CRasterizerStateDx11(const CRasterizerStateDx11&) = delete;
        CRasterizerStateDx11& operator=(const CRasterizerStateDx11&) = delete;

        ID3D11RasterizerState* GetNative() const { return m_pState; }

    private:
        ID3D11RasterizerState* m_pState = nullptr;
    };

    class CSamplerStateDx11 : public CSamplerState
    {
    public:
        // Takes no preset number, unlike the other three states.
        CSamplerStateDx11(ID3D11Device* pDevice, const SSamplerDesc& desc);
        ~CSamplerStateDx11() override;
        CSamplerStateDx11(const CSamplerStateDx11&) = delete;
        CSamplerStateDx11& operator=(const CSamplerStateDx11&) = delete;

        ID3D11SamplerState* GetNative() const { return m_pState; }

    private:
        ID3D11SamplerState* m_pState = nullptr;
    };
}
