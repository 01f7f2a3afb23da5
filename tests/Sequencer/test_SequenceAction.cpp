/*
 * Reads sequence triggers from script text, fires them and checks what reaches the components of a
 * small scene node. TriggerReading rebuilds that node for each of its tests, Read turns text into
 * a trigger by way of a script file, and Observed condenses the queued shakes and the particle
 * state into one string to compare. TriggerActions runs a table of scripts through this path, and
 * two further fixture tests check the resolved targets and a missing time. The last two tests look
 * at the action classes alone and need no node.
 */
#include "Sequencer/kv_SequenceAction.h"
#include "Sequencer/kv_SequenceTrigger.h"

#include "Content/kv_Script.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleStateComponent.h"
#include "Physics/kv_ParticleStrategyRegistry.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Object3D.h"

#include "kv_SequencerTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;
using namespace SequencerTest;

namespace
{
    // A node with the emitter "Sparks", an object "Swarm" whose particle-state component moves a state of four
    // particles, and an object "CameraRig" with a shake component; "Bare" has neither component.
    class TriggerReading : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            RegisterParticleStrategies();
            m_Node.SetName("Scene_Test");
            CParticleEmitter* pEmitter = new CParticleEmitter();
            pEmitter->SetName("Sparks");
            // Observed recognises an emission by the x position that particle 3 receives, so
            // another strategy here also needs another expected value there.
            pEmitter->SetPositionStrategy(6);
            pEmitter->SetRotationStrategy(1);
            pEmitter->SetColorStrategy(1);
            m_Node.AddParticleEmitter(pEmitter);
            // Four particles give the indices 0 to 3, and Observed reads particle 3, so the count
            // must not drop below four.
            m_pState = new CParticleState(4, false, nullptr);
            m_pState->SetName("SwarmState");
            m_Node.AddParticleState(m_pState);

