/*
 * Packs small source folders of generated PNG pictures and TEXTURE scripts, then opens the package
 * and checks what the pictures have become. MakePicture and ToPng supply the input; Pack lets a
 * CTexturePackPlan scan the folder, hands the plan's step to a CContentPacker and reads the
 * finished package into a map; ReadPayload unpacks one texture entry from that map. Other tests
 * expect a refusal with a certain error text, or a report of pictures that were not found. The
 * last one packs the sample production and loads its texture through a recording graphics device.
 */
#include "Content/kv_TexturePacker.h"

#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_Texture.h"
#include "Assets/kv_TexturePayload.h"
#include "Assets/kv_TextureReader.h"
#include "Content/kv_Bc7Encoder.h"
#include "Content/kv_PakReader.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "kv_ContentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if __has_include(<stb_image_write.h>)
#include <stb_image_write.h>
#else
#include <stb/stb_image_write.h>
#endif

using namespace Korvane;
using namespace ContentTest;

namespace
{
    // A picture of soft colour bands with an alpha ramp, as PNG bytes.
    SRgbaImage MakePicture(uint32_t uiWidth, uint32_t uiHeight)
    {
        SRgbaImage picture;
        picture.m_uiWidth = uiWidth;
        picture.m_uiHeight = uiHeight;
        picture.m_Texels.resize(static_cast<size_t>(uiWidth) * uiHeight * 4);
        for (uint32_t y = 0; y < uiHeight; ++y)
            for (uint32_t x = 0; x < uiWidth; ++x)
            {
                // Texels lie row by row without padding, four bytes each in the order red, green,
                // blue, alpha.
                uint8_t* p = picture.m_Texels.data() + (static_cast<size_t>(y) * uiWidth + x) * 4;
                p[0] = static_cast<uint8_t>(x * 255 / uiWidth);
                p[1] = static_cast<uint8_t>(y * 255 / uiHeight);
                // A diagonal sawtooth that climbs from 0 to 252 and starts again every 64 steps of
                // x + y.
                p[2] = static_cast<uint8_t>((x + y) % 64 * 4);
                // Alpha falls from 255 at the top and stays at 128 or above, since y * 128 /
                // uiHeight is at most 127.
                p[3] = static_cast<uint8_t>(255 - y * 128 / uiHeight);
            }
        return picture;
    }

    std::string ToPng(const SRgbaImage& picture)
    {
        std::string bytes;
        // The writer passes its output to the callback, possibly in pieces, so each is appended.
        // The lambda captures nothing because it has to convert to a plain C function pointer; the
        // string reaches it as the context argument.
        stbi_write_png_to_func([](void* pContext, void* pData, int iSize) { static_cast<std::string*>(pContext)->append(static_cast<char*>(pData), static_cast<size_t>(iSize)); },
                               &bytes, static_cast<int>(picture.m_uiWidth), static_cast<int>(picture.m_uiHeight), 4, picture.m_Texels.data(),
                               static_cast<int>(picture.m_uiWidth * 4));
        return bytes;
    }

    // Peak signal-to-noise ratio in decibels over all bytes, alpha included; higher means closer.
    // Both vectors must have the same length and not be empty, as the loop indexes b by the size
    // of a.
    double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        double dSquared = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            dSquared += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
        const double dMse = dSquared / static_cast<double>(a.size());
        // Equal images have no error to divide by, so they get a fixed high value.
        return dMse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / dMse) : 99.0;
    }

    // Gives all entries of the package by key. When scanning or packing fails the map is empty and
    // the error goes to pError, if there is one; callers test for emptiness to tell the two apart.
    // The plan belongs to the caller, who can ask it for missing pictures afterwards.
    std::map<std::string, std::vector<uint8_t>> Pack(const CTempFolder& source, CTexturePackPlan& plan, std::string* pError = nullptr)
    {
        std::map<std::string, std::vector<uint8_t>> entries;
        // The package is written to a folder of its own, so it cannot become part of the source
        // being packed.
        CTempFolder output;
        if (!plan.Scan(source.Get()))
        {
            if (pError != nullptr)
                *pError = plan.GetError();
            return entries;
        }
        CContentPacker packer({plan.MakePackStep()});
        if (!packer.Pack(source.Get(), output.Get() / "Out.dat"))
        {
            if (pError != nullptr)
                *pError = packer.GetError();
            return entries;
        }
        CPakReader reader;
        EXPECT_TRUE(reader.OpenPackage((output.Get() / "Out.dat").string()));
        for (const auto& [strKey, entry] : reader.GetEntries())
        {
            reader.Seek(strKey);
            // Indexing the map creates the entry's vector, which the reader then fills. Seek has
            // to come first, as it selects the entry to read from.
            reader.ReadBytes(entries[strKey], entry.m_ullSize);
        }
        return entries;
    }

    // The unpacked bytes go into the caller's vector and the view's subresources carry raw
    // pointers, so the vector has to stay alive and unchanged while the view is in use. The first
    // test reuses one vector for two payloads, but only after it has finished with the first view.
    STextureImageView ReadPayload(const std::vector<uint8_t>& entry, ETextureImageLayout eLayout, bool bCube, std::vector<uint8_t>& image)
    {
        std::string strError;
        EXPECT_TRUE(UnpackTextureEntry(entry.data(), entry.size(), image, strError)) << strError;
        STextureImageView view;
        EXPECT_TRUE(ParseTextureImage(image, eLayout, bCube, view, strError)) << strError;
        return view;
    }
}

