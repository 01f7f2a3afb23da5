/*
 * Checks that a failed KV_ASSERT reports its expression, file and line to both the output hook and
 * the innermost live CAssertionCapture, and then lets the code carry on.
 */
#include "Core/kv_Assert.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvane;

namespace
{
    std::string g_HookText;
    void RecordHook(const char* szText) { g_HookText += szText; }

    int CountedTrue(int& iCalls)
    {
        ++iCalls;
        return 1;
    }
}

TEST(Assert, ReportsExpressionFileAndLineAndCarriesOn)
{
    // The text is global and RecordHook appends to it, so leftovers from a repeated run would
    // break the exact comparison below.
    g_HookText.clear();
    SetAssertionOutputHook(&RecordHook);
    CAssertionCapture capture;
    bool bContinued = false;
    // Must stay directly above the assertion, as it computes that line's number.
    const int iLine = __LINE__ + 1;
    KV_ASSERT(1 + 1 == 3);
    bContinued = true;
    SetAssertionOutputHook(nullptr);

    EXPECT_TRUE(bContinued);
    EXPECT_EQ(capture.GetCount(), 1u);
    EXPECT_EQ(capture.GetLastExpression(), "1 + 1 == 3");
    EXPECT_EQ(capture.GetLastLine(), iLine);
    EXPECT_NE(capture.GetLastFile().find("test_Assert.cpp"), std::string::npos);
    EXPECT_EQ(g_HookText, "Assertion failed: 1 + 1 == 3, " + capture.GetLastFile() + ", " + std::to_string(iLine) + "\n");
}

TEST(Assert, PassingAssertionIsSilentAndEvaluatesOnce)
{
    CAssertionCapture capture;
    int iCalls = 0;
    KV_ASSERT(CountedTrue(iCalls) == 1);
    EXPECT_EQ(iCalls, 1);
    EXPECT_EQ(capture.GetCount(), 0u);
}

TEST(Assert, InnermostCaptureReceivesReports)
{
    CAssertionCapture outer;
    {
        CAssertionCapture inner;
        KV_ASSERT(false && "inner");
        EXPECT_EQ(inner.GetCount(), 1u);
        // The macro's text keeps the quotes of the string literal, so the expected text has to
        // escape them.
        EXPECT_TRUE(inner.HasExpression("false && \"inner\""));
    }
    KV_ASSERT(false && "outer");
    EXPECT_EQ(outer.GetCount(), 1u);
    EXPECT_EQ(outer.GetLastExpression(), "false && \"outer\"");
    outer.Reset();
    EXPECT_EQ(outer.GetCount(), 0u);
    EXPECT_TRUE(outer.GetExpressions().empty());
}
