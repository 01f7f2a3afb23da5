#include "Assets/kv_TexturePainters.h"

#include "Graphics/kv_Texture2DCPU.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    constexpr uint32_t RED = 0xff0000ffu;

    // A texture whose lock always fails, to show that painters then write nothing and say so.
    class CUnlockableTexture : public CTexture2DCPU
    {
    public:
        CUnlockableTexture() : CTexture2DCPU(8, 8) {}
        bool Lock() override { return false; }
    };

    // The texels as words, row by row (what the painters wrote, little-endian).
    std::vector<uint32_t> Words(const CTexture2DCPU& texture)
    {
        std::vector<uint32_t> words;
        for (uint32_t y = 0; y < texture.GetHeight(); ++y)
            for (uint32_t x = 0; x < texture.GetWidth(); ++x)
                words.push_back(texture.GetWord(x, y));
        return words;
    }

    // True when no byte between the end of a row and the next row's start was written.
    bool PaddingUntouched(const CTexture2DCPU& texture)
    {
        const uint8_t* pTexels = texture.GetTexels();
        for (uint32_t y = 0; y < texture.GetHeight(); ++y)
            for (uint32_t uiByte = texture.GetWidth() * 4; uiByte < texture.GetPitch(); ++uiByte)
                if (pTexels[static_cast<size_t>(y) * texture.GetPitch() + uiByte] != 0)
                    return false;
        return true;
    }

    uint32_t CountOf(const CTexture2DCPU& texture, uint32_t uiWord)
    {
        uint32_t uiCount = 0;
        for (uint32_t uiTexel : Words(texture))
            uiCount += uiTexel == uiWord ? 1u : 0u;
        return uiCount;
    }

    struct SPainterCase
    {
        const char* m_szName;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        std::function<bool(CTexture2D&)> m_Paint;
    };

    const SPainterCase PAINTER_CASES[] = {
        {"fill", 5, 3, [](CTexture2D& t) { return FillTexture(t, RED); }},
        {"grid", 19, 11, [](CTexture2D& t) { return PaintGrid(t, 4, 3); }},
        {"filled_circle", 15, 12, [](CTexture2D& t) { return PaintCircle(t, 6, RED, true); }},
        {"outlined_circle", 15, 12, [](CTexture2D& t) { return PaintCircle(t, 6, RED, false); }},
        {"circle_larger_than_the_texture", 9, 5, [](CTexture2D& t) { return PaintCircle(t, 7, RED, true); }},
        {"boogie_circles", 17, 13, [](CTexture2D& t) { return PaintBoogieCircles(t, 3, 2, 10.0f, PAINT_BLACK, PAINT_WHITE); }},
        {"triangle_across_the_border", 10, 9, [](CTexture2D& t) { return FillTriangle(t, -4, 2, 14, 5, 3, 12, RED); }},
    };

    class PainterPitch : public ::testing::TestWithParam<SPainterCase>
    {
    };
}

// A mapped texture's rows may be longer than its texels: every painter addresses rows by the pitch, so a
// padded texture gets the very texels of a tight one, and its padding is never written.
TEST_P(PainterPitch, APitchLargerThanTheRowGivesTheSameTexels)
{
    const SPainterCase& row = GetParam();
    CTexture2DCPU tight(row.m_uiWidth, row.m_uiHeight);
    CTexture2DCPU padded(row.m_uiWidth, row.m_uiHeight, row.m_uiWidth * 4 + 28);
    ASSERT_EQ(padded.GetPitch(), row.m_uiWidth * 4 + 28);
    ASSERT_TRUE(row.m_Paint(tight));
    ASSERT_TRUE(row.m_Paint(padded));
    EXPECT_EQ(Words(padded), Words(tight));
    EXPECT_TRUE(PaddingUntouched(padded));
    EXPECT_LT(CountOf(tight, 0), row.m_uiWidth * row.m_uiHeight); // something was painted
    EXPECT_FALSE(tight.IsLocked());
}

