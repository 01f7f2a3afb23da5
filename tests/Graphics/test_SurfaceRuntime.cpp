/*
 * Checks how surfaces reach the graphics device: which index range a draw issues, when no draw is
 * made, and what values end up in shader constants. The fixture starts an engine for each test,
 * builds one drawable geometry and material, and lets the null device append its calls to a string
 * list that the tests filter and compare. The other two tests start their own engine and build
 * shader, technique and state by hand, since they look into constant buffers rather than at draw
 * calls alone. They keep their objects in an inner block, so those are destroyed before the
 * engine.
 */
#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Animation/kv_AnimationReader.h"
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryDesc.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_Mesh.h"
#include "Content/kv_Script.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_SurfaceRuntime.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_ShaderVariableState.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // One row of the range test. Offset and count are what the surface asks for, in indices; the
    // expected text puts the count first, so offset 6 with count 12 reads "DrawIndexed 12 6 0".
    struct SRangeCase
    {
        // Serves as the failure text and as the suffix of the generated test name, so it should be
        // unique and made of letters and digits.
        const char* m_szName;
        uint32_t m_uiOffset;
        uint32_t m_uiCount;
        const char* m_szDraw; // null: no draw
    };

    // GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
    // raw bytes.
    void PrintTo(const SRangeCase& row, std::ostream* pOut) { *pOut << row.m_szName; }

    // A 36-index geometry on the engine's (null) device, drawn through a
    // one-pass technique state by an unlit material.
    class SurfaceDraws : public ::testing::TestWithParam<SRangeCase>
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
            // The draws are read from the null device's record; the Windows
            // build's engine has the real device instead.
            m_pDevice = dynamic_cast<CGraphicsDeviceNull*>(GetGraphicsDevice());
            // The skip returns from SetUp and the test body is not run, but TearDown still is,
            // with m_pDevice null.
            if (m_pDevice == nullptr)
                GTEST_SKIP() << "the engine's device records nothing";
            m_Geometry.SetName("Box");
            m_Geometry.SetVertexBufferCPU(new CVertexBufferCPU(GetVertexFormat(SGeometryStyle()), 8));
            m_Geometry.SetIndexBufferCPU(new CIndexBufferCPU(4, 36));
            ASSERT_TRUE(m_Geometry.UploadToGPU(m_pDevice));
            auto* pPass = new CTechniquePass();
            pPass->m_pVertexShader = &m_Vertex;
            m_Technique.AddPass(pPass);
            m_State.SetTechnique(&m_Technique);
            // The pass state is built from the same pass object that was added to the technique,
            // which ties the state's pass to the technique's pass.
            m_State.AddPass(new CTechniqueStatePassState(pPass));
            m_Material.SetTechniqueState(&m_State);
            // Attached last, so calls made by the upload above do not land in m_Calls.
            m_pDevice->SetRecorder(&m_Calls);
        }
        void TearDown() override
        {
            // Detached before the engine goes down, so the device no longer refers to this
            // fixture's list during shutdown. The pointer is null after a skip.
            if (m_pDevice != nullptr)
                m_pDevice->SetRecorder(nullptr);
            DestroyEngine();
        }

        // Returns the recorded calls that start with "Draw", in the order they were made.
        // State-setting calls are dropped, so tests can count draws without depending on the setup
        // around them.
        std::vector<std::string> Draws() const
        {
            std::vector<std::string> draws;
            // rfind with position 0 can match at the very start and nowhere else, which makes it a
            // prefix test.
            std::copy_if(m_Calls.begin(), m_Calls.end(), std::back_inserter(draws), [](const std::string& call) { return call.rfind("Draw", 0) == 0; });
            return draws;
        }

        CGraphicsDeviceNull* m_pDevice = nullptr;
        std::vector<std::string> m_Calls;
        CGeometry m_Geometry{3};
        // From here on, each member is pointed to by a later one: the pass takes the shader, the
        // state the technique, the material the state. Members are destroyed in reverse order, so
        // a user goes before what it uses; keep this order.
        CVertexShader m_Vertex;
        CTechnique m_Technique;
        CTechniqueState m_State;
        CGraphicsMaterialUnlit m_Material;
    };
}

