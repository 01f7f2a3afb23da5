/*
 * Serves the engine settings, the opus and the scene from one package file. The constructor opens
 * the package and reads its directory once; each load then picks an entry key, seeks the shared
 * reader to it and lets a parser read from there. When the opus or the scene cannot be loaded,
 * RecordMissingEntity leaves the reason as the last message.
 */
#include "Content/kv_ContentPak.h"

#include "Content/kv_SceneDescription.h"
#include "Content/kv_HostPath.h"
#include "Core/kv_Message.h"

namespace Korvane
{
    namespace
    {
        // An empty root (a working folder too long to be had) stays empty: the
        // package is then looked for relative to the current directory, never
        // at the drive's root.
        std::string WithTrailingSeparator(const std::string& strFolder)
        {
            // The empty test comes first because back() on an empty string is undefined. "D:\Game"
            // becomes "D:\Game\", while "D:\Game/" is kept as it is.
            if (strFolder.empty() || strFolder.back() == '\\' || strFolder.back() == '/')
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
            return; // CFile recorded which file could not be opened
        if (!m_PakReader.ReadDirectory())
        {
            // The reason is taken from the reader before the reader is closed.
            SetLastMessage("Can't read package: %s: %s", m_PackagePath.GetFullPath().c_str(),
                           m_PakReader.GetDirectoryError().c_str());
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
        // A missing entity is no failure here: the loader falls back to default settings, so no
        // message is recorded.
        return LoadEngineSettingsFromPak(&m_PakReader, strKey);
    }

    bool CContentPak::LoadOpus(SOpusDescription* pDesc)
    {
        const std::string strKey = std::string(NODES_FOLDER) + "\\" + OPUS_SCRIPT;
        m_PakReader.Seek(strKey);
        if (LoadOpusDescFromPak(&m_PakReader, strKey, pDesc))
            return true;
        RecordMissingEntity(strKey, "OPUS");
        return false;
    }

    bool CContentPak::LoadScene(const std::string& /*strSceneName*/, SContentDesc* pDesc)
    {
        // The package has one fixed scene key, so every scene name loads the same entry.
        const std::string strKey = PAK_SCENE_KEY;
        m_PakReader.Seek(strKey);
        if (LoadSceneDescFromPak(&m_PakReader, strKey, pDesc))
            return true;
        RecordMissingEntity(strKey, "SCENE");
        return false;
    }

    void CContentPak::RecordMissingEntity(const std::string& strKey, const char* szCategory) const
    {
        const std::string strPackage = m_PackagePath.GetFullPath();
        // Separates a missing entry from one that is there but gave no entity. The entry count is
        // cast because %u expects an unsigned int and a size can be wider.
        if (!m_PakReader.HasEntry(strKey))
            SetLastMessage("Package %s has no entry %s (it holds %u entries)", strPackage.c_str(), strKey.c_str(),
                           static_cast<unsigned>(m_PakReader.GetEntries().size()));
        else
            SetLastMessage("Entry %s of package %s holds no %s entity", strKey.c_str(), strPackage.c_str(), szCategory);
    }
}
