/*
 * Holds a tree of entities whose properties are kept as objects with text values and turned into
 * numbers only when a typed getter asks. The typed getters find their property through
 * FindProperty and fall back to a fixed value or an empty list. Child lookups by category walk the
 * children in order through GetChildEntityAt. An entity owns the properties and children added to
 * it, so the pointers the lookups return are borrowed and end with the entity.
 */
#include "Content/kv_Entity.h"

#include "Core/kv_DumpWriter.h"
#include "Core/kv_Number.h"
#include "Core/kv_String.h"


namespace Korvane
{
    CEntity::CEntity() : CTreeNodeTemplated<CEntity>(true)
    {
        // Children are stored as tree nodes, and GetChildEntityAt gets from node to entity through
        // this pointer, so each constructor has to set it.
        m_pPayload = this;
    }

    CEntity::CEntity(const std::string& strName, const std::string& strCategory)
        : CTreeNodeTemplated<CEntity>(true), m_strCategory(strCategory), m_strName(strName)
    {
        m_pPayload = this;
    }

    CEntity::~CEntity()
    {
        // The base destructor runs after this body, which is why the children go after the
        // properties.
        m_Properties.DeleteAll();
    }

    void CEntity::Print(CDumpWriter& writer) const
    {
        writer.Indent();
        writer.PrintLine("Name = %s", m_strName.c_str());
        writer.PrintLine("Category = %s", m_strCategory.c_str());
        if (m_Properties.GetCount() > 0)
        {
            writer.PrintLine("Properties no = %d", static_cast<int>(m_Properties.GetCount()));
            for (const CProperty* pProperty : m_Properties)
                writer.PrintLine("\t%s = %s", pProperty->GetName().c_str(), pProperty->GetValueRef().c_str());
        }
        // Unindented before the children are printed, and each child indents only its own lines.
        // The depth therefore does not add up: a grandchild is printed no deeper than a child.
        writer.Unindent();
        if (m_Children.GetCount() > 0)
        {
            writer.PrintLine("Entities no = %d", static_cast<int>(m_Children.GetCount()));
            for (uint32_t i = 0; i < m_Children.GetCount(); ++i)
            {
                writer.PrintLine("-----------------------------");
                writer.PrintLine("Child entity number %d", static_cast<int>(i));
                writer.PrintLine("-----------------------------");
                // Print is virtual, so a child of a derived type prints itself in its own way.
                GetChildEntityAt(i)->Print(writer);
            }
        }
    }

    void CEntity::AddProperty(const std::string& strKey, bool bValue) { m_Properties.Add(new CProperty(strKey, bValue)); }
    void CEntity::AddProperty(const std::string& strKey, double dValue) { m_Properties.Add(new CProperty(strKey, dValue)); }
    void CEntity::AddProperty(const std::string& strKey, float fValue) { m_Properties.Add(new CProperty(strKey, fValue)); }
    void CEntity::AddProperty(const std::string& strKey, int iValue) { m_Properties.Add(new CProperty(strKey, iValue)); }
    void CEntity::AddProperty(const std::string& strKey, long lValue) { m_Properties.Add(new CProperty(strKey, lValue)); }
    void CEntity::AddProperty(const std::string& strKey, unsigned char ucValue) { m_Properties.Add(new CProperty(strKey, ucValue)); }
    // Needed beside the std::string overload: without it a string literal would pick the bool
    // overload, since pointer to bool is a built-in conversion and is preferred to building a
    // std::string.
    void CEntity::AddProperty(const std::string& strKey, const char* szValue) { m_Properties.Add(new CProperty(strKey, szValue)); }
    void CEntity::AddProperty(const std::string& strKey, const std::string& strValue) { m_Properties.Add(new CProperty(strKey, strValue)); }

    void CEntity::AddProperty(CProperty* pProperty)
    {
        // The count before and after shows whether the list took the pointer. The caller must not
        // delete the property in either case.
        const uint32_t uiCount = m_Properties.GetCount();
        m_Properties.Add(pProperty);
        if (m_Properties.GetCount() == uiCount)
            delete pProperty; // the list could not grow; the entity was handed ownership
    }

    void CEntity::AddChildEntity(CEntity* pChild)
    {
        // Null is kept out of the list because GetChildEntityAt dereferences each stored node
        // without a test.
        if (pChild == nullptr)
            return;
        const uint32_t uiCount = m_Children.GetCount();
        m_Children.Add(pChild);
        // If the list could not grow, the child is already gone on return, and only an unchanged
        // child count tells the caller.
        if (m_Children.GetCount() == uiCount)
            delete pChild;
    }

    CEntity* CEntity::GetChildEntityAt(uint32_t uiIndex) const
    {
        // An index past the end gives null. The loops in this class stay below the count and so
        // use the result untested.
        if (uiIndex >= m_Children.GetCount())
            return nullptr;
        return m_Children.Get(uiIndex)->GetPayload();
    }

    int CEntity::GetChildEntityCount(const std::string& strCategory) const
    {
        int iCount = 0;
        for (uint32_t i = 0; i < m_Children.GetCount(); ++i)
            if (EqualsNoCase(GetChildEntityAt(i)->m_strCategory, strCategory))
                ++iCount;
        return iCount;
    }

    // The index counts only children of the category. With children of categories SCENE, NODE and
    // scene, index 1 of "SCENE" is the third child. A negative index or one past the last match
    // gives null.
    CEntity* CEntity::GetChildEntity(const std::string& strCategory, int iIndex) const
    {
        int iFound = 0;
        for (uint32_t i = 0; i < m_Children.GetCount(); ++i)
        {
            CEntity* pChild = GetChildEntityAt(i);
            if (!EqualsNoCase(pChild->m_strCategory, strCategory))
                continue;
            if (iFound == iIndex)
                return pChild;
            ++iFound;
        }
        return nullptr;
    }

