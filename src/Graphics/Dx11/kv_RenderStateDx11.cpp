/*
 * Turns the engine's blend, depth-stencil, rasterizer and sampler descriptions into native state
 * objects. Each constructor passes the description to its engine base class, converts it with the
 * matching ToD3D11 overload and asks the device for the object; the destructor gives the reference
 * back. Enum values cross by plain cast, so the engine's numbers have to equal Direct3D's. A null
 * device or a failed creation leaves the native pointer null, and the constructor reports neither.
 */
#include "Graphics/Dx11/kv_RenderStateDx11.h"

#include "Graphics/Dx11/kv_ResourceDx11.h"

namespace Korvane
{
    namespace
    {
        // Converts the stencil operations of one triangle face; the depth-stencil overload below
        // calls it once per face. The argument type picks the overload, and the unnamed namespace
        // keeps this one local.
        D3D11_DEPTH_STENCILOP_DESC ToD3D11(const SDepthStencilOpDesc& desc)
        {
            D3D11_DEPTH_STENCILOP_DESC native{};
            // The cast checks no range: 3 arrives as D3D11_STENCIL_OP_REPLACE, and a number
            // Direct3D doesn't define passes through here to the create call.
            native.StencilFailOp = static_cast<D3D11_STENCIL_OP>(desc.m_StencilFailOp);
            native.StencilDepthFailOp = static_cast<D3D11_STENCIL_OP>(desc.m_StencilDepthFailOp);
            native.StencilPassOp = static_cast<D3D11_STENCIL_OP>(desc.m_StencilPassOp);
            native.StencilFunc = static_cast<D3D11_COMPARISON_FUNC>(desc.m_StencilFunc);
            return native;
        }
    }

