/*
 * Checks the life of the production object and the launch of its startup sequence. Creation gives
 * one started production with its runtime, and destruction takes both away and may be repeated.
 * The middle tests cover the current scene, the scene numbers and deletion through the runtime's
 * base class. The launch tests then set up a scene with a sequence and check that the production
 * moves from its gameplay state to its sequence state only if it is started, plays automatically
 * and finds the named sequence in its current scene.
 */
#include "Sequencer/kv_Demo.h"
#include "Sequencer/kv_DemoRuntime.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_OpusRuntime.h"
#include "Sequencer/kv_Sequence.h"

#include "Production/kv_Production.h"
#include "Production/kv_Quellory.h"
#include "Production/kv_QuelloryRuntime.h"
#include "Scene/kv_Scene.h"

#include "kv_SequencerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;
using namespace SequencerTest;

namespace
{
    TEST(Opus, CreateOpusMakesTheStartedProductionAndItsRuntime)
    {
        COpus* pOpus = CreateOpus();
        ASSERT_NE(pOpus, nullptr);
        // A second call gives back the same object instead of making another, and GetProduction
        // reports that one as well.
        EXPECT_EQ(CreateOpus(), pOpus);
        EXPECT_EQ(GetProduction(), pOpus);
        ASSERT_NE(GetOpusRuntime(), nullptr);
        EXPECT_EQ(GetOpusRuntime()->GetProduction(), pOpus);
        // The runtime has to be the production's own class and not just the general one.
        EXPECT_NE(dynamic_cast<CQuelloryRuntime*>(GetOpusRuntime()), nullptr);

        auto* pDemo = dynamic_cast<CDemo*>(pOpus);
        ASSERT_NE(pDemo, nullptr);
        EXPECT_TRUE(pDemo->IsStarted());
        EXPECT_EQ(pOpus->GetTitle(), "Quellory");
        EXPECT_TRUE(pOpus->IsDemo());
        EXPECT_TRUE(pOpus->GetAutoPlay());
        EXPECT_EQ(pOpus->GetCurrentState(), pOpus->GetGameplayState());
        EXPECT_EQ(pOpus->GetCurrentScene(), nullptr);
        // -1 stands until a scene is first set. Clearing the scene later doesn't bring it back, as
        // the next test shows.
        EXPECT_EQ(pOpus->GetCurrentSceneIndex(), -1);
        EXPECT_EQ(pOpus->GetNodeKind(), CEngineNode::NODE_KIND_OPUS);
        EXPECT_EQ(pOpus->GetSequenceState()->GetState(), PLAY_STATE_STOPPED);
        EXPECT_EQ(pOpus->GetSequenceState()->GetSequence(), nullptr);

        // From here on pOpus and pDemo must not be used, since the production they point to is
        // gone.
        DestroyOpus();
        EXPECT_EQ(GetProduction(), nullptr);
        EXPECT_EQ(GetOpusRuntime(), nullptr);
        // Destroying again, updating and rendering must all pass quietly when there is no
        // production or runtime.
        DestroyOpus();
        UpdateOpusRuntime();
        RenderOpusRuntime();
    }

    TEST(Opus, CurrentSceneKeepsItsIndexWhenSetAgain)
    {
        CQuellory opus;
        CScene first;
        CScene second;
        opus.SetCurrentScene(0, &first);
        // Setting the scene that is already current changes nothing, so index 3 is dropped and 0
        // stays.
        opus.SetCurrentScene(3, &first);
        EXPECT_EQ(opus.GetCurrentScene(), &first);
        EXPECT_EQ(opus.GetCurrentSceneIndex(), 0);
        opus.SetCurrentScene(1, &second);
        EXPECT_EQ(opus.GetCurrentSceneIndex(), 1);
        // Null differs from the current scene, so here the index given is taken over: it goes from
        // 1 to 0.
        opus.SetCurrentScene(0, nullptr);
        EXPECT_EQ(opus.GetCurrentScene(), nullptr);
        EXPECT_EQ(opus.GetCurrentSceneIndex(), 0);
    }

    TEST(Opus, SceneNumbersCountUp)
    {
        CQuellory opus;
        // Each call appends the next number as text, counting from 0.
        opus.AddSceneNumber();
        opus.AddSceneNumber();
        EXPECT_EQ(opus.GetSceneNumbers(), (std::vector<std::string>{"0", "1"}));
        opus.SetStartupSceneName("Scene_Quellory");
        EXPECT_EQ(opus.GetStartupSceneName(), "Scene_Quellory");
    }

