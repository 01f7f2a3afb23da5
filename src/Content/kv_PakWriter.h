#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Korvane
{
    // Writes a "PAK0" content package, the counterpart of CPakReader: the
    // 20-byte header, the entries' bytes in key order, then the directory in
    // key order. Same entries, same bytes.
    class CPakWriter
    {
    public:
        // A key added again replaces the earlier entry.
        void AddEntry(const std::string& strKey, const std::string& strFirstName, std::vector<uint8_t> data);
        bool HasEntry(const std::string& strKey) const { return m_Entries.count(strKey) != 0; }
        size_t GetEntryCount() const { return m_Entries.size(); }
        // The size Build() will produce.
        uint64_t GetPackageSize() const;

        std::vector<uint8_t> Build() const;
        // False with a reason when the file cannot be written.
        bool WriteFile(const std::string& strPath, std::string& strError) const;

    private:
        struct SEntry
        {
            std::string m_strFirstName;
            std::vector<uint8_t> m_Data;
        };

        std::map<std::string, SEntry> m_Entries; // byte-wise key order
    };
}
