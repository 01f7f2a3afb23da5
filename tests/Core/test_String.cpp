/*
 * Checks the free functions that work on std::string: comparing, searching, trimming, cutting,
 * replacing, changing case, recognising numbers and building text from values. Rows are run under
 * their name, so a failure tells which case broke. Much of the table space goes to the edges where
 * callers can go wrong: null pointers, empty text, bytes of 128 and above, and positions outside
 * the text. Functions that change their argument are given a fresh copy or a reset string, so one
 * row cannot affect the next.
 */
#include "Core/kv_String.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvane;

// One table per family; every row names what it shows.

namespace
{
    struct SCompareCase
    {
        const char* szName;
        std::string text;
        // Null is treated differently by the two comparisons: EqualsText takes it as empty text,
        // while EqualsNoCase lets it match nothing, not even an empty string.
        const char* szOther; // may be null
        bool bEqualsText;
        bool bEqualsNoCase;
    };

    const SCompareCase kCompareCases[] = {
        {"MixedCase", "Abc", "aBC", false, true},
        {"Identical", "abc", "abc", true, true},
        {"DifferentLength", "abc", "abcd", false, false},
        {"PrefixOnly", "abcd", "abc", false, false},
        {"BothEmpty", "", "", true, true},
        {"NullEqualsEmptyTextButNotNoCase", "", nullptr, true, false},
        {"NullAgainstText", "abc", nullptr, false, false},
        // Bytes of 128 and above compare as themselves, case folding leaves them.
        {"HighBytesSame", "caf\xE9", "CAF\xE9", false, true},
        {"HighBytesDiffer", "caf\xE9", "caf\xC9", false, false},
    };
}

TEST(String, Comparisons)
{
    for (const SCompareCase& row : kCompareCases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(EqualsText(row.text, row.szOther), row.bEqualsText);
        // Must be the exact opposite of EqualsText in every row, the null ones included.
        EXPECT_EQ(DiffersFromText(row.text, row.szOther), !row.bEqualsText);
        EXPECT_EQ(EqualsNoCase(row.text, row.szOther), row.bEqualsNoCase);
        // Building a std::string from a null pointer is not allowed, so the null rows skip the
        // overload that takes one.
        if (row.szOther != nullptr)
        {
            EXPECT_EQ(EqualsNoCase(row.text, std::string(row.szOther)), row.bEqualsNoCase);
        }
    }
}

namespace
{
    struct SFindCase
    {
        const char* szName;
        std::string text;
        const char* szFind;
        // Positions count from 0, and -1 means not found. In "xxABC" the text "abc" is missing
        // when case counts and found at 2 when it does not.
        int32_t iFindText;
        int32_t iFindNoCase;
    };

    const SFindCase kFindCases[] = {
        {"FirstOccurrence", "abcabc", "bc", 1, 1},
        {"CaseMattersForFindText", "xxABC", "abc", -1, 2},
        {"Absent", "abc", "zz", -1, -1},
        {"LongerThanText", "ab", "abc", -1, -1},
        {"EmptyTextFoundAtZero", "abc", "", 0, 0},
        {"NullIsNeverFound", "abc", nullptr, -1, -1},
        {"InEmptyString", "", "a", -1, -1},
    };
}

TEST(String, Searches)
{
    for (const SFindCase& row : kFindCases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(FindText(row.text, row.szFind), row.iFindText);
        EXPECT_EQ(FindNoCase(row.text, row.szFind), row.iFindNoCase);
        // Follows FindNoCase, so empty text is contained in everything here while null is
        // contained in nothing. A match at position 0 must count as found.
        EXPECT_EQ(ContainsNoCase(row.text, row.szFind), row.iFindNoCase != -1);
    }

    const struct
    {
        const char* szName;
        std::string text;
        char c;
        int32_t iExpected;
    } charCases[] = {
        {"First", "a.b.c", '.', 1},
        {"Absent", "abc", '.', -1},
        {"EmptyString", "", 'a', -1},
    };
    for (const auto& row : charCases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(FindChar(row.text, row.c), row.iExpected);
    }
}

