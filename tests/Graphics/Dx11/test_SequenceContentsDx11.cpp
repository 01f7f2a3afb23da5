// Image and post-processing blocks on the real device: the sample package
// the build made is started (its technique states over the compiled
// shaders), known pictures are drawn into the canvas through image blocks,
// effects run over them through the render graph, and canvas texels are read
// back.

#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_Texture.h"
#include "Content/kv_Content.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_RenderResource.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_TextureImage.h"
#include "Graphics/kv_View.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_PostProcessingEffects.h"
#include "Sequencer/kv_SequenceContentDraw.h"
#include "Sequencer/kv_SequenceContentEffect.h"
#include "Sequencer/kv_SequenceContentImage.h"
#include "Sequencer/kv_SequenceContentMotionBlur.h"
#include "Sequencer/kv_SequenceTrackState.h"
#include "Sequencer/kv_EffectTestSupport.h"
#include "kv_Dx11TestSupport.h"

#include "support/kv_BuiltPackage.h"
#include "support/kv_FolderApplication.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    using CPackageApplication = KorvaneTest::CFolderApplication;


    using Dx11Test::SRgb;
    using Dx11Test::Unpack;

    // Puts red in the lowest byte, the memory order of R8G8B8A8 on a little-endian machine.
    // TOP_LEFT (200, 60, 40) becomes 0xFF283CC8. Channels have to lie within 0 to 255, since
    // nothing is masked and a larger value would spill into the next channel.
    uint32_t Pack(SRgb c, int a = 255)
    {
        return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) | (static_cast<uint32_t>(c.b) << 16) | (static_cast<uint32_t>(a) << 24);
    }

    ::testing::AssertionResult Near(SRgb actual, SRgb expected, int iTolerance)
    {
        // Each channel is compared on its own and a difference equal to the tolerance still
        // passes. Alpha takes no part. On failure the message carries both colours, which a plain
        // bool would lose.
        if (std::abs(actual.r - expected.r) <= iTolerance && std::abs(actual.g - expected.g) <= iTolerance &&
            std::abs(actual.b - expected.b) <= iTolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not (" << expected.r << ", "
                                             << expected.g << ", " << expected.b << ") within " << iTolerance;
    }

    // The canvas picture: four flat quarters.
    const SRgb TOP_LEFT{200, 60, 40};
    // The channel values of the four quarters keep at least 32 away from 128, the nearest being
    // 160 here. The threshold in the vectorization row therefore cannot be tipped by rounding.
    const SRgb TOP_RIGHT{40, 160, 80};
    const SRgb BOTTOM_LEFT{40, 80, 200};
    const SRgb BOTTOM_RIGHT{230, 200, 60};

    class SequenceContentsDx11 : public ::testing::Test
    {
    protected:
        // Starts the whole application from the package folder, then borrows the device it
        // created. The cast makes sure that this is the Direct3D 11 one, which the native
        // read-back in Canvas depends on.
        void SetUp() override
        {
            m_pApplication = std::make_unique<CPackageApplication>(KorvaneTest::SamplePackageFolder());
            ASSERT_TRUE(m_pApplication->Initialize(CONTENT_KIND_PAK, false)) << KorvaneTest::SamplePackageFolder();
            m_pDevice = dynamic_cast<CGraphicsDeviceDx11*>(GetGraphicsDevice());
            ASSERT_NE(m_pDevice, nullptr);
            ASSERT_NE(GetCurrentScene(), nullptr);
            // The render size comes from the running output, so the tests work out their sample
            // points from it and do not assume a resolution.
            m_uiWidth = GetRenderOutput().GetRenderWidth();
            m_uiHeight = GetRenderOutput().GetRenderHeight();
        }

        void TearDown() override
        {
            for (auto& image : m_Images)
            {
                // The texture pointer has to be fetched before the wrapper is reset. The texture
                // is then deleted by hand, after the wrapper that refers to it.
                CTexture2D* pTexture = image.m_pTexture->GetTexture();
                image.m_pTexture.reset();
                delete pTexture;
            }
            m_Images.clear();
            // The application goes last, because the pictures were created on the device it
            // brought up.
            m_pApplication.reset();
        }

        // A texture image of the given size (UNORM, so texels reach the canvas unchanged).
        template <class FTexel>
        CTextureImage* MakeImage(uint32_t uiWidth, uint32_t uiHeight, FTexel texel)
        {
            // The callback receives x and y counted from the top left, and its packed result is
            // stored row by row. Widening to size_t before multiplying keeps large pictures from
            // overflowing 32 bits.
            std::vector<uint32_t> texels(static_cast<size_t>(uiWidth) * uiHeight);
            for (uint32_t y = 0; y < uiHeight; ++y)
                for (uint32_t x = 0; x < uiWidth; ++x)
                    texels[static_cast<size_t>(y) * uiWidth + x] = texel(x, y);
            STextureDesc desc;
            desc.m_uiWidth = uiWidth;
            desc.m_uiHeight = uiHeight;
            desc.m_uiMipLevels = 1;
            desc.m_uiArraySize = 1;
            desc.m_iFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
            desc.m_uiSampleCount = 1;
            desc.m_uiBindFlags = BIND_SHADER_RESOURCE;
            // One row takes uiWidth * 4 bytes. The vector behind the pointer lives only until this
            // method returns, so the data has to be taken over during CreateTexture.
            SSubresourceData data{texels.data(), uiWidth * 4, uiWidth * uiHeight * 4};
            SImage image;
            image.m_pTexture = std::make_unique<CTextureT<CTexture2D>>();
            CTexture2D* pTexture = m_pDevice->CreateTexture(desc, &data, "Picture");
            image.m_pTexture->SetTexture2D(pTexture);
            image.m_pTexture->SetShaderResourceView(m_pDevice->CreateShaderResourceView(pTexture));
            image.m_pImage = std::make_unique<CTextureImage>();
            // The image refers to the wrapper by plain pointer, which is why SImage keeps the two
            // together.
            image.m_pImage->SetTexture(image.m_pTexture.get());
            // Moving the struct, or growing the vector later, moves only the owning pointers and
            // not the objects. The returned image therefore stays valid until TearDown, and tests
            // can hold several at once.
            m_Images.push_back(std::move(image));
            return m_Images.back().m_pImage.get();
        }

        // A packed-image texture (RGBA8) of the given size with one flat colour per mip.
        CTextureImage* MakeMippedImage(uint32_t uiWidth, uint32_t uiHeight, const std::vector<SRgb>& mipColours)
        {
            STextureImageHeader header;
            header.m_uiWidth = static_cast<uint16_t>(uiWidth);
            header.m_uiHeight = static_cast<uint16_t>(uiHeight);
            header.m_uiMipCount = static_cast<uint16_t>(mipColours.size());
            header.m_uiArraySize = 1;
            std::vector<std::vector<uint32_t>> mips;
            std::vector<STextureSubresourceData> subresources;
            for (size_t i = 0; i < mipColours.size(); ++i)
            {
                const uint32_t w = std::max(1u, uiWidth >> i);
                const uint32_t h = std::max(1u, uiHeight >> i);
                mips.emplace_back(static_cast<size_t>(w) * h, Pack(mipColours[i]));
                STextureSubresourceData data;
                data.m_uiRowPitch = w * 4;
                data.m_uiByteSize = w * h * 4;
                data.m_pData = reinterpret_cast<const uint8_t*>(mips.back().data());
                subresources.push_back(data);
            }
            CTexture2D* pTexture = m_pDevice->CreateTextureFromImage(header, subresources, false, false);
            EXPECT_NE(pTexture, nullptr);
            SImage image;
            image.m_pTexture = std::make_unique<CTextureT<CTexture2D>>();
            image.m_pTexture->SetTexture2D(pTexture);
            image.m_pTexture->SetShaderResourceView(m_pDevice->CreateShaderResourceView(pTexture));
            image.m_pImage = std::make_unique<CTextureImage>();
            image.m_pImage->SetTexture(image.m_pTexture.get());
            m_Images.push_back(std::move(image));
            return m_Images.back().m_pImage.get();
        }

        // The whole texture of the image over the whole canvas through the opaque image state.
        bool DrawStretched(CTextureImage* pImage)
        {
            CTechniqueState* pState = dynamic_cast<CTechniqueState*>(GetOpus()->FindTechniqueState("ImageOpaque"));
            SShaderResourceState* pResource = pState != nullptr ? pState->GetPass(0)->GetShaderResources(STAGE_PIXEL)->GetState(0) : nullptr;
            auto* pResolver =
                pResource != nullptr ? dynamic_cast<CShaderResourceTextureResolver<CTextureT<CTexture2D>>*>(pResource->GetResolver()) : nullptr;
            if (pResolver == nullptr || !WriteImageQuadTexCoords(*GetBuiltInResources().GetImageQuad(), {0.0f, 0.0f, 1.0f, 1.0f}))
                return false;
            pResolver->SetTexture(dynamic_cast<CTextureT<CTexture2D>*>(pImage->GetTexture()));
            return DrawContentTechniqueState(pState, GetBuiltInResources().GetImageQuad(), &GetRenderOutput());
        }

        CTextureImage* Flat(SRgb colour, int iAlpha = 255)
        {
            return MakeImage(64, 64, [&](uint32_t, uint32_t) { return Pack(colour, iAlpha); });
        }

        // The picture has the size of the canvas, so that one texel falls on one pixel. The middle
        // column and row belong to the right and bottom quarters: at a width of 1280, x = 639 is
        // left and x = 640 is right.
        CTextureImage* Quarters()
        {
            const uint32_t w = m_uiWidth;
            const uint32_t h = m_uiHeight;
            return MakeImage(w, h, [w, h](uint32_t x, uint32_t y) {
                const bool bRight = x >= w / 2;
                const bool bBottom = y >= h / 2;
                return Pack(bBottom ? (bRight ? BOTTOM_RIGHT : BOTTOM_LEFT) : (bRight ? TOP_RIGHT : TOP_LEFT));
            });
        }

        bool DrawImage(CTextureImage* pImage, const char* szTechniqueState)
        {
            // The state is looked up in the opus by name, and a missing name or another type both
            // give null, reported with the name asked for.
            CTechniqueState* pState = dynamic_cast<CTechniqueState*>(GetOpus()->FindTechniqueState(szTechniqueState));
            EXPECT_NE(pState, nullptr) << szTechniqueState;
            // Pictures go through the built-in image quad, while DrawEffect uses the
            // screen-aligned one. The renderer's own success value is handed back for the test to
            // check.
            return CSequenceContentImage::RenderImage(pImage, pState, &GetRenderOutput(), GetBuiltInResources().GetImageQuad(), 0.0f, 0.0f);
        }

        // The effect block of the TYPE with the keys, run at the progress.
        bool DrawEffect(const char* szType, const std::vector<std::pair<std::string, std::string>>& keys, float fProgress)
        {
            // Follows the steps of a block: find the effect's table entry, build a content from
            // the keys, update it, prepare it and draw its technique state. It works on what the
            // canvas already holds, so a picture has to be drawn first in the same frame.
            const SPostProcessingEffect* pEffect = FindPostProcessingEffect(szType);
            EXPECT_NE(pEffect, nullptr);
            // Declared before the content that is made from it, so it is destroyed after it.
            const std::unique_ptr<CEntity> content = EffectTest::Content(szType, keys);
            std::unique_ptr<CSequenceContentEffect> pContent(MakeEffectContent(*pEffect, *content, "Test", GetCurrentScene()));
            EXPECT_NE(pContent->GetTechniqueState(), nullptr) << szType;
            pContent->Update(0.0, 0.016, fProgress);
            SSequenceBlockState block;
            // Prepare gets the same progress as Update, so values tied to the progress agree in
            // both steps.
            block.m_dProgress = fProgress;
            pContent->Prepare(block);
            return DrawContentTechniqueState(pContent->GetTechniqueState(), GetBuiltInResources().GetScreenAlignedQuad(), &GetRenderOutput());
        }

        // The canvas texel: the target the last pass wrote (and the present reads).
        SRgb Canvas(uint32_t x, uint32_t y)
        {
            CRenderGraphResourceManager& graph = GetRenderOutput().GetRenderGraph();
            CRenderResource* pSet = graph.GetPingPongSelector() ? graph.GetPingPongA() : graph.GetPingPongB();
            // As the present reads it: a frame that drew nothing into it still owes its black.
            graph.ResolveForReading(pSet);
            ID3D11Texture2D* pNative = static_cast<CTexture2DDx11*>(pSet->GetTexture(0))->GetNative();
            return Unpack(Dx11Test::ReadTexel(m_pDevice->GetNativeDevice(), m_pDevice->GetNativeContext(), pNative, x, y));
        }

        // The middle of each quarter, and the colour it had.
        struct SPoint
        {
            uint32_t x, y;
            SRgb m_Colour;
        };
        std::vector<SPoint> QuarterCentres() const
        {
            // The points lie a quarter of the canvas in from the edges, well away from the seams
            // between colours. At 1280 x 720 they are (320, 180), (960, 180), (320, 540) and (960,
            // 540). Multiplying by 3 before dividing by 4 loses less to integer rounding.
            return {{m_uiWidth / 4, m_uiHeight / 4, TOP_LEFT},
                    {3 * m_uiWidth / 4, m_uiHeight / 4, TOP_RIGHT},
                    {m_uiWidth / 4, 3 * m_uiHeight / 4, BOTTOM_LEFT},
                    {3 * m_uiWidth / 4, 3 * m_uiHeight / 4, BOTTOM_RIGHT}};
        }

        // Owns the wrapper and the image of one picture. The CTexture2D itself is not owned here;
        // TearDown reaches it through the wrapper and deletes it.
        struct SImage
        {
            std::unique_ptr<CTextureT<CTexture2D>> m_pTexture;
            std::unique_ptr<CTextureImage> m_pImage;
        };

        std::unique_ptr<CPackageApplication> m_pApplication;
        // Borrowed from the running application and valid only as long as m_pApplication is.
        CGraphicsDeviceDx11* m_pDevice = nullptr;
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        std::vector<SImage> m_Images;
    };

    // Clamps as an 8-bit UNORM target does and then rounds to the nearest level, halves upward:
    // 287.5 gives 255, -0.4 gives 0 and 127.5 gives 128.
    int Blend(double d)
    {
        return static_cast<int>(std::lround(std::clamp(d, 0.0, 255.0)));
    }
}

// A flat source (alpha 128) over a flat destination, through each image
// technique: the blend state of its mode decides the canvas colour.
TEST_F(SequenceContentsDx11, EveryImageBlendModeGivesItsColour)
{
    const SRgb D{100, 150, 200};
    const SRgb S{200, 100, 40};
    const double a = 128.0 / 255.0;
    // Applies one blend formula to each channel in turn, on the 0 to 255 scale, and rounds only at
    // the end.
    auto mix = [](SRgb s, SRgb d, auto f) { return SRgb{Blend(f(s.r, d.r)), Blend(f(s.g, d.g)), Blend(f(s.b, d.b))}; };
    struct SRow
    {
        const char* m_szTechniqueState;
        SRgb m_Expected;
    };
    // Red is 200 over 100 with a = 0.502. Per-pixel alpha gives 100.4 + 49.8 = 150, premultiplied
    // 200 + 49.8 = 250, additive 100.4 + 100 = 200, multiply 200 * 100 / 255 = 78 and screen 200 +
    // 21.6 = 222. Subtractive gives 100 - 100.4, clamped to 0. Opaque ignores the source's alpha,
    // and depth-only must leave the destination as it was.
    const SRow rows[] = {
        {"ImageOpaque", S},
        {"ImageTransparent_PerPixelAlpha", mix(S, D, [a](double s, double d) { return s * a + d * (1 - a); })},
        {"ImageTransparent_ConstantAlpha", mix(S, D, [](double s, double d) { return s * 0.5 + d * 0.5; })},
        {"ImagePremultiplied", mix(S, D, [a](double s, double d) { return s + d * (1 - a); })},
        {"ImageAdditive", mix(S, D, [a](double s, double d) { return s * a + d; })},
        {"ImageSoftAdditive", mix(S, D, [](double s, double d) { return s + d * (1 - s / 255.0); })},
        {"ImageMultiply", mix(S, D, [](double s, double d) { return s * d / 255.0; })},
        {"ImageScreen", mix(S, D, [](double s, double d) { return s + d * (1 - s / 255.0); })},
        {"ImageSubtractive", mix(S, D, [a](double s, double d) { return d - s * a; })},
        {"ImageDepthOnly", D},
    };
    CTextureImage* pBase = Flat(D);
    CTextureImage* pSource = Flat(S, 128);
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szTechniqueState);
        // Each row starts a new frame and lays the opaque base again, so no mode blends over the
        // result of the one before.
        GetRenderOutput().BeginFrame();
        ASSERT_TRUE(DrawImage(pBase, "ImageOpaque"));
        ASSERT_TRUE(DrawImage(pSource, row.m_szTechniqueState));
        // The tolerance of 2 leaves room for the 8-bit rounding of source, alpha and blended
        // result.
        EXPECT_TRUE(Near(Canvas(m_uiWidth / 2, m_uiHeight / 2), row.m_Expected, 2));
    }
}

