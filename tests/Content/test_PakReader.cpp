/*
 * Feeds CPakReader package files assembled byte by byte, so that damaged ones can be tested
 * without relying on the writer. Small builders produce the header, the records and whole
 * packages; a table of such packages is written to disk, opened, and compared with the entries
 * that should survive. The other tests follow an entry from look-up through Seek to reading,
 * including scripts parsed straight from the reader's stream. Two outcomes are kept apart: a
 * broken directory makes opening fail, while an entry with an impossible range is merely left out.
 */
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "kv_ContentTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Korvane;
using namespace ContentTest;

namespace
{
    // The fields stand in the order in which Record writes them, and the tables fill them by
    // position, so reordering them would change the fixtures.
    struct SRecord
    {
        std::string m_strFirstName;
        std::string m_strKey;
        uint64_t m_ullOffset;
        uint64_t m_ullSize;
    };

    // Always 20 bytes: 4 for the tag, 4 for the version, 4 for the count and 8 for the directory
    // offset. The count and offset are taken as given, which lets a fixture claim more than the
    // file holds.
    std::string Header(uint32_t uiCount, uint64_t ullDirectoryOffset)
    {
        return std::string("PAK0") + U32(1) + U32(uiCount) + U64(ullDirectoryOffset);
    }

    // Each string is preceded by its byte length and has no terminator. A record is 24 bytes plus
    // both strings, so "a" with "A.script" takes 33.
    std::string Record(const SRecord& record)
    {
        return U32(static_cast<uint32_t>(record.m_strFirstName.size())) + record.m_strFirstName +
               U32(static_cast<uint32_t>(record.m_strKey.size())) + record.m_strKey + U64(record.m_ullOffset) + U64(record.m_ullSize);
    }

    // Header, then data, then a directory of the given records.
    std::string Package(const std::string& strData, const std::vector<SRecord>& records)
    {
        std::string strDirectory;
        for (const SRecord& record : records)
            strDirectory += Record(record);
        // The directory follows the data directly. With the 11 bytes of DATA it starts at 20 + 11
        // = 31.
        return Header(static_cast<uint32_t>(records.size()), 20 + strData.size()) + strData + strDirectory;
    }

    // Data region of the fixtures: "hello" at 20, "world!" at 25.
    const std::string DATA = "helloworld!";

    struct SPackageCase
    {
        const char* m_szName;
        std::string m_strBytes;
        // The expected result of OpenPackage. It is true even when entries are rejected, as long
        // as the directory itself can be read to its end.
        bool m_bReadable;
        std::map<std::string, std::pair<uint64_t, uint64_t>> m_Entries; // key: offset, size
    };

    void PrintTo(const SPackageCase& row, std::ostream* os) { *os << row.m_szName; }