TEST(TexturePacker, PicturesBecomeThePayloadsTheirScriptsName)
{
    CTempFolder source;
    const SRgbaImage picture = MakePicture(64, 32);
    source.Write("Assets/Textures/wall.png", ToPng(picture));
    source.Write("Assets/Textures/Wall.script", "TEXTURE Wall\n{\n    filename = wall.png\n}\n");
    source.Write("Assets/Masks/stencil.png", ToPng(MakePicture(6, 5)));
    // The payload's name comes from the picture and loses the ".a" as well: stencil.a.png is
    // looked up below as stencil.texture.
    source.Write("Assets/Masks/Stencil.script", "TEXTURE Stencil\n{\n    type = mask\n    filename = stencil.a.png\n}\n");
    source.Write("Assets/Masks/stencil.a.png", ToPng(MakePicture(6, 5)));
    // Text in place of a picture shows that a file no script names is stored without being
    // decoded.
    source.Write("Assets/Loose/unnamed.png", "not a picture, stored as it is");

    CTexturePackPlan plan;
    std::string strError;
    const auto entries = Pack(source, plan, &strError);
    ASSERT_FALSE(entries.empty()) << strError;
    EXPECT_TRUE(plan.GetUnpackedPictures().empty());
    // A picture that was turned into a payload is not stored a second time under its own name.
    EXPECT_EQ(entries.count("Assets\\Textures\\wall.png"), 0u);
    EXPECT_EQ(entries.count("Assets\\Loose\\unnamed.png"), 1u);
    // The plain stencil.png is named by no script; the payload comes from stencil.a.png.
    EXPECT_EQ(entries.count("Assets\\Masks\\stencil.png"), 1u);

    // "2D": BC7 with the full chain 64x32 .. 1x1, close to the source.
    ASSERT_EQ(entries.count("Assets\\Textures\\wall.texture"), 1u);
    std::vector<uint8_t> image;
    const STextureImageView wall = ReadPayload(entries.at("Assets\\Textures\\wall.texture"), ETextureImageLayout::BC7, false, image);
    EXPECT_EQ(wall.m_Header.m_uiWidth, 64);
    EXPECT_EQ(wall.m_Header.m_uiHeight, 32);
    // The longer side counts: 64, 32, 16, 8, 4, 2, 1 are seven levels, although the height reaches
    // 1 one level earlier.
    EXPECT_EQ(wall.m_Header.m_uiMipCount, 7);
    EXPECT_EQ(wall.m_Header.m_uiArraySize, 1);
    ASSERT_EQ(wall.m_Subresources.size(), 7u);
    // BC7 stores blocks of 4x4 texels in 16 bytes, so a row of 64 texels is 16 blocks of 16 bytes.
    EXPECT_EQ(wall.m_Subresources[0].m_uiRowPitch, 16u * 16u);
    EXPECT_EQ(wall.m_Subresources[6].m_uiByteSize, 16u); // 1x1 is one block
    const std::vector<uint8_t> decoded = DecodeBc7Image(wall.m_Subresources[0].m_pData, wall.m_Subresources[0].m_uiByteSize, 64, 32);
    // 38 dB corresponds to a mean squared error of about 10, or roughly 3 steps out of 255 per
    // channel.
    EXPECT_GE(Psnr(picture.m_Texels, decoded), 38.0);

    // "mask" (any case): RGBA8 texels exactly as the picture has them, mips down to 1x1.
    ASSERT_EQ(entries.count("Assets\\Masks\\stencil.texture"), 1u);
    const STextureImageView mask = ReadPayload(entries.at("Assets\\Masks\\stencil.texture"), ETextureImageLayout::RGBA8, false, image);
    // Sizes are halved and rounded down: 6x5, 3x2, 1x1.
    EXPECT_EQ(mask.m_Header.m_uiMipCount, 3);
    ASSERT_EQ(mask.m_Subresources.size(), 3u);
    // Six texels of four bytes with no padding, which is why the whole level can be compared with
    // the picture's bytes below.
    EXPECT_EQ(mask.m_Subresources[0].m_uiRowPitch, 24u);
    const SRgbaImage small = MakePicture(6, 5);
    EXPECT_EQ(std::vector<uint8_t>(mask.m_Subresources[0].m_pData, mask.m_Subresources[0].m_pData + mask.m_Subresources[0].m_uiByteSize),
              small.m_Texels);
    EXPECT_EQ(mask.m_Subresources[2].m_uiCarried0, 1u); // the carried fields hold each level's size
    // The height of level 1: 5 halved and rounded down.
    EXPECT_EQ(mask.m_Subresources[1].m_uiCarried1, 2u);
}

