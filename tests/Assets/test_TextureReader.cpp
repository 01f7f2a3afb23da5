/*
 * Turns small script texts into textures, description records and texture images, then checks what
 * the readers build, register and report. For textures, a fixture packs payloads and one table
 * row's script into a package, the reader runs against a recording device, and the test compares
 * the asset, the device texture, the list of device children and the last message. Description
 * rows follow the same pattern with a plain file and a filled-in record, and need no device. The
 * remaining tests cover absent input, image lookup by texture name and loading through a manifest.
 */
#include "Assets/kv_TextureReader.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_ContentDesc.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_Texture.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_TextureImage.h"
#include "Scene/kv_EngineNode.h"
#include "support/kv_AssetLoadingSupport.h"
#include "support/kv_TexturePayloadSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;
using KorvaneTest::MakeTextureImage;
using KorvaneTest::NaturalSubresources;
using KorvaneTest::PackTextureEntry;

namespace
{
    // Keeps what the device was handed for a texture image: the header, and per sub-resource its size
    // and first byte (the fixtures fill sub-resource i with i + 1).
    class CImageDevice : public KorvaneTest::CRecordingGraphicsDevice
    {
    public:
        // Copies the header and the fill bytes before passing the call on, so the test can compare
        // them after the reader's buffers are gone. Every entry must hold at least one byte,
        // because its first byte is read. The texture returned is the one the base class makes.
        CTexture2D* CreateTextureFromImage(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources,
                                           bool bSRGB, bool bCube) override
        {
            m_Header = header;
            // Without this reset a second call would append to the first call's fills, and the
            // list would no longer describe a single texture.
            m_Fills.clear();
            for (const STextureSubresourceData& entry : subresources)
                m_Fills.push_back(entry.m_pData[0]);
            return CRecordingGraphicsDevice::CreateTextureFromImage(header, subresources, bSRGB, bCube);
        }

        STextureImageHeader m_Header;
        // Stays empty when a texture is made without the call above, which is how the blank and
        // generator rows show that no payload reached the device.
        std::vector<int> m_Fills;
    };

    // Serves both as the package entry that holds the row's script and as the key given to
    // ReadTexture. The payload entries sit in the same folder, where the missing-payload row
    // expects none.png to be looked for as none.texture.
    constexpr const char* SCRIPT_KEY = "Assets\\Textures\\Wall.script";

    // Sequence(3) gives {1, 2, 3}, the fills of three sub-resources handed over in order; a count
    // of zero gives an empty list.
    std::vector<int> Sequence(int iCount)
    {
        std::vector<int> values;
        for (int i = 1; i <= iCount; ++i)
            values.push_back(i);
        return values;
    }

    // One script body and its expected outcome. Format, cube flag and fills are compared only when
    // a texture is made, and the message only when none is made. A null message leaves the message
    // unchecked; it does not demand silence.
    struct STextureCase
    {
        const char* m_szName;
        const char* m_szBody;
        bool m_bMakesTexture;
        int m_iFormat;
        bool m_bCube;
        std::vector<int> m_Fills;      // sub-resources handed over, in order
        const char* m_szMessage;       // what the last message must hold, or null
    };

