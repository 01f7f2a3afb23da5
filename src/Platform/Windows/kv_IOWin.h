/*
 * Declares Win32 file access with five listing calls that share one private recursive walk. The
 * walk is steered by a name pattern, a mask of entry kinds and a depth count. Init and Shutdown do
 * nothing here.
 */
#pragma once

#include "Core/kv_IO.h"

#include <string>

namespace Korvane
{
    class CIOWin : public CIO
    {
    public:
        CIOWin() = default;
        ~CIOWin() override = default;

        void Init() override {}
        void Shutdown() override {}
        CFileStream* OpenFile(const char* szPath) override;
        CFileStream* OpenFile(const std::string& path) override;
        bool IsDirectory(const std::string& path) override;
        bool CreateDirectory(const std::string& path) override;

        void ListFiles(SDirectoryListing& listing, const std::string& folder, const std::string& extension, bool bRecursive) override;
        void ListAllFiles(SDirectoryListing& listing, const std::string& folder, bool bRecursive) override;
        void ListFolders(SDirectoryListing& listing, const std::string& folder, bool bRecursive) override;
        void ListFilesAndFolders(SDirectoryListing& listing, const std::string& folder, const std::string& extension, bool bRecursive) override;
        void ListAll(SDirectoryListing& listing, const std::string& folder, bool bRecursive) override;

    private:
        /* These are bits to be combined: 1 | 2 = 3 asks for files and folders in one walk. */
        enum EWalkEntries : unsigned
        {
            WALK_FILES = 1,
            WALK_FOLDERS = 2,
        };
        /* uiWhat decides what is recorded, not what is entered: a files-only walk with bRecursive
           set still descends into the subfolders it finds. */
        void WalkDirectory(SDirectoryListing& listing, const std::string& folder, const std::string& relativePath,
                           const std::string& pattern, unsigned uiWhat, bool bRecursive, int iDepth);
    };
}
