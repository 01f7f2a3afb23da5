/*
 * Reads objects with particle and motion components from script text and checks how names in the
 * script become references to the scene's states and emitters. The fixture puts a particle state
 * and two emitters into the scene first, because a component looks them up by name while it is
 * being read. Later steps then drive the components directly: resetting places the particles,
 * updating applies forces and then solvers, and starting a scene block emits the states again.
 * Exact particle positions are compared, so the tests depend on the worm emitter's placement being
 * the same each time.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Content/kv_Script.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleEmitterComponent.h"
#include "Physics/kv_ParticleInfluence.h"
#include "Physics/kv_ParticleSolver.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleStateComponent.h"
#include "Physics/kv_ParticleStrategyRegistry.h"
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Object3DReader.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace
{
    // A scene with the particle state "Cloud" (8 particles), the emitters "Wormy" (worm positions), "Arms"
    // (tentacle positions) and "Still" (worm positions, made to be reset from).
    class ParticleObjects : public ::testing::Test
    {
    protected:
        // The order matters: the engine comes first, the strategies are registered before the
        // emitters select theirs by number, and the assets are in the scene before any script
        // refers to them.
        void SetUp() override
        {
            ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
            RegisterParticleStrategies();
            // The scene takes the raw pointer and the test does not delete it; m_pState is kept
            // for comparisons and is valid until TearDown releases the scene.
            m_pState = new CParticleState(8, false, nullptr);
            m_pState->SetName("Cloud");
            m_pScene->AddParticleState(m_pState);
            m_pWorm = AddEmitter("Wormy", 6);
            m_pArms = AddEmitter("Arms", 5);
        }
        void TearDown() override
        {
            // The scene goes before the engine, and m_pState, m_pWorm and m_pArms must not be used
            // after this point.
            m_pScene->Release();
            m_pScene.reset();
            DestroyEngine();
        }

        // The position strategy is the one setting that differs between the emitters; rotation and
        // colour use number 1 for both.
        CParticleEmitter* AddEmitter(const char* szName, int iPosition)
        {
            CParticleEmitter* pEmitter = new CParticleEmitter();
            pEmitter->SetName(szName);
            pEmitter->SetPositionStrategy(iPosition);
            pEmitter->SetRotationStrategy(1);
            pEmitter->SetColorStrategy(1);
            m_pScene->AddParticleEmitter(pEmitter);
            return pEmitter;
        }

        // Wraps the component blocks in one object3D entity and reads it into the scene. The
        // script is local and destroyed on return, so an object that kept a pointer into it would
        // be caught by the checks that follow. Each call writes the same file name, which is fine
        // because the file is read completely before the next call. A script without the entity
        // gives null.
        CObject3D* Read(const std::string& strComponents)
        {
            CScript script;
            script.LoadFile(m_Folder.Write("Object.script", "object3D Thing\n{\n" + strComponents + "}\n").string());
            const CEntity* pEntity = script.GetEntity("object3D");
            return pEntity != nullptr ? ReadObject3D(*pEntity, m_pScene.get()) : nullptr;
        }

        CTempFolder m_Folder;
        std::unique_ptr<CScene> m_pScene = std::make_unique<CScene>();
        CParticleState* m_pState = nullptr;
        CParticleEmitter* m_pWorm = nullptr;
        CParticleEmitter* m_pArms = nullptr;
    };

    TEST_F(ParticleObjects, ParticleStateComponentRunsItsForcesBeforeItsSolvers)
    {
        // The state is written in lower case and still has to find "Cloud". Of the four SOLVER
        // keys, EXPLODE becomes a solver object and the other three are kept as force names in
        // script order, including "wobble", which is not rejected here.
        CObject3D* pObject = Read("COMPONENT Motion\n{\nTYPE = ParticleState\nPARTICLE_STATE = cloud\n"
                                  "SOLVER = gravity\nSOLVER = EXPLODE\nSOLVER = integration\nSOLVER = wobble\n}\n");
        ASSERT_NE(pObject, nullptr);
        CParticleStateComponent* pComponent = pObject->GetParticleStateComponent();
        ASSERT_NE(pComponent, nullptr);
        EXPECT_EQ(pComponent->GetOwner(), pObject);
        EXPECT_EQ(pComponent->GetState(), m_pState);
        EXPECT_EQ(pComponent->GetForceNames(), (std::vector<std::string>{"gravity", "integration", "wobble"}));
        ASSERT_EQ(pComponent->GetSolvers().GetCount(), 1u);
        EXPECT_NE(dynamic_cast<CParticleExplodeSolver*>(pComponent->GetSolvers().Get(0)), nullptr);
        // The object's description went with the reader; the component's copy of its record is still there.
        EXPECT_EQ(pObject->GetDescription(), nullptr);
        EXPECT_EQ(pComponent->GetDescription().m_iIndex, -1);
        // The record's name is empty although the block is called Motion, so the script name
        // cannot be recovered from this copy.
        EXPECT_TRUE(pComponent->GetDescription().m_strName.empty());
        EXPECT_TRUE(pComponent->GetDescription().m_Texts.empty());

        // Gravity and integration move the particles, then the explode solver, still in its delay, puts every
        // particle back at its rest position: it ran last.
        pComponent->ResetParticles(m_pWorm);
        // Guards the loop below: the reset must really have written rest positions, or comparing
        // positions with rest positions could succeed with everything still at zero.
        ASSERT_EQ(m_pState->GetParticleCold(3).m_RestPosition.x, -60.0);
        pComponent->Update({0.0, 0.0, 0.0}, 0.1);
        for (uint32_t i = 0; i < m_pState->GetParticleCount(); ++i)
        {
            EXPECT_EQ(m_pState->GetParticle(i).m_Position, m_pState->GetParticleCold(i).m_RestPosition) << i;
            // The explode solver restores positions but leaves velocities, so the gravity step
            // remains visible: -9.81 times 0.1 seconds is -0.981. The value also shows that the
            // unknown force added nothing.
            EXPECT_NEAR(m_pState->GetParticle(i).m_Velocity.y, -0.981, 1e-9) << i;
        }
    }

    TEST_F(ParticleObjects, SolversHandTheirDataToTheEmittersStrategyOfTheirOwnClass)
    {
        // This block has no TYPE; for particle components the block's own name, ParticleState,
        // selects the kind.
        CObject3D* pWormy = Read("COMPONENT ParticleState\n{\nPARTICLE_STATE = Cloud\nPARTICLE_EMITTER = Wormy\n"
                                 "SOLVER = WORM\nSOLVER = gravity\nSOLVER = TENTACLE\n}\n");
        ASSERT_NE(pWormy, nullptr);
        CParticleStateComponent* pComponent = pWormy->GetParticleStateComponent();
        ASSERT_NE(pComponent, nullptr);
        // Gravity stands between the two solvers in the script but goes to the force names, so the
        // worm is solver 0 and the tentacle solver 1.
        ASSERT_EQ(pComponent->GetSolvers().GetCount(), 2u);
        auto* pWormSolver = dynamic_cast<CParticleWormSolver*>(pComponent->GetSolvers().Get(0));
        ASSERT_NE(pWormSolver, nullptr);
        EXPECT_NE(dynamic_cast<CParticleTentacleSolver*>(pComponent->GetSolvers().Get(1)), nullptr);
        EXPECT_EQ(pComponent->GetForceNames(), std::vector<std::string>{"gravity"});
        // The worm strategy (type code 5, like a tentacle's) gets the worm's data and not the tentacle set.
        auto* pWormStrategy = dynamic_cast<CPositionStrategyWorm*>(m_pWorm->GetPositionStrategy());
        ASSERT_NE(pWormStrategy, nullptr);
        // The pointers are compared, not the contents: strategy and solver must work on the same
        // data, so that what one writes the other sees.
        EXPECT_EQ(pWormStrategy->GetSharedData(), pWormSolver->GetSharedData());

        // The second object turns the case round. Here the worm solver comes first and must not
        // claim the tentacle strategy, while above the tentacle solver came last and must not
        // overwrite the worm's data.
        CObject3D* pArms = Read("COMPONENT p\n{\nTYPE = ParticleState\nPARTICLE_STATE = Cloud\nPARTICLE_EMITTER = Arms\n"
                                "SOLVER = worm\nSOLVER = tentacle\n}\n");
        ASSERT_NE(pArms, nullptr);
        CParticleStateComponent* pArmsComponent = pArms->GetParticleStateComponent();
        ASSERT_EQ(pArmsComponent->GetSolvers().GetCount(), 2u);
        auto* pTentacleSolver = dynamic_cast<CParticleTentacleSolver*>(pArmsComponent->GetSolvers().Get(1));
        ASSERT_NE(pTentacleSolver, nullptr);
        auto* pTentacleStrategy = dynamic_cast<CPositionStrategyTentacle*>(m_pArms->GetPositionStrategy());
        ASSERT_NE(pTentacleStrategy, nullptr);
        EXPECT_EQ(pTentacleStrategy->GetSharedData(), pTentacleSolver->GetTentacleSet());
    }

    TEST_F(ParticleObjects, EmitterAndInfluenceComponentsKeepWhatTheirNamesFind)
    {
        // The first block uses TYPE and the second the name form, and both the emitter and the
        // state are found by name without regard to case.
        CObject3D* pObject = Read("COMPONENT e\n{\nTYPE = ParticleEmitter\nPARTICLE_EMITTER = wormy\nPARTICLE_STATE = Cloud\n}\n"
                                  "COMPONENT ParticleInfluence\n{\nPARTICLE_STATE = Cloud\n}\n");
        ASSERT_NE(pObject, nullptr);
        ASSERT_TRUE(pObject->HasParticleEmitterComponent());
        CParticleEmitterComponent* pEmitter = pObject->GetParticleEmitterComponent();
        EXPECT_EQ(pEmitter->GetEmitter(), m_pWorm);
        ASSERT_EQ(pEmitter->GetStates().GetCount(), 1u);
        EXPECT_EQ(pEmitter->GetStates().Get(0), m_pState);
        ASSERT_NE(pObject->GetParticleInfluenceComponent(), nullptr);
        EXPECT_EQ(pObject->GetParticleInfluenceComponent()->GetStates().GetCount(), 1u);
        // Both blocks refer to a particle state, but a reference alone does not create a
        // particle-state component.
        EXPECT_FALSE(pObject->HasParticleStateComponent());
    }

    TEST_F(ParticleObjects, NamesNoAssetHasGiveEmptyReferences)
    {
        // Neither Fog nor None is in the scene, and the second block names nothing at all. The
        // components are still created, with null references, so users of GetState and GetEmitter
        // have to check for null.
        CObject3D* pObject = Read("COMPONENT s\n{\nTYPE = ParticleState\nPARTICLE_STATE = Fog\nPARTICLE_EMITTER = None\n"
                                  "SOLVER = WORM\n}\nCOMPONENT e\n{\nTYPE = ParticleEmitter\n}\n");
        ASSERT_NE(pObject, nullptr);
        CParticleStateComponent* pComponent = pObject->GetParticleStateComponent();
        ASSERT_NE(pComponent, nullptr);
        EXPECT_EQ(pComponent->GetState(), nullptr);
        // Solvers are built from their names alone and do not depend on the state being found.
        EXPECT_EQ(pComponent->GetSolvers().GetCount(), 1u);
        // Without a state the component does nothing, whatever it is asked.
        pComponent->Update({0.0, 0.0, 0.0}, 0.1);
        pComponent->ResetParticles(m_pWorm);
        pComponent->UploadToGpu();
        EXPECT_EQ(pObject->GetParticleEmitterComponent()->GetEmitter(), nullptr);
        EXPECT_TRUE(pObject->GetParticleEmitterComponent()->GetStates().IsEmpty());
    }

    TEST_F(ParticleObjects, MotionComponentsAndTheirKeys)
    {
        // The keys are in lower case and "lookat" differs in case from the type's usual spelling,
        // so neither keys nor type names depend on case.
        CObject3D* pObject = Read("COMPONENT Spin\n{\nTYPE = OrbitMotion\nradius = 2.5\nheight = 1\nangle = 0.5\n}\n"
                                  "COMPONENT Aim\n{\nTYPE = lookat\n}\nCOMPONENT Jolt\n{\nTYPE = Shake\n}\n");
        ASSERT_NE(pObject, nullptr);
        COrbitMotionComponent* pOrbit = pObject->GetOrbitMotionComponent();
        ASSERT_NE(pOrbit, nullptr);
        EXPECT_EQ(pOrbit->GetName(), "Spin");
        // Unlike a light read from a script, an orbit motion gets its object as owner.
        EXPECT_EQ(pOrbit->GetOwner(), pObject);
        EXPECT_FLOAT_EQ(pOrbit->GetRadius().GetValue(), 2.5f);
        EXPECT_FLOAT_EQ(pOrbit->GetHeight().GetValue(), 1.0f);
        EXPECT_FLOAT_EQ(pOrbit->GetAngle().GetValue(), 0.5f);
        ASSERT_NE(pObject->GetLookAtComponent(), nullptr);
        EXPECT_EQ(pObject->GetLookAtComponent()->GetName(), "Aim");
        ASSERT_NE(pObject->GetShakeComponent(), nullptr);
        EXPECT_EQ(pObject->GetShakeComponent()->GetName(), "Jolt");

        // An orbit without its keys gets 0 for each: the getter's error text converts to 0.
        CObject3D* pBare = Read("COMPONENT o\n{\nTYPE = OrbitMotion\n}\n");
        ASSERT_NE(pBare->GetOrbitMotionComponent(), nullptr);
        EXPECT_EQ(pBare->GetOrbitMotionComponent()->GetRadius().GetValue(), 0.0f);
        EXPECT_EQ(pBare->GetOrbitMotionComponent()->GetHeight().GetValue(), 0.0f);
        // The name form does not apply to the motion rows.
        CObject3D* pNamed = Read("COMPONENT Shake\n{\n}\nCOMPONENT OrbitMotion\n{\n}\n");
        // The object itself is still created; the two blocks are skipped, whereas a block named
        // ParticleState or ParticleEmitter would have built its component.
        EXPECT_EQ(pNamed->GetShakeComponent(), nullptr);
        EXPECT_EQ(pNamed->GetOrbitMotionComponent(), nullptr);
    }

    // Entering a scene block re-emits the states the objects' emitter components feed, every time; a state only
    // a particle-state component moves has its emitted flag cleared and is not re-emitted.
    TEST_F(ParticleObjects, SceneContentStartReEmitsTheStatesOfItsObjects)
    {
        CParticleState* pDrift = new CParticleState(4, false, nullptr);
        pDrift->SetName("Drift");
        m_pScene->AddParticleState(pDrift);
        CObject3D* pSource = Read("COMPONENT ParticleEmitter\n{\nPARTICLE_EMITTER = Wormy\nPARTICLE_STATE = Cloud\n}\n");
        CObject3D* pMover = Read("COMPONENT ParticleState\n{\nPARTICLE_STATE = Drift\nSOLVER = gravity\n}\n");
        // Drift is named by two objects: the mover's particle-state component and this emitter
        // component, whose emitter does not exist. The orphan stays out of the list until the end,
        // so it has no influence on the loop.
        CObject3D* pOrphan = Read("COMPONENT ParticleEmitter\n{\nPARTICLE_EMITTER = Nobody\nPARTICLE_STATE = Drift\n}\n");
        ASSERT_NE(pSource, nullptr);
        ASSERT_NE(pMover, nullptr);
        ASSERT_NE(pOrphan, nullptr);
        CArrayPtr<CObject3D> objects;
        objects.Add(pMover);
        objects.Add(pSource);
        CSequenceContentScene content;
        // The content keeps the address of the list and does not copy it, so the object added
        // later is seen without another SetObjects call. The list must therefore outlive the
        // content's use of it.
        content.SetObjects(&objects);

        // Two rounds, because a reset done only on the first entry would pass a single one.
        for (int iEntry = 0; iEntry < 2; ++iEntry)
        {
            SCOPED_TRACE(iEntry);
            // Both states are moved away from their start on purpose. Cloud must return to the
            // worm emitter's place for particle 3, (-60, 0, 0), while Drift must stay at (5, 5,
            // 5).
            m_pState->GetParticle(3).m_Position = {7.0, 7.0, 7.0};
            pDrift->GetParticle(0).m_Position = {5.0, 5.0, 5.0};
            // Set before each start, since otherwise a flag that was already false would hide
            // whether Start clears it.
            pDrift->SetEmitted(true);
            content.Start(0.0);
            EXPECT_EQ(m_pState->GetParticle(3).m_Position, (CVector3<double>{-60.0, 0.0, 0.0}));
            EXPECT_TRUE(m_pState->IsEmitted());
            EXPECT_EQ(pDrift->GetParticle(0).m_Position, (CVector3<double>{5.0, 5.0, 5.0}));
            EXPECT_FALSE(pDrift->IsEmitted());
        }

        // An emitter component whose emitter was not found still marks its states emitted, unchanged.
        objects.Add(pOrphan);
        content.Start(0.0);
        EXPECT_EQ(pDrift->GetParticle(0).m_Position, (CVector3<double>{5.0, 5.0, 5.0}));
        // The mover is still in the list and clears Drift's flag, so a true result shows that
        // marking by emitter components has the last word over that clearing.
        EXPECT_TRUE(pDrift->IsEmitted());
    }
}
