/*
 * Implements the engine's graphics device on Direct3D 11: it creates the device and its immediate
 * context, makes native objects wrapped in back-end classes, and turns binding, clearing, mapping
 * and drawing into context calls. Engine pointers are cast down to their back-end class to reach
 * the native object, so they have to come from this back end. CreateD3DDevice has to succeed
 * first, because the binding, clearing and drawing methods use the context without testing it.
 * Blend, rasterizer, depth-stencil, topology, input layout and shader binds pass through m_Bound,
 * which drops repeated calls and therefore has to match the context. Samplers and the vertex,
 * index, instance and structured buffers are also recorded in lists of the device as they are
 * created.
 */
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"

#include <algorithm>

#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_InputLayoutDx11.h"
#include "Graphics/Dx11/kv_RenderStateDx11.h"
#include "Graphics/Dx11/kv_ShaderDx11.h"
#include "Graphics/Dx11/kv_SwapChainDXGI.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/Dx11/kv_Texture2DMaskDx11.h"
#include "Graphics/Dx11/kv_ViewDx11.h"
#include "Graphics/Dx11/kv_ViewportDx11.h"
#include "Graphics/kv_ShaderBytecode.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_TextureImage.h"
#include "Platform/Windows/kv_MainWindowInfo.h"

#include <cmath>
#include <vector>

namespace Korvane
{
    namespace
    {
        // The alpha the given-view component clears (and one packed form) write.
        constexpr float CLEAR_ALPHA_SOFT = 0.8f;

        using SetResourcesMethod = void (STDMETHODCALLTYPE ID3D11DeviceContext::*)(UINT, UINT, ID3D11ShaderResourceView* const*);
        using SetBuffersMethod = void (STDMETHODCALLTYPE ID3D11DeviceContext::*)(UINT, UINT, ID3D11Buffer* const*);
        using SetSamplersMethod = void (STDMETHODCALLTYPE ID3D11DeviceContext::*)(UINT, UINT, ID3D11SamplerState* const*);

        // The context methods that bind shader inputs for one stage. Direct3D has a separate
        // method per stage, so the table lets one setter serve them through a pointer. Calling a
        // virtual method through a member pointer still dispatches on the object, so the table can
        // be constant and exist before any context does.
        struct SStageMethods
        {
            // The three share one shape: first register, count, then an array of that many native
            // pointers.
            SetResourcesMethod m_pfnSetShaderResources;
            SetBuffersMethod m_pfnSetConstantBuffers;
            SetSamplersMethod m_pfnSetSamplers;
        };

        // Indexed by pipeline stage code.
        const SStageMethods STAGE_METHODS[] = {
            {&ID3D11DeviceContext::VSSetShaderResources, &ID3D11DeviceContext::VSSetConstantBuffers, &ID3D11DeviceContext::VSSetSamplers},
            {&ID3D11DeviceContext::HSSetShaderResources, &ID3D11DeviceContext::HSSetConstantBuffers, &ID3D11DeviceContext::HSSetSamplers},
            {&ID3D11DeviceContext::DSSetShaderResources, &ID3D11DeviceContext::DSSetConstantBuffers, &ID3D11DeviceContext::DSSetSamplers},
            {&ID3D11DeviceContext::GSSetShaderResources, &ID3D11DeviceContext::GSSetConstantBuffers, &ID3D11DeviceContext::GSSetSamplers},
            {&ID3D11DeviceContext::PSSetShaderResources, &ID3D11DeviceContext::PSSetConstantBuffers, &ID3D11DeviceContext::PSSetSamplers},
            {&ID3D11DeviceContext::CSSetShaderResources, &ID3D11DeviceContext::CSSetConstantBuffers, &ID3D11DeviceContext::CSSetSamplers},
        };

        // Null for a code outside the valid stages, which the callers take as nothing to bind. The
        // code is used directly as the row index, so the rows have to stay in the order of the
        // stage codes: vertex, hull, domain, geometry, pixel, compute.
        const SStageMethods* GetStageMethods(int32_t iStage) { return IsValidPipelineStage(iStage) ? &STAGE_METHODS[iStage] : nullptr; }

        // The NativeOf overloads keep null as null, and a null native pointer is how Direct3D is
        // told to empty a slot. The cast has no run-time check: a buffer of another back end would
        // be read as the wrong type.
        ID3D11Buffer* NativeOf(CVertexBufferGPU* pBuffer) { return pBuffer != nullptr ? static_cast<CVertexBufferDx11*>(pBuffer)->GetNative() : nullptr; }

        ID3D11Buffer* NativeOf(CConstantBufferGPU* pBuffer)
        {
            return pBuffer != nullptr ? static_cast<CConstantBufferDx11*>(pBuffer)->GetNative() : nullptr;
        }

        ID3D11SamplerState* NativeOf(CSamplerState* pSampler)
        {
            return pSampler != nullptr ? static_cast<CSamplerStateDx11*>(pSampler)->GetNative() : nullptr;
        }

        // The view creation methods below rely on the null result to leave out the native call
        // when there is no texture.
        ID3D11Texture2D* NativeOf(CTexture2D* pTexture) { return pTexture != nullptr ? static_cast<CTexture2DDx11*>(pTexture)->GetNative() : nullptr; }

        // Format, usage and flags are carried over by number, without a lookup, so the engine's
        // codes in STextureDesc have to be the Direct3D values.
        D3D11_TEXTURE2D_DESC ToD3D11(const STextureDesc& desc)
        {
            D3D11_TEXTURE2D_DESC native{};
            native.Width = desc.m_uiWidth;
            native.Height = desc.m_uiHeight;
            native.MipLevels = desc.m_uiMipLevels;
            native.ArraySize = desc.m_uiArraySize;
            native.Format = static_cast<DXGI_FORMAT>(desc.m_iFormat);
            native.SampleDesc.Count = desc.m_uiSampleCount;
            native.SampleDesc.Quality = desc.m_uiSampleQuality;
            native.Usage = static_cast<D3D11_USAGE>(desc.m_uiUsage);
            native.BindFlags = desc.m_uiBindFlags;
            native.CPUAccessFlags = desc.m_uiCPUAccessFlags;
            native.MiscFlags = desc.m_uiMiscFlags;
            return native;
        }

        // One mip, one slice, one sample. The fields not set here stay zero from the braces, so
        // the texture has no CPU access and no special flags: it can be a GPU target or shader
        // input, but it cannot be mapped.
        D3D11_TEXTURE2D_DESC MakeSingleTextureDesc(uint32_t uiWidth, uint32_t uiHeight, DXGI_FORMAT format, UINT uiBindFlags)
        {
            D3D11_TEXTURE2D_DESC desc{};
            desc.Width = uiWidth;
            desc.Height = uiHeight;
            desc.MipLevels = 1;
            desc.ArraySize = 1;
            desc.Format = format;
            desc.SampleDesc.Count = 1;
            desc.Usage = D3D11_USAGE_DEFAULT;
            desc.BindFlags = uiBindFlags;
            return desc;
        }

        // One past the last preset of each family: a state made from a bare description.
        constexpr int32_t BLEND_STATE_NO_PRESET = BLEND_PRESET_COUNT;
        constexpr int32_t DEPTH_STENCIL_STATE_NO_PRESET = DEPTH_STENCIL_PRESET_COUNT;
        constexpr int32_t RASTERIZER_STATE_NO_PRESET = RASTERIZER_PRESET_COUNT;

        // Direct3D tries the levels in this order and takes the first the adapter supports, so the
        // highest has to come first. CreateD3DDevice stores the chosen one in m_FeatureLevel.
        const D3D_FEATURE_LEVEL FEATURE_LEVELS[] = {
            D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_1,
        };
    }

    // An unlisted code becomes UNDEFINED instead of failing here; a draw made with it bound is
    // invalid in Direct3D.
    D3D11_PRIMITIVE_TOPOLOGY ToD3D11Topology(int32_t iTopology)
    {
        switch (iTopology)
        {
            case TOPOLOGY_POINT_LIST: return D3D11_PRIMITIVE_TOPOLOGY_POINTLIST;
            case TOPOLOGY_LINE_LIST: return D3D11_PRIMITIVE_TOPOLOGY_LINELIST;
            case TOPOLOGY_LINE_STRIP: return D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP;
            case TOPOLOGY_TRIANGLE_LIST: return D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
            case TOPOLOGY_TRIANGLE_STRIP: return D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
            case TOPOLOGY_PATCH_LIST_3: return D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST;
            default: return D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        }
    }

