#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace KorvaneTest
{
    // A uniquely named path in the temp folder, removed (with its contents) when
    // the object goes.
    class CTempPath
    {
    public:
        explicit CTempPath(const std::string& hint)
        {
            static std::atomic<uint32_t> s_uiCounter{0};
            const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
            m_Path = std::filesystem::temp_directory_path() /
                     ("kv_" + hint + "_" + std::to_string(ticks) + "_" + std::to_string(s_uiCounter++));
        }
        ~CTempPath()
        {
            std::error_code error;
            std::filesystem::remove_all(m_Path, error);
        }
        CTempPath(const CTempPath&) = delete;
        CTempPath& operator=(const CTempPath&) = delete;

        const std::filesystem::path& Get() const { return m_Path; }
        std::string String() const { return m_Path.string(); }

        void Write(const std::string& bytes) const
        {
            std::ofstream stream(m_Path, std::ios::binary | std::ios::trunc);
            stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::string ReadAll() const
        {
            std::ifstream stream(m_Path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        }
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

    // Little-endian byte builders for binary fixtures.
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
}
