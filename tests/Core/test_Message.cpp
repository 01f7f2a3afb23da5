/*
 * Plays short scripts of calls into the message functions and compares the lines that reach an
 * output hook, and the last message left behind, with a table. The hook appends to one static list
 * that the tests here share, and the message functions remember what was said between calls. Each
 * test therefore empties the list and calls ForgetSaidMessages before it installs the hook, and
 * takes the hook out again afterwards.
 */
#include "Core/kv_Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // The hook is a plain function with no context argument, so the lines it gathers need static
    // storage.
    std::vector<std::string>& Lines()
    {
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }

    void Keep(const char* szLine)
    {
        // Stores a copy as std::string, so the list does not depend on how long the caller's
        // buffer lives.
        Lines().emplace_back(szLine);
    }

    // One step on the message path: 'S' SetLastMessage, 'R' RecordLastMessage,
    // 'W' WriteMessage, 'L' ReportLastMessage (no text), 'F' ForgetSaidMessages
    // (no text).
    struct SStep
    {
        char m_cWhat;
        const char* m_szText;
    };

    struct SMessageRow
    {
        const char* m_szName;
        std::vector<SStep> m_Steps;
        // Written without the line end, which the test body adds before comparing.
        std::vector<std::string> m_Said; // the lines the hook gets, in order
        const char* m_szLast;            // GetLastMessage afterwards
    };

    // GoogleTest finds this by argument-dependent lookup and prints the row's name when a case
    // fails, instead of the raw bytes of the struct.
    void PrintTo(const SMessageRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class MessagePath : public ::testing::TestWithParam<SMessageRow>
    {
    protected:
        void SetUp() override
        {
            Lines().clear();
            ForgetSaidMessages();
            ClearLastMessage();
            SetMessageOutputHook(&Keep);
        }
        void TearDown() override
        {
            SetMessageOutputHook(nullptr);
            ForgetSaidMessages();
        }
    };

    TEST_P(MessagePath, SaysEachReasonOnceAsItIsRecorded)
    {
        const SMessageRow& row = GetParam();
        for (const SStep& step : row.m_Steps)
        {
            switch (step.m_cWhat)
            {
            // The text goes through "%s" so that a percent sign in a row is not read as a format.
            case 'S': SetLastMessage("%s", step.m_szText); break;
            case 'R': RecordLastMessage("%s", step.m_szText); break;
            case 'W': WriteMessage(step.m_szText); break;
            case 'L': ReportLastMessage(); break;
            case 'F': ForgetSaidMessages(); break;
            // FAIL returns from the test body, so a mistyped step ends the case before anything is
            // compared.
            default: FAIL() << "unknown step " << step.m_cWhat;
            }
        }
        std::vector<std::string> expected;
        for (const std::string& strLine : row.m_Said)
            expected.push_back(strLine + "\n");
        EXPECT_EQ(Lines(), expected);
        EXPECT_STREQ(GetLastMessage(), row.m_szLast);
    }

    // In TheSameReasonTwiceIsSaidOnce the third step says nothing, yet it makes Shader X the last
    // message again. In ARecordedFailureIsSaidOnlyWhenReported, WriteMessage says a longer text
    // but the last message stays the one recorded by 'R'.
    INSTANTIATE_TEST_SUITE_P(
        Core, MessagePath,
        ::testing::Values(
            SMessageRow{"ARecordedReasonIsSaidAtOnce", {{'S', "Texture payload missing: A"}}, {"Texture payload missing: A"},
                        "Texture payload missing: A"},
            SMessageRow{"TheSameReasonTwiceIsSaidOnce",
                        {{'S', "Shader X skipped"}, {'S', "Shader Y skipped"}, {'S', "Shader X skipped"}},
                        {"Shader X skipped", "Shader Y skipped"},
                        "Shader X skipped"},
            SMessageRow{"AReportOfASaidReasonSaysNothingMore", {{'S', "Can't play sound"}, {'L', ""}}, {"Can't play sound"}, "Can't play sound"},
            SMessageRow{"ARecordedFailureIsSaidOnlyWhenReported",
                        {{'R', "Can't create the main window"}, {'W', "Start-up failed: Can't create the main window"}},
                        {"Start-up failed: Can't create the main window"},
                        "Can't create the main window"},
            SMessageRow{"ARecordedTextIsSaidByItsReport", {{'R', "Nothing to play: x"}, {'L', ""}, {'L', ""}}, {"Nothing to play: x"},
                        "Nothing to play: x"},
            SMessageRow{"AWrittenLineIsNotSaidTwice", {{'W', "Presented 3 frames"}, {'S', "Presented 3 frames"}}, {"Presented 3 frames"},
                        "Presented 3 frames"},
            SMessageRow{"AnEmptyReasonSaysNothing", {{'S', ""}}, {}, ""},
            SMessageRow{"ANewRunSaysItAgain", {{'S', "Geometry G: unknown TYPE"}, {'F', ""}, {'S', "Geometry G: unknown TYPE"}},
                        {"Geometry G: unknown TYPE", "Geometry G: unknown TYPE"},
                        "Geometry G: unknown TYPE"}),
        [](const ::testing::TestParamInfo<SMessageRow>& info) { return std::string(info.param.m_szName); });

    // A flood of different reasons (a name or a number in each) stops after
    // the limit with one line that says so.
    TEST(MessagePathLimit, StopsAfterTheLimitWithOneLine)
    {
        Lines().clear();
        ForgetSaidMessages();
        SetMessageOutputHook(&Keep);
        for (int i = 0; i < SAID_MESSAGE_LIMIT + 10; ++i)
            SetLastMessage("particle %d refused", i);
        // Done before the checks, because a failing ASSERT_EQ returns at once and would leave the
        // hook installed.
        SetMessageOutputHook(nullptr);
        ForgetSaidMessages();
        // Guards the indexing below. With a limit of 5, i runs from 0 to 14 and six lines arrive:
        // particles 0 to 4, then the closing line, while the last recorded reason is particle 14.
        ASSERT_EQ(Lines().size(), static_cast<size_t>(SAID_MESSAGE_LIMIT) + 1);
        EXPECT_EQ(Lines()[SAID_MESSAGE_LIMIT - 1], "particle " + std::to_string(SAID_MESSAGE_LIMIT - 1) + " refused\n");
        EXPECT_EQ(Lines().back(), "More messages were not shown\n");
        // The last reason is still recorded for its caller.
        EXPECT_EQ(std::string(GetLastMessage()), "particle " + std::to_string(SAID_MESSAGE_LIMIT + 9) + " refused");
    }
}
