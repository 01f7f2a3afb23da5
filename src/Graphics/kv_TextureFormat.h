#pragma once

#include <cstdint>

namespace Korvane
{
    // Memory shape of the Direct3D 11 formats the engine's textures use: how many bytes a row of texels (or of
    // 4x4 blocks, for the BC formats) takes and how many such rows a level of a given height has.

    // BC1 to BC5 (70-84) and BC6H, BC7 (94-99).
    inline bool IsBlockCompressedFormat(int iFormat) { return (iFormat >= 70 && iFormat <= 84) || (iFormat >= 94 && iFormat <= 99); }

    // Bytes per 4x4 block of a BC format (BC1 and BC4: 8, the others 16), bytes per texel of the plain 8- to
    // 128-bit colour and depth formats; 0 for a format not listed (packed video and sub-byte formats).
    inline uint32_t GetFormatElementBytes(int iFormat)
    {
        if (IsBlockCompressedFormat(iFormat))
            return (iFormat >= 70 && iFormat <= 72) || (iFormat >= 79 && iFormat <= 81) ? 8 : 16;
        if (iFormat >= 1 && iFormat <= 4)
            return 16;
        if (iFormat >= 5 && iFormat <= 8)
            return 12;
        if (iFormat >= 9 && iFormat <= 22)
            return 8;
        if ((iFormat >= 23 && iFormat <= 47) || (iFormat >= 87 && iFormat <= 93))
            return 4;
        if ((iFormat >= 48 && iFormat <= 59) || iFormat == 85 || iFormat == 86)
            return 2;
        if (iFormat >= 60 && iFormat <= 65)
            return 1;
        return 0;
    }

    // Rows of memory a level of this height maps to: a BC block row covers four texel rows.
    inline uint32_t GetFormatRowCount(int iFormat, uint32_t uiHeight) { return IsBlockCompressedFormat(iFormat) ? (uiHeight + 3) / 4 : uiHeight; }

    // The least row pitch of a level of this width; 0 for a format not known here.
    inline uint64_t GetFormatRowBytes(int iFormat, uint32_t uiWidth)
    {
        const uint64_t uiElements = IsBlockCompressedFormat(iFormat) ? (static_cast<uint64_t>(uiWidth) + 3) / 4 : uiWidth;
        return uiElements * GetFormatElementBytes(iFormat);
    }
}
