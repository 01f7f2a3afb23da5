/*
 * Keeps one table of content folder paths that Setup fills from the root folder, and hands the
 * paths out as text or as path objects. The getters only read that table, so Setup has to run
 * before any of them gives a useful path.
 */
#pragma once

#include "Core/kv_Path.h"

#include <string>

namespace Korvane
{
    // The folders of the loose content source, all under root + "Content\".
    struct SContentFolders
    {
        enum EFolder : int
        {
            FOLDER_ROOT = 0,
            FOLDER_CONTENT = 1,
            FOLDER_ASSETS = 2,
            FOLDER_NODES = 3,
            FOLDER_OPUS = 4,
            // Sizes m_Folders, so it must stay one above the last folder.
            FOLDER_COUNT = 5,
        };

        void Setup(const std::string& strRootFolder);

        static const char* GetAssetsFolderName() { return "Assets"; }
        static const char* GetNodesFolderName() { return "Nodes"; }
        std::string GetContentFolder() const { return m_Folders[FOLDER_CONTENT].GetFullPath(); }
        std::string GetAssetsFolder() const { return m_Folders[FOLDER_ASSETS].GetFullPath(); }
        std::string GetNodesFolder() const { return m_Folders[FOLDER_NODES].GetFullPath(); }
        const CPath& GetNodesPath() const { return m_Folders[FOLDER_NODES]; }
        // No bounds check: iFolder has to be from 0 to 4.
        const CPath& GetFolder(int iFolder) const { return m_Folders[iFolder]; }

        CPath m_Folders[FOLDER_COUNT];
    };
}
