/*
 * Sends generated RGBA pictures through the BC7 encoder and decoder and measures what was lost.
 * MakePicture builds a picture by calling a texel function over the grid, and two tables of such
 * functions drive the parameterised suites: one sets a least PSNR per picture, the other asks for
 * exact alpha in opaque and clear texels. The remaining tests check single blocks by the mode in
 * their first byte, sizes that are not multiples of four, and the thread count. Two tests pick
 * rows of PSNR_CASES by index, so the order of that table matters.
 */
#include "Content/kv_Bc7Encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    struct SPicture
    {
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        std::vector<uint8_t> m_Texels;
    };

    using FTexel = void (*)(uint32_t x, uint32_t y, std::mt19937& random, uint8_t* p);

    // Visits the texels row by row with one generator, seeded the same on every call, so a noise
    // picture has the same bytes in each run. Another visiting order or seed changes the noise and
    // with it the measured PSNR. Texel (x, y) starts at byte (y * width + x) * 4: in a 64-wide
    // picture, (2, 1) starts at byte 264.
    SPicture MakePicture(uint32_t uiWidth, uint32_t uiHeight, FTexel pfnTexel)
    {
        SPicture picture{uiWidth, uiHeight, std::vector<uint8_t>(static_cast<size_t>(uiWidth) * uiHeight * 4)};
        std::mt19937 random(11);
        for (uint32_t y = 0; y < uiHeight; ++y)
            for (uint32_t x = 0; x < uiWidth; ++x)
                pfnTexel(x, y, random, picture.m_Texels.data() + (static_cast<size_t>(y) * uiWidth + x) * 4);
        return picture;
    }

    // Peak signal-to-noise ratio in dB over all bytes, alpha included. A difference of 1 in every
    // byte gives a mean square of 1 and so 10 * log10(65025), about 48.1 dB. Equal pictures would
    // divide by zero, so they get 99. The loop runs over a's size, so b must be at least as long;
    // the callers assert equal sizes first.
    double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        double dSquared = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            dSquared += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
        const double dMse = dSquared / static_cast<double>(a.size());
        return dMse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / dMse) : 99.0;
    }

    struct SPsnrCase
    {
        const char* m_szName;
        FTexel m_pfnTexel;
        double m_dMinPsnr;
    };

    // The least PSNR (over all four channels) each kind of picture must keep through the encoder. Noise
    // and a gradient across both axes do not lie on one or two lines per block, so they keep less.
    const SPsnrCase PSNR_CASES[] = {
        {"flat", [](uint32_t, uint32_t, std::mt19937&, uint8_t* p) { p[0] = 201; p[1] = 77; p[2] = 14; p[3] = 255; }, 50.0},
        {"gradient",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             p[0] = static_cast<uint8_t>(x * 4);
             p[1] = static_cast<uint8_t>(y * 4);
             p[2] = static_cast<uint8_t>(255 - x * 2 - y * 2);
             p[3] = 255;
         },
         44.0},
        {"noise",
         [](uint32_t, uint32_t, std::mt19937& random, uint8_t* p) {
             for (int c = 0; c < 3; ++c)
                 p[c] = static_cast<uint8_t>(random());
             p[3] = 255;
         },
         16.0},
        {"sharp_edges",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             // Cells of 3 x 5 texels do not line up with the 4 x 4 blocks, so edges fall inside
             // blocks.
             const bool bOn = ((x / 3 + y / 5) & 1) != 0;
             p[0] = bOn ? 240 : 10;
             p[1] = bOn ? 30 : 220;
             p[2] = bOn ? 60 : 5;
             p[3] = 255;
         },
         45.0},
        {"alpha_ramp",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             p[0] = static_cast<uint8_t>(y * 4);
             p[1] = 120;
             p[2] = static_cast<uint8_t>(255 - y * 4);
             // Alpha runs along x while the colour runs along y, so within a block one does not
             // predict the other.
             p[3] = static_cast<uint8_t>(x * 4);
         },
         48.0},
    };

    class Bc7Psnr : public ::testing::TestWithParam<SPsnrCase>
    {
    };
}

