#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_FileStream.h"

#include <string>
#include <utility>
#include <vector>

// <windows.h> maps CreateDirectory to CreateDirectoryA; the member below must keep
// one name in every translation unit.
#ifdef CreateDirectory
#undef CreateDirectory
#endif

namespace Korvane
{
    struct SDirectoryListing
    {
        // Extensions (with the dot, e.g. ".tmp") of files to leave out, ignoring case.
        std::vector<std::string> m_ExcludedExtensions;
        std::vector<std::string> m_Names;       // files and folders in walk order
        std::vector<std::string> m_FolderNames;
        // (file name, path relative to the listed folder)
        std::vector<std::pair<std::string, std::string>> m_Files;

        void Clear();
    };

    // The platform file system. The application creates the one instance
    // (CIOWin on Windows) and registers it with SetIO.
    class CIO
    {
    public:
        CIO() = default;
        // Frees the list of opened files without deleting them.
        virtual ~CIO() = default;

        CIO(const CIO&) = delete;
        CIO& operator=(const CIO&) = delete;

        virtual void Init() = 0;
        virtual void Shutdown() = 0;
        // A new file stream (mode "rb"), kept in the file list; returned also when
        // opening failed.
        virtual CFileStream* OpenFile(const char* szPath) = 0;
        virtual CFileStream* OpenFile(const std::string& path) = 0;
        virtual bool IsDirectory(const std::string& path) = 0;
        virtual bool CreateDirectory(const std::string& path) = 0;

        // Listings of a folder; recursive walks descend into sub-folders with the
        // same pattern.
        virtual void ListFiles(SDirectoryListing& listing, const std::string& folder, const std::string& extension, bool bRecursive) = 0;
        virtual void ListAllFiles(SDirectoryListing& listing, const std::string& folder, bool bRecursive) = 0;
        virtual void ListFolders(SDirectoryListing& listing, const std::string& folder, bool bRecursive) = 0;
        virtual void ListFilesAndFolders(SDirectoryListing& listing, const std::string& folder, const std::string& extension, bool bRecursive) = 0;
        virtual void ListAll(SDirectoryListing& listing, const std::string& folder, bool bRecursive) = 0;

        const CArrayPtr<CFileStream>& GetOpenedFiles() const { return m_OpenedFiles; }

        // CPath::Normalise plus a trailing '\' (none for the empty text).
        static std::string NormaliseFolder(const std::string& folder);
        // The extension from the last '.' (dot included) is one of the excluded
        // ones, ignoring case. Names without a dot are never excluded.
        static bool IsExcludedFile(const SDirectoryListing& listing, const std::string& fileName);

    protected:
        CArrayPtr<CFileStream> m_OpenedFiles;
    };

    CIO* GetIO();
    void SetIO(CIO* pIO);
}
