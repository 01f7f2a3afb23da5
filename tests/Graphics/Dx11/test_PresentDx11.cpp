#include "Application/kv_ApplicationSettings.h"
#include "Assets/kv_EffectReader.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_SwapChain.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateRuntime.h"
#include "Scene/kv_EngineNode.h"
#include "kv_Dx11TestSupport.h"
#include "support/kv_BuiltPackage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Korvane;

namespace
{
    constexpr UINT WINDOW_WIDTH = 1920;
    constexpr UINT WINDOW_HEIGHT = 1200;
    constexpr uint32_t CANVAS_WIDTH = 64;
    constexpr uint32_t CANVAS_HEIGHT = 36;
    // RGBA8 texels as one little-endian word: the fill colour (204, 102, 51) and black, both opaque.
    constexpr uint32_t FILL = 0xFF3366CCu;
    constexpr uint32_t BLACK = 0xFF000000u;

    // The package the windows build made of the end-to-end production present_fill: the sample's Present
    // effect and a Fill effect whose "Present" and "PresentLetterbox" technique states fill the canvas
    // from a constant buffer (first pass), then present it (second pass).
    std::string BuiltPackagePath() { return KorvaneTest::BuiltPath("e2e/present_fill.dat"); }

    constexpr const char* EFFECTS_SCRIPT = "Nodes\\PresentFill\\Assets\\Effects\\Effects.script";

    class CHiddenMainWindow : public Dx11Test::CHiddenMainWindow
    {
    public:
        CHiddenMainWindow() : Dx11Test::CHiddenMainWindow(L"KvPresentTest", L"present", WINDOW_WIDTH, WINDOW_HEIGHT) {}
    };

    // The device and a 1920 x 1200 window's swap chain, the graph at a small 16:9 canvas, and the
    // production's effects read from its package onto the device in the manifest's order.
    class PresentDx11 : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE(m_Window.Get(), nullptr);
            ASSERT_TRUE(CreateGraphicsDevice(&m_Output));
            SApplicationSettings settings;
            ASSERT_EQ(settings.m_iPresentMode, PRESENT_MODE_FIT);
            m_Output.Initialize(settings, CANVAS_WIDTH, CANVAS_HEIGHT);
            ASSERT_EQ(m_Output.GetWindowWidth(), WINDOW_WIDTH);
            ASSERT_EQ(m_Output.GetWindowHeight(), WINDOW_HEIGHT);
            CGraphicsDevice& device = *GetGraphicsDevice();
            ASSERT_TRUE(m_Pak.OpenPackage(BuiltPackagePath())) << BuiltPackagePath();
            m_Registry.SetDefaultSamplerState(device.CreateSamplerStatePreset(0));
            m_Registry.AddBlendState(device.CreateBlendStatePreset(2, "Opaque"));
            m_Registry.AddDepthStencilState(device.CreateDepthStencilStatePreset(1));
            m_Registry.AddRasterizerState(device.CreateRasterizerStatePreset(0));