// 64 texels make 16 blocks along each axis, hence the 16 * 16 blocks asserted below. The sizes are
// asserted before Psnr indexes both buffers together.
TEST_P(Bc7Psnr, DecodedBlocksStayCloseToTheSource)
{
    const SPsnrCase& row = GetParam();
    const SPicture picture = MakePicture(64, 64, row.m_pfnTexel);
    const std::vector<uint8_t> blocks = EncodeBc7Image(picture.m_Texels.data(), picture.m_uiWidth, picture.m_uiHeight);
    ASSERT_EQ(blocks.size(), 16u * 16u * BC7_BLOCK_SIZE);
    const std::vector<uint8_t> decoded = DecodeBc7Image(blocks.data(), blocks.size(), picture.m_uiWidth, picture.m_uiHeight);
    ASSERT_EQ(decoded.size(), picture.m_Texels.size());
    const double dPsnr = Psnr(picture.m_Texels, decoded);
    std::printf("BC7 PSNR %-12s %6.2f dB\n", row.m_szName, dPsnr);
    RecordProperty("psnr_db", std::to_string(dPsnr));
    EXPECT_GE(dPsnr, row.m_dMinPsnr);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, Bc7Psnr, ::testing::ValuesIn(PSNR_CASES),
                         [](const ::testing::TestParamInfo<SPsnrCase>& info) { return std::string(info.param.m_szName); });

// Row 3 is the sharp-edged picture. 40 x 36 texels give 10 x 9 = 90 blocks, and the bytes must be
// the same whether the last argument is 1 or 5, so a block may not depend on how the work is
// split.
TEST(Bc7Encoder, ThreadCountDoesNotChangeTheBlocks)
{
    const SPicture picture = MakePicture(40, 36, PSNR_CASES[3].m_pfnTexel);
    EXPECT_EQ(EncodeBc7Image(picture.m_Texels.data(), 40, 36, 1), EncodeBc7Image(picture.m_Texels.data(), 40, 36, 5));
}

TEST(Bc7Encoder, BlocksPastTheEdgeRepeatTheLastTexels)
{
    // A 5 x 3 picture takes 2 x 1 blocks; its texels come back, the padding is never seen.
    const SPicture picture = MakePicture(5, 3, PSNR_CASES[1].m_pfnTexel);
    const std::vector<uint8_t> blocks = EncodeBc7Image(picture.m_Texels.data(), 5, 3);
    ASSERT_EQ(blocks.size(), 2u * BC7_BLOCK_SIZE);
    const std::vector<uint8_t> decoded = DecodeBc7Image(blocks.data(), blocks.size(), 5, 3);
    ASSERT_EQ(decoded.size(), picture.m_Texels.size());
    EXPECT_GE(Psnr(picture.m_Texels, decoded), 40.0);
    // One byte short of two blocks: the decoder returns an empty vector rather than part of a
    // picture.
    EXPECT_TRUE(DecodeBc7Image(blocks.data(), blocks.size() - 1, 5, 3).empty());
}

