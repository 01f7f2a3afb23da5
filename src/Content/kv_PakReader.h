#pragma once

#include "Core/kv_BinaryReader.h"
#include "Core/kv_InputStream.h"

#include <cstdint>
#include <map>
#include <string>

namespace Korvane
{
    // One directory record of a content package.
    struct SPakEntry
    {
        std::string m_strFirstName; // written with every entry, read by nothing
        std::string m_strKey;
        uint64_t m_ullOffset = 0;   // from the start of the package file
        uint64_t m_ullSize = 0;
    };

    // Reader of a "PAK0" content package: a 20-byte header (magic, version,
    // entry count, directory offset), a directory of named entries and the
    // entries' bytes. Keys use '\' between folders and are matched exactly.
    // The file stays open; every reader shares its one position (Seek), and a
    // text reader attached to it reads from there.
    class CPakReader : public IInputStream, public CBinaryReader
    {
    public:
        static constexpr uint32_t HEADER_SIZE = 20;
        static constexpr uint32_t VERSION = 1;
        static constexpr const char* MAGIC = "PAK0";

        CPakReader();
        ~CPakReader() override;

        using CFile::GetSize;
        using CFile::Seek;

        FILE* GetFileHandle() override { return GetHandle(); }

        // Opens the package ("rb") and reads its directory.
        bool OpenPackage(const std::string& strPath);

        // Every count, length, offset and size is checked against the file:
        // false (and no entries) when the header or the directory does not fit
        // in it. A record whose data range lies outside the file is left out,
        // so its key reads as absent. A later record of a key replaces an
        // earlier one.
        bool ReadDirectory();

        uint64_t GetOffset(const std::string& strKey) const; // 0 when absent
        uint64_t GetSize(const std::string& strKey) const;   // 0 when absent
        // Moves to the entry's data; false, without moving, when absent.
        bool Seek(const std::string& strKey);
        bool HasEntry(const std::string& strKey) const { return m_Entries.count(strKey) != 0; }
        const SPakEntry* FindEntry(const std::string& strKey) const;
        const std::map<std::string, SPakEntry>& GetEntries() const { return m_Entries; }
        // Records left out because their data range lies outside the file.
        uint32_t GetRejectedEntryCount() const { return m_uiRejectedEntries; }
        // Why the last ReadDirectory returned false; empty after one that worked.
        const std::string& GetDirectoryError() const { return m_strDirectoryError; }

    private:
        bool ReadCountedString(std::string& strText);
        // Keeps the reason and returns false.
        bool Refuse(const std::string& strWhy);

        std::map<std::string, SPakEntry> m_Entries;
        uint32_t m_uiRejectedEntries = 0;
        std::string m_strDirectoryError;
    };
}
