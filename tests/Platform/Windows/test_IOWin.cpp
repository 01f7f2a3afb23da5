/*
 * Checks directory listing and file opening against real folders on disk. A listing call fills a
 * result object with the bare names of whatever matched, the folder names among them, and for
 * files a pair of name and path relative to the starting folder. Results are sorted before
 * comparison, since the file system sets the order in which entries turn up. The last test covers
 * creating folders and opening files, where even a failed open returns a stream object.
 */
#include "Platform/Windows/kv_IOWin.h"

#include "Core/kv_TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace Korvane;
using KorvaneTest::CTempPath;

namespace
{
    // The fixture folder:
    //   a.txt  b.PNG  c.tmp  noext
    //   sub/       d.txt  deeper/e.txt
    //   pics.png/  f.png   (a folder whose name matches "*.png")
    class IOWinListing : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const std::filesystem::path root = m_Root.Get();
            // Creating the nested folders also creates the root, for which only a path exists
            // until now.
            std::filesystem::create_directories(root / "sub" / "deeper");
            std::filesystem::create_directories(root / "pics.png");
            for (const char* szFile : {"a.txt", "b.PNG", "c.tmp", "noext", "sub/d.txt", "sub/deeper/e.txt", "pics.png/f.png"})
                CTempPathWriter(root / szFile);
            m_Folder = root.string();
        }

        static void CTempPathWriter(const std::filesystem::path& path)
        {
            std::ofstream stream(path, std::ios::binary);
            stream << "x";
        }

        static std::vector<std::string> Sorted(std::vector<std::string> names)
        {
            std::sort(names.begin(), names.end());
            return names;
        }

        static std::vector<std::pair<std::string, std::string>> Sorted(std::vector<std::pair<std::string, std::string>> files)
        {
            std::sort(files.begin(), files.end());
            return files;
        }

        CTempPath m_Root{"iowin"};
        std::string m_Folder;
        CIOWin m_IO;
    };
}

TEST_F(IOWinListing, AllFilesFlat)
{
    SDirectoryListing listing;
    m_IO.ListAllFiles(listing, m_Folder, false);
    EXPECT_EQ(Sorted(listing.m_Names), (std::vector<std::string>{"a.txt", "b.PNG", "c.tmp", "noext"}));
    EXPECT_TRUE(listing.m_FolderNames.empty());
    EXPECT_EQ(Sorted(listing.m_Files), (std::vector<std::pair<std::string, std::string>>{
                                           {"a.txt", "a.txt"}, {"b.PNG", "b.PNG"}, {"c.tmp", "c.tmp"}, {"noext", "noext"}}));
}

TEST_F(IOWinListing, AllFilesRecursiveWithRelativePathsAndExclusions)
{
    SDirectoryListing listing;
    // The exclusion carries its dot and is matched without regard to case, so .TMP drops c.tmp and
    // six of the seven files remain.
    listing.m_ExcludedExtensions = {".TMP"};
    m_IO.ListAllFiles(listing, m_Folder, true);
    EXPECT_EQ(Sorted(listing.m_Files), (std::vector<std::pair<std::string, std::string>>{
                                           {"a.txt", "a.txt"},
                                           {"b.PNG", "b.PNG"},
                                           {"d.txt", "sub\\d.txt"},
                                           {"e.txt", "sub\\deeper\\e.txt"},
                                           {"f.png", "pics.png\\f.png"},
                                           {"noext", "noext"}}));
}

TEST_F(IOWinListing, FoldersOnly)
{
    const struct
    {
        const char* szName;
        bool bRecursive;
        std::vector<std::string> folders;
    } cases[] = {
        {"Flat", false, {"pics.png", "sub"}},
        {"Recursive", true, {"deeper", "pics.png", "sub"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        SDirectoryListing listing;
        m_IO.ListFolders(listing, m_Folder, row.bRecursive);
        // Nested folders are listed by bare name, so deeper appears without the sub it lies in.
        // With no files taken, the general name list holds the same entries.
        EXPECT_EQ(Sorted(listing.m_FolderNames), row.folders);
        EXPECT_EQ(Sorted(listing.m_Names), row.folders);
        EXPECT_TRUE(listing.m_Files.empty());
    }
}

TEST_F(IOWinListing, ByExtensionMatchesThePattern)
{
    SDirectoryListing files;
    // The extension is given without its dot. The search is flat, so sub\d.txt matches the pattern
    // but is not reached.
    m_IO.ListFiles(files, m_Folder, "txt", false);
    EXPECT_EQ(Sorted(files.m_Names), (std::vector<std::string>{"a.txt"}));

    // Files and folders: the folder named like the pattern is taken and walked.
    SDirectoryListing both;
    m_IO.ListFilesAndFolders(both, m_Folder, "png", true);
    // b.PNG matches png because case is ignored. The folder sub does not match and is left out,
    // while f.png is found through pics.png, whose name its path carries.
    EXPECT_EQ(Sorted(both.m_FolderNames), (std::vector<std::string>{"pics.png"}));
    EXPECT_EQ(Sorted(both.m_Files), (std::vector<std::pair<std::string, std::string>>{
                                        {"b.PNG", "b.PNG"}, {"f.png", "pics.png\\f.png"}}));
}

TEST_F(IOWinListing, ListAllTakesFilesAndFoldersAndForwardSlashFolders)
{
    SDirectoryListing listing;
    std::string slashed = m_Folder;
    // Just the separators change, for example C:\temp\x to C:/temp/x, and the listing must come
    // out the same.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    m_IO.ListAll(listing, slashed, false);
    EXPECT_EQ(Sorted(listing.m_Names), (std::vector<std::string>{"a.txt", "b.PNG", "c.tmp", "noext", "pics.png", "sub"}));
}

TEST_F(IOWinListing, MissingFolderListsNothing)
{
    SDirectoryListing listing;
    m_IO.ListAll(listing, m_Folder + "\\does_not_exist", true);
    EXPECT_TRUE(listing.m_Names.empty());
}

TEST(IOWin, DirectoriesAndFiles)
{
    CTempPath root("iowin_dirs");
    CIOWin io;
    // The helper has only chosen a path so far; nothing exists there until CreateDirectory runs.
    EXPECT_FALSE(io.IsDirectory(root.String()));
    EXPECT_TRUE(io.CreateDirectory(root.String()));
    EXPECT_TRUE(io.IsDirectory(root.String()));
    EXPECT_FALSE(io.CreateDirectory(root.String())); // already there

    const std::string filePath = (root.Get() / "data.bin").string();
    {
        // The inner block closes the stream, so the four bytes are on disk when the size is asked
        // for below.
        std::ofstream stream(filePath, std::ios::binary);
        stream << "abcd";
    }
    EXPECT_FALSE(io.IsDirectory(filePath));

    CFileStream* pFile = io.OpenFile(filePath);
    CFileStream* pMissing = io.OpenFile((root.Get() / "missing.bin").string().c_str());
    ASSERT_NE(pFile, nullptr);
    ASSERT_NE(pMissing, nullptr); // returned even though opening failed
    EXPECT_TRUE(pFile->IsOpen());
    EXPECT_EQ(pFile->GetSize(), 4);
    EXPECT_TRUE(pMissing->IsNotOpen());
    // A stream that failed to open is tracked like the other, so the list can hold files that are
    // not open.
    EXPECT_EQ(io.GetOpenedFiles().GetCount(), 2u);
    EXPECT_TRUE(io.GetOpenedFiles().Contains(pMissing));

    // The IO keeps the list but not the files.
    delete pFile;
    delete pMissing;
}
