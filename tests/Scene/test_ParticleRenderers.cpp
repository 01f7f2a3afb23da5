/*
 * Draws particle states through the instanced mesh and billboard renderers on a null graphics
 * device, and checks the calls it records as lines of text. The fixture builds the mesh, the
 * billboard technique state and the emitter anew for each test, and puts the technique state into
 * the engine's built-in resources, where the billboard renderer finds it. MakeState gives a test
 * its particles, a renderer is set up and run, and Calls picks the lines of interest out of the
 * log. Tests that read the log clear it just before the calls they judge, so that setup does not
 * count.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryDesc.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_Mesh.h"
#include "Assets/kv_Texture.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_InstanceBuffer.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_ShaderVariableState.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Physics/kv_ColorStrategy.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleStrategyRegistry.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    using CTextureResolver = CShaderResourceTextureResolver<CTextureT<CTexture2D>>;

    // A 36-index mesh and a billboard technique state (a pixel buffer with
    // COLOR, a texture resource) on the engine's null device, whose calls are
    // recorded; particles from a worm emitter (particle i at (-20 i, 0, 0)).
    class ParticleRenderers : public ::testing::Test
    {
    protected:
        // Shows up in the expected draws as the instance count 5 and in the 5 x 319 = 1595 trail
        // segments.
        static constexpr uint32_t PARTICLES = 5;

        void SetUp() override
        {
            ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
            // The cast gives null for another kind of device. The skip then leaves out the test
            // body, but TearDown still runs, which is why it tests the pointer.
            m_pDevice = dynamic_cast<CGraphicsDeviceNull*>(GetGraphicsDevice());
            if (m_pDevice == nullptr)
                GTEST_SKIP() << "the engine's device records nothing";
            // From here on the device writes into a member of the fixture, so TearDown has to take
            // the recorder away before the fixture goes.
            m_pDevice->SetRecorder(&m_Calls);
            m_pScene.reset(CreatePerScene());
            m_pObject.reset(CreatePerObject(nullptr));

            m_Geometry.SetVertexBufferCPU(new CVertexBufferCPU(GetVertexFormat(SGeometryStyle()), 8));
            m_Geometry.SetIndexBufferCPU(new CIndexBufferCPU(4, 36));
            ASSERT_TRUE(m_Geometry.UploadToGPU(m_pDevice));
            auto* pPass = new CTechniquePass();
            pPass->m_pVertexShader = &m_Vertex;
            m_Technique.AddPass(pPass);
            m_MeshState.SetTechnique(&m_Technique);
            m_MeshState.AddPass(new CTechniqueStatePassState(pPass));
            m_Material.SetTechniqueState(&m_MeshState);
            m_Subset.SetGeometry(&m_Geometry);
            m_Subset.AddSurface().m_pMaterial = &m_Material;
            auto* pLayer = new CMeshLayer();
            pLayer->AddSubset(&m_Subset);
            m_Mesh.AddLayer(pLayer);

            auto* pColor = new SPipelineStageConstantBuffer();
            pColor->AddVariable(VARIABLE_TYPE_FLOAT4, SEMANTIC_NONE, "").SetName("COLOR");
            // Both buffers take their size from the variables, so COLOR has to be added first.
            pColor->SetBufferGPU(m_pDevice->CreateConstantBuffer(MakeConstantBufferDesc(pColor->GetByteSize()), "Billboard"));
            pColor->SetBufferCPU(new CConstantBufferCPU(MakeConstantBufferDesc(pColor->GetByteSize())));
            m_Pixel.AddConstantBuffer(pColor);
            m_Pixel.AddShaderResource(new SShaderResource("Sprite", 0));
            auto* pBillboardPass = new CTechniquePass();
            pBillboardPass->m_pVertexShader = &m_Vertex;
            pBillboardPass->m_pPixelShader = &m_Pixel;
            m_BillboardTechnique.AddPass(pBillboardPass);
            // Reads the pass and the constant buffer added above, so it cannot come earlier.
            m_pResolver = FillBillboardState(m_BillboardState);
            GetBuiltInResources().m_pBillboardInstancedTechnique = &m_BillboardState;

            // The emitter selects its strategies by number, so they are registered before the
            // numbers are set.
            RegisterParticleStrategies();
            m_Emitter.SetPositionStrategy(6);
            m_Emitter.SetRotationStrategy(1);
            m_Emitter.SetColorStrategy(1);
        }

        void TearDown() override
        {
            // There is no engine when creating it failed in SetUp, and then there are no built-in
            // resources to reset.
            if (EngineExists())
                GetBuiltInResources().m_pBillboardInstancedTechnique = nullptr;
            m_pScene.reset();
            m_pObject.reset();
            if (m_pDevice != nullptr)
                m_pDevice->SetRecorder(nullptr);
            DestroyEngine();
        }

        // One pass of the billboard technique: its COLOR and a texture
        // resource; returns the resource's resolver.
        CTextureResolver* FillBillboardState(CTechniqueState& state)
        {
            // The technique and the shader are shared by the states filled here. The pass state,
            // the COLOR variable state and the resolver are new each time, so each technique state
            // has its own.
            CTechniquePass* pBillboardPass = m_BillboardTechnique.GetPasses()[0];
            SPipelineStageConstantBuffer* pColor = m_Pixel.GetConstantBuffer(0);
            state.SetTechnique(&m_BillboardTechnique);
            auto* pPassState = new CTechniqueStatePassState(pBillboardPass);
            SPipelineStageState& pixel = pPassState->GetPipeline().m_Stages[STAGE_PIXEL];
            auto* pBufferState = new SPipelineStageStateConstantBuffer(pColor);
            pBufferState->AddVariableState("COLOR", pColor->GetVariables()[0]);
            pixel.m_ConstantBuffers.AddBuffer(pBufferState);
            auto* pResource = new SShaderResourceState("Sprite", "SPRITE", m_Pixel.FindShaderResource("Sprite"));
            auto* pResolver = new CTextureResolver();
            pResource->SetResolver(pResolver);
            pixel.m_ShaderResources.AddState(pResource);
            state.AddPass(pPassState);
            return pResolver;
        }

        // Follows the first pass to its first pixel buffer and variable, and copies the four
        // floats, so that the result remains usable after the state is destroyed.
        static std::vector<float> BillboardColor(const CTechniqueState& state)
        {
            const float* pColor =
                static_cast<const float*>(state.GetPass(0)->GetConstantBuffers(STAGE_PIXEL)->GetBuffer(0)->GetState(0)->GetVariable()->GetValuePtr());
            return std::vector<float>(pColor, pColor + 4);
        }

        // The state is made while the device records, so that its buffers carry their names in the calls.
        std::unique_ptr<CParticleState> MakeState(bool bWithTrails, bool bEnabled)
        {
            // Having trails and recording them are two separate settings: a state made with trails
            // still records nothing until EnableTrails is called.
            auto pState = std::make_unique<CParticleState>(PARTICLES, bWithTrails, m_pDevice);
            if (bEnabled)
                pState->EnableTrails();
            // Places the particles from the emitter, at x = 0, -20, -40, -60 and -80 for the five
            // of them.
            pState->Reset(&m_Emitter);
            return pState;
        }

        // Returns the lines of the named operations in the order they were recorded, whatever the
        // order of the arguments. The match is anchored at the start and includes the space after
        // the name, so Map does not pick up Unmap or a longer name that begins with Map.
        std::vector<std::string> Calls(std::initializer_list<const char*> operations) const
        {
            std::vector<std::string> calls;
            for (const std::string& line : m_Calls)
                for (const char* szOperation : operations)
                    if (line.rfind(std::string(szOperation) + " ", 0) == 0)
                        calls.push_back(line);
            return calls;
        }

        CGraphicsDeviceNull* m_pDevice = nullptr;
        std::vector<std::string> m_Calls;
        CGeometry m_Geometry{3};
        // The shaders are declared before the techniques and states that point at them. Members
        // are destroyed in reverse order, so the shaders outlive them.
        CVertexShader m_Vertex;
        CPixelShader m_Pixel;
        CTechnique m_Technique;
        CTechniqueState m_MeshState;
        CGraphicsMaterialUnlit m_Material;
        CSubset m_Subset;
        CMesh m_Mesh;
        CTechnique m_BillboardTechnique;
        CTechniqueState m_BillboardState;
        CTextureResolver* m_pResolver = nullptr; // the resource state's
        CParticleEmitter m_Emitter;
        std::unique_ptr<CPerScene> m_pScene;
        std::unique_ptr<CPerObject> m_pObject;
    };

    // m_bWithTrails makes the state with trails and m_bEnabled starts the recording. The last
    // field is where the head of each trail stands after one update.
    struct STrailCase
    {
        const char* m_szName;
        bool m_bWithTrails;
        bool m_bEnabled;
        std::vector<std::string> m_Draws; // instance bindings and draws, in order
        uint64_t m_uiHeadAfterUpdate;
    };

    void PrintTo(const STrailCase& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class InstancedTrails : public ParticleRenderers, public ::testing::WithParamInterface<STrailCase>
    {
    };

    // The draw common to all cases: bind the particle stream, then draw the mesh's 36 indices for
    // 5 instances.
    const std::vector<std::string> INSTANCES_ONLY = {"SetInstanceBuffer InstanceBuffer:ParticleState 1", "DrawIndexedInstanced 36 5 0 0 0"};
}

// The mesh once per particle over the instance stream; the trail segments
// (319 a particle, over the trail stream) only while the trails are recorded:
// a trail buffer never written holds nothing to draw.
TEST_P(InstancedTrails, DrawTheInstancesAndTheSegmentsOfRecordedTrails)
{
    const STrailCase& row = GetParam();
    std::unique_ptr<CParticleState> pState = MakeState(row.m_bWithTrails, row.m_bEnabled);
    CInstancedMeshRenderer renderer;
    renderer.SetMesh(&m_Mesh);
    renderer.SetState(pState.get());
    // Making the state was recorded as well, so the log starts afresh here.
    m_Calls.clear();
    // The update adds the trail point and the render draws. One update takes the head from 0 to 1
    // while recording is on; otherwise it stays at 0.
    renderer.Update(*m_pScene, *m_pObject);
    renderer.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    EXPECT_EQ(Calls({"SetInstanceBuffer", "DrawIndexedInstanced"}), row.m_Draws);
    for (uint32_t i = 0; row.m_bWithTrails && i < PARTICLES; ++i)
        EXPECT_EQ(pState->GetTrails()[i].m_uiHead, row.m_uiHeadAfterUpdate) << "trail " << i;
}

// The enabled case repeats the two common lines, then binds the trail stream and draws the same 36
// indices for 5 x 319 = 1595 segments.
INSTANTIATE_TEST_SUITE_P(
    Scene, InstancedTrails,
    ::testing::Values(STrailCase{"WithoutTrails", false, false, INSTANCES_ONLY, 0},
                      STrailCase{"TrailsNotEnabled", true, false, INSTANCES_ONLY, 0},
                      STrailCase{"TrailsEnabled", true, true,
                                 {INSTANCES_ONLY[0], INSTANCES_ONLY[1], "SetInstanceBuffer InstanceBuffer:ParticleState_Trail 1",
                                  "DrawIndexedInstanced 36 1595 0 0 0"},
                                 1}),
    [](const ::testing::TestParamInfo<STrailCase>& info) { return std::string(info.param.m_szName); });

TEST_F(ParticleRenderers, UploadsGiveTheGpuTheParticlesAsTheyAreWhenDrawn)
{
    std::unique_ptr<CParticleState> pState = MakeState(false, false);
    CInstancedMeshRenderer renderer;
    renderer.SetMesh(&m_Mesh);
    renderer.SetState(pState.get());
    // Changed after Reset and with no Update in between, so the new value can reach the buffer
    // only through the upload in Render.
    pState->GetParticle(3).m_Position.y = 42.0;
    renderer.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    SMappedSubresource mapped;
    ASSERT_TRUE(pState->GetInstanceBufferGPU()->Map(MAP_READ, mapped, 0));
    const auto* pInstances = static_cast<const SParticleInstance*>(mapped.m_pData);
    // Particle 3 starts at x = -20 x 3 = -60, which the change to y leaves alone.
    EXPECT_EQ(pInstances[3].m_Position[0], -60.0f);
    EXPECT_EQ(pInstances[3].m_Position[1], 42.0f);
    pState->GetInstanceBufferGPU()->Unmap(0);
}

TEST_F(ParticleRenderers, RenderersWithoutTheirStateMeshOrTextureDrawNothing)
{
    // Trails are on, so the head that stays at 0 in the last check is due to the missing mesh, not
    // to recording being off.
    std::unique_ptr<CParticleState> pState = MakeState(true, true);
    CInstancedMeshRenderer noState;
    noState.SetMesh(&m_Mesh);
    CInstancedMeshRenderer noMesh;
    noMesh.SetState(pState.get());
    CInstancedBillboardRenderer noTexture;
    noTexture.SetState(pState.get());
    CTextureT<CTexture2D> texture;
    CInstancedBillboardRenderer noBillboardState;
    noBillboardState.SetTexture(&texture);
    m_Calls.clear();
    noState.Update(*m_pScene, *m_pObject);
    noState.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    noMesh.Update(*m_pScene, *m_pObject);
    noMesh.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    noTexture.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    noBillboardState.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    // The filter covers binding as well as drawing, so a renderer may not bind its stream first
    // and then give up.
    EXPECT_TRUE(Calls({"SetInstanceBuffer", "DrawIndexedInstanced", "DrawInstanced", "Map"}).empty());
    EXPECT_EQ(pState->GetTrails()[0].m_uiHead, 0u) << "no trail point without a mesh to draw it";
}

// A technique state made where a deleted one lay is a new state to the
// particles: its own COLOR and resolver are found, the freed ones never written.
TEST_F(ParticleRenderers, ABillboardStateMadeWhereADeletedOneLayIsBoundAnew)
{
    std::unique_ptr<CParticleState> pState = MakeState(false, false);
    CTextureT<CTexture2D> texture;
    CInstancedBillboardRenderer renderer;
    renderer.SetState(pState.get());
    renderer.SetTexture(&texture);

    // Placement new into one aligned block gives both states the same address, which heap
    // allocation would do only by chance.
    alignas(CTechniqueState) unsigned char storage[sizeof(CTechniqueState)];
    auto* pFirst = new (storage) CTechniqueState();
    FillBillboardState(*pFirst);
    GetBuiltInResources().m_pBillboardInstancedTechnique = pFirst;
    renderer.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    renderer.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    EXPECT_EQ(BillboardColor(*pFirst), (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    // Placement new needs an explicit destructor call. The built-in resources still point at the
    // dead state until it is replaced below, so nothing may be rendered in between.
    pFirst->~CTechniqueState();

    auto* pSecond = new (storage) CTechniqueState();
    CTextureResolver* pResolver = FillBillboardState(*pSecond);
    // At a different address the test would say nothing about a binding remembered by address.
    ASSERT_EQ(static_cast<void*>(pSecond), static_cast<void*>(pFirst));
    GetBuiltInResources().m_pBillboardInstancedTechnique = pSecond;
    renderer.SetColor(0.0f, 1.0f, 0.0f, 0.5f);
    renderer.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    EXPECT_EQ(BillboardColor(*pSecond), (std::vector<float>{0.0f, 1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(pResolver->GetTexture(), &texture);
    // The fixture's own state goes back in before this one is destroyed, so the engine is not left
    // with a pointer into the local storage.
    GetBuiltInResources().m_pBillboardInstancedTechnique = &m_BillboardState;
    pSecond->~CTechniqueState();
}

// The colour goes into the technique state's COLOR and the texture into its
// first pixel resource before the quad is drawn once per particle.
TEST_F(ParticleRenderers, BillboardsSetTheirColourAndTextureAndDrawOneQuadPerParticle)
{
    CGeometry* pQuad = GetBuiltInResources().GetBillboardQuad();
    ASSERT_NE(pQuad, nullptr);
    std::unique_ptr<CParticleState> pState = MakeState(false, false);
    CTextureT<CTexture2D> texture;
    CInstancedBillboardRenderer renderer;
    renderer.SetState(pState.get());
    renderer.SetTexture(&texture);
    renderer.SetColor(1.0f, 0.0f, 0.5f, 1.0f);
    m_Calls.clear();
    renderer.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    // Points straight at the variable's storage and is read again after the second render, which
    // works because the state lives on in the fixture.
    const float* pColor = static_cast<const float*>(
        m_BillboardState.GetPass(0)->GetConstantBuffers(STAGE_PIXEL)->GetBuffer(0)->GetState(0)->GetVariable()->GetValuePtr());
    EXPECT_EQ(std::vector<float>(pColor, pColor + 4), (std::vector<float>{1.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(m_pResolver->GetTexture(), &texture);
    const std::vector<std::string> draws = Calls({"SetInstanceBuffer", "DrawIndexedInstanced", "DrawInstanced"});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], "SetInstanceBuffer InstanceBuffer:ParticleState 1");
    // Either form of draw is accepted and the quad's own index or vertex count is left open. What
    // is fixed is the instance count of 5 followed by 0.
    EXPECT_NE(draws[1].find(" 5 0 "), std::string::npos) << draws[1];

    // A second colour reaches the same variable: it was found once, not lost.
    renderer.SetColor(0.0f, 1.0f, 0.0f, 0.25f);
    renderer.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    EXPECT_EQ(std::vector<float>(pColor, pColor + 4), (std::vector<float>{0.0f, 1.0f, 0.0f, 0.25f}));

    // Without the engine's billboard technique state nothing is drawn.
    GetBuiltInResources().m_pBillboardInstancedTechnique = nullptr;
    m_Calls.clear();
    renderer.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    EXPECT_TRUE(Calls({"DrawIndexedInstanced", "DrawInstanced"}).empty());
}

// One state drawn by a mesh renderer and a billboard renderer, twice in a
// frame: each renders the instances and trails it uploads, so every upload
// discards and none writes under a draw already queued.
TEST_F(ParticleRenderers, AStateDrawnByTwoRenderersNeverWritesUnderAQueuedDraw)
{
    std::unique_ptr<CParticleState> pState = MakeState(true, true);
    CInstancedMeshRenderer meshes;
    meshes.SetMesh(&m_Mesh);
    meshes.SetState(pState.get());
    CTextureT<CTexture2D> texture;
    CInstancedBillboardRenderer billboards;
    billboards.SetState(pState.get());
    billboards.SetTexture(&texture);
    m_pDevice->SetMapRecording(true);
    m_Calls.clear();
    for (int iPass = 0; iPass < 2; ++iPass)
    {
        meshes.Update(*m_pScene, *m_pObject);
        meshes.Render(GetRenderOutput(), *m_pScene, *m_pObject);
        // The particle moves between the two draws, so the billboards have new data to upload
        // while the mesh draw is still queued.
        pState->GetParticle(1).m_Position.y += 1.0;
        billboards.Render(GetRenderOutput(), *m_pScene, *m_pObject);
    }
    m_pDevice->SetMapRecording(false);
    EXPECT_EQ(KorvaneTest::FindWritesUnderQueuedDraws(m_Calls), std::vector<std::string>{});
    const std::vector<std::string> maps = Calls({"Map"});
    // 2 passes x 2 renderers = 4 maps for each buffer. The 4 at the end of the line is the map
    // mode, a separate number that happens to be equal.
    for (const char* szBuffer : {"InstanceBuffer:ParticleState", "InstanceBuffer:ParticleState_Trail"})
        EXPECT_EQ(std::count(maps.begin(), maps.end(), std::string("Map ") + szBuffer + " 4"), 4) << szBuffer;
    // Takes in the maps of other buffers too, by looking at the last character of each line, which
    // is the mode.
    EXPECT_EQ(std::count_if(maps.begin(), maps.end(), [](const std::string& map) { return map.back() != '4'; }), 0)
        << "every map discards";
}