    // Fill counts are mip levels times slices: wall has 3 x 1 = 3, sky has 2 x 6 = 12. The mask
    // row that names wall.png fails because an 8x8 BC7 level takes four 16-byte blocks, 64 bytes,
    // while RGBA8 needs 8 rows of 32 bytes, 256. A generator wins over a filename: the row giving
    // both expects RGBA8 and no fills. Messages are matched as substrings, so a rewording in the
    // reader has to be carried over here.
    const STextureCase TEXTURE_CASES[] = {
        {"bc7_2d_payload", "type = 2D\nfilename = wall.png\n", true, TEXTURE_FORMAT_BC7_UNORM_SRGB, false, Sequence(3), nullptr},
        {"type_absent_is_2d", "filename = wall.png\n", true, TEXTURE_FORMAT_BC7_UNORM_SRGB, false, Sequence(3), nullptr},
        {"lower_case_mask_is_rgba8", "type = mask\nfilename = stencil.png\n", true, TEXTURE_FORMAT_R8G8B8A8_UNORM, false, Sequence(1),
         nullptr},
        {"cubemap_face_after_face", "type = CubeMap\nfilename = sky.png\n", true, TEXTURE_FORMAT_BC7_UNORM_SRGB, true, Sequence(12),
         nullptr},
        {"blank_of_the_script_size", "width = 16\nheight = 8\n", true, TEXTURE_FORMAT_R8G8B8A8_UNORM, false, {}, nullptr},
        {"missing_payload", "filename = none.png\n", false, 0, false, {}, "Texture payload missing: Assets\\Textures\\none.texture"},
        {"payload_with_two_slices", "filename = pair.png\n", false, 0, false, {}, "array size is 2, not 1"},
        {"mask_payload_too_short_for_rgba8", "type = MASK\nfilename = wall.png\n", false, 0, false, {}, "64 bytes hold fewer than its 8 rows"},
        {"garbage_payload", "filename = junk.png\n", false, 0, false, {}, "does not unpack"},
        {"blank_without_a_size_is_99999", "type = 2D\n", false, 0, false, {}, "99999x99999"},
        {"blank_past_the_device_limit", "width = 16385\nheight = 4\n", false, 0, false, {}, "16385x4"},
        {"cubemap_without_filename", "type = CUBEMAP\n", false, 0, false, {}, "no filename"},
        {"generator_paints_rgba8_not_the_payload", "GENERATOR = circle\nwidth = 64\nheight = 64\nfilename = wall.png\n", true,
         TEXTURE_FORMAT_R8G8B8A8_UNORM, false, {}, nullptr},
        {"generator_without_a_size_is_99999", "GENERATOR = grid\ncell_width = 4\ncell_height = 4\n", false, 0, false, {}, "99999x99999"},
        {"generator_past_the_device_limit", "GENERATOR = circle\nwidth = 16385\nheight = 16\n", false, 0, false, {}, "16385x16"},
        {"boogie_circle_without_sector_counts", "GENERATOR = boogie_circle\nwidth = 16\nheight = 16\n", false, 0, false, {},
         "needs elements_no and colors_per_element"},
        {"boogie_circle_with_too_many_sectors", "GENERATOR = boogie_circle\nwidth = 16\nheight = 16\nelements_no = 99999\ncolors_per_element = 99999\n",
         false, 0, false, {}, "99999 x 99999 sectors"},
        {"grid_cell_of_zero", "GENERATOR = grid\nwidth = 8\nheight = 8\ncell_width = 0\ncell_height = 4\n", false, 0, false, {},
         "grid cell of 0x4"},
        {"unknown_generator", "GENERATOR = plasma\nwidth = 8\nheight = 8\n", false, 0, false, {}, "no painter is called plasma"},
        // A generator's size falls back to 99999 without width and height: no
        // device texture is asked for (nothing of that size is allocated).
        {"circle_generator_without_a_size", "GENERATOR = circle\n", false, 0, false, {}, nullptr},
        {"boogie_circle_generator_without_a_size", "GENERATOR = boogie_circle\n", false, 0, false, {}, nullptr},
        {"grid_mask_generator_without_a_size", "type = MASK\nGENERATOR = grid\n", false, 0, false, {}, nullptr},
        {"unknown_type", "type = VOLUME\nfilename = wall.png\n", false, 0, false, {}, nullptr},
    };

