/*
 * Checks the script reader by turning what it loads back into text: DescribeScript writes the
 * entity tree as lines, which are compared with an expected string. One table of snippets runs
 * twice, through LoadFile and through LoadStream with other entries on both sides, so the two ways
 * in must agree. A second table varies where the stream stands and where the entry ends. The
 * remaining tests cover long input, the position the stream is left at, missing handles and files,
 * deep nesting and lookup by category.
 */
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "kv_ContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace Korvane;
using namespace ContentTest;

namespace
{
    struct SScriptCase
    {
        const char* m_szName;
        std::string m_strText;
        std::string m_strTree; // DescribeScript of the result
    };

    // GoogleTest finds this by argument type and prints the row's name in a failure instead of the
    // contents of the struct.
    void PrintTo(const SScriptCase& row, std::ostream* os) { *os << row.m_szName; }

    // With "k=" before it the line has 1500 characters, more than the 1023 a piece can hold. The
    // first piece keeps 1021 of the value; the other 1500 - 1023 = 477 arrive as a line of their
    // own, which has no equals sign and so reads as a child's header.
    const std::string LONG_VALUE = std::string(1498, 'a');

    // Some rows fix rules that are easy to change by accident. Text ahead of a block comment's
    // opener is dropped with it, so a = 1 vanishes while b = 2 after the closer stays. In a child
    // whose opening brace is missing, each line replaces the pending header: the last, y = 2,
    // becomes category y with the name "= 2", and the next closing brace ends that child. In a
    // code entity a statement without a dot is dropped. The NUL row passes its length, 31, because
    // a plain literal would end at the NUL.
    const SScriptCase SCRIPT_CASES[] = {
        {"PropertiesInOrderWithDuplicates",
         "OBJECT cube\n{\n  POSITION = 1, 2, 3\n  TAG = a\n  TAG = b\n}\n",
         "OBJECT \"cube\" {POSITION=1, 2, 3|TAG=a|TAG=b}\n"},
        {"LineCommentsCutEvenInsideQuotes",
         "// header comment\nA x // trailing\n{\n  // inside\n  url = \"http://example.com\"\n  k = v // note\n}\n",
         "A \"x\" {url=\"http:|k=v}\n"},
        {"BlockCommentOpenerInsideQuotesStays",
         "B y\n{\n  k = \"a/*b\"\n}\n",
         "B \"y\" {k=\"a/*b\"}\n"},
        {"BlockCommentsAcrossLines",
         "C z\n{\n  a = 1 /* starts\n  still comment\n  ends */ b = 2\n  /* whole */ c = 3\n}\n",
         "C \"z\" {b=2|c=3}\n"},
        {"TabSeparatesCategoryAndNameOneWordHasNoName",
         "D\tname with spaces\n{\n}\nLONE\n{\n}\n",
         "D \"name with spaces\" {}\nLONE \"\" {}\n"},
        {"CodeStatementsBecomeFunctions",
         "code Intro\n{\n  scene.Play(music); scene.Stop()\n  noDotHere(1)\n  obj.Set( \"x\" )\n  k = obj.Run(1)\n}\n",
         "code \"Intro\" {}\n  function \"Play\" {param=music}\n  function \"Stop\" {}\n  function \"Set\" {param= |param=x|param= }\n"
         "  function \"Run\" {param=1}\n"},
        {"CodeCategoryIsMatchedExactly",
         "CODE Other\n{\n  k = obj.Run(1)\n}\n",
         "CODE \"Other\" {k=obj.Run(1)}\n"},
        {"EqualsSplitsAtTheFirst",
         "E e\n{\n  expr = a=b\n}\n",
         "E \"e\" {expr=a=b}\n"},
        {"NestedChildren",
         "PARENT p\n{\n  k = 1\n  CHILD c1\n  {\n    GRANDCHILD g\n    {\n      deep = yes\n    }\n  }\n  CHILD c2\n  {\n  }\n"
         "  after = 2\n}\nNEXT n\n{\n}\n",
         "PARENT \"p\" {k=1|after=2}\n  CHILD \"c1\" {}\n    GRANDCHILD \"g\" {deep=yes}\n  CHILD \"c2\" {}\nNEXT \"n\" {}\n"},
        {"ChildWithoutBraceTakesLinesAsHeaders",
         "PARENT p\n{\n  CHILD c\n  x = 1\n  y = 2\n}\nafter = 3\n}\nNEXT n\n{\n}\n",
         "PARENT \"p\" {after=3}\n  y \"= 2\" {}\nNEXT \"n\" {}\n"},
        {"StrayClosingBraceEndsTheScript",
         "A a\n{\n}\n}\nB b\n{\n}\n",
         "A \"a\" {}\n"},
        {"InputEndingInsideAnEntityKeepsWhatWasRead",
         "A a\n{\n  k = 1\n  CHILD c\n  {\n    m = 2\n",
         "A \"a\" {k=1}\n  CHILD \"c\" {m=2}\n"},
        {"SecondHeaderBeforeBodyReplacesFirst",
         "FIRST one\nSECOND two\n{\n  k = v\n}\n",
         "SECOND \"two\" {k=v}\n"},
        {"TopLevelBodyWithoutHeaderIsSkipped",
         "{\n  k = v\n  CHILD c\n  {\n    m = 1\n  }\n}\nA a\n{\n}\n",
         "A \"a\" {}\n"},
        {"KeysAndValuesTrimmedOfSpacesThenTabs",
         "A a\n{\n\tkey\t=\t value \t\n}\n",
         "A \"a\" {key= value}\n"},
        {"LongLineArrivesInPiecesOf1023",
         "A a\n{\nk=" + LONG_VALUE + "\n}\n",
         "A \"a\" {k=" + std::string(1021, 'a') + "}\n  " + std::string(477, 'a') + " \"\" {}\n"},
        {"CrLfLineEnds",
         "A a\r\n{\r\n k = v\r\n}\r\n",
         "A \"a\" {k=v}\n"},
        {"OnlyCommentsAndBlanks",
         "// nothing\n\n   \n/* a\n b */\n",
         ""},
        {"LastLineWithoutLineEnd",
         "A a\n{\nk = v\n}",
         "A \"a\" {k=v}\n"},
        // The line buffer is read as a C string: a NUL ends the text of its line, like a lone carriage return.
        {"NulEndsTheTextOfItsLine",
         std::string("A a\n{\nk = v\0hidden = 1\nm = 2\n}\n", 31),
         "A \"a\" {k=v|m=2}\n"},
        {"LoneCarriageReturnEndsTheTextOfItsLine",
         "A a\n{\nk = v\rhidden = 1\nm = 2\n}\n",
         "A \"a\" {k=v|m=2}\n"},
    };