    // EntryRangeWrapsAround has a size of 2^64 - 11, so offset plus size overflows to 14, which
    // looks as if it were inside the file; the check has to survive that sum.
    // DirectoryCutInARecord keeps 12 bytes of a 33-byte record and so ends three bytes into the
    // key. TruncatedHeader stops just before the directory offset. An empty key is a valid key,
    // and a key is cut at its first zero byte, so "Ke\0y" is found as "Ke".
    const SPackageCase PACKAGE_CASES[] = {
        {"Good", Package(DATA, {{"a", "A.script", 20, 5}, {"b", "Nodes\\B.script", 25, 6}}), true,
         {{"A.script", {20, 5}}, {"Nodes\\B.script", {25, 6}}}},
        {"NoEntries", Header(0, 20), true, {}},
        {"EmptyFile", "", false, {}},
        {"TruncatedHeader", Header(1, 20).substr(0, 12), false, {}},
        {"DirectoryPastTheEnd", Header(1, 4000) + DATA, false, {}},
        {"DirectoryCutInARecord", Package(DATA, {{"a", "A.script", 20, 5}}).substr(0, 20 + DATA.size() + 12), false, {}},
        // A count far beyond what the file holds must end at the end of the file.
        {"HugeCount", Header(0xFFFFFFFFu, 20 + DATA.size()) + DATA + Record({"a", "A.script", 20, 5}), false, {}},
        {"HugeKeyLength", Header(1, 20) + U32(1) + "a" + U32(0xFFFFFFF0u) + "A.script", false, {}},
        {"EntryRangePastTheEnd", Package(DATA, {{"a", "A.script", 20, 5}, {"b", "Big", 25, 1000}}), true, {{"A.script", {20, 5}}}},
        {"EntryOffsetPastTheEnd", Package(DATA, {{"b", "Far", 100000, 1}, {"a", "A.script", 20, 5}}), true, {{"A.script", {20, 5}}}},
        {"EntryRangeWrapsAround", Package(DATA, {{"b", "Wrap", 25, UINT64_MAX - 10}}), true, {}},
        {"EntryEndingAtTheFileEnd", Header(1, 20) + Record({"a", "Dir", 0, 20 + 8 + 3 + 16}), true, {{"Dir", {0, 47}}}},
        {"LaterDuplicateWins", Package(DATA, {{"a", "K", 20, 5}, {"b", "K", 25, 6}}), true, {{"K", {25, 6}}}},
        {"KeysDifferingInCaseAreDistinct", Package(DATA, {{"a", "Key", 20, 5}, {"b", "KEY", 25, 6}}), true,
         {{"Key", {20, 5}}, {"KEY", {25, 6}}}},
        {"EmptyNames", Package(DATA, {{"", "", 20, 5}}), true, {{"", {20, 5}}}},
        {"KeyCutAtAZeroByte", Package(DATA, {{"a", std::string("Ke\0y", 4), 20, 5}}), true, {{"Ke", {20, 5}}}},
        {"MagicAndVersionAreNotChecked", "JUNK" + U32(99) + Package(DATA, {{"a", "A", 20, 5}}).substr(8), true, {{"A", {20, 5}}}},
    };

    class PackageDirectory : public testing::TestWithParam<SPackageCase>
    {
    };

    // Collects what the reader holds and compares whole maps, so an extra entry fails the test
    // just as a missing one does. The entry's own key must also agree with the key it is filed
    // under.
    TEST_P(PackageDirectory, HoldsExactlyTheReadableEntries)
    {
        const SPackageCase& row = GetParam();
        CTempFolder folder;
        const std::string strPath = folder.Write("package.dat", row.m_strBytes).string();
        CPakReader reader;
        EXPECT_EQ(reader.OpenPackage(strPath), row.m_bReadable);
        std::map<std::string, std::pair<uint64_t, uint64_t>> entries;
        for (const auto& [strKey, entry] : reader.GetEntries())
        {
            EXPECT_EQ(entry.m_strKey, strKey);
            entries[strKey] = {entry.m_ullOffset, entry.m_ullSize};
        }
        EXPECT_EQ(entries, row.m_Entries);
    }

    INSTANTIATE_TEST_SUITE_P(Fixtures, PackageDirectory, testing::ValuesIn(PACKAGE_CASES),
                             [](const testing::TestParamInfo<SPackageCase>& info) { return info.param.m_szName; });

