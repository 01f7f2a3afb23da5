/*
 * Works on std::string in place or by returning a new one, with C strings accepted beside it. Null
 * pointers pass through OrEmpty where they count as empty text, and are tested first where they
 * mean "no match". Search results go through ToIndex, formatted numbers through Printed, and
 * case-blind work through ToLowerChar, so each of these rules sits in one place. Reading numbers
 * is left to the parser in kv_Number.h.
 */
#include "Core/kv_String.h"

#include "Core/kv_Number.h"

#include "Core/kv_Format.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Korvane
{
    namespace
    {
        // std::string must not be built from, assigned or compared with a null pointer, so callers
        // pass their C strings through here first.
        const char* OrEmpty(const char* szText) { return szText != nullptr ? szText : ""; }

        int32_t ToIndex(std::string::size_type uiPos)
        {
            return uiPos == std::string::npos ? -1 : static_cast<int32_t>(uiPos);
        }

        std::string Printed(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
        // Tries the small stack buffer first; vsnprintf returns the full length even when the text
        // did not fit, which gives the exact size for a second pass. A formatting error gives the
        // empty text.
        std::string Printed(const char* format, ...)
        {
            char szBuffer[64];
            va_list args;
            va_start(args, format);
            const int iLength = std::vsnprintf(szBuffer, sizeof(szBuffer), format, args);
            va_end(args);
            if (iLength < 0)
                return std::string();
            if (static_cast<size_t>(iLength) < sizeof(szBuffer))
                return std::string(szBuffer, static_cast<size_t>(iLength));
            // "%f" of a large float needs more than the small buffer.
            std::string text(static_cast<size_t>(iLength) + 1, '\0');
            // The first pass used up the argument list, so it has to be started again. The string
            // has one character extra for the terminating zero, which the resize below takes off.
            va_start(args, format);
            std::vsnprintf(text.data(), text.size(), format, args);
            va_end(args);
            text.resize(static_cast<size_t>(iLength));
            return text;
        }
    }

    std::string MakeString(const char* szText) { return std::string(OrEmpty(szText)); }
    void AssignText(std::string& text, const char* szText) { text = OrEmpty(szText); }
    void AssignInt(std::string& text, int iValue) { text = Printed("%d", iValue); }
    // Six decimals are written: 0.5f becomes "0.500000".
    void AssignFloat(std::string& text, float fValue) { text = Printed("%f", static_cast<double>(fValue)); }
    // Six significant digits are kept, so 1234567.0 becomes "1.23457e+06" and does not read back
    // as the same value.
    void AssignDouble(std::string& text, double dValue) { text = Printed("%g", dValue); }
    void AssignBool(std::string& text, bool bValue) { text = bValue ? "TRUE" : "FALSE"; }
    void AppendText(std::string& text, const char* szText) { text += OrEmpty(szText); }
    void AppendUInt(std::string& text, unsigned uValue) { text += Printed("%u", uValue); }
    std::string Concat(const std::string& text, const char* szText) { return text + OrEmpty(szText); }

    // Null equals the empty text here, unlike in the C string overload of EqualsNoCase, which is
    // false for null.
    bool EqualsText(const std::string& text, const char* szText) { return text == OrEmpty(szText); }
    bool DiffersFromText(const std::string& text, const char* szText) { return !EqualsText(text, szText); }

    // Bytes of 128 and above go through unsigned char: a plain char would be
    // negative there, which the C library's tolower/toupper must not receive.
    char ToLowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
    char ToUpperChar(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

    bool EqualsNoCase(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (ToLowerChar(a[i]) != ToLowerChar(b[i]))
                return false;
        return true;
    }

    bool EqualsNoCase(const std::string& text, const char* szText)
    {
        if (szText == nullptr)
            return false;
        const size_t uiLength = std::strlen(szText);
        if (text.size() != uiLength)
            return false;
        for (size_t i = 0; i < uiLength; ++i)
            if (ToLowerChar(text[i]) != ToLowerChar(szText[i]))
                return false;
        return true;
    }

    int32_t FindChar(const std::string& text, char c)
    {
        return ToIndex(text.find(c));
    }

    int32_t FindText(const std::string& text, const char* szText)
    {
        if (szText == nullptr)
            return -1;
        return ToIndex(text.find(szText));
    }

    int32_t FindNoCase(const std::string& text, const char* szText)
    {
        if (szText == nullptr)
            return -1;
        // Lowers copies of both texts. Each byte maps to one byte, so an index found in the copy
        // also holds in the original. An empty search text is found at 0.
        std::string lowerText = text;
        std::string lowerFind = szText;
        ToLower(lowerText);
        ToLower(lowerFind);
        return ToIndex(lowerText.find(lowerFind));
    }

    bool ContainsNoCase(const std::string& text, const char* szText)
    {
        return FindNoCase(text, szText) != -1;
    }

    void Trim(std::string& text, char c)
    {
        // With nothing but c in the text, or no text at all, there is no first character to keep.
        // The tail is cut before the head so that uiFirst still fits: "  ab " has uiFirst 2,
        // becomes "  ab", then "ab".
        const size_t uiFirst = text.find_first_not_of(c);
        if (uiFirst == std::string::npos)
        {
            text.clear();
            return;
        }
        // In place: the script reader trims every line several times.
        text.erase(text.find_last_not_of(c) + 1);
        text.erase(0, uiFirst);
    }

    std::string Left(const std::string& text, int32_t n)
    {
        if (n <= 0)
            return std::string();
        // substr stops at the end of the text, so an n beyond the length gives all of it.
        return text.substr(0, static_cast<size_t>(n));
    }

    // n is the index of the first character kept: "abcdef" with 2 gives "cdef".
    std::string Mid(const std::string& text, int32_t n)
    {
        if (n <= 0)
            return text;
        // substr throws for a start beyond the length, so this test must come first.
        if (static_cast<size_t>(n) >= text.size())
            return std::string();
        return text.substr(static_cast<size_t>(n));
    }

    std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to)
    {
        // An empty search text is found at every position without moving uiStart on, so the loop
        // would not end.
        if (from.empty())
            return text;
        std::string result;
        size_t uiStart = 0;
        for (;;)
        {
            const size_t uiFound = text.find(from, uiStart);
            if (uiFound == std::string::npos)
                break;
            result.append(text, uiStart, uiFound - uiStart);
            result += to;
            // Goes on behind the match in the source text: replacing "aa" by "b" in "aaa" gives
            // "ba".
            uiStart = uiFound + from.size();
        }
        result.append(text, uiStart, std::string::npos);
        return result;
    }

    void ToLower(std::string& text)
    {
        for (char& c : text)
            c = ToLowerChar(c);
    }

    void ToUpper(std::string& text)
    {
        for (char& c : text)
            c = ToUpperChar(c);
    }

    // Reads a leading number and ignores what follows, so "12abc" gives 12 although IsFloat is
    // false for it; test with IsFloat first where that matters.
    double ToDouble(const std::string& text)
    {
        return ParseDouble(text);
    }

    bool IsFloat(const std::string& text)
    {
        return IsWholeDouble(text);
    }

    bool IsInteger(const std::string& text)
    {
        return IsWholeInt(text);
    }

    bool IsBlank(const std::string& text)
    {
        for (char c : text)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return false;
        return true;
    }

    uint32_t GetLength(const std::string& text)
    {
        return static_cast<uint32_t>(text.size());
    }
}