    // Gives each row its own folder, package, device and child list, so nothing made for one row
    // can be counted in another. Members are destroyed in reverse order, after the test body's own
    // texture, so the package reader goes before the folder that holds its file.
    class TextureRead : public ::testing::TestWithParam<STextureCase>
    {
    protected:
        void SetUp() override
        {
            // The arguments are width, height, mip levels and slices. The final false gives the
            // mask uncompressed data, unlike the block-compressed textures below, because a mask
            // is read as RGBA8.
            const std::string strMask = MakeTextureImage(4, 4, 1, 1, NaturalSubresources(4, 4, 1, 1, false));
            // Every row sees all the payloads and differs only in the script entry. In
            // junk.texture the second number, 16, agrees with the sixteen filler bytes after it,
            // so the bytes themselves are what the row expects to be reported as not unpacking.
            const PakEntries entries = {
                {"Assets\\Textures\\wall.texture", PackTextureEntry(MakeTextureImage(8, 8, 3, 1, NaturalSubresources(8, 8, 3, 1, true)))},
                {"Assets\\Textures\\stencil.texture", PackTextureEntry(strMask)},
                {"Assets\\Textures\\sky.texture", PackTextureEntry(MakeTextureImage(8, 8, 2, 6, NaturalSubresources(8, 8, 2, 6, true)))},
                {"Assets\\Textures\\pair.texture", PackTextureEntry(MakeTextureImage(8, 8, 1, 2, NaturalSubresources(8, 8, 1, 2, true)))},
                {"Assets\\Textures\\junk.texture", KorvaneTest::U32(512) + KorvaneTest::U32(16) + std::string(16, '\x33')},
                {SCRIPT_KEY, Entity("TEXTURE", "Wall", GetParam().m_szBody)},
            };
            // A fatal failure here makes GoogleTest skip the test body, so the reader never runs
            // on an unopened package.
            ASSERT_TRUE(m_Pak.OpenPackage(m_Folder.Write("Textures.dat", MakePackage(entries)).string()));
            // The last message outlives a single test. Left in place, a message from an earlier
            // row could satisfy the substring check of this one.
            ClearLastMessage();
        }

        CTempFolder m_Folder;
        CPakReader m_Pak;
        CImageDevice m_Device;
        CGraphicsDeviceChildren m_Children;
    };
}

TEST_P(TextureRead, MakesTheDeviceTextureTheScriptAsksFor)
{
    const STextureCase& row = GetParam();
    SScriptDocument document;
    ASSERT_NE(document.LoadFromPak(&m_Pak, SCRIPT_KEY, "TEXTURE"), nullptr);
    // The reader returns a raw pointer that the caller owns. Rows that make no device texture
    // still get an asset with its name and kind, so a null result is a failure for every row.
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(document.m_pRoot, SCRIPT_KEY, &m_Pak, &m_Device, &m_Children));
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetName(), "Wall");
    EXPECT_EQ(pTexture->GetKind(), ASSET_KIND_TEXTURE);

    CTexture2D* pTexture2D = pTexture->GetTexture2D();
    // A refused script leaves the asset without texture, view or size, and adds nothing to the
    // child list.
    if (!row.m_bMakesTexture)
    {
        EXPECT_EQ(pTexture2D, nullptr);
        EXPECT_EQ(pTexture->GetShaderResourceView(), nullptr);
        EXPECT_EQ(pTexture->GetWidth(), 0u);
        EXPECT_EQ(m_Children.GetTextures().GetCount(), 0u);
        // Searching for the common prefix catches every creation call whose recorded text contains
        // it, so the script has to be refused before the device is asked, not after a failed
        // attempt.
        for (const std::string& strCall : m_Device.GetCalls())
            EXPECT_EQ(strCall.find("CreateTexture"), std::string::npos) << strCall;
        if (row.m_szMessage != nullptr)
        {
            EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
        }
        // The checks below dereference the device texture, which is null for these rows.
        return;
    }
    ASSERT_NE(pTexture2D, nullptr);
    EXPECT_EQ(pTexture2D->GetName(), "Wall");
    EXPECT_EQ(pTexture2D->GetFormat(), row.m_iFormat);
    EXPECT_EQ(pTexture2D->IsCube(), row.m_bCube);
    EXPECT_EQ(pTexture->GetWidth(), pTexture2D->GetWidth());
    EXPECT_EQ(pTexture->GetHeight(), pTexture2D->GetHeight());
    ASSERT_NE(pTexture->GetShaderResourceView(), nullptr);
    EXPECT_EQ(pTexture->GetShaderResourceView()->GetTexture(), pTexture2D);
    // The new texture has to be registered exactly once, and as the same object the asset points
    // to, not a second one.
    ASSERT_EQ(m_Children.GetTextures().GetCount(), 1u);
    EXPECT_EQ(m_Children.GetTextures().Get(0), pTexture2D);
    EXPECT_EQ(m_Device.m_Fills, row.m_Fills);
}