TEST(String, TrimLeftMid)
{
    const struct
    {
        const char* szName;
        std::string text;
        char c;
        std::string expected;
    } trimCases[] = {
        {"BlanksAroundKeepInner", "  a b  ", ' ', "a b"},
        {"OtherCharacterLeavesBlanks", "  a b  ", '\t', "  a b  "},
        {"TabsRemoved", "\t\tx\t", '\t', "x"},
        {"OnlyTheCharacterBecomesEmpty", "xxxx", 'x', ""},
        {"Empty", "", ' ', ""},
        {"NothingToTrim", "abc", ' ', "abc"},
    };
    for (const auto& row : trimCases)
    {
        SCOPED_TRACE(row.szName);
        std::string text = row.text;
        // Trim changes the string in place and removes just the one character given, at both ends.
        // Trimming tabs leaves blanks alone, and inner characters stay.
        Trim(text, row.c);
        EXPECT_EQ(text, row.expected);
    }

    const struct
    {
        const char* szName;
        std::string text;
        // A position outside the text is pulled to the nearest end: 5 acts like 3 for "abc", and
        // -2 acts like 0.
        int32_t n;
        std::string left;
        std::string mid;
    } cutCases[] = {
        {"BeyondLength", "abc", 5, "abc", ""},
        {"AtLength", "abc", 3, "abc", ""},
        {"One", "abc", 1, "a", "bc"},
        {"Zero", "abc", 0, "", "abc"},
        {"Negative", "abc", -2, "", "abc"},
    };
    for (const auto& row : cutCases)
    {
        SCOPED_TRACE(row.szName);
        // Left and Mid cut at the same place, so in each row the two results joined give the
        // original text again.
        EXPECT_EQ(Left(row.text, row.n), row.left);
        EXPECT_EQ(Mid(row.text, row.n), row.mid);
    }
}

