/*
 * Checks how paths are brought into one form, split into parts and edited, and which relative
 * names are accepted. Normalising comes first: separators become backslashes and control bytes
 * disappear, and the folder, file name, stem and extension are then cut from that text. The
 * editing calls must keep the parts and the full path in step. The last two tests cover folder
 * names and excluded extensions for directory listings, and names that must not lead out of their
 * folder.
 */
#include "Core/kv_IO.h"
#include "Core/kv_Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;

TEST(Path, Normalise)
{
    // A drive colon gets a separator only when text follows it, so "C:" alone stays as it is. In
    // the control byte row the literal is split before "c" because a hexadecimal escape takes
    // every hex digit that follows, and c is one.
    const struct
    {
        const char* szName;
        std::string text;
        std::string expected;
    } cases[] = {
        {"SeparatorInsertedAfterDriveColon", "C:Data", "C:\\Data"},
        {"DriveWithSeparatorUnchanged", "C:\\Data", "C:\\Data"},
        {"ForwardSlashesBecomeBackslashes", "a/b/c.txt", "a\\b\\c.txt"},
        {"DriveWithForwardSlashGetsOneSeparator", "C:/Data/x", "C:\\Data\\x"},
        {"TrailingColonGetsNothing", "C:", "C:"},
        {"ControlBytesDropped", "a\tb\r\n\x01" "c", "abc"},
        // A non-ASCII folder keeps its bytes (Latin-1 and UTF-8 alike).
        {"BytesAbove127Kept", "Caf\xE9\\x", "Caf\xE9\\x"},
        {"Utf8Kept", "M\xC3\xBCsik\\a.b", "M\xC3\xBCsik\\a.b"},
        {"Empty", "", ""},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(CPath::Normalise(row.text), row.expected);
    }
}

