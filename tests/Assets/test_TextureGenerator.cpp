/*
 * These tests run texture scripts through the reader and check what is painted, what reaches the
 * device and what the asset holds afterwards. A recording device copies the texels at the moment
 * of creation, so single texels can be compared later. Further tests cover the memory budget, the
 * lookup of textures by name with and without a current scene, and a sample production that is
 * packed and loaded from its package. Engine and opus are global, so the test that creates them
 * takes them down again for the tests that expect no scene.
 */
#include "Assets/kv_TextureGenerator.h"

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_TextureNode.h"
#include "Assets/kv_TextureTree.h"
#include "Content/kv_ContentPacker.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Assets/kv_Texture.h"
#include "Assets/kv_TexturePainters.h"
#include "Assets/kv_TextureReader.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_TextureDesc.h"
#include "Production/kv_Production.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace
{
    // Keeps what a texture was created with: its description and a copy of its initial texels.
    class CUploadDevice : public KorvaneTest::CRecordingGraphicsDevice
    {
    public:
        using CRecordingGraphicsDevice::CreateTexture;
        // An override hides the base class's other overloads of the same name, which the using
        // declaration above brings back. The texels are copied here because the caller's memory
        // need not outlive the call.
        CTexture2D* CreateTexture(const STextureDesc& desc, const SSubresourceData* pInitialData, const std::string& name) override
        {
            ++m_iCreations;
            m_Desc = desc;
            m_Data = pInitialData != nullptr ? *pInitialData : SSubresourceData{};
            // Clears the texels of an earlier creation, so a texture made without data does not
            // appear to have some.
            m_Texels.clear();
            if (pInitialData != nullptr && pInitialData->m_pData != nullptr)
            {
                const auto* pBytes = static_cast<const uint8_t*>(pInitialData->m_pData);
                // Rows are counted by pitch, not by width, and the cast keeps the product out of
                // 32-bit arithmetic.
                m_Texels.assign(pBytes, pBytes + static_cast<size_t>(pInitialData->m_uiPitch) * desc.m_uiHeight);
            }
            return CRecordingGraphicsDevice::CreateTexture(desc, pInitialData, name);
        }

        // The word at texel (x, y) of the uploaded texels; 0 outside them.
        uint32_t Word(uint32_t x, uint32_t y) const
        {
            // Four bytes per texel: with a pitch of 64, texel (8, 8) starts at 8 * 64 + 8 * 4 =
            // 544.
            const size_t uiOffset = static_cast<size_t>(y) * m_Data.m_uiPitch + static_cast<size_t>(x) * 4;
            // An x past the width would land in the next row and read a wrong texel, so it is
            // tested by itself. A y that is too large is caught by the size.
            if (x >= m_Desc.m_uiWidth || uiOffset + 4 > m_Texels.size())
                return 0;
            uint32_t uiWord = 0;
            // memcpy reads the word without asking for an aligned address.
            std::memcpy(&uiWord, m_Texels.data() + uiOffset, 4);
            return uiWord;
        }

        int m_iCreations = 0;
        STextureDesc m_Desc;
        // Used for its pitches. The data pointer in it is the caller's and is not followed after
        // the call; m_Texels has the copy.
        SSubresourceData m_Data;
        std::vector<uint8_t> m_Texels;
    };

    struct SProbe
    {
        uint32_t x;
        uint32_t y;
        uint32_t m_uiWord;
    };

    // A script body, the size it should give and a few texels that tell the painted shape from its
    // surroundings.
    struct SGeneratorCase
    {
        const char* m_szName;
        const char* m_szBody;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        std::vector<SProbe> m_Probes;
    };

    // Script colours are decimal: 4278190335 is 0xff0000ff and 4278255360 is 0xff00ff00. The
    // filled circle is probed at its centre and in the corners, the outlined one at its rim and
    // its empty centre. Two elements of two colours make four sectors, and the probes at right,
    // top, left and bottom alternate between them. In the grid, column 3 and row 3, the last of a
    // 4-texel cell, are lines, and so is column 0.
    const SGeneratorCase GENERATOR_CASES[] = {
        {"filled_circle", "GENERATOR = circle\nwidth = 16\nheight = 16\ncolor = 4278190335\nfilled = TRUE\n", 16, 16,
         {{8, 8, 0xff0000ffu}, {0, 8, 0xff0000ffu}, {0, 0, 0u}, {15, 15, 0u}}},
        {"outlined_circle_in_any_case", "GENERATOR = CIRCLE\nwidth = 16\nheight = 12\ncolor = 4278255360\n", 16, 12,
         {{13, 6, 0xff00ff00u}, {8, 6, 0u}, {8, 1, 0xff00ff00u}}},
        {"boogie_circle", "GENERATOR = boogie_circle\nwidth = 16\nheight = 16\nelements_no = 2\ncolors_per_element = 2\nstart_angle = 45\n", 16, 16,
         {{14, 8, PAINT_BLACK}, {8, 1, PAINT_WHITE}, {1, 8, PAINT_BLACK}, {8, 14, PAINT_WHITE}}},
        {"grid_on_a_mask", "type = MASK\nGENERATOR = grid\nwidth = 12\nheight = 8\ncell_width = 4\ncell_height = 4\n", 12, 8,
         {{0, 5, PAINT_GRID_LINE}, {3, 5, PAINT_GRID_LINE}, {1, 1, PAINT_BLACK}, {5, 3, PAINT_GRID_LINE}, {5, 2, PAINT_BLACK}}},
    };

    class GeneratedTexture : public ::testing::TestWithParam<SGeneratorCase>
    {
    };
}

