/*
 * Runs whole productions, written as script files into a temporary folder, through the application
 * and checks how they start, play, end and shut down. Most tests lay down a working production
 * with WriteProduction and then replace or remove a file, so the later write decides what start-up
 * meets. Three outcomes are told apart: the sequence plays, start-up succeeds with nothing to
 * play, or Initialize returns false and leaves no engine. Playing tests turn the idle loop until
 * CQuitRecorder counts a quit request, and message tests read the lines CMessageLines caught.
 * Engine, opus and device are reached through global accessors, and no test has more than one
 * application.
 */
#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Application/kv_TimeSourceQpc.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_TechniqueState.h"
#include "Production/kv_Production.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SeqeunceContentSound.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceTrack.h"

#include "kv_SequencerTestSupport.h"
#include "support/kv_FolderApplication.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace Korvane;
using namespace SequencerTest;
using AssetLoadingTest::CTempFolder;

namespace
{
    using CLooseApplication = KorvaneTest::CFolderApplication;

    // Builds a chain that start-up follows by name: the opus names Scene_Test, the scene names
    // Main, and the scene's asset list declares Main. A break at one link gives one of the cases
    // tested below. Both track files are written every time, but a sequence uses only those its
    // own TRACKS list names.
    void WriteProduction(const CTempFolder& folder, const std::string& strSequence)
    {
        // Start-up is refused without the present technique states, as the StartUpRefuses rows
        // show, so even tests that draw nothing of interest need this effect.
        WritePresentEffect(folder);
        folder.Write("Content\\Engine.script", "ENGINE Test\n{\n\tCONTEXT = DEMO\n}\n");
        folder.Write("Content\\Nodes\\Opus.script", "OPUS Quellory\n{\n\tSTARTUP_SCENE = Scene_Test\n\tSCENE = Scene_Test\n}\n");
        folder.Write("Content\\Nodes\\Scene_Test.script", "SCENE Scene_Test\n{\n\tSTARTUP_SEQUENCE = Main\n}\n");
        folder.Write("Content\\Nodes\\Scene_Test\\Assets\\Sequences.script", "ASSETS Sequences\n{\n\tSEQUENCE = Main\n}\n");
        // The file is called Main.script whatever name the text declares inside, which lets a
        // caller put a differently named sequence behind the name Main.
        folder.Write("Content\\Nodes\\Scene_Test\\Sequences\\Main.script", strSequence);
        // The exit trigger fires at 0.2 seconds, the end time expected by the row that lists this
        // track.
        folder.Write("Content\\Nodes\\Scene_Test\\Sequences\\Track_Exit.script",
                     "sequence_track Exit\n{\n\tsequence_trigger Leave\n\t{\n\t\tTIME = 0.2\n\t\tACTION Bye\n\t\t{\n"
                     "\t\t\tTYPE = EXIT\n\t\t}\n\t}\n}\n");
        // The block lasts 10 seconds, far longer than the sequences that use it to test their own
        // end, so the end of the block cannot be what stops the show.
        folder.Write("Content\\Nodes\\Scene_Test\\Sequences\\Track_Blocks.script",
                     "sequence_track Blocks\n{\n\tsequence_block First\n\t{\n\t\tTIME = 0\n\t\tDURATION = 10\n"
                     "\t\tCONTENT C\n\t\t{\n\t\t\tNAME = Nothing\n\t\t\tTYPE = NULL\n\t\t}\n\t}\n}\n");
    }

    struct SPlayRow
    {
        const char* m_szName;
        const char* m_szSequence;
        double m_dEndsAfter; // seconds of play before the quit request
    };

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to
    // stay in the namespace of SPlayRow. Without it a failing row would be shown as raw bytes.
    void PrintTo(const SPlayRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class ProductionPlays : public ::testing::TestWithParam<SPlayRow> {};

    // Start-up loads the opus, the start-up scene and its sequence and plays
    // it; idle turns run it on the system counter until it asks to quit.
    TEST_P(ProductionPlays, ToItsEndOnTheSystemCounter)
    {
        const SPlayRow& row = GetParam();
        CTempFolder folder;
        WriteProduction(folder, row.m_szSequence);
        // Declared before the application so that it is destroyed after it and is in place during
        // start-up and the whole run.
        CQuitRecorder quits;
        CLooseApplication application(folder.GetRoot());
        ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));

