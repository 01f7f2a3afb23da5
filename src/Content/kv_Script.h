#pragma once

#include "Content/kv_Entity.h"
#include "Core/kv_ArrayPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    class IInputStream;

    // The parsed form of a ".script" text: its top-level entities in file
    // order. Nothing in the text is an error; whatever it holds becomes some
    // tree of entities. Used as a plain value: fill it once, read it, let it go.
    class CScript
    {
    public:
        CScript();
        // Deletes every entity with its properties and children.
        virtual ~CScript();

        CScript(const CScript&) = delete;
        CScript& operator=(const CScript&) = delete;

        // Reads the file as text. A file that cannot be opened leaves the script
        // empty and records "Can't load file: <path>"; returns whether it opened.
        bool LoadFile(const std::string& strPath);
        // Reads from a stream positioned at an entry that spans
        // [offset, offset + size) of its file (a stream left outside the entry
        // is moved to its start). No line is read at or past the end of the
        // entry, so the next entry never leaks in.
        void LoadStream(IInputStream* pStream, uint64_t ullOffset, uint64_t ullSize);

        void SetFileName(const std::string& strFileName) { m_strFileName = strFileName; }
        std::string GetFileName() const { return m_strFileName; }

        int GetEntityCount(const std::string& strCategory) const;
        // Each call scans from the first entity: loop over GetEntities, not over
        // the index of this one.
        CEntity* GetEntity(const std::string& strCategory, int iIndex = 0) const;
        // The top-level entities of the category (ignoring case) in file order,
        // in one pass.
        std::vector<CEntity*> GetEntities(const std::string& strCategory) const;
        bool HasEntity(const std::string& strCategory) const;

        uint32_t GetEntityCount() const { return m_Entities.GetCount(); }
        CEntity* GetEntityAt(uint32_t uiIndex) const { return uiIndex < m_Entities.GetCount() ? m_Entities.Get(uiIndex) : nullptr; }

    private:
        void AddEntity(CEntity* pEntity);

        CArrayPtr<CEntity> m_Entities;
        std::string m_strFileName;
    };
}
