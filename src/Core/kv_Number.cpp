/*
 * Reads a number from the front of a text without regard to the locale, clamping values out of
 * range instead of failing. FindNumberStart skips blanks and screens out words, from_chars does
 * the conversion, and the used count, taken from the start of the text, tells a real 0 from no
 * number. The whole-text checks rest on that count: they parse, drop the value and compare the
 * count with the length.
 */
#include "Core/kv_Number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace Korvane
{
    namespace
    {
        bool IsBlankChar(char c)
        {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n';
        }

        bool IsDigit(char c)
        {
            return c >= '0' && c <= '9';
        }

        // The start of the number behind the blanks and a '+' (from_chars takes
        // only '-'); null when no digit or point follows, so that words never
        // reach from_chars, which would read "nan" and "inf".
        const char* FindNumberStart(std::string_view text, bool& bNegative)
        {
            const char* p = text.data();
            const char* pEnd = p + text.size();
            while (p != pEnd && IsBlankChar(*p))
                ++p;
            bNegative = false;
            const char* pStart = p;
            if (p != pEnd && (*p == '+' || *p == '-'))
            {
                bNegative = *p == '-';
                ++p;
            }
            if (p == pEnd)
                return nullptr;
            // A point counts only with a digit behind it, so "-.5" passes while "." and "+-5" give
            // null. A '-' stays in the returned text for from_chars to read; a '+' is stepped
            // over.
            if (IsDigit(*p) || (*p == '.' && p + 1 != pEnd && IsDigit(p[1])))
                return *pStart == '+' ? p : pStart;
            return nullptr;
        }

        // Past the range or below it, from the decimal magnitude of the text
        // from_chars took: the place of the first non-zero digit plus the
        // exponent.
        bool IsTooLarge(const char* pBegin, const char* pEnd)
        {
            const char* p = pBegin;
            if (p != pEnd && *p == '-')
                ++p;
            // Power of ten of the first non-zero digit: 2 for "123", 0 for "1.5", -3 for "0.001".
            int64_t llMagnitude = 0;
            bool bSeenNonZero = false;
            bool bAfterPoint = false;
            for (; p != pEnd && *p != 'e' && *p != 'E'; ++p)
            {
                if (*p == '.')
                {
                    bAfterPoint = true;
                    continue;
                }
                if (!bSeenNonZero && *p == '0')
                {
                    // Zeros before the point carry no weight, but each one behind it moves the
                    // first non-zero digit a place down.
                    if (bAfterPoint)
                        --llMagnitude;
                    continue;
                }
                if (!bSeenNonZero)
                {
                    bSeenNonZero = true;
                    if (bAfterPoint)
                        --llMagnitude;
                    continue;
                }
                if (!bAfterPoint)
                    ++llMagnitude;
            }
            int64_t llExponent = 0;
            if (p != pEnd)
            {
                ++p;
                bool bNegativeExponent = false;
                if (p != pEnd && (*p == '+' || *p == '-'))
                    bNegativeExponent = *p++ == '-';
                // The cap keeps a very long exponent from overflowing the sum, yet leaves it far
                // beyond what a double can hold.
                for (; p != pEnd && IsDigit(*p); ++p)
                    llExponent = std::min<int64_t>(llExponent * 10 + (*p - '0'), 1000000);
                if (bNegativeExponent)
                    llExponent = -llExponent;
            }
            // The sign is enough, because out-of-range values lie far from 1: "123e400" gives 402
            // and is too large, "0.001e-400" gives -403 and is too small.
            return llMagnitude + llExponent > 0;
        }

        size_t UsedFrom(std::string_view text, const char* pEnd)
        {
            return static_cast<size_t>(pEnd - text.data());
        }
    }

    double ParseDouble(std::string_view text, size_t* pUsed)
    {
        // Set before any return, so text without a number reports 0 characters used.
        if (pUsed != nullptr)
            *pUsed = 0;
        bool bNegative = false;
        const char* pStart = FindNumberStart(text, bNegative);
        if (pStart == nullptr)
            return 0.0;
        const char* pTextEnd = text.data() + text.size();
        double dValue = 0.0;
        const std::from_chars_result result = std::from_chars(pStart, pTextEnd, dValue, std::chars_format::general);
        if (result.ec == std::errc::invalid_argument)
            return 0.0;
        // Set for out-of-range numbers too, since their characters were still consumed. Blanks and
        // sign count: " +12px" uses 4.
        if (pUsed != nullptr)
            *pUsed = UsedFrom(text, result.ptr);
        if (result.ec == std::errc::result_out_of_range)
        {
            // from_chars leaves dValue untouched here, so the result is chosen by hand: "1e400"
            // becomes the largest double, "1e-400" becomes 0.
            const double dEnd = IsTooLarge(pStart, result.ptr) ? std::numeric_limits<double>::max() : 0.0;
            return bNegative ? -dEnd : dEnd;
        }
        return dValue;
    }

    float ParseFloat(std::string_view text, size_t* pUsed)
    {
        // Clamped while still a double, because converting a value beyond the float range is
        // undefined. "1e300" gives the largest float.
        const double dLimit = std::numeric_limits<float>::max();
        return static_cast<float>(std::clamp(ParseDouble(text, pUsed), -dLimit, dLimit));
    }

    namespace
    {
        template <typename T>
        T ParseWhole(std::string_view text, size_t* pUsed)
        {
            if (pUsed != nullptr)
                *pUsed = 0;
            bool bNegative = false;
            const char* pStart = FindNumberStart(text, bNegative);
            if (pStart == nullptr)
                return 0;
            const char* pTextEnd = text.data() + text.size();
            T value = 0;
            // Stops at the first character that is no digit, so "12.7" gives 12 with 2 characters
            // used.
            const std::from_chars_result result = std::from_chars(pStart, pTextEnd, value, 10);
            // ".5" has no whole part: it is no whole number.
            if (result.ec == std::errc::invalid_argument)
                return 0;
            if (pUsed != nullptr)
                *pUsed = UsedFrom(text, result.ptr);
            // The sign picks the end of the range: as int32_t, "-3000000000" gives -2147483648 and
            // "3000000000" gives 2147483647.
            if (result.ec == std::errc::result_out_of_range)
                return bNegative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
            return value;
        }
    }

    int32_t ParseInt(std::string_view text, size_t* pUsed)
    {
        return ParseWhole<int32_t>(text, pUsed);
    }

    uint32_t ParseUInt(std::string_view text, size_t* pUsed)
    {
        // Read wide, so that a 32-bit texel written in decimal (above the signed range) keeps its value and a
        // negative number wraps as a signed one taken as unsigned.
        const int64_t iValue = std::clamp<int64_t>(ParseWhole<int64_t>(text, pUsed), std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<uint32_t>::max());
        // "-1" becomes 4294967295, and "5000000000" was clamped to that same value.
        return static_cast<uint32_t>(iValue);
    }

    bool IsWholeDouble(std::string_view text)
    {
        size_t uiUsed = 0;
        ParseDouble(text, &uiUsed);
        // Empty text needs its own test, as 0 used would equal its size of 0. Leading blanks are
        // accepted, trailing ones are not.
        return !text.empty() && uiUsed == text.size();
    }

    bool IsWholeInt(std::string_view text)
    {
        size_t uiUsed = 0;
        ParseInt(text, &uiUsed);
        // "12.0" fails with 2 of 4 characters used. "99999999999" passes although ParseInt clamps
        // it, so true says nothing about the range.
        return !text.empty() && uiUsed == text.size();
    }
}