// One image block over several frames: when its picture or its technique state changes between frames, the
// next frame draws the new one (what the block found for the old one is not used again).
TEST_F(SequenceContentsDx11, AnImageBlockDrawsItsCurrentPictureAndTechniqueState)
{
    const SRgb RED{220, 30, 30};
    const SRgb GREEN{30, 200, 60};
    const SRgb BLACK{0, 0, 0};
    CTextureImage* pRed = Flat(RED);
    CTextureImage* pGreen = Flat(GREEN);
    struct SFrame
    {
        const char* m_szName;
        CTextureImage* m_pImage;
        const char* m_szTechniqueState;
        SRgb m_Expected;
    };
    const SFrame frames[] = {
        {"first picture", pRed, "ImageOpaque", RED},
        {"the same again", pRed, "ImageOpaque", RED},
        {"another picture", pGreen, "ImageOpaque", GREEN},
        {"another technique state", pGreen, "ImageDepthOnly", BLACK},
        {"back to the first technique state", pGreen, "ImageOpaque", GREEN},
        {"no picture", nullptr, "ImageOpaque", BLACK},
        {"a picture again", pRed, "ImageOpaque", RED},
    };
    CSequenceContentImage content;
    SSequenceTrackState track;
    for (const SFrame& frame : frames)
    {
        SCOPED_TRACE(frame.m_szName);
        content.SetImage(frame.m_pImage);
        content.SetTechniqueState(dynamic_cast<CTechniqueState*>(GetOpus()->FindTechniqueState(frame.m_szTechniqueState)));
        ASSERT_NE(content.GetTechniqueState(), nullptr);
        GetRenderOutput().BeginFrame();
        content.Render(&GetRenderOutput(), track);
        EXPECT_TRUE(Near(Canvas(m_uiWidth / 2, m_uiHeight / 2), frame.m_Expected, 2));
    }
}