            SEffectReadContext context;
            context.m_pDevice = &device;
            context.m_pRegistry = &m_Registry;
            context.m_pAssetsManager = &m_Node;
            context.m_pPakReader = &m_Pak;
            CScript script;
            OpenScript(&m_Pak, EFFECTS_SCRIPT, script, EFFECTS_SCRIPT);
            const CEntity* pManifest = script.GetEntity("ASSETS", 0);
            ASSERT_NE(pManifest, nullptr);
            using FSetReader = uint32_t (*)(const CEntity&, const SEffectReadContext&);
            const struct
            {
                const char* m_szCategory;
                FSetReader m_pfnRead;
            } steps[] = {{"SHADER_SET", &ReadShaderSet},       {"PIPELINE_STATE_SET", &ReadPipelineStateSet}, {"PASS_SET", &ReadPassSet},
                         {"TECHNIQUE_SET", &ReadTechniqueSet}, {"TECHNIQUE_STATE_SET", &ReadTechniqueStateSet}};
            for (uint32_t i = 0; i < pManifest->GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = pManifest->GetChildEntityAt(i);
                if (EqualsNoCase(pChild->GetCategoryRef(), "EFFECT"))
                    m_Node.AddEffect(MakeEffect(pChild->GetName(), pChild->GetPropertyValueAsString("FOLDER"), false));
            }
            for (const auto& step : steps)
                for (uint32_t i = 0; i < pManifest->GetChildEntityCount(); ++i)
                {
                    const CEntity* pChild = pManifest->GetChildEntityAt(i);
                    if (EqualsNoCase(pChild->GetCategoryRef(), step.m_szCategory))
                    {
                        EXPECT_GT(step.m_pfnRead(*pChild, context), 0u) << pChild->GetName() << ": " << GetLastMessage();
                    }
                }
            m_pQuad.reset(CreateScreenAlignedQuadGeometry());
            ASSERT_TRUE(m_pQuad->UploadToGPU(&device));
            m_Output.SetPresentGeometry(m_pQuad.get());
            m_Output.SetPresentTechniqueState(State("Present"));
            m_Output.SetLetterboxTechniqueState(State("PresentLetterbox"));
        }

        void TearDown() override
        {
            m_Output.Release();
            m_Node.Release();
            FlushGraphicsDevice();
            m_Registry.ReleaseAll();
            m_pQuad.reset();
            DestroyGraphicsDevice();
        }

        CTechniqueState* State(const char* szName)
        {
            CTechniqueState* pState = dynamic_cast<CTechniqueState*>(m_Node.FindTechniqueState(szName));
            EXPECT_NE(pState, nullptr) << szName;
            if (pState != nullptr)
            {
                EXPECT_TRUE(pState->IsConsistent()) << szName;
            }
            return pState;
        }

        uint32_t Texel(CRenderResource* pSet, uint32_t x, uint32_t y)
        {
            CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
            ID3D11Texture2D* pTexture = static_cast<CTexture2DDx11*>(pSet->GetTexture(0))->GetNative();
            return Dx11Test::ReadTexel(pDevice->GetNativeDevice(), pDevice->GetNativeContext(), pTexture, x, y);
        }
        uint32_t BackBuffer(uint32_t x, uint32_t y) { return Texel(m_Output.GetRenderGraph().GetFrameBuffer(), x, y); }

        // One frame: the graph's start, nothing rendered, the present step.
        void Frame()
        {
            m_Output.BeginFrame();
            m_Output.EndFrame();
            m_Output.Present();
        }

        CHiddenMainWindow m_Window;
        CRenderOutput m_Output;
        CPakReader m_Pak;
        CGraphicsDeviceChildren m_Registry;
        CEngineNode m_Node{CEngineNode::NODE_KIND_OPUS};
        std::unique_ptr<CGeometry> m_pQuad;
    };

    struct SProbe
    {
        uint32_t m_uiY;
        uint32_t m_uiTexel;
    };
}

// The fill pass writes the canvas colour into the ping-pong target from its constant buffer; the
// present pass reads it and draws it into the back buffer inside the fit rectangle (0, 60, 1920, 1080).
TEST_F(PresentDx11, ATwoPassStateFillsTheCanvasAndPresentsItWithTheBarsOfFit)
{
    Frame();
    EXPECT_EQ(Texel(m_Output.GetRenderGraph().GetPingPongB(), CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2), FILL) << "the fill pass's target";
    const SProbe probes[] = {{0, BLACK}, {59, BLACK}, {60, FILL}, {600, FILL}, {1139, FILL}, {1140, BLACK}, {1199, BLACK}};
    for (const SProbe& probe : probes)
        for (uint32_t x : {0u, 960u, 1919u})
            EXPECT_EQ(BackBuffer(x, probe.m_uiY), probe.m_uiTexel) << x << ", " << probe.m_uiY;
    // The next frame starts on the other ping-pong target and still presents the fill.
    Frame();
    EXPECT_EQ(BackBuffer(960, 600), FILL);
    EXPECT_EQ(BackBuffer(960, 30), BLACK);
}