        COpus* pOpus = GetOpus();
        ASSERT_NE(pOpus, nullptr);
        // The opus is itself the current production: both accessors must give the same object, not
        // two that agree.
        EXPECT_EQ(pOpus, GetProduction());
        EXPECT_EQ(pOpus->GetName(), "Quellory");
        CScene* pScene = pOpus->GetCurrentScene();
        ASSERT_NE(pScene, nullptr);
        EXPECT_EQ(pScene->GetName(), "Scene_Test");
        EXPECT_EQ(pOpus->GetCurrentSceneIndex(), 0);
        EXPECT_EQ(pOpus->GetCurrentState(), pOpus->GetSequenceState());
        EXPECT_TRUE(pScene->IsSequencePlaying());
        ASSERT_NE(pOpus->GetSequenceState()->GetSequence(), nullptr);
        EXPECT_EQ(pOpus->GetSequenceState()->GetSequence()->GetName(), "Main");

        // Measuring begins after Initialize, but the sequence was already playing by then. The
        // time seen here can therefore be a little shorter than the sequence's own, which is why
        // the lower bound below allows 0.05 seconds.
        const auto start = std::chrono::steady_clock::now();
        double dElapsed = 0.0;
        // The five-second cap turns a show that never ends into a failed count below instead of a
        // test that hangs.
        while (CQuitRecorder::GetCount() == 0 && dElapsed < 5.0)
        {
            application.RunIdleTurn();
            dElapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        // Exactly one request is expected, so two made within the same idle turn fail here too.
        EXPECT_EQ(CQuitRecorder::GetCount(), 1);
        // With an end at 0.4 the accepted range runs from 0.35 up to, but not including, 1.4
        // seconds. The wide upper side leaves room for a slow machine.
        EXPECT_GE(dElapsed, row.m_dEndsAfter - 0.05);
        EXPECT_LT(dElapsed, row.m_dEndsAfter + 1.0);

        // An Exit action leaves the show on: shutdown stops it, clock included.
        application.Shutdown();
        EXPECT_EQ(GetProduction(), nullptr);
        EXPECT_FALSE(EngineExists());
        EXPECT_FALSE(GetTimeSourceQpc().IsRunning());
    }

