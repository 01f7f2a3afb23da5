/*
 * Turns typed values into the text a CProperty stores and turns that text back into numbers, float
 * tuples or tokens on request. The constructors fix the text form once; the getters parse it again
 * on each call and cache nothing. SplitPropertyList holds the list rule shared by the tuple
 * getters and GetValueTokens.
 */
#include "Content/kv_Property.h"

#include "Core/kv_DumpWriter.h"
#include "Core/kv_Number.h"

#include <cstdio>

namespace Korvane
{
    namespace
    {
        // The format must match the type passed, since it goes straight to snprintf. Text beyond
        // 511 characters would be cut.
        std::string FormatValue(const char* szFormat, auto value)
        {
            char buffer[512];
            std::snprintf(buffer, sizeof(buffer), szFormat, value);
            return buffer;
        }

        // Reads as many components as there are tokens; the rest stay 0.
        void ReadFloats(const std::string& strValue, float* pfOut, size_t uiCount)
        {
            const std::vector<std::string> tokens = SplitPropertyList(strValue);
            for (size_t i = 0; i < uiCount && i < tokens.size(); ++i)
                pfOut[i] = ParseFloat(tokens[i]);
        }
    }

    // "1, 2,,3" gives "1", "2" and "3". A carriage return is not a separator and stays in its
    // token.
    std::vector<std::string> SplitPropertyList(const std::string& strValue)
    {
        std::vector<std::string> tokens;
        std::string strToken;
        for (char c : strValue)
        {
            if (c == ' ' || c == ',' || c == '\t' || c == '\n')
            {
                if (!strToken.empty())
                    tokens.push_back(std::move(strToken));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // token is collected.
                strToken.clear();
                continue;
            }
            strToken += c;
        }
        // The last token has no separator after it, so it is added here.
        if (!strToken.empty())
            tokens.push_back(std::move(strToken));
        return tokens;
    }

    CProperty::CProperty(const std::string& strKey, bool bValue)
        : CNamed(strKey), m_strValue(bValue ? "TRUE" : "FALSE")
    {
    }

    CProperty::CProperty(const std::string& strKey, int iValue) : CNamed(strKey), m_strValue(FormatValue("%d", iValue)) {}

    CProperty::CProperty(const std::string& strKey, long lValue) : CNamed(strKey), m_strValue(FormatValue("%ld", lValue)) {}

    // Fixed notation with six decimals: 0.5f is stored as "0.500000".
    CProperty::CProperty(const std::string& strKey, float fValue)
        : CNamed(strKey), m_strValue(FormatValue("%f", static_cast<double>(fValue)))
    {
    }

    // Keeps six significant digits and may use an exponent: 1234567.0 is stored as "1.23457e+06",
    // so reading it back gives 1234570.
    CProperty::CProperty(const std::string& strKey, double dValue) : CNamed(strKey), m_strValue(FormatValue("%g", dValue)) {}

    // Stored as a number, not as a character: 65 becomes "65".
    CProperty::CProperty(const std::string& strKey, unsigned char ucValue)
        : CNamed(strKey), m_strValue(FormatValue("%u", static_cast<unsigned>(ucValue)))
    {
    }

    // Without this overload a string literal would pick the bool constructor, because a pointer
    // converts to bool before it converts to std::string. Null is stored as empty text.
    CProperty::CProperty(const std::string& strKey, const char* szValue)
        : CNamed(strKey), m_strValue(szValue != nullptr ? szValue : "")
    {
    }

    CProperty::CProperty(const std::string& strKey, const std::string& strValue) : CNamed(strKey), m_strValue(strValue) {}

    CProperty::~CProperty() = default;

    void CProperty::Print(CDumpWriter& writer) const
    {
        writer.PrintLine("Name = %s", GetName().c_str());
        writer.PrintLine("Value = %s", m_strValue.c_str());
    }

    char CProperty::GetValueAsChar() const
    {
        return m_strValue.empty() ? '\0' : m_strValue[0];
    }

    double CProperty::GetValueAsDouble() const
    {
        return ParseDouble(m_strValue);
    }

    SFloat2 CProperty::GetValueAsFloat2() const
    {
        float values[2] = {};
        ReadFloats(m_strValue, values, 2);
        return {values[0], values[1]};
    }

    // "1 2" gives {1, 2, 0}, and tokens after the third are ignored.
    SFloat3 CProperty::GetValueAsFloat3() const
    {
        float values[3] = {};
        ReadFloats(m_strValue, values, 3);
        return {values[0], values[1], values[2]};
    }

    SFloat4 CProperty::GetValueAsFloat4() const
    {
        float values[4] = {};
        ReadFloats(m_strValue, values, 4);
        return {values[0], values[1], values[2], values[3]};
    }

    bool CProperty::IsNumber() const
    {
        return IsWholeDouble(m_strValue);
    }

    bool CProperty::IsInteger() const
    {
        return IsWholeInt(m_strValue);
    }

    std::vector<std::string> CProperty::GetValueTokens() const
    {
        return SplitPropertyList(m_strValue);
    }
}