    class ScriptText : public testing::TestWithParam<SScriptCase>
    {
    };

    TEST_P(ScriptText, LoadFileGivesTheTree)
    {
        const SScriptCase& row = GetParam();
        CTempFolder folder;
        const std::string strPath = folder.Write("case.script", row.m_strText).string();
        CScript script;
        EXPECT_TRUE(script.LoadFile(strPath));
        EXPECT_EQ(DescribeScript(script), row.m_strTree);
        EXPECT_EQ(script.GetFileName(), strPath);
    }

    // The same text as one entry between two others of a package-like file:
    // the same tree, and nothing of the neighbours.
    TEST_P(ScriptText, LoadStreamGivesTheSameTreeAndStopsAtTheEntryEnd)
    {
        const SScriptCase& row = GetParam();
        const std::string strBefore = "BEFORE b\n{\n  k = 1\n}\n";
        const std::string strAfter = "AFTER a\n{\n  k = 2\n}\n";
        // Declared before the input and so destroyed after it: the file is closed by the time the
        // folder goes. On Windows an open file would stop the removal.
        CTempFolder folder;
        const auto path = folder.Write("case.dat", strBefore + row.m_strText + strAfter);
        CFileInput input(path);
        ASSERT_NE(input.GetFileHandle(), nullptr);
        ASSERT_EQ(std::fseek(input.GetFileHandle(), static_cast<long>(strBefore.size()), SEEK_SET), 0);
        CScript script;
        // Offset and size are in bytes. A reader that took the size for an end position, or read
        // on to the end of the file, would lose or add entities and the tree would differ.
        script.LoadStream(&input, strBefore.size(), row.m_strText.size());
        EXPECT_EQ(DescribeScript(script), row.m_strTree);
        EXPECT_EQ(script.GetFileName(), "");
    }