    // Each row leaves only one way to finish in time. In the first, the duration of 0.4 cuts off a
    // block of 10 seconds; in the second, the duration of 30 lies past the five-second cap, so
    // only the trigger at 0.2 can end the loop. The prefix makes the suite
    // Sequencer/ProductionPlays, which keeps it apart from the plain ProductionPlays tests below.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, ProductionPlays,
        ::testing::Values(
            SPlayRow{"EndsAtItsDuration",
                     "SEQUENCE Main\n{\n\tTIME_CONTROLLER Clock\n\t{\n\t\tTIME_SOURCE = SYSTEM\n\t\tDURATION = 0.4\n\t}\n"
                     "\tTRACKS Files\n\t{\n\t\tTRACK = Track_Blocks\n\t}\n}\n",
                     0.4},
            SPlayRow{"EndsAtItsExitTrigger",
                     "SEQUENCE Main\n{\n\tDURATION = 30\n\tTRACKS Files\n\t{\n\t\tTRACK = Track_Blocks\n\t\tTRACK = Track_Exit\n\t}\n}\n",
                     0.2}),
        [](const ::testing::TestParamInfo<SPlayRow>& info) { return std::string(info.param.m_szName); });

    // Main.script exists here but declares a sequence called Other, so the scene's start-up name
    // finds nothing. Start-up must still succeed, leave the opus in its gameplay state and survive
    // an idle turn.
    TEST(ProductionPlays, SceneWithoutItsStartupSequenceStartsAndPlaysNothing)
    {
        CTempFolder folder;
        WriteProduction(folder, "SEQUENCE Other\n{\n\tDURATION = 1\n}\n");
        CLooseApplication application(folder.GetRoot());
        ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));
        ASSERT_NE(GetOpus(), nullptr);
        EXPECT_EQ(GetOpus()->GetCurrentState(), GetOpus()->GetGameplayState());
        application.RunIdleTurn();
    }

    // The lines the application writes for the user, as the player's debugger
    // output receives them.
    class CMessageLines
    {
    public:
        CMessageLines()
        {
            // The list is static and outlives each object, so lines from an earlier test must go
            // before the hook starts to add new ones.
            GetLines().clear();
            SetMessageOutputHook(&Keep);
        }
        // Sets the hook to null rather than back to an earlier one, so two of these objects must
        // not overlap: the first to go would silence the other.
        ~CMessageLines() { SetMessageOutputHook(nullptr); }
        // A copy would remove the hook in its destructor while the first object still relied on
        // it.
        CMessageLines(const CMessageLines&) = delete;
        CMessageLines& operator=(const CMessageLines&) = delete;

        static std::vector<std::string>& GetLines()
        {
            // The hook is a plain function with no object to work on, so the lines have to live in
            // static storage.
            static std::vector<std::string> s_Lines;
            return s_Lines;
        }
        // The one line that starts with the text, or "" (and a failure) when
        // there is none or more than one.
        static std::string StartingWith(const std::string& strStart)
        {
            std::vector<std::string> found;
            // A reverse search from position 0 can match only at the very start, which makes it a
            // prefix test: the same text further along a line does not count.
            for (const std::string& strLine : GetLines())
                if (strLine.rfind(strStart, 0) == 0)
                    found.push_back(strLine);
            // An ASSERT would return without a value, which a function returning a string cannot
            // do, so this records the failure and goes on.
            EXPECT_EQ(found.size(), 1u) << "lines starting with \"" << strStart << "\"";
            return found.size() == 1 ? found[0] : std::string();
        }

    private:
        // Builds a string from the text, so the kept line does not depend on the caller's buffer
        // after the hook returns.
        static void Keep(const char* szLine) { GetLines().emplace_back(szLine); }
    };

    struct SNothingRow
    {
        const char* m_szName;
        const char* m_szFile;     // rewritten for this row ("" for none)
        const char* m_szText;     // its new text; null removes the file
        const char* m_szWhy;      // the end of the "Nothing to play" line
    };

    void PrintTo(const SNothingRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class NothingToPlay : public ::testing::TestWithParam<SNothingRow> {};

    // Content that reads but holds nothing to play starts, stays silent and
    // black, and says so and why on the message path.
    TEST_P(NothingToPlay, StartsAndSaysWhy)
    {
        const SNothingRow& row = GetParam();
        CTempFolder folder;
        WriteProduction(folder, "SEQUENCE Main\n{\n\tDURATION = 1\n}\n");
        // Null and empty text differ: null removes the file, while "" leaves an empty one, as the
        // rows NoOpusScript and EmptyOpusScript show. Rows spell their paths with '/', and
        // make_preferred turns these into the platform's separators before the removal.
        if (row.m_szText != nullptr)
            folder.Write(row.m_szFile, row.m_szText);
        else
            std::filesystem::remove(folder.Get() / std::filesystem::path(std::string(row.m_szFile)).make_preferred());
        // Hooked before the application is built, so it catches the start-up lines, and destroyed
        // after it.
        CMessageLines lines;
        CLooseApplication application(folder.GetRoot());
        ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true)) << GetLastMessage();
        // An opus object must exist even in the rows whose opus script is missing or empty.
        ASSERT_NE(GetOpus(), nullptr);
        EXPECT_EQ(GetOpus()->GetCurrentState(), GetOpus()->GetGameplayState());
        const std::string strLine = CMessageLines::StartingWith("Nothing to play: ");
        EXPECT_NE(strLine.find(row.m_szWhy), std::string::npos) << strLine;
        application.RunIdleTurn();
    }

    // The rows break the start-up chain one link at a time: the opus script, the opus entity in
    // it, the start-up scene, the scene's name, its STARTUP_SEQUENCE entry and finally the
    // sequence that entry names.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, NothingToPlay,
        ::testing::Values(
            SNothingRow{"NoOpusScript", "Content/Nodes/Opus.script", nullptr, "Can't load file: "},
            SNothingRow{"EmptyOpusScript", "Content/Nodes/Opus.script", "", "Opus.script holds no OPUS entity"},
            SNothingRow{"MissingStartupScene", "Content/Nodes/Opus.script", "OPUS Quellory\n{\n\tSTARTUP_SCENE = Missing\n}\n",
                        "Missing.script"},
            SNothingRow{"SceneWithoutAName", "Content/Nodes/Scene_Test.script", "SCENE\n{\n\tSTARTUP_SEQUENCE = Main\n}\n",
                        "the start-up scene has no name"},
            SNothingRow{"SceneWithoutAStartupSequence", "Content/Nodes/Scene_Test.script", "SCENE Scene_Test\n{\n}\n",
                        "scene \"Scene_Test\" names no STARTUP_SEQUENCE"},
            SNothingRow{"StartupSequenceNotFound", "Content/Nodes/Scene_Test.script",
                        "SCENE Scene_Test\n{\n\tSTARTUP_SEQUENCE = Gone\n}\n",
                        "scene \"Scene_Test\" has no sequence \"Gone\" (its start-up sequence)"}),
        [](const ::testing::TestParamInfo<SNothingRow>& info) { return std::string(info.param.m_szName); });

    // Has the same shape as SNothingRow, but its rows expect Initialize to return false, where
    // those expect it to succeed.
    struct SRefusedRow
    {
        const char* m_szName;
        const char* m_szFile;   // replaced (or, with null text, removed) in the production
        const char* m_szText;
        const char* m_szReason; // in the "Start-up failed: " line
    };

    void PrintTo(const SRefusedRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class StartUpRefuses : public ::testing::TestWithParam<SRefusedRow> {};

    // A production whose canvas could never reach the screen ends start-up at once, saying why, instead
    // of failing frame after frame.
    TEST_P(StartUpRefuses, AProductionThatCannotPresent)
    {
        const SRefusedRow& row = GetParam();
        CTempFolder folder;
        // The sequence itself could play, so the refusal can only come from the file the row
        // changes.
        WriteProduction(folder, "SEQUENCE Main\n{\n\tDURATION = 30\n\tTRACKS Files\n\t{\n\t\tTRACK = Track_Exit\n\t}\n}\n");
        if (row.m_szText != nullptr)
            folder.Write(row.m_szFile, row.m_szText);
        else
            std::filesystem::remove(folder.Get() / std::filesystem::path(std::string(row.m_szFile)).make_preferred());
        CMessageLines lines;
        CLooseApplication application(folder.GetRoot());
        EXPECT_FALSE(application.Initialize(CONTENT_KIND_SCRIPTS, true));
        // The engine must be gone after the failed Initialize alone; this test makes no Shutdown
        // call.
        EXPECT_FALSE(EngineExists());
        const std::string strLine = CMessageLines::StartingWith("Start-up failed: ");
        EXPECT_NE(strLine.find(row.m_szReason), std::string::npos) << strLine;
    }

    // The technique rows remove a state, name an unknown technique, or let the last pass write
    // COLOR instead of BACKBUFFER. The canvas rows set one side only and the reason shows the
    // other at its default, so a width of 0 reads as 0 x 1080 and a height of 0 as 1920 x 0. A
    // width of 16385 is one past the largest that is taken.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, StartUpRefuses,
        ::testing::Values(
            SRefusedRow{"NoPresentTechniqueState", "Content/Assets/Effects/Present/TechniqueStates/Present.script", nullptr,
                        "no technique state \"Present\""},
            SRefusedRow{"NoLetterboxTechniqueState", "Content/Assets/Effects/Present/TechniqueStates/PresentLetterbox.script", nullptr,
                        "no technique state \"PresentLetterbox\""},
            SRefusedRow{"PresentStateOfAnUnknownTechnique", "Content/Assets/Effects/Present/TechniqueStates/Present.script",
                        "TECHNIQUE_STATE Present\n{\n\tEFFECT = Present\n\tTECHNIQUE = Gone\n}\n",
                        "\"Present\" does not match its technique"},
            SRefusedRow{"PresentPassWritingColor", "Content/Assets/Effects/Present/Techniques/Present.script",
                        "TECHNIQUE Present\n{\n\tpass Present\n\t{\n\t\tPASS = Present\n\t\tREADS = COLOR\n\t\tWRITES = COLOR\n\t}\n}\n",
                        "\"Present\" ends with a pass (Present) that does not write BACKBUFFER: its canvas could not reach the screen"},
            SRefusedRow{"LetterboxPassWritingColor", "Content/Assets/Effects/Present/Techniques/PresentLetterbox.script",
                        "TECHNIQUE PresentLetterbox\n{\n\tpass PresentLetterbox\n\t{\n\t\tPASS = PresentLetterbox\n\t\tREADS = COLOR\n\t\tWRITES = COLOR\n\t}\n}\n",
                        "\"PresentLetterbox\" ends with a pass (PresentLetterbox) that does not write BACKBUFFER"},
            SRefusedRow{"NoEffectsAtAll", "Content/Nodes/Quellory/Assets/Effects/Effects.script", nullptr, "no technique state \"Present\""},
            // An opus without a name has no node, so no effects either.
            SRefusedRow{"OpusWithoutAName", "Content/Nodes/Opus.script", "OPUS\n{\n\tSTARTUP_SCENE = Scene_Test\n}\n",
                        "no technique state \"Present\""},
            SRefusedRow{"CanvasOfNoWidth", "Content/Engine.script", "ENGINE Test\n{\n\trender_canvas_width = 0\n}\n",
                        "canvas of 0 x 1080 cannot be rendered"},
            SRefusedRow{"CanvasOfNoHeight", "Content/Engine.script", "ENGINE Test\n{\n\trender_canvas_height = 0\n}\n",
                        "canvas of 1920 x 0 cannot be rendered"},
            SRefusedRow{"CanvasPastTheDeviceLimit", "Content/Engine.script", "ENGINE Test\n{\n\trender_canvas_width = 16385\n}\n",
                        "canvas of 16385 x 1080 cannot be rendered"}),
        [](const ::testing::TestParamInfo<SRefusedRow>& info) { return std::string(info.param.m_szName); });

    // The largest canvas the device takes still starts.
    TEST(ProductionPlays, ACanvasAtTheDeviceLimitStarts)
    {
        // Calls the size check directly, so no canvas of this size has to be created. Both ends of
        // the range count as usable: 16384 and 1.
        EXPECT_TRUE(IsCanvasSizeUsable(16384, 16384));
        EXPECT_TRUE(IsCanvasSizeUsable(1, 1));
        // One side past the limit is enough to refuse the canvas, even with the other exactly on
        // it.
        EXPECT_FALSE(IsCanvasSizeUsable(16384, 16385));
    }

    // With its present techniques found, the render output draws the canvas through them.
    TEST(ProductionPlays, StartUpHandsThePresentTechniquesToTheRenderOutput)
    {
        CTempFolder folder;
        WriteProduction(folder, "SEQUENCE Main\n{\n\tDURATION = 1\n}\n");
        CLooseApplication application(folder.GetRoot());
        ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true)) << GetLastMessage();
        CRenderOutput& output = GetRenderOutput();
        // These two checks stop the test on null because the names are read through the same
        // pointers next.
        ASSERT_NE(output.GetPresentTechniqueState(), nullptr);
        ASSERT_NE(output.GetLetterboxTechniqueState(), nullptr);
        EXPECT_EQ(output.GetPresentTechniqueState()->GetName(), "Present");
        EXPECT_EQ(output.GetLetterboxTechniqueState()->GetName(), "PresentLetterbox");
        // Compares pointers: the output must use the shared built-in quad itself, not an equal one
        // of its own.
        EXPECT_EQ(output.GetPresentGeometry(), GetBuiltInResources().GetScreenAlignedQuad());
        // The production has neither: their users find null.
        EXPECT_EQ(GetBuiltInResources().GetSpriteTechnique(), nullptr);
        EXPECT_EQ(GetBuiltInResources().GetBillboardInstancedTechnique(), nullptr);
    }

    // A name that would leave the content folder still ends start-up, and the
    // reason goes out on the message path.
    TEST(ProductionPlays, UnsafeSceneNameEndsStartUpSayingWhy)
    {
        CTempFolder folder;
        WriteProduction(folder, "SEQUENCE Main\n{\n\tDURATION = 1\n}\n");
        // Unlike a start-up scene that is merely missing, which starts with nothing to play, this
        // name must make Initialize return false.
        folder.Write("Content\\Nodes\\Scene_Test.script", "SCENE ..\\..\\Outside\n{\n}\n");
        CMessageLines lines;
        CLooseApplication application(folder.GetRoot());
        EXPECT_FALSE(application.Initialize(CONTENT_KIND_SCRIPTS, true));
        EXPECT_EQ(GetProduction(), nullptr);
        EXPECT_FALSE(EngineExists());
        const std::string strLine = CMessageLines::StartingWith("Start-up failed: ");
        EXPECT_NE(strLine.find("Can't load the assets of node \"..\\..\\Outside\""), std::string::npos) << strLine;
        EXPECT_EQ(strLine.back(), '\n');
    }

    // The opus's own sequences keep their records in the opus's description
    // collector: one played after start-up still finds them.
    TEST(ProductionPlays, OpusSequencePlaysAfterStartUp)
    {
        CTempFolder folder;
        WriteProduction(folder, "SEQUENCE Main\n{\n\tDURATION = 1\n}\n");
        // With no STARTUP_SEQUENCE the scene plays nothing at start-up, so the opus's sequence is
        // the only one that can bring the quit request.
        folder.Write("Content\\Nodes\\Scene_Test.script", "SCENE Scene_Test\n{\n}\n");
        // The opus's node folder carries the opus's name, Quellory, just as the scene's folder
        // carries Scene_Test.
        folder.Write("Content\\Nodes\\Quellory\\Assets\\Sequences.script", "ASSETS Sequences\n{\n\tSEQUENCE = OpusMain\n}\n");
        // The controller's duration of 0.3 ends the show; the section and the block both run for
        // 10 seconds and would outlast the loop's cap.
        folder.Write("Content\\Nodes\\Quellory\\Sequences\\OpusMain.script",
                     "SEQUENCE OpusMain\n{\n\tTIME_CONTROLLER Clock\n\t{\n\t\tTIME_SOURCE = SYSTEM\n\t\tDURATION = 0.3\n\t}\n"
                     "\tSECTION Wide\n\t{\n\t\tTIME = 0\n\t\tDURATION = 10\n\t\tLETTERBOX = TRUE\n\t}\n"
                     "\tTRACKS Files\n\t{\n\t\tTRACK = Track_Blocks\n\t}\n}\n");
        // The track file goes beside OpusMain in the opus's own folder. The one written by
        // WriteProduction lies under Scene_Test.
        folder.Write("Content\\Nodes\\Quellory\\Sequences\\Track_Blocks.script",
                     "sequence_track Blocks\n{\n\tsequence_block First\n\t{\n\t\tTIME = 0\n\t\tDURATION = 10\n"
                     "\t\tCONTENT C\n\t\t{\n\t\t\tNAME = Nothing\n\t\t\tTYPE = NULL\n\t\t}\n\t}\n}\n");
        CQuitRecorder quits;
        CLooseApplication application(folder.GetRoot());
        ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));
        COpus* pOpus = GetOpus();
        // The cast gives null both when no sequence is found and when it is of another type, so
        // the next check covers both.
        CSequence* pSequence = dynamic_cast<CSequence*>(pOpus->FindSequence("OpusMain"));
        ASSERT_NE(pSequence, nullptr);
        ASSERT_NE(pSequence->GetTimeController(), nullptr);
        // The controller goes by the name of its sequence, not by the name Clock that the script
        // gives it.
        EXPECT_EQ(pSequence->GetTimeController()->m_strName, "OpusMain");
        EXPECT_EQ(pSequence->GetTimeController()->m_Sections.size(), 1u);

        // Does by hand what start-up had no reason to do here: binds the sequence to the state,
        // makes that state current, then plays from 0.0.
        pOpus->GetSequenceState()->Bind(pSequence);
        pOpus->EnterSequenceState();
        pOpus->GetSequenceState()->Play(0.0);
        const auto start = std::chrono::steady_clock::now();
        while (CQuitRecorder::GetCount() == 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 5.0)
            application.RunIdleTurn();
        EXPECT_EQ(CQuitRecorder::GetCount(), 1);
    }

    // Reports its own deletion and whether the graphics device still existed at that moment. It
    // holds the log by reference, so the log has to outlive the object.
    class CLoggedRasterizerState : public CRasterizerState
    {
    public:
        CLoggedRasterizerState(const std::string& strName, std::vector<std::string>& log)
            : CRasterizerState(SRasterizerDesc{}, 0), m_Log(log)
        {
            SetName(strName);
        }
        // The base class is still whole while this body runs, so the name can still be read.
        ~CLoggedRasterizerState() override
        {
            m_Log.push_back("deleted " + GetName() + (GetGraphicsDevice() != nullptr ? " before" : " after") +
                            " the device");
        }

    private:
        std::vector<std::string>& m_Log;
    };

    // Shutdown releases the opus's device children while the device is still
    // there, as it does the scene's. The native build's device records its own
    // release among the deletions; the Direct3D 11 one is seen through
    // GetGraphicsDevice.
    TEST(ProductionPlays, OpusDeviceChildrenGoBeforeTheDevice)
    {
        CTempFolder folder;
        WriteProduction(folder, "SEQUENCE Main\n{\n\tDURATION = 1\n}\n");
        // Declared outside the inner block because the states, and the device when it records,
        // write to it until the application is gone.
        std::vector<std::string> calls;
        bool bRecording = false;
        {
            CLooseApplication application(folder.GetRoot());
            ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));
            // Only the null device can record its calls. With another device the cast gives null,
            // bRecording stays false and the ReleaseAll checks are skipped.
            if (CGraphicsDeviceNull* pDevice = dynamic_cast<CGraphicsDeviceNull*>(GetGraphicsDevice()))
            {
                pDevice->SetRecorder(&calls);
                bRecording = true;
            }
            // The test never deletes the two states itself: their deletion by the containers is
            // what it looks for. The opus's state is added first yet must go last, so the order
            // expected below is not the order of adding.
            GetOpus()->GetDeviceChildren().AddRasterizerState(new CLoggedRasterizerState("OpusState", calls));
            GetOpus()->GetCurrentScene()->GetDeviceChildren().AddRasterizerState(
                new CLoggedRasterizerState("SceneState", calls));
            application.Shutdown();
        }
        // Gives the position of the first match, or the size of the log when there is none, so a
        // position below the size means the line was found.
        const auto find = [&calls](const std::string& strCall) {
            return std::find(calls.begin(), calls.end(), strCall) - calls.begin();
        };
        // A state deleted too late logs "after the device" instead, so this text is not found and
        // the check against the end fails.
        const auto sceneDeleted = find("deleted SceneState before the device");
        const auto opusDeleted = find("deleted OpusState before the device");
        const auto end = static_cast<std::ptrdiff_t>(calls.size());
        ASSERT_LT(sceneDeleted, end);
        ASSERT_LT(opusDeleted, end);
        EXPECT_LT(sceneDeleted, opusDeleted);
        if (bRecording)
        {
            // This alone would also hold if ReleaseAll had never been logged, since a missing call
            // takes the end position. The next check rules that out.
            EXPECT_LT(opusDeleted, find("ReleaseAll"));
            EXPECT_LT(find("ReleaseAll"), end);
        }
    }
}

