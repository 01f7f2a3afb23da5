/*
 * Pins down how text is read as a number, first through the parse functions and then through an
 * entity's property getters. One table gives each text its expected double, float and integer, the
 * count of characters used and whether the whole text is a number. Values out of range stop at the
 * nearest end of the type, and text that does not start with a number reads as zero. The entity
 * test repeats the difficult texts as properties, so a getter with rules of its own would show up
 * there.
 */
#include "Core/kv_Number.h"
#include "Content/kv_Entity.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Korvane;

namespace
{
    // The largest finite double, where a reading past the range stops instead of becoming
    // infinity.
    constexpr double DBL_END = std::numeric_limits<double>::max();

    struct SNumberRow
    {
        const char* m_szName;
        std::string m_strText;
        double m_dDouble;   // ParseDouble
        // Clamped to the float's own range: "1e39" fits a double but gives FLT_MAX here.
        float m_fFloat;     // ParseFloat
        // Reading stops at the first character after the digits, so "2e3" gives 2 where
        // ParseDouble gives 2000, and "1.5" gives 1. Digits past the 32-bit range give INT32_MAX
        // or INT32_MIN.
        int32_t m_iInt;     // ParseInt
        // Leading blanks and the sign are counted, so " \t7" uses 3. An exponent without digits is
        // left unread, so "1e" uses 1. Text with no number at all uses 0.
        size_t m_uiUsed;    // characters ParseDouble took
        // True when the number reaches the end of the text. Blanks before it are accepted, a blank
        // after it is not, and an empty text is not a number.
        bool m_bWhole;      // IsWholeDouble
    };

    // Every build reads these the same way: the C runtimes disagree on "nan",
    // "inf" and hexadecimal, and narrowing 1e400 to float is undefined.
    const SNumberRow NUMBER_ROWS[] = {
        {"Decimal", "1.5", 1.5, 1.5f, 1, 3, true},
        {"Negative", "-3", -3.0, -3.0f, -3, 2, true},
        {"PlusSign", "+2.5", 2.5, 2.5f, 2, 4, true},
        {"LeadingPoint", ".25", 0.25, 0.25f, 0, 3, true},
        {"Exponent", "2e3", 2000.0, 2000.0f, 2, 3, true},
        {"LeadingBlanks", " \t7", 7.0, 7.0f, 7, 3, true},
        {"TrailingJunk", "12abc", 12.0, 12.0f, 12, 2, false},
        {"TrailingBlank", "7 ", 7.0, 7.0f, 7, 1, false},
        {"CutExponent", "1e", 1.0, 1.0f, 1, 1, false},
        {"NotANumberWord", "nan", 0.0, 0.0f, 0, 0, false},
        {"InfinityWord", "inf", 0.0, 0.0f, 0, 0, false},
        {"NegativeInfinityWord", "-infinity", 0.0, 0.0f, 0, 0, false},
        {"HexIsAZeroThenJunk", "0x10", 0.0, 0.0f, 0, 1, false},
        {"PastTheDoubleRange", "1e400", DBL_END, FLT_MAX, 1, 5, true},
        {"BelowTheDoubleRange", "-1e400", -DBL_END, -FLT_MAX, -1, 6, true},
        {"PastTheFloatRangeOnly", "1e39", 1e39, FLT_MAX, 1, 4, true},
        {"TooSmallForADouble", "1e-400", 0.0, 0.0f, 1, 6, true},
        {"IntegerPastItsRange", "99999999999", 99999999999.0, 99999999999.0f, INT32_MAX, 11, true},
        {"IntegerBelowItsRange", "-99999999999", -99999999999.0, -99999999999.0f, INT32_MIN, 12, true},
        {"Empty", "", 0.0, 0.0f, 0, 0, false},
        {"Word", "abc", 0.0, 0.0f, 0, 0, false},
        {"SignAlone", "-", 0.0, 0.0f, 0, 0, false},
        {"TwoSigns", "+-1", 0.0, 0.0f, 0, 0, false},
    };