    std::vector<CEntity*> CEntity::GetChildEntities(const std::string& strCategory) const
    {
        // The vector holds borrowed pointers; it is empty when no child matches.
        std::vector<CEntity*> children;
        for (uint32_t i = 0; i < m_Children.GetCount(); ++i)
        {
            CEntity* pChild = GetChildEntityAt(i);
            if (EqualsNoCase(pChild->m_strCategory, strCategory))
                children.push_back(pChild);
        }
        return children;
    }

    bool CEntity::HasChildEntity(const std::string& strCategory) const
    {
        // Stops at the first match, where counting would walk all the children.
        return GetChildEntity(strCategory, 0) != nullptr;
    }

    // Adding a property does not replace one with the same key, so a key can occur several times.
    // Indexes from 0 to this count minus 1 are valid for FindProperty.
    int CEntity::GetPropertyCount(const std::string& strKey) const
    {
        int iCount = 0;
        for (const CProperty* pProperty : m_Properties)
            if (EqualsNoCase(pProperty->GetName(), strKey))
                ++iCount;
        return iCount;
    }

    // The index counts only properties with this key, in the order added. With tag=a, size=3,
    // TAG=b, index 1 of "tag" finds b; index 2 gives null.
    CProperty* CEntity::FindProperty(const std::string& strKey, int iIndex) const
    {
        int iFound = 0;
        for (CProperty* pProperty : m_Properties)
        {
            if (!EqualsNoCase(pProperty->GetName(), strKey))
                continue;
            if (iFound == iIndex)
                return pProperty;
            ++iFound;
        }
        return nullptr;
    }

    std::string CEntity::GetPropertyValueAsString(const std::string& strKey) const
    {
        return GetPropertyValueAsString(strKey, 0);
    }

    std::string CEntity::GetPropertyValueAsString(const std::string& strKey, int iIndex) const
    {
        const CProperty* pProperty = FindProperty(strKey, iIndex);
        // An absent key gives an error text, not an empty string, so test HasProperty where the
        // difference matters.
        return pProperty != nullptr ? pProperty->GetValue() : std::string(MISSING_STRING);
    }

    bool CEntity::GetPropertyValueAsBool(const std::string& strKey) const
    {
        // Only "true" in any case counts. An absent key gives false through the error text, and
        // "1" or "yes" gives false too.
        return EqualsNoCase(GetPropertyValueAsString(strKey), "TRUE");
    }

    char CEntity::GetPropertyValueAsChar(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        // MISSING_CHAR is -128 where plain char is signed and 128 where it is not, so compare with
        // the constant, not a number.
        return pProperty != nullptr ? pProperty->GetValueAsChar() : MISSING_CHAR;
    }

    int CEntity::GetPropertyValueAsInt(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        // The text is parsed anew on each call. A script that really says -99999 cannot be told
        // from an absent key by the result alone.
        return pProperty != nullptr ? ParseInt(pProperty->GetValueRef()) : MISSING_INT;
    }

    uint32_t CEntity::GetPropertyValueAsUInt(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        return pProperty != nullptr ? ParseUInt(pProperty->GetValueRef()) : MISSING_UINT;
    }

    float CEntity::GetPropertyValueAsFloat(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        return pProperty != nullptr ? ParseFloat(pProperty->GetValueRef()) : MISSING_FLOAT;
    }

    double CEntity::GetPropertyValueAsDouble(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        return pProperty != nullptr ? ParseDouble(pProperty->GetValueRef()) : MISSING_DOUBLE;
    }

    SFloat2 CEntity::GetPropertyValueAsFloat2(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        // An absent key fills each component with -10000, unlike the -99999.9 of the single float
        // getter; the three- and four-component getters do the same.
        if (pProperty == nullptr)
            return {MISSING_FLOAT_COMPONENT, MISSING_FLOAT_COMPONENT};
        return pProperty->GetValueAsFloat2();
    }

    SFloat3 CEntity::GetPropertyValueAsFloat3(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        if (pProperty == nullptr)
            return {MISSING_FLOAT_COMPONENT, MISSING_FLOAT_COMPONENT, MISSING_FLOAT_COMPONENT};
        return pProperty->GetValueAsFloat3();
    }

    SFloat4 CEntity::GetPropertyValueAsFloat4(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        if (pProperty == nullptr)
            return {MISSING_FLOAT_COMPONENT, MISSING_FLOAT_COMPONENT, MISSING_FLOAT_COMPONENT, MISSING_FLOAT_COMPONENT};
        return pProperty->GetValueAsFloat4();
    }

    std::vector<int> CEntity::GetPropertyValueAsIntList(const std::string& strKey, int iIndex) const
    {
        std::vector<int> values;
        const CProperty* pProperty = FindProperty(strKey, iIndex);
        // The empty list stands for an absent key as well as for a value without tokens.
        if (pProperty == nullptr)
            return values;
        for (const std::string& strToken : pProperty->GetValueTokens())
            values.push_back(ParseInt(strToken));
        return values;
    }

    std::vector<std::string> CEntity::GetPropertyValueAsStringList(const std::string& strKey) const
    {
        const CProperty* pProperty = FindProperty(strKey);
        if (pProperty == nullptr)
            return {};
        return pProperty->GetValueTokens();
    }
}