namespace
{
    // The source tree as this build sees it: under Wine the build machine's
    // root is the Z: drive.
    std::filesystem::path SourceFolder()
    {
#if defined(_WIN32)
        std::string strPath = std::string("Z:") + KV_SOURCE_DIR;
        // Together with the drive prefix this turns a source path such as /src/show into
        // Z:\src\show.
        for (char& c : strPath)
            if (c == '/')
                c = '\\';
        return strPath;
#else
        return KV_SOURCE_DIR;
#endif
    }

    // The sample production as the loose source reads it (its music is made
    // at build time, so here it is silent and the show runs on the counter).
    TEST(SampleProduction, StartsItsSequenceOfMusicAndPictures)
    {
        CTempFolder folder;
        // Works on a copy, so the run leaves the source tree alone. The sample's files land
        // directly in Content, where WriteProduction puts its own, and the recursive option brings
        // the subfolders along.
        std::filesystem::copy(SourceFolder() / "content" / "Quellory", folder.Get() / "Content",
                              std::filesystem::copy_options::recursive);
        CLooseApplication application(folder.GetRoot());
        ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));

        COpus* pOpus = GetOpus();
        ASSERT_NE(pOpus, nullptr);
        ASSERT_EQ(pOpus->GetCurrentState(), pOpus->GetSequenceState());
        const CSequence* pSequence = pOpus->GetSequenceState()->GetSequence();
        ASSERT_NE(pSequence, nullptr);
        EXPECT_GT(pSequence->GetDuration(), 0.0);
        EXPECT_GE(pSequence->GetTrackCount(), 2u);
        // One letterboxed marker anywhere in the sequence is enough.
        bool bLetterbox = false;
        for (const SSequenceMarker& marker : pSequence->GetMarkers())
            bLetterbox = bLetterbox || marker.m_bLetterbox;
        EXPECT_TRUE(bLetterbox);

        // Searches every block of every track. The cast gives null for content of other kinds, so
        // those blocks are passed over, and if several blocks hold a sound the last one is kept.
        const CSound* pMusic = nullptr;
        for (const CSequenceTrack* pTrack : pSequence->GetTracks())
            for (const CSequenceBlock* pBlock : pTrack->GetBlocks())
                if (auto* pSound = dynamic_cast<const CSeqeunceContentSound*>(pBlock->GetContent()))
                    pMusic = pSound->GetSound();
        ASSERT_NE(pMusic, nullptr);
        EXPECT_EQ(pMusic->GetName(), "Music");
        // The block must point to the very sound the scene finds by that name, not to a second
        // object with the same name.
        EXPECT_EQ(pMusic, pOpus->GetCurrentScene()->FindSound("Music"));

        // Called explicitly so that the clock can be checked while the application object still
        // exists. The opus, sequence and sound pointers are not used after this.
        application.Shutdown();
        EXPECT_FALSE(GetTimeSourceQpc().IsRunning());
    }
}