// The texels are painted in memory and handed to the device once, as the initial data of a sampleable
// RGBA8 texture; the asset gets that texture, its view and its size.
TEST_P(GeneratedTexture, IsPaintedThenCreatedOnceWithItsTexels)
{
    const SGeneratorCase& row = GetParam();
    CTempFolder folder;
    SScriptDocument document;
    ASSERT_NE(document.LoadFromFile(folder.Write("Painted.script", Entity("TEXTURE", "Painted", row.m_szBody)).string(), "TEXTURE"), nullptr);
    CUploadDevice device;
    CGraphicsDeviceChildren children;
    // The key is empty and there is no package, since a generated texture reads no image file. The
    // unique_ptr owns the asset, while the device texture is tracked in children.
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(document.m_pRoot, "", nullptr, &device, &children));
    ASSERT_NE(pTexture, nullptr);
    ASSERT_NE(pTexture->GetTexture2D(), nullptr);
    EXPECT_EQ(device.m_iCreations, 1);
    EXPECT_EQ(device.m_Desc.m_uiWidth, row.m_uiWidth);
    EXPECT_EQ(device.m_Desc.m_uiHeight, row.m_uiHeight);
    EXPECT_EQ(device.m_Desc.m_iFormat, TEXTURE_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(device.m_Desc.m_uiMipLevels, 1u);
    EXPECT_EQ(device.m_Desc.m_uiArraySize, 1u);
    EXPECT_EQ(device.m_Desc.m_uiBindFlags, uint32_t{BIND_SHADER_RESOURCE});
    EXPECT_EQ(device.m_Desc.m_uiCPUAccessFlags, 0u);
    // Rows are tightly packed: a width of 16 gives a pitch of 64, and 16 rows give a slice of 1024
    // bytes.
    EXPECT_EQ(device.m_Data.m_uiPitch, row.m_uiWidth * 4);
    EXPECT_EQ(device.m_Data.m_uiSlicePitch, row.m_uiWidth * 4 * row.m_uiHeight);
    for (const SProbe& probe : row.m_Probes)
        EXPECT_EQ(device.Word(probe.x, probe.y), probe.m_uiWord) << "texel " << probe.x << "," << probe.y;

    EXPECT_EQ(pTexture->GetWidth(), row.m_uiWidth);
    EXPECT_EQ(pTexture->GetHeight(), row.m_uiHeight);
    EXPECT_EQ(pTexture->GetTexture2D()->GetName(), "Painted");
    ASSERT_NE(pTexture->GetShaderResourceView(), nullptr);
    // The view has to refer to the very texture that was created, not to another one of the same
    // size.
    EXPECT_EQ(pTexture->GetShaderResourceView()->GetTexture(), pTexture->GetTexture2D());
    ASSERT_EQ(children.GetTextures().GetCount(), 1u);
    EXPECT_EQ(children.GetTextures().Get(0), pTexture->GetTexture2D());
}

INSTANTIATE_TEST_SUITE_P(Scripts, GeneratedTexture, ::testing::ValuesIn(GENERATOR_CASES),
                         [](const ::testing::TestParamInfo<SGeneratorCase>& info) { return std::string(info.param.m_szName); });

namespace
{
    // One texture size and whether a texture of that size may be made.
    struct SBudgetCase
    {
        const char* m_szName;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        bool m_bMade;
    };