// The row name becomes the last part of the test name, so it has to be unique and made of letters,
// digits and underscores; GoogleTest rejects other names.
INSTANTIATE_TEST_SUITE_P(Scripts, TextureRead, ::testing::ValuesIn(TEXTURE_CASES),
                         [](const ::testing::TestParamInfo<STextureCase>& info) { return std::string(info.param.m_szName); });

// With a null package there is nowhere to fetch wall.png from. The script does name a file, so the
// reader may not fall back to a blank texture, and the device must not receive a single call of
// any kind.
TEST(TextureReadLoose, AFileNameWithoutAPackageMakesNoDeviceTexture)
{
    CTempFolder folder;
    SScriptDocument document;
    ASSERT_NE(document.LoadFromFile(folder.Write("Wall.script", Entity("TEXTURE", "Wall", "filename = wall.png\n")).string(), "TEXTURE"),
              nullptr);
    CImageDevice device;
    CGraphicsDeviceChildren children;
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(document.m_pRoot, "", nullptr, &device, &children));
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetTexture2D(), nullptr);
    EXPECT_TRUE(device.GetCalls().empty());
}

// Separates no asset at all from an asset without a device texture: an absent file, a script whose
// entity is a SOUND and a null root each give null.
TEST(TextureReadLoose, AMissingOrEmptyScriptMakesNoTexture)
{
    CTempFolder folder;
    EXPECT_EQ(LoadTexture(folder.GetRoot() + "Absent.script", "", nullptr), nullptr);
    EXPECT_EQ(LoadTexture(folder.Write("Other.script", Entity("SOUND", "Theme")).string(), "", nullptr), nullptr);
    CImageDevice device;
    CGraphicsDeviceChildren children;
    EXPECT_EQ(ReadTexture(nullptr, "", nullptr, &device, &children), nullptr);
}

namespace
{
    // Holds the whole expected record. Fields the helpers below leave alone keep the defaults of
    // STexture2DDesc, so each row also checks that keys missing from the script change nothing
    // unexpected.
    struct SDescriptionCase
    {
        const char* m_szName;
        const char* m_szBody;
        STexture2DDesc m_Expected;
    };

    // Type and generator are passed in upper case because the record stores them that way whatever
    // the script's spelling; the file name keeps its case.
    STexture2DDesc Desc(const char* szType, const char* szFile, const char* szGenerator, uint32_t uiWidth, uint32_t uiHeight)
    {
        STexture2DDesc desc;
        desc.m_strName = "Wall";
        desc.m_strType = szType;
        desc.m_strFileName = szFile;
        desc.m_strGenerator = szGenerator;
        desc.m_uiWidth = uiWidth;
        desc.m_uiHeight = uiHeight;
        return desc;
    }

    // The script gives no size, so width and height fall back to 99999 and the radius to half of
    // that in whole numbers, 99999 / 2 = 49999. The colour 4278255360 in the row is 0xFF00FF00
    // written in decimal.
    STexture2DDesc Circle()
    {
        STexture2DDesc desc = Desc("2D", "", "CIRCLE", 99999, 99999);
        desc.m_uiColor = 0xFF00FF00u;
        desc.m_fScale = -99999.9f;
        desc.m_bFilled = 1;
        desc.m_uiRadius = 49999;
        return desc;
    }

    // The row gives cell_width but leaves out cell_height, so only the height carries the fallback
    // of 99999.
    STexture2DDesc Grid()
    {
        STexture2DDesc desc = Desc("MASK", "", "GRID", 32, 16);
        desc.m_uiCellWidth = 4;
        desc.m_uiCellHeight = 99999;
        return desc;
    }

    // Unlike the circle, this generator is expected to record a missing size as 0, not 99999. The
    // start angle is kept as the number written, 45.
    STexture2DDesc Boogie()
    {
        STexture2DDesc desc = Desc("2D", "", "BOOGIE_CIRCLE", 0, 0);
        desc.m_uiElementsNo = 12;
        desc.m_uiColorsPerElement = 3;
        desc.m_fStartAngle = 45.0f;
        return desc;
    }

