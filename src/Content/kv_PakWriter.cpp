/*
 * Collects entries in a key-sorted map and serializes them into one package image. Build lays out
 * header, data and directory in memory, and WriteFile puts that image on disk in a single write.
 * The directory comes last, so its offset is known only after the data and is patched into the
 * header at the end.
 */
#include "Content/kv_PakWriter.h"

#include "Content/kv_PakReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Korvane
{
    namespace
    {
        // Writes the lowest byte first whatever the host's byte order: 0x00000114 becomes 14 01 00
        // 00.
        void PutUInt32(std::vector<uint8_t>& out, uint32_t uiValue)
        {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
        }

        void PutUInt64(std::vector<uint8_t>& out, uint64_t ullValue)
        {
            for (int i = 0; i < 8; ++i)
                out.push_back(static_cast<uint8_t>(ullValue >> (8 * i)));
        }

        // The length goes in front and no terminating zero is written, which is the layout
        // ReadCountedString expects.
        void PutString(std::vector<uint8_t>& out, const std::string& strText)
        {
            PutUInt32(out, static_cast<uint32_t>(strText.size()));
            out.insert(out.end(), strText.begin(), strText.end());
        }
    }

    void CPakWriter::AddEntry(const std::string& strKey, const std::string& strFirstName, std::vector<uint8_t> data)
    {
        SEntry& entry = m_Entries[strKey];
        entry.m_strFirstName = strFirstName;
        entry.m_Data = std::move(data);
    }

    // Must follow the layout in Build. One entry with key "A", first name "B" and 3 data bytes
    // gives 20 + 3 + (4 + 1) + (4 + 1) + 16 = 49.
    uint64_t CPakWriter::GetPackageSize() const
    {
        uint64_t ullSize = CPakReader::HEADER_SIZE;
        for (const auto& [strKey, entry] : m_Entries)
            ullSize += entry.m_Data.size() + 4 + entry.m_strFirstName.size() + 4 + strKey.size() + 16;
        return ullSize;
    }

    std::vector<uint8_t> CPakWriter::Build() const
    {
        std::vector<uint8_t> out;
        out.reserve(static_cast<size_t>(GetPackageSize()));
        for (size_t i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(CPakReader::MAGIC[i]));
        PutUInt32(out, CPakReader::VERSION);
        PutUInt32(out, static_cast<uint32_t>(m_Entries.size()));
        PutUInt64(out, 0); // directory offset, patched below

        // Data positions are kept by index. This works because both loops walk the same unchanged
        // map and so meet the entries in the same order.
        std::vector<uint64_t> offsets;
        offsets.reserve(m_Entries.size());
        for (const auto& [strKey, entry] : m_Entries)
        {
            offsets.push_back(out.size());
            out.insert(out.end(), entry.m_Data.begin(), entry.m_Data.end());
        }

        const uint64_t ullDirectoryOffset = out.size();
        size_t uiIndex = 0;
        for (const auto& [strKey, entry] : m_Entries)
        {
            PutString(out, entry.m_strFirstName);
            PutString(out, strKey);
            PutUInt64(out, offsets[uiIndex++]);
            PutUInt64(out, entry.m_Data.size());
        }
        // The offset field starts at byte 12, after the magic, version and entry count of 4 bytes
        // each. With 3 data bytes in all, the directory starts at 23 and byte 12 becomes 0x17.
        for (int i = 0; i < 8; ++i)
            out[12 + i] = static_cast<uint8_t>(ullDirectoryOffset >> (8 * i));
        return out;
    }

    bool CPakWriter::WriteFile(const std::string& strPath, std::string& strError) const
    {
        const std::vector<uint8_t> bytes = Build();
        FILE* pFile = std::fopen(strPath.c_str(), "wb");
        if (pFile == nullptr)
        {
            strError = "cannot create " + strPath + ": " + std::strerror(errno);
            return false;
        }
        const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
        // Buffered bytes may reach the disk only on closing, so fclose can report a failure that
        // fwrite did not. It runs even after a failed write, which releases the handle.
        const bool bClosed = std::fclose(pFile) == 0;
        if (!bWritten || !bClosed)
        {
            strError = "cannot write " + strPath;
            // A partly written package is removed rather than left behind.
            std::remove(strPath.c_str());
            return false;
        }
        return true;
    }
}