    // Deleting a runtime through its base runs the production's own
    // destructor.
    TEST(Opus, RuntimeIsDeletedThroughItsBase)
    {
        class CCountingRuntime : public CDemoRuntime
        {
        public:
            CCountingRuntime(COpus* pOpus, int& iDeleted) : CDemoRuntime(pOpus), m_iDeleted(iDeleted) {}
            ~CCountingRuntime() override { ++m_iDeleted; }

        private:
            // A reference to the test's own counter, because the count is read after the object is
            // gone.
            int& m_iDeleted;
        };

        int iDeleted = 0;
        // The pointer's type makes the deletion go through COpusRuntime. The derived destructor
        // runs only because the base's destructor is virtual; without that the deletion would be
        // undefined.
        std::unique_ptr<COpusRuntime> pRuntime = std::make_unique<CCountingRuntime>(nullptr, iDeleted);
        pRuntime.reset();
        EXPECT_EQ(iDeleted, 1);
    }

    struct SLaunchRow
    {
        const char* m_szName;
        bool m_bAutoPlay;
        // Looked up among the scene's sequences without regard to case. An empty or unknown name
        // starts nothing.
        const char* m_szStartupSequence;
        bool m_bPlays;
    };

    // The test framework finds this overload by the argument's type and prints the row's name in
    // place of its raw bytes.
    void PrintTo(const SLaunchRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class Launch : public ::testing::TestWithParam<SLaunchRow> {};

    // The current scene holds the sequence "Main".
    TEST_P(Launch, PlaysTheScenesStartupSequenceOrNothing)
    {
        const SLaunchRow& row = GetParam();
        CSequencerEngine engine;
        ASSERT_TRUE(EngineExists());
        CSequence* pSequence = new CSequence();
        pSequence->SetName("Main");
        pSequence->SetDuration(5.0);
        // A start other than zero makes it visible that playing begins at the sequence's own
        // start: the time read after the launch is 1.5, not 0.
        pSequence->SetStart(1.5);
        engine.m_Scene.AddAsset(pSequence);
        engine.m_Scene.SetStartupSequence(row.m_szStartupSequence);
        // Has to be set before Launch, which is where it is looked at.
        engine.m_pOpus->SetAutoPlay(row.m_bAutoPlay);

        engine.m_pOpus->Launch();
        CSequenceState* pState = engine.m_pOpus->GetSequenceState();
        if (row.m_bPlays)
        {
            EXPECT_EQ(engine.m_pOpus->GetCurrentState(), pState);
            EXPECT_EQ(pState->GetSequence(), pSequence);
            EXPECT_EQ(pState->GetState(), PLAY_STATE_PLAYING);
            EXPECT_DOUBLE_EQ(pState->GetTime(), 1.5);
            EXPECT_TRUE(engine.m_Scene.IsSequencePlaying());
            EXPECT_EQ(engine.m_Scene.GetSequenceState(), pState);
            // The sequence is started exactly once by the launch.
            EXPECT_EQ(engine.m_Counter.m_iStarts, 1);
        }
        else
        {
            EXPECT_EQ(engine.m_pOpus->GetCurrentState(), engine.m_pOpus->GetGameplayState());
            EXPECT_EQ(pState->GetSequence(), nullptr);
            EXPECT_FALSE(engine.m_Scene.IsSequencePlaying());
            EXPECT_EQ(engine.m_Counter.m_iStarts, 0);
        }
        // A frame in either state does its part without the other's.
        engine.RunFrame();
        // One frame neither ends a running sequence nor starts one that the launch left alone.
        EXPECT_EQ(engine.m_Scene.IsSequencePlaying(), row.m_bPlays);
    }

    INSTANTIATE_TEST_SUITE_P(Sequencer, Launch,
                             ::testing::Values(SLaunchRow{"StartupSequence", true, "Main", true},
                                               SLaunchRow{"NameIgnoresCase", true, "mAIN", true},
                                               SLaunchRow{"AutoPlayOff", false, "Main", false},
                                               SLaunchRow{"NoStartupSequence", true, "", false},
                                               SLaunchRow{"StartupSequenceMissing", true, "Other", false}),
                             [](const ::testing::TestParamInfo<SLaunchRow>& info) { return std::string(info.param.m_szName); });

    TEST(Opus, DemoThatWasNeverStartedLaunchesNothing)
    {
        CQuellory demo;
        CScene scene;
        CSequence* pSequence = new CSequence();
        pSequence->SetName("Main");
        scene.AddAsset(pSequence);
        scene.SetStartupSequence("Main");
        demo.SetCurrentScene(0, &scene);
        // Scene, sequence and startup name are all in place, so what is missing for a launch is
        // the call to Start.
        EXPECT_FALSE(demo.IsStarted());

        demo.Launch();
        EXPECT_EQ(demo.GetCurrentState(), demo.GetGameplayState());
        EXPECT_EQ(demo.GetSequenceState()->GetSequence(), nullptr);
        // The scene is declared after the demo and is destroyed first, so the demo has to let go
        // of it before the scene is released.
        demo.SetCurrentScene(0, nullptr);
        scene.Release();
    }

    TEST(Opus, LaunchWithoutASceneDoesNothing)
    {
        CQuellory demo;
        demo.Start();
        // Started but without a current scene, there is nowhere to look up a sequence, and the
        // gameplay state stays current.
        demo.Launch();
        EXPECT_EQ(demo.GetCurrentState(), demo.GetGameplayState());
    }
}
