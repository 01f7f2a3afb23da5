/*
 * Checks how content parameters are read and evaluated, and how the simple content kinds classify
 * themselves and follow playback. A parameter goes from entity text through ReadContentParameter
 * into an SContentParameter, and EvaluateContentParameter then writes a constant or a value
 * derived from block progress into a variable. The content tests compare kind, category and flags,
 * then drive Start, Pause, Resume and Stop. For sound content a CFakeSound logs the calls it
 * receives, so both their order and their number can be compared.
 */
#include "Sequencer/kv_ContentParameter.h"
#include "Sequencer/kv_SeqeunceContentNull.h"
#include "Sequencer/kv_SeqeunceContentSequence.h"
#include "Sequencer/kv_SeqeunceContentSound.h"
#include "Sequencer/kv_SequenceContent.h"

#include "Content/kv_Entity.h"
#include "Scene/kv_Variable.h"

#include "kv_SequencerTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace Korvane;
using namespace SequencerTest;

namespace
{
    struct SParameterRow
    {
        const char* m_szName;
        // Null and the empty string are separate cases: the first leaves the property out of the
        // entity, the second adds it with no text. Both end in 0.
        const char* m_szText; // null: the key is absent
        float m_fProgress;
        float m_fExpected;
    };

    void PrintTo(const SParameterRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class ParameterEvaluation : public ::testing::TestWithParam<SParameterRow> {};

    // A block key read as a parameter, then written into a variable that held
    // 42 before, at the given block progress.
    TEST_P(ParameterEvaluation, WritesTheValueTheScriptTextGives)
    {
        const SParameterRow& row = GetParam();
        CEntity content("Effect", "CONTENT");
        if (row.m_szText != nullptr)
            content.AddProperty("Strength", row.m_szText);
        SContentParameter parameter;
        // The property was added as "Strength" and is asked for as "STRENGTH", so each row with
        // text also depends on a lookup that ignores case.
        ReadContentParameter(content, "STRENGTH", parameter);

        // No row expects 42, so a row expecting 0 proves that 0 was really written and the old
        // value not merely left in place.
        CVariableFloat variable(42.0f);
        EvaluateContentParameter(parameter, &variable, row.m_fProgress);
        EXPECT_FLOAT_EQ(variable.GetValue(), row.m_fExpected);
    }

    // A text that is a number as a whole gives a constant, and the two driver words give the
    // progress p or 1 - p, so 0.25 becomes 0.75 when inverted. Other text gives 0, including
    // "0.5x" and the words inf and nan, while 1e300 is limited to FLT_MAX.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, ParameterEvaluation,
        ::testing::Values(SParameterRow{"Number", "0.5", 0.3f, 0.5f},
                          SParameterRow{"NegativeNumber", "-2", 0.3f, -2.0f},
                          SParameterRow{"ExponentNumber", "2.5e-1", 0.9f, 0.25f},
                          SParameterRow{"Progress", "@BLOCK_PROGRESS", 0.25f, 0.25f},
                          SParameterRow{"ProgressInLowerCase", "@block_progress", 0.25f, 0.25f},
                          SParameterRow{"ProgressAtTheStart", "@BLOCK_PROGRESS", 0.0f, 0.0f},
                          SParameterRow{"InverseProgress", "@BLOCK_PROGRESS_INVERSE", 0.25f, 0.75f},
                          SParameterRow{"InverseProgressAtTheStart", "@Block_Progress_Inverse", 0.0f, 1.0f},
                          SParameterRow{"OtherWord", "bright", 0.5f, 0.0f},
                          SParameterRow{"NumberWithText", "0.5x", 0.5f, 0.0f},
                          SParameterRow{"ProgressWithText", "@BLOCK_PROGRESS2", 0.5f, 0.0f},
                          SParameterRow{"InfinityWord", "inf", 0.5f, 0.0f},
                          SParameterRow{"NotANumberWord", "nan", 0.5f, 0.0f},
                          SParameterRow{"PastTheFloatRange", "1e300", 0.5f, FLT_MAX},
                          SParameterRow{"EmptyText", "", 0.5f, 0.0f},
                          SParameterRow{"AbsentKey", nullptr, 0.5f, 0.0f}),
        [](const ::testing::TestParamInfo<SParameterRow>& info) { return std::string(info.param.m_szName); });

    TEST(ContentParameter, AbsentKeyKeepsTheParameterAndOtherDriversWriteNothing)
    {
        CEntity content("Effect", "CONTENT");
        // The parameter starts with a driver set, so the checks below can tell an untouched
        // parameter from one that was reset to a constant.
        SContentParameter parameter = SContentParameter::Driven(SContentParameter::DRIVER_BLOCK_PROGRESS_INVERSE);
        ReadContentParameter(content, "Time", parameter);
        EXPECT_FALSE(parameter.m_bConstant);
        EXPECT_EQ(parameter.m_iDriver, SContentParameter::DRIVER_BLOCK_PROGRESS_INVERSE);

        CVariableFloat variable(0.4f);
        // An unknown driver leaves the variable alone: it stays at 0.4 and becomes neither the
        // progress 0.9 nor 0. Unreadable text differs, since it does write 0.
        EvaluateContentParameter(SContentParameter::Driven(7), &variable, 0.9f);
        EXPECT_FLOAT_EQ(variable.GetValue(), 0.4f);
        // A parameter whose variable was never bound is skipped.
        EvaluateContentParameter(SContentParameter::Constant(1.0f), nullptr, 0.9f);
    }

