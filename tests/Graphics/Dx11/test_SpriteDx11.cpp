// Sprites on the real device: the sample package the build made is started
// (its built-in "Sprite" technique state over the compiled shaders), a sprite
// renderer draws frames of a small atlas into the canvas, and canvas texels
// are read back where the frame lands.

#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_Sprite.h"
#include "Assets/kv_TextureAtlas.h"
#include "Content/kv_Content.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_RenderResource.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_View.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceContentImage.h"
#include "kv_Dx11TestSupport.h"

#include "support/kv_BuiltPackage.h"
#include "support/kv_FolderApplication.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    using Dx11Test::SRgb;
    using Dx11Test::Unpack;

    // Puts red in the lowest byte, the order R8G8B8A8 has in little-endian memory, and sets alpha
    // to full. RED (220, 30, 30) becomes 0xFF1E1EDC.
    uint32_t Pack(SRgb c)
    {
        return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) | (static_cast<uint32_t>(c.b) << 16) | 0xFF000000u;
    }

    ::testing::AssertionResult Near(SRgb actual, SRgb expected)
    {
        // Allowed difference per channel, for rounding on the way from texture to canvas. It is
        // tiny beside the gaps between the test colours, so a wrong frame cannot pass as the right
        // one.
        constexpr int TOLERANCE = 3;
        if (std::abs(actual.r - expected.r) <= TOLERANCE && std::abs(actual.g - expected.g) <= TOLERANCE &&
            std::abs(actual.b - expected.b) <= TOLERANCE)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not (" << expected.r << ", "
                                             << expected.g << ", " << expected.b << ")";
    }

    // Page 0 (64 x 32): frame "split" on its left half, red above green; frame
    // "blue" on its right half. Page 1 (same size): frame "yellow" over all.
    const SRgb RED{220, 30, 30};
    // The colours differ strongly in at least one channel: red and green by 190 in red, red and
    // yellow by 180 in green.
    const SRgb GREEN{30, 200, 60};
    const SRgb BLUE{40, 60, 230};
    const SRgb YELLOW{230, 210, 40};
    const SRgb BLACK{0, 0, 0};

    // Builds one sprite event whose frames are spread over two atlas pages and links it to a
    // renderer. The tests choose a frame through the state, call Draw and compare canvas texels at
    // the column it returns.
    class SpriteDx11 : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The application has to start first: the device, the sprite technique and the render
            // output used below are reached through global accessors.
            m_pApplication = std::make_unique<KorvaneTest::CFolderApplication>(KorvaneTest::SamplePackageFolder());
            ASSERT_TRUE(m_pApplication->Initialize(CONTENT_KIND_PAK, false)) << KorvaneTest::SamplePackageFolder();
            // The cast gives null both when there is no device and when it is of another backend,
            // so either case stops the test here.
            m_pDevice = dynamic_cast<CGraphicsDeviceDx11*>(GetGraphicsDevice());
            ASSERT_NE(m_pDevice, nullptr);
            ASSERT_NE(GetBuiltInResources().GetSpriteTechnique(), nullptr);
            // The canvas size is taken from the running output, and the sample positions are
            // computed from it as fractions.
            m_uiWidth = GetRenderOutput().GetRenderWidth();
            m_uiHeight = GetRenderOutput().GetRenderHeight();

            auto* pFirst = new CTextureAtlasPage(0);
            // The two halves of "split" differ so that an upside-down quad is noticed, and "blue"
            // begins at x = 32 so that a frame's x offset matters.
            pFirst->SetTexture(MakeTexture([](uint32_t x, uint32_t y) { return x >= 32 ? BLUE : (y < 16 ? RED : GREEN); }));
            AddFrame(*pFirst, "split", 0);
            AddFrame(*pFirst, "blue", 32);
            auto* pSecond = new CTextureAtlasPage(1);
            pSecond->SetTexture(MakeTexture([](uint32_t, uint32_t) { return YELLOW; }));
            AddFrame(*pSecond, "yellow", 0);
            m_Atlas.AddPage(pFirst);
            m_Atlas.AddPage(pSecond);
            m_Sprite.SetAtlas(&m_Atlas);
            auto* pEvent = new SSpriteEvent();
            pEvent->SetName("Show");
            // At 2 frames a second each frame lasts half a second: frame 0 from 0, frame 1 from
            // 0.5 and frame 2 from 1.0.
            pEvent->m_iFps = 2;
            // Adding page by page numbers the frames "split" 0, "blue" 1 and "yellow" 2. The
            // playback test depends on this order.
            for (CTextureAtlasPage* pPage : {pFirst, pSecond})
                for (STextureAtlasFrame* pFrame : pPage->GetFrames())
                    pEvent->AddFrame(pFrame);
            m_Sprite.AddEvent(pEvent);
            m_State.SetSprite(&m_Sprite);
            m_Renderer.SetSpriteState(&m_State);
        }

        void TearDown() override
        {
            for (auto& pTexture : m_Textures)
            {
                // The native texture is deleted separately from its wrapper. Its pointer has to be
                // read before reset(), and it is deleted afterwards so that the wrapper never
                // refers to a deleted texture.
                CTexture2D* pNative = pTexture->GetTexture();
                pTexture.reset();
                delete pNative;
            }
            m_Textures.clear();
            // The application goes after the textures, because they were created on its device.
            m_pApplication.reset();
        }

        template <class FTexel>
        CTextureT<CTexture2D>* MakeTexture(FTexel texel)
        {
            constexpr uint32_t W = 64;
            constexpr uint32_t H = 32;
            std::vector<uint32_t> texels(W * H);
            for (uint32_t y = 0; y < H; ++y)
                for (uint32_t x = 0; x < W; ++x)
                    texels[y * W + x] = Pack(texel(x, y));
            STextureDesc desc;
            desc.m_uiWidth = W;
            desc.m_uiHeight = H;
            desc.m_uiMipLevels = 1;
            desc.m_uiArraySize = 1;
            desc.m_iFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
            desc.m_uiSampleCount = 1;
            desc.m_uiBindFlags = BIND_SHADER_RESOURCE;
            // The row pitch is 64 * 4 = 256 bytes and the whole image 256 * 32 = 8192.
            SSubresourceData data{texels.data(), W * 4, W * H * 4};
            auto pTexture = std::make_unique<CTextureT<CTexture2D>>();
            CTexture2D* pNative = m_pDevice->CreateTexture(desc, &data, "SpritePage");
            pTexture->SetTexture2D(pNative);
            pTexture->SetShaderResourceView(m_pDevice->CreateShaderResourceView(pNative));
            // The fixture keeps ownership and the caller gets a borrowed pointer. It stays valid
            // when the vector grows, since the vector moves the unique_ptrs and not the objects.
            m_Textures.push_back(std::move(pTexture));
            return m_Textures.back().get();
        }

        static void AddFrame(CTextureAtlasPage& page, const char* szName, uint32_t uiX)
        {
            auto* pFrame = new STextureAtlasFrame();
            pFrame->SetName(szName);
            pFrame->m_uiX = uiX;
            // 32 x 32 is half the page's width and its full height, so uiX alone chooses the left
            // or right half.
            pFrame->m_uiW = 32;
            pFrame->m_uiH = 32;
            // The page number is copied into the frame, which lets the frame be traced to the
            // right texture once it is in an event's list.
            pFrame->m_uiPageIndex = page.GetPageIndex();
            page.AddFrame(pFrame);
        }

        // A black canvas, then the sprite with an identity world-view-
        // projection: the quad spans clip x from offset - 0.5 to offset + 0.5
        // and clip y from -0.2 to 0.2. Returns the canvas column of the
        // quad's centre.
        uint32_t Draw()
        {
            GetRenderOutput().BeginFrame();
            // Covering the canvas with opaque black removes what an earlier Draw in the same test
            // left, so a sprite that fails to draw shows up as black.
            CTextureImage* pBlack = Black();
            EXPECT_TRUE(CSequenceContentImage::RenderImage(pBlack, dynamic_cast<CTechniqueState*>(GetOpus()->FindTechniqueState("ImageOpaque")),
                                                           &GetRenderOutput(), GetBuiltInResources().GetImageQuad(), 0.0f, 0.0f));
            std::unique_ptr<CPerScene> pScene(CreatePerScene());
            CPerObjectDx object(nullptr);
            m_Renderer.Render(GetRenderOutput(), *pScene, object);
            // Read after Render, because drawing may move the quad; the test without a frame
            // checks that the offset stays unchanged in that case.
            const float fCentre = GetSpriteQuadOffset();
            // Maps clip x from -1..1 to columns: offset 0 on a canvas 1920 wide gives 960. An
            // offset of 1 would give the width itself, one past the last column.
            return static_cast<uint32_t>((fCentre + 1.0f) / 2.0f * static_cast<float>(m_uiWidth));
        }

        CTextureImage* Black()
        {
            // Made on the first Draw and reused by later ones. The texture belongs to m_Textures;
            // this image just refers to it.
            if (m_pBlack == nullptr)
            {
                m_pBlack = std::make_unique<CTextureImage>();
                m_pBlack->SetTexture(MakeTexture([](uint32_t, uint32_t) { return BLACK; }));
            }
            return m_pBlack.get();
        }

        SRgb Canvas(uint32_t x, uint32_t y)
        {
            CRenderGraphResourceManager& graph = GetRenderOutput().GetRenderGraph();
            // The canvas alternates between two resource sets, so the current one is looked up at
            // every read; a texture remembered from an earlier draw could be the other set.
            CRenderResource* pSet = graph.GetPingPongSelector() ? graph.GetPingPongA() : graph.GetPingPongB();
            ID3D11Texture2D* pNative = static_cast<CTexture2DDx11*>(pSet->GetTexture(0))->GetNative();
            return Unpack(Dx11Test::ReadTexel(m_pDevice->GetNativeDevice(), m_pDevice->GetNativeContext(), pNative, x, y));
        }

        // Rows a quarter and three quarters down the quad, and one above it.
        uint32_t Upper() const { return static_cast<uint32_t>(m_uiHeight * 0.45); }
        // Clip y of 0.2 and -0.2 lies at 0.4 and 0.6 of the height. On 1080 rows the quad spans
        // 432 to 648, so Upper is 486, Lower 594 and Above 324.
        uint32_t Lower() const { return static_cast<uint32_t>(m_uiHeight * 0.55); }
        uint32_t Above() const { return static_cast<uint32_t>(m_uiHeight * 0.3); }

        std::unique_ptr<KorvaneTest::CFolderApplication> m_pApplication;
        // Borrowed from the global accessor and not deleted here.
        CGraphicsDeviceDx11* m_pDevice = nullptr;
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        std::vector<std::unique_ptr<CTextureT<CTexture2D>>> m_Textures;
        std::unique_ptr<CTextureImage> m_pBlack;
        // The renderer points to the state, the state to the sprite and the sprite to the atlas.
        // Members are destroyed in reverse order, so each one outlives whatever points to it.
        CTextureAtlas m_Atlas;
        CSprite m_Sprite;
        CSpriteState m_State;
        CSpriteRenderer m_Renderer;
    };
}