    INSTANTIATE_TEST_SUITE_P(Snippets, ScriptText, testing::ValuesIn(SCRIPT_CASES),
                             [](const testing::TestParamInfo<SScriptCase>& info) { return info.param.m_szName; });

    // Where the test leaves the stream before the call. LoadStream has to seek for itself and not
    // rely on the position it finds.
    enum EStart
    {
        START_AT_ENTRY,
        START_AT_FILE_START,
        START_PAST_ENTRY,
    };

    // The file is before + entry + after. The tree may show nothing but the entry, so text in the
    // other two parts is there to be caught.
    struct SStreamCase
    {
        const char* m_szName;
        std::string m_strBefore;
        std::string m_strEntry;
        std::string m_strAfter;
        uint64_t m_ullExtraSize; // added to the entry's size in the LoadStream call
        EStart m_eStart;         // where the stream stands before LoadStream
        std::string m_strTree;
    };

    void PrintTo(const SStreamCase& row, std::ostream* os) { *os << row.m_szName; }

    const std::string ENTRY = "A a\n{\n  k = v\n}\n";
    // A complete entity, so that reading even one entity too far changes the tree.
    const std::string LEAK = "LEAK x\n{\n}\n";

    const SStreamCase STREAM_CASES[] = {
        // A reader that finished the line would read "value" into the entry.
        {"EntryEndingMidLineIsNotExtended", "", "A a\n{\n  k = v", "alue\n}\n" + LEAK, 0, START_AT_ENTRY, "A \"a\" {k=v}\n"},
        {"EntryEndingInsideAnEntityReadsNoFurther", "", "A a\n{\n  k = v\n", LEAK + "}\n", 0, START_AT_ENTRY, "A \"a\" {k=v}\n"},
        {"EmptyEntryGivesNothing", "", "", ENTRY, 0, START_AT_ENTRY, ""},
        // A range that runs past the end of the file stops at the end of the file.
        {"EntryRunningPastTheFileEndStopsThere", "xxxx", ENTRY, "", 1000000, START_AT_ENTRY, "A \"a\" {k=v}\n"},
        {"StreamLeftBeforeTheEntryIsMovedToIt", LEAK, ENTRY, "", 0, START_AT_FILE_START, "A \"a\" {k=v}\n"},
        {"StreamLeftAfterTheEntryIsMovedToIt", "", ENTRY, LEAK, 0, START_PAST_ENTRY, "A \"a\" {k=v}\n"},
    };

    class ScriptStream : public testing::TestWithParam<SStreamCase>
    {
    };

    TEST_P(ScriptStream, ReadsOnlyItsEntry)
    {
        const SStreamCase& row = GetParam();
        CTempFolder folder;
        const auto path = folder.Write("stream.dat", row.m_strBefore + row.m_strEntry + row.m_strAfter);
        CFileInput input(path);
        ASSERT_NE(input.GetFileHandle(), nullptr);
        const size_t uiEntryStart = row.m_strBefore.size();
        // Past the entry means two bytes into what follows it, so a reader that went on from there
        // would start in the middle of LEAK's header.
        const size_t uiStart = row.m_eStart == START_AT_ENTRY      ? uiEntryStart
                               : row.m_eStart == START_AT_FILE_START ? 0
                                                                     : uiEntryStart + row.m_strEntry.size() + 2;
        ASSERT_EQ(std::fseek(input.GetFileHandle(), static_cast<long>(uiStart), SEEK_SET), 0);
        CScript script;
        // The extra size lets a row claim more than the file holds: 16 bytes of entry plus
        // 1000000.
        script.LoadStream(&input, uiEntryStart, row.m_strEntry.size() + row.m_ullExtraSize);
        EXPECT_EQ(DescribeScript(script), row.m_strTree);
    }

