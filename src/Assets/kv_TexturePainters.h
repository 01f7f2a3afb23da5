#pragma once

#include <cstdint>
#include <vector>

namespace Korvane
{
    class CTexture2D;

    // Painters of simple patterns straight into the 32-bit texels of a lockable 2D texture, for textures
    // made at load time. A texel value is written as it is, little-endian, so in an RGBA8 texture its lowest
    // byte is red: 0xff000000 is opaque black, 0xffffffff opaque white, 0xffffff00 opaque cyan.
    // Texel (x, y) is the word at y x (row pitch / 4) + x: every painter honours the pitch of the lock.
    // Each painter returns false and draws nothing when the lock fails or its parameters are refused.

    inline constexpr uint32_t PAINT_BLACK = 0xff000000u;
    inline constexpr uint32_t PAINT_WHITE = 0xffffffffu;
    inline constexpr uint32_t PAINT_GRID_LINE = 0xffffff00u;

    // More sectors than this cannot be told apart on any texture the device can have; a count past it
    // (the 99999 x 99999 of absent script keys, which also wraps in 32 bits) is refused.
    inline constexpr uint32_t BOOGIE_CIRCLES_MAX_SECTORS = 4096;

    // What the circle rasterisers draw into: the locked texels, the size as signed 16-bit values and the
    // row pitch in bytes (rows may be longer than width x 4 bytes).
    struct SCircleRaster
    {
        uint8_t* m_pData = nullptr;
        int16_t m_sWidth = 0;
        int16_t m_sHeight = 0;
        uint32_t m_uiRowPitch = 0;
    };

    // Every texel := colour.
    bool FillTexture(CTexture2D& texture, uint32_t uiColor);

    // Black, with cyan lines on the first row and column of the texture and the last row and column of
    // every cell. A cell width or height of 0 is refused.
    bool PaintGrid(CTexture2D& texture, uint32_t uiCellWidth, uint32_t uiCellHeight);

    // A circle centred in the texture (centre width / 2, height / 2) on texels cleared to 0, filled or
    // outlined. Textures wider or higher than 32767 texels are refused (the rasterisers count in 16 bits).
    bool PaintCircle(CTexture2D& texture, int16_t sRadius, uint32_t uiColor, bool bFilled);

    // The midpoint rasterisers; points and spans outside the raster are not written.
    void RasterCircleOutline(const SCircleRaster& raster, int16_t sCx, int16_t sCy, int16_t sRadius, uint32_t uiColor);
    void RasterCircleFilled(const SCircleRaster& raster, int16_t sCx, int16_t sCy, int16_t sRadius, uint32_t uiColor);

    // A pinwheel of element count x colours per element sectors from the texture's centre, the first
    // starting at the start angle (degrees, x following the sine and y the cosine), the colours cycling
    // through the list, on black. A sector count of 0, one past BOOGIE_CIRCLES_MAX_SECTORS or an empty
    // list is refused.
    bool PaintBoogieCircles(CTexture2D& texture, uint32_t uiElementCount, uint32_t uiColorsPerElement, float fStartAngle,
                            uint32_t uiColor0, uint32_t uiColor1);
    bool PaintBoogieCirclesList(CTexture2D& texture, uint32_t uiElementCount, uint32_t uiColorsPerElement, float fStartAngle,
                                const std::vector<uint32_t>& colors);

    // A flat triangle with integer vertices, filled row by row between its edges; texels outside the
    // texture are skipped.
    bool FillTriangle(CTexture2D& texture, int x0, int y0, int x1, int y1, int x2, int y2, uint32_t uiColor);
}
