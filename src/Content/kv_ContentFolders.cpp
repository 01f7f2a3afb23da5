#include "Content/kv_ContentFolders.h"

namespace Korvane
{
    void SContentFolders::Setup(const std::string& strRootFolder)
    {
        // An empty root (a working folder too long to be had) stays empty, so
        // that "Content\" is relative to the current directory, not the drive's.
        std::string strRoot = strRootFolder;
        if (!strRoot.empty() && strRoot.back() != '\\' && strRoot.back() != '/')
            strRoot += '\\';
        const std::string strContent = strRoot + "Content\\";
        m_Folders[FOLDER_ROOT] = CPath(strRoot);
        m_Folders[FOLDER_CONTENT] = CPath(strContent);
        m_Folders[FOLDER_ASSETS] = CPath(strContent);
        m_Folders[FOLDER_ASSETS].PushFolder(GetAssetsFolderName());
        m_Folders[FOLDER_NODES] = CPath(strContent);
        m_Folders[FOLDER_NODES].PushFolder(GetNodesFolderName());
        m_Folders[FOLDER_OPUS] = CPath(strContent);
        m_Folders[FOLDER_OPUS].PushFolder(GetNodesFolderName());
        m_Folders[FOLDER_OPUS].PushFolder("Opus");
    }
}