    // An empty body still yields type 2D and a size of 0x0, so an absent type is recorded as the
    // default and not as an empty string.
    const SDescriptionCase DESCRIPTION_CASES[] = {
        {"payload", "type = cubemap\nfilename = sky.png\n", Desc("CUBEMAP", "sky.png", "", 0, 0)},
        {"nothing_given", "", Desc("2D", "", "", 0, 0)},
        {"blank", "width = 16\nheight = 8\n", Desc("2D", "", "", 16, 8)},
        {"circle_without_a_size", "GENERATOR = circle\ncolor = 4278255360\nfilled = TRUE\n", Circle()},
        {"grid", "type = mask\nGENERATOR = grid\nwidth = 32\nheight = 16\ncell_width = 4\n", Grid()},
        {"boogie_circle", "GENERATOR = Boogie_Circle\nelements_no = 12\ncolors_per_element = 3\nstart_angle = 45\n", Boogie()},
    };

    class TextureDescription : public ::testing::TestWithParam<SDescriptionCase>
    {
    };
}

// Comparing field by field lets a failure name the field that differs. The script is read from a
// plain file with a null package.
TEST_P(TextureDescription, RecordsWhatTheScriptSays)
{
    const SDescriptionCase& row = GetParam();
    CTempFolder folder;
    STexture2DDesc desc;
    LoadTextureDescription(folder.Write("Wall.script", Entity("TEXTURE", "Wall", row.m_szBody)).string(), desc, "", nullptr);
    const STexture2DDesc& expected = row.m_Expected;
    EXPECT_EQ(desc.m_strName, expected.m_strName);
    EXPECT_EQ(desc.m_strType, expected.m_strType);
    EXPECT_EQ(desc.m_strFileName, expected.m_strFileName);
    EXPECT_EQ(desc.m_strGenerator, expected.m_strGenerator);
    EXPECT_EQ(desc.m_uiWidth, expected.m_uiWidth);
    EXPECT_EQ(desc.m_uiHeight, expected.m_uiHeight);
    EXPECT_EQ(desc.m_uiColor, expected.m_uiColor);
    EXPECT_FLOAT_EQ(desc.m_fScale, expected.m_fScale);
    EXPECT_EQ(desc.m_bFilled, expected.m_bFilled);
    EXPECT_EQ(desc.m_uiRadius, expected.m_uiRadius);
    EXPECT_EQ(desc.m_uiElementsNo, expected.m_uiElementsNo);
    EXPECT_EQ(desc.m_uiColorsPerElement, expected.m_uiColorsPerElement);
    EXPECT_FLOAT_EQ(desc.m_fStartAngle, expected.m_fStartAngle);
    EXPECT_EQ(desc.m_uiCellWidth, expected.m_uiCellWidth);
    EXPECT_EQ(desc.m_uiCellHeight, expected.m_uiCellHeight);
}

INSTANTIATE_TEST_SUITE_P(Scripts, TextureDescription, ::testing::ValuesIn(DESCRIPTION_CASES),
                         [](const ::testing::TestParamInfo<SDescriptionCase>& info) { return std::string(info.param.m_szName); });

// Even an empty TEXTURE entity sets the type to 2D, so a type that is still empty shows that
// nothing was written to the record.
TEST(TextureDescription, AMissingScriptLeavesTheRecordAsItWas)
{
    CTempFolder folder;
    STexture2DDesc desc;
    LoadTextureDescription(folder.GetRoot() + "Absent.script", desc, "", nullptr);
    EXPECT_EQ(desc.m_strName, "");
    EXPECT_EQ(desc.m_strType, "");
}