TEST(Bc7Encoder, EachKindOfBlockGetsTheModeThatHoldsIt)
{
    uint8_t aucTexels[64];
    for (int i = 0; i < 16; ++i)
    {
        aucTexels[i * 4 + 0] = 10;
        aucTexels[i * 4 + 1] = 20;
        aucTexels[i * 4 + 2] = 30;
        aucTexels[i * 4 + 3] = 255;
    }
    uint8_t aucBlock[16];
    EncodeBc7Block(aucTexels, aucBlock);
    EXPECT_EQ(aucBlock[0] & 0x7F, 0x40); // mode 6: six zero bits, then a one

    // Alpha that runs against an unrelated colour is held better on its own line.
    for (int i = 0; i < 16; ++i)
    {
        // The multipliers scatter the colour, while alpha climbs evenly from 0 to 15 * 17 = 255.
        aucTexels[i * 4 + 0] = static_cast<uint8_t>((i * 37) % 256);
        aucTexels[i * 4 + 1] = static_cast<uint8_t>((i * 91) % 256);
        aucTexels[i * 4 + 2] = static_cast<uint8_t>((i * 53) % 256);
        aucTexels[i * 4 + 3] = static_cast<uint8_t>(i * 17);
    }
    EncodeBc7Block(aucTexels, aucBlock);
    uint8_t aucDecoded[64];
    EXPECT_TRUE(DecodeBc7Block(aucBlock, aucDecoded));
    // Mode 5 is five zero bits and then a one, 0x20 under this mask. Mode 5 and mode 6 both pass
    // here; the alpha_against_the_colour row below asks for a mode 5 block from the same texels.
    const uint8_t ucMode = aucBlock[0] & 0x3F;
    EXPECT_TRUE(ucMode == 0x20 || (aucBlock[0] & 0x7F) == 0x40);

    // An opaque block of two unrelated colours, split as partition 13 (top half, bottom half) is, lies on
    // two lines: mode 1.
    for (int i = 0; i < 16; ++i)
    {
        // Texels 8 to 15 are the lower two rows. Above, red runs from 0 to 63 while blue falls
        // from 200 to 151; below, green runs from 88 to 165. Each half is a straight line in
        // colour space, and a single line cannot follow both.
        const bool bBottom = i >= 8;
        aucTexels[i * 4 + 0] = bBottom ? 250 : static_cast<uint8_t>(i * 9);
        aucTexels[i * 4 + 1] = bBottom ? static_cast<uint8_t>(i * 11) : 10;
        aucTexels[i * 4 + 2] = bBottom ? 40 : static_cast<uint8_t>(200 - i * 7);
        aucTexels[i * 4 + 3] = 255;
    }
    EncodeBc7Block(aucTexels, aucBlock);
    EXPECT_EQ(aucBlock[0] & 0x03, 0x02); // mode 1: one zero bit, then a one
    ASSERT_TRUE(DecodeBc7Block(aucBlock, aucDecoded));
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(aucDecoded[i], aucTexels[i], 8) << i;

    // Modes the encoder never writes are not decoded.
    uint8_t aucModeZero[16] = {0x01};
    // The lowest set bit of 0x01 is bit 0, which marks mode 0, so the decoder must report failure.
    EXPECT_FALSE(DecodeBc7Block(aucModeZero, aucDecoded));
}

namespace
{
    struct SAlphaCase
    {
        const char* m_szName;
        FTexel m_pfnTexel;
        // A mode the picture's blocks must include, so that each mode's alpha is seen (-1: any).
        int m_iMode;
    };

    // A BC7 block's mode is the position of the lowest set bit of its first byte: 0x40 gives 6,
    // and 0xA0 gives 5 because the search stops before bit 7. A zero byte marks no mode and gives
    // -1.
    int BlockMode(const uint8_t* pBlock)
    {
        for (int iMode = 0; iMode < 8; ++iMode)
            if ((pBlock[0] >> iMode) & 1)
                return iMode;
        return -1;
    }

