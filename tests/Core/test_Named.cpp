/*
 * Checks object names, the indented text dump and the last-message text. A named object writes
 * itself through a dump writer, which adds tabs and braces, and the test reads the file back and
 * compares its text. The writer carries its depth, and whether a line is already begun, from one
 * call to the next, so the order of the calls decides the expected text. The message calls
 * likewise share one current text, which a new message replaces.
 */
#include "Core/kv_DumpWriter.h"
#include "Core/kv_Message.h"
#include "Core/kv_Named.h"

#include "Core/kv_TempFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvane;
using KorvaneTest::CTempPath;

TEST(Named, NamesAndCaseInsensitiveMatch)
{
    CNamed unnamed;
    EXPECT_EQ(unnamed.GetName(), "_NONAME_");

    CNamed named("Wall");
    const struct
    {
        const char* szName;
        const char* szQuery;
        bool bExpected;
    } cases[] = {
        {"Exact", "Wall", true},
        {"OtherCase", "wALL", true},
        {"Prefix", "Wal", false},
        {"Null", nullptr, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(named.HasName(row.szQuery), row.bExpected);
    }

    // A null name reads back as an empty one. The placeholder seen above comes from building an
    // object without a name, not from taking its name away.
    named.SetName(static_cast<const char*>(nullptr));
    EXPECT_EQ(named.GetName(), "");
    named.SetName(std::string("Floor"));
    EXPECT_EQ(named.GetName(), "Floor");
}

TEST(DumpWriter, BlocksIndentWithTabs)
{
    CTempPath file("dump");
    {
        CDumpWriter writer(file.String());
        CNamed("outer").Dump(writer);
        writer.BeginBlock();
        // Print leaves the line open, so the PrintLine after it adds no second tab and both calls
        // end up on one line.
        writer.Print("a=%d", 1);
        writer.PrintLine(", b=%s", "two");
        writer.BeginBlock();
        CNamed("inner").Dump(writer);
        writer.EndBlock();
        writer.EndBlock();
    }
    EXPECT_EQ(file.ReadText(), "Name = outer\n{\n\ta=1, b=two\n\t{\n\t\tName = inner\n\t}\n}\n");
}

TEST(DumpWriter, DepthStaysWithinZeroAnd32)
{
    CTempPath file("dump_depth");
    CDumpWriter writer(file.String());
    for (int i = 0; i < 40; ++i)
        writer.BeginBlock();
    // The eight calls past the limit are not remembered, so 32 closing calls would already bring
    // the depth back to 0.
    EXPECT_EQ(writer.GetDepth(), 32);
    writer.Indent(1000);
    EXPECT_EQ(writer.GetDepth(), 32);
    writer.Unindent(1000);
    EXPECT_EQ(writer.GetDepth(), 0);

    writer.EndBlock();
    EXPECT_EQ(writer.GetDepth(), 0);
    const std::string text = file.ReadText();
    EXPECT_EQ(text.substr(text.size() - 2), "}\n"); // still written, at depth 0
    // An opening brace is written before the depth rises, so block 32 has 31 tabs before its brace
    // and blocks 33 to 40 have 32. A run of 33 tabs would mean the limit had been passed.
    EXPECT_NE(text.find(std::string(31, '\t') + "{\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(33, '\t')), std::string::npos);
}

TEST(DumpWriter, FirstWriteTruncatesLaterWritesAppend)
{
    CTempPath file("dump_trunc");
    file.Write("stale content\n");
    CDumpWriter writer(file.String());
    writer.PrintLine("one");
    EXPECT_EQ(file.ReadText(), "one\n");
    // Each write opens the file anew and appends to whatever it holds by then.
    file.Write(file.ReadText() + "between\n");
    writer.PrintLine("two");
    EXPECT_EQ(file.ReadText(), "one\nbetween\ntwo\n");
}

TEST(DumpWriter, PrintThenPrintLineMakeOneLineIndentedOnce)
{
    CTempPath file("dump_oneline");
    CDumpWriter writer(file.String());
    writer.Indent(1);
    writer.Print("%s", "left");
    writer.Print("%d", 2);
    writer.PrintLine(" right");
    writer.PrintLine("next");
    EXPECT_EQ(file.ReadText(), "\tleft2 right\n\tnext\n");
}

TEST(DumpWriter, DisabledWriterCreatesNoFile)
{
    CTempPath file("dump_off");
    CDumpWriter writer(file.String(), false);
    writer.PrintLine("nothing");
    writer.BeginBlock();
    EXPECT_FALSE(file.Exists());
}

TEST(DumpWriter, LongTextIsCutToTheBuffer)
{
    CTempPath file("dump_long");
    {
        CDumpWriter writer(file.String());
        const std::string longText(3000, 'x');
        // The newline does not count towards the cut: 3000 characters become 1023, and the line is
        // still ended.
        writer.PrintLine("%s", longText.c_str());
    }
    EXPECT_EQ(file.ReadText(), std::string(1023, 'x') + "\n");
}

TEST(DumpWriter, UnopenableFileWritesNothing)
{
    CTempPath folder("dump_nofolder");
    // Neither this folder nor its parent exists. The writer must not create them, and must not
    // throw when the file cannot be opened.
    CDumpWriter writer((folder.Get() / "missing" / "dump.txt").string());
    writer.PrintLine("lost");
    EXPECT_FALSE(folder.Exists());
}

TEST(Message, KeepsTheLastMessageCutTo1023Characters)
{
    SetLastMessage("first %d", 1);
    SetLastMessage("second %s", "text");
    EXPECT_STREQ(GetLastMessage(), "second text");

    const std::string longText(5000, 'y');
    SetLastMessage("%s", longText.c_str());
    EXPECT_EQ(std::string(GetLastMessage()), std::string(1023, 'y'));

    ClearLastMessage();
    EXPECT_STREQ(GetLastMessage(), "");
}