    // 16384 x 4096 texels are 256 MB painted and 256 MB on the device: the whole budget of one asset. The grid
    // painter draws lines only, so the rows stay quick.
    const SBudgetCase BUDGET_CASES[] = {
        {"just_under_the_budget", 16384, 4095, true},
        {"at_the_budget", 16384, 4096, true},
        {"just_over_the_budget", 16384, 4097, false},
        {"largest_sides", 16384, 16384, false},
    };

    class PaintedTextureBudget : public ::testing::TestWithParam<SBudgetCase>
    {
    };
}

TEST_P(PaintedTextureBudget, RefusesWhatThePlayerMayNotAllocate)
{
    const SBudgetCase& row = GetParam();
    CTempFolder folder;
    // Cells of 4096 texels keep the number of grid lines small at these sizes.
    const std::string strBody = "GENERATOR = grid\nwidth = " + std::to_string(row.m_uiWidth) + "\nheight = " + std::to_string(row.m_uiHeight) +
                                "\ncell_width = 4096\ncell_height = 4096\n";
    SScriptDocument document;
    ASSERT_NE(document.LoadFromFile(folder.Write("Huge.script", Entity("TEXTURE", "Huge", strBody.c_str())).string(), "TEXTURE"), nullptr);
    // The plain recording device is used here because CUploadDevice would copy the texels again,
    // up to another 256 MB.
    KorvaneTest::CRecordingGraphicsDevice device;
    CGraphicsDeviceChildren children;
    ClearLastMessage();
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(document.m_pRoot, "", nullptr, &device, &children));
    // A refusal still returns an asset, but one without a device texture, so callers have to check
    // GetTexture2D and not just the pointer.
    ASSERT_NE(pTexture, nullptr);
    // One row past the limit is 16384 * 4 = 65536 bytes more, in the painted copy and on the
    // device alike.
    EXPECT_EQ(pTexture->GetTexture2D() != nullptr, row.m_bMade);
    const std::string strMessage = GetLastMessage();
    if (row.m_bMade)
        EXPECT_EQ(strMessage, "");
    else
        EXPECT_NE(strMessage.find("Texture Huge refused"), std::string::npos) << strMessage;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaintedTextureBudget, ::testing::ValuesIn(BUDGET_CASES),
                         [](const ::testing::TestParamInfo<SBudgetCase>& info) { return std::string(info.param.m_szName); });

namespace
{
    // The texture gets a name but no device texture, which is enough for a lookup by name. The
    // node keeps it, and the tests release the node instead of deleting the result.
    CTexture* AddTextureNamed(CEngineNode& node, const char* szName)
    {
        auto* pTexture = new CTextureT<CTexture2D>();
        pTexture->SetName(szName);
        node.AddTexture(pTexture);
        return pTexture;
    }
}

// While the opus's assets load there is no scene: a texture an atlas page names is then found in the node
// being loaded instead of nowhere.
TEST(ReferencedTexture, WithoutASceneTheLoadingNodeIsSearched)
{
    // The fallback to the loading node applies just while there is no scene, so the test stops
    // here if one is already set.
    ASSERT_EQ(GetCurrentScene(), nullptr);
    CEngineNode opus(CEngineNode::NODE_KIND_OPUS);
    CTexture* pPage = AddTextureNamed(opus, "Page0");
    EXPECT_EQ(FindReferencedTexture("PAGE0", &opus), pPage);
    EXPECT_EQ(FindReferencedTexture("Page1", &opus), nullptr);
    // A null node is allowed and finds nothing.
    EXPECT_EQ(FindReferencedTexture("Page0", nullptr), nullptr);
    opus.Release();
}

TEST(ReferencedTexture, WithASceneTheScenesTexturesAreSearched)
{
    COpus* pOpus = CreateOpus();
    ASSERT_NE(pOpus, nullptr);
    CScene scene;
    CTexture* pScenePage = AddTextureNamed(scene, "Page0");
    CEngineNode loading(CEngineNode::NODE_KIND_OPUS);
    // The same name in both nodes shows which one is searched: the result has to be the scene's
    // texture.
    AddTextureNamed(loading, "Page0");
    CTexture* pOnlyLoading = AddTextureNamed(loading, "Logo");
    pOpus->SetCurrentScene(0, &scene);
    // The scene is set on the opus before the engine is created with it; the lookups below need
    // both.
    ASSERT_TRUE(CreateEngine(pOpus, SApplicationSettings()));
    EXPECT_EQ(FindReferencedTexture("page0", &loading), pScenePage);
    // Logo is in the loading node alone. With a scene present there is no second search, so the
    // result is null.
    EXPECT_EQ(FindReferencedTexture("Logo", &loading), nullptr);
    EXPECT_NE(pOnlyLoading, nullptr);
    // The scene is a local object, so the opus drops its pointer before the engine, the scene and
    // the opus are taken down.
    pOpus->SetCurrentScene(0, nullptr);
    DestroyEngine();
    scene.Release();
    loading.Release();
    DestroyOpus();
}

