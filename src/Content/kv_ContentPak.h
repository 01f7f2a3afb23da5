#pragma once

#include "Content/kv_Content.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Path.h"

#include <string>

namespace Korvane
{
    // Content read from the package file in the root folder.
    class CContentPak : public CContent
    {
    public:
        // Opens root + package name and reads its directory. A package that
        // cannot be opened records "Can't open file: <path> in mode: rb"; one
        // whose header or directory does not fit in the file records "Can't read
        // package: <path>". Either way the source is not ready and every key
        // misses.
        CContentPak(const std::string& strRootFolder, const std::string& strPackageName);
        ~CContentPak() override;

        bool LoadScene(const std::string& strSceneName, SContentDesc* pDesc) override;
        bool LoadOpus(SOpusDescription* pDesc) override;
        SEngineSettings LoadEngine() override;

        CPakReader& GetPakReader() { return m_PakReader; }
        bool IsReady() const { return m_bReady; }
        const CPath& GetRootPath() const { return m_RootPath; }
        const CPath& GetPackagePath() const { return m_PackagePath; }

    private:
        // Why the entry gave no entity: it is missing, or holds none.
        void RecordMissingEntity(const std::string& strKey, const char* szCategory) const;
        CPakReader m_PakReader;
        CPath m_RootPath;
        CPath m_PackagePath;
        bool m_bReady = false;
    };
}