TEST(TexturePacker, ACubeMapStripBecomesSixFacesEachWithItsMips)
{
    CTempFolder source;
    // Six faces of 8x8 side by side.
    SRgbaImage strip = MakePicture(48, 8);
    // Face i is a flat colour i * 40, so the order can be seen.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 48; ++x)
            for (int c = 0; c < 4; ++c)
                strip.m_Texels[(y * 48 + x) * 4 + c] = static_cast<uint8_t>(c == 3 ? 255 : x / 8 * 40);
    source.Write("Assets/Textures/sky.png", ToPng(strip));
    source.Write("Assets/Textures/Sky.script", "TEXTURE Sky\n{\n    type = CUBEMAP\n    filename = sky.png\n}\n");
    CTexturePackPlan plan;
    std::string strError;
    const auto entries = Pack(source, plan, &strError);
    ASSERT_EQ(entries.count("Assets\\Textures\\sky.texture"), 1u) << strError;
    std::vector<uint8_t> image;
    const STextureImageView sky = ReadPayload(entries.at("Assets\\Textures\\sky.texture"), ETextureImageLayout::BC7, true, image);
    EXPECT_EQ(sky.m_Header.m_uiArraySize, 6);
    EXPECT_EQ(sky.m_Header.m_uiMipCount, 4);
    // Six faces with the four levels 8, 4, 2 and 1 each.
    ASSERT_EQ(sky.m_Subresources.size(), 24u);
    for (uint32_t uiFace = 0; uiFace < 6; ++uiFace)
    {
        uint8_t aucTexels[64];
        // Subresources run through all levels of one face before the next face begins, so the
        // smallest level of face 2 is number 2 * 4 + 3 = 11. A flat face keeps its colour down to
        // 1x1 only if each face is reduced separately; a strip reduced as a whole would mix
        // neighbours.
        ASSERT_TRUE(DecodeBc7Block(sky.m_Subresources[uiFace * 4 + 3].m_pData, aucTexels)); // its 1x1 mip
        EXPECT_NEAR(aucTexels[0], uiFace * 40, 1) << "face " << uiFace;
    }
}

namespace
{
    struct SRefusalCase
    {
        const char* m_szName;
        const char* m_szScript;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        // Only a part of the message, searched for in the full error text.
        const char* m_szError;
    };

    // Each row breaks one rule. The 6x8 picture fails because the default type is stored as BC7; a
    // mask of 6x5 is accepted in the first test. A cube map strip must be six times as wide as
    // high, which 8x8 is not. In the last row both scripts lead to the same payload, which cannot
    // be 2D and MASK at once.
    const SRefusalCase REFUSAL_CASES[] = {
        {"unknown_type", "TEXTURE A\n{\n    type = VOLUME\n    filename = a.png\n}\n", 8, 8, "does not read"},
        {"bc7_size_not_a_multiple_of_4", "TEXTURE A\n{\n    filename = a.png\n}\n", 6, 8, "multiples of 4"},
        {"cube_that_is_no_strip", "TEXTURE A\n{\n    type = CUBEMAP\n    filename = a.png\n}\n", 8, 8, "six square faces"},
        {"one_payload_in_two_types",
         "TEXTURE A\n{\n    filename = a.png\n}\nTEXTURE B\n{\n    type = MASK\n    filename = a.png\n}\n", 8, 8, "as 2D by"},
    };

    class TexturePackerRefuses : public ::testing::TestWithParam<SRefusalCase>
    {
    };
}