// Every image technique state draws; the glitch variants keep most rows.
TEST_F(SequenceContentsDx11, EveryImageTechniqueStateDraws)
{
    CTextureImage* pQuarters = Quarters();
    // Seven techniques, each with and without glitches, give fourteen states. Only the success of
    // the draw is checked and no texel is read.
    for (const char* szTechnique : {"Opaque", "Premultiplied", "Additive", "SoftAdditive", "Multiply", "Screen", "Subtractive"})
        for (const bool bGlitches : {false, true})
        {
            const char* szState = ImageTechniqueName(szTechnique, "", bGlitches);
            SCOPED_TRACE(szState);
            GetRenderOutput().BeginFrame();
            EXPECT_TRUE(DrawImage(pQuarters, szState));
        }
}

// One texel to one canvas pixel: a picture twice the canvas shows its
// top-left quarter over the whole canvas.
TEST_F(SequenceContentsDx11, ALargerPictureShowsItsCornerOneToOne)
{
    const uint32_t w = m_uiWidth;
    const uint32_t h = m_uiHeight;
    // Only the top-left w x h texels have the expected colour. If the picture were shrunk to fit
    // the canvas, three of the four sample points would show TOP_RIGHT instead.
    CTextureImage* pLarge = MakeImage(2 * w, 2 * h, [w, h](uint32_t x, uint32_t y) { return Pack(x < w && y < h ? TOP_LEFT : TOP_RIGHT); });
    GetRenderOutput().BeginFrame();
    ASSERT_TRUE(DrawImage(pLarge, "ImageOpaque"));
    for (const auto& point : QuarterCentres())
        EXPECT_TRUE(Near(Canvas(point.x, point.y), TOP_LEFT, 1)) << point.x << ", " << point.y;
    // The last pixel maps to the last texel of the corner, so a shift of a single texel would
    // bring in the other colour.
    EXPECT_TRUE(Near(Canvas(w - 1, h - 1), TOP_LEFT, 1));
}

