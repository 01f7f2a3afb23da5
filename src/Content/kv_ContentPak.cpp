#include "Content/kv_ContentPak.h"

#include "Content/kv_SceneDescription.h"
#include "Content/kv_HostPath.h"
#include "Core/kv_Message.h"

namespace Korvane
{
    namespace
    {
        std::string WithTrailingSeparator(const std::string& strFolder)
        {
            if (!strFolder.empty() && (strFolder.back() == '\\' || strFolder.back() == '/'))
                return strFolder;
            return strFolder + "\\";
        }
    }

    CContentPak::CContentPak(const std::string& strRootFolder, const std::string& strPackageName)
        : CContent(CONTENT_KIND_PAK)
    {
        const std::string strRoot = WithTrailingSeparator(strRootFolder);
        m_RootPath = CPath(strRoot);
        m_PackagePath = CPath(strRoot + strPackageName);
        if (!m_PakReader.Open(ToHostPath(m_PackagePath.GetFullPath())))
            return; // CFile recorded why
        if (!m_PakReader.ReadDirectory())
        {
            SetLastMessage("Can't read package: %s", m_PackagePath.GetFullPath().c_str());
            m_PakReader.Close();
            return;
        }
        m_bReady = true;
    }

    CContentPak::~CContentPak() = default;

    SEngineSettings CContentPak::LoadEngine()
    {
        const std::string strKey = ENGINE_SCRIPT;
        m_PakReader.Seek(strKey);
        return LoadEngineSettingsFromPak(&m_PakReader, strKey);
    }

    bool CContentPak::LoadOpus(SOpusDescription* pDesc)
    {
        const std::string strKey = std::string(NODES_FOLDER) + "\\" + OPUS_SCRIPT;
        m_PakReader.Seek(strKey);
        return LoadOpusDescFromPak(&m_PakReader, strKey, pDesc);
    }

    bool CContentPak::LoadScene(const std::string& /*strSceneName*/, SContentDesc* pDesc)
    {
        const std::string strKey = PAK_SCENE_KEY;
        m_PakReader.Seek(strKey);
        return LoadSceneDescFromPak(&m_PakReader, strKey, pDesc);
    }
}
