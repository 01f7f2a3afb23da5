#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Animation/kv_Animation.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
#include "Graphics/Dx11/kv_Dx11TestSupport.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_RenderOutput.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceTrackState.h"
#include "support/kv_BuiltPackage.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvane;
using namespace KorvaneTest;

namespace {

uint32_t Brightest(uint32_t uiTexel)
{
    uint32_t uiMax = 0;
    for (int i = 0; i < 3; ++i)
        uiMax = std::max(uiMax, (uiTexel >> (8 * i)) & 0xFFu);
    return uiMax;
}

} // namespace

// The sample's 3D section drawn once through its far camera: the cube from a
// GEOMETRY script lit by the main light (its near faces take the diffuse
// colour), the procedural torus in the unlit material's white, the background
// and the torus's hole the cleared black; the depth buffer holds the shapes.
TEST(SampleShapes, DrawLitAndUnlitIntoTheFramesTargetWithDepth)
{
    if (!IsSamplePackageBuilt())
        GTEST_SKIP() << "the sample package is not built";

    Dx11Test::CHiddenMainWindow window(L"KvSampleShapes", L"Shapes", 640, 360);
    CFolderApplication application(SamplePackageFolder());
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_PAK, false)) << GetLastMessage();
    CScene* pScene = GetCurrentScene();
    ASSERT_NE(pScene, nullptr);
    auto* pDevice = dynamic_cast<CGraphicsDeviceDx11*>(GetGraphicsDevice());
    ASSERT_NE(pDevice, nullptr);

    CSequenceContentScene content;
    content.SetActiveCamera(pScene->FindByName("DollyFar"));
    ASSERT_TRUE(content.AddActiveLight(pScene->FindByName("MAIN_LIGHT")));
    // The objects of the section's animation, as its blocks draw them (the
    // scene holds other sections' objects too).
    const CAnimation* pSpin = dynamic_cast<const CAnimation*>(pScene->FindAnimation("Spin"));
    ASSERT_NE(pSpin, nullptr);
    content.SetObjects(&pSpin->GetObjects());
    ASSERT_NE(content.GetObjects(), nullptr);
    ASSERT_EQ(content.GetObjects()->GetCount(), 2u) << "the cube and the torus";

    // One frame, the block's first: it already draws through the block's
    // camera and lights.
    CRenderOutput& output = GetRenderOutput();
    SSequenceBlockState block;
    SSequenceTrackState track;
    output.GetRenderGraph().BeginFrame();
    content.Prepare(block);
    content.Render(&output, track);

    ID3D11DeviceContext* pContext = pDevice->GetNativeContext();
    ID3D11RenderTargetView* pColourView = nullptr;
    ID3D11DepthStencilView* pDepthView = nullptr;
    pContext->OMGetRenderTargets(1, &pColourView, &pDepthView);
    ASSERT_NE(pColourView, nullptr);
    ASSERT_NE(pDepthView, nullptr);
    ID3D11Resource* pColour = nullptr;
    ID3D11Resource* pDepth = nullptr;
    pColourView->GetResource(&pColour);
    pDepthView->GetResource(&pDepth);
    auto texel = [&](ID3D11Resource* pResource, uint32_t x, uint32_t y) {
        return Dx11Test::ReadTexel(pDevice->GetNativeDevice(), pContext, static_cast<ID3D11Texture2D*>(pResource), x, y);
    };

    // Camera at (0, 0, -70), 45 degrees vertically, 16:9: the cube's centre
    // (-12, 0, 0) lands at 38% of the width and half the height, the torus's
    // (12, 0, 0) at 62%, and the torus's top at 37% of the height.
    D3D11_TEXTURE2D_DESC desc{};
    static_cast<ID3D11Texture2D*>(pColour)->GetDesc(&desc);
    const uint32_t w = desc.Width, h = desc.Height;
    const uint32_t cubeX = w * 38 / 100, ringX = w * 62 / 100, middle = h / 2, ringTopY = h * 37 / 100;
    const uint32_t cube = texel(pColour, cubeX, middle);
    const uint32_t ringTop = texel(pColour, ringX, ringTopY);
    const uint32_t hole = texel(pColour, ringX, middle);
    const uint32_t corner = texel(pColour, 5, 5);
    EXPECT_GT(Brightest(cube), 100u) << std::hex << cube << ": the cube's faces towards the light are lit";
    EXPECT_EQ(ringTop & 0xFFFFFFu, 0xFFFFFFu) << std::hex << ringTop << ": the torus is the unlit white";
    EXPECT_EQ(hole & 0xFFFFFFu, 0u) << std::hex << hole;
    EXPECT_EQ(corner & 0xFFFFFFu, 0u) << std::hex << corner;

    // Depth (24 bits, cleared to the far plane): nearer where the shapes are
    // than in the corner, where nothing was drawn.
    const uint32_t uiFar = texel(pDepth, 5, 5) & 0xFFFFFFu;
    EXPECT_LT(texel(pDepth, cubeX, middle) & 0xFFFFFFu, uiFar);
    EXPECT_LT(texel(pDepth, ringX, ringTopY) & 0xFFFFFFu, uiFar);
    EXPECT_EQ(texel(pDepth, ringX, middle) & 0xFFFFFFu, uiFar) << "the torus's hole";

    pColour->Release();
    pDepth->Release();
    pColourView->Release();
    pDepthView->Release();
    application.Shutdown();
}