// The sample production, packed from its content folder as the build packs it: its scene lists a painted
// texture and a texture tree, and both load from the package.
TEST(SampleProductionTextures, ThePaintedTextureAndTheTextureTreeLoadFromThePackage)
{
    CTempFolder folder;
    const auto package = folder.Get() / "Quellory.dat";
    CContentPacker packer;
    // Packs straight from the source tree, so the test needs the content folder at KV_SOURCE_DIR
    // and fails with the packer's own error text.
    ASSERT_TRUE(packer.Pack(std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory", package)) << packer.GetError();
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.string()));

    // Both guards are created before the readers are registered and last until the test ends, so
    // they enclose the registration.
    CScopedAssetReader restoreTrees("TEXTURE_TREE", nullptr);
    CScopedAssetReader restoreTextures("TEXTURE", nullptr);
    RegisterTextureTreeReader();
    RegisterTextureReaders();
    CEngineNode node(CEngineNode::NODE_KIND_SCENE);
    node.SetName("Scene_Quellory");
    // The two manifests are read in turn into the same node, which collects the tree from one and
    // the painted texture from the other.
    for (const char* szManifest : {"TextureTrees.script", "Textures.script"})
    {
        SCOPED_TRACE(szManifest);
        CScript script;
        OpenScript(&pak, node.GetAssetKey(szManifest), script, std::string());
        ASSERT_NE(script.GetEntity("ASSETS", 0), nullptr);
        ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, &pak);
    }
    ASSERT_NE(node.FindTexture("Pinwheel"), nullptr) << "listed in the scene's Textures manifest";
    ASSERT_EQ(node.GetTextureTrees().GetCount(), 1u);
    auto* pTree = dynamic_cast<CTextureTree*>(node.GetTextureTrees().Get(0));
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetName(), "Swirl");
    auto* pBlend = dynamic_cast<CTextureNodeBlend*>(pTree->GetRootNode());
    ASSERT_NE(pBlend, nullptr);
    EXPECT_FALSE(pBlend->IsDirty());
    EXPECT_EQ(pBlend->GetChildren().GetCount(), 2u);
    EXPECT_EQ(pTree->GetAllNodes().GetCount(), 4u);
    // The tree and blend pointers above belong to what the node held and are not used past this
    // line.
    node.Release();

    // The manifest's reader uses the engine's device; the same script on a device of the test's own shows
    // what is uploaded.
    const std::string strKey = "Assets\\Textures\\Pinwheel.script";
    SScriptDocument document;
    ASSERT_NE(document.LoadFromPak(&pak, strKey, "TEXTURE"), nullptr);
    CUploadDevice device;
    CGraphicsDeviceChildren children;
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(document.m_pRoot, strKey, &pak, &device, &children));
    ASSERT_NE(pTexture, nullptr);
    ASSERT_NE(pTexture->GetShaderResourceView(), nullptr);
    EXPECT_EQ(pTexture->GetWidth(), 256u);
    EXPECT_EQ(device.m_iCreations, 1);
    // Black and white are counted separately, so that a texel of another colour falls into neither
    // count.
    uint32_t uiBlack = 0;
    uint32_t uiWhite = 0;
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x)
        {
            const uint32_t uiWord = device.Word(x, y);
            uiBlack += uiWord == PAINT_BLACK ? 1u : 0u;
            uiWhite += uiWord == PAINT_WHITE ? 1u : 0u;
        }
    // The sum of 65536 means that no third colour, and no blended edge, occurs in the 256 x 256
    // texels.
    EXPECT_EQ(uiBlack + uiWhite, 256u * 256u);
    // Each colour needs more than 21845 texels, a third of the image. This proves that both are
    // well represented without fixing the exact outline of the sectors.
    EXPECT_GT(uiWhite, 256u * 256u / 3);
    EXPECT_GT(uiBlack, 256u * 256u / 3);
}
