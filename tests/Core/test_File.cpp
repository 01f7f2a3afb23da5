/*
 * Checks file access in layers: CFile with its failure message, CBinaryReader for numbers, counted
 * strings and byte blocks, and CTextReader for lines. The usual pattern is to write known bytes to
 * a temporary path, open a reader on it and compare the values and often the position left behind.
 * Reads that cannot be met give zero or empty results, and the tests fix where the position ends
 * up. A text reader can open its own file or borrow the handle of an IInputStream, which
 * CStreamFile supplies.
 */
#include "Core/kv_BinaryReader.h"
#include "Core/kv_File.h"
#include "Core/kv_Message.h"
#include "Core/kv_TextReader.h"

#include "Core/kv_TempFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Korvane;
using KorvaneTest::CTempPath;
using KorvaneTest::U32;
using KorvaneTest::U64;

TEST(File, OpenMeasuresSizeAndReadsBytes)
{
    CTempPath file("file");
    file.Write("hello");
    CFile reader("rb");
    ASSERT_TRUE(reader.Open(file.String()));
    EXPECT_EQ(reader.GetSize(), 5);
    EXPECT_EQ(reader.Tell(), 0);
    // Zero filled, so the five bytes read are followed by a terminator when the buffer is turned
    // into a string.
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 8), 5u);
    EXPECT_EQ(std::string(buffer), "hello");
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(reader.Seek(1), 0);
    EXPECT_EQ(reader.GetRemaining(), 4u);
    EXPECT_FALSE(reader.IsAtEnd());
}