    TEST(SequenceContent, CategoryFollowsTheKind)
    {
        struct SRow
        {
            int m_iKind;
            int m_iCategory;
        };
        // The rows probe the edges of the ranges: 3 to 5 give category 1, then 6 falls back to 0.
        // The samples 7, 17 and 28 give 2, 29 gives 1 again and 30 gives 0.
        for (const SRow& row : {SRow{0, 0}, SRow{1, 0}, SRow{2, 0}, SRow{3, 1}, SRow{4, 1}, SRow{5, 1}, SRow{6, 0},
                                SRow{7, 2}, SRow{17, 2}, SRow{28, 2}, SRow{29, 1}, SRow{30, 0}})
        {
            SCOPED_TRACE(row.m_iKind);
            EXPECT_EQ(SequenceContentCategory(row.m_iKind), row.m_iCategory);
        }
    }

    TEST(SequenceContent, SimpleKindsCarryTheirTags)
    {
        // The rows below hold references to these three objects, so they have to be declared first
        // and outlive the table.
        CSeqeunceContentNull null;
        CSeqeunceContentSound sound;
        CSeqeunceContentSequence nested;
        struct SRow
        {
            const char* m_szName;
            const CSequenceContent& m_Content;
            int m_iKind;
            bool m_bAccumulative;
            bool m_bVisible;
        };
        // Sound is the only one of the three that is not visible, and the nested sequence the only
        // accumulative one; category and blend mode are the same for all three.
        for (const SRow& row : {SRow{"null", null, SEQUENCE_CONTENT_NULL, false, true},
                                SRow{"sound", sound, SEQUENCE_CONTENT_SOUND, false, false},
                                SRow{"sequence", nested, SEQUENCE_CONTENT_SEQUENCE, true, true}})
        {
            SCOPED_TRACE(row.m_szName);
            EXPECT_EQ(row.m_Content.GetContentKind(), row.m_iKind);
            EXPECT_EQ(row.m_Content.GetCategory(), SEQUENCE_CONTENT_CATEGORY_PLAIN);
            EXPECT_EQ(row.m_Content.IsAccumulative(), row.m_bAccumulative);
            EXPECT_EQ(row.m_Content.IsVisible(), row.m_bVisible);
            EXPECT_EQ(row.m_Content.GetBlendMode(), SEQUENCE_BLEND_NONE);
        }
    }

    TEST(SequenceContent, NullContentAnswersNoRecordButOwnsIt)
    {
        CSeqeunceContentNull content;
        // The test never deletes the record, because SetData passes its ownership to the content.
        SSequenceContentData* pData = new SSequenceContentData(SEQUENCE_CONTENT_NULL, "Nothing");
        content.SetData(pData);
        // The two getters differ on purpose: GetData answers null for null content even after a
        // record was set, while GetDataRecord returns the stored pointer.
        EXPECT_EQ(content.GetData(), nullptr);
        EXPECT_EQ(content.GetDataRecord(), pData);
        EXPECT_EQ(content.FindAnimatedValue("Anything"), nullptr);
    }

    TEST(SequenceContent, PlaybackOperationsMoveThePlayableState)
    {
        CSeqeunceContentNull content;
        EXPECT_EQ(content.GetState(), PLAY_STATE_STOPPED);
        content.Start(1.5);
        EXPECT_EQ(content.GetState(), PLAY_STATE_PLAYING);
        // The qualified call picks the CPlayable version of GetTime, whatever a derived class may
        // declare under that name.
        EXPECT_DOUBLE_EQ(content.CPlayable::GetTime(), 1.5);
        content.Pause();
        EXPECT_EQ(content.GetState(), PLAY_STATE_PAUSED);
        content.Resume();
        EXPECT_EQ(content.GetState(), PLAY_STATE_PLAYING);
        content.Stop();
        EXPECT_EQ(content.GetState(), PLAY_STATE_STOPPED);
    }

    TEST(SequenceContent, SoundStartsFromTheBeginningOnlyAtExactlyZero)
    {
        struct SRow
        {
            double m_dLocalTime;
            const char* m_szCall;
        };
        // The comparison with zero has no tolerance: 0.0 logs a plain "play", while even 1e-9 logs
        // a start from that position.
        for (const SRow& row : {SRow{0.0, "play"}, SRow{0.5, "play from 0.5"}, SRow{1e-9, "play from 1e-09"}})
        {
            SCOPED_TRACE(row.m_dLocalTime);
            // Declared before the content that points to it, so it outlives that content; a new
            // one for each row keeps the log down to a single call.
            CFakeSound sound;
            CSeqeunceContentSound content(&sound);
            content.Start(row.m_dLocalTime);
            EXPECT_EQ(Join(sound.m_Log), row.m_szCall);
            EXPECT_EQ(content.GetState(), PLAY_STATE_PLAYING);
        }
    }

    TEST(SequenceContent, SoundFollowsStopPauseAndResume)
    {
        CFakeSound sound;
        CSeqeunceContentSound content(&sound);
        content.Start(0.0);
        content.Pause();
        EXPECT_EQ(content.GetState(), PLAY_STATE_PAUSED);
        content.Resume();
        content.Stop();
        EXPECT_EQ(content.GetState(), PLAY_STATE_STOPPED);
        // The joined log proves that each operation reached the sound exactly once and in the
        // order of the calls.
        EXPECT_EQ(Join(sound.m_Log), "play,pause,resume,stop");
    }

    TEST(SequenceContent, SoundWithoutASoundKeepsOnlyItsState)
    {
        // No sound is attached, so each operation, Update included, has to cope without one; the
        // content still ends up stopped.
        CSeqeunceContentSound content;
        content.Start(2.0);
        content.Pause();
        content.Resume();
        content.Update(2.5, 0.5, 0.5f);
        content.Stop();
        EXPECT_EQ(content.GetState(), PLAY_STATE_STOPPED);
    }
}
