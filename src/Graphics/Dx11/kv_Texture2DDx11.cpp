/*
 * Creates or adopts a native Direct3D 11 texture and gives the CPU access to its texels. The
 * constructors differ in where the native texture comes from, but each leaves this object owning
 * one reference, or null on failure. Texel access needs Lock first: it maps subresource 0 through
 * the device and keeps the pointer and row pitch in m_Mapped, which the texel methods use until
 * Unlock clears it.
 */
#include "Graphics/Dx11/kv_Texture2DDx11.h"

#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_SwapChainDXGI.h"
#include "Graphics/kv_TexelAccess.h"

namespace Korvane
{
    UINT TextureKindToBindFlags(int iTextureKind)
    {
        switch (iTextureKind)
        {
            case TEXTURE_KIND_STAGING: return D3D11_BIND_SHADER_RESOURCE;
            case TEXTURE_KIND_RENDER_TARGET: return D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
            case TEXTURE_KIND_DEPTH: return D3D11_BIND_DEPTH_STENCIL;
            default: return 0;
        }
    }

    CTexture2DDx11::CTexture2DDx11(CGraphicsDeviceDx11& device) : m_pDevice(&device) {}

    CTexture2DDx11::CTexture2DDx11(CGraphicsDeviceDx11& device, uint32_t uiWidth, uint32_t uiHeight, int iTextureKind, int iFormat)
        : CTexture2D(uiWidth, uiHeight, iTextureKind, iFormat), m_pDevice(&device), m_uiCreationWidth(uiWidth), m_uiCreationHeight(uiHeight)
    {
        m_Rect = CRect<uint32_t>(0, 0, uiWidth, uiHeight);
        // A reference, so the member is filled in place and still holds the requested values if
        // creation fails.
        D3D11_TEXTURE2D_DESC& desc = m_Desc;
        desc.Width = uiWidth;
        desc.Height = uiHeight;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.SampleDesc.Count = 1;
        desc.SampleDesc.Quality = 0;
        desc.MiscFlags = 0;
        switch (iTextureKind)
        {
            case TEXTURE_KIND_RENDER_TARGET:
                desc.Format = static_cast<DXGI_FORMAT>(iFormat);
                desc.Usage = D3D11_USAGE_DEFAULT;
                desc.BindFlags = TextureKindToBindFlags(iTextureKind);
                desc.CPUAccessFlags = 0;
                break;
            case TEXTURE_KIND_DEPTH:
                // The depth format is fixed; the iFormat argument has no effect for this kind.
                desc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
                desc.Usage = D3D11_USAGE_DEFAULT;
                desc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
                desc.CPUAccessFlags = 0;
                break;
            default:
                // Staging textures are always RGBA8, whatever format was asked for.
                desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
                desc.Usage = D3D11_USAGE_STAGING;
                // Direct3D rejects a staging texture with bind flags. Lock maps for reading and
                // writing, so both CPU access flags are needed.
                desc.BindFlags = 0;
                desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
                break;
        }
        // Records the format really used, not the one asked for: a staging request for DXGI format
        // 10 is stored as 28, the RGBA8 value.
        m_iFormat = static_cast<int>(desc.Format);
        ID3D11Device* pNativeDevice = device.GetNativeDevice();
        if (pNativeDevice == nullptr || FAILED(pNativeDevice->CreateTexture2D(&desc, nullptr, &m_pTexture)))
            m_pTexture = nullptr;
    }

    CTexture2DDx11::CTexture2DDx11(CGraphicsDeviceDx11& device, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* pInitialData)
        : m_pDevice(&device), m_Desc(desc)
    {
        ID3D11Device* pNativeDevice = device.GetNativeDevice();
        if (pNativeDevice == nullptr || FAILED(pNativeDevice->CreateTexture2D(&desc, pInitialData, &m_pTexture)))
            m_pTexture = nullptr;
        // After a failed creation this changes nothing: m_Desc keeps the requested description,
        // but the engine-side size and format are not taken from it.
        AdoptDesc();
    }

