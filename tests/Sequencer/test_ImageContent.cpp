/*
 * Checks image contents from script keys to drawn quad. The first tests read IMAGE blocks and
 * compare the chosen technique state and the stored record. The next ones compute texture
 * coordinates from texture and canvas sizes and write them to a quad, with a memory-backed vertex
 * buffer that counts its maps and locks. The last ones draw pictures of two sizes on a recording
 * device and search its call log for vertex writes that would disturb a draw still queued, then
 * try that search on hand-written logs.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_Texture.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_VertexFormat.h"
#include "Sequencer/kv_SequenceContentImage.h"
#include "Sequencer/kv_SequenceContentTypes.h"
#include "Sequencer/kv_SequenceTrackState.h"

#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_View.h"
#include "kv_EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using namespace EffectTest;

namespace
{
    // The expected name is Image plus the technique, plus a suffix. Transparent takes an alpha
    // suffix and ignores GLITCHES, DepthOnly takes none, and the others add _GlitchHorizontal when
    // GLITCHES is true. Transparent with per_pixel and GLITCHES set thus gives
    // ImageTransparent_PerPixelAlpha, and a missing or unknown TECHNIQUE counts as Opaque.
    struct STechniqueCase
    {
        const char* m_szName;
        // Raw script text, matched without regard to case. For ALPHA_MODE the spelling per_pixel
        // selects per-pixel alpha, while PerPixel, without the underscore, gives constant alpha.
        std::vector<std::pair<std::string, std::string>> m_Keys;
        const char* m_szTechnique;
    };

    // IMAGE blocks as scripts write them, read through the block reader's path.
    const STechniqueCase TECHNIQUE_CASES[] = {
        {"no_technique", {}, "ImageOpaque"},
        {"no_technique_glitches", {{"GLITCHES", "TRUE"}}, "ImageOpaque_GlitchHorizontal"},
        {"opaque_glitches_false", {{"TECHNIQUE", "Opaque"}, {"GLITCHES", "FALSE"}}, "ImageOpaque"},
        {"unknown_word_is_opaque", {{"TECHNIQUE", "Sparkly"}, {"GLITCHES", "true"}}, "ImageOpaque_GlitchHorizontal"},
        {"transparent_default_alpha_is_constant", {{"TECHNIQUE", "Transparent"}}, "ImageTransparent_ConstantAlpha"},
        {"transparent_PerPixel_is_constant", {{"TECHNIQUE", "Transparent"}, {"ALPHA_MODE", "PerPixel"}}, "ImageTransparent_ConstantAlpha"},
        {"transparent_per_pixel_any_case", {{"TECHNIQUE", "tRaNsPaReNt"}, {"ALPHA_MODE", "PER_pixel"}}, "ImageTransparent_PerPixelAlpha"},
        {"transparent_ignores_glitches", {{"TECHNIQUE", "Transparent"}, {"ALPHA_MODE", "per_pixel"}, {"GLITCHES", "TRUE"}},
         "ImageTransparent_PerPixelAlpha"},
        {"transparent_constant_ignores_glitches", {{"TECHNIQUE", "TRANSPARENT"}, {"GLITCHES", "TRUE"}}, "ImageTransparent_ConstantAlpha"},
        {"alpha_mode_only_for_transparent", {{"TECHNIQUE", "Additive"}, {"ALPHA_MODE", "per_pixel"}}, "ImageAdditive"},
        {"premultiplied", {{"TECHNIQUE", "Premultiplied"}}, "ImagePremultiplied"},
        {"premultiplied_glitches", {{"TECHNIQUE", "premultiplied"}, {"GLITCHES", "TRUE"}}, "ImagePremultiplied_GlitchHorizontal"},
        {"additive_glitches", {{"TECHNIQUE", "ADDITIVE"}, {"GLITCHES", "TRUE"}}, "ImageAdditive_GlitchHorizontal"},
        {"soft_additive", {{"TECHNIQUE", "SoftAdditive"}}, "ImageSoftAdditive"},
        {"soft_additive_glitches", {{"TECHNIQUE", "softadditive"}, {"GLITCHES", "TRUE"}}, "ImageSoftAdditive_GlitchHorizontal"},
        {"multiply", {{"TECHNIQUE", "Multiply"}}, "ImageMultiply"},
        {"multiply_glitches", {{"TECHNIQUE", "Multiply"}, {"GLITCHES", "TRUE"}}, "ImageMultiply_GlitchHorizontal"},
        {"screen", {{"TECHNIQUE", "screen"}}, "ImageScreen"},
        {"screen_glitches", {{"TECHNIQUE", "Screen"}, {"GLITCHES", "TRUE"}}, "ImageScreen_GlitchHorizontal"},
        {"subtractive", {{"TECHNIQUE", "Subtractive"}}, "ImageSubtractive"},
        {"subtractive_glitches", {{"TECHNIQUE", "Subtractive"}, {"GLITCHES", "TRUE"}}, "ImageSubtractive_GlitchHorizontal"},
        {"depth_only", {{"TECHNIQUE", "DepthOnly"}}, "ImageDepthOnly"},
        {"depth_only_ignores_glitches", {{"TECHNIQUE", "depthonly"}, {"GLITCHES", "TRUE"}}, "ImageDepthOnly"},
    };

    class ImageTechniques : public ::testing::TestWithParam<STechniqueCase>
    {
    };

    // Every image technique state (over the image shader's constants), and the
    // texture image "Title" of a 3840 x 2160 texture.
    class CImageAssets : public CEffectStates
    {
    public:
        CImageAssets()
        {
            // Several rows expect the same state, ImageOpaque for one, so a name already filed is
            // passed over and each is added once.
            for (const STechniqueCase& row : TECHNIQUE_CASES)
                if (GetManager().FindTechniqueState(row.m_szTechnique) == nullptr)
                    Add(row.m_szTechnique, std::vector<SEffectConstant>{});
            // The image is filed by name and gets no texture here. That is enough for the lookups,
            // and the test of missing pieces relies on it.
            m_pImage = new CTextureImage();
            m_pImage->SetName("Title");
            GetManager().AddTextureImage(m_pImage);
        }

        CTextureImage* m_pImage;
    };

    // Returns null when the keys produce no image content. A null szName is not provided for, as
    // it is copied into a std::string.
    std::unique_ptr<CSequenceContentImage> ReadImage(CAssetsManager& manager, const std::vector<std::pair<std::string, std::string>>& keys,
                                                     const char* szName = "Title")
    {
        // The read structure holds only a plain pointer to this entity, so the entity must stay
        // alive until the content has been made.
        const std::unique_ptr<CEntity> content = Content("IMAGE", keys);
        SSequenceContentRead read;
        read.m_pContent = content.get();
        read.m_strName = szName;
        read.m_strType = "image";
        read.m_pAssetsManager = &manager;
        CSequenceContent* pContent = MakeSequenceContent(read);
        auto* pImage = dynamic_cast<CSequenceContentImage*>(pContent);
        // A null cast can also mean a content of another class. It is deleted here because the
        // returned pointer would be empty and nobody else would own it; deleting null does
        // nothing.
        if (pImage == nullptr)
            delete pContent;
        return std::unique_ptr<CSequenceContentImage>(pImage);
    }
}

// The image is compared by address, so the content has to refer to the very image filed in the
// manager. Each row builds its own assets.
TEST_P(ImageTechniques, TheBlockKeysChooseTheTechniqueState)
{
    const STechniqueCase& row = GetParam();
    CImageAssets assets;
    std::unique_ptr<CSequenceContentImage> pContent = ReadImage(assets.GetManager(), row.m_Keys);
    ASSERT_NE(pContent, nullptr);
    ASSERT_NE(pContent->GetTechniqueState(), nullptr);
    EXPECT_EQ(pContent->GetTechniqueState()->GetName(), row.m_szTechnique);
    EXPECT_EQ(pContent->GetImage(), assets.m_pImage);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ImageTechniques, ::testing::ValuesIn(TECHNIQUE_CASES),
                         [](const ::testing::TestParamInfo<STechniqueCase>& info) { return std::string(info.param.m_szName); });

// The record keeps the spelling of the script and fills in defaults: no TECHNIQUE becomes Opaque,
// and Transparent without ALPHA_MODE becomes PerPixel, even though that block draws with the
// constant alpha state. For techniques other than Transparent the alpha mode is stored empty, as
// the Screen row shows.
TEST(ImageContent, RecordKeepsTheKeysAsTheBlockGaveThem)
{
    CImageAssets assets;
    struct SRow
    {
        std::vector<std::pair<std::string, std::string>> m_Keys;
        const char* m_szTechnique;
        const char* m_szAlphaMode;
        bool m_bGlitches;
    };
    const SRow rows[] = {
        {{}, "Opaque", "", false},
        {{{"TECHNIQUE", "transparent"}}, "transparent", "PerPixel", false},
        {{{"TECHNIQUE", "Transparent"}, {"ALPHA_MODE", "per_pixel"}}, "Transparent", "per_pixel", false},
        {{{"TECHNIQUE", "Screen"}, {"ALPHA_MODE", "per_pixel"}, {"GLITCHES", "true"}}, "Screen", "", true},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szTechnique);
        std::unique_ptr<CSequenceContentImage> pContent = ReadImage(assets.GetManager(), row.m_Keys);
        const auto* pData = dynamic_cast<const SSequenceContentImageData*>(pContent->GetDataRecord());
        ASSERT_NE(pData, nullptr);
        EXPECT_EQ(pData->m_iDataKind, 4);
        EXPECT_EQ(pData->m_strName, "Title");
        EXPECT_EQ(pData->m_strTechnique, row.m_szTechnique);
        EXPECT_EQ(pData->m_strAlphaMode, row.m_szAlphaMode);
        EXPECT_EQ(pData->m_bGlitches, row.m_bGlitches);
        EXPECT_EQ(pContent->GetContentKind(), SEQUENCE_CONTENT_IMAGE);
        EXPECT_EQ(pContent->GetBlendMode(), SEQUENCE_BLEND_SPATIAL);
        EXPECT_TRUE(pContent->IsAccumulative());
        EXPECT_EQ(pContent->FindAnimatedValue("Image.Strength"), nullptr);
    }
}

TEST(ImageContent, TexelsMapOneToOneFromTheCorner)
{
    struct SRow
    {
        const char* m_szName;
        uint32_t m_uiTextureWidth, m_uiTextureHeight, m_uiCanvasWidth, m_uiCanvasHeight;
        float m_fX0, m_fY0;
        // False where a size of zero leaves nothing to map or would be a divisor; the expected
        // coordinates of such a row are not compared.
        bool m_bMapped;
        SImageTexCoords m_Expected;
    };
    const SRow rows[] = {
        {"4k_on_1080p_shows_a_quarter", 3840, 2160, 1920, 1080, 0.0f, 0.0f, true, {0.0f, 0.0f, 0.5f, 0.5f}},
        {"same_size", 1920, 1080, 1920, 1080, 0.0f, 0.0f, true, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"half_size_samples_past_one", 960, 540, 1920, 1080, 0.0f, 0.0f, true, {0.0f, 0.0f, 2.0f, 2.0f}},
        {"sample_picture_on_the_sample_canvas", 256, 256, 1280, 720, 0.0f, 0.0f, true, {0.0f, 0.0f, 5.0f, 2.8125f}},
        {"offset_corner", 1920, 1080, 1920, 1080, 480.0f, 270.0f, true, {0.25f, 0.25f, 1.25f, 1.25f}},
        {"texture_without_width", 0, 1080, 1920, 1080, 0.0f, 0.0f, false, {}},
        {"texture_without_height", 1920, 0, 1920, 1080, 0.0f, 0.0f, false, {}},
        {"canvas_without_area", 1920, 1080, 0, 0, 0.0f, 0.0f, false, {}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        SImageTexCoords coords;
        ASSERT_EQ(ComputeImageTexCoords(row.m_uiTextureWidth, row.m_uiTextureHeight, row.m_uiCanvasWidth, row.m_uiCanvasHeight, row.m_fX0,
                                        row.m_fY0, coords),
                  row.m_bMapped);
        if (!row.m_bMapped)
            continue;
        EXPECT_FLOAT_EQ(coords.m_fLeft, row.m_Expected.m_fLeft);
        EXPECT_FLOAT_EQ(coords.m_fTop, row.m_Expected.m_fTop);
        EXPECT_FLOAT_EQ(coords.m_fRight, row.m_Expected.m_fRight);
        EXPECT_FLOAT_EQ(coords.m_fBottom, row.m_Expected.m_fBottom);
    }
}

namespace
{
    // GPU vertices over plain memory, as the back end's would be once mapped.
    class CMemoryVertices : public CVertexBufferGPU
    {
    public:
        // The base class is constructed before the members, so m_Desc already holds the byte width
        // when m_Memory takes its size from it. The bytes start at zero.
        CMemoryVertices(int iFormat, uint32_t uiCount) : CVertexBufferGPU(iFormat, uiCount), m_Memory(m_Desc.m_uiByteWidth, 0) {}

        CVertexBufferGPU* Clone() override { return nullptr; }
        // Attaches the manipulator to the memory so that vertices can be read until Unlock
        // detaches it. The attempt is counted even when it fails.
        void* Lock() override
        {
            ++m_iLocks;
            if (m_bFailLock)
                return nullptr;
            m_pLock = m_Memory.data();
            if (m_pManipulator)
                m_pManipulator->Attach(m_pLock);
            return m_pLock;
        }
        bool Unlock() override
        {
            const bool bWasLocked = m_pLock != nullptr;
            m_pLock = nullptr;
            if (m_pManipulator)
                m_pManipulator->Attach(nullptr);
            return bWasLocked;
        }
        // Counts before it can fail, so a refused map shows in m_iMaps too. Unlike Lock it leaves
        // the manipulator alone; the caller writes straight into the memory, which is why Unmap
        // has nothing to do.
        bool Map(uint32_t uiMapType, SMappedSubresource& mapped, uint32_t) override
        {
            ++m_iMaps;
            m_uiLastMapType = uiMapType;
            if (m_bFailLock)
                return false;
            mapped.m_pData = m_Memory.data();
            return true;
        }
        void Unmap(uint32_t) override {}
        // Copies the full size of the buffer, so the source must hold at least that many bytes.
        void Update(const void* pSource) override { std::memcpy(m_Memory.data(), pSource, m_Memory.size()); }

        // Reads one vertex for a test and takes its own lock back out of the count, so m_iLocks
        // shows only the locks of the code under test. It must not be called while m_bFailLock is
        // set, since the manipulator would then have no memory attached.
        SFloat2 UV(uint32_t i)
        {
            Lock();
            const SFloat2 uv = m_pManipulator->GetUV(i);
            Unlock();
            --m_iLocks;
            return uv;
        }

        std::vector<uint8_t> m_Memory;
        int m_iLocks = 0;
        int m_iMaps = 0;
        uint32_t m_uiLastMapType = 0;
        // Makes both Lock and Map fail until it is cleared.
        bool m_bFailLock = false;
    };
}

TEST(ImageContent, QuadCornersGetTheirCoordinatesAndAreMappedOnlyForNewOnes)
{
    CGeometry quad(VERTEX_FORMAT_XYZ_TEX1);
    CMemoryVertices vertices(VERTEX_FORMAT_XYZ_TEX1, 4);
    quad.SetVertexBufferGPU(&vertices);
    // The quad holds this copy from SetVertexBufferCPU on. The pointer is kept for the byte
    // comparison below and is not used after the copy is replaced.
    CVertexBufferCPU* pCopy = new CVertexBufferCPU(VERTEX_FORMAT_XYZ_TEX1, 4);
    // A marker outside the texture coordinates: the GPU memory starts at zero, so the byte
    // comparison below holds only if positions are written along with the coordinates.
    pCopy->SetPositionXYZ(2, -1.0f, 1.0f, 0.0f);
    quad.SetVertexBufferCPU(pCopy);

    const SImageTexCoords coords{0.0f, 0.0f, 0.5f, 0.25f};
    ASSERT_TRUE(WriteImageQuadTexCoords(quad, coords));
    // Vertex 0 left bottom, 1 right bottom, 3 right top, 2 left top.
    const SFloat2 expected[4] = {{0.0f, 0.25f}, {0.5f, 0.25f}, {0.0f, 0.0f}, {0.5f, 0.0f}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const SFloat2 uv = vertices.UV(i);
        EXPECT_FLOAT_EQ(uv.x, expected[i].x);
        EXPECT_FLOAT_EQ(uv.y, expected[i].y);
    }
    // The GPU vertices are written whole, positions too, through one discarding map.
    EXPECT_EQ(vertices.m_iMaps, 1);
    // The writer goes through Map and not Lock; the reads in the loop above have already taken
    // back their own locks.
    EXPECT_EQ(vertices.m_iLocks, 0);
    EXPECT_EQ(vertices.m_uiLastMapType, static_cast<uint32_t>(MAP_WRITE_DISCARD));
    EXPECT_EQ(std::memcmp(vertices.m_Memory.data(), pCopy->GetData(), pCopy->GetSize()), 0);
    // The CPU copy follows; the same coordinates again map nothing.
    EXPECT_FLOAT_EQ(quad.GetVertexBufferCPU()->GetManipulator()->GetUV(1).x, 0.5f);
    // The coordinates equal those in the CPU copy, so the call succeeds without a map and the
    // count stays at 1.
    ASSERT_TRUE(WriteImageQuadTexCoords(quad, coords));
    EXPECT_EQ(vertices.m_iMaps, 1);
    // A new quad (its copy with other coordinates) is written again.
    quad.SetVertexBufferCPU(new CVertexBufferCPU(VERTEX_FORMAT_XYZ_TEX1, 4));
    // The GPU memory already holds these coordinates, but the fresh CPU copy does not. That copy
    // is what decides, so a second map follows.
    ASSERT_TRUE(WriteImageQuadTexCoords(quad, coords));
    EXPECT_EQ(vertices.m_iMaps, 2);

    // A map that fails leaves the coordinates as they were, on both sides.
    vertices.m_bFailLock = true;
    // This refused map is the third one counted. The CPU copy must not change either: if it took
    // the new coordinates, a later call with them would find nothing to do and the GPU vertices
    // would stay old.
    EXPECT_FALSE(WriteImageQuadTexCoords(quad, {0.0f, 0.0f, 2.0f, 2.0f}));
    // Cleared before the reads below, because UV needs a lock that succeeds.
    vertices.m_bFailLock = false;
    EXPECT_FLOAT_EQ(vertices.UV(1).x, 0.5f);
    EXPECT_FLOAT_EQ(quad.GetVertexBufferCPU()->GetManipulator()->GetUV(1).x, 0.5f);

    // Without a CPU copy the whole quad cannot be written: it keeps what it has.
    CGeometry uncopied(VERTEX_FORMAT_XYZ_TEX1);
    uncopied.SetVertexBufferGPU(&vertices);
    // Fails before mapping, so the count stays at 3.
    EXPECT_FALSE(WriteImageQuadTexCoords(uncopied, {0.0f, 0.0f, 2.0f, 2.0f}));
    EXPECT_EQ(vertices.m_iMaps, 3) << "the failed map was the last";
    uncopied.SetVertexBufferGPU(nullptr);

    CGeometry bare(VERTEX_FORMAT_XYZ_TEX1);
    EXPECT_FALSE(WriteImageQuadTexCoords(bare, coords));
    // vertices is declared after quad and therefore destroyed before it, so the quad has to let go
    // of the buffer first.
    quad.SetVertexBufferGPU(nullptr);
}

// Missing pieces skip the block: nothing is locked, put in or drawn.
TEST(ImageContent, ABlockWithoutItsStateOrTextureDrawsNothing)
{
    CImageAssets assets;
    CGeometry quad(VERTEX_FORMAT_XYZ_TEX1);
    CMemoryVertices vertices(VERTEX_FORMAT_XYZ_TEX1, 4);
    quad.SetVertexBufferGPU(&vertices);
    CRenderOutput output;

    // With no keys the technique is Opaque, a state that CImageAssets has filed, so only the
    // texture is missing in the first call below.
    std::unique_ptr<CSequenceContentImage> pContent = ReadImage(assets.GetManager(), {});
    CTechniqueState* pState = pContent->GetTechniqueState();
    ASSERT_NE(pState, nullptr);
    // The texture image holds no texture.
    EXPECT_FALSE(CSequenceContentImage::RenderImage(pContent->GetImage(), pState, &output, &quad, 0.0f, 0.0f));
    EXPECT_FALSE(CSequenceContentImage::RenderImage(nullptr, pState, &output, &quad, 0.0f, 0.0f));
    EXPECT_FALSE(CSequenceContentImage::RenderImage(pContent->GetImage(), nullptr, &output, &quad, 0.0f, 0.0f));
    EXPECT_FALSE(CSequenceContentImage::RenderImage(pContent->GetImage(), pState, nullptr, &quad, 0.0f, 0.0f));
    EXPECT_FALSE(CSequenceContentImage::RenderImage(pContent->GetImage(), pState, &output, nullptr, 0.0f, 0.0f));
    EXPECT_EQ(vertices.m_iLocks, 0);

    // A NAME that names no texture image, and a technique state nobody filed.
    CAssetsManager empty(ASSETS_MANAGER_SCENE);
    // Reading still gives a content when neither the image nor the state is found; both are left
    // null and the drawing has to cope with that.
    std::unique_ptr<CSequenceContentImage> pMissing = ReadImage(empty, {{"TECHNIQUE", "Screen"}}, "Nothing");
    ASSERT_NE(pMissing, nullptr);
    EXPECT_EQ(pMissing->GetImage(), nullptr);
    EXPECT_EQ(pMissing->GetTechniqueState(), nullptr);
    SSequenceBlockState block;
    // Takes the content through a frame in the usual order, with image and state both null. There
    // is no value to compare: the calls only have to return.
    pMissing->Update(0.0, 0.0, 0.5f);
    pMissing->Prepare(block);
    SSequenceTrackState track;
    pMissing->Render(&output, track);
    quad.SetVertexBufferGPU(nullptr);
}

namespace
{
    using CImageResolver = CShaderResourceTextureResolver<CTextureT<CTexture2D>>;

    // A 1280 x 720 canvas on the recording device (maps recorded), the image
    // quad made there, and an opaque image state whose texture the pictures set.
    class ImageFrame : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Switched on first, since QuadWrites and the search for unsafe writes both work from
            // the Map and Unmap lines in the log.
            m_Device.SetMapRecording(true);
            ASSERT_TRUE(m_Output.UseSwapChain(&m_Device, new CSwapChainNull(1280, 720)));
            m_Output.Initialize(SApplicationSettings(), 1280, 720);
            m_pQuad.reset(CreateImageQuadGeometry());
            ASSERT_TRUE(m_pQuad->UploadToGPU(&m_Device));
            m_pState = m_States.Add("ImageOpaque", std::vector<SEffectConstant>{});
            CTechniquePass* pPass = m_pState->GetTechnique()->GetPass(0);
            // Ties the state to the resource named Image in the pass's pixel shader. With the
            // resolver set below it is how a picture's texture reaches the shader.
            auto* pResource = new SShaderResourceState("Image", "TEXTURE", pPass->m_pPixelShader->FindShaderResource("Image"));
            pResource->SetResolver(new CImageResolver());
            m_pState->GetPass(0)->GetStage(STAGE_PIXEL)->m_ShaderResources.AddState(pResource);
        }

        void TearDown() override
        {
            // The textures are the caller's; their views go with the texture handles.
            for (SPicture& picture : m_Pictures)
            {
                // The raw texture is fetched before the handle is reset, because afterwards
                // nothing here leads to it. The handle goes first so that the view is gone when
                // the texture is deleted.
                CTexture2D* pTexture = picture.m_pTexture->GetTexture();
                picture.m_pTexture.reset();
                delete pTexture;
            }
        }

        // The fixture keeps the picture; callers get a plain pointer. A later call may move the
        // SPicture entries as the vector grows, but the objects behind their unique pointers stay
        // put, so earlier pointers remain valid.
        CTextureImage* Picture(uint32_t uiWidth, uint32_t uiHeight)
        {
            SPicture& picture = m_Pictures.emplace_back();
            picture.m_pTexture = std::make_unique<CTextureT<CTexture2D>>();
            CTexture2D* pTexture = m_Device.CreateColorTexture(uiWidth, uiHeight, "Picture");
            picture.m_pTexture->SetTexture2D(pTexture);
            picture.m_pTexture->SetShaderResourceView(m_Device.CreateShaderResourceView(pTexture));
            picture.m_pImage = std::make_unique<CTextureImage>();
            picture.m_pImage->SetTexture(picture.m_pTexture.get());
            return picture.m_pImage.get();
        }

        bool Draw(CTextureImage* pImage) { return CSequenceContentImage::RenderImage(pImage, m_pState, &m_Output, m_pQuad.get(), 0.0f, 0.0f); }

        // The recorded maps of the quad's vertices, as "<map type> <first> <end>".
        std::vector<std::string> QuadWrites() const
        {
            // The label picks this buffer's lines out of the log. The space after it in the
            // prefixes keeps a longer label with the same beginning from matching.
            const std::string label = m_Device.GetLabel(m_pQuad->GetVertexBufferGPU());
            std::vector<std::string> writes;
            // Holds the type from the latest Map line until the matching Unmap line completes the
            // entry. For a buffer labelled VertexBuffer:Q, the lines "Map VertexBuffer:Q 4" and
            // "Unmap VertexBuffer:Q 12 80" become "4 12 80".
            std::string type;
            for (const std::string& line : m_Device.GetCalls())
                if (line.rfind("Map " + label + " ", 0) == 0)
                    type = line.substr(5 + label.size());
                else if (line.rfind("Unmap " + label + " ", 0) == 0)
                    writes.push_back(type + " " + line.substr(7 + label.size()));
            return writes;
        }

        struct SPicture
        {
            std::unique_ptr<CTextureT<CTexture2D>> m_pTexture;
            std::unique_ptr<CTextureImage> m_pImage;
        };

        // Declared first and so destroyed last, after the output, quad, states and pictures that
        // were made with it.
        KorvaneTest::CRecordingGraphicsDevice m_Device;
        CRenderOutput m_Output;
        std::unique_ptr<CGeometry> m_pQuad;
        CEffectStates m_States;
        CTechniqueState* m_pState = nullptr;
        std::vector<SPicture> m_Pictures;
    };
}

// Pictures of two sizes in one frame (a canvas-sized backdrop, a 4k title, the
// backdrop again) rewrite the one quad between draws: every rewrite discards,
// so no draw already queued reads the next picture's coordinates.
TEST_F(ImageFrame, TwoPictureSizesInOneFrameNeverWriteUnderAQueuedDraw)
{
    // The same size as the canvas, so its corners run from 0 to 1. The title is twice as large
    // each way and gets 1280 / 2560 = 0.5 for right and bottom.
    CTextureImage* pBackdrop = Picture(1280, 720);
    CTextureImage* pTitle = Picture(2560, 1440);
    // Removes the calls made by the set-up, such as the upload of the quad, so that only the two
    // frames are counted.
    m_Device.ClearCalls();
    for (int iFrame = 0; iFrame < 2; ++iFrame)
    {
        SCOPED_TRACE(iFrame);
        m_Output.BeginFrame();
        ASSERT_TRUE(Draw(pBackdrop));
        ASSERT_TRUE(Draw(pTitle));
        ASSERT_TRUE(Draw(pBackdrop));
    }
    EXPECT_EQ(KorvaneTest::FindWritesUnderQueuedDraws(m_Device.GetCalls()), std::vector<std::string>{});
    // Four rewrites: the quad comes with the corners of a canvas-sized
    // picture, and the second frame starts with the size the first ended on.
    const std::vector<std::string> writes = QuadWrites();
    ASSERT_EQ(writes.size(), 4u);
    const uint32_t uiBytes = m_pQuad->GetVertexBufferGPU()->GetDesc().m_uiByteWidth;
    for (const std::string& write : writes)
    {
        SCOPED_TRACE(write);
        uint32_t uiType = 0, uiFirst = 0, uiEnd = 0;
        ASSERT_EQ(std::sscanf(write.c_str(), "%u %u %u", &uiType, &uiFirst, &uiEnd), 3);
        EXPECT_EQ(uiType, static_cast<uint32_t>(MAP_WRITE_DISCARD));
        // First and end bound the bytes that changed; equal values would mean a map that altered
        // nothing.
        EXPECT_LT(uiFirst, uiEnd) << "the corners changed";
        EXPECT_LE(uiEnd, uiBytes);
    }
    // The GPU vertices carry the last picture's corners (the backdrop's, one to one).
    CVertexBufferGPU* pVertices = m_pQuad->GetVertexBufferGPU();
    // The manipulator can read vertices only while the buffer is locked. Vertex 1 is the right
    // bottom corner, so the backdrop puts 1 in both of its coordinates.
    ASSERT_NE(pVertices->Lock(), nullptr);
    EXPECT_FLOAT_EQ(pVertices->GetManipulator()->GetUV(1).x, 1.0f);
    EXPECT_FLOAT_EQ(pVertices->GetManipulator()->GetUV(1).y, 1.0f);
    pVertices->Unlock();
}

// The check itself: a write without discard into a buffer a draw still reads is
// found, and one after a discard, into an undrawn buffer or without change is not.
TEST(RecordedWrites, AWriteWithoutDiscardUnderAQueuedDrawIsFound)
{
    struct SRow
    {
        const char* m_szName;
        // Log lines in the form the recording device writes: a Map line ends with the map type, 4
        // for discard and 5 for no overwrite in these rows, and an Unmap line with the first and
        // end byte changed.
        std::vector<std::string> m_Calls;
        size_t m_uiFound;
    };
    // A draw holds on to the buffers bound when it was issued, so unbinding the constants later
    // does not release them. A discard does, which is why a no-overwrite map after it counts as
    // harmless. In the first row bytes 12 to 80 change under the queued draw, which makes one
    // find.
    const SRow rows[] = {
        {"no_overwrite_after_a_draw", {"SetVertexBuffer VertexBuffer:Q 0", "Draw 4 0", "Map VertexBuffer:Q 5", "Unmap VertexBuffer:Q 12 80"}, 1},
        {"discard_after_a_draw", {"SetVertexBuffer VertexBuffer:Q 0", "Draw 4 0", "Map VertexBuffer:Q 4", "Unmap VertexBuffer:Q 12 80"}, 0},
        {"no_overwrite_after_a_discard", {"SetVertexBuffer VertexBuffer:Q 0", "Draw 4 0", "Map VertexBuffer:Q 4", "Unmap VertexBuffer:Q 0 80",
                                          "Map VertexBuffer:Q 5", "Unmap VertexBuffer:Q 0 80"}, 0},
        {"no_overwrite_before_any_draw", {"SetVertexBuffer VertexBuffer:Q 0", "Map VertexBuffer:Q 5", "Unmap VertexBuffer:Q 0 80", "Draw 4 0"}, 0},
        {"no_overwrite_that_changed_nothing", {"SetVertexBuffer VertexBuffer:Q 0", "Draw 4 0", "Map VertexBuffer:Q 5", "Unmap VertexBuffer:Q 0 0"}, 0},
        {"constants_rebound_elsewhere_still_read", {"SetConstantBuffer 4 ConstantBuffer:C 0", "DrawIndexed 6 0 0", "SetConstantBuffer 4 null 0",
                                                    "Map ConstantBuffer:C 5", "Unmap ConstantBuffer:C 0 16"}, 1},
        {"instances_of_an_instanced_draw", {"SetInstanceBuffer InstanceBuffer:P 1", "DrawInstanced 4 3 0 0", "Map InstanceBuffer:P 5",
                                            "Unmap InstanceBuffer:P 0 48"}, 1},
        {"buffer_never_bound", {"SetVertexBuffer VertexBuffer:Q 0", "Draw 4 0", "Map VertexBuffer:R 5", "Unmap VertexBuffer:R 0 80"}, 0},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        EXPECT_EQ(KorvaneTest::FindWritesUnderQueuedDraws(row.m_Calls).size(), row.m_uiFound);
    }
}
