/*
 * Checks that textures painted from scripts arrive on a real Direct3D 11 device with the painter's
 * texels. Scripts come from a temporary file or from the sample package, ReadTexture turns the
 * parsed entity into a texture with a view, and the same painter run on a CTexture2DCPU gives the
 * expected image. The device texels are then read back and compared with it word by word. The last
 * test also loads a texture tree through a scene node's assets manifest, and it is skipped when
 * the package is not there.
 */
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_Texture.h"
#include "Assets/kv_TextureNode.h"
#include "Assets/kv_TexturePainters.h"
#include "Assets/kv_TextureReader.h"
#include "Assets/kv_TextureTree.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/Dx11/kv_ViewDx11.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_Texture2DCPU.h"
#include "Scene/kv_EngineNode.h"
#include "kv_Dx11TestSupport.h"
#include "support/kv_BuiltPackage.h"
#include "support/kv_TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Korvane;

namespace
{
    // The checked cast gives null for a null pointer and for a texture of another class, such as a
    // CTexture2DCPU, so a wrong back end shows up as a failed assertion in the tests.
    ID3D11Texture2D* NativeOf(CTexture2D* pTexture)
    {
        auto* pDx11 = dynamic_cast<CTexture2DDx11*>(pTexture);
        return pDx11 != nullptr ? pDx11->GetNative() : nullptr;
    }


    // Holds the device, the children list handed to ReadTexture, and the script a test parses from
    // its temporary file.
    class TexturePaintDx11 : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_pDevice = std::make_unique<CGraphicsDeviceDx11>();
            ASSERT_TRUE(m_pDevice->CreateD3DDevice());
        }

        // The children are released first, while the device they were made with still exists.
        void TearDown() override
        {
            m_Children.ReleaseAll();
            if (m_pDevice)
            {
                m_pDevice->ReleaseAll();
                m_pDevice->ReleaseNative();
            }
        }

        uint32_t ReadTexel(CTexture2D* pTexture, uint32_t x, uint32_t y)
        {
            return Dx11Test::ReadTexel(m_pDevice->GetNativeDevice(), m_pDevice->GetNativeContext(), NativeOf(pTexture), x, y);
        }

        // Every texel of the device texture equals the CPU painting's.
        void ExpectTexelsOf(CTexture2D* pTexture, const CTexture2DCPU& expected)
        {
            // A fatal assertion in a helper leaves only the helper; the calling test carries on
            // after it.
            ASSERT_NE(NativeOf(pTexture), nullptr);
            // Counts mismatches rather than expecting on each texel, so a wrong 24x16 painting
            // gives one failure instead of up to 384.
            uint32_t uiDifferent = 0;
            for (uint32_t y = 0; y < expected.GetHeight(); ++y)
                for (uint32_t x = 0; x < expected.GetWidth(); ++x)
                    uiDifferent += ReadTexel(pTexture, x, y) != expected.GetWord(x, y) ? 1u : 0u;
            EXPECT_EQ(uiDifferent, 0u);
        }

        // Goes through a real file because the script is loaded by path. Returns the first TEXTURE
        // entity; the tests check it for null. Repeated calls share the one file and the one
        // CScript.
        CEntity* Parse(const std::string& strScript)
        {
            m_ScriptFile.Write(strScript);
            m_Script.LoadFile(m_ScriptFile.String());
            return m_Script.GetEntity("TEXTURE", 0);
        }

        // Declared first and so destroyed last, after the children and the script.
        std::unique_ptr<CGraphicsDeviceDx11> m_pDevice;
        CGraphicsDeviceChildren m_Children;
        KorvaneTest::CTempPath m_ScriptFile{"painted.script"};
        CScript m_Script;
    };
}

// A GENERATOR script gives a sampleable texture on the device whose texels are the painter's.
TEST_F(TexturePaintDx11, APaintedTextureReadsBackFromTheDevice)
{
    // The colour is decimal in the script: 4278190335 is 0xff0000ff, the word handed to
    // PaintCircle below.
    const CEntity* pEntity = Parse("TEXTURE Ring\n{\ntype = 2D\nGENERATOR = circle\nwidth = 24\nheight = 16\ncolor = 4278190335\n}\n");
    ASSERT_NE(pEntity, nullptr);
    // No pak is given, so the texture has to come entirely from the script's own settings.
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(pEntity, "", nullptr, m_pDevice.get(), &m_Children));
    ASSERT_NE(pTexture, nullptr);
    ASSERT_NE(pTexture->GetTexture2D(), nullptr);
    EXPECT_EQ(pTexture->GetWidth(), 24u);
    D3D11_TEXTURE2D_DESC desc{};
    NativeOf(pTexture->GetTexture2D())->GetDesc(&desc);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(desc.BindFlags, static_cast<UINT>(D3D11_BIND_SHADER_RESOURCE));
    EXPECT_EQ(desc.Usage, D3D11_USAGE_DEFAULT);
    auto* pView = dynamic_cast<CShaderResourceViewDx11*>(pTexture->GetShaderResourceView());
    ASSERT_NE(pView, nullptr);
    EXPECT_NE(pView->GetNative(), nullptr);

    CTexture2DCPU expected(24, 16);
    // The script sets neither the 8 nor the false, so the reader has to arrive at these values
    // itself for the texels to match.
    ASSERT_TRUE(PaintCircle(expected, 8, 0xff0000ffu, false));
    ExpectTexelsOf(pTexture->GetTexture2D(), expected);
    // Pins one texel to the circle's colour, so that two blank images could not pass the
    // comparison above.
    EXPECT_EQ(ReadTexel(pTexture->GetTexture2D(), 19, 8), 0xff0000ffu);
}

