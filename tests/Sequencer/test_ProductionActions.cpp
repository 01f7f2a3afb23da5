/*
 * Plays a small production from loose script files and checks that two timed sequence actions
 * reach the scene objects they name. A helper writes the scripts into a temporary folder, and the
 * test starts an application on that folder, which loads the scene and starts its sequence. The
 * test looks up both objects and checks their untouched state first, so that later changes can
 * only come from playback. It then runs idle turns until the exit trigger asks to quit, and reads
 * the particle state and the shake queue while the application is still alive.
 */
#include "Application/kv_Application.h"
#include "Content/kv_Content.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleStateComponent.h"
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"

#include "kv_SequencerTestSupport.h"
#include "support/kv_FolderApplication.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace Korvane;
using namespace SequencerTest;
using AssetLoadingTest::CTempFolder;

namespace
{
    using CLooseProduction = KorvaneTest::CFolderApplication;

    // A scene whose particle scripts, objects and sequence are loose files: the object Swarm moves the state
    // Swarm, the object Rig shakes; a track resets the particles from the emitter Sparks and shakes the rig at
    // 0.05 s and ends the show at 0.15 s.
    void WriteProduction(const CTempFolder& folder)
    {
        // Start-up fails without the present technique states, so even a test that looks at no
        // picture needs them.
        WritePresentEffect(folder);
        folder.Write("Content\\Engine.script", "ENGINE Test\n{\n\tCONTEXT = DEMO\n}\n");
        folder.Write("Content\\Nodes\\Opus.script", "OPUS Quellory\n{\n\tSTARTUP_SCENE = Scene_Test\n\tSCENE = Scene_Test\n}\n");
        folder.Write("Content\\Nodes\\Scene_Test.script", "SCENE Scene_Test\n{\n\tSTARTUP_SEQUENCE = Main\n}\n");
        // These lists only name the assets the scene uses. The definitions of the state and the
        // emitter go under Content\Assets, while the objects and sequences go under the scene's
        // own node.
        const std::string strAssets = "Content\\Nodes\\Scene_Test\\Assets\\";
        folder.Write(strAssets + "Physics\\ParticleStates.script", "ASSETS States\n{\n\tPARTICLE_STATE = Swarm\n}\n");
        folder.Write(strAssets + "Physics\\ParticleEmitters.script", "ASSETS Emitters\n{\n\tPARTICLE_EMITTER = Sparks\n}\n");
        folder.Write("Content\\Assets\\Physics\\ParticleStates\\Swarm.script", "PARTICLE_STATE Swarm\n{\n\tINSTANCES = 16\n}\n");
        folder.Write("Content\\Assets\\Physics\\ParticleEmitters\\Sparks.script",
                     "PARTICLE_EMITTER Sparks\n{\n\tPOSITION_STRATEGY p\n\t{\n\t\tTYPE = Worm\n\t}\n"
                     "\tROTATION_STRATEGY r\n\t{\n\t\tTYPE = Identity\n\t}\n"
                     "\tCOLOR_STRATEGY c\n\t{\n\t\tTYPE = CONST\n\t\tCOLOR = 1, 0, 0\n\t}\n}\n");
        folder.Write(strAssets + "Objects3D.script", "objects3D Objects\n{\n\tobject3D = Swarm\n\tobject3D = Rig\n}\n");
        folder.Write("Content\\Nodes\\Scene_Test\\Objects3D\\Swarm.script",
                     "object3D Swarm\n{\n\tCOMPONENT Motion\n\t{\n\t\tTYPE = ParticleState\n\t\tPARTICLE_STATE = Swarm\n"
                     "\t\tSOLVER = rotation\n\t}\n}\n");
        folder.Write("Content\\Nodes\\Scene_Test\\Objects3D\\Rig.script",
                     "object3D Rig\n{\n\tCOMPONENT Jolt\n\t{\n\t\tTYPE = Shake\n\t}\n}\n");
        folder.Write(strAssets + "Sequences.script", "ASSETS Sequences\n{\n\tSEQUENCE = Main\n}\n");
        // The 30 s duration is far beyond the 5 s limit of the test's loop, so a quit request seen
        // there comes from the exit trigger and not from the sequence running out.
        folder.Write("Content\\Nodes\\Scene_Test\\Sequences\\Main.script",
                     "SEQUENCE Main\n{\n\tDURATION = 30\n\tTRACKS Files\n\t{\n\t\tTRACK = Track_Actions\n\t}\n}\n");
        // The reset names its target "swarm" while the object is called Swarm, so the test also
        // depends on that lookup ignoring case.
        folder.Write("Content\\Nodes\\Scene_Test\\Sequences\\Track_Actions.script",
                     "sequence_track Actions\n{\n"
                     "\tsequence_trigger Emit\n\t{\n\t\tTIME = 0.05\n\t\tACTION Again\n\t\t{\n\t\t\tTYPE = RESET_PARTICLES\n"
                     "\t\t\tOBJECT3D = swarm\n\t\t\tPARTICLE_EMITTER = Sparks\n\t\t}\n\t}\n"
                     "\tsequence_trigger Hit\n\t{\n\t\tTIME = 0.05\n\t\tACTION Beat\n\t\t{\n\t\t\tTYPE = SHAKE\n"
                     "\t\t\tSHAKE = Beat\n\t\t\tOBJECT3D = Rig\n\t\t}\n\t}\n"
                     "\tsequence_trigger Leave\n\t{\n\t\tTIME = 0.15\n\t\tACTION Bye\n\t\t{\n\t\t\tTYPE = EXIT\n\t\t}\n\t}\n}\n");
    }