// With 36 indices, offset 30 leaves 36 - 30 = 6, so a count of 99999 becomes 6 and the draw is
// "DrawIndexed 6 30 0". An offset of 99999 leaves nothing, and a count of 0 asks for nothing; both
// must return zero passes and record no draw.
TEST_P(SurfaceDraws, ClampTheirRangeToTheIndexBuffer)
{
    const SRangeCase& row = GetParam();
    CSurface surface;
    surface.m_uiIndexOffset = row.m_uiOffset;
    surface.m_uiIndexCount = row.m_uiCount;
    surface.m_pMaterial = &m_Material;
    std::unique_ptr<CPerScene> pScene(CreatePerScene());
    std::unique_ptr<CPerObject> pObject(CreatePerObject(nullptr));
    UpdateSurfaceSemantics(surface, *pScene, *pObject);
    const uint32_t uiPasses = DrawSurface(surface, m_Geometry, GetRenderOutput(), *pScene, *pObject);
    if (row.m_szDraw == nullptr)
    {
        EXPECT_EQ(uiPasses, 0u);
        EXPECT_TRUE(Draws().empty());
        return;
    }
    // The return value counts the passes drawn, and the fixture's technique has one.
    EXPECT_EQ(uiPasses, 1u);
    // Fatal on purpose: the next line indexes the first element.
    ASSERT_EQ(Draws().size(), 1u);
    // Searches for the text rather than comparing the whole call. An instanced draw would not
    // match, because the expected text has a space right after "DrawIndexed".
    EXPECT_NE(Draws()[0].find(row.m_szDraw), std::string::npos) << Draws()[0];
}

// Scripts give a count of 99999 when they give none, and offsets nothing
// checks: the draw takes what the index buffer holds.
INSTANTIATE_TEST_SUITE_P(Graphics, SurfaceDraws,
                         ::testing::Values(SRangeCase{"WholeBuffer", 0, 36, "DrawIndexed 36 0 0"},
                                           SRangeCase{"CountOfAScriptWithout", 0, 99999, "DrawIndexed 36 0 0"},
                                           SRangeCase{"TailPastTheEnd", 30, 99999, "DrawIndexed 6 30 0"},
                                           SRangeCase{"Inside", 6, 12, "DrawIndexed 12 6 0"},
                                           SRangeCase{"OffsetPastTheEnd", 99999, 99999, nullptr},
                                           SRangeCase{"NoIndices", 12, 0, nullptr}),
                         [](const ::testing::TestParamInfo<SRangeCase>& info) { return std::string(info.param.m_szName); });

// Runs without a parameter, although the fixture is a parameterized one, so GetParam() must not be
// used here.
TEST_F(SurfaceDraws, ASurfaceWithoutMaterialOrStateDrawsNothing)
{
    CSurface surface;
    // A full, valid range, so a result of 0 comes from the missing material and not from an empty
    // range.
    surface.m_uiIndexCount = 36;
    std::unique_ptr<CPerScene> pScene(CreatePerScene());
    std::unique_ptr<CPerObject> pObject(CreatePerObject(nullptr));
    EXPECT_EQ(DrawSurface(surface, m_Geometry, GetRenderOutput(), *pScene, *pObject), 0u);
    // This material exists but was given no technique state, the second way a surface can be
    // undrawable.
    CGraphicsMaterialLit bare;
    surface.m_pMaterial = &bare;
    EXPECT_EQ(DrawSurface(surface, m_Geometry, GetRenderOutput(), *pScene, *pObject), 0u);
    // The instanced path takes the material directly and has to refuse it as well.
    EXPECT_EQ(DrawSurfaceInstanced(&bare, m_Geometry, *pScene, *pObject, 4), 0u);
    // Has to get through a material without a state; the empty list below also covers this call.
    UpdateSurfaceSemantics(surface, *pScene, *pObject);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(SurfaceDraws, InstancedDrawsTakeTheWholeGeometry)
{
    std::unique_ptr<CPerScene> pScene(CreatePerScene());
    std::unique_ptr<CPerObject> pObject(CreatePerObject(nullptr));
    // No surface is passed, so there is no range to clamp: all 36 indices are drawn, for 600
    // instances.
    EXPECT_EQ(DrawSurfaceInstanced(&m_Material, m_Geometry, *pScene, *pObject, 600), 1u);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0], "DrawIndexedInstanced 36 600 0 0 0");
}