INSTANTIATE_TEST_SUITE_P(Painters, PainterPitch, ::testing::ValuesIn(PAINTER_CASES),
                         [](const ::testing::TestParamInfo<SPainterCase>& info) { return std::string(info.param.m_szName); });

TEST(TexturePainters, AFailedLockDrawsNothingAndSaysSo)
{
    CUnlockableTexture texture;
    EXPECT_FALSE(FillTexture(texture, RED));
    EXPECT_FALSE(PaintGrid(texture, 2, 2));
    EXPECT_FALSE(PaintCircle(texture, 3, RED, true));
    EXPECT_FALSE(PaintBoogieCircles(texture, 2, 2, 0.0f, PAINT_BLACK, PAINT_WHITE));
    EXPECT_FALSE(FillTriangle(texture, 0, 0, 4, 0, 0, 4, RED));
    EXPECT_EQ(CountOf(texture, 0), 64u);
}

TEST(TexturePainters, FillWritesTheWordLittleEndian)
{
    CTexture2DCPU texture(3, 2);
    ASSERT_TRUE(FillTexture(texture, 0xff332211u));
    const uint8_t* pTexels = texture.GetTexels();
    // Red first: the lowest byte of the value.
    EXPECT_EQ(pTexels[0], 0x11);
    EXPECT_EQ(pTexels[1], 0x22);
    EXPECT_EQ(pTexels[2], 0x33);
    EXPECT_EQ(pTexels[3], 0xff);
    EXPECT_EQ(CountOf(texture, 0xff332211u), 6u);
}

TEST(TexturePainters, GridLinesAreTheFirstAndEveryCellsLastRowAndColumn)
{
    CTexture2DCPU texture(32, 20);
    ASSERT_TRUE(PaintGrid(texture, 8, 10));
    std::vector<uint32_t> lineColumns;
    for (uint32_t x = 0; x < 32; ++x)
        if (texture.GetWord(x, 4) == PAINT_GRID_LINE)
            lineColumns.push_back(x);
    EXPECT_EQ(lineColumns, (std::vector<uint32_t>{0, 7, 15, 23, 31}));
    std::vector<uint32_t> lineRows;
    for (uint32_t y = 0; y < 20; ++y)
        if (texture.GetWord(3, y) == PAINT_GRID_LINE)
            lineRows.push_back(y);
    EXPECT_EQ(lineRows, (std::vector<uint32_t>{0, 9, 19}));
    EXPECT_EQ(texture.GetWord(3, 4), PAINT_BLACK);
}

TEST(TexturePainters, AGridCellOfZeroIsRefused)
{
    for (const auto& [uiWidth, uiHeight] : {std::pair<uint32_t, uint32_t>{0, 4}, {4, 0}, {0, 0}})
    {
        CTexture2DCPU texture(8, 8);
        EXPECT_FALSE(PaintGrid(texture, uiWidth, uiHeight)) << uiWidth << "x" << uiHeight;
        EXPECT_EQ(CountOf(texture, 0), 64u);
    }
}

TEST(TexturePainters, AFilledCircleSpansTwiceItsRadiusOnItsWidestRow)
{
    CTexture2DCPU texture(20, 20);
    ASSERT_TRUE(PaintCircle(texture, 6, RED, true));
    // Centre (10, 10): the widest row covers 4 to 15, nothing beyond.
    for (uint32_t x = 0; x < 20; ++x)
        EXPECT_EQ(texture.GetWord(x, 10), x >= 4 && x <= 15 ? RED : 0u) << "x " << x;
    // Each row is a span mirrored about the centre line between columns 9 and 10.
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 20; ++x)
            EXPECT_EQ(texture.GetWord(x, y), texture.GetWord(19 - x, y)) << x << "," << y;
    EXPECT_EQ(texture.GetWord(10, 4), RED);
    EXPECT_EQ(texture.GetWord(10, 3), 0u);
}