    D3D11_BLEND_DESC ToD3D11(const SBlendDesc& desc)
    {
        // Zeroed first, so an entry the loop doesn't reach holds zeros instead of leftover stack
        // contents.
        D3D11_BLEND_DESC native{};
        native.AlphaToCoverageEnable = desc.m_bAlphaToCoverageEnable;
        native.IndependentBlendEnable = desc.m_bIndependentBlendEnable;
        // The native array has eight entries, so the count must not exceed eight. With independent
        // blending off, Direct3D uses entry 0 for every target and ignores the others copied here.
        for (uint32_t i = 0; i < SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        {
            const SRenderTargetBlendDesc& target = desc.m_RenderTarget[i];
            D3D11_RENDER_TARGET_BLEND_DESC& nativeTarget = native.RenderTarget[i];
            nativeTarget.BlendEnable = target.m_bBlendEnable;
            nativeTarget.SrcBlend = static_cast<D3D11_BLEND>(target.m_SrcBlend);
            nativeTarget.DestBlend = static_cast<D3D11_BLEND>(target.m_DestBlend);
            nativeTarget.BlendOp = static_cast<D3D11_BLEND_OP>(target.m_BlendOp);
            nativeTarget.SrcBlendAlpha = static_cast<D3D11_BLEND>(target.m_SrcBlendAlpha);
            nativeTarget.DestBlendAlpha = static_cast<D3D11_BLEND>(target.m_DestBlendAlpha);
            nativeTarget.BlendOpAlpha = static_cast<D3D11_BLEND_OP>(target.m_BlendOpAlpha);
            // One bit per channel: red 1, green 2, blue 4, alpha 8. A mask of 15 writes all four,
            // 7 leaves the target's alpha untouched.
            nativeTarget.RenderTargetWriteMask = target.m_ucRenderTargetWriteMask;
        }
        return native;
    }

    D3D11_DEPTH_STENCIL_DESC ToD3D11(const SDepthStencilDesc& desc)
    {
        D3D11_DEPTH_STENCIL_DESC native{};
        native.DepthEnable = desc.m_bDepthEnable;
        native.DepthWriteMask = static_cast<D3D11_DEPTH_WRITE_MASK>(desc.m_DepthWriteMask);
        native.DepthFunc = static_cast<D3D11_COMPARISON_FUNC>(desc.m_DepthFunc);
        native.StencilEnable = desc.m_bStencilEnable;
        native.StencilReadMask = desc.m_ucStencilReadMask;
        native.StencilWriteMask = desc.m_ucStencilWriteMask;
        // Which triangles count as front-facing is decided by FrontCounterClockwise in the
        // rasterizer state, so the two states have to agree on winding.
        native.FrontFace = ToD3D11(desc.m_FrontFace);
        native.BackFace = ToD3D11(desc.m_BackFace);
        return native;
    }

    D3D11_RASTERIZER_DESC ToD3D11(const SRasterizerDesc& desc)
    {
        D3D11_RASTERIZER_DESC native{};
        native.FillMode = static_cast<D3D11_FILL_MODE>(desc.m_FillMode);
        native.CullMode = static_cast<D3D11_CULL_MODE>(desc.m_CullMode);
        native.FrontCounterClockwise = desc.m_bFrontCounterClockwise;
        // An integer, unlike the clamp and slope bias: it counts smallest steps of the depth
        // format. On a 24-bit normalized depth buffer, 100 means 100 / 2^24, about 0.000006.
        native.DepthBias = desc.m_iDepthBias;
        native.DepthBiasClamp = desc.m_fDepthBiasClamp;
        native.SlopeScaledDepthBias = desc.m_fSlopeScaledDepthBias;
        native.DepthClipEnable = desc.m_bDepthClipEnable;
        native.ScissorEnable = desc.m_bScissorEnable;
        native.MultisampleEnable = desc.m_bMultisampleEnable;
        native.AntialiasedLineEnable = desc.m_bAntialiasedLineEnable;
        return native;
    }

    D3D11_SAMPLER_DESC ToD3D11(const SSamplerDesc& desc)
    {
        D3D11_SAMPLER_DESC native{};
        native.Filter = static_cast<D3D11_FILTER>(desc.m_Filter);
        native.AddressU = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(desc.m_AddressU);
        native.AddressV = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(desc.m_AddressV);
        native.AddressW = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(desc.m_AddressW);
        native.MipLODBias = desc.m_fMipLODBias;
        // Direct3D uses this only with an anisotropic filter, and the comparison function only
        // with a comparison filter.
        native.MaxAnisotropy = desc.m_uiMaxAnisotropy;
        native.ComparisonFunc = static_cast<D3D11_COMPARISON_FUNC>(desc.m_ComparisonFunc);
        // Red, green, blue, alpha; sampled only where an address mode is set to border.
        for (int i = 0; i < 4; ++i)
            native.BorderColor[i] = desc.m_fBorderColor[i];
        native.MinLOD = desc.m_fMinLOD;
        native.MaxLOD = desc.m_fMaxLOD;
        return native;
    }

    CBlendStateDx11::CBlendStateDx11(ID3D11Device* pDevice, const SBlendDesc& desc, int32_t iPreset) : CBlendState(desc, iPreset)
    {
        const D3D11_BLEND_DESC native = ToD3D11(desc);
        // With a null device the && stops before the call and m_pState keeps its null initializer.
        // On failure the pointer is set to null explicitly, so the destructor never gets an
        // indeterminate one. The preset number has no influence on the native object.
        if (pDevice != nullptr && FAILED(pDevice->CreateBlendState(&native, &m_pState)))
            m_pState = nullptr;
    }

    // Gives back the single reference the create call returned. Direct3D may return the same
    // object for equal descriptions, so another state can still be holding it.
    CBlendStateDx11::~CBlendStateDx11() { SafeRelease(m_pState); }

    CDepthStencilStateDx11::CDepthStencilStateDx11(ID3D11Device* pDevice, const SDepthStencilDesc& desc, int32_t iPreset)
        : CDepthStencilState(desc, iPreset)
    {
        const D3D11_DEPTH_STENCIL_DESC native = ToD3D11(desc);
        if (pDevice != nullptr && FAILED(pDevice->CreateDepthStencilState(&native, &m_pState)))
            m_pState = nullptr;
    }

    CDepthStencilStateDx11::~CDepthStencilStateDx11() { SafeRelease(m_pState); }

    CRasterizerStateDx11::CRasterizerStateDx11(ID3D11Device* pDevice, const SRasterizerDesc& desc, int32_t iPreset)
        : CRasterizerState(desc, iPreset)
    {
        const D3D11_RASTERIZER_DESC native = ToD3D11(desc);
        if (pDevice != nullptr && FAILED(pDevice->CreateRasterizerState(&native, &m_pState)))
            m_pState = nullptr;
    }

    CRasterizerStateDx11::~CRasterizerStateDx11() { SafeRelease(m_pState); }

    CSamplerStateDx11::CSamplerStateDx11(ID3D11Device* pDevice, const SSamplerDesc& desc) : CSamplerState(desc)
    {
        const D3D11_SAMPLER_DESC native = ToD3D11(desc);
        // Feature levels below 11_1 can refuse descriptions that higher ones accept, so a null
        // sampler may depend on the hardware.
        if (pDevice != nullptr && FAILED(pDevice->CreateSamplerState(&native, &m_pState)))
            m_pState = nullptr;
    }

    CSamplerStateDx11::~CSamplerStateDx11() { SafeRelease(m_pState); }
}