// The semantic variables of a surface's technique state take the object's
// matrices and position from its blocks.
TEST(SurfaceSemantics, TakeTheObjectsMatricesAndPosition)
{
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    {
        CVertexShader vertex;
        auto* pBuffer = new SPipelineStageConstantBuffer();
        pBuffer->AddVariable(VARIABLE_TYPE_FLOAT4X4, SEMANTIC_WORLD_VIEW_PROJECTION, "").SetName("WorldViewProjection");
        pBuffer->AddVariable(VARIABLE_TYPE_FLOAT3, SEMANTIC_POSITION, "").SetName("Position");
        vertex.AddConstantBuffer(pBuffer);
        CTechnique technique;
        auto* pPass = new CTechniquePass();
        pPass->m_pVertexShader = &vertex;
        technique.AddPass(pPass);
        CTechniqueState state;
        state.SetTechnique(&technique);
        auto* pPassState = new CTechniqueStatePassState(pPass);
        auto* pBufferState = new SPipelineStageStateConstantBuffer(pBuffer);
        // Adds one state per variable under the variable's own name, which is the key the lookups
        // below use.
        for (const SShaderVariable& variable : pBuffer->GetVariables())
            pBufferState->AddVariableState(variable.GetName(), variable);
        // The buffer belongs to the vertex shader, so its state goes into the vertex stage.
        pPassState->GetStage(STAGE_VERTEX)->m_ConstantBuffers.AddBuffer(pBufferState);
        state.AddPass(pPassState);
        CGraphicsMaterialUnlit material;
        material.SetTechniqueState(&state);

        CObject3D object(nullptr, nullptr, false);
        // Three different components, so a swapped or dropped one would show in the position
        // check.
        object.SetPosition(1, 2, 3);
        std::unique_ptr<CPerScene> pScene(CreatePerScene());
        // Must run before the semantics update, which copies from the per-object block filled
        // here.
        object.UpdatePerObjectConstants(*pScene);
        CSurface surface;
        surface.m_pMaterial = &material;
        UpdateSurfaceSemantics(surface, *pScene, *object.GetPerObject());

        // The cast checks that the state holds a matrix variable, not just that something is
        // there.
        const auto* pWvp = dynamic_cast<const CVariableFloat4x4*>(pBufferState->FindVariableState("WorldViewProjection")->GetVariable());
        ASSERT_NE(pWvp, nullptr);
        EXPECT_EQ(pWvp->GetValue(), object.GetPerObject()->GetWorldViewProjection());
        // Without this, the comparison above would also pass if both sides had been left at
        // identity.
        EXPECT_NE(pWvp->GetValue(), SFloat4x4::Identity()) << "the object is moved";
        const auto* pPosition = dynamic_cast<const CVariableFloat3*>(pBufferState->FindVariableState("Position")->GetVariable());
        ASSERT_NE(pPosition, nullptr);
        EXPECT_EQ(pPosition->GetValue(), (CVector3<float>{1, 2, 3}));
    }
    DestroyEngine();
}