    // Scales by 255, drops the fraction and wraps modulo 256 instead of clamping. 1.0 gives 255,
    // 0.5 gives 127 (from 127.5), 2.0 gives 254 (510 - 256) and -0.5 gives 129 (-127 + 256).
    uint8_t ToStencilByte(float fStencil)
    {
        // Computed wide so that out-of-range and non-finite arguments stay defined.
        const double dProduct = std::trunc(static_cast<double>(fStencil * 255.0f));
        // NaN and infinity have no remainder to take, and converting them to an integer would be
        // undefined, so they become 0.
        if (!std::isfinite(dProduct))
            return 0;
        // fmod keeps the sign of its first argument, so the remainder lies between -255 and 255
        // and fits an int however large the product was.
        const double dLow = std::fmod(dProduct, 256.0);
        const int iLow = static_cast<int>(dLow);
        // Moves a negative remainder into the byte range, as an unsigned wrap would: -1 becomes
        // 255.
        return static_cast<uint8_t>(iLow < 0 ? iLow + 256 : iLow);
    }

    // --- Lifetime ----------------------------------------------------------------------------------------------

    CGraphicsDeviceDx11::CGraphicsDeviceDx11()
    {
        // Only the window's handle, mode and size are taken here. No Direct3D call is made, so a
        // constructed device cannot draw until CreateD3DDevice has succeeded.
        const SMainWindowInfo& window = GetMainWindowInfo();
        m_hWnd = window.m_hWnd;
        m_bFullScreen = window.m_bFullScreen != 0;
        m_uiWidth = window.m_uiWidth;
        m_uiHeight = window.m_uiHeight;
    }

    CGraphicsDeviceDx11::~CGraphicsDeviceDx11() { ReleaseNative(); }

