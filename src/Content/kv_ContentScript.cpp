/*
 * Serves the engine settings, the opus and scenes from loose script files, with paths built from
 * the folders the constructor sets up. The opus and scene loads clear the last message, try the
 * file and, on failure, add a reason only if the loader left none.
 */
#include "Content/kv_ContentScript.h"

#include "Content/kv_SceneDescription.h"
#include "Core/kv_Message.h"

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
        // Nothing is put between folder and file name, so the folder text has to end with a
        // separator.
        const std::string strPath = m_Folders.GetNodesFolder() + OPUS_SCRIPT;
        ClearLastMessage();
        if (LoadOpusDescFromFile(strPath, pDesc))
            return true;
        RecordMissingEntity(strPath, "OPUS");
        return false;
    }

    bool CContentScript::LoadScene(const std::string& strSceneName, SContentDesc* pDesc)
    {
        const std::string strPath = m_Folders.GetNodesFolder() + strSceneName;
        // RecordMissingEntity takes an empty message to mean that the loader said nothing; a
        // message left from earlier would hide the new reason.
        ClearLastMessage();
        if (LoadSceneDescFromFile(strPath, pDesc))
            return true;
        RecordMissingEntity(strPath, "SCENE");
        return false;
    }

    void CContentScript::RecordMissingEntity(const std::string& strPath, const char* szCategory)
    {
        // A file that cannot be read has said so already ("Can't load file").
        if (GetLastMessage()[0] == '\0')
            SetLastMessage("File %s holds no %s entity", strPath.c_str(), szCategory);
    }
}
