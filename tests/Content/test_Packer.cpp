/*
 * Checks that a folder is packed into one package file and that the package reads back to the same
 * keys and bytes. The tests write files into temporary folders, run CContentPacker over them, and
 * then either read the result through CPakReader or compare raw bytes. Another group makes packing
 * fail and expects a reason in GetError and, where the output path could have been written, no
 * output file. The last tests plug in conversion steps chosen by file extension, which may replace
 * one source with several entries or stop the run.
 */
#include "Content/kv_ContentPacker.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_PakWriter.h"
#include "kv_ContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace Korvane;
using namespace ContentTest;

namespace
{
    // The length is given because the text starts with a zero byte and would otherwise be empty.
    // The bytes include a line ending and 0xFF, so a text-mode read or write that translates line
    // endings would change them, as would any character conversion.
    const std::string BINARY = std::string("\0\1\2PAK0\r\n\xff", 10);

    // The flag changes just the order in which the files are created, never their names or
    // content, so both forms must pack to the same bytes.
    void WriteSampleFolder(const CTempFolder& folder, bool bReversed)
    {
        std::vector<std::pair<std::string, std::string>> files = {
            {"Engine.script", "ENGINE e\n{\n}\n"},
            {"Nodes/Opus.script", "OPUS o\n{\n}\n"},
            {"Nodes/Scene_Quellory/Assets/data.bin", BINARY},
            {"Nodes/Scene_Quellory/Assets/empty.txt", ""},
        };
        if (bReversed)
            std::reverse(files.begin(), files.end());
        for (const auto& [strPath, strBytes] : files)
            folder.Write(strPath, strBytes);
    }

    // Collects the package as a map from key to content. The checks are EXPECT and not ASSERT
    // because ASSERT returns without a value and so does not compile in a function that returns
    // one. Seek comes first for each entry, since ReadBytes reads from the current position.
    std::map<std::string, std::string> ReadPackage(const std::filesystem::path& path)
    {
        std::map<std::string, std::string> contents;
        CPakReader reader;
        EXPECT_TRUE(reader.OpenPackage(path.string()));
        for (const auto& [strKey, entry] : reader.GetEntries())
        {
            EXPECT_TRUE(reader.Seek(strKey));
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(reader.ReadBytes(bytes, entry.m_ullSize));
            contents[strKey] = std::string(bytes.begin(), bytes.end());
        }
        return contents;
    }

    // Path separators become backslashes in the keys on every platform, so look-ups must use
    // "Nodes\\Opus.script". The empty file still counts as an entry, which makes four. The entry's
    // first name is the bare file name without its folders.
    TEST(Packer, RoundTripGivesKeysWithBackslashesAndTheBytes)
    {
        CTempFolder source;
        WriteSampleFolder(source, false);
        CTempFolder output;
        const auto package = output.Get() / "Quellory.dat";
        CContentPacker packer;
        ASSERT_TRUE(packer.Pack(source.Get(), package)) << packer.GetError();
        EXPECT_EQ(packer.GetPackedEntryCount(), 4u);

        const std::map<std::string, std::string> expected = {
            {"Engine.script", "ENGINE e\n{\n}\n"},
            {"Nodes\\Opus.script", "OPUS o\n{\n}\n"},
            {"Nodes\\Scene_Quellory\\Assets\\data.bin", BINARY},
            {"Nodes\\Scene_Quellory\\Assets\\empty.txt", ""},
        };
        EXPECT_EQ(ReadPackage(package), expected);

        CPakReader reader;
        ASSERT_TRUE(reader.OpenPackage(package.string()));
        EXPECT_EQ(reader.FindEntry("Nodes\\Opus.script")->m_strFirstName, "Opus.script");
    }

    TEST(Packer, SameFilesGiveTheSameBytesWhateverTheirOrder)
    {
        CTempFolder first;
        WriteSampleFolder(first, false);
        CTempFolder second;
        WriteSampleFolder(second, true);
        CTempFolder output;
        // One packer makes all three packages, so nothing left over from one run may reach the
        // next. Comparing a with b tests the creation order; comparing a with c tests a plain
        // repeat.
        CContentPacker packer;
        ASSERT_TRUE(packer.Pack(first.Get(), output.Get() / "a.dat")) << packer.GetError();
        ASSERT_TRUE(packer.Pack(second.Get(), output.Get() / "b.dat")) << packer.GetError();
        ASSERT_TRUE(packer.Pack(first.Get(), output.Get() / "c.dat")) << packer.GetError();
        const std::string strA = ReadBytes(output.Get() / "a.dat");
        // Guards the comparisons below, which would also succeed if nothing had been written and
        // all the strings were empty.
        EXPECT_FALSE(strA.empty());
        EXPECT_EQ(strA, ReadBytes(output.Get() / "b.dat"));
        EXPECT_EQ(strA, ReadBytes(output.Get() / "c.dat"));
    }

