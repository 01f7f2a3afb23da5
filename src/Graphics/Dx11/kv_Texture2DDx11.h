#pragma once

#include "Graphics/Dx11/kv_ResourceDx11.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_Texture2D.h"

#include <d3d11.h>

namespace Korvane
{
    class CGraphicsDeviceDx11;
    class CSwapChainDXGI;

    // Bind flags of a texture kind: staging none-but-shader-resource, render
    // target also bindable as output, depth as depth-stencil.
    UINT TextureKindToBindFlags(int iTextureKind);

    // A 2D texture on Direct3D 11. The native texture is null when Direct3D
    // refused the description; the texture then never locks.
    class CTexture2DDx11 : public CTexture2D, public CResourceDx11
    {
    public:
        // An empty texture without a native one.
        explicit CTexture2DDx11(CGraphicsDeviceDx11& device);
        // By kind: render target (32) and depth (64) textures, anything else an
        // RGBA8 staging texture the CPU reads and writes.
        CTexture2DDx11(CGraphicsDeviceDx11& device, uint32_t uiWidth, uint32_t uiHeight, int iTextureKind, int iFormat = TEXTURE_FORMAT_R8G8B8A8_UNORM);
        // From a description; size and format are read back from the native texture.
        CTexture2DDx11(CGraphicsDeviceDx11& device, const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* pInitialData);
        // Takes over one reference to a native texture (may be null).
        CTexture2DDx11(CGraphicsDeviceDx11& device, ID3D11Texture2D* pNative);
        // Back buffer 0 of the swap chain.
        CTexture2DDx11(CGraphicsDeviceDx11& device, CSwapChainDXGI& swapChain);
        ~CTexture2DDx11() override;
        CTexture2DDx11(const CTexture2DDx11&) = delete;
        CTexture2DDx11& operator=(const CTexture2DDx11&) = delete;

        ID3D11Resource* GetResource() const override { return m_pTexture; }
        ID3D11Texture2D* GetNative() const { return m_pTexture; }
        const D3D11_TEXTURE2D_DESC& GetDesc() const { return m_Desc; }
        uint32_t GetCreationWidth() const { return m_uiCreationWidth; }
        uint32_t GetCreationHeight() const { return m_uiCreationHeight; }

        bool IsCube() const override;
        bool Lock() override;
        void Unlock() override;
        void* GetMappedData() const override { return m_Mapped.m_pData; }
        uint32_t GetRowPitch() const override { return m_Mapped.m_uiRowPitch; }
        // 0xRRGGBBAA lies in memory as RR, GG, BB, AA (red first, as RGBA8
        // expects). Texels outside the texture, or an unlocked texture, are left
        // alone (reads give 0).
        void SetTexel16(uint32_t x, uint32_t y, uint16_t usValue) override;
        void SetTexel32(uint32_t x, uint32_t y, uint32_t uiValue) override;
        uint32_t GetTexel32(uint32_t x, uint32_t y) const override;
        uint16_t GetTexel16(uint32_t x, uint32_t y) const override;

    private:
        void AdoptDesc();
        uint8_t* TexelAddress(uint32_t x, uint32_t y, uint32_t uiBytes) const;

        CGraphicsDeviceDx11* m_pDevice;
        uint32_t m_uiCreationWidth = 0;
        uint32_t m_uiCreationHeight = 0;
        ID3D11Texture2D* m_pTexture = nullptr;
        SMappedSubresource m_Mapped;
        D3D11_TEXTURE2D_DESC m_Desc{};
    };
}
