#pragma once

#include <cstdint>

namespace Korvane
{
    // Texels of a mapped 2D texture: texel (x, y) of n bytes lies at
    // data + y x row pitch + x x n. Null for a texel outside the texture or the
    // row, or without mapped data.
    inline uint8_t* GetTexelAddress(void* pData, uint32_t uiRowPitch, uint32_t uiWidth, uint32_t uiHeight, uint32_t x, uint32_t y, uint32_t uiBytes)
    {
        if (pData == nullptr || x >= uiWidth || y >= uiHeight)
            return nullptr;
        const uint64_t uiOffsetInRow = static_cast<uint64_t>(x) * uiBytes;
        if (uiOffsetInRow + uiBytes > uiRowPitch)
            return nullptr;
        return static_cast<uint8_t*>(pData) + static_cast<uint64_t>(y) * uiRowPitch + uiOffsetInRow;
    }

    // Texel values are written most significant byte first, so 0xRRGGBBAA lies
    // in memory as RR, GG, BB, AA: red first, as RGBA8 expects.
    inline void WriteTexel32(uint8_t* pTexel, uint32_t uiValue)
    {
        pTexel[0] = static_cast<uint8_t>(uiValue >> 24);
        pTexel[1] = static_cast<uint8_t>(uiValue >> 16);
        pTexel[2] = static_cast<uint8_t>(uiValue >> 8);
        pTexel[3] = static_cast<uint8_t>(uiValue);
    }

    inline uint32_t ReadTexel32(const uint8_t* pTexel)
    {
        return (static_cast<uint32_t>(pTexel[0]) << 24) | (static_cast<uint32_t>(pTexel[1]) << 16) | (static_cast<uint32_t>(pTexel[2]) << 8) | pTexel[3];
    }

    inline void WriteTexel16(uint8_t* pTexel, uint16_t usValue)
    {
        pTexel[0] = static_cast<uint8_t>(usValue >> 8);
        pTexel[1] = static_cast<uint8_t>(usValue);
    }

    inline uint16_t ReadTexel16(const uint8_t* pTexel) { return static_cast<uint16_t>((pTexel[0] << 8) | pTexel[1]); }
}
