/*
 * Plays sequences frame by frame on a test engine and checks what the play state does with them:
 * which triggers fire, which blocks are active, started, stopped and drawn, how the letterbox
 * switches, and when the show ends. A test builds a sequence, makes it the scene's startup
 * sequence, launches, then moves a fake counter or a fake sound and runs one frame at a time.
 * Recording contents and actions write into logs, which are joined to text and compared. The order
 * matters: tracks, controller and start time are set before the launch, and the clock is moved
 * before the frame that should see it. The last tests bind a state to a sequence directly, without
 * an engine.
 */
#include "Sequencer/kv_SequenceState.h"

#include "Assets/kv_ContentDesc.h"
#include "Graphics/kv_RenderOutput.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_SeqeunceContentNull.h"
#include "Sequencer/kv_SeqeunceContentSound.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Sequencer/kv_SequenceTrigger.h"

#include "kv_SequencerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;
using namespace SequencerTest;

namespace
{
    // Not zero, so that a clock reading taken for the sequence's own time would show at once: 2.5
    // seconds into the show the counter reads 102.5.
    constexpr double ORIGIN = 100.0; // the counter's reading when the sequence starts

    // The result is meant to be passed straight to AdoptTimeController. Leaving the sound out
    // gives a record that names none, which one of the clock fallback rows relies on.
    SSequenceData* MakeController(int iKey, CSound* pSound = nullptr)
    {
        SSequenceData* pController = new SSequenceData();
        pController->m_iTimeSourceKey = iKey;
        pController->m_pSound = pSound;
        return pController;
    }

    CSequenceBlock* AddBlock(CSequenceTrack& track, CSequenceContent* pContent, double dStart, double dDuration)
    {
        CSequenceBlock* pBlock = new CSequenceBlock();
        // The block takes its content's name, so the content must exist and already be named when
        // this is called. ActiveBlocks prints the block's name, which is how the names of contents
        // turn up in the expected texts.
        pBlock->SetName(pContent->GetName());
        pBlock->SetStart(dStart);
        pBlock->SetDuration(dDuration);
        pBlock->SetContent(pContent);
        track.AddBlock(pBlock);
        return pBlock;
    }

    void AddTrigger(CSequenceTrack& track, const std::string& strName, double dTime, Log& fired)
    {
        CSequenceTrigger* pTrigger = new CSequenceTrigger();
        pTrigger->SetName(strName);
        pTrigger->SetTime(dTime);
        // The action writes the trigger's own name into the log, so the log reads as the order of
        // firing.
        pTrigger->SetAction(new CRecordingAction(strName, fired));
        track.AddTrigger(pTrigger);
    }

    void AddSection(CSequence& sequence, const char* szName, double dStart, double dLength, bool bLetterbox)
    {
        // The marker is filled through the reference before another one is added, so the reference
        // is never used after the list has grown.
        SSequenceMarker& marker = sequence.AddMarker();
        marker.m_strName = szName;
        marker.m_dStart = dStart;
        marker.m_dLength = dLength;
        marker.m_bLetterbox = bLetterbox;
    }

    void SetLetterbox(CRenderOutput& output, bool bLetterbox)
    {
        // The switch follows from the technique the output uses, so it is set by choosing one, and
        // IsLetterbox then reports it.
        if (bLetterbox)
            output.UseLetterboxTechnique();
        else
            output.UsePresentTechnique();
    }

    // "A:B1,B2|B:N": each track's active blocks after the frame.
    std::string ActiveBlocks(const CSequence& sequence)
    {
        std::string text;
        for (const CSequenceTrack* pTrack : sequence.GetTracks())
        {
            Log names;
            for (const CSequenceBlock* pBlock : pTrack->GetActiveBlocks())
                names.push_back(pBlock->GetName());
            // The colon is written even for a track with no active block. The text is therefore no
            // longer empty after the first track, and the bar appears between tracks and never in
            // front.
            text += (text.empty() ? "" : "|") + pTrack->GetName() + ":" + Join(names);
        }
        return text;
    }