            CActorsFactory factory;
            CObject3D* pSwarm = factory.CreateObject3D(nullptr, m_Node);
            pSwarm->SetName("Swarm");
            // Component and object are linked in both directions: the component gets its object in
            // the constructor, the object gets its component through the setter below.
            m_pParticles = new CParticleStateComponent(nullptr, pSwarm);
            m_pParticles->SetState(m_pState);
            pSwarm->SetParticleStateComponent(m_pParticles);
            CObject3D* pRig = factory.CreateObject3D(nullptr, m_Node);
            pRig->SetName("CameraRig");
            m_pShake = new CShakeComponent(pRig);
            pRig->SetShakeComponent(m_pShake);
            factory.CreateObject3D(nullptr, m_Node)->SetName("Bare");
        }
        // The fixture deletes none of what it created with new; those objects were handed to the
        // node or to its objects. Triggers are locals of the test bodies, so they are already
        // destroyed when the node is released.
        void TearDown() override { m_Node.Release(); }

        // The caller owns the returned trigger. The script is a local that dies on return, so the
        // trigger is used after its source entity is gone. A null pNode is a valid argument here.
        std::unique_ptr<CSequenceTrigger> Read(const std::string& strText, CEngineNode* pNode)
        {
            CScript script;
            script.LoadFile(m_Folder.Write("trigger.script", strText).string());
            const CEntity* pEntity = script.GetEntity("sequence_trigger", 0);
            // ASSERT_NE expands to a plain return, which does not compile in a function that
            // returns a value; hence EXPECT_NE followed by an explicit null return.
            EXPECT_NE(pEntity, nullptr);
            if (pEntity == nullptr)
                return nullptr;
            return std::unique_ptr<CSequenceTrigger>(ReadSequenceTrigger(*pEntity, pNode));
        }

        // What the components show of the actions that reached them: the queued shakes, and whether the
        // state was emitted (a state never emitted has zero records; the worm strategy puts particle 3 at
        // -60 on x).
        std::string Observed() const
        {
            Log observed;
            // A queued event of type 2 with amplitude 1 becomes "shake CameraRig kind 2 strength
            // 1". With no event and no emission the joined result is the empty string.
            for (const SShakeEvent& event : m_pShake->GetEvents())
                observed.push_back("shake CameraRig kind " + std::to_string(event.m_iType) + " strength " + Number(event.m_fAmplitude));
            // Both conditions must hold, and the position is compared exactly. The names in the
            // text below are fixed and not read from the state, so it fits only this fixture's
            // objects.
            if (m_pState->GetParticle(0).m_bAlive != 0 && m_pState->GetParticle(3).m_Position.x == -60.0)
                observed.push_back("reset Swarm from Sparks");
            return Join(observed);
        }

        AssetLoadingTest::CTempFolder m_Folder;
        CEngineNode m_Node{CEngineNode::NODE_KIND_SCENE};
        CParticleState* m_pState = nullptr;
        CParticleStateComponent* m_pParticles = nullptr;
        CShakeComponent* m_pShake = nullptr;
        // The count is read through a static function while rows expect exactly 0 or 1, so quits
        // must not carry over between tests. Google Test builds a new fixture, and with it a new
        // recorder, for each test.
        CQuitRecorder m_Quits;
    };

    struct SActionRow
    {
        const char* m_szName;
        const char* m_szAction; // the ACTION entity's body; null: no ACTION
        // Kept apart from m_szAction because an ACTION entity can be present and still give no
        // action, as the unknown type EXPLODE shows.
        bool m_bHasAction;
        const char* m_szCalls;  // what the components show after firing
        int m_iQuits;
    };

    // Google Test finds this overload by argument-dependent lookup, so it has to stay in the row's
    // namespace; without it a row is printed as raw bytes.
    void PrintTo(const SActionRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class TriggerActions : public TriggerReading, public ::testing::WithParamInterface<SActionRow> {};

    TEST_P(TriggerActions, FireAsTheirScriptSays)
    {
        const SActionRow& row = GetParam();
        // The Exit row, for example, becomes a trigger Boom with TIME = 12.5 and a nested ACTION
        // Hit holding TYPE = EXIT. A null body leaves the nested block out.
        std::string strText = "sequence_trigger Boom\n{\n    TIME = 12.5\n";
        if (row.m_szAction != nullptr)
            strText += std::string("    ACTION Hit\n    {\n") + row.m_szAction + "    }\n";
        strText += "}\n";
        std::unique_ptr<CSequenceTrigger> pTrigger = Read(strText, &m_Node);
        ASSERT_NE(pTrigger, nullptr);
        EXPECT_EQ(pTrigger->GetName(), "Boom");
        EXPECT_DOUBLE_EQ(pTrigger->GetTime(), 12.5);
        EXPECT_FALSE(pTrigger->IsFired());
        EXPECT_EQ(pTrigger->GetAction() != nullptr, row.m_bHasAction);
        if (pTrigger->GetAction() != nullptr)
        {
            EXPECT_EQ(pTrigger->GetAction()->GetName(), "Hit");
        }

        // Reading a trigger must not act by itself, so nothing may be observed before Fire.
        EXPECT_EQ(Observed(), "");
        // Rows without an action are fired as well; for them Fire has to leave the components and
        // the quit count untouched.
        pTrigger->Fire();
        EXPECT_EQ(Observed(), row.m_szCalls);
        EXPECT_EQ(CQuitRecorder::GetCount(), row.m_iQuits);
    }

    // Rows naming a missing object, emitter or component still expect an action, only one without
    // effect; an unknown TYPE gives no action at all. The row names become part of the test names,
    // so they must be unique and hold only letters, digits or underscores.
    INSTANTIATE_TEST_SUITE_P(
        Sequencer, TriggerActions,
        ::testing::Values(
            SActionRow{"WithoutAction", nullptr, false, "", 0},
            SActionRow{"ShakeExplosion", "TYPE = SHAKE\nSHAKE = Explosion\nOBJECT3D = CameraRig\n", true,
                       "shake CameraRig kind 1 strength 1", 0},
            SActionRow{"ShakeBeatInLowerCase", "TYPE = shake\nSHAKE = beat\nOBJECT3D = CameraRig\n", true,
                       "shake CameraRig kind 2 strength 1", 0},
            SActionRow{"ShakeGlitch", "TYPE = SHAKE\nSHAKE = Glitch\nOBJECT3D = CameraRig\n", true,
                       "shake CameraRig kind 3 strength 1", 0},
            SActionRow{"ShakeOfAnotherWordDoesNothing", "TYPE = SHAKE\nSHAKE = Quake\nOBJECT3D = CameraRig\n", true, "", 0},
            SActionRow{"ShakeOfAMissingObjectDoesNothing", "TYPE = SHAKE\nSHAKE = Beat\nOBJECT3D = Nobody\n", true, "", 0},
            SActionRow{"ResetParticles", "TYPE = RESET_PARTICLES\nOBJECT3D = Swarm\nPARTICLE_EMITTER = sparks\n", true,
                       "reset Swarm from Sparks", 0},
            SActionRow{"ResetWithoutItsEmitterDoesNothing", "TYPE = RESET_PARTICLES\nOBJECT3D = Swarm\nPARTICLE_EMITTER = Smoke\n",
                       true, "", 0},
            SActionRow{"ResetOfAMissingObjectDoesNothing", "TYPE = RESET_PARTICLES\nOBJECT3D = Nobody\nPARTICLE_EMITTER = Sparks\n",
                       true, "", 0},
            SActionRow{"ResetOfAnObjectWithoutParticlesDoesNothing",
                       "TYPE = RESET_PARTICLES\nOBJECT3D = Bare\nPARTICLE_EMITTER = Sparks\n", true, "", 0},
            SActionRow{"ShakeOfAnObjectWithoutShakeDoesNothing", "TYPE = SHAKE\nSHAKE = Beat\nOBJECT3D = Bare\n", true, "", 0},
            SActionRow{"ObjectNamesIgnoreCase", "TYPE = SHAKE\nSHAKE = Beat\nOBJECT3D = camerarig\n", true,
                       "shake CameraRig kind 2 strength 1", 0},
            SActionRow{"Exit", "TYPE = EXIT\n", true, "", 1},
            SActionRow{"UnknownTypeGivesNoAction", "TYPE = EXPLODE\n", false, "", 0}),
        [](const ::testing::TestParamInfo<SActionRow>& info) { return std::string(info.param.m_szName); });

    TEST_F(TriggerReading, TargetsAreTheNamedObjectsComponentsAndNoneWithoutANode)
    {
        const std::string strShake = "sequence_trigger A\n{\n TIME = 1\n ACTION Hit\n {\n  TYPE = SHAKE\n  SHAKE = Beat\n"
                                     "  OBJECT3D = CameraRig\n }\n}\n";
        const std::string strReset = "sequence_trigger B\n{\n TIME = 1\n ACTION Hit\n {\n  TYPE = RESET_PARTICLES\n"
                                     "  OBJECT3D = Swarm\n  PARTICLE_EMITTER = Sparks\n }\n}\n";
        // The cast gives both list elements the type CEngineNode*; with a bare nullptr the list's
        // element type could not be deduced.
        for (CEngineNode* pNode : {&m_Node, static_cast<CEngineNode*>(nullptr)})
        {
            SCOPED_TRACE(pNode != nullptr ? "node" : "no node");
            std::unique_ptr<CSequenceTrigger> pShake = Read(strShake, pNode);
            auto* pShakeAction = dynamic_cast<CSequenceActionShake*>(pShake->GetAction());
            ASSERT_NE(pShakeAction, nullptr);
            // Without a node there is nothing to look the name up in, so the target is null while
            // the action and its shake kind are still read.
            EXPECT_EQ(pShakeAction->GetTarget(), pNode != nullptr ? m_pShake : nullptr);
            EXPECT_EQ(pShakeAction->GetShakeKind(), SHAKE_KIND_BEAT);

            std::unique_ptr<CSequenceTrigger> pReset = Read(strReset, pNode);
            auto* pResetAction = dynamic_cast<CSequenceActionResetParticles*>(pReset->GetAction());
            ASSERT_NE(pResetAction, nullptr);
            EXPECT_EQ(pResetAction->GetTarget(), pNode != nullptr ? m_pParticles : nullptr);
            EXPECT_EQ(pResetAction->GetEmitter() != nullptr, pNode != nullptr);
            // Firing is limited to the round without a node. The round before it fires nothing, so
            // the components are still untouched when Observed is expected to be empty.
            if (pNode == nullptr)
            {
                pShake->Fire();
                pReset->Fire();
                EXPECT_EQ(Observed(), "");
            }
        }
    }

    TEST_F(TriggerReading, MissingTimeGivesTheFloatFallBack)
    {
        std::unique_ptr<CSequenceTrigger> pTrigger = Read("sequence_trigger Late\n{\n}\n", &m_Node);
        // The fall-back is a float constant, so it is widened to double in the same way as the
        // trigger's time before the two are compared.
        EXPECT_DOUBLE_EQ(pTrigger->GetTime(), static_cast<double>(CEntity::MISSING_FLOAT));
        EXPECT_EQ(pTrigger->GetAction(), nullptr);
    }

    TEST(SequenceAction, ShakeWordsIgnoreCase)
    {
        struct SRow
        {
            const char* m_szWord;
            int m_iKind;
        };
        // "Beats" shows that the whole word must match and not just its beginning; like the empty
        // word, it gives SHAKE_KIND_NONE.
        for (const SRow& row : {SRow{"Explosion", SHAKE_KIND_EXPLOSION}, SRow{"EXPLOSION", SHAKE_KIND_EXPLOSION},
                                SRow{"beat", SHAKE_KIND_BEAT}, SRow{"gLiTcH", SHAKE_KIND_GLITCH}, SRow{"Beats", SHAKE_KIND_NONE},
                                SRow{"", SHAKE_KIND_NONE}})
        {
            SCOPED_TRACE(row.m_szWord);
            EXPECT_EQ(CSequenceActionShake::ShakeKindFromText(row.m_szWord), row.m_iKind);
        }
    }

    TEST(SequenceAction, ActionsAreTriggerablesOfTheSequenceKind)
    {
        CSequenceActionExit exitAction;
        EXPECT_EQ(exitAction.GetTriggerableKind(), TRIGGERABLE_SEQUENCE_ACTION);
    }
}
