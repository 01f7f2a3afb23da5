#pragma once

#include "Content/kv_Script.h"
#include "Core/kv_InputStream.h"
#include "support/kv_TestFiles.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ContentTest
{
    using KorvaneTest::ReadBytes;
    using KorvaneTest::U32;
    using KorvaneTest::U64;

    // A unique folder in the temp directory, removed with its contents.
    class CTempFolder : public KorvaneTest::CTempFolder
    {
    public:
        CTempFolder() : KorvaneTest::CTempFolder("content") {}
    };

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