    CTexture2DDx11::CTexture2DDx11(CGraphicsDeviceDx11& device, ID3D11Texture2D* pNative) : m_pDevice(&device), m_pTexture(pNative)
    {
        // There is no AddRef: the caller's reference now belongs to this object, and the caller
        // must not release it as well.
        AdoptDesc();
    }

    CTexture2DDx11::CTexture2DDx11(CGraphicsDeviceDx11& device, CSwapChainDXGI& swapChain) : m_pDevice(&device)
    {
        IDXGISwapChain* pChain = swapChain.GetNative();
        // GetBuffer adds a reference that this texture holds until it is deleted, so it must be
        // deleted before the chain's buffers are resized.
        if (pChain == nullptr || FAILED(pChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&m_pTexture))))
            m_pTexture = nullptr;
        AdoptDesc();
    }

    CTexture2DDx11::~CTexture2DDx11()
    {
        // Unmapping needs the native texture, so it has to come before the release.
        if (m_bLocked)
            Unlock();
        SafeRelease(m_pTexture);
    }

    void CTexture2DDx11::AdoptDesc()
    {
        if (m_pTexture == nullptr)
            return;
        // The native description can differ from the request: a 256 x 256 texture asked for with
        // MipLevels 0 gets the full chain and reports 9 levels.
        m_pTexture->GetDesc(&m_Desc);
        m_iFormat = static_cast<int>(m_Desc.Format);
        SetSize(m_Desc.Width, m_Desc.Height);
    }

    bool CTexture2DDx11::IsCube() const { return (m_Desc.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0; }

    bool CTexture2DDx11::Lock()
    {
        // Locks do not nest. A second Lock succeeds without mapping again, and a single Unlock
        // ends the access however often Lock was called.
        if (m_bLocked)
            return true;
        // Mapping into a local keeps m_Mapped unchanged when the call fails.
        SMappedSubresource mapped;
        if (!m_pDevice->MapResource(this, D3D11_MAP_READ_WRITE, mapped, 0) || mapped.m_pData == nullptr)
            return false;
        m_Mapped = mapped;
        m_bLocked = true;
        return true;
    }

    void CTexture2DDx11::Unlock()
    {
        if (!m_bLocked)
            return;
        m_pDevice->UnmapResource(this, 0);
        // Clears the pointer and pitch, because the mapped memory is no longer valid after the
        // unmap. Pointers taken earlier from GetMappedData must not be used any more.
        m_Mapped = SMappedSubresource();
        m_bLocked = false;
    }

    uint8_t* CTexture2DDx11::TexelAddress(uint32_t x, uint32_t y, uint32_t uiBytes) const
    {
        // Passes the mapped row pitch along with the width, since the driver may pad rows beyond
        // their texels. The result is null for a texel that cannot be reached, which the callers
        // test for.
        return GetTexelAddress(m_Mapped.m_pData, m_Mapped.m_uiRowPitch, m_uiWidth, m_uiHeight, x, y, uiBytes);
    }

    void CTexture2DDx11::SetTexel16(uint32_t x, uint32_t y, uint16_t usValue)
    {
        if (uint8_t* pTexel = TexelAddress(x, y, 2))
            WriteTexel16(pTexel, usValue);
    }

    void CTexture2DDx11::SetTexel32(uint32_t x, uint32_t y, uint32_t uiValue)
    {
        if (uint8_t* pTexel = TexelAddress(x, y, 4))
            WriteTexel32(pTexel, uiValue);
    }

    uint32_t CTexture2DDx11::GetTexel32(uint32_t x, uint32_t y) const
    {
        const uint8_t* pTexel = TexelAddress(x, y, 4);
        // A result of 0 can be a stored value or an unreachable texel; the caller cannot tell them
        // apart.
        return pTexel != nullptr ? ReadTexel32(pTexel) : 0;
    }

    uint16_t CTexture2DDx11::GetTexel16(uint32_t x, uint32_t y) const
    {
        const uint8_t* pTexel = TexelAddress(x, y, 2);
        return pTexel != nullptr ? ReadTexel16(pTexel) : 0;
    }
}