// Pictures of two sizes in one frame: the backdrop (canvas-sized, one to one)
// keeps its own corners although the larger title that follows rewrites the
// quad before the frame is read back.
TEST_F(SequenceContentsDx11, TwoPictureSizesInOneFrameEachDrawWithTheirOwnCorners)
{
    const uint32_t w = m_uiWidth;
    const uint32_t h = m_uiHeight;
    CTextureImage* pBackdrop = Quarters();
    // The title adds nothing where it is black: only its top-left quarter (what
    // a one-to-one draw shows of it) carries a colour, in the canvas' top-left.
    const SRgb BLACK{0, 0, 0};
    const SRgb LIFT{20, 20, 20};
    CTextureImage* pTitle =
        MakeImage(2 * w, 2 * h, [w, h, BLACK, LIFT](uint32_t x, uint32_t y) { return Pack(x < w / 2 && y < h / 2 ? LIFT : BLACK); });
    for (int iFrame = 0; iFrame < 2; ++iFrame)
    {
        SCOPED_TRACE(iFrame);
        GetRenderOutput().BeginFrame();
        ASSERT_TRUE(DrawImage(pBackdrop, "ImageOpaque"));
        ASSERT_TRUE(DrawImage(pTitle, "ImageAdditive"));
        const std::vector<SPoint> centres = QuarterCentres();
        EXPECT_TRUE(Near(Canvas(centres[0].x, centres[0].y), SRgb{TOP_LEFT.r + 20, TOP_LEFT.g + 20, TOP_LEFT.b + 20}, 1));
        for (size_t i = 1; i < centres.size(); ++i)
            EXPECT_TRUE(Near(Canvas(centres[i].x, centres[i].y), centres[i].m_Colour, 1)) << centres[i].x << ", " << centres[i].y;
    }
}

