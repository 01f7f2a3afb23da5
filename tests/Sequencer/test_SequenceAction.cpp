#include "Sequencer/kv_SequenceAction.h"
#include "Sequencer/kv_SequenceTrigger.h"

#include "Assets/kv_Asset.h"
#include "Content/kv_Script.h"
#include "Scene/kv_EngineNode.h"

#include "kv_SequencerTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;
using namespace SequencerTest;

namespace
{
    Log& Calls()
    {
        static Log s_Calls;
        return s_Calls;
    }

    // The components the actions reach are not built here: the hooks hand out
    // these names as their targets (never used as components) and say what was
    // asked of which object.
    std::string g_Particles = "Swarm";
    std::string g_Shake = "CameraRig";

    template <class T>
    T* AsTarget(std::string& strObject)
    {
        return reinterpret_cast<T*>(&strObject);
    }

    template <class T>
    const std::string& TargetName(T& target)
    {
        return *reinterpret_cast<std::string*>(&target);
    }

    CParticleStateComponent* FindParticles(CEngineNode& /*node*/, const std::string& strObject)
    {
        return strObject == g_Particles ? AsTarget<CParticleStateComponent>(g_Particles) : nullptr;
    }

    void ResetParticles(CParticleStateComponent& target, CAsset& emitter)
    {
        Calls().push_back("reset " + TargetName(target) + " from " + emitter.GetName());
    }

    CShakeComponent* FindShake(CEngineNode& /*node*/, const std::string& strObject)
    {
        return strObject == g_Shake ? AsTarget<CShakeComponent>(g_Shake) : nullptr;
    }

    void AddShake(CShakeComponent& target, int iKind, float fStrength)
    {
        Calls().push_back("shake " + TargetName(target) + " kind " + std::to_string(iKind) + " strength " + Number(fStrength));
    }

    // Reads the first "sequence_trigger" of a script text into a node that has
    // the emitter "Sparks", with the hooks in place.
    class TriggerReading : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Calls().clear();
            SSequenceActionHooks hooks;
            hooks.m_pfnFindParticleState = &FindParticles;
            hooks.m_pfnResetParticles = &ResetParticles;
            hooks.m_pfnFindShake = &FindShake;
            hooks.m_pfnAddShake = &AddShake;
            SetSequenceActionHooks(hooks);
            m_Node.SetName("Scene_Test");
            m_Node.AddParticleEmitter(new AssetLoadingTest::CTestAsset(ASSET_KIND_PARTICLE_EMITTER, "Sparks"));
        }
        void TearDown() override
        {
            SetSequenceActionHooks(SSequenceActionHooks());
            m_Node.Release();
        }

        std::unique_ptr<CSequenceTrigger> Read(const std::string& strText, CEngineNode* pNode)
        {
            CScript script;
            script.LoadFile(m_Folder.Write("trigger.script", strText).string());
            const CEntity* pEntity = script.GetEntity("sequence_trigger", 0);
            EXPECT_NE(pEntity, nullptr);
            if (pEntity == nullptr)
                return nullptr;
            return std::unique_ptr<CSequenceTrigger>(ReadSequenceTrigger(*pEntity, pNode));
        }

        AssetLoadingTest::CTempFolder m_Folder;
        CEngineNode m_Node{CEngineNode::NODE_KIND_SCENE};
        CQuitRecorder m_Quits;
    };

    struct SActionRow
    {
        const char* m_szName;
        const char* m_szAction; // the ACTION entity's body; null: no ACTION
        bool m_bHasAction;
        const char* m_szCalls;  // what firing asked of the components
        int m_iQuits;
    };

    void PrintTo(const SActionRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class TriggerActions : public TriggerReading, public ::testing::WithParamInterface<SActionRow> {};

    TEST_P(TriggerActions, FireAsTheirScriptSays)
    {
        const SActionRow& row = GetParam();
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

        pTrigger->Fire();
        EXPECT_EQ(Join(Calls()), row.m_szCalls);
        EXPECT_EQ(CQuitRecorder::GetCount(), row.m_iQuits);
    }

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
            SActionRow{"Exit", "TYPE = EXIT\n", true, "", 1},
            SActionRow{"UnknownTypeGivesNoAction", "TYPE = EXPLODE\n", false, "", 0}),
        [](const ::testing::TestParamInfo<SActionRow>& info) { return std::string(info.param.m_szName); });

    TEST_F(TriggerReading, TargetsAreMissingWithoutTheirComponentsOrANode)
    {
        const std::string strShake = "sequence_trigger A\n{\n TIME = 1\n ACTION Hit\n {\n  TYPE = SHAKE\n  SHAKE = Beat\n"
                                     "  OBJECT3D = CameraRig\n }\n}\n";
        const std::string strReset = "sequence_trigger B\n{\n TIME = 1\n ACTION Hit\n {\n  TYPE = RESET_PARTICLES\n"
                                     "  OBJECT3D = Swarm\n  PARTICLE_EMITTER = Sparks\n }\n}\n";
        SetSequenceActionHooks(SSequenceActionHooks());
        for (CEngineNode* pNode : {&m_Node, static_cast<CEngineNode*>(nullptr)})
        {
            SCOPED_TRACE(pNode != nullptr ? "node without components" : "no node");
            std::unique_ptr<CSequenceTrigger> pShake = Read(strShake, pNode);
            auto* pShakeAction = dynamic_cast<CSequenceActionShake*>(pShake->GetAction());
            ASSERT_NE(pShakeAction, nullptr);
            EXPECT_EQ(pShakeAction->GetTarget(), nullptr);
            EXPECT_EQ(pShakeAction->GetShakeKind(), SHAKE_KIND_BEAT);
            pShake->Fire();

            std::unique_ptr<CSequenceTrigger> pReset = Read(strReset, pNode);
            auto* pResetAction = dynamic_cast<CSequenceActionResetParticles*>(pReset->GetAction());
            ASSERT_NE(pResetAction, nullptr);
            EXPECT_EQ(pResetAction->GetTarget(), nullptr);
            EXPECT_EQ(pResetAction->GetEmitter() != nullptr, pNode != nullptr);
            pReset->Fire();
        }
        EXPECT_TRUE(Calls().empty());
    }

    TEST_F(TriggerReading, MissingTimeGivesTheFloatFallBack)
    {
        std::unique_ptr<CSequenceTrigger> pTrigger = Read("sequence_trigger Late\n{\n}\n", &m_Node);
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
