/*
 * Opens an entity script from a content package when a reader is given and from a loose file
 * otherwise. SScriptDocument goes further and keeps the script together with its folder and first
 * matching entity, so both are taken again after each load. The folder comes from the script's own
 * file name, which the package form of the document does not set.
 */
#include "Assets/kv_ScriptDocument.h"

#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Path.h"

namespace Korvane
{
    namespace
    {
        // Seeks the entry and reads it; a missing key reads as an empty entry.
        void LoadEntry(CPakReader& pakReader, const std::string& strKey, CScript& script)
        {
            if (!pakReader.Seek(strKey))
                return;
            script.LoadStream(&pakReader, pakReader.GetOffset(strKey), pakReader.GetSize(strKey));
        }
    }

    std::string GetScriptFolder(const CScript& script)
    {
        const std::string strFileName = script.GetFileName();
        if (strFileName.empty())
            return std::string();
        return CPath(strFileName).GetFolder();
    }

    void OpenScript(CPakReader* pPakReader, const std::string& strKey, CScript& script, const std::string& strPath)
    {
        if (pPakReader != nullptr)
        {
            LoadEntry(*pPakReader, strKey, script);
            // Set even when the key was not found, so a script with a name may still hold no
            // entities.
            script.SetFileName(strKey);
            return;
        }
        script.LoadFile(strPath);
    }

    CEntity* SScriptDocument::LoadFromPak(CPakReader* pPakReader, const std::string& strKey, const std::string& strCategory)
    {
        if (pPakReader != nullptr)
            LoadEntry(*pPakReader, strKey, m_Script);
        m_strFolder = GetScriptFolder(m_Script);
        m_pRoot = m_Script.GetEntity(strCategory, 0);
        return m_pRoot;
    }

    CEntity* SScriptDocument::LoadFromFile(const std::string& strPath, const std::string& strCategory)
    {
        m_Script.LoadFile(strPath);
        m_strFolder = GetScriptFolder(m_Script);
        m_pRoot = m_Script.GetEntity(strCategory, 0);
        return m_pRoot;
    }
}