// A packed texture drawn smaller samples the mip of its size: at half size its
// second mip, at a quarter its third; one to one its first, texel for texel.
TEST_F(SequenceContentsDx11, AMinifiedTextureSamplesTheMipOfItsSize)
{
    const std::vector<SRgb> mips = {{220, 40, 40}, {40, 200, 60}, {50, 70, 230}};
    struct SRow
    {
        const char* m_szName;
        uint32_t m_uiScale;
        size_t m_uiMip;
    };
    const SRow rows[] = {{"one_to_one", 1, 0}, {"half_size", 2, 1}, {"quarter_size", 4, 2}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CTextureImage* pImage = MakeMippedImage(m_uiWidth * row.m_uiScale, m_uiHeight * row.m_uiScale, mips);
        GetRenderOutput().BeginFrame();
        ASSERT_TRUE(DrawStretched(pImage));
        for (const auto& point : QuarterCentres())
            EXPECT_TRUE(Near(Canvas(point.x, point.y), mips[row.m_uiMip], 0)) << point.x << ", " << point.y;
    }
}

namespace
{
    // One parameterised case. The expected colour is a plain function pointer, so the lambdas in
    // the table cannot capture anything and depend only on the quarter's colour.
    struct SEffectRow
    {
        // Becomes the end of the test's name, so GoogleTest requires it to be unique and made of
        // letters, digits and underscores.
        const char* m_szName;
        const char* m_szType;
        std::vector<std::pair<std::string, std::string>> m_Keys;
        float m_fProgress;
        // The colour a quarter's centre turns into.
        SRgb (*m_pfnExpected)(SRgb);
    };