    TEST(Number, OneReaderForEveryBuild)
    {
        for (const SNumberRow& row : NUMBER_ROWS)
        {
            SCOPED_TRACE(row.m_szName);
            // No row expects 99, so a ParseDouble that leaves the count unset fails even in the
            // rows that expect 0.
            size_t uiUsed = 99;
            EXPECT_EQ(ParseDouble(row.m_strText, &uiUsed), row.m_dDouble);
            EXPECT_EQ(uiUsed, row.m_uiUsed);
            EXPECT_EQ(ParseFloat(row.m_strText), row.m_fFloat);
            EXPECT_EQ(ParseInt(row.m_strText), row.m_iInt);
            EXPECT_EQ(IsWholeDouble(row.m_strText), row.m_bWhole);
        }
    }

    TEST(Number, NegativeZeroKeepsItsSign)
    {
        // Zero and negative zero compare equal, so only signbit can tell them apart.
        EXPECT_TRUE(std::signbit(ParseDouble("-0")));
        EXPECT_TRUE(std::signbit(ParseFloat("-0.0")));
        // Too small for a double, so the value becomes zero, but the sign must survive that step
        // as well.
        EXPECT_TRUE(std::signbit(ParseDouble("-1e-400")));
        EXPECT_FALSE(std::signbit(ParseDouble("0")));
    }

    TEST(Number, WholeIntegers)
    {
        EXPECT_TRUE(IsWholeInt("12"));
        EXPECT_TRUE(IsWholeInt("-12"));
        EXPECT_FALSE(IsWholeInt("12.5"));
        EXPECT_FALSE(IsWholeInt(".5"));
        EXPECT_FALSE(IsWholeInt(""));
        // A zero byte inside the text is not the end of the number's text.
        EXPECT_FALSE(IsWholeInt(std::string("12\0x", 4)));
    }

    // The entity's getters are what every reader calls: they take the same reader.
    TEST(Number, EntityGettersReadWithIt)
    {
        CEntity entity("e", "E");
        entity.AddProperty("nan", "nan");
        entity.AddProperty("huge", "1e400");
        entity.AddProperty("hex", "0x1A");
        entity.AddProperty("list", "1e400, nan 2.5");
        entity.AddProperty("count", "4000000000");
        EXPECT_EQ(entity.GetPropertyValueAsFloat("nan"), 0.0f);
        EXPECT_EQ(entity.GetPropertyValueAsDouble("nan"), 0.0);
        EXPECT_EQ(entity.GetPropertyValueAsFloat("huge"), FLT_MAX);
        EXPECT_EQ(entity.GetPropertyValueAsDouble("huge"), DBL_END);
        // Reading takes the "0" and stops at the "x", so hexadecimal text gives zero and IsNumber
        // refuses it below.
        EXPECT_EQ(entity.GetPropertyValueAsDouble("hex"), 0.0);
        EXPECT_EQ(entity.GetPropertyValueAsInt("hex"), 0);
        EXPECT_EQ(entity.GetPropertyValueAsInt("count"), INT32_MAX);
        // Unsigned values (32-bit texels among them) cover the whole unsigned range; a negative one is its pattern.
        EXPECT_EQ(entity.GetPropertyValueAsUInt("count"), 4000000000u);
        entity.AddProperty("minus", "-1");
        entity.AddProperty("beyond", "99999999999");
        // Same bits as the next check, reached another way: -1 wraps round to its 32-bit pattern,
        // while 99999999999 is stopped at the upper end.
        EXPECT_EQ(entity.GetPropertyValueAsUInt("minus"), 0xffffffffu);
        EXPECT_EQ(entity.GetPropertyValueAsUInt("beyond"), UINT32_MAX);
        // The comma and the blank both separate. "nan" still takes its place as the y value, so
        // 2.5 lands in z and does not move up.
        const SFloat3 list = entity.GetPropertyValueAsFloat3("list");
        EXPECT_EQ(list.x, FLT_MAX);
        EXPECT_EQ(list.y, 0.0f);
        EXPECT_EQ(list.z, 2.5f);
        EXPECT_FALSE(entity.FindProperty("nan")->IsNumber());
        EXPECT_FALSE(entity.FindProperty("hex")->IsNumber());
        // A number out of range is still a number; only its value is clamped.
        EXPECT_TRUE(entity.FindProperty("huge")->IsNumber());
    }
}