// PresentLetterbox cuts a 2.35:1 band out of the 16:9 canvas: bars of 131 rows at the top and the
// bottom of the canvas's 1080 rows, besides the 60 rows of fit above and below.
TEST_F(PresentDx11, TheLetterboxTechniqueAddsItsBarsInsideTheCanvas)
{
    m_Output.UseLetterboxTechnique();
    Frame();
    const SProbe probes[] = {{30, BLACK}, {70, BLACK}, {185, BLACK}, {200, FILL}, {600, FILL}, {1000, FILL}, {1015, BLACK}, {1130, BLACK}, {1170, BLACK}};
    for (const SProbe& probe : probes)
        EXPECT_EQ(BackBuffer(960, probe.m_uiY), probe.m_uiTexel) << probe.m_uiY;
    m_Output.UsePresentTechnique();
    Frame();
    EXPECT_EQ(BackBuffer(960, 70), FILL);
}

// Whatever an earlier frame left in the window, the bars of fit, and those the letterbox technique cuts
// inside the canvas, are black.
TEST_F(PresentDx11, TheBarsOfALetterboxedFrameAreBlackOverAnEarlierPicture)
{
    constexpr uint32_t BACKDROP = 0xFFCC6633u; // 0x3366CC, opaque
    CRenderResource* pFrameBuffer = m_Output.GetRenderGraph().GetFrameBuffer();
    const struct
    {
        const char* m_szName;
        bool m_bLetterbox;
        SProbe m_Bar;
        SProbe m_Canvas;
    } rows[] = {
        {"fit", false, {30, BLACK}, {600, FILL}},
        {"letterbox technique", true, {70, BLACK}, {600, FILL}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ASSERT_TRUE(GetGraphicsDevice()->ClearRenderTarget(pFrameBuffer->GetRenderTargetView(0), 0x3366CCu));
        ASSERT_EQ(BackBuffer(960, row.m_Bar.m_uiY), BACKDROP);
        if (row.m_bLetterbox)
            m_Output.UseLetterboxTechnique();
        else
            m_Output.UsePresentTechnique();
        Frame();
        m_Output.GetRenderGraph().ResolveForReading(pFrameBuffer);
        for (const SProbe& probe : {row.m_Bar, row.m_Canvas})
            for (uint32_t x : {0u, 960u, 1919u})
                EXPECT_EQ(BackBuffer(x, probe.m_uiY), probe.m_uiTexel) << x << ", " << probe.m_uiY;
    }
}

// A first pass that covers only the middle of the canvas (the fill over a quad of half the size) leaves
// the rest of the canvas black, not what the target held before; the present of the same quad leaves
// the rest of the window black.
TEST_F(PresentDx11, AFirstPassThatDoesNotCoverTheCanvasLeavesTheRestBlack)
{
    SGeometryStyle style;
    style.m_bDiffuse = true;
    std::unique_ptr<CGeometry> pHalfQuad(BuildGridGeometry(style, 0.5f, 0.5f, 1, 1, 2));
    ASSERT_NE(pHalfQuad, nullptr);
    ASSERT_TRUE(pHalfQuad->UploadToGPU(GetGraphicsDevice()));
    ASSERT_FALSE(pHalfQuad->IsFullScreenQuad());
    m_Output.SetPresentGeometry(pHalfQuad.get());
    CRenderGraphResourceManager& graph = m_Output.GetRenderGraph();
    for (CRenderResource* pSet : {graph.GetPingPongA(), graph.GetPingPongB(), graph.GetFrameBuffer()})
        ASSERT_TRUE(GetGraphicsDevice()->ClearRenderTarget(pSet->GetRenderTargetView(0), 0x3366CCu));

    Frame();
    graph.ResolveForReading(graph.GetFrameBuffer());
    CRenderResource* pCanvas = graph.GetPingPongB();
    EXPECT_EQ(Texel(pCanvas, CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2), FILL);
    EXPECT_EQ(Texel(pCanvas, 2, 2), BLACK);
    EXPECT_EQ(Texel(pCanvas, CANVAS_WIDTH - 3, CANVAS_HEIGHT - 3), BLACK);
    // The fit rectangle is (0, 60, 1920, 1080); the quad covers its middle half.
    EXPECT_EQ(BackBuffer(960, 600), FILL);
    EXPECT_EQ(BackBuffer(100, 600), BLACK);
    EXPECT_EQ(BackBuffer(960, 100), BLACK);
    EXPECT_EQ(BackBuffer(960, 30), BLACK);
    m_Output.SetPresentGeometry(m_pQuad.get());
}
