/*
 * Reads a package's directory into a map from key to data range and answers lookups from that map.
 * OpenPackage opens the file and runs ReadDirectory, which walks the records from the offset given
 * in the header; FindEntry then serves the offset, size and seek lookups. GetOffset and GetSize
 * leave the shared file position alone, while ReadDirectory and Seek move it.
 */
#include "Content/kv_PakReader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Korvane
{
    namespace
    {
        constexpr uint64_t RECORD_NUMBERS_SIZE = 16; // data offset and data size
    }

    CPakReader::CPakReader() = default;

    CPakReader::~CPakReader() = default;

    bool CPakReader::OpenPackage(const std::string& strPath)
    {
        // Cleared before Open, so a failed open does not leave the previous package's entries
        // answering lookups.
        m_Entries.clear();
        m_uiRejectedEntries = 0;
        if (!Open(strPath))
            return false;
        return ReadDirectory();
    }

    bool CPakReader::ReadCountedString(std::string& strText)
    {
        strText.clear();
        if (GetRemaining() < 4)
            return false;
        const uint32_t uiLength = ReadUInt32();
        std::vector<uint8_t> bytes;
        if (!ReadBytes(bytes, uiLength))
            return false;
        // The text ends at the first zero byte, if any.
        const auto itZero = std::find(bytes.begin(), bytes.end(), uint8_t{0});
        // A stored text of 'A', 'B', 0, 'C' becomes "AB".
        strText.assign(bytes.begin(), itZero);
        return true;
    }

    bool CPakReader::ReadDirectory()
    {
        m_Entries.clear();
        m_uiRejectedEntries = 0;
        m_strDirectoryError.clear();
        if (!IsOpen() || GetSize() < 0)
            return Refuse("the file is not open");
        const uint64_t ullFileSize = static_cast<uint64_t>(GetSize());
        if (ullFileSize < HEADER_SIZE)
            return Refuse("the file holds " + std::to_string(ullFileSize) + " bytes, less than the 20-byte header");

        // The magic and the version are not checked: the layout checks below
        // are what keep a foreign file from being read out of bounds.
        Seek(0);
        ReadUInt32(); // magic
        ReadUInt32(); // version
        const uint32_t uiEntryCount = ReadUInt32();
        const uint64_t ullDirectoryOffset = ReadUInt64();
        // An offset equal to the file size passes: a package without entries is 20 bytes long and
        // has its directory at 20.
        if (ullDirectoryOffset > ullFileSize || Seek(static_cast<int64_t>(ullDirectoryOffset)) != 0)
            return Refuse("the directory offset " + std::to_string(ullDirectoryOffset) + " lies past the end of the " +
                          std::to_string(ullFileSize) + "-byte file");

        // Each record needs at least 24 bytes, so a huge count ends at the end
        // of the file rather than in a huge loop or allocation.
        for (uint32_t i = 0; i < uiEntryCount; ++i)
        {
            SPakEntry entry;
            if (!ReadCountedString(entry.m_strFirstName) || !ReadCountedString(entry.m_strKey) ||
                GetRemaining() < RECORD_NUMBERS_SIZE)
            {
                // Records read before the cut are dropped too, so a refused directory answers no
                // lookup.
                m_Entries.clear();
                return Refuse("directory record " + std::to_string(i + 1) + " of " + std::to_string(uiEntryCount) +
                              " is cut off by the end of the file");
            }
            entry.m_ullOffset = ReadUInt64();
            entry.m_ullSize = ReadUInt64();
            // Subtracting, rather than adding offset and size, avoids a sum that wraps around. In
            // a 100-byte file, offset 90 with size 20 is rejected because 20 > 10. The first test
            // keeps the subtraction from going below zero.
            if (entry.m_ullOffset > ullFileSize || entry.m_ullSize > ullFileSize - entry.m_ullOffset)
            {
                // The record's bytes are already consumed, so the loop can go on with the next
                // one. An earlier entry of the same key stays in place.
                ++m_uiRejectedEntries;
                continue;
            }
            const std::string strKey = entry.m_strKey;
            m_Entries[strKey] = std::move(entry);
        }
        return true;
    }

    bool CPakReader::Refuse(const std::string& strWhy)
    {
        m_strDirectoryError = strWhy;
        return false;
    }

    // The pointer leads into m_Entries and holds until ReadDirectory or OpenPackage clears the
    // map.
    const SPakEntry* CPakReader::FindEntry(const std::string& strKey) const
    {
        const auto it = m_Entries.find(strKey);
        return it != m_Entries.end() ? &it->second : nullptr;
    }

    uint64_t CPakReader::GetOffset(const std::string& strKey) const
    {
        const SPakEntry* pEntry = FindEntry(strKey);
        return pEntry != nullptr ? pEntry->m_ullOffset : 0;
    }

    uint64_t CPakReader::GetSize(const std::string& strKey) const
    {
        const SPakEntry* pEntry = FindEntry(strKey);
        return pEntry != nullptr ? pEntry->m_ullSize : 0;
    }

    bool CPakReader::Seek(const std::string& strKey)
    {
        const SPakEntry* pEntry = FindEntry(strKey);
        if (pEntry == nullptr)
            return false;
        Seek(static_cast<int64_t>(pEntry->m_ullOffset));
        return true;
    }
}