    class SequencePlayback : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(EngineExists());
            // The counter is set before a test launches, because its reading at that moment
            // becomes the zero point of the show.
            m_Engine.m_Counter.m_dTime = ORIGIN;
            m_pSequence = new CSequence();
            m_pSequence->SetName("Main");
            m_Engine.m_Scene.AddAsset(m_pSequence);
            // Launching plays the scene's startup sequence, found by name. Tests go on adding
            // tracks to the same object after this and launch last.
            m_Engine.m_Scene.SetStartupSequence("Main");
        }

        CSequenceTrack* AddTrack(const char* szName)
        {
            CSequenceTrack* pTrack = new CSequenceTrack();
            pTrack->SetName(szName);
            m_pSequence->AddTrack(pTrack);
            return pTrack;
        }

        CRecordingContent* Content(const char* szName)
        {
            CRecordingContent* pContent = new CRecordingContent(szName, m_Events);
            // The starts and stops go to one log and the drawing to another, so a frame's drawing
            // order can be compared by itself.
            pContent->m_pRenderLog = &m_Rendered;
            return pContent;
        }

        CSequenceState& State() { return *m_Engine.m_pOpus->GetSequenceState(); }

        void RunFrameAt(double dSequenceTime)
        {
            // The argument is the time since the launch. It equals the sequence's time only with a
            // start of 0 and no pause: with a start of 4, an argument of 1.5 plays the frame at
            // 5.5. It can jump ahead by any amount, which is how a test skips over a short block.
            m_Engine.m_Counter.m_dTime = ORIGIN + dSequenceTime;
            m_Engine.RunFrame();
        }

        CSequencerEngine m_Engine;
        CQuitRecorder m_Quits;
        CSequence* m_pSequence = nullptr; // the scene's
        Log m_Events;
        Log m_Fired;
        Log m_Rendered;
    };

    struct SFrameRow
    {
        const char* m_szName;
        double m_dTime;
        const char* m_szFired;    // every trigger fired so far, in firing order
        const char* m_szActive;   // each track's active blocks after the frame
        const char* m_szEvents;   // the contents' starts and stops in this frame
        const char* m_szRendered; // the contents drawn in this frame
        const char* m_szSwitch;   // the letterbox call of this frame, if any
        bool m_bLetterbox;        // the switch after the frame
        int m_iQuits;
    };

    // Track A: B1 [1, 3), B2 [2, 4), B3 [5.2, 5.4); triggers T0 at 0, T1 and T2
    // at 2.5. Track B: N [0, 12); triggers T3 at 4, T4 at 9. Sections in order:
    // S1 [0, 2) letterbox, S2 [1, 3) plain, S4 at 7 of length 0 plain, S3
    // [6, 8) letterbox. Duration 10.
    const SFrameRow FRAME_ROWS[] = {
        {"FirstFrameFiresTheTriggerAtTheStartTime", 0.0, "T0", "A:|B:N", "start N 0", "N", "letterbox", true, 0},
        {"InsideTheFirstSection", 0.5, "T0", "A:|B:N", "", "N", "letterbox", true, 0},
        {"BlockEnteredWhenTheTimeEqualsItsStart", 1.0, "T0", "A:B1|B:N", "start B1 0", "B1,N", "letterbox", true, 0},
        {"FirstContainingSectionDecides", 2.0, "T0", "A:B1,B2|B:N", "start B2 0", "B1,B2,N", "present", false, 0},
        {"TwoTriggersAtOneTimeFireInListOrder", 2.5, "T0,T1,T2", "A:B1,B2|B:N", "", "B1,B2,N", "present", false, 0},
        {"BlockLeftWhenTheTimeEqualsItsEnd", 3.0, "T0,T1,T2", "A:B2|B:N", "stop B1", "B2,N", "", false, 0},
        {"BetweenSectionsTheSwitchKeepsItsValue", 4.0, "T0,T1,T2,T3", "A:|B:N", "stop B2", "N", "", false, 0},
        {"BlockBetweenTwoFramesIsNeverEntered", 6.0, "T0,T1,T2,T3", "A:|B:N", "", "N", "letterbox", true, 0},
        {"SectionOfLengthZeroNeverApplies", 7.0, "T0,T1,T2,T3", "A:|B:N", "", "N", "letterbox", true, 0},
        {"AfterTheLastSectionTheLetterboxStays", 9.0, "T0,T1,T2,T3,T4", "A:|B:N", "", "N", "", true, 0},
        {"TheEndStopsEveryBlockAndNothingStartsOrFiresAgain", 10.0, "T0,T1,T2,T3,T4", "A:|B:",
         "stop B1,stop B2,stop B3,stop N", "", "", true, 1},
        {"AfterTheEndNothingRuns", 11.0, "T0,T1,T2,T3,T4", "A:|B:", "", "", "", true, 1},
    };

    // The rows are one continuous show, so each depends on those before it and cannot be moved or
    // run alone. Times are half open: at 3.0 B1 [1, 3) is left, while B2 [2, 4) is still active.
    // The frames jump from 4.0 to 6.0 and so pass B3 by, but a trigger passed over between two
    // frames is still due, as T0 to T4 show by firing once each.
    TEST_F(SequencePlayback, FrameTimesAgainstTriggersBlocksAndLetterbox)
    {
        m_pSequence->SetDuration(10.0);
        m_pSequence->AdoptTimeController(MakeController(TIME_SOURCE_KEY_SYSTEM));
        CSequenceTrack* pA = AddTrack("A");
        AddBlock(*pA, Content("B1"), 1.0, 2.0);
        AddBlock(*pA, Content("B2"), 2.0, 2.0);
        // It fits between the frames at 4.0 and 6.0, so no frame finds it active. It still gets a
        // stop at the end, when all blocks are stopped whether they ran or not.
        AddBlock(*pA, Content("B3"), 5.2, 0.2);
        AddTrigger(*pA, "T0", 0.0, m_Fired);
        AddTrigger(*pA, "T1", 2.5, m_Fired);
        AddTrigger(*pA, "T2", 2.5, m_Fired);
        CSequenceTrack* pB = AddTrack("B");
        // Lasts two seconds longer than the sequence, so only the end of the show can stop it.
        AddBlock(*pB, Content("N"), 0.0, 12.0);
        AddTrigger(*pB, "T3", 4.0, m_Fired);
        AddTrigger(*pB, "T4", 9.0, m_Fired);
        AddSection(*m_pSequence, "S1", 0.0, 2.0, true);
        AddSection(*m_pSequence, "S2", 1.0, 2.0, false);
        // Starts at 7 and, having no length, contains no moment, not even 7.0 itself. It stands
        // before S3 in the list, so if it did count it would turn the letterbox off in that frame.
        AddSection(*m_pSequence, "S4", 7.0, 0.0, false);
        AddSection(*m_pSequence, "S3", 6.0, 2.0, true);

        m_Engine.m_pOpus->Launch();
        ASSERT_EQ(m_Engine.m_pOpus->GetCurrentState(), &State());
        ASSERT_TRUE(m_Engine.m_Scene.IsSequencePlaying());

        CRenderOutput& output = GetRenderOutput();
        for (const SFrameRow& row : FRAME_ROWS)
        {
            SCOPED_TRACE(row.m_szName);
            // The starts, stops and drawings are compared per frame. The fired triggers are not
            // cleared and add up over the whole show, so a second firing would show in any later
            // row.
            m_Events.clear();
            m_Rendered.clear();
            // The switch is set against what the frame should do, so that the
            // frame is seen to set it, or to leave it alone.
            const std::string strCall = row.m_szSwitch;
            const bool bPrevious = output.IsLetterbox();
            // For a frame that should switch, the probe is the opposite of the expected value. For
            // one that should not, it is the opposite of the value before, so any call would show.
            // At 4.0 the value was false, the probe is true and has to stay true.
            const bool bProbe = strCall == "letterbox" ? false : strCall == "present" ? true : !bPrevious;
            SetLetterbox(output, bProbe);
            RunFrameAt(row.m_dTime);
            if (strCall.empty())
            {
                EXPECT_EQ(output.IsLetterbox(), bProbe) << "the frame switched the letterbox";
                // The probe is taken back, so that the check of the switch below and the next row
                // see the value the show itself left.
                SetLetterbox(output, bPrevious);
            }
            else
            {
                EXPECT_EQ(output.IsLetterbox(), strCall == "letterbox");
            }
            EXPECT_EQ(Join(m_Fired), row.m_szFired);
            EXPECT_EQ(ActiveBlocks(*m_pSequence), row.m_szActive);
            EXPECT_EQ(Join(m_Events), row.m_szEvents);
            EXPECT_EQ(Join(m_Rendered), row.m_szRendered);
            EXPECT_EQ(output.IsLetterbox(), row.m_bLetterbox);
            EXPECT_EQ(CQuitRecorder::GetCount(), row.m_iQuits);
        }
        EXPECT_FALSE(m_Engine.m_Scene.IsSequencePlaying());
        // The last row ran a frame after the end. The state is still stopped then, and the counter
        // was stopped once, not again by that extra frame.
        EXPECT_EQ(State().GetState(), PLAY_STATE_STOPPED);
        EXPECT_EQ(m_Engine.m_Counter.m_iStops, 1);
    }

    TEST_F(SequencePlayback, ActiveBlocksUpdateWithLocalTimeProgressAndDelta)
    {
        m_pSequence->SetDuration(10.0);
        CSequenceTrack* pTrack = AddTrack("A");
        CRecordingContent* pContent = Content("B");
        // No time controller is adopted here; the sequence still plays on the counter. The block
        // covers [2, 6).
        AddBlock(*pTrack, pContent, 2.0, 4.0);
        m_Engine.m_pOpus->Launch();

        struct SRow
        {
            double m_dTime;
            double m_dLocal;
            double m_dDelta;
            float m_fProgress;
        };
        // The progress runs from 0 at the block's start to just below 1 at its
        // end, and reaches the content's parameter in the same frame.
        for (const SRow& row : {SRow{2.0, 0.0, 2.0, 0.0f}, SRow{3.0, 1.0, 1.0, 0.25f}, SRow{5.999, 3.999, 2.999, 0.99975f}})
        {
            // At 3.0 the local time is 3 - 2 = 1 and the progress 1 / 4 = 0.25. The delta is the
            // sequence's time since the last frame, not the time spent in the block: the first row
            // has 2.0 although the block was entered just then.
            SCOPED_TRACE(row.m_dTime);
            RunFrameAt(row.m_dTime);
            EXPECT_NEAR(pContent->m_dLastLocalTime, row.m_dLocal, 1e-9);
            EXPECT_NEAR(pContent->m_dLastDelta, row.m_dDelta, 1e-9);
            EXPECT_FLOAT_EQ(pContent->m_fLastProgress, row.m_fProgress);
            // The recording content's parameter must already hold the progress of this frame, and
            // not that of the one before.
            EXPECT_FLOAT_EQ(pContent->m_Variable.GetValue(), row.m_fProgress);
            ASSERT_NE(pContent->m_pLastBlockState, nullptr);
            EXPECT_EQ(pContent->m_pLastBlockState->m_strBlockName, "B");
            EXPECT_NEAR(pContent->m_pLastBlockState->m_dProgress, row.m_fProgress, 1e-6);
            EXPECT_EQ(pContent->m_pLastOutput, &GetRenderOutput());
        }
    }

    TEST_F(SequencePlayback, PausedStateEvaluatesTriggersAndBlocksAtTheUnchangedTime)
    {
        m_pSequence->SetDuration(10.0);
        CSequenceTrack* pTrack = AddTrack("A");
        CRecordingContent* pContent = Content("B");
        AddBlock(*pTrack, pContent, 1.0, 4.0);
        AddTrigger(*pTrack, "Later", 3.0, m_Fired);
        m_Engine.m_pOpus->Launch();
        RunFrameAt(2.0);
        ASSERT_EQ(pContent->m_iUpdates, 1);

        // The counter then runs on from 2 to 6. Had the time followed it, "Later" at 3 would have
        // fired and the block, which ends at 5, would have been left.
        State().Pause();
        RunFrameAt(6.0);
        EXPECT_TRUE(State().IsPaused());
        EXPECT_DOUBLE_EQ(State().GetTime(), 2.0);
        // Pausing holds the time but not the evaluation: the active block gets a second update
        // with the same local time, 2 - 1 = 1.
        EXPECT_EQ(pContent->m_iUpdates, 2);
        EXPECT_DOUBLE_EQ(pContent->m_dLastLocalTime, 1.0);
        EXPECT_EQ(ActiveBlocks(*m_pSequence), "A:B");
        EXPECT_TRUE(m_Fired.empty());
    }

    TEST_F(SequencePlayback, TriggersBeforeTheStartNeverFire)
    {
        m_pSequence->SetDuration(10.0);
        m_pSequence->SetStart(4.0);
        CSequenceTrack* pTrack = AddTrack("A");
        // The time begins at 4, so this one at 3 already lies behind when the first frame runs. A
        // trigger exactly at the start still fires, in that first frame.
        AddTrigger(*pTrack, "Before", 3.0, m_Fired);
        AddTrigger(*pTrack, "AtStart", 4.0, m_Fired);
        AddTrigger(*pTrack, "After", 5.0, m_Fired);
        m_Engine.m_pOpus->Launch();
        EXPECT_DOUBLE_EQ(State().GetTime(), 4.0);

        RunFrameAt(0.0);
        EXPECT_EQ(Join(m_Fired), "AtStart");
        // 1.5 seconds after the launch the sequence stands at 4 + 1.5 = 5.5, past the trigger at
        // 5.
        RunFrameAt(1.5);
        EXPECT_EQ(Join(m_Fired), "AtStart,After");
    }

    TEST_F(SequencePlayback, BlockThatLostItsContentIsPlayedWithoutOne)
    {
        m_pSequence->SetDuration(2.0);
        CSequenceTrack* pTrack = AddTrack("A");
        CSequenceBlock* pBlock = AddBlock(*pTrack, Content("B"), 0.0, 1.0);
        // The content is taken away only after AddBlock, which needs it for the name. From here on
        // the block has a name and times but a null content.
        pBlock->SetContent(nullptr);
        m_Engine.m_pOpus->Launch();
        RunFrameAt(0.5);
        // The block is entered and left by its times alone. The state must get by without a
        // content in between and still bring the show to its end.
        EXPECT_EQ(ActiveBlocks(*m_pSequence), "A:B");
        RunFrameAt(1.5);
        EXPECT_EQ(ActiveBlocks(*m_pSequence), "A:");
        RunFrameAt(2.0);
        EXPECT_EQ(CQuitRecorder::GetCount(), 1);
    }

    // A track per row, each with one block over the whole frame range.
    struct STrackContent
    {
        bool m_bVisible;
        bool m_bAccumulative;
        int m_iBlendMode;
    };

    // What the track must show after one frame. The render mode also depends on the tracks that
    // follow it.
    struct STrackFlags
    {
        bool m_bVisible;
        bool m_bProcessing;
        bool m_bTemporal;
        int m_iRenderMode;
    };

    struct SRenderModeRow
    {
        const char* m_szName;
        // The tracks in their order in the sequence. The list of expected flags needs one entry
        // per track, in the same order, since the test walks both with one index.
        std::vector<STrackContent> m_Tracks;
        std::vector<STrackFlags> m_Expected;
    };

    // A visible content that is not accumulative makes its track a processing one, as EFFECT does.
    // Temporal blending makes the track temporal, as MOTION_BLUR does, while IMAGE with spatial
    // blending sets neither flag. HIDDEN_EFFECT has the same values as SOUND, which means an
    // effect that is not visible counts no more than a sound.
    constexpr STrackContent SCENE{true, true, SEQUENCE_BLEND_NONE};
    constexpr STrackContent EFFECT{true, false, SEQUENCE_BLEND_NONE};
    constexpr STrackContent SOUND{false, false, SEQUENCE_BLEND_NONE};
    constexpr STrackContent IMAGE{true, true, SEQUENCE_BLEND_SPATIAL};
    constexpr STrackContent MOTION_BLUR{true, true, SEQUENCE_BLEND_TEMPORAL};
    constexpr STrackContent HIDDEN_EFFECT{false, false, SEQUENCE_BLEND_NONE};

    void PrintTo(const SRenderModeRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class RenderModes : public SequencePlayback, public ::testing::WithParamInterface<SRenderModeRow> {};

    // The render mode is 2 for a track that shows nothing. It is 1 for a visible track with a
    // visible processing or temporal track somewhere after it, and 0 for the other visible ones.
    // Order therefore matters: a scene before an effect gets 1, but the same scene after it gets
    // 0.
    TEST_P(RenderModes, FollowTheVisibleAndProcessingContentsOfLaterTracks)
    {
        const SRenderModeRow& row = GetParam();
        m_pSequence->SetDuration(10.0);
        for (size_t i = 0; i < row.m_Tracks.size(); ++i)
        {
            const STrackContent& content = row.m_Tracks[i];
            CSequenceTrack* pTrack = AddTrack(("T" + std::to_string(i)).c_str());
            // Built here rather than with the fixture's helper, which takes only a name; these
            // rows need the visible, accumulative and blend values too. The block covers the frame
            // at 1.0, so each track has one active block.
            AddBlock(*pTrack,
                     new CRecordingContent("C" + std::to_string(i), m_Events, SEQUENCE_CONTENT_NULL, content.m_bAccumulative,
                                           content.m_iBlendMode, content.m_bVisible),
                     0.0, 10.0);
        }
        m_Engine.m_pOpus->Launch();
        RunFrameAt(1.0);

        // Asserted before the loop, which indexes the expected flags by the track states.
        ASSERT_EQ(State().GetTrackStateCount(), row.m_Expected.size());
        for (uint32_t i = 0; i < State().GetTrackStateCount(); ++i)
        {
            SCOPED_TRACE(i);
            const SSequenceTrackState& state = *State().GetTrackState(i);
            EXPECT_EQ(state.m_strTrackName, "T" + std::to_string(i));
            EXPECT_EQ(state.m_bVisible, row.m_Expected[i].m_bVisible);
            EXPECT_EQ(state.m_bProcessing, row.m_Expected[i].m_bProcessing);
            EXPECT_EQ(state.m_bTemporal, row.m_Expected[i].m_bTemporal);
            EXPECT_EQ(state.m_iRenderMode, row.m_Expected[i].m_iRenderMode);
            EXPECT_EQ(state.m_ActiveBlockStates.GetCount(), 1u);
        }
    }

    // In the last row the tracks are scene, scene, effect, scene. The effect puts both scenes
    // before it in mode 1, not just its neighbour, while the effect and the scene after it stay at
    // 0.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, RenderModes,
        ::testing::Values(
            SRenderModeRow{"SceneUnderAnEffect", {SCENE, EFFECT}, {{true, false, false, 1}, {true, true, false, 0}}},
            SRenderModeRow{"SceneUnderMotionBlur", {SCENE, MOTION_BLUR}, {{true, false, false, 1}, {true, false, true, 0}}},
            SRenderModeRow{"ImageBlendsWithoutProcessing", {SCENE, IMAGE}, {{true, false, false, 0}, {true, false, false, 0}}},
            SRenderModeRow{"EffectBeforeTheSceneDoesNotCount", {EFFECT, SCENE}, {{true, true, false, 0}, {true, false, false, 0}}},
            SRenderModeRow{"SoundTrackIsHidden", {SOUND, SCENE}, {{false, false, false, 2}, {true, false, false, 0}}},
            SRenderModeRow{"HiddenEffectProcessesNothing", {SCENE, HIDDEN_EFFECT}, {{true, false, false, 0}, {false, false, false, 2}}},
            SRenderModeRow{"OnceSetTheFlagStaysForEveryEarlierTrack", {SCENE, SCENE, EFFECT, SCENE},
                           {{true, false, false, 1}, {true, false, false, 1}, {true, true, false, 0}, {true, false, false, 0}}}),
        [](const ::testing::TestParamInfo<SRenderModeRow>& info) { return std::string(info.param.m_szName); });

    // The music drives the time; the accumulated time must end the show when
    // the music reaches the duration, whatever the start.
    TEST(SequenceMusic, WithTheMusicDrivingTheEndAgreesWithTheMusicsTime)
    {
        // The start of 5 is the case that could go wrong: time counted from the launch would reach
        // only 5 when the music reaches 10, so the start has to be part of it. The engine is new
        // in each pass, so nothing carries over.
        for (const double dStart : {0.0, 5.0})
        {
            SCOPED_TRACE(dStart);
            CSequencerEngine engine;
            ASSERT_TRUE(EngineExists());
            CQuitRecorder quits;
            CFakeSound* pMusic = new CFakeSound(10.0);
            engine.m_Scene.AddAsset(pMusic);
            CSequence* pSequence = new CSequence();
            pSequence->SetName("Main");
            // The sound's length is also the sequence's duration, so both should run out together.
            pSequence->SetDuration(pMusic->GetLength());
            pSequence->SetStart(dStart);
            pSequence->AdoptTimeController(MakeController(TIME_SOURCE_KEY_MUSIC, pMusic));
            CSequenceTrack* pTrack = new CSequenceTrack();
            Log fired;
            AddTrigger(*pTrack, "AtSeven", 7.0, fired);
            pSequence->AddTrack(pTrack);
            engine.m_Scene.AddAsset(pSequence);
            engine.m_Scene.SetStartupSequence("Main");

            engine.m_pOpus->Launch();
            ASSERT_EQ(engine.m_pOpus->GetCurrentState(), engine.m_pOpus->GetSequenceState());
            EXPECT_EQ(GetTimeSourceRegistry().GetSequenceClock().GetSource(), &engine.m_Music);
            EXPECT_EQ(engine.m_Music.m_pSound, pMusic);
            ASSERT_FALSE(pMusic->m_Log.empty());
            // The music has to begin at the sequence's start and not at its own beginning. The
            // first log entry shows that it was not played from elsewhere first.
            EXPECT_EQ(pMusic->m_Log.front(), "play from " + Number(dStart));

            double dFiredAt = -1.0;
            int iFrames = 0;
            // The frame limit ends the loop if the show never does. The full run needs about 100
            // frames, so 500 leaves ample room.
            while (CQuitRecorder::GetCount() == 0 && iFrames < 500)
            {
                // The music and the counter both move before the frame, so the frame reads the new
                // position, and both clocks advance by the same step.
                pMusic->Run(0.1);
                engine.m_Counter.m_dTime += 0.1;
                engine.RunFrame();
                ++iFrames;
                // Only the first frame that sees the trigger fired is noted; -1 means not yet. The
                // position then lies between 7 and one step later.
                if (dFiredAt < 0.0 && !fired.empty())
                    dFiredAt = pMusic->GetPosition();
            }
            ASSERT_EQ(CQuitRecorder::GetCount(), 1);
            EXPECT_GE(pMusic->GetPosition(), 10.0 - 1e-9);
            EXPECT_LT(pMusic->GetPosition(), 10.1 + 1e-9);
            // From 0 this is 10 / 0.1 = 100 frames, from 5 it is 50. One frame either way is
            // allowed, because 0.1 has no exact binary form and the sums drift a little.
            EXPECT_NEAR(iFrames, (10.0 - dStart) / 0.1, 1.0);
            EXPECT_GE(dFiredAt, 7.0 - 1e-9);
            EXPECT_LT(dFiredAt, 7.1 + 1e-9);
            EXPECT_FALSE(pMusic->m_bPlaying);
        }
    }

    // How a show on its music comes to its end. The music lasts 2 s and is the
    // sequence's duration; a sound block plays the same music from the start.
    struct SEndRow
    {
        const char* m_szName;
        int m_iKey;            // the time controller's key
        double m_dBlockLength; // the sound block's length
        bool m_bAudible;       // false: no sound device, the music never plays
        bool m_bEndReported;   // false: the end is heard but its report is still on its way
        double m_dReadLag;     // how far behind the music the sequence clock reads it
    };

    void PrintTo(const SEndRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class SequenceEnd : public ::testing::TestWithParam<SEndRow> {};

    // Whatever stopped the music, the show's own time reaches the duration and
    // the sequence ends itself, within a frame of the music's length.
    TEST_P(SequenceEnd, TheShowEndsAtItsDurationWhateverStoppedTheMusic)
    {
        const SEndRow& row = GetParam();
        constexpr double LENGTH = 2.0;
        // The length divided by the step gives 16 frames, and the 16th falls exactly on 2.0.
        constexpr double STEP = 0.125; // exact in binary, so the frames land on the ends
        CSequencerEngine engine;
        ASSERT_TRUE(EngineExists());
        CQuitRecorder quits;
        CFakeSound* pMusic = new CFakeSound(LENGTH);
        // The sound and the clock are set up before the launch, which is when the music may start
        // to play.
        pMusic->m_bAudible = row.m_bAudible;
        pMusic->m_bEndReported = row.m_bEndReported;
        engine.m_Music.m_dReadLag = row.m_dReadLag;
        engine.m_Scene.AddAsset(pMusic);
        CSequence* pSequence = new CSequence();
        pSequence->SetName("Main");
        pSequence->SetDuration(LENGTH);
        pSequence->AdoptTimeController(MakeController(row.m_iKey, pMusic));
        CSequenceTrack* pTrack = new CSequenceTrack();
        pTrack->SetName("Sound");
        // The block's content holds the very sound that the controller names. When the block ends
        // and stops its sound, it also stops the music that the time is read from.
        CSeqeunceContentSound* pSong = new CSeqeunceContentSound(pMusic);
        // Named before AddBlock, which copies the name to the block.
        pSong->SetName("Song");
        AddBlock(*pTrack, pSong, 0.0, row.m_dBlockLength);
        pSequence->AddTrack(pTrack);
        engine.m_Scene.AddAsset(pSequence);
        engine.m_Scene.SetStartupSequence("Main");

        engine.m_pOpus->Launch();
        CSequenceState& state = *engine.m_pOpus->GetSequenceState();
        ASSERT_TRUE(state.IsPlaying());
        int iFrames = 0;
        while (CQuitRecorder::GetCount() == 0 && iFrames < 100)
        {
            pMusic->Run(STEP);
            engine.m_Counter.m_dTime += STEP;
            engine.RunFrame();
            ++iFrames;
        }
        EXPECT_EQ(CQuitRecorder::GetCount(), 1) << "still playing after " << iFrames << " frames";
        EXPECT_GE(iFrames, static_cast<int>(LENGTH / STEP));
        // One frame more than the exact 16 is allowed, which leaves room for a clock that reads
        // slightly behind the music: with a lag of 0.001 it can read 1.999 when the music stands
        // at 2.0.
        EXPECT_LE(iFrames, static_cast<int>(LENGTH / STEP) + 1);
        // One quit is not enough: the state must be stopped, the scene must no longer count as
        // playing, and the sound must be silent.
        EXPECT_EQ(state.GetState(), PLAY_STATE_STOPPED);
        EXPECT_FALSE(engine.m_Scene.IsSequencePlaying());
        EXPECT_FALSE(pMusic->IsPlaying());
    }

    // The block outlasts the music, ends before it, or ends with it. With a block of 1.0 the music
    // is stopped halfway, yet the show must go on to 2.0. The row with the unreported end adds the
    // read lag, so the block's end and the music's end meet before either is known to the clock.
    // Without a sound device the key is that of the system counter and the music never runs.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, SequenceEnd,
        ::testing::Values(SEndRow{"MusicEndsFirst", TIME_SOURCE_KEY_MUSIC, 3.0, true, true, 0.0},
                          SEndRow{"BlockEndsFirst", TIME_SOURCE_KEY_MUSIC, 1.0, true, true, 0.0},
                          SEndRow{"BothInTheSameFrame", TIME_SOURCE_KEY_MUSIC, 2.0, true, true, 0.0},
                          SEndRow{"MusicStoppedByTheBlockBeforeItsEndIsReported", TIME_SOURCE_KEY_MUSIC, 2.0, true, false,
                                  0.001},
                          SEndRow{"NoSoundDevice", TIME_SOURCE_KEY_SYSTEM, 3.0, false, true, 0.0}),
        [](const ::testing::TestParamInfo<SEndRow>& info) { return std::string(info.param.m_szName); });

    struct SClockRow
    {
        const char* m_szName;
        int m_iKey;
    };

    void PrintTo(const SClockRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class ClockFallback : public SequencePlayback, public ::testing::WithParamInterface<SClockRow> {};

    // Without a source for the key the sequence still runs, on the counter,
    // and ends at its duration.
    TEST_P(ClockFallback, PlaysOnTheSystemCounter)
    {
        const SClockRow& row = GetParam();
        m_pSequence->SetDuration(3.0);
        // No sound is passed, so even the music key has nothing to read its time from.
        m_pSequence->AdoptTimeController(MakeController(row.m_iKey));
        m_Engine.m_pOpus->Launch();
        EXPECT_EQ(GetTimeSourceRegistry().GetSequenceClock().GetSource(), &m_Engine.m_Counter);

        RunFrameAt(1.0);
        // The counter reads 101 at this point; the state gives the time since the launch.
        EXPECT_DOUBLE_EQ(State().GetTime(), 1.0);
        RunFrameAt(3.0);
        EXPECT_EQ(CQuitRecorder::GetCount(), 1);
        // The counter that steps in is started once, as a source chosen by its key would be.
        EXPECT_EQ(m_Engine.m_Counter.m_iStarts, 1);
    }

    // The three keys fail in different ways: 0 stands for no time source, 5 has none registered,
    // and the music key is a proper one whose record names no sound.
    INSTANTIATE_TEST_SUITE_P(Sequencer, ClockFallback,
                             ::testing::Values(SClockRow{"KeyOfNoTimeSource", 0},
                                               SClockRow{"UnregisteredKey", 5},
                                               SClockRow{"MusicKeyWithoutASound", TIME_SOURCE_KEY_MUSIC}),
                             [](const ::testing::TestParamInfo<SClockRow>& info) { return std::string(info.param.m_szName); });

    TEST(SequenceState, BindingMovesTheTimeToTheStartOnlyForANewSequence)
    {
        // Declared before the state, so the state, which points to it once bound, is destroyed
        // first.
        CSequence sequence;
        sequence.SetStart(3.0);
        CSequenceTrack* pTrack = new CSequenceTrack();
        pTrack->SetName("T");
        CSequenceBlock* pBlock = new CSequenceBlock();
        pBlock->SetName("B");
        pTrack->AddBlock(pBlock);
        sequence.AddTrack(pTrack);

        CSequenceState state;
        EXPECT_EQ(state.GetTrackStateCount(), 0u);
        state.Bind(&sequence);
        EXPECT_DOUBLE_EQ(state.GetTime(), 3.0);
        ASSERT_EQ(state.GetTrackStateCount(), 1u);
        // Binding builds a state for each track and block and copies their names, before any frame
        // has run. Until one does, the track counts as hidden.
        EXPECT_EQ(state.GetTrackState(0)->m_strTrackName, "T");
        ASSERT_EQ(state.GetTrackState(0)->m_BlockStates.size(), 1u);
        EXPECT_EQ(state.GetTrackState(0)->m_BlockStates[0].m_strBlockName, "B");
        EXPECT_EQ(state.GetTrackState(0)->m_iRenderMode, SEQUENCE_RENDER_MODE_HIDDEN);
        // An index past the last track gives null rather than an error.
        EXPECT_EQ(state.GetTrackState(1), nullptr);

        state.SetTime(7.0);
        // The same sequence again, so the time stays at 7. A reset here would throw a running show
        // back to its start of 3.
        state.Bind(&sequence);
        EXPECT_DOUBLE_EQ(state.GetTime(), 7.0);
    }

    TEST(SequenceState, MusicDrivenTimeSeeksAndReadsTheMusic)
    {
        // The sound is a local and the record only points to it, so it is declared first and
        // outlives both the sequence and the state.
        CFakeSound music;
        CSequence sequence;
        sequence.SetStart(2.0);
        sequence.AdoptTimeController(MakeController(TIME_SOURCE_KEY_MUSIC, &music));
        CSequenceState state;
        state.Bind(&sequence);
        // Binding alone moves the music to the sequence's start; nothing has been played yet.
        EXPECT_DOUBLE_EQ(music.m_dPosition, 2.0);
        // The position is changed behind the state's back and no frame runs, so the 4.5 below
        // shows that the time is read from the music on request and not kept in the state.
        music.m_dPosition = 4.5;
        EXPECT_DOUBLE_EQ(state.GetTime(), 4.5);
        EXPECT_DOUBLE_EQ(state.GetTimeMs(), 4500.0);
    }
}
