/*
 * Checks how a sequence block's content drives an animation playback state, first over running
 * frames and then through block scripts. The base fixture puts one cube, the Walk animation and
 * one playback state into an engine's scene; a derived fixture adds cameras, lights and further
 * states. The frame test sets the engine's counter, runs a frame and reads back the cube, the
 * content's parameter and the playback time. The script tests write a small script into a
 * temporary folder, pass its entity to a reader and compare what was bound, or the message saying
 * why a block was skipped.
 */
#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Animation/kv_AnimationReader.h"
#include "Assets/kv_ContentDesc.h"
#include "Assets/kv_LightAsset.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Object3DReader.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceReader.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Sequencer/kv_SequenceTrackState.h"

#include "kv_SequencerTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Korvane;
using namespace SequencerTest;
using AssetLoadingTest::CTempFolder;

namespace
{
    // Because it is not zero, counter time and sequence time cannot be mixed up unnoticed: the
    // frame at sequence time 3 runs with the counter at 103, and the block starting at 2 must
    // still be at local time 1.
    constexpr double ORIGIN = 100.0; // the counter's reading when the sequence starts

    // A content with the base playback, update and prepare, answering one
    // animated parameter of its own.
    class CAnimatedContent : public CSequenceContent
    {
    public:
        CAnimatedContent() : CSequenceContent(SEQUENCE_CONTENT_SCENE, true) { SetName("Animated"); }

        bool IsVisible() const override { return true; }
        // The value lies outside the 0 to 1 that Walk writes. A strength of -1 after a frame would
        // mean that this ran after the animation's value was written, or that it ran before the
        // block was entered, where the first row expects 0.
        void UpdateParameters(float /*fProgress*/) override { m_Strength.SetValue(-1.0f); }
        // The name has to equal the Property text of Walk's Fade binding; other names get null.
        // The pointer leads into the content itself, so it is usable only while the content lives.
        IVariable* FindAnimatedValue(const std::string& strName) override
        {
            return strName == "Fade2.Strength" ? &m_Strength : nullptr;
        }

        CVariableFloat m_Strength;
    };

    // "Walk" moves Cube along x at 2 units a second for 3 seconds and drives
    // the content's Fade2.Strength from 0 to 1 over the same time.
    const char* const WALK =
        "ANIMATION Walk\n{\nDuration = 3\nObject3D = Cube\n"
        "AnimationLayer Main\n{\n"
        "AnimationTrackBinding Move\n{\nChannelType = Translation\nVariableOwner = Cube\n"
        "VariableDriver x\n{\nType = Envelope\nEnvelope e\n{\n"
        "key a\n{\nspan_type = Linear\ntime = 0\nvalue = 0\n}\nkey b\n{\nspan_type = Linear\ntime = 3\nvalue = 6\n}\n}\n}\n}\n"
        "AnimationTrackBinding Fade\n{\nProperty = Fade2.Strength\n"
        "VariableDriver f\n{\nType = Envelope\nEnvelope e\n{\n"
        "key a\n{\nspan_type = Linear\ntime = 0\nvalue = 0\n}\nkey b\n{\nspan_type = Linear\ntime = 3\nvalue = 1\n}\n}\n}\n}\n"
        "}\n}\n";

