/*
 * Gives the fuzz targets a place on disk for an input and a way to read back what was parsed from
 * it. A target keeps one CScratch, writes the bytes below its path with WriteFile, loads them
 * through the code under test and passes the result to ReadAllValues. The script overload walks
 * the root entities and hands each to the entity overload, which recurses through the children.
 */
#pragma once

#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace KorvaneFuzz
{
    // A file or folder of this process, in memory-backed storage when there is
    // some (every input is written out), removed at exit.
    class CScratch
    {
    public:
        // Only composes the path and creates nothing. Process 4242 with the name "package" gets
        // kv_fuzz_4242_package, so parallel processes stay apart, but two objects of one process
        // need different names.
        explicit CScratch(const char* szName)
        {
            std::error_code error;
            const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                                     ? std::filesystem::path("/dev/shm")
                                                     : std::filesystem::temp_directory_path();
            m_Path = folder / ("kv_fuzz_" + std::to_string(getpid()) + "_" + szName);
        }
        ~CScratch()
        {
            // With an error code the removal reports failure instead of throwing, which a
            // destructor must not do.
            std::error_code error;
            std::filesystem::remove_all(m_Path, error);
        }
        // A copy would remove the same path when it is destroyed, while the first object still
        // uses it.
        CScratch(const CScratch&) = delete;
        CScratch& operator=(const CScratch&) = delete;

        const std::filesystem::path& Get() const { return m_Path; }

    private:
        std::filesystem::path m_Path;
    };

    inline bool WriteFile(const std::filesystem::path& path, const uint8_t* pData, size_t uiSize)
    {
        FILE* pFile = std::fopen(path.string().c_str(), "wb");
        if (pFile == nullptr)
            return false;
        // An empty input may come with a null pointer, so it skips fwrite and counts as written.
        const bool bWritten = uiSize == 0 || std::fwrite(pData, 1, uiSize, pFile) == uiSize;
        // fclose comes first in the test so the handle is closed even after a short write; it also
        // reports data that failed to flush.
        return std::fclose(pFile) == 0 && bWritten;
    }

    // Runs every getter on every property of the tree, as readers would.
    inline void ReadAllValues(const Korvane::CEntity& entity, int iDepth = 0)
    {
        // Volatile, so the compiler has to keep the sums and the getter calls that feed them.
        volatile float fSink = 0.0f;
        for (int i = 0; i < entity.GetPropertyCount(); ++i)
        {
            const std::string strKey = entity.GetPropertyName(i);
            fSink = fSink + entity.GetPropertyValueAsFloat(strKey) + static_cast<float>(entity.GetPropertyValueAsInt(strKey));
            fSink = fSink + static_cast<float>(entity.GetPropertyValueAsUInt(strKey)) + static_cast<float>(entity.GetPropertyValueAsDouble(strKey));
            fSink = fSink + static_cast<float>(entity.GetPropertyValueAsBool(strKey)) + entity.GetPropertyValueAsChar(strKey);
            fSink = fSink + entity.GetPropertyValueAsFloat2(strKey).y + entity.GetPropertyValueAsFloat3(strKey).z;
            fSink = fSink + entity.GetPropertyValueAsFloat4(strKey).w;
            fSink = fSink + static_cast<float>(entity.GetPropertyValueAsIntList(strKey, i % 2).size());
            fSink = fSink + static_cast<float>(entity.GetPropertyValueAsStringList(strKey).size());
            fSink = fSink + static_cast<float>(entity.GetProperty(i)->IsNumber() + entity.GetProperty(i)->IsInteger());
        }
        // The reader has no depth limit; the walk here keeps to what readers do.
        if (iDepth > 64)
            return;
        // The depth test comes after the properties, so entities at depths 0 to 65 have their
        // values read and nothing deeper is visited.
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            ReadAllValues(*entity.GetChildEntityAt(i), iDepth + 1);
        (void)entity.GetChildEntity(entity.GetCategory(), 1);
    }

    inline void ReadAllValues(const Korvane::CScript& script)
    {
        for (uint32_t i = 0; i < script.GetEntityCount(); ++i)
            ReadAllValues(*script.GetEntityAt(i));
        (void)script.GetEntityCount("ENGINE");
    }
}