    TEST(ProductionActions, ResetParticlesAndShakeReachTheirObjectsInAPlayedSequence)
    {
        CTempFolder folder;
        WriteProduction(folder);
        CQuitRecorder quits;
        CLooseProduction application(folder.GetRoot());
        // Initialize already loads the scene and starts its sequence, but the triggers have not
        // fired yet, which lets the checks below see the state before them.
        ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));
        CScene* pScene = GetOpus() != nullptr ? GetOpus()->GetCurrentScene() : nullptr;
        ASSERT_NE(pScene, nullptr);
        CObject3D* pSwarm = pScene->FindByName("Swarm");
        CObject3D* pRig = pScene->FindByName("Rig");
        ASSERT_NE(pSwarm, nullptr);
        ASSERT_NE(pRig, nullptr);
        ASSERT_NE(pSwarm->GetParticleStateComponent(), nullptr);
        CParticleState* pState = pSwarm->GetParticleStateComponent()->GetState();
        ASSERT_NE(pState, nullptr);
        // The count comes from INSTANCES = 16 in the state's script, and it makes index 3, used
        // below, a valid particle.
        ASSERT_EQ(pState->GetParticleCount(), 16u);
        ASSERT_NE(pRig->GetShakeComponent(), nullptr);
        // Nothing emitted the state yet.
        EXPECT_EQ(pState->GetParticle(3).m_bAlive, 0);
        EXPECT_TRUE(pRig->GetShakeComponent()->GetEvents().empty());

        const auto start = std::chrono::steady_clock::now();
        // Playback follows real time, so the loop polls until the quit request. The 5 s limit
        // keeps a show that never ends from hanging the test run.
        while (CQuitRecorder::GetCount() == 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 5.0)
            application.RunIdleTurn();
        // Zero here means the loop timed out. It has to stop the test, because the triggers may
        // then not have fired and the checks below would mislead.
        ASSERT_EQ(CQuitRecorder::GetCount(), 1);

        // The worm strategy puts particle 3 at (-60, 0, 0); the emitter's colour is red.
        EXPECT_EQ(pState->GetParticle(3).m_bAlive, 1);
        // The rest position and the colour are read from the particle's cold record, whereas the
        // alive flag above is in the main one.
        EXPECT_EQ(pState->GetParticleCold(3).m_RestPosition, CVector3<double>(-60.0, 0.0, 0.0));
        EXPECT_EQ(pState->GetParticleCold(3).m_Color, CVector3<float>(1.0f, 0.0f, 0.0f));
        // The beat lasts 0.3 s: it is still queued when the show ends at 0.15 s.
        const std::vector<SShakeEvent>& events = pRig->GetShakeComponent()->GetEvents();
        // The queue was empty before playback, so one entry means the trigger fired once. Stopping
        // on any other size also keeps events[0] valid.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_iType, SHAKE_TYPE_BEAT);
        // The action's script gives no amplitude, so 1.0 is what a beat gets when it is left out.
        EXPECT_EQ(events[0].m_fAmplitude, 1.0f);
    }
}
