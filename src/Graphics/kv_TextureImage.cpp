/*
 * Checks an unpacked image before a device texture is made from it. The header's size, mip count
 * and array size are tested first, so that the loop over the sub-resources can index the list and
 * shift the dimensions without further checks. Each level is then measured with the row helpers
 * for the format the sRGB flag selects.
 */
#include "Graphics/kv_TextureImage.h"

#include "Graphics/kv_TextureFormat.h"

#include <algorithm>

namespace Korvane
{
    namespace
    {
        // Counts the halvings of the longer side down to 1, plus the full-size level: 256 x 64
        // gives 9.
        uint32_t GetMaxMipCount(uint32_t uiWidth, uint32_t uiHeight)
        {
            uint32_t uiCount = 1;
            for (uint32_t uiSize = std::max(uiWidth, uiHeight); uiSize > 1; uiSize >>= 1)
                ++uiCount;
            return uiCount;
        }
    }

    bool IsTextureImageUsable(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources, bool bSRGB, bool bCube)
    {
        const uint32_t uiWidth = header.m_uiWidth;
        const uint32_t uiHeight = header.m_uiHeight;
        const uint32_t uiMips = header.m_uiMipCount;
        const uint32_t uiArray = header.m_uiArraySize;
        if (uiWidth == 0 || uiHeight == 0 || uiMips == 0 || uiMips > GetMaxMipCount(uiWidth, uiHeight))
            return false;
        if (uiArray != (bCube ? CUBE_FACE_COUNT : 1u))
            return false;
        if (subresources.size() < static_cast<size_t>(uiMips) * uiArray)
            return false;
        const int iFormat = GetTextureImageFormat(bSRGB);
        for (uint32_t uiSlice = 0; uiSlice < uiArray; ++uiSlice)
            for (uint32_t uiMip = 0; uiMip < uiMips; ++uiMip)
            {
                // All mips of one slice come before the next slice: with 3 mips, slice 2 mip 1 is
                // entry 2 x 3 + 1 = 7.
                const STextureSubresourceData& entry = subresources[static_cast<size_t>(uiSlice) * uiMips + uiMip];
                // The shorter side reaches 0 before the longer one is done, so it is held at 1: a
                // height of 64 at mip 7 still has one row.
                const uint64_t uiRowBytes = GetFormatRowBytes(iFormat, std::max(1u, uiWidth >> uiMip));
                const uint64_t uiRows = GetFormatRowCount(iFormat, std::max(1u, uiHeight >> uiMip));
                if (entry.m_pData == nullptr || entry.m_uiRowPitch < uiRowBytes)
                    return false;
                // The last row needs only its own bytes, not the padding after it. An 8 x 8 BC7
                // level has 2 block rows of 32 bytes, so with a pitch of 64 it needs 64 + 32 = 96
                // bytes.
                if ((uiRows - 1) * entry.m_uiRowPitch + uiRowBytes > entry.m_uiByteSize)
                    return false;
            }
        return true;
    }
}