    // GoogleTest builds a new fixture object for each test, so the engine, folder, cube and
    // playback state are fresh each time and nothing one test plays or stops carries over to the
    // next.
    class BlockAnimation : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(EngineExists());
            m_Engine.m_Counter.m_dTime = ORIGIN;
            // The non-zero coordinates tell an untouched cube from an animated one: once Walk is
            // applied, y goes from 2 to 0 even though only x is driven.
            m_pCube = LoadObject3D(m_Folder.Write("Cube.script", "object3D Cube\n{\nPOSITION = 1, 2, 3\n}\n").string(),
                                   &m_Engine.m_Scene, nullptr);
            ASSERT_NE(m_pCube, nullptr);
            CScript script;
            script.LoadFile(m_Folder.Write("Walk.script", WALK).string());
            // Walk names Cube as its object and as the owner of the Move channel, so the cube is
            // loaded into the scene before the animation is read against that scene.
            m_pAnimation = ReadAnimation(&m_Engine.m_Scene, *script.GetEntity("ANIMATION"));
            m_Engine.m_Scene.AddAnimation(m_pAnimation);
            // The state is filed in the scene under a name as well as kept here: the frame test
            // binds it by pointer, while the block scripts reach it through their PLAYBACK or NAME
            // text.
            m_pState = new CAnimationPlaybackState();
            m_pState->SetName("WalkPlayback");
            m_pState->SetAnimation(m_pAnimation);
            m_Engine.m_Scene.AddAnimationPlaybackState(m_pState);
        }

        // Takes an absolute sequence time, not a step. The counter has to be set before the frame
        // runs; RunFrameAt(4.5) puts it at 104.5.
        void RunFrameAt(double dSequenceTime)
        {
            m_Engine.m_Counter.m_dTime = ORIGIN + dSequenceTime;
            m_Engine.RunFrame();
        }

        CSequencerEngine m_Engine;
        CTempFolder m_Folder;
        CObject3D* m_pCube = nullptr;
        CAnimation* m_pAnimation = nullptr;
        CAnimationPlaybackState* m_pState = nullptr;
    };

    // The rows form one timeline, played in order on the same sequence, so a row also depends on
    // the frames before it: the x of 6 expected at time 7 is what the frame at 5.5 left behind.
    struct SWindowRow
    {
        const char* m_szName;
        double m_dTime;       // sequence time of the frame
        float m_fX;           // Cube's x after the frame
        float m_fStrength;    // the content's parameter after the frame
        double m_dPlayback;   // the playback state's time after the frame
    };

    // The block lies at [2, 6) and is longer than its 3-second animation.
    const SWindowRow WINDOW_ROWS[] = {
        {"BeforeTheBlockNothingMoves", 1.0, 1.0f, 0.0f, 0.0},
        {"EnteringAtItsStartPlaysFromZero", 2.0, 0.0f, 0.0f, 0.0},
        {"InsideTheBlockAtItsLocalTime", 3.0, 2.0f, 1.0f / 3.0f, 1.0},
        {"LaterInside", 4.5, 5.0f, 2.5f / 3.0f, 2.5},
        {"PastTheAnimationsEndItHoldsItsLastValues", 5.5, 6.0f, 1.0f, 3.0},
        {"AfterTheBlockTheObjectKeepsItsLastTransform", 7.0, 6.0f, 1.0f, 3.0},
    };

    // With the block starting at 2, the frame at 4.5 is at local time 2.5: x is 2 * 2.5 = 5 and
    // the strength 2.5 / 3. At 5.5 the local time of 3.5 is past the animation's 3 seconds, so the
    // playback stays at 3, with x at 6 and the strength at 1.
    TEST_F(BlockAnimation, PlaybackFollowsTheBlocksWindow)
    {
        CSequence* pSequence = new CSequence();
        pSequence->SetName("Main");
        pSequence->SetDuration(10.0);
        SSequenceData* pController = new SSequenceData();
        pController->m_iTimeSourceKey = TIME_SOURCE_KEY_SYSTEM;
        pSequence->AdoptTimeController(pController);
        CSequenceTrack* pTrack = new CSequenceTrack();
        CAnimatedContent* pContent = new CAnimatedContent();
        pContent->SetPlaybackState(m_pState);
        CSequenceBlock* pBlock = new CSequenceBlock();
        pBlock->SetStart(2.0);
        pBlock->SetDuration(4.0);
        pBlock->SetContent(pContent);
        pTrack->AddBlock(pBlock);
        pSequence->AddTrack(pTrack);
        m_Engine.m_Scene.AddAsset(pSequence);
        m_Engine.m_Scene.SetStartupSequence("Main");
        // The counter still reads ORIGIN from SetUp at this point, so sequence time 0 falls on
        // 100. Moving the counter before the launch would shift the local time of the rows that
        // follow.
        m_Engine.m_pOpus->Launch();

        for (const SWindowRow& row : WINDOW_ROWS)
        {
            SCOPED_TRACE(row.m_szName);
            RunFrameAt(row.m_dTime);
            EXPECT_NEAR(m_pCube->GetLocalTransform()->GetPositionX(), row.m_fX, 1e-5f);
            // The undriven components are written as zero once the block runs.
            EXPECT_EQ(m_pCube->GetLocalTransform()->GetPositionY(), row.m_dTime < 2.0 ? 2.0f : 0.0f);
            EXPECT_NEAR(pContent->m_Strength.GetValue(), row.m_fStrength, 1e-5f);
            // Stopping does not rewind: the row at time 7 still expects 3, although the block
            // ended at 6.
            EXPECT_DOUBLE_EQ(m_pState->GetPlaybackTime(), row.m_dPlayback);
        }
        // Leaving the block stopped the playback with the content.
        EXPECT_EQ(m_pState->GetState(), PLAY_STATE_STOPPED);
    }

    // Works on a content by itself, without block, track or frame, so the effect of each call on
    // the playback state can be read straight after it. The state belongs to the fixture and
    // outlives this local content.
    TEST_F(BlockAnimation, AContentStartedAgainRestartsItsPlayback)
    {
        CAnimatedContent content;
        content.SetPlaybackState(m_pState);
        // For a counter running down, the start of the playback is the far end of the animation,
        // which is why the time after Start(0.0) is 3 and not 0.
        m_pState->GetCounter().SetDirection(COUNTER_DOWN);
        content.Start(0.0);
        EXPECT_TRUE(m_pState->IsPlaying());
        // Clamping is what lets a block outlast its animation and hold the last values; a counter
        // that wrapped would begin again.
        EXPECT_EQ(m_pState->GetCounter().GetWrap(), COUNTER_CLAMP);
        EXPECT_EQ(m_pState->GetPlaybackTime(), 3.0);
        content.Pause();
        EXPECT_EQ(m_pState->GetState(), PLAY_STATE_PAUSED);
        content.Resume();
        EXPECT_TRUE(m_pState->IsPlaying());
        content.Stop();
        EXPECT_EQ(m_pState->GetState(), PLAY_STATE_STOPPED);
    }

    struct SBlockRow
    {
        const char* m_szName;
        const char* m_szContent; // the CONTENT entity's body
        // True: the content is bound to the fixture's m_pState. False: its playback state is null.
        bool m_bBound;
    };

    // GoogleTest finds this overload through the row's namespace and prints the name when a test
    // fails. Without it the row would be shown as raw bytes, pointers included.
    void PrintTo(const SBlockRow& row, std::ostream* os) { *os << row.m_szName; }

    // Only the first ANIMATION child counts: a usable PLAYBACK in the second does not make up for
    // a first one that names no state. State names match without regard to case, as walkplayback
    // shows, and an unknown TYPE still gives a content that can be bound.
    const SBlockRow BLOCK_ROWS[] = {
        {"TheFirstAnimationChildsPlayback",
         "NAME = n\nTYPE = NULL\nANIMATION a\n{\nPLAYBACK = walkplayback\n}\nANIMATION b\n{\nPLAYBACK = Other\n}\n", true},
        {"AFirstChildNamingNoStateBindsNothing",
         "NAME = n\nTYPE = NULL\nANIMATION a\n{\nPLAYBACK = Other\n}\nANIMATION b\n{\nPLAYBACK = WalkPlayback\n}\n", false},
        {"AChildWithoutPlaybackBindsNothing", "NAME = n\nTYPE = NULL\nANIMATION a\n{\n}\n", false},
        {"NoAnimationChild", "NAME = n\nTYPE = NULL\n", false},
        {"AnUnknownTypeStillBinds", "NAME = n\nTYPE = HOLOGRAM\nANIMATION a\n{\nPLAYBACK = WalkPlayback\n}\n", true},
    };

    // BlockAnimation already derives from testing::Test, so the parameter comes in through
    // WithParamInterface; TestWithParam would bring in a second Test base.
    class BlockScripts : public BlockAnimation, public ::testing::WithParamInterface<SBlockRow>
    {
    };

    TEST_P(BlockScripts, BindTheirAnimationsPlayback)
    {
        const SBlockRow& row = GetParam();
        CScript script;
        script.LoadFile(m_Folder
                            .Write("Block.script", std::string("sequence_block B\n{\nTIME = 1\nDURATION = 2\nCONTENT c\n{\n") +
                                                       row.m_szContent + "}\n}\n")
                            .string());
        SSequenceBlockData entry;
        std::unique_ptr<CSequenceBlock> pBlock(ReadSequenceBlock(*script.GetEntity("sequence_block"), entry, &m_Engine.m_Scene));
        ASSERT_NE(pBlock, nullptr);
        ASSERT_NE(pBlock->GetContent(), nullptr);
        EXPECT_EQ(pBlock->GetContent()->GetPlaybackState(), row.m_bBound ? m_pState : nullptr);

        // The null content evaluates its playback but never applies it.
        CSequenceContent& content = *pBlock->GetContent();
        content.Start(0.0);
        // A bound state must take over the first argument as its time, hence the 1.5 below. Were
        // the animation applied too, Cube would move to x = 2 * 1.5 = 3 with y at 0; instead it
        // has to stay at (1, 2, 3).
        content.Update(1.5, 0.1, 0.5f);
        SSequenceBlockState blockState;
        content.Prepare(blockState);
        EXPECT_EQ(m_pCube->GetLocalTransform()->GetPosition(), CVector3<float>(1, 2, 3));
        EXPECT_EQ(m_pState->GetPlaybackTime(), row.m_bBound ? 1.5 : 0.0);
    }

    // The row names become part of the test names, so within a table they must be unique and hold
    // only letters, digits and underscores.
    INSTANTIATE_TEST_SUITE_P(Rows, BlockScripts, ::testing::ValuesIn(BLOCK_ROWS),
                             [](const ::testing::TestParamInfo<SBlockRow>& info) { return info.param.m_szName; });

    // The scene keys of a block's three forms. "Eye" and "Side" are cameras,
    // "Sun" a directional light, "Lamp" a point light; "WalkPlayback" and
    // "OtherPlayback" play Walk, "EmptyPlayback" plays nothing.
    struct SSceneFormRow
    {
        const char* m_szName;
        const char* m_szContent;    // the CONTENT entity's body
        const char* m_szPlayback;    // the bound state
        const char* m_szCamera;      // the active camera
        const char* m_szDirectional; // names of the directional lights, comma-separated
        const char* m_szPoint;       // names of the point lights
        // When this is set the test returns before it looks at the bound state, the camera or the
        // lights, so skipped rows leave those columns empty.
        const char* m_szSkipped;     // why the block is skipped; null: it is kept
        // Rows that end before this member get null from aggregate initialisation, and the test
        // then expects an empty message.
        const char* m_szSaid;        // what a kept block's reading says; null: nothing
    };

    void PrintTo(const SSceneFormRow& row, std::ostream* os) { *os << row.m_szName; }

    // clang-format off
    const SSceneFormRow SCENE_FORM_ROWS[] = {
        {"NoChildBindsTheStateNamedByName",
         "NAME = walkplayback\nTYPE = SCENE\nACTIVE_CAMERA = Eye\nACTIVE_LIGHT = Sun\nACTIVE_LIGHT = Lamp\n",
         "WalkPlayback", "Eye", "Sun", "Lamp", nullptr},
        {"NoChildOfTypeAnimation",
         "NAME = WalkPlayback\nTYPE = ANIMATION\nACTIVE_CAMERA = Side\n",
         "WalkPlayback", "Side", "", "", nullptr},
        {"OneChildCarriesTheKeysAndThePlayback",
         "NAME = WalkPlayback\nTYPE = SCENE\nACTIVE_CAMERA = Eye\nACTIVE_LIGHT = Sun\n"
         "ANIMATION a\n{\nPLAYBACK = OtherPlayback\nACTIVE_CAMERA = Side\nACTIVE_LIGHT = Lamp\n}\n",
         "OtherPlayback", "Side", "", "Lamp", nullptr},
        {"TwoChildrenTheContentsKeysAndTheFirstChildsPlayback",
         "NAME = WalkPlayback\nTYPE = SCENE\nACTIVE_CAMERA = Eye\nACTIVE_LIGHT = Sun\n"
         "ANIMATION a\n{\nPLAYBACK = OtherPlayback\nACTIVE_CAMERA = Side\nACTIVE_LIGHT = Lamp\n}\n"
         "ANIMATION b\n{\nPLAYBACK = WalkPlayback\n}\n",
         "OtherPlayback", "Eye", "Sun", "", nullptr},
        {"TwoChildrenWhoseFirstNamesNothingKeepTheNamedState",
         "NAME = WalkPlayback\nTYPE = SCENE\nACTIVE_CAMERA = Eye\n"
         "ANIMATION a\n{\nPLAYBACK = Nobody\n}\nANIMATION b\n{\nPLAYBACK = OtherPlayback\n}\n",
         "WalkPlayback", "Eye", "", "", nullptr,
         "ANIMATION a: PLAYBACK \"Nobody\" resolves to nothing, the block keeps the playback state its NAME names"},
        {"NoChildNamingNoState",
         "NAME = Nobody\nTYPE = SCENE\nACTIVE_CAMERA = Eye\n",
         "", "", "", "", "no animation playback state \"Nobody\""},
        {"OneChildNamingNoState",
         "NAME = WalkPlayback\nTYPE = SCENE\nANIMATION a\n{\nPLAYBACK = Nobody\nACTIVE_CAMERA = Eye\n}\n",
         "", "", "", "", "no animation playback state \"Nobody\""},
        {"OneChildWithoutPlayback",
         "NAME = WalkPlayback\nTYPE = SCENE\nANIMATION a\n{\nACTIVE_CAMERA = Eye\n}\n",
         "", "", "", "", "its ANIMATION child gives no PLAYBACK"},
        {"AStateWithoutAnAnimationHasNoObjects",
         "NAME = EmptyPlayback\nTYPE = SCENE\nACTIVE_CAMERA = Eye\n",
         "", "", "", "", "the playback state \"EmptyPlayback\" has no animation"},
        {"NoCamera",
         "NAME = WalkPlayback\nTYPE = SCENE\nACTIVE_LIGHT = Sun\n",
         "", "", "", "", "no ACTIVE_CAMERA"},
        {"ACameraNamingNoActor",
         "NAME = WalkPlayback\nTYPE = SCENE\nACTIVE_CAMERA = Nobody\n",
         "", "", "", "", "ACTIVE_CAMERA \"Nobody\" names no actor"},
        {"ACameraWithoutACameraComponent",
         "NAME = WalkPlayback\nTYPE = SCENE\nACTIVE_CAMERA = Sun\n",
         "", "", "", "", "ACTIVE_CAMERA \"Sun\" has no camera component"},
    };
    // clang-format on

    std::string LightNames(uint32_t uiCount, CObject3D* (CSequenceContentScene::*pfnGet)(uint32_t) const,
                           const CSequenceContentScene& content)
    {
        // The getter comes in as a member pointer, so one loop serves the directional and the
        // point lights. A count of zero gives an empty string, which is what rows without such
        // lights hold.
        std::string strNames;
        // The parentheses around content.*pfnGet are needed because a call binds tighter than the
        // .* operator.
        for (uint32_t i = 0; i < uiCount; ++i)
            strNames += (i > 0 ? "," : "") + (content.*pfnGet)(i)->GetName();
        return strNames;
    }

    // Handed to the readers as text that names the track; the scripts themselves are written to
    // the temporary folder. A skipped block's message has to repeat it unchanged.
    constexpr const char* TRACK_KEY = "Nodes\\Scene_Test\\Sequences\\Track_Stage.script";

    class SceneBlocks : public BlockAnimation
    {
    protected:
        void SetUp() override
        {
            BlockAnimation::SetUp();
            // A failed ASSERT in the base SetUp returns only from that function, so without this
            // check the lines below would go on with a missing cube or animation.
            if (HasFatalFailure())
                return;
            // The production installs the scene factory at start-up.
            RegisterSceneContent();
            const char* const OBJECTS[] = {
                "object3D Eye\n{\nCOMPONENT C\n{\nTYPE = Camera\n}\n}\n",
                "object3D Side\n{\nCOMPONENT C\n{\nTYPE = Camera\n}\n}\n",
                "object3D Sun\n{\nCOMPONENT L\n{\nTYPE = Light\n}\n}\n",
                "object3D Lamp\n{\nCOMPONENT L\n{\nTYPE = Light\n}\n}\n",
            };
            // The same file is overwritten for each object, so one has to be loaded before the
            // next is written.
            for (const char* szObject : OBJECTS)
                ASSERT_NE(LoadObject3D(m_Folder.Write("Object.script", szObject).string(), &m_Engine.m_Scene, nullptr), nullptr);
            // The scripts say only TYPE = Light, so the kind is set afterwards on the light's
            // asset. It decides whether a block lists the light as directional or as point.
            m_Engine.m_Scene.FindByName("Sun")->GetLightComponent(0)->GetLightAsset()->SetLightType(LIGHT_TYPE_DIRECTIONAL);
            m_Engine.m_Scene.FindByName("Lamp")->GetLightComponent(0)->GetLightAsset()->SetLightType(LIGHT_TYPE_POINT);
            for (const char* szState : {"OtherPlayback", "EmptyPlayback"})
            {
                CAnimationPlaybackState* pState = new CAnimationPlaybackState();
                pState->SetName(szState);
                // The comparison goes through std::string because == on two character pointers
                // would compare addresses. EmptyPlayback is left without an animation, which is
                // the case one of the skipped rows needs.
                if (std::string(szState) == "OtherPlayback")
                    pState->SetAnimation(m_pAnimation);
                m_Engine.m_Scene.AddAnimationPlaybackState(pState);
            }
        }

        // The content is placed directly before the closing brace, so it must end with a line
        // break. The name ends up in the message of a skipped block.
        std::string BlockScript(const std::string& strName, const std::string& strContent)
        {
            return "sequence_block " + strName + "\n{\nTIME = 1\nDURATION = 2\nCONTENT c\n{\n" + strContent + "}\n}\n";
        }
    };

    // The number of ANIMATION children decides where the keys come from. With none, NAME gives the
    // state and the content gives camera and lights. With one, the child gives all of them: Sun on
    // the content is then ignored and Lamp on the child used. With two, the first child gives the
    // state and the content the camera and lights. A first child that names no state falls back to
    // NAME only in the two-child form; a single child like that skips the block.
    class SceneBlockForms : public SceneBlocks, public ::testing::WithParamInterface<SSceneFormRow>
    {
    };

    TEST_P(SceneBlockForms, BindTheirPlaybackAndReadTheirCameraAndLights)
    {
        const SSceneFormRow& row = GetParam();
        CScript script;
        script.LoadFile(m_Folder.Write("Block.script", BlockScript("Stage", row.m_szContent)).string());
        // Drops whatever the set-up or the script loading left behind, so that the message
        // compared below can only come from this read.
        ClearLastMessage();
        SSequenceBlockData entry;
        std::unique_ptr<CSequenceBlock> pBlock(
            ReadSequenceBlock(*script.GetEntity("sequence_block"), entry, &m_Engine.m_Scene, TRACK_KEY));
        if (row.m_szSkipped != nullptr)
        {
            EXPECT_EQ(pBlock, nullptr);
            EXPECT_EQ(entry.m_pContentData, nullptr);
            // For the row NoCamera the whole text is: Scene block "Stage" of, then TRACK_KEY, then
            // skipped: no ACTIVE_CAMERA.
            EXPECT_EQ(std::string(GetLastMessage()),
                      std::string("Scene block \"Stage\" of ") + TRACK_KEY + " skipped: " + row.m_szSkipped);
            return;
        }
        ASSERT_NE(pBlock, nullptr);
        EXPECT_STREQ(GetLastMessage(), row.m_szSaid != nullptr ? row.m_szSaid : "");
        // The cast gives null for a content of another class, so this also checks that the factory
        // registered in SetUp made the content.
        const auto* pContent = dynamic_cast<const CSequenceContentScene*>(pBlock->GetContent());
        ASSERT_NE(pContent, nullptr);
        ASSERT_NE(pContent->GetPlaybackState(), nullptr);
        EXPECT_EQ(pContent->GetPlaybackState()->GetName(), row.m_szPlayback);
        // The objects drawn are those of the bound state's animation.
        EXPECT_EQ(pContent->GetObjects(), &m_pAnimation->GetObjects());
        ASSERT_NE(pContent->GetActiveCamera(), nullptr);
        EXPECT_EQ(pContent->GetActiveCamera()->GetName(), row.m_szCamera);
        EXPECT_EQ(LightNames(pContent->GetDirectionalLightCount(), &CSequenceContentScene::GetDirectionalLight, *pContent),
                  row.m_szDirectional);
        EXPECT_EQ(LightNames(pContent->GetPointLightCount(), &CSequenceContentScene::GetPointLight, *pContent), row.m_szPoint);
        // Compared by address: the description entry points at the content's own record, not at a
        // copy with equal values.
        EXPECT_EQ(entry.m_pContentData, pContent->GetDataRecord());
    }

    INSTANTIATE_TEST_SUITE_P(Rows, SceneBlockForms, ::testing::ValuesIn(SCENE_FORM_ROWS),
                             [](const ::testing::TestParamInfo<SSceneFormRow>& info) { return info.param.m_szName; });

    // A skipped block leaves neither a block nor a description entry in its
    // track: the blocks after it keep their places.
    TEST_F(SceneBlocks, ASkippedBlockLeavesNoGapInItsTrack)
    {
        CScript script;
        script.LoadFile(m_Folder
                            .Write("Track.script",
                                   "sequence_track Track_Stage\n{\n" +
                                       BlockScript("Lost", "NAME = Nobody\nTYPE = SCENE\nACTIVE_CAMERA = Eye\n") +
                                       BlockScript("Kept", "NAME = WalkPlayback\nTYPE = SCENE\nACTIVE_CAMERA = Eye\n") + "}\n")
                            .string());
        SSequenceTrackData record;
        std::unique_ptr<CSequenceTrack> pTrack(
            ReadSequenceTrack(*script.GetEntity("sequence_track"), record, &m_Engine.m_Scene, TRACK_KEY));
        ASSERT_NE(pTrack, nullptr);
        ASSERT_EQ(pTrack->GetBlockCount(), 1u);
        EXPECT_EQ(pTrack->GetBlocks().Get(0)->GetName(), "Kept");
        // The index counts kept blocks, not script entries: Kept is second in the script but has
        // to get 0, the place Lost would have had.
        EXPECT_EQ(pTrack->GetBlocks().Get(0)->GetIndex(), 0);
        ASSERT_EQ(record.m_Blocks.size(), 1u);
        EXPECT_EQ(record.m_Blocks[0].m_pContentData, pTrack->GetBlocks().Get(0)->GetContent()->GetDataRecord());
    }
}