// An animation of a lit material's colour (the pixel variable with the Color
// semantic, here its Material.Diffuse) reaches the uploaded constants of the
// draw; the other colours take their defaults.
TEST(SurfaceDraw, UploadsTheAnimatedMaterialColourOverTheDefaults)
{
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    auto* pDevice = dynamic_cast<CGraphicsDeviceNull*>(GetGraphicsDevice());
    if (pDevice == nullptr)
    {
        // GTEST_SKIP returns from the test, so the engine has to be destroyed first.
        DestroyEngine();
        GTEST_SKIP() << "the engine's device records nothing";
    }
    {
        CVertexShader vertex;
        CPixelShader pixel;
        auto* pBuffer = new SPipelineStageConstantBuffer();
        pBuffer->AddVariable(VARIABLE_TYPE_FLOAT4, SEMANTIC_COLOR, "Material.Diffuse").SetName("Diffuse");
        pBuffer->AddVariable(VARIABLE_TYPE_FLOAT4, SEMANTIC_NONE, "Material.Ambient").SetName("Ambient");
        // The byte size is read after both variables are added, so the GPU buffer and its CPU
        // counterpart cover Diffuse and Ambient alike. The pointer is kept to read the contents
        // back after each draw.
        CConstantBufferGPU* pGpu = pDevice->CreateConstantBuffer(MakeConstantBufferDesc(pBuffer->GetByteSize()), "Material");
        pBuffer->SetBufferGPU(pGpu);
        pBuffer->SetBufferCPU(new CConstantBufferCPU(MakeConstantBufferDesc(pBuffer->GetByteSize())));
        pixel.AddConstantBuffer(pBuffer);
        CTechnique technique;
        auto* pPass = new CTechniquePass();
        pPass->m_pVertexShader = &vertex;
        pPass->m_pPixelShader = &pixel;
        technique.AddPass(pPass);
        auto* pState = new CTechniqueState();
        pState->SetName("Painted");
        pState->SetTechnique(&technique);
        auto* pPassState = new CTechniqueStatePassState(pPass);
        auto* pBufferState = new SPipelineStageStateConstantBuffer(pBuffer);
        for (const SShaderVariable& variable : pBuffer->GetVariables())
            pBufferState->AddVariableState(variable.GetName(), variable);
        pPassState->GetStage(STAGE_PIXEL)->m_ConstantBuffers.AddBuffer(pBufferState);
        pState->AddPass(pPassState);

        CScene scene;
        scene.AddTechniqueState(pState);
        auto* pMaterial = new CGraphicsMaterialLit();
        // The script names its target by this text in VariableOwner, so the two must stay equal.
        pMaterial->SetName("Paint");
        pMaterial->SetTechniqueState(pState);
        // The material and its state are in the scene before the animation is read, since
        // ReadAnimation gets the scene to work with.
        scene.AddGraphicsMaterial(pMaterial);

        AssetLoadingTest::CTempFolder folder;
        CScript script;
        // One constant driver for each colour component. The four values differ, so mixed-up
        // components would be noticed, and they are exact in binary, so comparing floats for
        // equality is fine.
        ASSERT_TRUE(script.LoadFile(folder
                                        .Write("Paint.script", "ANIMATION Tint\n{\nDuration = 10\n"
                                                               "AnimationLayer Main\n{\nAnimationTrackBinding b\n{\nWeight = 1\n"
                                                               "ChannelType = Color\nVariableOwner = Paint\n"
                                                               "VariableDriver r\n{\nType = Constant\nValue = 0.25\n}\n"
                                                               "VariableDriver g\n{\nType = Constant\nValue = 0.5\n}\n"
                                                               "VariableDriver b\n{\nType = Constant\nValue = 0.75\n}\n"
                                                               "VariableDriver a\n{\nType = Constant\nValue = 1\n}\n"
                                                               "}\n}\n}\n")
                                        .string()));
        ASSERT_NE(script.GetEntity("ANIMATION"), nullptr);
        std::unique_ptr<CAnimation> pAnimation(ReadAnimation(&scene, *script.GetEntity("ANIMATION")));
        ASSERT_NE(pAnimation, nullptr);
        CAnimationPlaybackState playback;
        playback.SetAnimation(pAnimation.get());
        playback.Restart();

        CGeometry geometry(3);
        geometry.SetVertexBufferCPU(new CVertexBufferCPU(GetVertexFormat(SGeometryStyle()), 8));
        geometry.SetIndexBufferCPU(new CIndexBufferCPU(4, 36));
        ASSERT_TRUE(geometry.UploadToGPU(pDevice));
        CSurface surface;
        surface.m_uiIndexCount = 36;
        surface.m_pMaterial = pMaterial;
        std::unique_ptr<CPerScene> pScene(CreatePerScene());
        std::unique_ptr<CPerObject> pObject(CreatePerObject(nullptr));
        // Two frames: the animation writes in the update, the draw uploads.
        for (int iFrame = 0; iFrame < 2; ++iFrame)
        {
            SCOPED_TRACE(iFrame);
            // The drivers are constant, so the time passed has no bearing on the colour, and both
            // frames expect the same values.
            playback.Evaluate(1.0);
            // Has to come before the draw, which uploads what is written here.
            playback.ApplyToObjects();
            EXPECT_EQ(DrawSurface(surface, geometry, GetRenderOutput(), *pScene, *pObject), 1u);
            SMappedSubresource mapped;
            ASSERT_TRUE(pGpu->Map(MAP_READ, mapped, 0));
            // Two four-float variables: Diffuse in elements 0 to 3, Ambient in 4 to 7.
            float afUploaded[8];
            // Copied out while the buffer is mapped, as the mapped pointer is not to be used after
            // Unmap.
            std::memcpy(afUploaded, mapped.m_pData, sizeof(afUploaded));
            pGpu->Unmap(0);
            EXPECT_EQ(std::vector<float>(afUploaded, afUploaded + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
            // No driver targets Ambient, so it shows the default colour and proves that the
            // animation did not spill into its neighbour.
            EXPECT_EQ(std::vector<float>(afUploaded + 4, afUploaded + 8), (std::vector<float>{0.1f, 0.1f, 0.1f, 1.0f}));
        }
        // Done while the technique, the shaders and the engine still exist.
        scene.Release();
    }
    DestroyEngine();
}
