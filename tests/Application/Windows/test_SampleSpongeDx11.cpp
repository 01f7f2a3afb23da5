#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_Mesh.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
#include "Graphics/Dx11/kv_Dx11TestSupport.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_VertexFormat.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceTrackState.h"
#include "support/kv_BuiltPackage.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Korvane;
using Dx11Test::SRgb;
using Dx11Test::Unpack;

// The procedural section's plain sponge (a geometry tree's Menger sponge with
// normals and texture coordinates) through the textured lit technique, seen
// straight along its axis from the section's camera distance: the tunnel
// through its middle shows the cleared black, the disc painted on a face
// shows its amber lit by the main light and the lamp, the face around the
// disc the dimmed white, lit too.
TEST(SampleSponge, DrawsItsLitPaintedFacesIntoTheFramesTarget)
{
    if (!KorvaneTest::IsSamplePackageBuilt())
        GTEST_SKIP() << "the sample package is not built";

    Dx11Test::CHiddenMainWindow window(L"KvSampleSponge", L"Sponge", 640, 360);
    KorvaneTest::CFolderApplication application(KorvaneTest::SamplePackageFolder());
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_PAK, false)) << GetLastMessage();
    CScene* pScene = GetCurrentScene();
    ASSERT_NE(pScene, nullptr);
    auto* pDevice = dynamic_cast<CGraphicsDeviceDx11*>(GetGraphicsDevice());
    ASSERT_NE(pDevice, nullptr);

    CObject3D* pSponge = pScene->FindByName("Sponge");
    CObject3D* pCamera = pScene->FindByName("SpongeView");
    ASSERT_NE(pSponge, nullptr);
    ASSERT_NE(pCamera, nullptr);
    ASSERT_FALSE(pSponge->GetRigidMeshRenderers().IsEmpty());
    auto* pGeometry = dynamic_cast<CGeometry*>(pScene->FindGeometry("Sponge"));
    ASSERT_NE(pGeometry, nullptr);
    ASSERT_NE(pGeometry->GetVertexBufferGPU(), nullptr);
    EXPECT_EQ(pGeometry->GetVertexBufferCPU()->GetFormat(), VERTEX_FORMAT_XYZ_NOR_TEX1);

    // The sponge unturned at (0, 0, 400), 32 units across; the camera on its
    // axis 70 units in front, looking along +z.
    const float fDistance = 70.0f;
    pSponge->GetLocalTransform()->SetRotation(0.0f, 0.0f, 0.0f);
    pCamera->GetLocalTransform()->SetPosition(0.0f, 0.0f, 400.0f - fDistance);
    pCamera->GetLocalTransform()->SetRotation(0.0f, 0.0f, 0.0f);

    CSequenceContentScene content;
    content.SetActiveCamera(pCamera);
    ASSERT_TRUE(content.AddActiveLight(pScene->FindByName("MAIN_LIGHT")));
    ASSERT_TRUE(content.AddActiveLight(pScene->FindByName("SpongeLamp")));
    CArrayPtr<CObject3D> objects;
    objects.Add(pSponge);
    content.SetObjects(&objects);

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
    pContext->OMGetRenderTargets(1, &pColourView, nullptr);
    ASSERT_NE(pColourView, nullptr);
    ID3D11Resource* pColour = nullptr;
    pColourView->GetResource(&pColour);
    D3D11_TEXTURE2D_DESC desc{};
    static_cast<ID3D11Texture2D*>(pColour)->GetDesc(&desc);
    auto texel = [&](float fX, float fY) {
        const uint32_t x = static_cast<uint32_t>(std::lround(fX));
        const uint32_t y = static_cast<uint32_t>(std::lround(fY));
        return Unpack(Dx11Test::ReadTexel(pDevice->GetNativeDevice(), pContext, static_cast<ID3D11Texture2D*>(pColour), x, y));
    };

    // Where a point of the sponge's front face (z = 384, 54 units from the
    // camera) lands: 45 degrees vertically over the target's height.
    const float w = static_cast<float>(desc.Width);
    const float h = static_cast<float>(desc.Height);
    const float fFace = fDistance - 16.0f;
    const float fScale = (h / 2.0f) / std::tan(0.7853982f / 2.0f) / fFace;
    auto onFace = [&](float fX, float fY) { return texel(w / 2.0f + fX * fScale, h / 2.0f - fY * fScale); };

    // A cell is 32 / 27 units; the bottom-left cell of the front face is solid.
    const float fCell = 32.0f / 27.0f;
    const float fLeft = -16.0f;
    const SRgb disc = onFace(fLeft + fCell / 2.0f, fLeft + fCell / 2.0f);
    const SRgb face = onFace(fLeft + fCell * 0.1f, fLeft + fCell * 0.1f);
    const SRgb tunnel = texel(w / 2.0f, h / 2.0f);
    const SRgb corner = texel(5.0f, 5.0f);

    // The disc is amber (red ff, green b0, blue 30) times the light.
    EXPECT_GT(disc.r, 100) << disc;
    EXPECT_GT(disc.r - disc.b, 60) << disc;
    EXPECT_GT(disc.g, disc.b) << disc;
    // Around the disc the texture is transparent: the dimmed white, grey (unlit it would be the ambient
    // tenth of it, under 10).
    EXPECT_GT(face.r, 40) << face;
    EXPECT_LT(std::abs(face.r - face.b), 12) << face;
    EXPECT_LT(face.r, disc.r) << face << " " << disc;
    // The middle ninth of every face is cut through the whole sponge.
    EXPECT_EQ(tunnel.r + tunnel.g + tunnel.b, 0) << tunnel;
    EXPECT_EQ(corner.r + corner.g + corner.b, 0) << corner;

    pColour->Release();
    pColourView->Release();
    application.Shutdown();
}