TEST(File, FailedOpenRecordsPathAsTextAndLeavesAHarmlessFile)
{
    // Only the name is made here, not the folder, so opening a file inside it must fail.
    CTempPath folder("missing_%s_%n_dir");
    const std::string path = (folder.Get() / "100%d.dat").string();
    ClearLastMessage();
    CFile reader("rb");
    EXPECT_FALSE(reader.Open(path));
    // The path's '%' characters arrive as text: it is an argument, not the format.
    EXPECT_EQ(std::string(GetLastMessage()), "Can't open file: " + path + " in mode: rb");

    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(reader.Read(buffer, 4), 0u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(reader.Seek(0), -1);
    EXPECT_EQ(reader.Tell(), -1);
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_FALSE(reader.IsOpen());
}

TEST(File, VeryLongPathInMessageIsCut)
{
    const std::string path = std::string(3000, 'p');
    CFile reader("rb");
    EXPECT_FALSE(reader.Open(path));
    // The message is limited to 1023 characters. The fixed text before the path takes 17, which
    // leaves room for 1006 of the 3000 letters.
    EXPECT_EQ(std::string(GetLastMessage()).size(), 1023u);
}

namespace BinaryReaderTest
{
    // One fixture file per case; the reader runs a script of reads over it.
    struct SBinaryCase
    {
        const char* szName;
        std::string bytes;
        std::vector<std::string> expectedStrings; // ReadString results in order
        // Position after all reads of the row, counting 4 bytes for each length: strings of 1 and
        // 2 bytes end at 4 + 1 + 4 + 2 = 11.
        int64_t iExpectedPositionAfter;
    };

    // A length of 5 moves the position by 4 + 5 = 9 bytes even though the text stops at the zero
    // after "ab". A length beyond the end gives an empty string and leaves the position at the
    // end: 4 + 3 = 7 for a claimed 100. Literals that contain zero bytes need an explicit size, or
    // std::string would cut them at the first zero.
    const SBinaryCase kStringCases[] = {
        {"PlainText", U32(3) + "abc", {"abc"}, 7},
        {"EmptyConsumesFourBytes", U32(0) + "rest", {""}, 4},
        {"TextEndsAtFirstZero", U32(5) + std::string("ab\0cd", 5), {"ab"}, 9},
        {"TwoStringsInARow", U32(1) + "x" + U32(2) + "yz", {"x", "yz"}, 11},
        // The count claims more than the file holds: nothing is trusted.
        {"TruncatedLengthGivesEmpty", U32(100) + "abc", {""}, 7},
        {"HugeLengthGivesEmpty", U32(0xFFFFFFFFu) + "abc", {""}, 7},
        {"CountItselfCut", std::string("\x02\x00", 2), {""}, 2},
        {"EmptyFile", "", {"", ""}, 0},
        {"TextExactlyToTheEnd", U32(2) + "ok", {"ok", ""}, 6},
    };

    class BinaryReaderStrings : public ::testing::TestWithParam<SBinaryCase> {};
}
using namespace BinaryReaderTest;

TEST_P(BinaryReaderStrings, ReadStringIsBoundedByTheFile)
{
    const SBinaryCase& row = GetParam();
    CTempPath file("bin");
    file.Write(row.bytes);
    CBinaryReader reader;
    ASSERT_TRUE(reader.Open(file.String()));
    for (const std::string& expected : row.expectedStrings)
        EXPECT_EQ(reader.ReadString(), expected);
    EXPECT_EQ(reader.Tell(), row.iExpectedPositionAfter);
}

INSTANTIATE_TEST_SUITE_P(Core, BinaryReaderStrings, ::testing::ValuesIn(kStringCases),
                         [](const ::testing::TestParamInfo<SBinaryCase>& info) { return std::string(info.param.szName); });

TEST(BinaryReader, NumbersAreLittleEndianAndShortReadsGiveZero)
{
    CTempPath file("bin_numbers");
    file.Write(U32(0x11223344u) + U64(0x0102030405060708ull) + std::string("\xAA\xBB\xCC", 3));
    CBinaryReader reader;
    ASSERT_TRUE(reader.Open(file.String()));
    EXPECT_EQ(reader.ReadUInt32(), 0x11223344u);
    EXPECT_EQ(reader.ReadUInt64(), 0x0102030405060708ull);
    // Three bytes are left: neither value is there in full.
    EXPECT_EQ(reader.ReadUInt32(), 0u);
    EXPECT_EQ(reader.ReadUInt64(), 0u);
    // The failed number reads have used up the remaining bytes, unlike a refused ReadBytes, which
    // stays where it was.
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(BinaryReader, ShortReadOfUInt64GivesZero)
{
    CTempPath file("bin_u64");
    file.Write(std::string("\x01\x02\x03\x04\x05", 5));
    CBinaryReader reader;
    ASSERT_TRUE(reader.Open(file.String()));
    // The five bytes present must not come back as a partial value such as 0x0504030201.
    EXPECT_EQ(reader.ReadUInt64(), 0u);
}

TEST(BinaryReader, ClosedReaderGivesZeroAndEmpty)
{
    CBinaryReader reader;
    EXPECT_EQ(reader.ReadUInt32(), 0u);
    EXPECT_EQ(reader.ReadUInt64(), 0u);
    EXPECT_EQ(reader.ReadString(), "");
    // Filled beforehand to show that a failed ReadBytes empties the vector.
    std::vector<uint8_t> bytes{1, 2};
    EXPECT_FALSE(reader.ReadBytes(bytes, 1));
    EXPECT_TRUE(bytes.empty());
}

TEST(BinaryReader, ReadBytesNeedsAllBytes)
{
    CTempPath file("bin_bytes");
    file.Write("abcdef");
    CBinaryReader reader;
    ASSERT_TRUE(reader.Open(file.String()));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(reader.ReadBytes(bytes, 4));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcd");
    // Two of the six bytes are left, so a request for three is refused as a whole.
    EXPECT_FALSE(reader.ReadBytes(bytes, 3));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reader.Tell(), 4); // a refused read does not move
}

namespace
{
    // The line limit stops the loop if a reader never reports its end, so such an error fails a
    // comparison rather than hanging the run.
    std::vector<std::string> ReadAllLines(CTextReader& reader, size_t uiMaxLines = 100)
    {
        std::vector<std::string> lines;
        while (!reader.IsAtEnd() && lines.size() < uiMaxLines)
            lines.push_back(reader.ReadLine());
        return lines;
    }

    // Stands in for the content package: a binary file whose handle a text
    // reader borrows.
    class CStreamFile : public IInputStream, public CFile
    {
    public:
        CStreamFile() : CFile("rb") {}
        // The handle still belongs to this object, so a stream must outlive the CTextReader
        // attached to it; the tests declare the stream first.
        FILE* GetFileHandle() override { return GetHandle(); }
    };
}

TEST(TextReader, LinesLoseTheirLineEnds)
{
    const struct
    {
        const char* szName;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"LineFeeds", "one\ntwo\n", {"one", "two"}},
        {"LastLineWithoutEnd", "one\ntwo", {"one", "two"}},
        {"EmptyLines", "a\n\nb\n", {"a", "", "b"}},
        {"Blank", "   \n", {"   "}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        CTempPath file("text");
        file.Write(row.bytes);
        CTextReader reader;
        ASSERT_TRUE(reader.Open(file.String()));
        // A final line feed ends the last line and does not start an empty one: two lines that
        // both end in a line feed give two strings, not three.
        EXPECT_EQ(ReadAllLines(reader), row.lines);
    }
}

TEST(TextReader, CarriageReturnsAreStrippedInBinaryStreams)
{
    // Through a binary handle the CR stays in the buffer; the line still ends there.
    CTempPath file("text_crlf");
    file.Write("first\r\nsecond\r\nthird");
    CStreamFile stream;
    ASSERT_TRUE(stream.Open(file.String()));
    CTextReader reader(&stream);
    EXPECT_EQ(ReadAllLines(reader), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(TextReader, LongLineComesBackIn1023CharacterPieces)
{
    std::string line(2000, 'a');
    // Cycling letters make a character that is lost, repeated or swapped at the seam visible.
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = static_cast<char>('a' + i % 26);
    CTempPath file("text_long");
    file.Write(line + "\nnext\n");
    CTextReader reader;
    ASSERT_TRUE(reader.Open(file.String()));
    const std::string first = reader.ReadLine();
    const std::string second = reader.ReadLine();
    EXPECT_EQ(first.size(), 1023u);
    // 2000 - 1023 = 977, and the line feed is consumed with this piece, so no empty line comes
    // before "next".
    EXPECT_EQ(second.size(), 977u);
    EXPECT_EQ(first + second, line);
    EXPECT_EQ(reader.ReadLine(), "next");
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST(TextReader, AttachedStreamReadsFromItsCurrentPosition)
{
    const std::string header = U32(0xDEADBEEFu) + U32(7);
    CTempPath file("text_stream");
    file.Write(header + "ENTITY a\r\n{\r\n}\r\n");
    CStreamFile stream;
    ASSERT_TRUE(stream.Open(file.String()));
    // Skips the 8 header bytes; the attached reader starts from there and not from the beginning
    // of the file.
    ASSERT_EQ(stream.Seek(static_cast<int64_t>(header.size())), 0);

    CTextReader reader(&stream);
    EXPECT_EQ(reader.Tell(), static_cast<int64_t>(header.size()));
    EXPECT_FALSE(reader.IsAtEnd());
    EXPECT_EQ(reader.ReadLine(), "ENTITY a");
    EXPECT_EQ(reader.ReadLine(), "{");
    // Both use one handle, so reading a line through the reader also moves the stream.
    EXPECT_EQ(reader.Tell(), stream.Tell());
    EXPECT_EQ(reader.ReadLine(), "}");
    // The end test is the stream's: its position against its size.
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_TRUE(stream.IsAtEnd());
}

TEST(TextReader, NothingToReadGivesEmptyLines)
{
    CTextReader closed;
    EXPECT_EQ(closed.ReadLine(), "");
    EXPECT_TRUE(closed.IsAtEnd());
    EXPECT_EQ(closed.Tell(), -1);

    CStreamFile unopened;
    CTextReader attached(&unopened);
    EXPECT_EQ(attached.ReadLine(), "");
    EXPECT_TRUE(attached.IsAtEnd());

    CTempPath missing("text_missing");
    CTextReader reader;
    EXPECT_FALSE(reader.Open(missing.String()));
    EXPECT_EQ(reader.ReadLine(), "");
}