// The reader's radius is min(width, height) / 2: the circle then touches the texture's edges, and the
// outline's points there are drawn, not dropped or written past the row.
TEST(TexturePainters, ACircleAsWideAsTheTextureReachesItsEdges)
{
    CTexture2DCPU filled(16, 16);
    ASSERT_TRUE(PaintCircle(filled, 8, RED, true));
    EXPECT_EQ(filled.GetWord(0, 8), RED);
    EXPECT_EQ(filled.GetWord(15, 8), RED);
    EXPECT_EQ(filled.GetWord(8, 0), RED);
    EXPECT_EQ(filled.GetWord(0, 0), 0u);
    EXPECT_EQ(filled.GetWord(15, 15), 0u);

    CTexture2DCPU outline(16, 16);
    ASSERT_TRUE(PaintCircle(outline, 8, RED, false));
    // The outline starts at x = r - 1 from the centre (8, 8).
    EXPECT_EQ(outline.GetWord(15, 8), RED);
    EXPECT_EQ(outline.GetWord(1, 8), RED);
    EXPECT_EQ(outline.GetWord(8, 1), RED);
    EXPECT_EQ(outline.GetWord(8, 15), RED);
    EXPECT_EQ(outline.GetWord(0, 8), 0u);
    EXPECT_EQ(outline.GetWord(8, 8), 0u);
    EXPECT_EQ(outline.GetWord(8, 0), 0u);
}

TEST(TexturePainters, ACircleStartsFromClearedTexels)
{
    for (const bool bFilled : {true, false})
    {
        CTexture2DCPU texture(12, 12);
        ASSERT_TRUE(FillTexture(texture, 0xdeadbeefu));
        ASSERT_TRUE(PaintCircle(texture, 3, RED, bFilled));
        EXPECT_EQ(CountOf(texture, 0xdeadbeefu), 0u) << (bFilled ? "filled" : "outlined");
        EXPECT_EQ(texture.GetWord(0, 0), 0u);
        EXPECT_GT(CountOf(texture, RED), 0u);
    }
}

TEST(TexturePainters, ACircleOfRadiusZeroDrawsNothing)
{
    for (const bool bFilled : {true, false})
    {
        CTexture2DCPU texture(8, 8);
        ASSERT_TRUE(PaintCircle(texture, 0, RED, bFilled));
        EXPECT_EQ(CountOf(texture, 0), 64u) << (bFilled ? "filled" : "outlined");
    }
}

// Four 90-degree sectors from 45 degrees, x following the sine and y the cosine: black to the right, white
// above (y falling), black to the left, white below; no texel is left unpainted.
TEST(TexturePainters, BoogieCirclesAlternateTheirColoursBySector)
{
    CTexture2DCPU texture(16, 16);
    ASSERT_TRUE(PaintBoogieCircles(texture, 2, 2, 45.0f, PAINT_BLACK, PAINT_WHITE));
    EXPECT_EQ(texture.GetWord(14, 8), PAINT_BLACK);
    EXPECT_EQ(texture.GetWord(8, 1), PAINT_WHITE);
    EXPECT_EQ(texture.GetWord(1, 8), PAINT_BLACK);
    EXPECT_EQ(texture.GetWord(8, 14), PAINT_WHITE);
    EXPECT_EQ(CountOf(texture, PAINT_BLACK) + CountOf(texture, PAINT_WHITE), 256u);
    EXPECT_GT(CountOf(texture, PAINT_WHITE), 64u);
    EXPECT_GT(CountOf(texture, PAINT_BLACK), 64u);
}

