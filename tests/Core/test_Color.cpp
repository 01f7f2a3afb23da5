/*
 * Pins down how colours are packed into 0xRRGGBB values, what a default vector holds and which
 * range RandomInt covers. The tests are independent; the larger ones loop over local tables and
 * use SCOPED_TRACE so that a failure names its row. Packed colours are compared as exact integers,
 * which fixes the rounding and clamping rules.
 */
#include "Core/kv_Color.h"
#include "Core/kv_Random.h"
#include "Core/kv_Vector3.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace Korvane;

TEST(Color, ToRGBPacksTruncatedAndClampedChannels)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* szName;
        float r, g, b, a;
        uint32_t uiExpected;
    } cases[] = {
        {"HalfGreenTruncates", 1.0f, 0.5f, 0.0f, 1.0f, 0xFF7F00u},
        {"White", 1.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFFu},
        {"Black", 0.0f, 0.0f, 0.0f, 1.0f, 0x000000u},
        {"AlphaDropped", 0.0f, 0.0f, 1.0f, 0.25f, 0x0000FFu},
        // Out of range channels stay in their own byte.
        {"BlueAboveOneDoesNotCarryIntoGreen", 0.0f, 0.0f, 2.0f, 1.0f, 0x0000FFu},
        {"GreenAboveOneDoesNotCarryIntoRed", 0.0f, 1.5f, 0.0f, 1.0f, 0x00FF00u},
        {"NegativeChannelIsZero", -0.5f, 0.2f, 0.4f, 1.0f, 0x003366u},
        {"HugeRedClamps", 1e30f, 0.0f, 0.0f, 1.0f, 0xFF0000u},
        {"NaNIsZero", fNaN, 1.0f, fNaN, 1.0f, 0x00FF00u},
    };
    // Channels are scaled by 255 and cut to a whole number: 0.5 gives 127.5 and so 0x7F, while 0.2
    // and 0.4 give 51 and 102, that is 0x33 and 0x66.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(CColor(row.r, row.g, row.b, row.a).ToRGB(), row.uiExpected);
    }
}

TEST(Color, DefaultAndSetCacheTheSquaredSum)
{
    CColor colour;
    EXPECT_EQ(colour.m_fRed, 1.0f);
    EXPECT_EQ(colour.m_fAlpha, 1.0f);
    // Alpha is left out of the sum: 1 + 1 + 1 gives 3, not 4.
    EXPECT_FLOAT_EQ(colour.GetSquaredSum(), 3.0f);

    colour.Set(0.5f, 1.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(colour.GetSquaredSum(), 0.25f + 1.0f + 4.0f);
    EXPECT_FLOAT_EQ(CColor(1.0f, 2.0f, 0.0f, 1.0f).GetSquaredSum(), 5.0f);
}

TEST(Color, Color32PacksBytesWithoutAlpha)
{
    EXPECT_EQ(CColor32().ToRGB(), 0u);
    EXPECT_EQ(CColor32(0x12, 0x34, 0x56, 0x78).ToRGB(), 0x123456u);
    EXPECT_EQ(CColor32(0xFF, 0xFF, 0xFF, 0xFF).ToRGB(), 0xFFFFFFu);
}

TEST(Vector3, DefaultsToZero)
{
    EXPECT_EQ(CVector3<float>(), CVector3<float>(0.0f, 0.0f, 0.0f));
    const CVector3<double> v(1.0, 2.0, 3.0);
    EXPECT_EQ(v.z, 3.0);
}

TEST(Random, ResultsLieAboveAUpToB)
{
    const struct
    {
        const char* szName;
        int a, b;
    } cases[] = {
        {"ZeroOneAlwaysOne", 0, 1},
        {"SymmetricRange", -2, 2},
        {"Negative", -10, -5},
        {"WholeIntRangeDoesNotOverflow", INT_MIN, INT_MAX},
    };
    // The lower bound is excluded, so 0 and 1 leave only 1. For the whole int range b - a is 2^32
    // - 1, which does not fit in an int.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        for (int i = 0; i < 500; ++i)
        {
            const int iValue = RandomInt(row.a, row.b);
            ASSERT_GT(iValue, row.a);
            ASSERT_LE(iValue, row.b);
        }
    }
}

TEST(Random, EmptyOrInvertedRangeGivesA)
{
    // With no value above a and up to b, a itself comes back.
    EXPECT_EQ(RandomInt(3, 3), 3);
    EXPECT_EQ(RandomInt(5, 1), 5);
}