// The painters also work on a texture the device maps for them, with whatever row pitch the mapping has.
TEST_F(TexturePaintDx11, PaintersWriteThroughADeviceMappingAndItsPitch)
{
    // The painters take the CTexture2D base, which lets one call paint both the CPU image and the
    // mapped device texture.
    const std::function<bool(CTexture2D&)> painters[] = {
        [](CTexture2D& t) { return PaintGrid(t, 5, 3); },
        [](CTexture2D& t) { return PaintCircle(t, 6, 0xff00ff00u, true); },
        [](CTexture2D& t) { return PaintBoogieCircles(t, 3, 2, 30.0f, PAINT_BLACK, PAINT_WHITE); },
    };
    for (const auto& paint : painters)
    {
        // A row of 13 texels is 52 bytes, a width at which a mapping may well pad its rows. A
        // painter that assumed tightly packed rows would then shift each row after the first.
        CTexture2DDx11 staging(*m_pDevice, 13, 11, TEXTURE_KIND_STAGING);
        CTexture2DCPU expected(13, 11);
        ASSERT_TRUE(paint(expected));
        // The test never calls Lock, so the painter has to map the texture and also unmap it
        // again: the readback that follows cannot copy from a mapped resource.
        ASSERT_TRUE(paint(staging));
        ExpectTexelsOf(&staging, expected);
    }
}

// The built package's scene lists a painted texture and a texture tree: the texture's texels reach the
// real device, and the tree reads and evaluates beside it.
TEST_F(TexturePaintDx11, TheSamplePackagesPaintedTextureAndTreeLoad)
{
    CPakReader pak;
    if (!pak.OpenPackage(KorvaneTest::SamplePackagePath()))
        GTEST_SKIP() << "the sample package is not built";

    const std::string strKey = "Assets\\Textures\\Pinwheel.script";
    SScriptDocument document;
    ASSERT_NE(document.LoadFromPak(&pak, strKey, "TEXTURE"), nullptr);
    // Unlike the first test this passes the key and the pak, as a scene load from a package would.
    std::unique_ptr<CTextureT<CTexture2D>> pTexture(ReadTexture(document.m_pRoot, strKey, &pak, m_pDevice.get(), &m_Children));
    ASSERT_NE(pTexture, nullptr);
    ASSERT_NE(pTexture->GetShaderResourceView(), nullptr);
    CTexture2DCPU expected(256, 256);
    ASSERT_TRUE(PaintBoogieCircles(expected, 6, 2, 15.0f, PAINT_BLACK, PAINT_WHITE));
    // Seven spread-out texels stand in for all 65,536, since each one costs a separate readback.
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {255, 0}, {128, 10}, {250, 128}, {128, 250}, {10, 128}, {200, 60}})
        EXPECT_EQ(ReadTexel(pTexture->GetTexture2D(), x, y), expected.GetWord(x, y)) << x << "," << y;

    // Set up before RegisterTextureTreeReader, so that the registration happens within this
    // object's scope.
    CScopedAssetReader restoreTrees("TEXTURE_TREE", nullptr);
    RegisterTextureTreeReader();
    CEngineNode node(CEngineNode::NODE_KIND_SCENE);
    // Done before GetAssetKey, which is passed only the file name and depends on the node for the
    // rest of the key.
    node.SetName("Scene_Quellory");
    CScript manifest;
    OpenScript(&pak, node.GetAssetKey("TextureTrees.script"), manifest, std::string());
    ASSERT_NE(manifest.GetEntity("ASSETS", 0), nullptr);
    ReadAssetsManifest(manifest, manifest.GetEntity("ASSETS", 0), nullptr, &node, &pak);
    ASSERT_EQ(node.GetTextureTrees().GetCount(), 1u);
    // The checked cast gives null if the entry was made by some other reader's class.
    auto* pTree = dynamic_cast<CTextureTree*>(node.GetTextureTrees().Get(0));
    ASSERT_NE(pTree, nullptr);
    ASSERT_NE(pTree->GetRootNode(), nullptr);
    // A clean root shows that loading has already evaluated the tree; the test itself asks for no
    // evaluation.
    EXPECT_FALSE(pTree->GetRootNode()->IsDirty());
    // pTree came from this node's list and is not used past this point.
    node.Release();
}
