#pragma once

// Temp files and folders for tests, and the little-endian byte builders the
// binary fixtures (packages and the like) are written with.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace KorvaneTest
{
    // A path in the temp folder no other test (or test process) uses.
    inline std::filesystem::path MakeUniqueTempPath(const std::string& hint)
    {
        // The process id keeps test processes that ctest runs side by side apart:
        // each one's counter starts at 0, and two can read the same clock tick.
        static std::atomic<uint32_t> s_uiCounter{0};
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        return std::filesystem::temp_directory_path() / ("kv_" + hint + "_" + std::to_string(getpid()) + "_" +
                                                         std::to_string(ticks) + "_" + std::to_string(s_uiCounter++));
    }

    // Writes the bytes exactly (binary), replacing the file.
    inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    inline std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    // A uniquely named path in the temp folder, removed (with its contents) when
    // the object goes.
    class CTempPath
    {
    public:
        explicit CTempPath(const std::string& hint) : m_Path(MakeUniqueTempPath(hint)) {}
        ~CTempPath()
        {
            std::error_code error;
            std::filesystem::remove_all(m_Path, error);
        }
        CTempPath(const CTempPath&) = delete;
        CTempPath& operator=(const CTempPath&) = delete;

        const std::filesystem::path& Get() const { return m_Path; }
        std::string String() const { return m_Path.string(); }

        void Write(const std::string& bytes) const { WriteBytes(m_Path, bytes); }
        std::string ReadAll() const { return ReadBytes(m_Path); }
        // Text mode: line ends as the C library wrote them in text mode read back as '\n'.
        std::string ReadText() const
        {
            std::ifstream stream(m_Path);
            return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        }
        bool Exists() const { return std::filesystem::exists(m_Path); }

    private:
        std::filesystem::path m_Path;
    };

    // A unique folder in the temp directory, made at once and removed with its
    // contents.
    class CTempFolder
    {
    public:
        explicit CTempFolder(const std::string& hint) : m_Path(MakeUniqueTempPath(hint))
        {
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

        // Writes the bytes exactly (binary) at a path relative to the folder,
        // making the folders on the way.
        std::filesystem::path Write(const std::string& relative, const std::string& bytes) const
        {
            const std::filesystem::path path = m_Path / relative;
            std::filesystem::create_directories(path.parent_path());
            WriteBytes(path, bytes);
            return path;
        }

    private:
        std::filesystem::path m_Path;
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

    using PakEntries = std::vector<std::pair<std::string, std::string>>;

    // A "PAK0" package holding the entries (key, text) in order, each filed
    // under its key as its first name too.
    inline std::string MakePackage(const PakEntries& entries)
    {
        std::string strData;
        std::string strDirectory;
        const uint64_t ullDataStart = 20;
        for (const auto& [strKey, strText] : entries)
        {
            const uint64_t ullOffset = ullDataStart + strData.size();
            strData += strText;
            strDirectory += U32(static_cast<uint32_t>(strKey.size())) + strKey;
            strDirectory += U32(static_cast<uint32_t>(strKey.size())) + strKey;
            strDirectory += U64(ullOffset) + U64(strText.size());
        }
        std::string strPackage = "PAK0" + U32(1) + U32(static_cast<uint32_t>(entries.size())) +
                                 U64(ullDataStart + strData.size());
        return strPackage + strData + strDirectory;
    }
}
