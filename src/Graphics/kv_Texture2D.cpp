/*
 * Holds the size, format and kind shared by the back ends' 2D textures and keeps the pixel count
 * in step with the size.
 */
#include "Graphics/kv_Texture2D.h"

namespace Korvane
{
    CTexture2D::CTexture2D()
        : CResourceGPU(RESOURCE_KIND_TEXTURE_2D)
    {
    }

    CTexture2D::CTexture2D(uint32_t uiWidth, uint32_t uiHeight, int iTextureKind, int iFormat)
        : CResourceGPU(RESOURCE_KIND_TEXTURE_2D)
        , m_iFormat(iFormat)
        , m_iTextureKind(iTextureKind)
    {
        SetSize(uiWidth, uiHeight);
    }

    void CTexture2D::SetSize(uint32_t uiWidth, uint32_t uiHeight)
    {
        m_uiWidth = uiWidth;
        m_uiHeight = uiHeight;
        const uint64_t uiPixels = static_cast<uint64_t>(uiWidth) * uiHeight;
        // The product is taken in 64 bits and capped: 65536 x 65536 would wrap to 0 in 32 bits,
        // but gives UINT32_MAX here.
        m_uiPixelCount = uiPixels <= UINT32_MAX ? static_cast<uint32_t>(uiPixels) : UINT32_MAX;
    }
}