    // Opaque pictures, clear ones and pictures with both. Even colour channels once made mode 6 take
    // even p-bits, so that opaque texels came back with alpha 254.
    const SAlphaCase ALPHA_CASES[] = {
        {"opaque_flat_even", [](uint32_t, uint32_t, std::mt19937&, uint8_t* p) { p[0] = 200; p[1] = 100; p[2] = 40; p[3] = 255; }, 6},
        {"opaque_gradient",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             p[0] = static_cast<uint8_t>(x * 4);
             p[1] = static_cast<uint8_t>(y * 4);
             p[2] = static_cast<uint8_t>(128 + x - y);
             p[3] = 255;
         },
         -1},
        {"opaque_noise",
         [](uint32_t, uint32_t, std::mt19937& random, uint8_t* p) {
             for (int c = 0; c < 3; ++c)
                 p[c] = static_cast<uint8_t>(random());
             p[3] = 255;
         },
         -1},
        {"opaque_two_colour_halves",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             // The split follows the block grid: each block changes colour between its second and
             // third row, the shape mode 1 holds with two lines.
             const bool bBottom = (y % 4) >= 2;
             p[0] = bBottom ? 250 : static_cast<uint8_t>(x * 9);
             p[1] = bBottom ? static_cast<uint8_t>(x * 11) : 10;
             p[2] = bBottom ? 40 : static_cast<uint8_t>(200 - x * 3);
             p[3] = 255;
         },
         1},
        {"clear_black", [](uint32_t, uint32_t, std::mt19937&, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 0; }, 6},
        {"clear_coloured",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             // The colour varies under zero alpha, so the encoder has a real colour to fit while
             // alpha must still come back as exactly 0.
             p[0] = static_cast<uint8_t>(x * 4 + 1);
             p[1] = static_cast<uint8_t>(y * 4 + 3);
             p[2] = 77;
             p[3] = 0;
         },
         -1},
        {"cut_out_discs",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             const int dx = static_cast<int>(x % 16) - 8;
             const int dy = static_cast<int>(y % 16) - 8;
             // Discs of radius 6 in 16 x 16 cells: blocks on the rim mix opaque and clear texels,
             // so both ends of the alpha range must be exact within one block.
             const bool bInside = dx * dx + dy * dy <= 36;
             p[0] = bInside ? static_cast<uint8_t>(180 + dx * 4) : 0;
             p[1] = bInside ? static_cast<uint8_t>(60 + dy * 4) : 0;
             p[2] = bInside ? 20 : 0;
             p[3] = bInside ? 255 : 0;
         },
         -1},
        {"alpha_ramp_from_clear_to_opaque",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             p[0] = static_cast<uint8_t>(y * 4);
             p[1] = 120;
             p[2] = static_cast<uint8_t>(255 - y * 4);
             // Reaches 255 at x = 51 and stays there, so the ramp has clear, partial and opaque
             // texels.
             p[3] = static_cast<uint8_t>(std::min(255u, x * 5));
         },
         -1},
        {"alpha_against_the_colour",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             const uint32_t i = (y % 4) * 4 + (x % 4);
             p[0] = static_cast<uint8_t>((i * 37) % 256);
             p[1] = static_cast<uint8_t>((i * 91) % 256);
             p[2] = static_cast<uint8_t>((i * 53) % 256);
             p[3] = static_cast<uint8_t>(i * 17);
         },
         5},
        {"half_clear_half_translucent",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             p[0] = static_cast<uint8_t>(x * 4);
             p[1] = static_cast<uint8_t>(y * 2);
             p[2] = 90;
             p[3] = ((x + y) % 3) == 0 ? 0 : 128;
         },
         -1},
    };

    class Bc7Alpha : public ::testing::TestWithParam<SAlphaCase>
    {
    };
}

// Every opaque texel decodes opaque and every clear one clear, exactly; the
// alpha between stays near.
TEST_P(Bc7Alpha, OpaqueAndClearTexelsKeepTheirAlphaExactly)
{
    const SAlphaCase& row = GetParam();
    const SPicture picture = MakePicture(64, 64, row.m_pfnTexel);
    const std::vector<uint8_t> blocks = EncodeBc7Image(picture.m_Texels.data(), picture.m_uiWidth, picture.m_uiHeight);
    const std::vector<uint8_t> decoded = DecodeBc7Image(blocks.data(), blocks.size(), picture.m_uiWidth, picture.m_uiHeight);
    ASSERT_EQ(decoded.size(), picture.m_Texels.size());
    // Rows with -1 ask for no particular mode and start satisfied.
    bool bModeSeen = row.m_iMode < 0;
    for (size_t i = 0; i < blocks.size(); i += BC7_BLOCK_SIZE)
        bModeSeen = bModeSeen || BlockMode(blocks.data() + i) == row.m_iMode;
    EXPECT_TRUE(bModeSeen) << "no block in mode " << row.m_iMode;
    int iWrong = 0;
    for (size_t i = 3; i < decoded.size(); i += 4)
    {
        const int iSource = picture.m_Texels[i];
        const bool bEnd = iSource == 0 || iSource == 255;
        // Four alpha levels in mode 5 leave up to half a step (42) between them.
        const bool bKept = bEnd ? decoded[i] == iSource : std::abs(decoded[i] - iSource) <= 48;
        // iWrong counts every bad texel, but the post-increment lets just the first four print, so
        // a broken mode does not flood the log.
        if (!bKept && iWrong++ < 4)
            ADD_FAILURE() << "texel " << i / 4 << ": alpha " << iSource << " decodes as " << int{decoded[i]};
    }
    EXPECT_EQ(iWrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Bc7Alpha, ::testing::ValuesIn(ALPHA_CASES),
                         [](const ::testing::TestParamInfo<SAlphaCase>& info) { return std::string(info.param.m_szName); });