    INSTANTIATE_TEST_SUITE_P(Boundaries, ScriptStream, testing::ValuesIn(STREAM_CASES),
                             [](const testing::TestParamInfo<SStreamCase>& info) { return info.param.m_szName; });

    // A script far longer than what is read at a time, with a long line across the place where one read
    // ends: the same lines, pieces and tree as line by line.
    TEST(Script, LinesAcrossReadsArriveWhole)
    {
        std::string strText = "A a\n{\n";
        std::string strTree = "A \"a\" {";
        for (int i = 0; i < 60000; ++i)
        {
            const std::string strValue = std::to_string(i * 7);
            // Every third line ends in CR LF and the values grow from one digit to six, so line
            // ends fall at shifting places in what is read at a time.
            strText += "\tp" + std::to_string(i % 10) + " = " + strValue + (i % 3 == 0 ? "\r\n" : "\n");
            strTree += "p" + std::to_string(i % 10) + "=" + strValue + "|";
        }
        // 900 characters fit one piece and come back whole, 898 of them value. 3000 do not: the
        // first piece keeps 1021 of the value.
        for (const size_t uiLength : {900u, 3000u})
        {
            strText += "k=" + std::string(uiLength - 2, 'b') + "\n";
            strTree += "k=" + std::string(std::min<size_t>(uiLength - 2, 1021), 'b') + "|";
        }
        strTree.back() = '}';
        // The pieces of the last line after its first, 1023 and 954 bytes, are headers of one child: the
        // second replaces the first.
        strTree += "\n  " + std::string(954, 'b') + " \"\" {}\n";
        // This brace ends the child that the leftover pieces began. A itself ends with the input,
        // which keeps what was read.
        strText += "}\n";
        CTempFolder folder;
        const std::string strPath = folder.Write("long.script", strText).string();
        CScript script;
        ASSERT_TRUE(script.LoadFile(strPath));
        const std::string strDescribed = DescribeScript(script);
        // Keeps the text over 512 KiB, so that a smaller loop count cannot quietly leave the case
        // without lines across reads.
        ASSERT_GT(strText.size(), 2u * 256u * 1024u);
        EXPECT_EQ(strDescribed.substr(0, 2000), strTree.substr(0, 2000));
        EXPECT_EQ(strDescribed, strTree);
    }

    // The stream is left just after the last line the script read (the stray brace here), not where reading
    // ahead stopped.
    TEST(Script, StreamIsLeftAfterTheLastLineRead)
    {
        // Ten bytes, the last two being the stray brace and its line end. The stream must end up
        // at 2 + 10 = 12, though the entry goes on with B.
        const std::string strRead = "A a\n{\n}\n}\n";
        const std::string strEntry = strRead + "B b\n{\n}\n";
        CTempFolder folder;
        CFileInput input(folder.Write("entry.dat", "xy" + strEntry + "tail"));
        ASSERT_EQ(std::fseek(input.GetFileHandle(), 2, SEEK_SET), 0);
        CScript script;
        script.LoadStream(&input, 2, strEntry.size());
        EXPECT_EQ(DescribeScript(script), "A \"a\" {}\n");
        EXPECT_EQ(std::ftell(input.GetFileHandle()), static_cast<long>(2 + strRead.size()));
    }