// Counts whose product is 0, passes the limit, or reaches it only by wrapping in 32 bits (65536 x 65536 is
// 0 there, and a step of 360 / 0 degrees) draw nothing.
TEST(TexturePainters, BoogieCirclesRefuseSectorCountsOutOfRange)
{
    struct SCounts
    {
        uint32_t m_uiElements;
        uint32_t m_uiColors;
    };
    for (const SCounts counts : {SCounts{0, 2}, SCounts{3, 0}, SCounts{99999, 99999}, SCounts{65536, 65536}, SCounts{65537, 65537},
                                 SCounts{BOOGIE_CIRCLES_MAX_SECTORS + 1, 1}})
    {
        CTexture2DCPU texture(8, 8);
        EXPECT_FALSE(PaintBoogieCircles(texture, counts.m_uiElements, counts.m_uiColors, 0.0f, PAINT_BLACK, PAINT_WHITE))
            << counts.m_uiElements << " x " << counts.m_uiColors;
        EXPECT_EQ(CountOf(texture, 0), 64u);
    }
    CTexture2DCPU texture(8, 8);
    EXPECT_FALSE(PaintBoogieCirclesList(texture, 2, 2, 0.0f, {}));
    EXPECT_TRUE(PaintBoogieCircles(texture, BOOGIE_CIRCLES_MAX_SECTORS, 1, 0.0f, PAINT_BLACK, PAINT_WHITE));
}

TEST(TexturePainters, ATriangleOnOneRowFillsBetweenItsOutermostVertices)
{
    CTexture2DCPU texture(10, 4);
    ASSERT_TRUE(FillTriangle(texture, 6, 2, 2, 2, 8, 2, RED));
    for (uint32_t x = 0; x < 10; ++x)
        EXPECT_EQ(texture.GetWord(x, 2), x >= 2 && x <= 8 ? RED : 0u) << "x " << x;
    EXPECT_EQ(CountOf(texture, RED), 7u);
}

TEST(TexturePainters, ATriangleWithAFlatTopStartsWithTheSpanBetweenItsTopVertices)
{
    CTexture2DCPU texture(12, 8);
    ASSERT_TRUE(FillTriangle(texture, 1, 1, 9, 1, 5, 6, RED));
    for (uint32_t x = 0; x < 12; ++x)
        EXPECT_EQ(texture.GetWord(x, 1), x >= 1 && x <= 9 ? RED : 0u) << "x " << x;
    EXPECT_EQ(texture.GetWord(5, 6), RED);
    EXPECT_EQ(texture.GetWord(5, 7), 0u);
    EXPECT_EQ(texture.GetWord(1, 5), 0u);
}

// Vertices far outside the texture are clipped, and the rows above and below it are not walked one by one.
TEST(TexturePainters, ATriangleFarOutsideTheTextureIsClippedQuickly)
{
    CTexture2DCPU texture(8, 8);
    ASSERT_TRUE(FillTriangle(texture, INT_MIN, INT_MIN, INT_MAX, INT_MIN + 1, 4, INT_MAX, RED));
    EXPECT_TRUE(PaddingUntouched(texture));
    CTexture2DCPU covering(8, 8);
    ASSERT_TRUE(FillTriangle(covering, -100, -100, 300, 4, -100, 300, RED));
    EXPECT_EQ(CountOf(covering, RED), 64u);
}

TEST(Texture2DCPU, RefusesSizesNoTextureCanHave)
{
    for (const auto& [uiWidth, uiHeight] : {std::pair<uint32_t, uint32_t>{0, 4}, {4, 0}, {16385, 1}, {1, 99999}})
    {
        CTexture2DCPU texture(uiWidth, uiHeight);
        EXPECT_FALSE(texture.HasTexels()) << uiWidth << "x" << uiHeight;
        EXPECT_FALSE(texture.Lock());
        EXPECT_FALSE(FillTexture(texture, RED));
    }
    CTexture2DCPU texture(4, 4, 3);
    EXPECT_EQ(texture.GetPitch(), 16u); // a pitch shorter than the row packs the rows
    EXPECT_EQ(texture.GetFormat(), TEXTURE_FORMAT_R8G8B8A8_UNORM);
}