TEST(String, ReplaceAll)
{
    const struct
    {
        const char* szName;
        // Searching goes on after the inserted text. Replacing "a" by "aa" in "aaa" therefore ends
        // with six letters, where scanning the new text again would never finish. In "aaaa" the
        // matches for "aa" start at 0 and 2, giving "bb". An empty search text changes nothing.
        std::string text, from, to, expected;
    } cases[] = {
        {"InsertedTextIsNotRescanned", "aaa", "a", "aa", "aaaaaa"},
        {"EmptyFromGivesCopy", "abc", "", "x", "abc"},
        {"RemoveBySubstitutingEmpty", "a-b-c", "-", "", "abc"},
        {"LeftToRightWithoutOverlap", "aaaa", "aa", "b", "bb"},
        {"NoMatch", "abc", "z", "y", "abc"},
        {"Backslashes", "a\\b\\c", "\\", "/", "a/b/c"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(ReplaceAll(row.text, row.from, row.to), row.expected);
    }
}

TEST(String, CaseConversion)
{
    const struct
    {
        const char* szName;
        // In Latin-1 the bytes C4 and E4 are the capital and small form of one letter, yet neither
        // is converted. Only ASCII letters change, so UTF-8 text keeps its bytes intact.
        std::string text, lower, upper;
    } cases[] = {
        {"Ascii", "MiXeD 12", "mixed 12", "MIXED 12"},
        // Bytes of 128 and above pass through unchanged (and without undefined
        // behaviour from a negative char).
        {"HighBytesUnchanged", "A\xC4\xE4\xFF", "a\xC4\xE4\xFF", "A\xC4\xE4\xFF"},
        {"Empty", "", "", ""},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        std::string lower = row.text;
        ToLower(lower);
        EXPECT_EQ(lower, row.lower);
        std::string upper = row.text;
        ToUpper(upper);
        EXPECT_EQ(upper, row.upper);
    }
}

TEST(String, NumberRecognition)
{
    const struct
    {
        const char* szName;
        std::string text;
        bool bIsFloat;
        // Stricter than IsFloat: "2e3" has a whole value but is refused because of its exponent.
        // "12" counts as both.
        bool bIsInteger;
        double dValue;
    } cases[] = {
        {"Decimal", "1.5", true, false, 1.5},
        {"Whole", "12", true, true, 12.0},
        {"Negative", "-3", true, true, -3.0},
        {"TrailingLetter", "1.5a", false, false, 1.5},
        {"Empty", "", false, false, 0.0},
        {"Word", "abc", false, false, 0.0},
        {"Exponent", "2e3", true, false, 2000.0},
        {"TrailingBlank", "7 ", false, false, 7.0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(IsFloat(row.text), row.bIsFloat);
        EXPECT_EQ(IsInteger(row.text), row.bIsInteger);
        EXPECT_DOUBLE_EQ(ToDouble(row.text), row.dValue);
    }

    const struct
    {
        const char* szName;
        std::string text;
        // Empty text counts as blank, as do space, tab, carriage return and line feed. The
        // vertical tab does not, although std::isspace accepts it.
        bool bBlank;
    } blankCases[] = {
        {"Empty", "", true},
        {"Whitespace", " \t\r\n", true},
        {"Text", "  x ", false},
        {"OtherControl", "\v", false},
    };
    for (const auto& row : blankCases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(IsBlank(row.text), row.bBlank);
    }
}

TEST(String, AssignAndAppend)
{
    std::string text = "old";
    const struct
    {
        const char* szName;
        // Lambdas without captures convert to a plain function pointer, which lets one table hold
        // calls with different argument types.
        void (*pfnApply)(std::string&);
        // Floats are written in full with six decimals: the float nearest to 1e30 gives 31 digits
        // before the point. Doubles take the short form instead, so 1e20 becomes "1e+20". Code
        // that reads the text back must accept both.
        std::string expected;
    } cases[] = {
        {"Int", [](std::string& s) { AssignInt(s, -42); }, "-42"},
        {"FloatSixDecimals", [](std::string& s) { AssignFloat(s, 0.5f); }, "0.500000"},
        {"LargeFloat", [](std::string& s) { AssignFloat(s, 1e30f); }, "1000000015047466219876688855040.000000"},
        {"DoubleShortest", [](std::string& s) { AssignDouble(s, 0.25); }, "0.25"},
        {"DoubleExponent", [](std::string& s) { AssignDouble(s, 1e20); }, "1e+20"},
        {"BoolTrue", [](std::string& s) { AssignBool(s, true); }, "TRUE"},
        {"BoolFalse", [](std::string& s) { AssignBool(s, false); }, "FALSE"},
        {"TextReplaces", [](std::string& s) { AssignText(s, "new"); }, "new"},
        {"NullTextEmpties", [](std::string& s) { AssignText(s, nullptr); }, ""},
        {"AppendText", [](std::string& s) { AppendText(s, "+x"); }, "old+x"},
        {"AppendNullNothing", [](std::string& s) { AppendText(s, nullptr); }, "old"},
        {"AppendUInt", [](std::string& s) { AppendUInt(s, 4000000000u); }, "old4000000000"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        // Starting from "old" each time shows that the assigning calls drop the earlier text and
        // the appending calls keep it.
        text = "old";
        row.pfnApply(text);
        EXPECT_EQ(text, row.expected);
    }

    // Null gives an empty string here, where the std::string constructor would have undefined
    // behaviour.
    EXPECT_EQ(MakeString(nullptr), "");
    EXPECT_EQ(MakeString("abc"), "abc");
    EXPECT_EQ(Concat("ab", "cd"), "abcd");
    // A null second part adds nothing, in line with AppendText above.
    EXPECT_EQ(Concat("ab", nullptr), "ab");
    EXPECT_EQ(GetLength("four"), 4u);
}
