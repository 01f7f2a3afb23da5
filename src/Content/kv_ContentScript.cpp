#include "Content/kv_ContentScript.h"

#include "Content/kv_SceneDescription.h"

namespace Korvane
{
    CContentScript::CContentScript(const std::string& strRootFolder, const std::string& /*strTitle*/)
        : CContent(CONTENT_KIND_SCRIPTS)
    {
        m_Folders.Setup(strRootFolder);
    }

    CContentScript::~CContentScript() = default;

    SEngineSettings CContentScript::LoadEngine()
    {
        return LoadEngineSettingsFromFile(m_Folders.GetContentFolder() + ENGINE_SCRIPT);
    }

    bool CContentScript::LoadOpus(SOpusDescription* pDesc)
    {
        return LoadOpusDescFromFile(m_Folders.GetNodesFolder() + OPUS_SCRIPT, pDesc);
    }

    bool CContentScript::LoadScene(const std::string& strSceneName, SContentDesc* pDesc)
    {
        return LoadSceneDescFromFile(m_Folders.GetNodesFolder() + strSceneName, pDesc);
    }
}
