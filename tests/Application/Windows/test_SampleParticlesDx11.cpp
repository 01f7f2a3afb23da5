#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
#include "Graphics/Dx11/kv_Dx11TestSupport.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_RenderOutput.h"
#include "Physics/kv_ParticleState.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceTrackState.h"
#include "support/kv_BuiltPackage.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // Where the particles are put, in the object's space: 300 in front of the
    // section's camera (at (0, 150, -1200), looking along +z before its orbit
    // runs), well apart on screen. Every other particle goes behind the camera.
    const CVector3<double> PLACES[] = {{-120.0, 150.0, -900.0}, {0.0, 150.0, -900.0}, {120.0, 210.0, -900.0}};
    const CVector3<double> BEHIND{0.0, 0.0, -100000.0};

    bool IsLit(uint32_t uiTexel)
    {
        return (uiTexel & 0xFFu) > 8 || ((uiTexel >> 8) & 0xFFu) > 8 || ((uiTexel >> 16) & 0xFFu) > 8;
    }

    // The sample package on the real device, its particle section's objects
    // drawn one at a time through a scene content and its camera.
    class SampleParticles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (!KorvaneTest::IsSamplePackageBuilt())
                GTEST_SKIP() << "the sample package is not built";
            m_pWindow = std::make_unique<Dx11Test::CHiddenMainWindow>(L"KvSampleParticles", L"Particles", 640, 360);
            m_pApplication = std::make_unique<KorvaneTest::CFolderApplication>(KorvaneTest::SamplePackageFolder());
            ASSERT_TRUE(m_pApplication->Initialize(CONTENT_KIND_PAK, false)) << GetLastMessage();
            m_pDevice = dynamic_cast<CGraphicsDeviceDx11*>(GetGraphicsDevice());
            ASSERT_NE(m_pDevice, nullptr);
            CScene* pScene = GetCurrentScene();
            ASSERT_NE(pScene, nullptr);
            m_Content.SetActiveCamera(pScene->FindByName("ParticleEye"));
            ASSERT_NE(m_Content.GetActiveCamera(), nullptr);
        }

        void TearDown() override
        {
            m_Content.SetObjects(nullptr);
            m_pApplication.reset();
            m_pWindow.reset();
        }

        struct SPlaced
        {
            uint32_t m_uiParticle;
            CVector3<double> m_Place;
        };

        // One frame of the object with only the particles listed in view
        // (upright; `iDead` dead), every other one behind the camera; the lit
        // texels of the frame's target.
        uint32_t DrawPlaced(CObject3D& object, CParticleState& state, const std::vector<SPlaced>& placed, int iDead = -1)
        {
            m_Objects.Clear();
            m_Objects.Add(&object);
            m_Content.SetObjects(&m_Objects);
            CRenderOutput& output = GetRenderOutput();
            output.GetRenderGraph().BeginFrame();
            SSequenceBlockState block;
            m_Content.Prepare(block);
            // After the update (whose forces and solvers move them), before the draw.
            for (uint32_t i = 0; i < state.GetParticleCount(); ++i)
            {
                state.GetParticle(i).m_Position = BEHIND;
                state.GetParticle(i).m_bAlive = 1;
                state.GetParticleCold(i).m_Rotation = {0.0, 0.0, 0.0, 1.0};
            }
            for (const SPlaced& one : placed)
                state.GetParticle(one.m_uiParticle).m_Position = one.m_Place;
            if (iDead >= 0)
                state.GetParticle(static_cast<uint32_t>(iDead)).m_bAlive = 0;
            SSequenceTrackState track;
            m_Content.Render(&output, track);

            ID3D11DeviceContext* pContext = m_pDevice->GetNativeContext();
            ID3D11RenderTargetView* pView = nullptr;
            pContext->OMGetRenderTargets(1, &pView, nullptr);
            if (pView == nullptr)
                return 0;
            ID3D11Resource* pResource = nullptr;
            pView->GetResource(&pResource);
            const std::vector<uint32_t> texels =
                Dx11Test::ReadTexels(m_pDevice->GetNativeDevice(), pContext, static_cast<ID3D11Texture2D*>(pResource));
            pResource->Release();
            pView->Release();
            uint32_t uiLit = 0;
            for (uint32_t uiTexel : texels)
                uiLit += IsLit(uiTexel) ? 1 : 0;
            return uiLit;
        }

        // Each particle alone at its place lights some texels; drawn together,
        // instanced in one call, they light exactly the sum (they do not
        // overlap), a dead one as well; none in view lights none.
        void ExpectInstancesAddUp(const char* szObject, uint32_t uiMinimumEach)
        {
            CObject3D* pObject = GetCurrentScene()->FindByName(szObject);
            ASSERT_NE(pObject, nullptr);
            CParticleState* pState = nullptr;
            if (!pObject->GetInstancedMeshRenderers().IsEmpty())
                pState = pObject->GetInstancedMeshRenderers().Get(0)->GetState();
            else if (!pObject->GetInstancedBillboardRenderers().IsEmpty())
                pState = pObject->GetInstancedBillboardRenderers().Get(0)->GetState();
            ASSERT_NE(pState, nullptr);
            ASSERT_GE(pState->GetParticleCount(), 300u);
            const std::vector<SPlaced> all = {{7, PLACES[0]}, {150, PLACES[1]}, {299, PLACES[2]}};
            // Entering the block emits the particles from the object's emitter: their colours.
            m_Objects.Clear();
            m_Objects.Add(pObject);
            m_Content.SetObjects(&m_Objects);
            m_Content.Start(0.0);
            ASSERT_TRUE(pState->IsEmitted());

            // The block's first frame already draws through its camera: the
            // same texels as the frame after it.
            const uint32_t uiFirstFrame = DrawPlaced(*pObject, *pState, {all[0]});
            EXPECT_EQ(DrawPlaced(*pObject, *pState, {}), 0u) << szObject << ": every particle behind the camera";
            uint32_t uiSum = 0;
            for (const SPlaced& one : all)
            {
                const uint32_t uiAlone = DrawPlaced(*pObject, *pState, {one});
                EXPECT_GE(uiAlone, uiMinimumEach) << szObject << ": particle " << one.m_uiParticle << " alone";
                uiSum += uiAlone;
            }
            EXPECT_EQ(uiFirstFrame, DrawPlaced(*pObject, *pState, {all[0]})) << szObject << ": the first frame";
            EXPECT_EQ(DrawPlaced(*pObject, *pState, all, static_cast<int>(all[1].m_uiParticle)), uiSum) << szObject;
        }

        // The draws take the main window's viewport.
        std::unique_ptr<Dx11Test::CHiddenMainWindow> m_pWindow;
        std::unique_ptr<KorvaneTest::CFolderApplication> m_pApplication;
        CGraphicsDeviceDx11* m_pDevice = nullptr;
        CSequenceContentScene m_Content;
        CArrayPtr<CObject3D> m_Objects;
    };
}

// The sponge's cells: the sample's octahedron mesh once per particle through
// the instance stream (9 units across, 300 in front of the camera: about 25
// pixels).
TEST_F(SampleParticles, InstancedMeshesLightTheTexelsOfEachParticle)
{
    ExpectInstancesAddUp("BurstingSponge", 100);
}

// The sparks: one camera-facing quad (38 units, about 110 pixels) of the
// painted disc per particle, added to the black target.
TEST_F(SampleParticles, BillboardsLightTheTexelsOfEachParticle)
{
    ExpectInstancesAddUp("Sparks", 3000);
}