    // Multiplies each channel and lets Blend clamp it: at 1.25, TOP_LEFT turns into (250, 75, 50),
    // while the red 230 of BOTTOM_RIGHT stops at 255.
    SRgb Scale(SRgb c, double f) { return {Blend(c.r * f), Blend(c.g * f), Blend(c.b * f)}; }

    // For the red 200 of TOP_LEFT, fading in at 0.25 leaves 50 and fading out leaves 150. A
    // strength of @BLOCK_PROGRESS follows the row's progress, so FADE2 at 0.5 gives 100 + 127.5,
    // rounded to 228. The inverse at progress 1 is strength 0, which must leave the picture alone.
    // Vectorization sends each channel to 0 or 255, making TOP_LEFT (255, 0, 0).
    const SEffectRow EFFECT_ROWS[] = {
        {"fade_in_a_quarter_through", "FADE", {{"DIR", "IN"}}, 0.25f, [](SRgb c) { return Scale(c, 0.25); }},
        {"fade_out_a_quarter_through", "FADE", {{"DIR", "OUT"}}, 0.25f, [](SRgb c) { return Scale(c, 0.75); }},
        {"fade2_towards_its_colour", "FADE2", {{"Strength", "@BLOCK_PROGRESS"}, {"Color", "1, 0, 0"}}, 0.5f,
         [](SRgb c) { return SRgb{Blend(c.r * 0.5 + 127.5), Blend(c.g * 0.5), Blend(c.b * 0.5)}; }},
        {"flash_half", "FLASH", {{"Strength", "0.5"}}, 0.0f, [](SRgb c) { return SRgb{Blend(c.r * 0.5 + 127.5), Blend(c.g * 0.5 + 127.5), Blend(c.b * 0.5 + 127.5)}; }},
        {"flash_inverse_progress", "FLASH", {{"Strength", "@BLOCK_PROGRESS_INVERSE"}}, 1.0f, [](SRgb c) { return c; }},
        {"negative", "NEGATIVE", {{"Strength", "1"}}, 0.0f, [](SRgb c) { return SRgb{255 - c.r, 255 - c.g, 255 - c.b}; }},
        {"grayscale", "GRAYSCALE", {{"Strength", "1"}}, 0.0f,
         [](SRgb c) {
             // For TOP_LEFT this is 59.8 + 35.22 + 4.56 = 99.58, so all three channels become 100.
             const int y = Blend(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
             return SRgb{y, y, y};
         }},
        {"brightness_by_a_quarter", "BRIGHTNESS", {{"Strength", "0.25"}}, 0.0f, [](SRgb c) { return Scale(c, 1.25); }},
        {"vectorization_levels", "VECTORIZATION", {{"Cell_Size", "1"}}, 0.0f,
         [](SRgb c) { return SRgb{c.r >= 128 ? 255 : 0, c.g >= 128 ? 255 : 0, c.b >= 128 ? 255 : 0}; }},
    };

    // Inherits the set-up and tear-down, so each row of the table runs on a freshly started
    // application and no effect can influence the next.
    class SequenceEffectsDx11 : public SequenceContentsDx11, public ::testing::WithParamInterface<SEffectRow>
    {
    };
}

TEST_P(SequenceEffectsDx11, TurnsEachQuarterIntoItsColour)
{
    const SEffectRow& row = GetParam();
    CTextureImage* pQuarters = Quarters();
    GetRenderOutput().BeginFrame();
    ASSERT_TRUE(DrawImage(pQuarters, "ImageOpaque"));
    // The effect reads the canvas the picture was just drawn into, so the two draws have to stay
    // in this order within one frame.
    ASSERT_TRUE(DrawEffect(row.m_szType, row.m_Keys, row.m_fProgress));
    for (const auto& point : QuarterCentres())
        EXPECT_TRUE(Near(Canvas(point.x, point.y), row.m_pfnExpected(point.m_Colour), 2)) << point.x << ", " << point.y;
}

// Names each case after its row, so a failure shows which effect it was and not just an index.
INSTANTIATE_TEST_SUITE_P(Effects, SequenceEffectsDx11, ::testing::ValuesIn(EFFECT_ROWS),
                         [](const ::testing::TestParamInfo<SEffectRow>& info) { return std::string(info.param.m_szName); });

// PIXELATE at its coarsest (12 cells across, 6.75 down) fills a whole cell
// with the colour at its centre: the cell across the middle row takes the
// lower quarter's colour above the middle too.
TEST_F(SequenceContentsDx11, PixelateFillsACellWithItsCentre)
{
    CTextureImage* pQuarters = Quarters();
    // At a height of 720 a cell is 106 rows after truncation, the fourth cell starts near row 318,
    // and uiAbove is max(320, 356) = 356. That row lies above the middle at 360, while the centre
    // of its cell, near row 373, lies below it.
    const uint32_t uiCellHeight = static_cast<uint32_t>(m_uiHeight / 6.75);
    const uint32_t uiCellTop = 3 * uiCellHeight; // the cell spanning the middle row
    const uint32_t uiAbove = std::max(uiCellTop + 2, m_uiHeight / 2 - 4);
    GetRenderOutput().BeginFrame();
    ASSERT_TRUE(DrawImage(pQuarters, "ImageOpaque"));
    // Confirms that the sample row starts out in the upper colour, so the change checked after the
    // effect can only come from the effect.
    ASSERT_TRUE(Near(Canvas(m_uiWidth / 4, uiAbove), TOP_LEFT, 1));
    ASSERT_TRUE(DrawEffect("PIXELATE", {{"DIR", "IN"}}, 0.0f));
    EXPECT_TRUE(Near(Canvas(m_uiWidth / 4, uiAbove), BOTTOM_LEFT, 1));
    // At its end PIXELATE IN shows the picture itself.
    GetRenderOutput().BeginFrame();
    // The picture is laid again because the canvas still holds the pixelated result.
    ASSERT_TRUE(DrawImage(pQuarters, "ImageOpaque"));
    ASSERT_TRUE(DrawEffect("PIXELATE", {{"DIR", "IN"}}, 1.0f));
    EXPECT_TRUE(Near(Canvas(m_uiWidth / 4, uiAbove), TOP_LEFT, 1));
}

// TWIRL turns the middle: half a turn where the twirl is strong brings the
// opposite quarter's colour, while the corners stay.
TEST_F(SequenceContentsDx11, TwirlTurnsTheMiddleAndLeavesTheCorners)
{
    CTextureImage* pQuarters = Quarters();
    // The test points are offset from this middle by the same number of pixels in x and y, 40 each
    // at a height of 720. Rows count downward, so cy - dy is the point above.
    const uint32_t cx = m_uiWidth / 2;
    const uint32_t cy = m_uiHeight / 2;
    // A point 1/18 of the height up and right of the middle: r = 0.0786,
    // weight (1 - 2r)^2 = 0.71, so Strength pi / 0.71 turns it by half a turn.
    const uint32_t dy = m_uiHeight / 18;
    const uint32_t dx = static_cast<uint32_t>(dy);
    GetRenderOutput().BeginFrame();
    ASSERT_TRUE(DrawImage(pQuarters, "ImageOpaque"));
    ASSERT_TRUE(DrawEffect("TWIRL", {{"Strength", "4.42"}}, 0.0f));
    // Half a turn swaps opposite quarters whichever way the twirl runs, so the test does not
    // depend on its direction.
    EXPECT_TRUE(Near(Canvas(cx + dx, cy - dy), BOTTOM_LEFT, 2));
    EXPECT_TRUE(Near(Canvas(cx - dx, cy + dy), TOP_RIGHT, 2));
    // The weight falls to 0 at r = 0.5. These two points lie further out than that and must keep
    // their own quarter's colour.
    EXPECT_TRUE(Near(Canvas(8, 8), TOP_LEFT, 1));
    EXPECT_TRUE(Near(Canvas(m_uiWidth - 8, m_uiHeight - 8), BOTTOM_RIGHT, 1));
}

// Every technique state of the effect table, and the motion blur's, draws
// through the render graph with the values a block without keys gives.
TEST_F(SequenceContentsDx11, EveryEffectOfTheTableDraws)
{
    CTextureImage* pQuarters = Quarters();
    // Each table entry runs twice, IN with variant 1 and OUT with variant 2. Those are the only
    // keys passed, so the remaining settings are whatever the content uses without them.
    for (const SPostProcessingEffect& effect : g_PostProcessingEffects)
        for (const char* szDir : {"IN", "OUT"})
        {
            SCOPED_TRACE(effect.m_szType);
            GetRenderOutput().BeginFrame();
            ASSERT_TRUE(DrawImage(pQuarters, "ImageOpaque"));
            EXPECT_TRUE(DrawEffect(effect.m_szType, {{"DIR", szDir}, {"VARIANT", szDir[0] == 'I' ? "1" : "2"}}, 0.5f));
            // No particular colour is asked for, as the effects differ too much. The read still
            // fetches a texel of the finished canvas from the device after each draw.
            const SRgb centre = Canvas(m_uiWidth / 8, m_uiHeight / 8);
            EXPECT_TRUE(centre.r >= 0 && centre.r <= 255);
        }

    // This state is looked up in the current scene, whereas DrawImage searches the opus. It is
    // drawn directly, without an effect content.
    CTechniqueState* pBlur = dynamic_cast<CTechniqueState*>(GetCurrentScene()->FindTechniqueState("MotionBlur_01"));
    ASSERT_NE(pBlur, nullptr);
    ASSERT_EQ(pBlur->PassCount(), 2u);
    // The trail a frame makes is what the next frame shows: the first shows
    // the cleared (black) history, the second the first frame's trail, the
    // frame with 1 - 0.8 of its weight over that black.
    const SRgb shown[2] = {{0, 0, 0}, Scale(TOP_LEFT, 0.2)};
    // The two frames depend on each other: the history has to survive BeginFrame, and frame 0 has
    // to find it still black after the effects drawn above.
    for (int iFrame = 0; iFrame < 2; ++iFrame)
    {
        SCOPED_TRACE(iFrame);
        GetRenderOutput().BeginFrame();
        ASSERT_TRUE(DrawImage(pQuarters, "ImageOpaque"));
        EXPECT_TRUE(DrawContentTechniqueState(pBlur, GetBuiltInResources().GetScreenAlignedQuad(), &GetRenderOutput()));
        EXPECT_TRUE(Near(Canvas(m_uiWidth / 4, m_uiHeight / 4), shown[iFrame], 2));
    }
}
