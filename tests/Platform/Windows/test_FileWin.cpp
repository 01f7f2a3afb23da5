/*
 * Exercises the file stream, whose reads and writes treat the given size as one block and return 1
 * for a whole block or 0 for none. The tests also cover an open that fails, after which each call
 * made gives a plain failure value, and a text reader that carries on from the stream's position.
 */
#include "Core/kv_Message.h"
#include "Core/kv_TextReader.h"
#include "Platform/Windows/kv_FileWin.h"

#include "Core/kv_TempFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvane;
using KorvaneTest::CTempPath;

TEST(FileWin, ReadsWholeBlocksOnly)
{
    CTempPath file("filewin");
    file.Write("0123456789");
    CFileWin stream(file.String(), "rb");
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_FALSE(stream.IsNotOpen());
    EXPECT_EQ(stream.GetSize(), 10);

    char buffer[16] = {};
    const struct
    {
        const char* szName;
        uint32_t uiSize;
        uint32_t uiExpectedResult;
    } reads[] = {
        {"FourBytesPresent", 4, 1},
        {"SixBytesPresent", 6, 1},
        {"NothingLeft", 1, 0},
    };
    // The rows share one stream and must stay in this order: 4 + 6 bytes use up all 10, so the
    // last row asks for a byte past the end, which also sets the end mark checked afterwards.
    for (const auto& row : reads)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(stream.Read(buffer, row.uiSize), row.uiExpectedResult);
        EXPECT_EQ(stream.GetLastFileResult(), static_cast<int>(row.uiExpectedResult));
    }
    EXPECT_TRUE(stream.IsAtEnd());

    // A block larger than what is left counts as not read.
    EXPECT_EQ(stream.Seek(8, SEEK_SET), 0);
    EXPECT_FALSE(stream.IsAtEnd());
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
}

TEST(FileWin, WritesBlocksAndReopens)
{
    CTempPath file("filewin_write");
    {
        CFileWin stream("wb");
        ASSERT_TRUE(stream.Open(file.String()));
        EXPECT_EQ(stream.Write("abc", 3), 1u);
        EXPECT_EQ(stream.Write("de", 2), 1u);
        stream.Close();
        EXPECT_TRUE(stream.IsNotOpen());
    }
    EXPECT_EQ(file.ReadAll(), "abcde");
}

TEST(FileWin, FailedOpenRecordsTheMessageAndStaysHarmless)
{
    CTempPath missing("filewin_missing");
    // The %s must come out unchanged in the message, so the path may not be used as a format
    // string.
    const std::string path = missing.String() + "\\50%s.bin";
    CFileWin stream(path, "rb");
    EXPECT_TRUE(stream.IsNotOpen());
    EXPECT_EQ(std::string(GetLastMessage()), "Can't open file: " + path + " in mode: rb");

    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 0u);
    EXPECT_EQ(stream.Write(buffer, 4), 0u);
    EXPECT_EQ(stream.Seek(0, SEEK_SET), -1);
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetFileHandle(), nullptr);
}

TEST(FileWin, TextReaderCanReadThroughTheStream)
{
    CTempPath file("filewin_text");
    file.Write("header\r\nline one\r\nline two");
    CFileWin stream(file.String(), "rb");
    ASSERT_TRUE(stream.IsOpen());
    char header[8] = {};
    ASSERT_EQ(stream.Read(header, 8), 1u); // "header\r\n"

    CTextReader reader(&stream);
    EXPECT_EQ(reader.ReadLine(), "line one");
    // No line ending follows the last line, and it is still returned; reading on then gives an
    // empty string.
    EXPECT_EQ(reader.ReadLine(), "line two");
    EXPECT_EQ(reader.ReadLine(), "");
}
