/*
 * Opens files, tests and creates directories, and lists folder contents through the Win32 API. The
 * five listing calls differ in the name pattern and in the mask of wanted entries; each normalises
 * the folder and starts WalkDirectory at depth 0 with an empty relative path. Results are appended
 * to the caller's listing, so entries already in it stay.
 */
#include <windows.h>

#include "Platform/Windows/kv_IOWin.h"

#include "Core/kv_Path.h"
#include "Platform/Windows/kv_FileWin.h"

namespace Korvane
{
    namespace
    {
        // Deep enough for any real content tree; stops a walk caught in a
        // junction loop.
        constexpr int MAX_WALK_DEPTH = 64;
    }

    CFileStream* CIOWin::OpenFile(const char* szPath)
    {
        // A null path becomes an empty one, because building a std::string from null is undefined.
        return OpenFile(std::string(szPath != nullptr ? szPath : ""));
    }

    CFileStream* CIOWin::OpenFile(const std::string& path)
    {
        // The stream is returned even when the file could not be opened, so the caller has to ask
        // IsOpen. The same pointer is also entered in m_OpenedFiles.
        CFileWin* pFile = new CFileWin(path, "rb");
        m_OpenedFiles.Add(pFile);
        return pFile;
    }

    bool CIOWin::IsDirectory(const std::string& path)
    {
        const DWORD dwAttributes = GetFileAttributesA(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all its bits set and would pass the directory test, so it is
        // ruled out first.
        return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool CIOWin::CreateDirectory(const std::string& path)
    {
        // A directory that exists already also gives false, since CreateDirectoryA fails for it.
        return CreateDirectoryA(path.c_str(), nullptr) == 1;
    }

    void CIOWin::ListFiles(SDirectoryListing& listing, const std::string& folder, const std::string& extension, bool bRecursive)
    {
        WalkDirectory(listing, NormaliseFolder(folder), "", "*." + extension, WALK_FILES, bRecursive, 0);
    }

    void CIOWin::ListAllFiles(SDirectoryListing& listing, const std::string& folder, bool bRecursive)
    {
        WalkDirectory(listing, NormaliseFolder(folder), "", "*.*", WALK_FILES, bRecursive, 0);
    }

    void CIOWin::ListFolders(SDirectoryListing& listing, const std::string& folder, bool bRecursive)
    {
        WalkDirectory(listing, NormaliseFolder(folder), "", "*.*", WALK_FOLDERS, bRecursive, 0);
    }

    void CIOWin::ListFilesAndFolders(SDirectoryListing& listing, const std::string& folder, const std::string& extension, bool bRecursive)
    {
        WalkDirectory(listing, NormaliseFolder(folder), "", "*." + extension, WALK_FILES | WALK_FOLDERS, bRecursive, 0);
    }

    void CIOWin::ListAll(SDirectoryListing& listing, const std::string& folder, bool bRecursive)
    {
        WalkDirectory(listing, NormaliseFolder(folder), "", "*.*", WALK_FILES | WALK_FOLDERS, bRecursive, 0);
    }

    // The folder must end in a separator, because the pattern is appended directly. Both paths
    // grow together: entering "tex" from "C:\data\" passes on "C:\data\tex\" and "tex\", so a file
    // "a.dds" there is stored with the relative path "tex\a.dds".
    void CIOWin::WalkDirectory(SDirectoryListing& listing, const std::string& folder, const std::string& relativePath,
                               const std::string& pattern, unsigned uiWhat, bool bRecursive, int iDepth)
    {
        if (iDepth > MAX_WALK_DEPTH)
            return;
        WIN32_FIND_DATAA findData;
        const std::string search = folder + pattern;
        HANDLE hFind = FindFirstFileA(search.c_str(), &findData);
        if (hFind == INVALID_HANDLE_VALUE)
            return;
        // FindFirstFileA has already filled in the first entry, so the body runs before the first
        // FindNextFileA.
        do
        {
            const std::string name = findData.cFileName;
            if ((findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            {
                // Following these two entries would walk the same folder or its parent again. The
                // continue still goes through FindNextFileA in the loop condition.
                if (name == "." || name == "..")
                    continue;
                if ((uiWhat & WALK_FOLDERS) != 0)
                {
                    listing.m_FolderNames.push_back(name);
                    listing.m_Names.push_back(name);
                }
                // The folder's name is recorded before this descent, so it comes ahead of its
                // contents in the listing.
                if (bRecursive)
                    WalkDirectory(listing, folder + name + "\\", relativePath + name + "\\", pattern, uiWhat, bRecursive, iDepth + 1);
            }
            else
            {
                if ((uiWhat & WALK_FILES) == 0 || IsExcludedFile(listing, name))
                    continue;
                listing.m_Names.push_back(name);
                listing.m_Files.emplace_back(name, relativePath + name);
            }
        } while (FindNextFileA(hFind, &findData) != 0);
        FindClose(hFind);
    }
}