TEST(Path, Split)
{
    const struct
    {
        const char* szName;
        std::string text;
        std::vector<std::string> components;
        // The extension starts at the first dot of the file name, so "a.b.c" has the stem "a" and
        // the extension "b.c". The excluded extension test further down goes by the last dot
        // instead.
        std::string folder, fileName, stem, extension;
    } cases[] = {
        {"FolderAndFile", "C:\\Data\\wall.tga", {"C:", "Data"}, "C:\\Data\\", "wall.tga", "wall", "tga"},
        {"TwoDotsSplitAtTheFirst", "dir\\a.b.c", {"dir"}, "dir\\", "a.b.c", "a", "b.c"},
        {"TrailingSeparatorHasNoFileName", "C:\\Data\\", {"C:", "Data"}, "C:\\Data\\", "", "", ""},
        {"ForwardSlashesSplitAlike", "C:/Data/wall.tga", {"C:", "Data"}, "C:\\Data\\", "wall.tga", "wall", "tga"},
        {"NoDotNoExtension", "Nodes\\Opus", {"Nodes"}, "Nodes\\", "Opus", "Opus", ""},
        {"EmptyComponentsKept", "a\\\\b", {"a", ""}, "a\\\\", "b", "b", ""},
        {"FileOnly", "x.script", {}, "", "x.script", "x", "script"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        const CPath path(row.text);
        // The file name is not a component. Two separators in a row leave an empty component, so
        // the folder text can be rebuilt exactly.
        EXPECT_EQ(path.GetComponents(), row.components);
        EXPECT_EQ(path.GetFolder(), row.folder);
        EXPECT_EQ(path.GetFileName(), row.fileName);
        EXPECT_EQ(path.GetStem(), row.stem);
        EXPECT_EQ(path.GetExtension(), row.extension);
        EXPECT_EQ(path.GetFullPath(), row.folder + row.fileName);
    }
}

TEST(Path, DefaultIsDriveRoot)
{
    const CPath path;
    EXPECT_EQ(path.GetFullPath(), "C:\\");
    EXPECT_EQ(path.GetFolder(), "C:\\");
    // The drive root shows in the folder text but not in the components, unlike "C:\\Data\\",
    // where "C:" is listed as one.
    EXPECT_TRUE(path.GetComponents().empty());
    EXPECT_EQ(path.GetFileName(), "");
}

TEST(Path, EditingKeepsPartsConsistent)
{
    CPath path("a.b.c");
    // Everything after the first dot is replaced, so "b.c" goes as a whole and the result is
    // "a.x", not "a.b.x".
    path.SetExtension("x");
    EXPECT_EQ(path.GetFileName(), "a.x");
    EXPECT_EQ(path.GetFullPath(), "a.x");

    CPath key("Assets\\Textures\\Wall.script");
    key.SetFileName("wall.tga");
    key.SetExtension("texture");
    EXPECT_EQ(key.GetFullPath(), "Assets\\Textures\\wall.texture");

    // The trailing separator makes "Content" a folder. Without it, "Content" would be taken as the
    // file name.
    CPath folder("Content\\");
    folder.PushFolder("Nodes");
    folder.PushFolder("Opus");
    EXPECT_EQ(folder.GetFullPath(), "Content\\Nodes\\Opus\\");
    folder.PopFolder();
    EXPECT_EQ(folder.GetFolder(), "Content\\Nodes\\");

    CPath script("Nodes\\Intro\\Assets\\Objects3D.script");
    // Only the last folder goes; the file name stays and moves up one level.
    script.PopFolder();
    EXPECT_EQ(script.GetFullPath(), "Nodes\\Intro\\Objects3D.script");

    // Popping past the first component leaves an empty folder, never a crash.
    CPath bare("file.txt");
    bare.PopFolder();
    EXPECT_EQ(bare.GetFullPath(), "file.txt");
    EXPECT_TRUE(bare.GetComponents().empty());
}

TEST(IO, NormaliseFolderAndExcludedExtensions)
{
    EXPECT_EQ(CIO::NormaliseFolder("C:Data"), "C:\\Data\\");
    EXPECT_EQ(CIO::NormaliseFolder("a/b/"), "a\\b\\");
    // An empty folder gets no separator, because a lone backslash would mean the root of the
    // drive.
    EXPECT_EQ(CIO::NormaliseFolder(""), "");

    SDirectoryListing listing;
    // Entries carry their dot and match in either case: ".BAK" excludes "a.bak". A file called
    // "tmp" has no dot, so ".tmp" does not match it.
    listing.m_ExcludedExtensions = {".tmp", ".BAK"};
    const struct
    {
        const char* szName;
        std::string fileName;
        bool bExcluded;
    } cases[] = {
        {"ExactExtension", "a.tmp", true},
        {"OtherCase", "a.bak", true},
        {"LastDotCounts", "a.tmp.png", false},
        {"NoDot", "tmp", false},
        {"Kept", "a.png", false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(CIO::IsExcludedFile(listing, row.fileName), row.bExcluded);
    }
}

TEST(Path, SafeRelativeNamesStayInsideTheirFolder)
{
    const struct
    {
        const char* szName;
        // A std::string with an explicit length can hold a zero byte. From a plain literal the
        // text would end at "Tra" and pass as an ordinary name.
        std::string text;
        bool bSafe;
    } cases[] = {
        {"PlainName", "Track_01", true},
        {"SubFolder", "Tracks\\Track_01", true},
        {"SubFolderWithSlash", "Tracks/Track_01", true},
        {"DotsInsideAName", "Track..01", true},
        {"ThreeDots", "...", true},
        {"CurrentFolder", ".\\Track", true},
        {"Parent", "..", false},
        {"ParentFirst", "..\\Track", false},
        {"ParentWithSlash", "../Track", false},
        {"ParentLast", "Tracks\\..", false},
        {"ParentDeepInside", "Tracks\\..\\..\\Track", false},
        {"ParentsToWindows", "..\\..\\..\\windows\\win.ini", false},
        {"RootedBackslash", "\\Track", false},
        {"UncShare", "\\\\server\\share\\Track", false},
        {"RootedSlash", "/tmp/Track", false},
        {"DriveAbsolute", "C:\\Track", false},
        {"DriveRelative", "C:Track", false},
        {"StreamOrDriveLater", "Tracks\\C:Track", false},
        {"ControlByteBetweenDots", std::string(".\x01.\\Track"), false},
        {"ZeroByte", std::string("Tra\0ck", 6), false},
        {"Empty", "", false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        // Two dots count only as a complete component, so "Track..01" and "..." pass. Control
        // bytes have to be refused here because normalising drops them: a dot, byte 1 and a dot
        // would turn into the parent folder afterwards.
        EXPECT_EQ(IsSafeRelativeName(row.text), row.bSafe);
    }
}
