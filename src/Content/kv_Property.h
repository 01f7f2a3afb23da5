#pragma once

#include "Content/kv_Floats.h"
#include "Core/kv_Named.h"

#include <string>
#include <vector>

namespace Korvane
{
    class CDumpWriter;

    // One key/value pair of a script entity. The key is the name; the value
    // is always kept as text and converted on demand.
    class CProperty : public CNamed
    {
    public:
        CProperty(const std::string& strKey, bool bValue);
        CProperty(const std::string& strKey, int iValue);
        CProperty(const std::string& strKey, long lValue);
        CProperty(const std::string& strKey, float fValue);
        CProperty(const std::string& strKey, double dValue);
        CProperty(const std::string& strKey, unsigned char ucValue);
        CProperty(const std::string& strKey, const char* szValue);
        CProperty(const std::string& strKey, const std::string& strValue);
        ~CProperty() override;

        virtual void Print(CDumpWriter& writer) const;

        std::string GetValue() const { return m_strValue; }
        const std::string& GetValueRef() const { return m_strValue; }
        char GetValueAsChar() const;
        double GetValueAsDouble() const;
        SFloat2 GetValueAsFloat2() const;
        SFloat3 GetValueAsFloat3() const;
        SFloat4 GetValueAsFloat4() const;
        bool IsNumber() const;
        bool IsInteger() const;

        // The value cut at spaces, commas, tabs and line feeds; runs of
        // separators count as one and give no empty tokens.
        std::vector<std::string> GetValueTokens() const;

    private:
        std::string m_strValue;
    };

    // The list rule on any text; used by the property and entity getters.
    std::vector<std::string> SplitPropertyList(const std::string& strValue);
}