// The texture is handed to the manager as a raw pointer and is not deleted here; the images only
// refer to it, which is why the test compares pointers.
TEST(TextureImageReader, FindsItsTextureIgnoringCaseAndRecordsItself)
{
    CAssetsManager manager(1);
    CTexture* pWall = new CTextureT<CTexture2D>();
    pWall->SetName("Wall");
    manager.AddTexture(pWall);
    CTempFolder folder;
    SContentDesc desc;

    // WALL in the script finds the texture named Wall, yet the record checked below keeps the
    // script's own spelling.
    std::unique_ptr<CTextureImage> pFound(LoadTextureImage(
        folder.Write("Found.script", Entity("TEXTURE_IMAGE", "Picture", "TEXTURE = WALL\n")).string(), &manager, &desc, "", nullptr));
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->GetName(), "Picture");
    EXPECT_EQ(pFound->GetKind(), ASSET_KIND_TEXTURE_IMAGE);
    EXPECT_EQ(pFound->GetTexture(), pWall);

    // An unknown texture name still makes an image, with a null texture. The null description also
    // shows that recording is optional, and it keeps the count below at one.
    std::unique_ptr<CTextureImage> pMissing(LoadTextureImage(
        folder.Write("Missing.script", Entity("TEXTURE_IMAGE", "Ghost", "TEXTURE = Floor\n")).string(), &manager, nullptr, "", nullptr));
    ASSERT_NE(pMissing, nullptr);
    EXPECT_EQ(pMissing->GetTexture(), nullptr);

    ASSERT_EQ(desc.m_TextureImages.GetCount(), 1u);
    EXPECT_EQ(desc.m_TextureImages.Get(0)->m_strName, "Picture");
    EXPECT_EQ(desc.m_TextureImages.Get(0)->m_strTextureName, "WALL");

    // A missing script, or one without the entity, makes nothing.
    EXPECT_EQ(LoadTextureImage(folder.GetRoot() + "Absent.script", &manager, &desc, "", nullptr), nullptr);
    EXPECT_EQ(LoadTextureImage(folder.Write("Other.script", Entity("TEXTURE", "Wall")).string(), &manager, &desc, "", nullptr), nullptr);
    // Both failed loads were given the description, so an unchanged count shows that nothing is
    // recorded when no image is made.
    EXPECT_EQ(desc.m_TextureImages.GetCount(), 1u);
    manager.Release();
}

// Runs the readers through their registered names, as a manifest does. No device is passed and the
// package holds no wall payload, so only the assets, their links and their records are checked.
TEST(TextureManifest, TexturesAndTheirImagesLoadThroughTheManifest)
{
    CScopedAssetReader texture("TEXTURE", &ReadTextureAsset);
    CScopedAssetReader description("TEXTURE_DESCRIPTION", &ReadTextureDescriptionAsset);
    CScopedAssetReader image("TEXTURE_IMAGE", &ReadTextureImageAsset);
    CTempFolder folder;
    const PakEntries entries = {
        {"Assets\\Textures\\Wall.script", Entity("TEXTURE", "Wall", "type = mask\nfilename = wall.png\n")},
        {"Assets\\TextureImages\\WallImage.script", Entity("TEXTURE_IMAGE", "WallImage", "TEXTURE = wall\n")},
    };
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(folder.Write("Fixture.dat", MakePackage(entries)).string()));
    CScript script;
    // The texture is listed ahead of the image that refers to it, and the image spells the name
    // wall, so the link also relies on a lookup that ignores case.
    script.LoadFile(folder.Write("Manifest.script", Entity("ASSETS", "List", "TEXTURE = Wall\nTEXTURE_IMAGE = WallImage\n")).string());
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    node.SetName("Intro");
    SContentDesc desc;
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), &desc, &node, &pak);

    ASSERT_EQ(node.GetTextures().GetCount(), 1u);
    CTexture* pWall = dynamic_cast<CTexture*>(node.GetTextures().Get(0));
    ASSERT_NE(pWall, nullptr);
    EXPECT_EQ(pWall->GetName(), "Wall");
    ASSERT_EQ(node.GetTextureImages().GetCount(), 1u);
    EXPECT_EQ(static_cast<CTextureImage*>(node.GetTextureImages().Get(0))->GetTexture(), pWall);
    ASSERT_EQ(desc.m_Textures.GetCount(), 1u);
    // The record holds the type in upper case although the script says mask, and the file name
    // exactly as written.
    EXPECT_EQ(desc.m_Textures.Get(0)->m_strType, "MASK");
    EXPECT_EQ(desc.m_Textures.Get(0)->m_strFileName, "wall.png");
    ASSERT_EQ(desc.m_TextureImages.GetCount(), 1u);
    node.Release();
}
