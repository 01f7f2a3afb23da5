#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The one reader of numbers in script text, the same in every build (the C
// library's atof and strtod differ between the C runtimes: some read "nan",
// "inf" and hexadecimal, some do not).
//
// A number is read from the start of the text: leading blanks (space, tab, CR,
// LF) are skipped, then an optional sign and a decimal number (digits with an
// optional point and an optional exponent); the text behind it is ignored.
// Text that does not start with such a number reads as 0. Words such as "nan"
// and "inf" and hexadecimal forms are no numbers (a "0x10" reads as 0). A
// number past the type's range is held at the range's end, one too small for
// it reads as 0 of its sign.
//
// pUsed, when given, receives how many characters the number took (0 when there
// was none), so that a caller can test whether the whole text was a number.
namespace Korvane
{
    double ParseDouble(std::string_view text, size_t* pUsed = nullptr);
    // ParseDouble held within the float range, so that the narrowing is defined.
    float ParseFloat(std::string_view text, size_t* pUsed = nullptr);
    // Whole numbers only: "12.7" reads as 12.
    int32_t ParseInt(std::string_view text, size_t* pUsed = nullptr);
    // Unsigned values: a whole number from the signed 32-bit minimum to the unsigned maximum, negative ones taken
    // as their 32-bit pattern ("-1" reads as 0xffffffff); beyond that range the value is held at its end.
    uint32_t ParseUInt(std::string_view text, size_t* pUsed = nullptr);

    // Whether the whole text, not empty, is one number of the kind.
    bool IsWholeDouble(std::string_view text);
    bool IsWholeInt(std::string_view text);
}
