#pragma once

#include <cstdint>
#include <string>

// Free functions over std::string. A null C string counts as the empty text
// unless a function says otherwise. Indexes are returned as int32_t, -1 when
// absent.
namespace Korvane
{
    std::string MakeString(const char* szText);
    void AssignText(std::string& text, const char* szText);
    void AssignInt(std::string& text, int iValue);         // "%d"
    void AssignFloat(std::string& text, float fValue);     // "%f"
    void AssignDouble(std::string& text, double dValue);   // "%g"
    void AssignBool(std::string& text, bool bValue);       // "TRUE" / "FALSE"
    void AppendText(std::string& text, const char* szText);
    void AppendUInt(std::string& text, unsigned uValue);   // "%u"
    std::string Concat(const std::string& text, const char* szText);

    bool EqualsText(const std::string& text, const char* szText);
    bool DiffersFromText(const std::string& text, const char* szText);
    bool EqualsNoCase(const std::string& a, const std::string& b);
    bool EqualsNoCase(const std::string& text, const char* szText); // false for null

    int32_t FindChar(const std::string& text, char c);
    int32_t FindText(const std::string& text, const char* szText);   // -1 for null, 0 for ""
    int32_t FindNoCase(const std::string& text, const char* szText);
    bool ContainsNoCase(const std::string& text, const char* szText);

    // Removes every leading and trailing occurrence of c, in place.
    void Trim(std::string& text, char c);
    std::string Left(const std::string& text, int32_t n);
    std::string Mid(const std::string& text, int32_t n);
    // Replaces left to right; inserted text is never rescanned.
    std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

    // In place, byte by byte (the C library's tolower / toupper).
    void ToLower(std::string& text);
    void ToUpper(std::string& text);
    char ToLowerChar(char c);
    char ToUpperChar(char c);

    double ToDouble(const std::string& text); // 0 for text that is no number
    bool IsFloat(const std::string& text);
    bool IsInteger(const std::string& text);
    bool IsBlank(const std::string& text);    // spaces, tabs, CR, LF only; true for ""
    uint32_t GetLength(const std::string& text);
}