    TEST(Script, StreamEntryBeyondTheFileGivesNothing)
    {
        CTempFolder folder;
        CFileInput input(folder.Write("short.dat", ENTRY));
        CScript script;
        // Both calls go to one script, and the count is checked after the second. The file has 16
        // bytes, so 5000 is far past its end. In the second call UINT64_MAX - 4 + 100 wraps to 95,
        // an end that lies before its own start.
        script.LoadStream(&input, 5000, 10);
        script.LoadStream(&input, UINT64_MAX - 4, 100); // the end would wrap around
        EXPECT_EQ(script.GetEntityCount(), 0u);
    }

    class CClosedInput : public IInputStream
    {
    public:
        FILE* GetFileHandle() override { return nullptr; }
    };

    // A null handle and a null stream both count as empty input.
    TEST(Script, StreamWithoutHandleGivesAnEmptyScript)
    {
        CClosedInput input;
        CScript script;
        script.LoadStream(&input, 0, 100);
        script.LoadStream(nullptr, 0, 100);
        EXPECT_EQ(script.GetEntityCount(), 0u);
    }

    TEST(Script, MissingFileGivesAnEmptyScriptAndTheMessage)
    {
        CTempFolder folder;
        const std::string strPath = (folder.Get() / "missing.script").string();
        // Empties the stored message, so that the text compared below has to come from this
        // LoadFile call.
        SetLastMessage("%s", "");
        CScript script;
        EXPECT_FALSE(script.LoadFile(strPath));
        EXPECT_EQ(script.GetEntityCount(), 0u);
        // The name is kept even when loading fails.
        EXPECT_EQ(script.GetFileName(), strPath);
        EXPECT_EQ(std::string(GetLastMessage()), "Can't load file: " + strPath);
    }

    // Deep nesting in bad input must neither overflow the stack nor lose the
    // structure.
    TEST(Script, DeepNestingIsRead)
    {
        // No brace is closed, so this also leans on the rule that input ending inside an entity
        // keeps what was read.
        const int iDepth = 100000;
        std::string strText;
        for (int i = 0; i < iDepth; ++i)
            strText += "N n\n{\n";
        CTempFolder folder;
        CScript script;
        script.LoadFile(folder.Write("deep.script", strText).string());
        ASSERT_EQ(script.GetEntityCount(), 1u);
        int iLevels = 0;
        // Walks down in a loop because DescribeEntity calls itself once per level and could use up
        // the stack at this depth. GetChildEntityAt(0) has to return null on an entity without
        // children for the loop to end.
        for (const CEntity* pEntity = script.GetEntityAt(0); pEntity != nullptr; pEntity = pEntity->GetChildEntityAt(0))
            ++iLevels;
        EXPECT_EQ(iLevels, iDepth);
    }

    TEST(Script, EntitiesAreFoundByCategoryIgnoringCaseInFileOrder)
    {
        CTempFolder folder;
        CScript script;
        script.LoadFile(folder.Write("find.script", "Mesh one\n{\n}\nLIGHT l\n{\n}\nMESH two\n{\n}\n").string());
        EXPECT_EQ(script.GetEntityCount("mesh"), 2);
        // The index counts matches, not entities: "two" is third in the file but match 1 of mesh.
        // An index past the last match gives null.
        ASSERT_NE(script.GetEntity("mesh", 1), nullptr);
        EXPECT_EQ(script.GetEntity("mesh", 1)->GetName(), "two");
        EXPECT_EQ(script.GetEntity("MESH", 0)->GetName(), "one");
        EXPECT_EQ(script.GetEntity("mesh", 2), nullptr);
        EXPECT_TRUE(script.HasEntity("light"));
        EXPECT_FALSE(script.HasEntity("camera"));
        const std::vector<CEntity*> meshes = script.GetEntities("mesh");
        ASSERT_EQ(meshes.size(), 2u);
        EXPECT_EQ(meshes[0]->GetName(), "one");
        EXPECT_EQ(meshes[1]->GetName(), "two");
        EXPECT_TRUE(script.GetEntities("camera").empty());
    }
}
