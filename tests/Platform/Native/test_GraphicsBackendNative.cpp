/*
 * Drives the graphics back end from start to end on the null device: the back end is initialised
 * first, then the device, which gives the output a swap chain and a viewport, and destroying the
 * device takes the swap chain away again. The second test shows that without a device there is
 * nothing to build a swap chain from.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Viewport.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_RenderOutput.h"

#include <gtest/gtest.h>

using namespace Korvane;

TEST(GraphicsBackendNative, RunsTheEngineOnTheNullDevice)
{
    CRenderOutput output;
    ASSERT_TRUE(InitializeGraphicsBackend());
    ASSERT_TRUE(CreateGraphicsDevice(&output));
    ASSERT_NE(GetGraphicsDevice(), nullptr);
    EXPECT_FALSE(CreateGraphicsDevice(&output)) << "there is one device";

    ASSERT_NE(output.GetSwapChain(), nullptr);
    EXPECT_EQ(output.GetWindowWidth(), 1920u);
    EXPECT_EQ(output.GetWindowHeight(), 1080u);
    ASSERT_NE(output.GetPresentViewport(), nullptr);
    EXPECT_EQ(output.GetPresentViewport()->GetWidth(), 1920.0f);

    SApplicationSettings settings;
    settings.m_uiSyncInterval = 2;
    output.Initialize(settings, 1280, 720);
    EXPECT_EQ(output.GetRenderWidth(), 1280u);
    ASSERT_TRUE(output.PresentSwapChain());
    const CSwapChainNull* pChain = static_cast<const CSwapChainNull*>(output.GetSwapChain());
    // One present so far, so device creation and Initialize must not have presented, and the
    // interval of 2 from the settings arrives with it.
    EXPECT_EQ(pChain->GetPresentCount(), 1u);
    EXPECT_EQ(pChain->GetLastSyncInterval(), 2u);

    GetGraphicsDevice()->CreateSamplerState();
    FlushGraphicsDevice();
    DestroyGraphicsDevice();
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
    EXPECT_EQ(output.GetSwapChain(), nullptr);
    EXPECT_FALSE(output.PresentSwapChain());
}

TEST(GraphicsBackendNative, NoSwapChainWithoutADevice)
{
    CRenderOutput output;
    EXPECT_EQ(NewSwapChain(nullptr, 0, 0, true), nullptr);
    EXPECT_FALSE(output.CreateSwapChain(nullptr, 0, 0, true));
    EXPECT_EQ(output.GetSwapChain(), nullptr);
}