    // Keys are case-sensitive here, so "a.script" does not find "A.script". Offset and size answer
    // 0 for a missing key, which an existing empty entry could give as well for its size; the
    // result of Seek is what tells the two apart.
    TEST(PakReader, LookUpsAndSeek)
    {
        CTempFolder folder;
        const std::string strPath = folder.Write("package.dat", Package(DATA, {{"first", "A.script", 20, 5}, {"b", "B", 25, 6}})).string();
        CPakReader reader;
        ASSERT_TRUE(reader.OpenPackage(strPath));
        EXPECT_EQ(reader.GetOffset("B"), 25u);
        EXPECT_EQ(reader.GetSize("B"), 6u);
        ASSERT_NE(reader.FindEntry("A.script"), nullptr);
        EXPECT_EQ(reader.FindEntry("A.script")->m_strFirstName, "first");

        // A missing key gives 0, 0 and does not move the file.
        reader.Seek(static_cast<int64_t>(3));
        EXPECT_EQ(reader.GetOffset("a.script"), 0u);
        EXPECT_EQ(reader.GetSize("a.script"), 0u);
        EXPECT_FALSE(reader.Seek(std::string("a.script")));
        EXPECT_EQ(reader.Tell(), 3);

        ASSERT_TRUE(reader.Seek(std::string("B")));
        // Entry offsets count from the start of the package, so after the seek the position equals
        // the stored offset.
        EXPECT_EQ(reader.Tell(), 25);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(reader.ReadBytes(bytes, reader.GetSize("B")));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "world!");
    }

    // The entry claims bytes 25 to 1025 of a much shorter file. Opening still succeeds, and the
    // rejected entry is counted but behaves like a missing key. Loading a script from it then
    // covers an empty range and yields no entities instead of failing.
    TEST(PakReader, EntryWithABadRangeIsNotReadable)
    {
        CTempFolder folder;
        const std::string strPath = folder.Write("package.dat", Package(DATA, {{"b", "Big", 25, 1000}})).string();
        CPakReader reader;
        ASSERT_TRUE(reader.OpenPackage(strPath));
        EXPECT_FALSE(reader.Seek(std::string("Big")));
        EXPECT_EQ(reader.GetRejectedEntryCount(), 1u);
        CScript script;
        script.LoadStream(&reader, reader.GetOffset("Big"), reader.GetSize("Big"));
        EXPECT_EQ(script.GetEntityCount(), 0u);
    }

    // The text reader reads through the package's own handle, entry by entry.
    TEST(PakReader, ScriptsAreReadFromTheirEntries)
    {
        // The closing brace is left out on purpose of the test: the block has to end with the
        // entry. A parser that ran past the entry's 16 bytes would go on into "TWO b" and the
        // description would differ.
        const std::string strFirst = "ONE a\n{\n  k = 1\n";
        const std::string strSecond = "TWO b\n{\n  k = 2\n}\n";
        CTempFolder folder;
        const std::string strPath =
            folder.Write("package.dat", Package(strFirst + strSecond, {{"1", "One", 20, strFirst.size()},
                                                                        {"2", "Two", 20 + strFirst.size(), strSecond.size()}}))
                .string();
        CPakReader reader;
        ASSERT_TRUE(reader.OpenPackage(strPath));

        CScript first;
        reader.Seek(std::string("One"));
        first.LoadStream(&reader, reader.GetOffset("One"), reader.GetSize("One"));
        EXPECT_EQ(DescribeScript(first), "ONE \"a\" {k=1}\n");

        CScript second;
        // The same reader serves both scripts, so it has to be moved again after the first one.
        // The second entry starts at 20 + 16 = 36.
        reader.Seek(std::string("Two"));
        second.LoadStream(&reader, reader.GetOffset("Two"), reader.GetSize("Two"));
        EXPECT_EQ(DescribeScript(second), "TWO \"b\" {k=2}\n");
    }

    TEST(PakReader, MissingPackageRecordsTheMessageAndHasNoEntries)
    {
        CTempFolder folder;
        const std::string strPath = (folder.Get() / "missing.dat").string();
        CPakReader reader;
        EXPECT_FALSE(reader.OpenPackage(strPath));
        // Converted to std::string so that the texts are compared and not two pointers.
        EXPECT_EQ(std::string(GetLastMessage()), "Can't open file: " + strPath + " in mode: rb");
        EXPECT_TRUE(reader.GetEntries().empty());
        // With no file open, reading the directory and seeking must both report failure, so a
        // caller that ignored the result of OpenPackage still gets a defined answer.
        EXPECT_FALSE(reader.ReadDirectory());
        EXPECT_FALSE(reader.Seek(std::string("A")));
    }
}
