#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Application/kv_EngineContext.h"
#include "Application/kv_Viewport.h"
#include "Audio/kv_Audio.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Korvane;

namespace {

TEST(EngineStartUp, WithoutItsGraphicsDeviceTheEngineIsTakenDownAndStartUpFails)
{
    // The back end makes one device per process, so a device that is already
    // there makes the engine's own creation fail.
    ASSERT_TRUE(CreateGraphicsDevice(nullptr));
    CGraphicsDevice* pOther = GetGraphicsDevice();

    EXPECT_FALSE(CreateEngine(nullptr, SApplicationSettings()));
    EXPECT_EQ(GetEngine(), nullptr);
    EXPECT_FALSE(EngineExists());
    EXPECT_EQ(GetAssetsFactoryAudio(), nullptr) << "audio was shut down again";
    EXPECT_FALSE(IsAudioReady());
    EXPECT_EQ(GetGraphicsDevice(), pOther) << "a device the engine did not make is left alone";
    // The loop's calls find no engine.
    RunEngineFrame();
    ComposeOutput();
    PresentOutput();
    DestroyEngine();
    DestroyGraphicsDevice();
}

// Notes what the render graph looked like while the context rendered.
class CGraphWatchingContext : public CEngineContext
{
public:
    void Update(double) override {}
    void Render(CRenderOutput* output) override { m_Parities.push_back(output->GetRenderGraph().GetAccumulationParity()); }

    std::vector<bool> m_Parities;
};

TEST(EngineRenderOutput, EachFrameRendersInsideTheGraphsFrameAndComposesAtThePresentRectangle)
{
    SApplicationSettings settings;
    settings.m_iPresentMode = 3; // an empty rectangle, unlike the viewport's first size
    if (!CreateEngine(nullptr, settings))
    {
#ifdef _WIN32
        GTEST_SKIP() << "the Direct3D 11 device needs a main window; the Dx11 tests make one";
#else
        FAIL() << "the null device always starts";
#endif
    }
    CGraphWatchingContext context;
    SetContext(&context);
    CRenderOutput& output = GetRenderOutput();
    ASSERT_TRUE(output.GetRenderGraph().IsInitialized());
    EXPECT_EQ(output.GetRenderGraph().GetPingPongA()->GetTexture(0)->GetWidth(), GetCanvasWidth());

    RunEngineFrame();
    RunEngineFrame();
    // The graph's frame had begun (its parity flips at each begin) when the
    // context rendered.
    EXPECT_EQ(context.m_Parities, (std::vector<bool>{true, false}));

    ASSERT_NE(output.GetPresentViewport(), nullptr);
    EXPECT_NE(output.GetPresentViewport()->GetWidth(), 0.0f);
    ComposeOutput();
    EXPECT_EQ(output.GetPresentViewport()->GetWidth(), 0.0f);
    EXPECT_EQ(output.GetPresentViewport()->GetHeight(), 0.0f);

    DestroyEngine();
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
}

} // namespace