    // Header, data in key order, directory in key order.
    TEST(Packer, WritesTheFormatByteForByte)
    {
        CPakWriter writer;
        // Added in reverse so that the writer has to sort. The key comes first here, whereas a
        // directory record stores the first name before the key.
        writer.AddEntry("b", "B", {'x', 'y', 'z'});
        writer.AddEntry("a", "A", {'q'});
        const std::vector<uint8_t> bytes = writer.Build();
        // The header takes 4 + 4 + 4 + 8 = 20 bytes, so "q" lies at 20, "xyz" at 21, and the
        // directory starts at 24. Each record is 4 + 1 + 4 + 1 + 8 + 8 = 26 bytes, giving 24 + 52
        // = 76 in total. The offsets count from the start of the package, not from the end of the
        // header.
        const std::string strExpected = std::string("PAK0") + U32(1) + U32(2) + U64(24) + "q" + "xyz" +
                                        U32(1) + "A" + U32(1) + "a" + U64(20) + U64(1) +
                                        U32(1) + "B" + U32(1) + "b" + U64(21) + U64(3);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), strExpected);
        EXPECT_EQ(writer.GetPackageSize(), strExpected.size());
    }

    // On the second run the package from the first already lies in the source folder. If it were
    // packed as content, the new file would contain the old one and grow with each run.
    TEST(Packer, PackageInsideTheFolderIsNotPackedIntoItself)
    {
        CTempFolder source;
        source.Write("Engine.script", "ENGINE e\n{\n}\n");
        CContentPacker packer;
        const auto package = source.Get() / "Quellory.dat";
        ASSERT_TRUE(packer.Pack(source.Get(), package)) << packer.GetError();
        const std::string strFirst = ReadBytes(package);
        ASSERT_TRUE(packer.Pack(source.Get(), package)) << packer.GetError();
        EXPECT_EQ(ReadBytes(package), strFirst);
    }

    struct SNameCase
    {
        const char* m_szName;
        std::string m_strText;
        bool m_bStorable;
    };

    // The rule covers a single name, not a path. A backslash is refused because it separates
    // folders in keys, so a name containing one could not be told from a nested file. Control
    // bytes and bytes outside ASCII are refused too; the accented letter is two such bytes in
    // UTF-8.
    TEST(Packer, StorableNames)
    {
        const SNameCase rows[] = {
            {"Plain", "Opus.script", true},
            {"SpacesAndPunctuation", "My file (1)-x_y.txt", true},
            {"Empty", "", false},
            {"Backslash", "a\\b", false},
            {"ControlByte", "a\tb", false},
            {"NonAscii", "caf\xc3\xa9.script", false},
        };
        for (const SNameCase& row : rows)
            EXPECT_EQ(CContentPacker::IsStorableName(row.m_strText), row.m_bStorable) << row.m_szName;
    }

    // The checks look for a phrase within the error, which leaves the packer free to add details
    // such as the path.
    TEST(Packer, MissingFolderFails)
    {
        CTempFolder output;
        CContentPacker packer;
        EXPECT_FALSE(packer.Pack(output.Get() / "nothing-here", output.Get() / "out.dat"));
        EXPECT_NE(packer.GetError().find("content folder not found"), std::string::npos) << packer.GetError();
        EXPECT_FALSE(std::filesystem::exists(output.Get() / "out.dat"));
    }

    // One bad name, even in a subfolder, fails the whole run. The file is not skipped silently and
    // no partial package is left behind.
    TEST(Packer, NameThatCannotBeStoredFails)
    {
        CTempFolder source;
        source.Write("Nodes/caf\xc3\xa9.script", "x");
        CTempFolder output;
        CContentPacker packer;
        EXPECT_FALSE(packer.Pack(source.Get(), output.Get() / "out.dat"));
        EXPECT_NE(packer.GetError().find("cannot store the name"), std::string::npos) << packer.GetError();
        EXPECT_FALSE(std::filesystem::exists(output.Get() / "out.dat"));
    }

    TEST(Packer, UnwritableOutputFails)
    {
        CTempFolder source;
        source.Write("Engine.script", "x");
        CContentPacker packer;
        // The parent folder does not exist and the packer does not create it, so opening the
        // output fails although the content itself is fine.
        EXPECT_FALSE(packer.Pack(source.Get(), source.Get() / "no-such-folder" / "out.dat"));
        EXPECT_NE(packer.GetError().find("cannot create"), std::string::npos) << packer.GetError();
    }

