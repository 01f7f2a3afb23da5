#pragma once

#include "Content/kv_Content.h"
#include "Content/kv_ContentFolders.h"

#include <string>

namespace Korvane
{
    // Content read from loose ".script" files under root + "Content\"
    // (development setting).
    class CContentScript : public CContent
    {
    public:
        // The title is not used.
        CContentScript(const std::string& strRootFolder, const std::string& strTitle);
        ~CContentScript() override;

        bool LoadScene(const std::string& strSceneName, SContentDesc* pDesc) override;
        bool LoadOpus(SOpusDescription* pDesc) override;
        SEngineSettings LoadEngine() override;

        const SContentFolders& GetFolders() const { return m_Folders; }

    private:
        // Why the file gave no entity, unless reading it said why already.
        static void RecordMissingEntity(const std::string& strPath, const char* szCategory);
        SContentFolders m_Folders;
    };
}