// Each frame's texels land on the quad the right way up, and a frame on the
// second page binds that page's texture.
TEST_F(SpriteDx11, AFrameDrawsItsOwnTexels)
{
    struct SRow
    {
        const char* m_szFrame;
        SRgb m_Upper;
        SRgb m_Lower;
    };
    const SRow rows[] = {
        {"split", RED, GREEN},
        {"blue", BLUE, BLUE},
        {"yellow", YELLOW, YELLOW},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szFrame);
        // The event was named "Show"; asking for "show" relies on names being matched without
        // regard to case.
        m_State.SetEventAndFrame("show", row.m_szFrame);
        const uint32_t x = Draw();
        // Keeps the reads below inside the canvas if the quad's centre has moved off its right
        // edge.
        ASSERT_LT(x, m_uiWidth);
        // For "split" the two rows tell the orientation: a flipped quad would give green here and
        // red below.
        EXPECT_TRUE(Near(Canvas(x, Upper()), row.m_Upper));
        EXPECT_TRUE(Near(Canvas(x, Lower()), row.m_Lower));
        EXPECT_TRUE(Near(Canvas(x, Above()), BLACK));
    }
}

// While the state plays, its time picks the frame (2 frames a second).
TEST_F(SpriteDx11, APlayingStateShowsTheFrameOfItsTime)
{
    m_State.PlayEvent("Show");
    m_State.SetTime(1.2); // frame 2: "yellow" on page 1
    const uint32_t x = Draw();
    EXPECT_EQ(m_State.GetFrameIndex(), 2u);
    EXPECT_EQ(m_State.GetPageIndex(), 1u);
    EXPECT_TRUE(Near(Canvas(x, Upper()), YELLOW));
    // Time runs backwards here, so the frame must follow from the time itself (0.6 * 2 = 1.2,
    // frame 1) and not from stepping on from the last one.
    m_State.SetTime(0.6); // frame 1: "blue"
    const uint32_t x2 = Draw();
    EXPECT_TRUE(Near(Canvas(x2, Lower()), BLUE));
}

// A state that has nothing to show draws nothing, and the quad stays put.
TEST_F(SpriteDx11, AStateWithoutFrameDrawsNothing)
{
    // The event has frames 0 to 2, so index 9 selects none.
    m_State.SetFrameIndex(9);
    const float fBefore = GetSpriteQuadOffset();
    const uint32_t x = Draw();
    EXPECT_EQ(GetSpriteQuadOffset(), fBefore);
    // The middle row is where a sprite would have covered the canvas, so black there means that
    // nothing was drawn.
    EXPECT_TRUE(Near(Canvas(x, m_uiHeight / 2), BLACK));
}
