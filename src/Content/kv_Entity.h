#pragma once

#include "Content/kv_Floats.h"
#include "Content/kv_Property.h"
#include "Content/kv_TreeNodeTemplated.h"
#include "Core/kv_ArrayPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    class CDumpWriter;

    // One entity of a script: a category, a name, text-valued properties in
    // the order added and child entities. Keys and categories are matched
    // ignoring case, first match wins. Every typed getter has a fixed value
    // for an absent key; readers use those values as their defaults.
    class CEntity : public CTreeNodeTemplated<CEntity>
    {
    public:
        static constexpr const char* MISSING_STRING = "Error!!! - CEntity::GetPropertyValueAsString( const char *propertyName )";
        static constexpr char MISSING_CHAR = static_cast<char>(0x80);
        static constexpr int MISSING_INT = -99999;
        static constexpr uint32_t MISSING_UINT = 99999;
        static constexpr float MISSING_FLOAT = -99999.9f;
        static constexpr double MISSING_DOUBLE = -99999.9;
        static constexpr float MISSING_FLOAT_COMPONENT = -10000.0f;

        CEntity();
        CEntity(const std::string& strName, const std::string& strCategory);
        // Deletes the properties, then the children.
        ~CEntity() override;

        virtual void Print(CDumpWriter& writer) const;

        virtual void AddProperty(const std::string& strKey, bool bValue);
        virtual void AddProperty(const std::string& strKey, double dValue);
        virtual void AddProperty(const std::string& strKey, float fValue);
        virtual void AddProperty(const std::string& strKey, int iValue);
        virtual void AddProperty(const std::string& strKey, long lValue);
        virtual void AddProperty(const std::string& strKey, unsigned char ucValue);
        virtual void AddProperty(const std::string& strKey, const char* szValue);
        virtual void AddProperty(const std::string& strKey, const std::string& strValue);
        // Takes ownership.
        virtual void AddProperty(CProperty* pProperty);

        std::string GetCategory() const { return m_strCategory; }
        std::string GetName() const { return m_strName; }
        const std::string& GetCategoryRef() const { return m_strCategory; }
        const std::string& GetNameRef() const { return m_strName; }
        void SetCategory(const std::string& strCategory) { m_strCategory = strCategory; }
        void SetName(const std::string& strName) { m_strName = strName; }

        // Takes ownership; the child is deleted with this entity.
        void AddChildEntity(CEntity* pChild);
        uint32_t GetChildEntityCount() const { return m_Children.GetCount(); }
        CEntity* GetChildEntityAt(uint32_t uiIndex) const;
        int GetChildEntityCount(const std::string& strCategory) const;
        // Each call scans from the first child: loop over GetChildEntities, not
        // over the index of this one.
        CEntity* GetChildEntity(const std::string& strCategory, int iIndex) const;
        // The children of the category (ignoring case) in order, in one pass.
        std::vector<CEntity*> GetChildEntities(const std::string& strCategory) const;
        bool HasChildEntity(const std::string& strCategory) const;

        int GetPropertyCount() const { return static_cast<int>(m_Properties.GetCount()); }
        int GetPropertyCount(const std::string& strKey) const;
        // No bounds check: callers stay below the count.
        CProperty* GetProperty(int iIndex) const { return m_Properties.Get(static_cast<uint32_t>(iIndex)); }
        CProperty* FindProperty(const std::string& strKey, int iIndex = 0) const;
        std::string GetPropertyName(int iIndex) const { return GetProperty(iIndex)->GetName(); }
        std::string GetPropertyValue(int iIndex) const { return GetProperty(iIndex)->GetValue(); }
        bool HasProperty(const std::string& strKey) const { return FindProperty(strKey) != nullptr; }

        std::string GetPropertyValueAsString(const std::string& strKey) const;
        std::string GetPropertyValueAsString(const std::string& strKey, int iIndex) const;
        bool GetPropertyValueAsBool(const std::string& strKey) const;
        char GetPropertyValueAsChar(const std::string& strKey) const;
        int GetPropertyValueAsInt(const std::string& strKey) const;
        uint32_t GetPropertyValueAsUInt(const std::string& strKey) const;
        float GetPropertyValueAsFloat(const std::string& strKey) const;
        double GetPropertyValueAsDouble(const std::string& strKey) const;
        // Components the value does not give are 0.
        SFloat2 GetPropertyValueAsFloat2(const std::string& strKey) const;
        SFloat3 GetPropertyValueAsFloat3(const std::string& strKey) const;
        SFloat4 GetPropertyValueAsFloat4(const std::string& strKey) const;
        std::vector<int> GetPropertyValueAsIntList(const std::string& strKey, int iIndex = 0) const;
        std::vector<std::string> GetPropertyValueAsStringList(const std::string& strKey) const;

    private:
        std::string m_strCategory;
        std::string m_strName;
        CArrayPtr<CProperty> m_Properties;
    };
}
