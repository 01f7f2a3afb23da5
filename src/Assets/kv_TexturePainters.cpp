/*
 * Draws fills, grids, circles, triangles and sector fans straight into the mapped memory of a
 * texture with four-byte texels. A painter locks the texture, works on a small record of pointer,
 * pitch and usable size, and unlocks on each way out. Circles and triangles may reach past the
 * edges, because their writes go through a span fill that clips rows and columns. The sector fan
 * is built from whole fills and triangles that take their own locks, so it holds none itself.
 */
#include "Assets/kv_TexturePainters.h"

#include "Graphics/kv_Texture2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Korvane
{
    namespace
    {
        constexpr uint32_t TEXEL_BYTES = 4;
        constexpr float PI = 3.1415927f;

        // The texels of one lock. Columns stop at the width, or earlier when the pitch is shorter than a row.
        struct SLockedTexels
        {
            uint8_t* m_pData = nullptr;
            uint32_t m_uiRowPitch = 0;
            uint32_t m_uiWidth = 0;
            uint32_t m_uiHeight = 0;
        };

        // Locks the texture; false (after unlocking) when no texels came with the lock.
        bool LockTexels(CTexture2D& texture, SLockedTexels& texels)
        {
            // A failed lock owes no unlock. Once this function returns true, the caller has to
            // unlock on every path.
            if (!texture.Lock())
                return false;
            texels.m_pData = static_cast<uint8_t*>(texture.GetMappedData());
            texels.m_uiRowPitch = texture.GetRowPitch();
            // A pitch of 1000 bytes under a width of 256 leaves 250 usable columns, so a store at
            // the end of a row cannot run into the next one.
            texels.m_uiWidth = std::min(texture.GetWidth(), texels.m_uiRowPitch / TEXEL_BYTES);
            texels.m_uiHeight = texture.GetHeight();
            if (texels.m_pData == nullptr)
            {
                texture.Unlock();
                return false;
            }
            return true;
        }

        // Bytes are written one by one from the lowest up, so the layout does not depend on the
        // processor's byte order: 0xFF336699 is stored as 99, 66, 33, FF.
        inline void StoreTexel(uint8_t* pTexel, uint32_t uiColor)
        {
            pTexel[0] = static_cast<uint8_t>(uiColor);
            pTexel[1] = static_cast<uint8_t>(uiColor >> 8);
            pTexel[2] = static_cast<uint8_t>(uiColor >> 16);
            pTexel[3] = static_cast<uint8_t>(uiColor >> 24);
        }

        // Texels first to last of the row, both included, clipped to [0, width).
        void FillSpan(uint8_t* pData, uint32_t uiRowPitch, uint32_t uiWidth, uint32_t uiHeight, int64_t row, int64_t first, int64_t last,
                      uint32_t uiColor)
        {
            if (row < 0 || row >= uiHeight || uiWidth == 0)
                return;
            // A span wholly outside becomes empty by clipping: -5 to -1 turns into 0 to -1, and
            // the loop does not run.
            first = std::max<int64_t>(first, 0);
            last = std::min<int64_t>(last, int64_t{uiWidth} - 1);
            // The row is known to be non-negative here, and the offset is formed in 64 bits so
            // that a tall texture with a large pitch cannot wrap it.
            uint8_t* pRow = pData + static_cast<uint64_t>(row) * uiRowPitch;
            for (int64_t x = first; x <= last; ++x)
                StoreTexel(pRow + x * TEXEL_BYTES, uiColor);
        }

        void FillSpan(const SLockedTexels& texels, int64_t row, int64_t first, int64_t last, uint32_t uiColor)
        {
            FillSpan(texels.m_pData, texels.m_uiRowPitch, texels.m_uiWidth, texels.m_uiHeight, row, first, last, uiColor);
        }

        void FillSpan(const SCircleRaster& raster, int row, int first, int last, uint32_t uiColor)
        {
            // The sizes are signed; a negative one would become a huge unsigned bound in the casts
            // below and switch the clipping off.
            if (raster.m_sWidth <= 0 || raster.m_sHeight <= 0)
                return;
            FillSpan(raster.m_pData, raster.m_uiRowPitch, static_cast<uint32_t>(raster.m_sWidth), static_cast<uint32_t>(raster.m_sHeight), row,
                     first, last, uiColor);
        }

        void FillAll(const SLockedTexels& texels, uint32_t uiColor)
        {
            for (uint32_t y = 0; y < texels.m_uiHeight; ++y)
                FillSpan(texels, y, 0, int64_t{texels.m_uiWidth} - 1, uiColor);
        }

        // Truncates toward zero; values past what a row could ever reach are held at a far, harmless bound.
        int64_t Trunc(float fValue)
        {
            // The bound lies below the 64-bit maximum of about 9.2e18, because converting a float
            // out of range is undefined. It also leaves room for adding an int-sized column to the
            // result without overflow.
            constexpr float LIMIT = 4.0e18f;
            // Written as a negated comparison so that a NaN is caught too and ends at the lower
            // bound.
            if (!(fValue > -LIMIT))
                return static_cast<int64_t>(-LIMIT);
            if (fValue > LIMIT)
                return static_cast<int64_t>(LIMIT);
            return static_cast<int64_t>(fValue);
        }

        int TruncToInt(double dValue)
        {
            constexpr double LIMIT = std::numeric_limits<int>::max();
            return static_cast<int>(std::clamp(dValue, -LIMIT, LIMIT));
        }

        // Columns moved per row. A horizontal edge has no such number and gives 0, which
        // FillTriangle also gets for a vertical edge.
        float InverseSlope(int64_t dx, int64_t dy)
        {
            return dy == 0 ? 0.0f : static_cast<float>(dx) / static_cast<float>(dy);
        }

        struct SPoint
        {
            int x;
            int y;
        };

        // Which pair of edges the last border point lay on; NONE holds until a first one is found,
        // so no corner is filled before that.
        enum class EBorder
        {
            NONE,
            LEFT_RIGHT,
            TOP_BOTTOM,
        };
    }

    bool FillTexture(CTexture2D& texture, uint32_t uiColor)
    {
        SLockedTexels texels;
        if (!LockTexels(texture, texels))
            return false;
        FillAll(texels, uiColor);
        texture.Unlock();
        return true;
    }

    bool PaintGrid(CTexture2D& texture, uint32_t uiCellWidth, uint32_t uiCellHeight)
    {
        // A cell of no width has no last column: there is nothing to draw (and the test would divide by 0).
        if (uiCellWidth == 0 || uiCellHeight == 0)
            return false;
        SLockedTexels texels;
        if (!LockTexels(texture, texels))
            return false;
        FillAll(texels, PAINT_BLACK);
        for (uint32_t y = 0; y < texels.m_uiHeight; ++y)
        {
            uint8_t* pRow = texels.m_pData + static_cast<uint64_t>(y) * texels.m_uiRowPitch;
            // Lines fall on row 0 and on the last row of each cell: with a cell height of 4 and 10
            // rows these are 0, 3 and 7. The bottom row is a line only when the height is a
            // multiple of the cell height or the cell height is 1. A cell larger than the texture
            // leaves just the first row, and a cell of 1 makes every row a line.
            const bool bRowLine = y == 0 || y % uiCellHeight == uiCellHeight - 1;
            for (uint32_t x = 0; x < texels.m_uiWidth; ++x)
                if (bRowLine || x == 0 || x % uiCellWidth == uiCellWidth - 1)
                    StoreTexel(pRow + static_cast<uint64_t>(x) * TEXEL_BYTES, PAINT_GRID_LINE);
        }
        texture.Unlock();
        return true;
    }

    bool PaintCircle(CTexture2D& texture, int16_t sRadius, uint32_t uiColor, bool bFilled)
    {
        // The raster record keeps its sizes in signed 16 bits, so a longer side would turn
        // negative in the casts below.
        constexpr uint32_t MAX_SIDE = std::numeric_limits<int16_t>::max();
        if (texture.GetWidth() > MAX_SIDE || texture.GetHeight() > MAX_SIDE)
            return false;
        SLockedTexels texels;
        if (!LockTexels(texture, texels))
            return false;
        // A lockable texture may hold anything: the circle is drawn on cleared texels.
        FillAll(texels, 0);
        SCircleRaster raster;
        raster.m_pData = texels.m_pData;
        raster.m_sWidth = static_cast<int16_t>(texels.m_uiWidth);
        raster.m_sHeight = static_cast<int16_t>(texels.m_uiHeight);
        raster.m_uiRowPitch = texels.m_uiRowPitch;
        // The centre comes from the full texture size, not from the usable columns, so a short
        // pitch cuts the circle off at the right instead of shifting it.
        const int16_t sCx = static_cast<int16_t>(static_cast<int16_t>(texture.GetWidth()) / 2);
        const int16_t sCy = static_cast<int16_t>(static_cast<int16_t>(texture.GetHeight()) / 2);
        if (bFilled)
            RasterCircleFilled(raster, sCx, sCy, sRadius, uiColor);
        else
            RasterCircleOutline(raster, sCx, sCy, sRadius, uiColor);
        texture.Unlock();
        return true;
    }

    // Walks one eighth of the circle from the x axis to the diagonal and mirrors each point eight
    // times. The start at r - 1 keeps the outline within r - 1 texels of the centre: centre 128
    // and radius 128 touch columns 1 to 255, and radius 1 paints the centre alone.
    void RasterCircleOutline(const SCircleRaster& raster, int16_t sCx, int16_t sCy, int16_t sRadius, uint32_t uiColor)
    {
        const int r = sRadius;
        if (r < 1 || raster.m_pData == nullptr)
            return;
        const int cx = sCx;
        const int cy = sCy;
        auto plot = [&raster, uiColor](int px, int py) {
            if (px >= 0 && px < raster.m_sWidth && py >= 0 && py < raster.m_sHeight)
                FillSpan(raster, py, px, px, uiColor);
        };
        int x = r - 1;
        int y = 0;
        int dx = 1;
        int dy = 1;
        // Throughout the loop err equals x * x + y * y - r * r; here that is (r - 1) squared minus
        // r squared. The updates keep it exact with additions only, so dx and dy must change along
        // with x and y.
        int err = 1 - 2 * r;
        while (x >= y)
        {
            plot(cx + x, cy + y);
            plot(cx + x, cy - y);
            plot(cx - x, cy + y);
            plot(cx - x, cy - y);
            plot(cx + y, cy + x);
            plot(cx + y, cy - x);
            plot(cx - y, cy + x);
            plot(cx - y, cy - x);
            // A point outside the circle moves one column inwards, any other moves one row on; a
            // turn never does both.
            if (err > 0)
            {
                --x;
                err += dx - 2 * r + 2;
                dx += 2;
            }
            else
            {
                ++y;
                err += dy;
                dy += 2;
            }
        }
    }

    // Fills by rows, using each (x, y) of one eighth for four spans. A span runs from cx - x to cx
    // + x - 1, which is 2 * x texels, so radius 128 around column 128 covers columns 0 to 255
    // exactly. Radius 2 gives five rows of 2, 4, 4, 4 and 2 texels, and radius 0 draws nothing.
    void RasterCircleFilled(const SCircleRaster& raster, int16_t sCx, int16_t sCy, int16_t sRadius, uint32_t uiColor)
    {
        const int r = sRadius;
        if (r < 0 || raster.m_pData == nullptr)
            return;
        const int cx = sCx;
        const int cy = sCy;
        int x = r;
        int y = 0;
        int err = -r;
        while (y <= x)
        {
            // At y = 0 the outer spans would have no texels, so the rows at distance r are first
            // drawn at y = 1. The lower of them can lie one row past the texture, where the span
            // fill drops it.
            if (y > 0)
            {
                FillSpan(raster, cy + x, cx - y, cx + y - 1, uiColor);
                FillSpan(raster, cy - x, cx - y, cx + y - 1, uiColor);
            }
            if (x > 0)
            {
                FillSpan(raster, cy + y, cx - x, cx + x - 1, uiColor);
                FillSpan(raster, cy - y, cx - x, cx + x - 1, uiColor);
            }
            err += 2 * y;
            ++y;
            // The test comes after y has moved on, so x shrinks for the next pair of rows and not
            // for the spans just drawn.
            if (err >= 0)
            {
                err -= 2 * x - 2;
                --x;
            }
        }
    }

    bool PaintBoogieCircles(CTexture2D& texture, uint32_t uiElementCount, uint32_t uiColorsPerElement, float fStartAngle,
                            uint32_t uiColor0, uint32_t uiColor1)
    {
        return PaintBoogieCirclesList(texture, uiElementCount, uiColorsPerElement, fStartAngle, {uiColor0, uiColor1});
    }

    bool PaintBoogieCirclesList(CTexture2D& texture, uint32_t uiElementCount, uint32_t uiColorsPerElement, float fStartAngle,
                                const std::vector<uint32_t>& colors)
    {
        // The product is formed wide: two counts near 99999 would wrap in 32 bits.
        const uint64_t ullSectors = uint64_t{uiElementCount} * uiColorsPerElement;
        if (ullSectors == 0 || ullSectors > BOOGIE_CIRCLES_MAX_SECTORS || colors.empty())
            return false;
        const uint32_t W = texture.GetWidth();
        const uint32_t H = texture.GetHeight();
        // The fill gives its lock back before returning, which leaves the texture free for the
        // lock of each triangle below.
        if (W == 0 || H == 0 || !FillTexture(texture, PAINT_BLACK))
            return false;

        const uint32_t cx = W / 2;
        const uint32_t cy = H / 2;
        const uint32_t m = std::max(cx, cy);
        // The ray length is the diagonal of a square with the longer half side, so rays aimed at
        // the corners are long enough as well: 256 x 256 gives m = 128 and L = 181.
        const float L = std::trunc(std::sqrt(2.0f * static_cast<float>(m) * static_cast<float>(m)));

        const uint32_t N = static_cast<uint32_t>(ullSectors);
        const float fStep = 360.0f / static_cast<float>(N);
        std::vector<SPoint> points(N);
        float fAngle = fStartAngle;
        for (uint32_t i = 0; i < N; ++i, fAngle += fStep)
        {
            const float fRadians = fAngle * PI / 180.0f;
            // Sine drives the column and cosine the row, so angle 0 points towards greater rows
            // and 90 degrees towards greater columns.
            const int vx = static_cast<int>(std::sin(fRadians) * L);
            const int vy = static_cast<int>(std::cos(fRadians) * L);
            // The ray from the centre ends on the texture's border.
            double t = 1.0;
            // The smallest ratio wins, which is the edge the ray meets first, and the start value
            // of 1 means a ray is never lengthened. The limits differ by side: with a width of 256
            // the centre is 128, leaving 128 columns to the left and 127 to the right.
            if (vx < 0)
                t = std::min(t, static_cast<double>(cx) / -vx);
            if (vx > 0)
                t = std::min(t, static_cast<double>(W - 1 - cx) / vx);
            if (vy < 0)
                t = std::min(t, static_cast<double>(cy) / -vy);
            if (vy > 0)
                t = std::min(t, static_cast<double>(H - 1 - cy) / vy);
            points[i].x = TruncToInt(vx * t) + static_cast<int>(cx);
            points[i].y = TruncToInt(vy * t) + static_cast<int>(cy);
        }

        const int iCx = static_cast<int>(cx);
        const int iCy = static_cast<int>(cy);
        const int iRight = static_cast<int>(W) - 1;
        const int iBottom = static_cast<int>(H) - 1;
        EBorder border = EBorder::NONE;
        SPoint previous{iCx, iCy};
        // Failures are gathered with &= so that the remaining triangles are still drawn after one
        // could not be.
        bool bPainted = true;
        for (uint32_t i = 0; i < N; ++i)
        {
            // The colours repeat around the ring; with two colours and an odd sector count, the
            // last and the first sector get the same one.
            const uint32_t uiColor = colors[i % colors.size()];
            // The last sector ends on the first point itself, so the ring closes exactly even
            // though the angles were summed with rounding.
            const SPoint next = points[i + 1 < N ? i + 1 : 0];
            // When a sector turns from one edge to the other, its straight edge would leave the corner black.
            if (next.x == 0 || next.x == iRight)
            {
                // The corner takes its column from the new point and its row from the old one:
                // (100, 255) to (255, 200) in a 256 x 256 texture gives (255, 255). In the
                // opposite turn below the roles are swapped.
                if (border == EBorder::TOP_BOTTOM)
                    bPainted &= FillTriangle(texture, previous.x, previous.y, next.x, next.y, next.x, previous.y, uiColor);
                border = EBorder::LEFT_RIGHT;
            }
            else if (next.y == 0 || next.y == iBottom)
            {
                if (border == EBorder::LEFT_RIGHT)
                    bPainted &= FillTriangle(texture, previous.x, previous.y, next.x, next.y, previous.x, next.y, uiColor);
                border = EBorder::TOP_BOTTOM;
            }
            bPainted &= FillTriangle(texture, iCx, iCy, points[i].x, points[i].y, next.x, next.y, uiColor);
            previous = next;
        }
        return bPainted;
    }

    // Sorts the corners by row into A, B and C, then fills row by row between the long edge AC and
    // first AB, then BC. For (0,0), (4,2), (0,4) the rows 0 to 4 start at column 0 and end at 2,
    // 2, 4, 2 and 0. The bottom row is included, and corners may lie outside the texture.
    bool FillTriangle(CTexture2D& texture, int x0, int y0, int x1, int y1, int x2, int y2, uint32_t uiColor)
    {
        // Widened before any subtraction, since the difference of two far-apart ints can overflow
        // an int.
        int64_t xA = x0, yA = y0, xB = x1, yB = y1, xC = x2, yC = y2;
        if (yA > yB)
        {
            std::swap(xA, xB);
            std::swap(yA, yB);
        }
        if (yA > yC)
        {
            std::swap(xA, xC);
            std::swap(yA, yC);
        }
        if (yB > yC)
        {
            std::swap(xB, xC);
            std::swap(yB, yC);
        }
        const float sAB = InverseSlope(xB - xA, yB - yA);
        const float sAC = InverseSlope(xC - xA, yC - yA);
        const float sBC = InverseSlope(xC - xB, yC - yB);

        SLockedTexels texels;
        if (!LockTexels(texture, texels))
            return false;
        const int64_t height = texels.m_uiHeight;
        // All three on one row: the edge walk below would stop at B, the row spans all three.
        if (yA == yC)
        {
            FillSpan(texels, yA, std::min({xA, xB, xC}), std::max({xA, xB, xC}), uiColor);
            texture.Unlock();
            return true;
        }

        int64_t e1 = xA;
        // The first row already reaches one step along AB. With a flat top the slope is 0 and the
        // upper loop is skipped, so xB has to be in place here for the lower loop to draw the
        // whole top edge.
        int64_t e2 = sAB != 0.0f ? Trunc(static_cast<float>(xA) + sAB) : xB;
        int64_t row = yA;
        int64_t k = 0;
        // Rows above the texture are stepped over at once; the edges follow from the row count alone.
        if (row < 0 && row < yB)
        {
            // With yA = -10 and yB = 5 this skips 10 rows to row 0. With yB = -3 it stops at B
            // after 7, and the lower half skips the rest.
            const int64_t skip = std::min<int64_t>(yB, 0) - row;
            row += skip;
            k += skip;
            e2 = xA + Trunc(static_cast<float>(k) * sAC);
            e1 = xA + Trunc(static_cast<float>(k) * sAB);
        }
        while (row < yB && row < height)
        {
            // B can lie on either side of AC, so the two edges have to be put in order for each
            // span.
            FillSpan(texels, row, std::min(e1, e2), std::max(e1, e2), uiColor);
            ++k;
            ++row;
            // Each column is computed from the row count instead of being summed up, so rounding
            // does not build up and skipped rows need no walk.
            e2 = xA + Trunc(static_cast<float>(k) * sAC);
            e1 = xA + Trunc(static_cast<float>(k) * sAB);
        }
        // j counts rows from B for the edge BC, while k keeps counting from A because AC runs
        // through both halves.
        int64_t j = 0;
        if (row < 0 && row <= yC)
        {
            // The bound is one past C, so a triangle wholly above the texture leaves the loop
            // below with nothing to draw.
            const int64_t skip = std::min<int64_t>(yC + 1, 0) - row;
            row += skip;
            j += skip;
            k += skip;
            e1 = xB + Trunc(static_cast<float>(j) * sBC);
            e2 = xA + Trunc(static_cast<float>(k) * sAC);
        }
        while (yB + j <= yC && row < height)
        {
            FillSpan(texels, row, std::min(e1, e2), std::max(e1, e2), uiColor);
            ++j;
            ++k;
            ++row;
            e1 = xB + Trunc(static_cast<float>(j) * sBC);
            e2 = xA + Trunc(static_cast<float>(k) * sAC);
        }
        texture.Unlock();
        return true;
    }
}