#if !defined(_WIN32)
    // The link points to a name that is never created, so it is neither a file nor a folder.
    // Packing must report it instead of leaving it out. On Windows, creating a symbolic link
    // usually needs extra rights.
    TEST(Packer, FileThatIsNotRegularFails)
    {
        CTempFolder source;
        source.Write("Engine.script", "x");
        std::filesystem::create_symlink(source.Get() / "gone", source.Get() / "dangling.script");
        CTempFolder output;
        CContentPacker packer;
        EXPECT_FALSE(packer.Pack(source.Get(), output.Get() / "out.dat"));
        EXPECT_NE(packer.GetError().find("not a regular file"), std::string::npos) << packer.GetError();
    }
#endif

    // A step turns ".txt" sources into an upper-cased ".up" entry plus a
    // second entry; a failing step stops the packing with its reason.
    bool UpperCaseStep(const SPackFile& source, std::vector<SPackFile>& outputs, std::string& /*strError*/)
    {
        SPackFile converted = source;
        // The bytes are unsigned, which keeps them in the range std::toupper accepts; a negative
        // char value would be undefined behaviour.
        for (uint8_t& byte : converted.m_Data)
            byte = static_cast<uint8_t>(std::toupper(byte));
        // Removes the last four characters, so this step fits only extensions of that length:
        // "Assets\note.TXT" becomes "Assets\note.up". The source itself is not added to the
        // outputs, and so it disappears from the package.
        converted.m_strKey = source.m_strKey.substr(0, source.m_strKey.size() - 4) + ".up";
        outputs.push_back(converted);
        SPackFile extra = source;
        extra.m_strKey += ".len";
        // Stores the size in a single byte, which is enough for the three-byte sample.
        extra.m_Data = {static_cast<uint8_t>(source.m_Data.size())};
        outputs.push_back(extra);
        return true;
    }

    bool FailingStep(const SPackFile&, std::vector<SPackFile>&, std::string& strError)
    {
        strError = "cannot compile";
        return false;
    }

    TEST(Packer, StepsTransformTheFilesOfTheirExtension)
    {
        CTempFolder source;
        source.Write("Assets/note.TXT", "abc");
        source.Write("Assets/keep.bin", "abc");
        CTempFolder output;
        // The step is registered for ".txt" while the file ends in ".TXT", so extensions are
        // matched without regard to case. The ".bin" file has no step and is stored unchanged.
        CContentPacker packer({{".txt", &UpperCaseStep}});
        ASSERT_TRUE(packer.Pack(source.Get(), output.Get() / "out.dat")) << packer.GetError();
        const std::map<std::string, std::string> expected = {
            {"Assets\\keep.bin", "abc"},
            {"Assets\\note.up", "ABC"},
            {"Assets\\note.TXT.len", std::string(1, '\3')},
        };
        EXPECT_EQ(ReadPackage(output.Get() / "out.dat"), expected);
    }

    // The step's own reason has to reach GetError, and no package may be created, as with the
    // packer's own failures.
    TEST(Packer, FailingStepStopsThePacking)
    {
        CTempFolder source;
        source.Write("Shaders/a.hlsl", "float4 main() : SV_Target { return 0; }");
        CTempFolder output;
        CContentPacker packer({{".hlsl", &FailingStep}});
        EXPECT_FALSE(packer.Pack(source.Get(), output.Get() / "out.dat"));
        EXPECT_NE(packer.GetError().find("cannot compile"), std::string::npos) << packer.GetError();
        EXPECT_FALSE(std::filesystem::exists(output.Get() / "out.dat"));
    }
}