TEST_P(TexturePackerRefuses, WhatThePlayerCouldNotRead)
{
    const SRefusalCase& row = GetParam();
    CTempFolder source;
    source.Write("Assets/Textures/a.png", ToPng(MakePicture(row.m_uiWidth, row.m_uiHeight)));
    source.Write("Assets/Textures/A.script", row.m_szScript);
    CTexturePackPlan plan;
    std::string strError;
    // One bad script refuses the whole package, not just its own texture.
    EXPECT_TRUE(Pack(source, plan, &strError).empty());
    EXPECT_NE(strError.find(row.m_szError), std::string::npos) << strError;
}

INSTANTIATE_TEST_SUITE_P(Scripts, TexturePackerRefuses, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const ::testing::TestParamInfo<SRefusalCase>& info) { return std::string(info.param.m_szName); });

TEST(TexturePacker, APictureNoFileProvidesIsReported)
{
    CTempFolder source;
    source.Write("Assets/Textures/A.script", "TEXTURE A\n{\n    filename = Missing.png\n}\n");
    source.Write("Assets/Textures/missing.png", ToPng(MakePicture(4, 4))); // keys are exact: another case is another file
    CTexturePackPlan plan;
    // A missing picture does not stop the packing; it is only listed by the plan, for the caller
    // to act on.
    EXPECT_FALSE(Pack(source, plan).empty());
    const std::vector<std::string> missing = plan.GetUnpackedPictures();
    ASSERT_EQ(missing.size(), 1u);
    // The key that was looked for, followed by the script that names it.
    EXPECT_EQ(missing[0], "Assets\\Textures\\Missing.png (Assets\\Textures\\A.script)");
}

TEST(TexturePacker, ABrokenPictureStopsThePacking)
{
    CTempFolder source;
    // Starts with the same four bytes as a real PNG, so the failure comes from what follows them.
    source.Write("Assets/Textures/a.png", "\x89PNG but not really");
    source.Write("Assets/Textures/A.script", "TEXTURE A\n{\n    filename = a.png\n}\n");
    CTexturePackPlan plan;
    std::string strError;
    EXPECT_TRUE(Pack(source, plan, &strError).empty());
    EXPECT_NE(strError.find("cannot be read"), std::string::npos) << strError;
}

namespace
{
    // The source tree as this build sees it: under Wine the build machine's root is the Z: drive.
    std::filesystem::path SourceFolder()
    {
#if defined(_WIN32)
        // Prefixing the drive works only if KV_SOURCE_DIR is an absolute path that starts with a
        // slash.
        std::string strPath = std::string("Z:") + KV_SOURCE_DIR;
        for (char& c : strPath)
            if (c == '/')
                c = '\\';
        return strPath;
#else
        return KV_SOURCE_DIR;
#endif
    }
}

// The sample production packed as the build packs it: its TEXTURE script reads its payload back into a
// BC7 sRGB texture with the picture's full mip chain.
TEST(SampleProduction, ItsTextureScriptReadsItsPayload)
{
    const std::filesystem::path source = SourceFolder() / "content" / "Quellory";
    CTexturePackPlan plan;
    ASSERT_TRUE(plan.Scan(source)) << plan.GetError();
    CTempFolder output;
    CContentPacker packer({plan.MakePackStep()});
    ASSERT_TRUE(packer.Pack(source, output.Get() / "Quellory.dat")) << packer.GetError();
    EXPECT_TRUE(plan.GetUnpackedPictures().empty());

    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage((output.Get() / "Quellory.dat").string()));
    const std::string strKey = "Assets\\Textures\\Quellory.script";
    SScriptDocument document;
    ASSERT_NE(document.LoadFromPak(&pak, strKey, "TEXTURE"), nullptr);
    // Notes the calls made to it as text, so the upload can be checked without graphics hardware.
    KorvaneTest::CRecordingGraphicsDevice device;
    CGraphicsDeviceChildren children;
    // The pointer takes ownership of the texture. Being declared after the device and the children
    // list, it is destroyed before both.
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(document.m_pRoot, strKey, &pak, &device, &children));
    ASSERT_NE(pTexture, nullptr);
    ASSERT_NE(pTexture->GetTexture2D(), nullptr);
    EXPECT_EQ(pTexture->GetName(), "Quellory");
    EXPECT_EQ(pTexture->GetWidth(), 256u);
    EXPECT_EQ(pTexture->GetHeight(), 256u);
    EXPECT_EQ(pTexture->GetTexture2D()->GetFormat(), TEXTURE_FORMAT_BC7_UNORM_SRGB);
    // The call is compared as one complete string, so a change to any argument or to the device's
    // wording makes this fail. A side of 256 halves eight times before it reaches 1, which gives a
    // full chain of nine levels.
    EXPECT_NE(std::find(device.GetCalls().begin(), device.GetCalls().end(),
                        "CreateTextureFromImage 256 256 9 1 9 true false"),
              device.GetCalls().end());
}
