#pragma once

#include "Content/kv_Script.h"
#include "Core/kv_InputStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace ContentTest
{
    // A unique folder in the temp directory, removed with its contents.
    class CTempFolder
    {
    public:
        CTempFolder()
        {
            static std::atomic<uint32_t> s_uiCounter{0};
            const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
            m_Path = std::filesystem::temp_directory_path() /
                     ("kv_content_" + std::to_string(ticks) + "_" + std::to_string(s_uiCounter++));
            std::filesystem::create_directories(m_Path);
        }
        ~CTempFolder()
        {
            std::error_code error;
            std::filesystem::remove_all(m_Path, error);
        }
        CTempFolder(const CTempFolder&) = delete;
        CTempFolder& operator=(const CTempFolder&) = delete;

        const std::filesystem::path& Get() const { return m_Path; }

        // Writes the bytes exactly (binary) at a path relative to the folder.
        std::filesystem::path Write(const std::string& relative, const std::string& bytes) const
        {
            const std::filesystem::path path = m_Path / relative;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream stream(path, std::ios::binary | std::ios::trunc);
            stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return path;
        }

    private:
        std::filesystem::path m_Path;
    };

    inline std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    // A stream over a file opened for binary reading.
    class CFileInput : public Korvane::IInputStream
    {
    public:
        explicit CFileInput(const std::filesystem::path& path) : m_pFile(std::fopen(path.string().c_str(), "rb")) {}
        ~CFileInput() override
        {
            if (m_pFile != nullptr)
                std::fclose(m_pFile);
        }
        CFileInput(const CFileInput&) = delete;
        CFileInput& operator=(const CFileInput&) = delete;

        FILE* GetFileHandle() override { return m_pFile; }

    private:
        FILE* m_pFile;
    };

    inline std::string U32(uint32_t v)
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return bytes;
    }

    inline std::string U64(uint64_t v)
    {
        std::string bytes(8, '\0');
        for (int i = 0; i < 8; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return bytes;
    }

    // One line per entity: category "name" {key=value|...} with children
    // indented by two spaces, so a whole tree compares as one text.
    inline void DescribeEntity(const Korvane::CEntity& entity, int iDepth, std::string& out)
    {
        out += std::string(static_cast<size_t>(iDepth) * 2, ' ');
        out += entity.GetCategory() + " \"" + entity.GetName() + "\" {";
        for (int i = 0; i < entity.GetPropertyCount(); ++i)
        {
            if (i > 0)
                out += "|";
            out += entity.GetPropertyName(i) + "=" + entity.GetPropertyValue(i);
        }
        out += "}\n";
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            DescribeEntity(*entity.GetChildEntityAt(i), iDepth + 1, out);
    }

    inline std::string DescribeScript(const Korvane::CScript& script)
    {
        std::string out;
        for (uint32_t i = 0; i < script.GetEntityCount(); ++i)
            DescribeEntity(*script.GetEntityAt(i), 0, out);
        return out;
    }
}
