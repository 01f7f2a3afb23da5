#pragma once

// Texture images and payload entries written byte by byte at the offsets the player reads, for the
// payload and texture reader tests (independent of the packer, so the two are checked against the
// layout, not against each other).

#include "support/kv_TestFiles.h"

#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace KorvaneTest
{
    struct STestSubresource
    {
        uint32_t m_uiByteSize = 0;
        uint32_t m_uiRowPitch = 0;
        uint8_t m_ucFill = 0; // every byte of the sub-resource
    };

    inline std::string U16(uint32_t v)
    {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    }

    // The sub-resources an image of that shape needs, slice-major, sub-resource i filled with i + 1.
    inline std::vector<STestSubresource> NaturalSubresources(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiMips, uint32_t uiArray,
                                                             bool bBc7)
    {
        std::vector<STestSubresource> subresources;
        for (uint32_t uiSlice = 0; uiSlice < uiArray; ++uiSlice)
            for (uint32_t uiMip = 0; uiMip < uiMips; ++uiMip)
            {
                const uint32_t uiW = std::max(1u, uiWidth >> uiMip);
                const uint32_t uiH = std::max(1u, uiHeight >> uiMip);
                STestSubresource subresource;
                subresource.m_uiRowPitch = bBc7 ? (uiW + 3) / 4 * 16 : uiW * 4;
                subresource.m_uiByteSize = subresource.m_uiRowPitch * (bBc7 ? (uiH + 3) / 4 : uiH);
                subresource.m_ucFill = static_cast<uint8_t>(subresources.size() + 1);
                subresources.push_back(subresource);
            }
        return subresources;
    }

    // Header (width at 6, height at 8, mip count at 12, array size at 14; the rest 0xEE, which nothing
    // reads), then 24-byte records (byte size at 8, row pitch at 12, carried u16s at 16 and 18), then
    // the bytes.
    inline std::string MakeTextureImage(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiMips, uint32_t uiArray,
                                        const std::vector<STestSubresource>& subresources)
    {
        std::string image(6, '\xEE');
        image += U16(uiWidth) + U16(uiHeight) + std::string(2, '\xEE') + U16(uiMips) + U16(uiArray) + std::string(24, '\xEE');
        for (size_t i = 0; i < subresources.size(); ++i)
            image += std::string(8, '\xEE') + U32(subresources[i].m_uiByteSize) + U32(subresources[i].m_uiRowPitch) +
                     U16(static_cast<uint32_t>(100 + i)) + U16(static_cast<uint32_t>(200 + i)) + std::string(4, '\xEE');
        for (const STestSubresource& subresource : subresources)
            image += std::string(subresource.m_uiByteSize, static_cast<char>(subresource.m_ucFill));
        return image;
    }

    // u32 raw size, u32 packed size, one zstd frame.
    inline std::string PackTextureEntry(const std::string& image)
    {
        std::string frame(ZSTD_compressBound(image.size()), '\0');
        const size_t uiPacked = ZSTD_compress(frame.data(), frame.size(), image.data(), image.size(), 3);
        frame.resize(ZSTD_isError(uiPacked) ? 0 : uiPacked);
        return U32(static_cast<uint32_t>(image.size())) + U32(static_cast<uint32_t>(frame.size())) + frame;
    }
}