    // Makes the device and the immediate context together and returns true only when both exist.
    // The back buffer views are not made here, so until something sets them the back buffer clears
    // have nothing to work on.
    bool CGraphicsDeviceDx11::CreateD3DDevice()
    {
        // BGRA support is what Direct2D needs to share surfaces with this device; video support
        // asks for a device that can be used for video processing.
        const UINT uiFlags = D3D11_CREATE_DEVICE_BGRA_SUPPORT | D3D11_CREATE_DEVICE_VIDEO_SUPPORT;
        // The null adapter means the default one. The driver type is hardware only, so a machine
        // without a usable adapter gets false here and not a software renderer.
        const HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, uiFlags, FEATURE_LEVELS,
                                             static_cast<UINT>(std::size(FEATURE_LEVELS)), D3D11_SDK_VERSION, &m_pDevice, &m_FeatureLevel, &m_pContext);
        if (FAILED(hr) || m_pDevice == nullptr || m_pContext == nullptr)
        {
            // Drops whichever of the two was created, so that a failure does not leave a device
            // without a context.
            ReleaseNative();
            return false;
        }
        // The quality query runs at level 11.1 only; at a lower level m_uiMultisampleQuality keeps
        // the value it had.
        if (m_FeatureLevel == D3D_FEATURE_LEVEL_11_1)
        {
            // Receives the number of quality levels for 4 samples per pixel in RGBA8. Zero means
            // the combination is not supported; otherwise valid qualities run from 0 to the number
            // minus one, so a count of 3 allows 0, 1 and 2.
            UINT uiLevels = 0;
            if (FAILED(m_pDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 4, &uiLevels)))
                uiLevels = 0;
            m_uiMultisampleQuality = uiLevels;
        }
        return true;
    }

    // Gives up this object's own references, the views first and the device last. Native objects
    // still held elsewhere keep the device alive by COM counting, so the device may outlast this
    // call.
    void CGraphicsDeviceDx11::ReleaseNative()
    {
        SafeRelease(m_pBackBufferView);
        SafeRelease(m_pBackBufferDepthView);
        SafeRelease(m_pContext);
        SafeRelease(m_pDevice);
    }

    // --- Resource access ---------------------------------------------------------------------------------------

    bool CGraphicsDeviceDx11::MapResource(const CResourceDx11* pResource, uint32_t uiMapType, SMappedSubresource& mapped, uint32_t uiSubresource)
    {
        // Reset before any test, so a caller that ignores a false result sees a default mapping
        // and not the pointer of an earlier one.
        mapped = SMappedSubresource();
        ID3D11Resource* pNative = pResource != nullptr ? pResource->GetResource() : nullptr;
        if (pNative == nullptr || m_pContext == nullptr)
            return false;
        // The map type is cast by number, so it has to be a D3D11_MAP value that suits the
        // resource's usage. The flags are 0, which means that Map may wait for the GPU to finish
        // with the resource instead of returning early.
        D3D11_MAPPED_SUBRESOURCE native{};
        if (FAILED(m_pContext->Map(pNative, uiSubresource, static_cast<D3D11_MAP>(uiMapType), 0, &native)))
            return false;
        mapped.m_pData = native.pData;
        // The row pitch may be larger than the visible row, because drivers pad rows. A 100-pixel
        // RGBA8 row holds 400 bytes but may be 512 apart, so texture rows have to be stepped by
        // this value.
        mapped.m_uiRowPitch = native.RowPitch;
        mapped.m_uiDepthPitch = native.DepthPitch;
        return true;
    }

    // Closes a successful MapResource and needs the same sub-resource number. The mapped pointer
    // is invalid afterwards, and the GPU cannot use the resource before this is called.
    void CGraphicsDeviceDx11::UnmapResource(const CResourceDx11* pResource, uint32_t uiSubresource)
    {
        ID3D11Resource* pNative = pResource != nullptr ? pResource->GetResource() : nullptr;
        if (pNative != nullptr && m_pContext != nullptr)
            m_pContext->Unmap(pNative, uiSubresource);
    }

    // Replaces the whole of sub-resource 0, since no box is given. Both pitches are 0, which
    // Direct3D ignores for buffers but not for textures, so this path is for buffers. It reads the
    // full native width from the source, which is why a constant buffer with a rounded width needs
    // a padded block. Dynamic and immutable resources cannot be updated this way; dynamic ones are
    // written through MapResource.
    void CGraphicsDeviceDx11::UpdateResource(const CResourceDx11* pResource, const void* pSource)
    {
        ID3D11Resource* pNative = pResource != nullptr ? pResource->GetResource() : nullptr;
        if (pNative != nullptr && m_pContext != nullptr && pSource != nullptr)
            m_pContext->UpdateSubresource(pNative, 0, nullptr, pSource, 0, 0);
    }

    // Unbinds everything from the context and submits the queued commands. Without a context it
    // does nothing and m_Bound stays as it was.
    void CGraphicsDeviceDx11::ClearStateAndFlush()
    {
        if (m_pContext == nullptr)
            return;
        m_pContext->ClearState();
        // Has to go with ClearState. If the old record stayed, setting the blend state that was
        // bound before would compare equal and be skipped, and draws would run with the Direct3D
        // default instead.
        m_Bound = SBoundState();
        // Direct3D delays the destruction of released objects until the context is flushed, so
        // this also lets resources unbound above really go.
        m_pContext->Flush();
    }

    // --- Frame targets -----------------------------------------------------------------------------------------

    void CGraphicsDeviceDx11::SetRenderTarget(CRenderTargetView* pColorView, CDepthStencilView* pDepthView)
    {
        // One colour slot is set, and OMSetRenderTargets empties the colour slots beyond it. A
        // null colour or depth view unbinds that part. Targets are not recorded in m_Bound, so
        // each call reaches the context.
        ID3D11RenderTargetView* const ppViews[1] = {NativeOf(pColorView)};
        m_pContext->OMSetRenderTargets(1, ppViews, NativeOf(pDepthView));
    }

    // For passes that write depth and no colour: the null entry takes away the colour target that
    // was bound before.
    void CGraphicsDeviceDx11::SetDepthStencilOnly(CDepthStencilView* pDepthView)
    {
        ID3D11RenderTargetView* const ppViews[1] = {nullptr};
        m_pContext->OMSetRenderTargets(1, ppViews, NativeOf(pDepthView));
    }

    void CGraphicsDeviceDx11::SetViewport(CViewport* pViewport)
    {
        // Null keeps the current viewport, unlike the state setters, where null goes back to the
        // Direct3D default.
        if (pViewport == nullptr)
            return;
        m_pContext->RSSetViewports(1, &static_cast<CViewportDx11*>(pViewport)->GetNative());
    }

    // --- Clears ------------------------------------------------------------------------------------------------

    CGraphicsDeviceDx11::SClearColor CGraphicsDeviceDx11::Packed(uint32_t uiColor)
    {
        // Reads the colour as 0xRRGGBB and ignores the top byte; alpha is chosen by the clear
        // method. 0xFF8000 gives red 255, green 128 and blue 0, which Components turns into about
        // 1.0, 0.502 and 0.0.
        return Components((uiColor >> 16) & 0xFF, (uiColor >> 8) & 0xFF, uiColor & 0xFF);
    }

    // Maps 0 to 255 onto 0.0 to 1.0 and marks the colour as set, which is what makes Clear touch
    // the colour view. Values are not clamped: 51 gives 0.2 and 510 gives 2.0.
    CGraphicsDeviceDx11::SClearColor CGraphicsDeviceDx11::Components(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue)
    {
        SClearColor color;
        color.m_bSet = true;
        // The divisor is a double on purpose: an integer division would give 0 for everything
        // below 255.
        color.m_fRed = static_cast<float>(uiRed / 255.0);
        color.m_fGreen = static_cast<float>(uiGreen / 255.0);
        color.m_fBlue = static_cast<float>(uiBlue / 255.0);
        return color;
    }

    // The common end of the clear methods. The colour part and the depth-stencil part are
    // independent, and each is skipped when it was not asked for or its view is null. The result
    // is true on every path, so it does not tell whether anything was cleared.
    bool CGraphicsDeviceDx11::Clear(ID3D11RenderTargetView* pColorView, const SClearColor& color, float fAlpha, ID3D11DepthStencilView* pDepthView,
                                    UINT uiDepthFlags, float fDepth, float fStencil)
    {
        if (color.m_bSet && pColorView != nullptr)
        {
            const float rgba[4] = {color.m_fRed, color.m_fGreen, color.m_fBlue, fAlpha};
            m_pContext->ClearRenderTargetView(pColorView, rgba);
        }
        // Direct3D uses only the values whose flag is given. With the depth flag alone the stencil
        // byte is ignored and the stencil contents survive.
        if (uiDepthFlags != 0 && pDepthView != nullptr)
            m_pContext->ClearDepthStencilView(pDepthView, uiDepthFlags, fDepth, ToStencilByte(fStencil));
        return true;
    }

    // Takes the device's own back buffer views, and alpha is 1.0 for packed and component colours
    // alike. Should a view be null, Clear skips that part.
    bool CGraphicsDeviceDx11::ClearBack(const SClearColor& color, UINT uiDepthFlags, float fDepth, float fStencil)
    {
        return Clear(m_pBackBufferView, color, 1.0f, m_pBackBufferDepthView, uiDepthFlags, fDepth, fStencil);
    }

    namespace
    {
        // Short names for the one-line methods below; the zero flag makes Clear leave the depth
        // view alone.
        constexpr UINT DEPTH = D3D11_CLEAR_DEPTH;
        constexpr UINT STENCIL = D3D11_CLEAR_STENCIL;
        constexpr UINT DEPTH_STENCIL = D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL;
        constexpr UINT NO_DEPTH_STENCIL = 0;
    }

    // clang-format off
    bool CGraphicsDeviceDx11::ClearBackBuffer(uint32_t c, float d, float s) { return ClearBack(Packed(c), DEPTH_STENCIL, d, s); }
    // In these one-line forms c is a packed colour, r, g and b are components from 0 to 255, d is
    // the depth and s is a stencil fraction that goes through ToStencilByte. Where a form has no d
    // or s, the 1.0 or 0.0 passed instead is a filler, because the matching flag is not given.
    bool CGraphicsDeviceDx11::ClearBackBuffer(uint32_t r, uint32_t g, uint32_t b, float d, float s) { return ClearBack(Components(r, g, b), DEPTH_STENCIL, d, s); }
    bool CGraphicsDeviceDx11::ClearBackBufferColorDepth(uint32_t c, float d) { return ClearBack(Packed(c), DEPTH, d, 0.0f); }
    bool CGraphicsDeviceDx11::ClearBackBufferColorDepth(uint32_t r, uint32_t g, uint32_t b, float d) { return ClearBack(Components(r, g, b), DEPTH, d, 0.0f); }
    bool CGraphicsDeviceDx11::ClearBackBufferColorStencil(uint32_t c, float s) { return ClearBack(Packed(c), STENCIL, 1.0f, s); }
    bool CGraphicsDeviceDx11::ClearBackBufferColorStencil(uint32_t r, uint32_t g, uint32_t b, float s) { return ClearBack(Components(r, g, b), STENCIL, 1.0f, s); }
    bool CGraphicsDeviceDx11::ClearBackBufferColor(uint32_t c) { return ClearBack(Packed(c), NO_DEPTH_STENCIL, 1.0f, 0.0f); }
    bool CGraphicsDeviceDx11::ClearBackBufferColor(uint32_t r, uint32_t g, uint32_t b) { return ClearBack(Components(r, g, b), NO_DEPTH_STENCIL, 1.0f, 0.0f); }
    // The forms without a colour pass a default SClearColor, one that has not been through
    // Components, where m_bSet is raised.
    bool CGraphicsDeviceDx11::ClearBackBufferDepthStencil(float d, float s) { return ClearBack(SClearColor(), DEPTH_STENCIL, d, s); }
    bool CGraphicsDeviceDx11::ClearBackBufferDepth(float d) { return ClearBack(SClearColor(), DEPTH, d, 0.0f); }
    bool CGraphicsDeviceDx11::ClearBackBufferStencil(float s) { return ClearBack(SClearColor(), STENCIL, 1.0f, s); }

    bool CGraphicsDeviceDx11::ClearTargets(CRenderTargetView* v, CDepthStencilView* dv, uint32_t c, float d, float s) { return Clear(NativeOf(v), Packed(c), 1.0f, NativeOf(dv), DEPTH_STENCIL, d, s); }
    // The same colour gives another alpha here than in the packed form above: 255, 0, 0 writes (1,
    // 0, 0, 0.8), while 0xFF0000 writes (1, 0, 0, 1). Routing one form through the other would
    // change what is stored in the target.
    bool CGraphicsDeviceDx11::ClearTargets(CRenderTargetView* v, CDepthStencilView* dv, uint32_t r, uint32_t g, uint32_t b, float d, float s) { return Clear(NativeOf(v), Components(r, g, b), CLEAR_ALPHA_SOFT, NativeOf(dv), DEPTH_STENCIL, d, s); }
    bool CGraphicsDeviceDx11::ClearTargetsColorDepth(CRenderTargetView* v, CDepthStencilView* dv, uint32_t c, float d) { return Clear(NativeOf(v), Packed(c), 1.0f, NativeOf(dv), DEPTH, d, 0.0f); }
    bool CGraphicsDeviceDx11::ClearTargetsColorDepth(CRenderTargetView* v, CDepthStencilView* dv, uint32_t r, uint32_t g, uint32_t b, float d) { return Clear(NativeOf(v), Components(r, g, b), CLEAR_ALPHA_SOFT, NativeOf(dv), DEPTH, d, 0.0f); }
    // The packed form that writes the softer alpha, so here both colour forms agree on 0.8.
    bool CGraphicsDeviceDx11::ClearTargetsColorStencil(CRenderTargetView* v, CDepthStencilView* dv, uint32_t c, float s) { return Clear(NativeOf(v), Packed(c), CLEAR_ALPHA_SOFT, NativeOf(dv), STENCIL, 1.0f, s); }
    bool CGraphicsDeviceDx11::ClearTargetsColorStencil(CRenderTargetView* v, CDepthStencilView* dv, uint32_t r, uint32_t g, uint32_t b, float s) { return Clear(NativeOf(v), Components(r, g, b), CLEAR_ALPHA_SOFT, NativeOf(dv), STENCIL, 1.0f, s); }
    bool CGraphicsDeviceDx11::ClearRenderTarget(CRenderTargetView* v, uint32_t c) { return Clear(NativeOf(v), Packed(c), 1.0f, nullptr, NO_DEPTH_STENCIL, 1.0f, 0.0f); }
    // With no depth view involved, the component form writes alpha 1.0 like the packed one; the
    // softer value belongs to the ClearTargets methods.
    bool CGraphicsDeviceDx11::ClearRenderTarget(CRenderTargetView* v, uint32_t r, uint32_t g, uint32_t b) { return Clear(NativeOf(v), Components(r, g, b), 1.0f, nullptr, NO_DEPTH_STENCIL, 1.0f, 0.0f); }
    // The null colour view is enough to make Clear skip the colour, so the colour and alpha passed
    // in these three forms have no effect.
    bool CGraphicsDeviceDx11::ClearDepthStencil(CDepthStencilView* dv, float d, float s) { return Clear(nullptr, SClearColor(), 1.0f, NativeOf(dv), DEPTH_STENCIL, d, s); }
    bool CGraphicsDeviceDx11::ClearDepth(CDepthStencilView* dv, float d) { return Clear(nullptr, SClearColor(), 1.0f, NativeOf(dv), DEPTH, d, 0.0f); }
    bool CGraphicsDeviceDx11::ClearStencil(CDepthStencilView* dv, float s) { return Clear(nullptr, SClearColor(), 1.0f, NativeOf(dv), STENCIL, 1.0f, s); }
    // clang-format on

    // --- Pipeline state ----------------------------------------------------------------------------------------

    void CGraphicsDeviceDx11::SetBlendState(CBlendState* pState)
    {
        // A null state binds a null native object, which is the Direct3D default with blending
        // off. The comparison is between native pointers, so two wrappers around the same native
        // state count as one.
        ID3D11BlendState* pNative = pState != nullptr ? static_cast<CBlendStateDx11*>(pState)->GetNative() : nullptr;
        if (pNative == m_Bound.m_pBlendState)
            return;
        // The record and the context have to change together. Code that binds a blend state on the
        // context directly, without updating m_Bound, could make a later call here return early
        // with the wrong state in place.
        m_Bound.m_pBlendState = pNative;
        // The factor is zero and the mask lets every sample through. Neither is part of the
        // comparison above, so they have to stay fixed; a state that blends by the factor sees 0.
        const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        m_pContext->OMSetBlendState(pNative, factor, 0xFFFFFFFF);
    }

    void CGraphicsDeviceDx11::SetRasterizerState(CRasterizerState* pState)
    {
        ID3D11RasterizerState* pNative = pState != nullptr ? static_cast<CRasterizerStateDx11*>(pState)->GetNative() : nullptr;
        // Same check as for blend states. Null stands for the Direct3D default, which fills
        // triangles and culls back faces.
        if (pNative == m_Bound.m_pRasterizerState)
            return;
        m_Bound.m_pRasterizerState = pNative;
        m_pContext->RSSetState(pNative);
    }

    void CGraphicsDeviceDx11::SetDepthStencilState(CDepthStencilState* pState)
    {
        ID3D11DepthStencilState* pNative = pState != nullptr ? static_cast<CDepthStencilStateDx11*>(pState)->GetNative() : nullptr;
        if (pNative == m_Bound.m_pDepthStencilState)
            return;
        m_Bound.m_pDepthStencilState = pNative;
        // The stencil reference is fixed at 1: states that compare with the reference test against
        // 1, and a replace operation writes 1. A variable reference would have to join the
        // early-return test, or a change of reference alone would be dropped.
        m_pContext->OMSetDepthStencilState(pNative, 1);
    }

    void CGraphicsDeviceDx11::SetPrimitiveTopology(int32_t iTopology)
    {
        // Translated before the comparison, so two different unlisted codes, which both become
        // UNDEFINED, count as the same topology.
        const D3D11_PRIMITIVE_TOPOLOGY topology = ToD3D11Topology(iTopology);
        if (static_cast<int>(topology) == m_Bound.m_iTopology)
            return;
        m_Bound.m_iTopology = static_cast<int>(topology);
        m_pContext->IASetPrimitiveTopology(topology);
    }

    // Both SetInputLayout and the vertex case of SetShader end here, so one record covers both
    // ways of changing the layout.
    void CGraphicsDeviceDx11::BindInputLayout(ID3D11InputLayout* pLayout)
    {
        if (pLayout == m_Bound.m_pInputLayout)
            return;
        m_Bound.m_pInputLayout = pLayout;
        m_pContext->IASetInputLayout(pLayout);
    }

    // Setting a vertex shader afterwards replaces this layout with the shader's own, even when
    // that is null. A layout meant to override the shader's has to be set after SetShader.
    void CGraphicsDeviceDx11::SetInputLayout(CInputLayout* pLayout)
    {
        BindInputLayout(pLayout != nullptr ? static_cast<CInputLayoutDx11*>(pLayout)->GetNative() : nullptr);
    }

    // The format is fixed at 32 bits, matching the 4-byte indices of CIndexBufferDx11; 16-bit data
    // would be read two indices at a time. Null unbinds the buffer. The result is 0 in every case.
    int32_t CGraphicsDeviceDx11::SetIndexBuffer(CIndexBufferGPU* pBuffer)
    {
        m_pContext->IASetIndexBuffer(pBuffer != nullptr ? static_cast<CIndexBufferDx11*>(pBuffer)->GetNative() : nullptr, DXGI_FORMAT_R32_UINT, 0);
        return 0;
    }

    // Instance and vertex buffers share the input assembler's slots: an instance buffer set at
    // slot 0 pushes out the vertex buffer there. The slot has to be the one the input layout names
    // for its per-instance elements.
    void CGraphicsDeviceDx11::SetInstanceBuffer(CInstanceBufferGPU* pBuffer, uint32_t uiSlot)
    {
        ID3D11Buffer* const ppBuffers[1] = {pBuffer != nullptr ? static_cast<CInstanceBufferDx11*>(pBuffer)->GetNative() : nullptr};
        const UINT uiStrides[1] = {pBuffer != nullptr ? pBuffer->GetElementStride() : 0};
        const UINT uiOffsets[1] = {0};
        m_pContext->IASetVertexBuffers(uiSlot, 1, ppBuffers, uiStrides, uiOffsets);
    }

    void CGraphicsDeviceDx11::SetVertexBuffer(CVertexBufferGPU* pBuffer, uint32_t uiSlot)
    {
        ID3D11Buffer* const ppBuffers[1] = {NativeOf(pBuffer)};
        // The stride is the distance in bytes from one vertex to the next. It comes from the
        // buffer and not from the layout, so the two have to agree for the shader to read the
        // right fields.
        const UINT uiStrides[1] = {pBuffer != nullptr ? pBuffer->GetElementStride() : 0};
        const UINT uiOffsets[1] = {0};
        m_pContext->IASetVertexBuffers(uiSlot, 1, ppBuffers, uiStrides, uiOffsets);
    }

    // Entry i goes to slot uiFirstSlot + i, so three buffers from slot 1 fill slots 1, 2 and 3. An
    // empty list returns at once and leaves the bound buffers as they are; it does not clear them.
    void CGraphicsDeviceDx11::SetVertexBuffers(const CArrayPtr<CVertexBufferGPU>& buffers, uint32_t uiFirstSlot)
    {
        const uint32_t uiCount = buffers.GetCount();
        if (uiCount == 0)
            return;
        // Direct3D reads uiCount entries from each of the three arrays, so they have the same
        // length even though the offsets are all zero.
        std::vector<ID3D11Buffer*> natives(uiCount);
        std::vector<UINT> strides(uiCount);
        const std::vector<UINT> offsets(uiCount, 0);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            // A null entry keeps its place and empties its slot with stride 0, so the buffers
            // after it do not move down.
            CVertexBufferGPU* pBuffer = buffers.Get(i);
            natives[i] = NativeOf(pBuffer);
            strides[i] = pBuffer != nullptr ? pBuffer->GetElementStride() : 0;
        }
        m_pContext->IASetVertexBuffers(uiFirstSlot, uiCount, natives.data(), strides.data(), offsets.data());
    }

    // --- Per-stage bindings ------------------------------------------------------------------------------------

    void CGraphicsDeviceDx11::BindShader(int32_t iStage, const void* pNative)
    {
        // The range test has to come first because the stage indexes the record. A shader that is
        // already bound ends here without a context call.
        if (!IsValidPipelineStage(iStage) || m_Bound.m_pShaders[iStage] == pNative)
            return;
        m_Bound.m_pShaders[iStage] = pNative;
        // The pointer arrives without its type and is cast back to the interface of the stage, so
        // the caller has to pass exactly that stage's native type. The null and 0 after it mean
        // that no class instances are used.
        switch (iStage)
        {
            case STAGE_VERTEX: m_pContext->VSSetShader(static_cast<ID3D11VertexShader*>(const_cast<void*>(pNative)), nullptr, 0); break;
            case STAGE_HULL: m_pContext->HSSetShader(static_cast<ID3D11HullShader*>(const_cast<void*>(pNative)), nullptr, 0); break;
            case STAGE_DOMAIN: m_pContext->DSSetShader(static_cast<ID3D11DomainShader*>(const_cast<void*>(pNative)), nullptr, 0); break;
            case STAGE_GEOMETRY: m_pContext->GSSetShader(static_cast<ID3D11GeometryShader*>(const_cast<void*>(pNative)), nullptr, 0); break;
            case STAGE_PIXEL: m_pContext->PSSetShader(static_cast<ID3D11PixelShader*>(const_cast<void*>(pNative)), nullptr, 0); break;
            case STAGE_COMPUTE: m_pContext->CSSetShader(static_cast<ID3D11ComputeShader*>(const_cast<void*>(pNative)), nullptr, 0); break;
            default: break;
        }
    }

    // Binds vertex, geometry and pixel shaders; null empties the stage. The other stage codes
    // reach the default case and change nothing, while ClearShader can empty those stages too.
    void CGraphicsDeviceDx11::SetShader(int32_t iStage, CShader* pShader)
    {
        // A shader of another stage than the one named binds nothing (its native object is of another kind).
        if (pShader != nullptr && pShader->GetStage() != iStage)
            return;
        switch (iStage)
        {
            case STAGE_VERTEX:
            {
                // The layout goes with the shader because Direct3D checks it against that shader's
                // input signature. A shader without a layout binds null, so it does not inherit
                // the layout of the shader before it.
                CVertexShaderDx11* pVertexShader = static_cast<CVertexShaderDx11*>(pShader);
                CInputLayout* pLayout = pVertexShader != nullptr ? pVertexShader->GetInputLayout() : nullptr;
                BindInputLayout(pLayout != nullptr ? static_cast<CInputLayoutDx11*>(pLayout)->GetNative() : nullptr);
                BindShader(STAGE_VERTEX, pVertexShader != nullptr ? pVertexShader->GetNative() : nullptr);
                break;
            }
            case STAGE_GEOMETRY:
                BindShader(STAGE_GEOMETRY, pShader != nullptr ? static_cast<CGeometryShaderDx11*>(pShader)->GetNative() : nullptr);
                break;
            case STAGE_PIXEL:
                BindShader(STAGE_PIXEL, pShader != nullptr ? static_cast<CPixelShaderDx11*>(pShader)->GetNative() : nullptr);
                break;
            default: break;
        }
    }

    // For the vertex stage this leaves the input layout bound, whereas SetShader with a null
    // vertex shader removes both.
    void CGraphicsDeviceDx11::ClearShader(int32_t iStage) { BindShader(iStage, nullptr); }

    // A null view empties the register, and an invalid stage is ignored. Resources, constant
    // buffers and samplers are not recorded in m_Bound, so repeated calls reach the context each
    // time.
    void CGraphicsDeviceDx11::SetShaderResource(int32_t iStage, CShaderResourceView* pView, uint32_t uiRegister)
    {
        if (const SStageMethods* pStage = GetStageMethods(iStage))
        {
            ID3D11ShaderResourceView* const ppViews[1] = {NativeOf(pView)};
            (m_pContext->*pStage->m_pfnSetShaderResources)(uiRegister, 1, ppViews);
        }
    }

    void CGraphicsDeviceDx11::ClearShaderResource(int32_t iStage, uint32_t uiRegister) { ClearShaderResources(iStage, 1, uiRegister); }

    void CGraphicsDeviceDx11::SetShaderResources(int32_t iStage, const CArrayPtr<CShaderResourceView>& views, uint32_t uiFirstRegister)
    {
        const SStageMethods* pStage = GetStageMethods(iStage);
        if (pStage == nullptr || views.GetCount() == 0)
            return;
        // Gathered into one array so that the context is called once for the range. View i goes to
        // uiFirstRegister + i and a null view empties its register. The range is not clamped here,
        // so the caller keeps it within the stage's registers.
        std::vector<ID3D11ShaderResourceView*> natives(views.GetCount());
        for (uint32_t i = 0; i < views.GetCount(); ++i)
            natives[i] = NativeOf(views.Get(i));
        (m_pContext->*pStage->m_pfnSetShaderResources)(uiFirstRegister, views.GetCount(), natives.data());
    }

    // Empties a range of registers. This matters before a texture becomes a render target, as
    // Direct3D does not allow the same sub-resource to be read and written at once.
    void CGraphicsDeviceDx11::ClearShaderResources(int32_t iStage, uint32_t uiCount, uint32_t uiFirstRegister)
    {
        const SStageMethods* pStage = GetStageMethods(iStage);
        if (pStage == nullptr || uiCount == 0)
            return;
        // Every register of a stage at most; no allocation on the frame path.
        static ID3D11ShaderResourceView* const s_Nulls[D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT] = {};
        // Has to come before the subtraction below, which is unsigned and would wrap to a huge
        // count for a start beyond the last register.
        if (uiFirstRegister >= D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT)
            return;
        // Cuts the range at the last of the 128 registers, which also keeps the read inside
        // s_Nulls: a start of 120 with a count of 20 becomes 8.
        uiCount = std::min<uint32_t>(uiCount, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT - uiFirstRegister);
        (m_pContext->*pStage->m_pfnSetShaderResources)(uiFirstRegister, uiCount, s_Nulls);
    }

    // Binds the native buffer, whose width may be rounded up from the size asked for. Null empties
    // the register.
    void CGraphicsDeviceDx11::SetConstantBuffer(int32_t iStage, CConstantBufferGPU* pBuffer, uint32_t uiRegister)
    {
        if (const SStageMethods* pStage = GetStageMethods(iStage))
        {
            ID3D11Buffer* const ppBuffers[1] = {NativeOf(pBuffer)};
            (m_pContext->*pStage->m_pfnSetConstantBuffers)(uiRegister, 1, ppBuffers);
        }
    }

    void CGraphicsDeviceDx11::SetConstantBuffers(int32_t iStage, const CArrayPtr<CConstantBufferGPU>& buffers, uint32_t uiFirstRegister)
    {
        const SStageMethods* pStage = GetStageMethods(iStage);
        if (pStage == nullptr || buffers.GetCount() == 0)
            return;
        // Buffer i goes to uiFirstRegister + i, and a null entry empties its register while the
        // later ones keep their places.
        std::vector<ID3D11Buffer*> natives(buffers.GetCount());
        for (uint32_t i = 0; i < buffers.GetCount(); ++i)
            natives[i] = NativeOf(buffers.Get(i));
        (m_pContext->*pStage->m_pfnSetConstantBuffers)(uiFirstRegister, buffers.GetCount(), natives.data());
    }

    // With a null sampler, which is how ClearSampler calls this, Direct3D falls back to its
    // default sampling and does not fail the draw.
    void CGraphicsDeviceDx11::SetSampler(int32_t iStage, CSamplerState* pSampler, uint32_t uiRegister)
    {
        if (const SStageMethods* pStage = GetStageMethods(iStage))
        {
            ID3D11SamplerState* const ppSamplers[1] = {NativeOf(pSampler)};
            (m_pContext->*pStage->m_pfnSetSamplers)(uiRegister, 1, ppSamplers);
        }
    }

    void CGraphicsDeviceDx11::ClearSampler(int32_t iStage, uint32_t uiRegister) { SetSampler(iStage, nullptr, uiRegister); }

    void CGraphicsDeviceDx11::SetSamplers(int32_t iStage, const CArrayPtr<CSamplerState>& samplers, uint32_t uiFirstRegister)
    {
        const SStageMethods* pStage = GetStageMethods(iStage);
        if (pStage == nullptr || samplers.GetCount() == 0)
            return;
        // The same gathering as for buffers and views. An empty list has returned above, so it
        // leaves the bound samplers alone.
        std::vector<ID3D11SamplerState*> natives(samplers.GetCount());
        for (uint32_t i = 0; i < samplers.GetCount(); ++i)
            natives[i] = NativeOf(samplers.Get(i));
        (m_pContext->*pStage->m_pfnSetSamplers)(uiFirstRegister, samplers.GetCount(), natives.data());
    }

    // --- Draws -------------------------------------------------------------------------------------------------

    void CGraphicsDeviceDx11::Draw(uint32_t uiVertexCount, uint32_t uiFirstVertex) { m_pContext->Draw(uiVertexCount, uiFirstVertex); }

    // uiFirstIndex counts indices, not bytes, and iBaseVertex is added to each index read: with a
    // base of 100 the index 5 fetches vertex 105. This lets several meshes share one vertex buffer
    // with indices that start at 0.
    void CGraphicsDeviceDx11::DrawIndexed(uint32_t uiIndexCount, uint32_t uiFirstIndex, int32_t iBaseVertex)
    {
        m_pContext->DrawIndexed(uiIndexCount, uiFirstIndex, iBaseVertex);
    }

    // uiFirstInstance shifts the reads from the per-instance buffers only; the instance number
    // seen by the shader still starts at 0.
    void CGraphicsDeviceDx11::DrawInstanced(uint32_t uiVerticesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstVertex, uint32_t uiFirstInstance)
    {
        m_pContext->DrawInstanced(uiVerticesPerInstance, uiInstanceCount, uiFirstVertex, uiFirstInstance);
    }

    // Each instance runs through the same range of indices: 36 indices and 10 instances give 360
    // index reads from one call.
    void CGraphicsDeviceDx11::DrawIndexedInstanced(uint32_t uiIndicesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstIndex, int32_t iBaseVertex,
                                                   uint32_t uiFirstInstance)
    {
        m_pContext->DrawIndexedInstanced(uiIndicesPerInstance, uiInstanceCount, uiFirstIndex, iBaseVertex, uiFirstInstance);
    }

    // --- Creation ----------------------------------------------------------------------------------------------

    CBlendState* CGraphicsDeviceDx11::CreateBlendState(const SBlendDesc& desc, const std::string& name)
    {
        // Passes the marker that lies outside the preset range, so a state made from a free
        // description is not taken for a preset.
        return CreateBlendState(desc, BLEND_STATE_NO_PRESET, name);
    }

    CBlendState* CGraphicsDeviceDx11::CreateBlendState(const SBlendDesc& desc, int32_t iPreset, const std::string& name)
    {
        // The native state is made by the wrapper from m_pDevice. Unlike samplers, blend,
        // depth-stencil and rasterizer states are not recorded in a device list, so the returned
        // pointer is the only one this class hands out.
        CBlendStateDx11* pState = new CBlendStateDx11(m_pDevice, desc, iPreset);
        pState->SetName(name);
        return pState;
    }

    CDepthStencilState* CGraphicsDeviceDx11::CreateDepthStencilState(const SDepthStencilDesc& desc)
    {
        return CreateDepthStencilState(desc, DEPTH_STENCIL_STATE_NO_PRESET);
    }

    CDepthStencilState* CGraphicsDeviceDx11::CreateDepthStencilState(const SDepthStencilDesc& desc, int32_t iPreset)
    {
        return new CDepthStencilStateDx11(m_pDevice, desc, iPreset);
    }

    CRasterizerState* CGraphicsDeviceDx11::CreateRasterizerState(const SRasterizerDesc& desc)
    {
        return CreateRasterizerState(desc, RASTERIZER_STATE_NO_PRESET);
    }

    CRasterizerState* CGraphicsDeviceDx11::CreateRasterizerState(const SRasterizerDesc& desc, int32_t iPreset)
    {
        return new CRasterizerStateDx11(m_pDevice, desc, iPreset);
    }

    // Makes the native shader and wraps it in the class of its stage. Null comes back for a
    // missing device, empty bytecode, a refusal by Direct3D or a stage other than vertex, geometry
    // and pixel. The reference that Direct3D returns goes to the wrapper as it is, with no count
    // change here.
    CShader* CGraphicsDeviceDx11::CreateShaderFromBytecode(const void* pBytecode, uint32_t uiSize, int32_t iStage)
    {
        if (m_pDevice == nullptr || pBytecode == nullptr || uiSize == 0)
            return nullptr;
        switch (iStage)
        {
            case STAGE_VERTEX:
            {
                ID3D11VertexShader* pNative = nullptr;
                if (FAILED(m_pDevice->CreateVertexShader(pBytecode, uiSize, nullptr, &pNative)) || pNative == nullptr)
                    return nullptr;
                return new CVertexShaderDx11(pNative);
            }
            case STAGE_GEOMETRY:
            {
                ID3D11GeometryShader* pNative = nullptr;
                if (FAILED(m_pDevice->CreateGeometryShader(pBytecode, uiSize, nullptr, &pNative)) || pNative == nullptr)
                    return nullptr;
                return new CGeometryShaderDx11(pNative);
            }
            case STAGE_PIXEL:
            {
                ID3D11PixelShader* pNative = nullptr;
                if (FAILED(m_pDevice->CreatePixelShader(pBytecode, uiSize, nullptr, &pNative)) || pNative == nullptr)
                    return nullptr;
                return new CPixelShaderDx11(pNative);
            }
            default: return nullptr;
        }
    }

    // Returns a wrapper in every case; its native layout is null when there is no device, no
    // bytecode, or Direct3D refused the elements. Callers have to test GetNative, as
    // CreateVertexShader does.
    CInputLayout* CGraphicsDeviceDx11::CreateInputLayout(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements)
    {
        // In list order, the semantic names pointing at the elements' own strings.
        std::vector<D3D11_INPUT_ELEMENT_DESC> natives(elements.size());
        for (size_t i = 0; i < elements.size(); ++i)
        {
            const SInputElementDesc& element = elements[i];
            // The names are borrowed pointers into the caller's strings, which is enough because
            // Direct3D reads them during the creation call. Format and slot class are cast by
            // number.
            natives[i] = D3D11_INPUT_ELEMENT_DESC{element.m_SemanticName.c_str(),
                                                  element.m_uiSemanticIndex,
                                                  static_cast<DXGI_FORMAT>(element.m_uiFormat),
                                                  element.m_uiInputSlot,
                                                  element.m_uiAlignedByteOffset,
                                                  static_cast<D3D11_INPUT_CLASSIFICATION>(element.m_uiInputSlotClass),
                                                  element.m_uiInstanceDataStepRate};
        }
        ID3D11InputLayout* pNative = nullptr;
        // The shader's bytecode is needed because Direct3D checks the elements against the input
        // signature stored in it.
        if (m_pDevice != nullptr && !bytecode.IsEmpty())
            if (FAILED(m_pDevice->CreateInputLayout(natives.data(), static_cast<UINT>(natives.size()), bytecode.GetData(), bytecode.GetSize(), &pNative)))
                pNative = nullptr;
        return new CInputLayoutDx11(pNative);
    }

    CShader* CGraphicsDeviceDx11::CreateShader(const SShaderBytecode& bytecode, int32_t iStage)
    {
        // A vertex shader is refused here because it needs its input elements as well;
        // CreateVertexShader is the way to make one.
        if (iStage != STAGE_GEOMETRY && iStage != STAGE_PIXEL)
            return nullptr;
        return CreateShaderFromBytecode(bytecode.GetData(), bytecode.GetSize(), iStage);
    }

    CVertexShader* CGraphicsDeviceDx11::CreateVertexShader(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements)
    {
        // The cast holds because the vertex stage gives either a CVertexShaderDx11 or null.
        CVertexShaderDx11* pShader = static_cast<CVertexShaderDx11*>(CreateShaderFromBytecode(bytecode.GetData(), bytecode.GetSize(), STAGE_VERTEX));
        if (pShader == nullptr)
            return nullptr;
        CInputLayoutDx11* pLayout = static_cast<CInputLayoutDx11*>(CreateInputLayout(bytecode, elements));
        // A shader with no inputs draws without a layout; one whose elements were refused cannot draw at all.
        if (pLayout->GetNative() == nullptr && !elements.empty())
        {
            // The layout has not been attached to the shader yet, so both are deleted separately.
            delete pLayout;
            delete pShader;
            return nullptr;
        }
        // From here the layout is reached through the shader: SetShader asks for it and binds the
        // two together.
        pShader->SetInputLayout(pLayout);
        return pShader;
    }

    CConstantBufferGPU* CGraphicsDeviceDx11::CreateConstantBuffer(const SBufferDesc& desc, const std::string& name)
    {
        // The wrapper makes the native buffer on this device. Constant buffers are not added to a
        // list of the device, unlike the other kinds of buffer created below.
        CConstantBufferDx11* pBuffer = new CConstantBufferDx11(*this, desc);
        pBuffer->SetName(name);
        return pBuffer;
    }

    CTexture2D* CGraphicsDeviceDx11::CreateBackBufferTexture(CSwapChain* pSwapChain)
    {
        // Without a swap chain the texture object is built from the device alone, so the caller
        // still gets an object and not null.
        if (pSwapChain == nullptr)
            return new CTexture2DDx11(*this);
        return new CTexture2DDx11(*this, *static_cast<CSwapChainDXGI*>(pSwapChain));
    }

    CTexture2D* CGraphicsDeviceDx11::CreateTexture(const STextureDesc& desc, const SSubresourceData* pInitialData, const std::string& name)
    {
        const D3D11_TEXTURE2D_DESC native = ToD3D11(desc);
        CTexture2DDx11* pTexture = nullptr;
        if (pInitialData != nullptr)
        {
            // Only the first entry of the initial data is converted, while Direct3D reads one for
            // each mip of each slice. A description that comes with data therefore has to describe
            // a single sub-resource. The local lives until the constructor has returned, which is
            // as long as it is needed.
            const D3D11_SUBRESOURCE_DATA data{pInitialData->m_pData, pInitialData->m_uiPitch, pInitialData->m_uiSlicePitch};
            pTexture = new CTexture2DDx11(*this, native, &data);
        }
        else
            pTexture = new CTexture2DDx11(*this, native, nullptr);
        pTexture->SetName(name);
        return pTexture;
    }

    CTexture2D* CGraphicsDeviceDx11::CreateTexture(const STextureDesc& desc, const std::string& name) { return CreateTexture(desc, nullptr, name); }

    CTexture2D* CGraphicsDeviceDx11::CreateTextureFromImage(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources,
                                                            bool bSRGB, bool bCube)
    {
        // Direct3D reads mips x array sub-resources and every row of each: refuse what the data does not hold.
        if (m_pDevice == nullptr || !IsTextureImageUsable(header, subresources, bSRGB, bCube))
            return nullptr;
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = header.m_uiWidth;
        desc.Height = header.m_uiHeight;
        desc.MipLevels = header.m_uiMipCount;
        desc.ArraySize = header.m_uiArraySize;
        desc.Format = static_cast<DXGI_FORMAT>(GetTextureImageFormat(bSRGB));
        desc.SampleDesc.Count = 1;
        desc.Usage = D3D11_USAGE_DEFAULT;
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        // Direct3D allows a cube view only on a texture made with this flag, and such a texture
        // needs six slices per cube.
        desc.MiscFlags = bCube ? D3D11_RESOURCE_MISC_TEXTURECUBE : 0;
        // Slice-major: slice i, mip j at i x mip count + j, as the entries come.
        const size_t uiCount = static_cast<size_t>(desc.MipLevels) * desc.ArraySize;
        // With 10 mips and 6 slices there are 60 entries, and slice 2, mip 3 is entry 23. The
        // count is computed as size_t, so the product is not cut to 32 bits on a 64-bit build.
        std::vector<D3D11_SUBRESOURCE_DATA> data(uiCount);
        for (size_t i = 0; i < uiCount; ++i)
            data[i] = D3D11_SUBRESOURCE_DATA{subresources[i].m_pData, subresources[i].m_uiRowPitch, subresources[i].m_uiByteSize};
        // Unlike CreateTexture, which returns its wrapper either way, this method makes the native
        // texture itself and returns null when Direct3D refuses it.
        ID3D11Texture2D* pNative = nullptr;
        if (FAILED(m_pDevice->CreateTexture2D(&desc, data.data(), &pNative)) || pNative == nullptr)
            return nullptr;
        return new CTexture2DDx11(*this, pNative);
    }

    // The mask is returned whether or not the copy could be made (it then samples 0).
    CTexture2DMask* CGraphicsDeviceDx11::CreateMaskTexture(CTexture2D* pTexture)
    {
        CTexture2DMaskDx11* pMask = new CTexture2DMaskDx11(*this);
        pMask->CopyFrom(pTexture);
        return pMask;
    }

    CTexture2D* CGraphicsDeviceDx11::CreateRenderTargetTexture(uint32_t uiWidth, uint32_t uiHeight, int32_t iFormat)
    {
        return new CTexture2DDx11(*this, uiWidth, uiHeight, TEXTURE_KIND_RENDER_TARGET, iFormat);
    }

    CTexture2D* CGraphicsDeviceDx11::CreateRGBA8Texture(uint32_t uiWidth, uint32_t uiHeight)
    {
        const D3D11_TEXTURE2D_DESC desc = MakeSingleTextureDesc(uiWidth, uiHeight, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
        return new CTexture2DDx11(*this, desc, nullptr);
    }

    CTexture2D* CGraphicsDeviceDx11::CreateDepthResourceTexture(uint32_t uiWidth, uint32_t uiHeight)
    {
        // The typeless format lets one texture be written as depth and read by a shader, each
        // through a view with its own typed format. The views have to name that format: a depth
        // view made without a description would take the typeless one, which Direct3D does not
        // accept.
        const D3D11_TEXTURE2D_DESC desc =
            MakeSingleTextureDesc(uiWidth, uiHeight, DXGI_FORMAT_R24G8_TYPELESS, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
        return new CTexture2DDx11(*this, desc, nullptr);
    }

    CTexture2D* CGraphicsDeviceDx11::CreateDepthTexture(uint32_t uiWidth, uint32_t uiHeight, bool /*bMultisampled*/, uint32_t /*uiQuality*/)
    {
        // A typed depth format, since the texture is bound as depth only. The depth view can then
        // be made without naming a format.
        const D3D11_TEXTURE2D_DESC desc = MakeSingleTextureDesc(uiWidth, uiHeight, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL);
        return new CTexture2DDx11(*this, desc, nullptr);
    }

    CSamplerState* CGraphicsDeviceDx11::CreateSamplerState() { return CreateSamplerState(MakeDefaultSamplerDesc()); }

    CSamplerState* CGraphicsDeviceDx11::CreateSamplerState(const SSamplerDesc& desc)
    {
        CSamplerStateDx11* pSampler = new CSamplerStateDx11(m_pDevice, desc);
        // The sampler is both returned and recorded, so code that deletes it has to take this
        // entry into account. The same holds for the buffers added to lists below.
        m_SamplerStates.Add(pSampler);
        return pSampler;
    }

    // uiStride is the size of one element in bytes and uiCount the number of elements, so 100
    // elements of 32 bytes take 3200 bytes.
    CStructuredBufferGPU* CGraphicsDeviceDx11::CreateStructuredBuffer(uint32_t uiStride, uint32_t uiCount, const std::string& name)
    {
        CStructuredBufferDx11* pBuffer = new CStructuredBufferDx11(*this, uiStride, uiCount);
        pBuffer->SetName(name);
        m_StructuredBuffers.Add(pBuffer);
        return pBuffer;
    }

    CInstanceBufferGPU* CGraphicsDeviceDx11::CreateInstanceBuffer(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc, const std::string& name)
    {
        // Usage and access come from the caller's description. They have to allow CPU writes if
        // the buffer is to be filled through Lock.
        CInstanceBufferDx11* pBuffer = new CInstanceBufferDx11(*this, uiStride, uiCount, desc);
        pBuffer->SetName(name);
        m_InstanceBuffers.Add(pBuffer);
        return pBuffer;
    }

    CVertexBufferGPU* CGraphicsDeviceDx11::CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const std::string& name)
    {
        // Without a description the buffer is dynamic and CPU-writable, made to be filled through
        // Lock after creation.
        CVertexBufferDx11* pBuffer = new CVertexBufferDx11(*this, iFormat, uiCount);
        pBuffer->SetName(name);
        m_VertexBuffers.Add(pBuffer);
        return pBuffer;
    }

    CVertexBufferGPU* CGraphicsDeviceDx11::CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const SBufferDesc& desc, const std::string& name)
    {
        // Here the caller's description decides usage and access, so whether Lock can work depends
        // on it.
        CVertexBufferDx11* pBuffer = new CVertexBufferDx11(*this, iFormat, uiCount, desc);
        pBuffer->SetName(name);
        m_VertexBuffers.Add(pBuffer);
        return pBuffer;
    }

    CIndexBufferGPU* CGraphicsDeviceDx11::CreateIndexBuffer(uint32_t uiCount, const std::string& name)
    {
        // Made without indices: the dynamic buffer has to be filled through Lock before it is
        // drawn from.
        CIndexBufferDx11* pBuffer = new CIndexBufferDx11(*this, uiCount);
        pBuffer->SetName(name);
        m_IndexBuffers.Add(pBuffer);
        return pBuffer;
    }

    // Returns a wrapper in every case. The native view is null without a texture or device or when
    // Direct3D refused the format, and binding such a view empties the register.
    CShaderResourceView* CGraphicsDeviceDx11::CreateShaderResourceView(CTexture2D* pTexture, int32_t iFormat)
    {
        ID3D11ShaderResourceView* pNative = nullptr;
        // Cast before the null test, which is allowed because a null pointer stays null. It is
        // used only inside the block below, where NativeOf has shown that the texture exists.
        CTexture2DDx11* pTextureDx11 = static_cast<CTexture2DDx11*>(pTexture);
        if (ID3D11Texture2D* pResource = NativeOf(pTexture); pResource != nullptr && m_pDevice != nullptr)
        {
            // The view shows every mip the texture holds, so that a minified
            // texture samples the mips its payload brought.
            D3D11_TEXTURE2D_DESC texture{};
            pResource->GetDesc(&texture);
            // A view with 0 mips is not valid, so at least one is asked for.
            const UINT uiMipLevels = texture.MipLevels != 0 ? texture.MipLevels : 1;
            D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
            desc.Format = static_cast<DXGI_FORMAT>(iFormat);
            // A shader that declares a cube texture needs a cube view; a plain 2D view of the same
            // texture would not match it.
            if (pTextureDx11->IsCube())
            {
                desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
                desc.TextureCube.MostDetailedMip = 0;
                desc.TextureCube.MipLevels = uiMipLevels;
            }
            else
            {
                desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
                desc.Texture2D.MostDetailedMip = 0;
                desc.Texture2D.MipLevels = uiMipLevels;
            }
            if (FAILED(m_pDevice->CreateShaderResourceView(pResource, &desc, &pNative)))
                pNative = nullptr;
        }
        // The texture is handed over along with the native view, unlike in the structured buffer
        // version below.
        return new CShaderResourceViewDx11(pNative, pTexture);
    }

    CShaderResourceView* CGraphicsDeviceDx11::CreateShaderResourceView(CTexture2D* pTexture)
    {
        // The 0 for a null texture is a filler: the method called makes no native view in that
        // case and does not use the format.
        return CreateShaderResourceView(pTexture, pTexture != nullptr ? pTexture->GetFormat() : 0);
    }

    CShaderResourceView* CGraphicsDeviceDx11::CreateShaderResourceView(CStructuredBufferGPU* pBuffer)
    {
        ID3D11ShaderResourceView* pNative = nullptr;
        ID3D11Buffer* pResource = pBuffer != nullptr ? static_cast<CStructuredBufferDx11*>(pBuffer)->GetNative() : nullptr;
        if (pResource != nullptr && m_pDevice != nullptr)
        {
            D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
            // A structured buffer has no texel format. Direct3D requires UNKNOWN here and takes
            // the element size from the stride the buffer was made with.
            desc.Format = DXGI_FORMAT_UNKNOWN;
            desc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
            desc.Buffer.FirstElement = 0;
            // Counted in elements, not bytes, so a buffer of 100 elements is visible from 0 to 99.
            desc.Buffer.NumElements = pBuffer->GetElementCount();
            if (FAILED(m_pDevice->CreateShaderResourceView(pResource, &desc, &pNative)))
                pNative = nullptr;
        }
        return new CShaderResourceViewDx11(pNative);
    }

    // For textures whose own format cannot serve as a depth format, such as the typeless one from
    // CreateDepthResourceTexture. The wrapper is returned even when its native view is null.
    CDepthStencilView* CGraphicsDeviceDx11::CreateDepthStencilView(CTexture2D* pTexture, int32_t iFormat)
    {
        ID3D11DepthStencilView* pNative = nullptr;
        if (ID3D11Texture2D* pResource = NativeOf(pTexture); pResource != nullptr && m_pDevice != nullptr)
        {
            D3D11_DEPTH_STENCIL_VIEW_DESC desc{};
            desc.Format = static_cast<DXGI_FORMAT>(iFormat);
            // The plain 2D dimension fits single-sampled textures only; Direct3D refuses it for a
            // multisampled one.
            desc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
            // No read-only flag: the view can write depth and stencil, so the texture cannot be a
            // shader input while it is bound.
            desc.Flags = 0;
            desc.Texture2D.MipSlice = 0;
            if (FAILED(m_pDevice->CreateDepthStencilView(pResource, &desc, &pNative)))
                pNative = nullptr;
        }
        return new CDepthStencilViewDx11(pNative);
    }

    // The null description makes Direct3D take the format from the texture and use mip 0, so the
    // texture needs a typed depth format.
    CDepthStencilView* CGraphicsDeviceDx11::CreateDepthStencilView(CTexture2D* pTexture)
    {
        ID3D11DepthStencilView* pNative = nullptr;
        if (ID3D11Texture2D* pResource = NativeOf(pTexture); pResource != nullptr && m_pDevice != nullptr)
            if (FAILED(m_pDevice->CreateDepthStencilView(pResource, nullptr, &pNative)))
                pNative = nullptr;
        return new CDepthStencilViewDx11(pNative);
    }

    // Renders to mip 0 in the given format, which has to be compatible with the one the texture
    // was made with. For a refused format the wrapper holds a null view, and Clear skips its
    // colour part.
    CRenderTargetView* CGraphicsDeviceDx11::CreateRenderTargetView(CTexture2D* pTexture, int32_t iFormat)
    {
        ID3D11RenderTargetView* pNative = nullptr;
        if (ID3D11Texture2D* pResource = NativeOf(pTexture); pResource != nullptr && m_pDevice != nullptr)
        {
            D3D11_RENDER_TARGET_VIEW_DESC desc{};
            desc.Format = static_cast<DXGI_FORMAT>(iFormat);
            desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
            desc.Texture2D.MipSlice = 0;
            if (FAILED(m_pDevice->CreateRenderTargetView(pResource, &desc, &pNative)))
                pNative = nullptr;
        }
        return new CRenderTargetViewDx11(pNative);
    }

    // Here the texture's own format is used, so it has to be a typed format that can be rendered
    // to.
    CRenderTargetView* CGraphicsDeviceDx11::CreateRenderTargetView(CTexture2D* pTexture)
    {
        ID3D11RenderTargetView* pNative = nullptr;
        if (ID3D11Texture2D* pResource = NativeOf(pTexture); pResource != nullptr && m_pDevice != nullptr)
            if (FAILED(m_pDevice->CreateRenderTargetView(pResource, nullptr, &pNative)))
                pNative = nullptr;
        return new CRenderTargetViewDx11(pNative);
    }

    // The texture has to be made with the unordered access bind flag, or Direct3D refuses and the
    // wrapper holds null. Only mip 0 can be written through the view.
    CUnorderedAccessView* CGraphicsDeviceDx11::CreateUnorderedAccessView(CTexture2D* pTexture)
    {
        ID3D11UnorderedAccessView* pNative = nullptr;
        if (ID3D11Texture2D* pResource = NativeOf(pTexture); pResource != nullptr && m_pDevice != nullptr)
        {
            D3D11_UNORDERED_ACCESS_VIEW_DESC desc{};
            desc.Format = static_cast<DXGI_FORMAT>(pTexture->GetFormat());
            desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
            desc.Texture2D.MipSlice = 0;
            if (FAILED(m_pDevice->CreateUnorderedAccessView(pResource, &desc, &pNative)))
                pNative = nullptr;
        }
        return new CUnorderedAccessViewDx11(pNative);
    }

    // A viewport is plain data in Direct3D 11, so neither of these methods needs the native
    // device; the values reach the context in SetViewport.
    CViewport* CGraphicsDeviceDx11::CreateViewport() { return new CViewportDx11(); }

    // Starts at the top left corner, so a size equal to the target's covers the whole target.
    CViewport* CGraphicsDeviceDx11::CreateViewport(uint32_t uiWidth, uint32_t uiHeight) { return new CViewportDx11(0, 0, uiWidth, uiHeight); }
}
