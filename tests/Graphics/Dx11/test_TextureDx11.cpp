/*
 * Runs Direct3D 11 textures against a real device and compares what they report with the native
 * descriptions and the stored bytes. The fixture creates a device before each test and releases it
 * afterwards; the tests keep textures, views and masks in local owners that go before that
 * release. Bytes enter through a staging lock or an image upload and come back through the lock, a
 * GPU copy or a CPU mask.
 */
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/Dx11/kv_ViewDx11.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_Texture2DMask.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_TextureImage.h"
#include "Graphics/kv_View.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Korvane;

namespace
{
    // Takes over a raw pointer from a factory or from new. A null gives an empty owner, so a
    // refused creation can be compared with nullptr, and an object returned by mistake is still
    // deleted.
    template <class T>
    std::unique_ptr<T> Own(T* pObject)
    {
        return std::unique_ptr<T>(pObject);
    }

    // The cast is unchecked, so the argument must be a CTexture2DDx11 or null.
    ID3D11Texture2D* NativeOf(CTexture2D* pTexture) { return pTexture != nullptr ? static_cast<CTexture2DDx11*>(pTexture)->GetNative() : nullptr; }

    // A solid BC7 mode-6 block: both endpoints (r, g, b, a) = 7-bit 127 with p-bits 1 (so 255), every index 0.
    // It decodes to opaque white whatever the weights.
    std::vector<uint8_t> WhiteBc7Block()
    {
        std::vector<uint8_t> block(16, 0);
        // Mode 6: bit 6 set; then R0 R1 G0 G1 B0 B1 A0 A1 (7 bits each), P0 P1, indices.
        uint64_t uiLow = 1u << 6;
        // The first endpoint field starts right after the seven mode bits; the fields then start
        // at 7, 14 and so on up to 56.
        uint32_t uiBit = 7;
        for (int i = 0; i < 8; ++i, uiBit += 7)
            uiLow |= static_cast<uint64_t>(127) << uiBit;
        // 7 + 56 = 63 bits; P0 at bit 63, P1 at bit 64.
        uiLow |= 1ull << 63;
        // Bits 6 to 63 are now set. On a little-endian machine the low byte goes first, so byte 0
        // of the block is 0xC0.
        std::memcpy(block.data(), &uiLow, 8);
        block[8] = 1; // P1
        return block;
    }

    // A real device without a window; every test starts from a fresh one.
    class TextureDx11 : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_pDevice = std::make_unique<CGraphicsDeviceDx11>();
            ASSERT_TRUE(m_pDevice->CreateD3DDevice());
        }

        void TearDown() override
        {
            if (m_pDevice)
            {
                m_pDevice->ReleaseAll();
                m_pDevice->ReleaseNative();
            }
        }

        // Gives the texel as a little-endian word: RGBA8 bytes 10, 20, 30, 40 read as 0x281E140A.
        // If the helper leaves bStaged false the test fails but goes on, so the returned value may
        // then mean nothing.
        uint32_t ReadTexel(CTexture2D* pTexture, uint32_t x, uint32_t y)
        {
            bool bStaged = false;
            const uint32_t uiTexel = Dx11Test::ReadTexel(m_pDevice->GetNativeDevice(), m_pDevice->GetNativeContext(), NativeOf(pTexture), x, y, &bStaged);
            EXPECT_TRUE(bStaged);
            return uiTexel;
        }

        std::unique_ptr<CGraphicsDeviceDx11> m_pDevice;
    };

    struct STextureKindCase
    {
        const char* m_szName;
        std::function<CTexture2D*(CGraphicsDeviceDx11&)> m_Make;
        // Expected DXGI_FORMAT number, checked against both the native description and GetFormat:
        // 28 is R8G8B8A8_UNORM, 44 is R24G8_TYPELESS and 45 is D24_UNORM_S8_UINT.
        int m_iFormat;
        D3D11_USAGE m_Usage;
        UINT m_uiBindFlags;
        UINT m_uiCpuAccess;
    };
}

TEST_F(TextureDx11, EveryKindCreatesWithItsDescription)
{
    // The staging row asks for 87 and must get 28, so callers have to read the format back rather
    // than assume it. The depth resource is typeless because Direct3D needs that for a texture
    // bound both as depth and as shader resource.
    const STextureKindCase cases[] = {
        {"staging_asked_as_bgra_is_rgba8", [](CGraphicsDeviceDx11& d) { return new CTexture2DDx11(d, 8, 4, TEXTURE_KIND_STAGING, 87); }, 28,
         D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE},
        {"render_target", [](CGraphicsDeviceDx11& d) { return d.CreateRenderTargetTexture(8, 4, DXGI_FORMAT_R16G16B16A16_FLOAT); }, 10,
         D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0},
        {"depth_kind", [](CGraphicsDeviceDx11& d) { return new CTexture2DDx11(d, 8, 4, TEXTURE_KIND_DEPTH); }, 45, D3D11_USAGE_DEFAULT,
         D3D11_BIND_DEPTH_STENCIL, 0},
        {"rgba8", [](CGraphicsDeviceDx11& d) { return d.CreateRGBA8Texture(8, 4); }, 28, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0},
        {"depth_resource", [](CGraphicsDeviceDx11& d) { return d.CreateDepthResourceTexture(8, 4); }, 44, D3D11_USAGE_DEFAULT,
         D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0},
        {"depth", [](CGraphicsDeviceDx11& d) { return d.CreateDepthTexture(8, 4, true, 3); }, 45, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0},
        {"from_a_description",
         [](CGraphicsDeviceDx11& d) {
             STextureDesc desc;
             desc.m_uiWidth = 8;
             desc.m_uiHeight = 4;
             desc.m_uiMipLevels = 1;
             desc.m_uiArraySize = 1;
             desc.m_iFormat = 28;
             desc.m_uiSampleCount = 1;
             desc.m_uiBindFlags = BIND_SHADER_RESOURCE;
             return d.CreateTexture(desc, "described");
         },
         28, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0},
    };
    for (const STextureKindCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        auto pTexture = Own(row.m_Make(*m_pDevice));
        ID3D11Texture2D* pNative = NativeOf(pTexture.get());
        ASSERT_NE(pNative, nullptr);
        D3D11_TEXTURE2D_DESC desc{};
        pNative->GetDesc(&desc);
        EXPECT_EQ(desc.Width, 8u);
        EXPECT_EQ(desc.Height, 4u);
        EXPECT_EQ(static_cast<int>(desc.Format), row.m_iFormat);
        EXPECT_EQ(desc.Usage, row.m_Usage);
        EXPECT_EQ(desc.BindFlags, row.m_uiBindFlags);
        EXPECT_EQ(desc.CPUAccessFlags, row.m_uiCpuAccess);
        EXPECT_EQ(desc.MipLevels, 1u);
        EXPECT_EQ(pTexture->GetFormat(), row.m_iFormat);
        EXPECT_EQ(pTexture->GetWidth(), 8u);
        EXPECT_EQ(pTexture->GetHeight(), 4u);
        EXPECT_FALSE(pTexture->IsCube());
    }
}

TEST_F(TextureDx11, StagingTexelsRoundTripThroughTheLockAndTheGpu)
{
    auto pStaging = Own(new CTexture2DDx11(*m_pDevice, 4, 2, TEXTURE_KIND_STAGING));
    ASSERT_TRUE(pStaging->Lock());
    ASSERT_NE(pStaging->GetMappedData(), nullptr);
    EXPECT_GE(pStaging->GetRowPitch(), 16u);
    pStaging->SetTexel32(0, 0, 0x11223344u);
    pStaging->SetTexel32(3, 1, 0xAABBCCDDu);
    pStaging->SetTexel16(2, 1, 0x5566u); // bytes 4-5 of row 1: texel (1, 1)
    const uint8_t* pBytes = static_cast<const uint8_t*>(pStaging->GetMappedData());
    EXPECT_EQ(pBytes[0], 0x11) << "most significant byte first: red for RGBA8";
    EXPECT_EQ(pBytes[3], 0x44);
    EXPECT_EQ(pStaging->GetTexel32(3, 1), 0xAABBCCDDu);
    EXPECT_EQ(pStaging->GetTexel16(2, 1), 0x5566u);
    // The 16-bit write filled the first two bytes of this texel with 55 66; the other two are
    // expected to be still zero from creation.
    EXPECT_EQ(pStaging->GetTexel32(1, 1), 0x55660000u);
    // Must come before the copy: Direct3D does not let the GPU copy from a resource that is still
    // mapped.
    pStaging->Unlock();
    EXPECT_FALSE(pStaging->IsLocked());

    // Through GPU memory: copied into a render target and read back there.
    auto pTarget = Own(m_pDevice->CreateRenderTargetTexture(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM));
    m_pDevice->GetNativeContext()->CopyResource(NativeOf(pTarget.get()), pStaging->GetNative());
    EXPECT_EQ(ReadTexel(pTarget.get(), 0, 0), 0x44332211u) << "read as a little-endian word";
    EXPECT_EQ(ReadTexel(pTarget.get(), 3, 1), 0xDDCCBBAAu);

    ASSERT_TRUE(pStaging->Lock());
    EXPECT_EQ(pStaging->GetTexel32(0, 0), 0x11223344u) << "the bytes stay across locks";
    pStaging->Unlock();
}

TEST_F(TextureDx11, TexturesThatCannotMapDoNotLock)
{
    // A render target has default usage and no CPU access, so Lock fails. The reads that follow
    // must cope without a mapping: a null pointer and a texel of 0.
    auto pTarget = Own(m_pDevice->CreateRenderTargetTexture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_FALSE(pTarget->Lock());
    EXPECT_EQ(pTarget->GetMappedData(), nullptr);
    EXPECT_EQ(pTarget->GetTexel32(0, 0), 0u);
}

TEST_F(TextureDx11, PlainImagesCreateWithTheirTexels)
{
    // 2x2 RGBA8 with a second mip of 1x1; the first level's rows padded to 12 bytes.
    const uint8_t level0[] = {255, 0, 0, 255, 0, 255, 0, 255, 9, 9, 9, 9, 0, 0, 255, 255, 10, 20, 30, 40, 9, 9, 9, 9};
    const uint8_t level1[] = {1, 2, 3, 4};
    STextureImageHeader header{2, 2, 2, 1};
    // The last three fields are row pitch, byte size and data pointer. The level arrays must
    // outlive the creation call.
    std::vector<STextureSubresourceData> entries = {{0, 0, 12, sizeof(level0), level0}, {0, 0, 4, sizeof(level1), level1}};
    // The first flag is set for the BC7 images of the later tests, the second for the cube; a
    // plain RGBA8 image has neither.
    auto pTexture = Own(m_pDevice->CreateTextureFromImage(header, entries, false, false));
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetFormat(), 28);
    EXPECT_EQ(pTexture->GetWidth(), 2u);
    D3D11_TEXTURE2D_DESC desc{};
    NativeOf(pTexture.get())->GetDesc(&desc);
    EXPECT_EQ(desc.MipLevels, 2u);
    EXPECT_EQ(desc.BindFlags, static_cast<UINT>(D3D11_BIND_SHADER_RESOURCE));
    EXPECT_EQ(ReadTexel(pTexture.get(), 0, 0), 0xFF0000FFu);
    // Row 1 starts at byte 12, so texel (1, 1) is the bytes 10, 20, 30, 40. A tight pitch of 8
    // would land on 0, 0, 255, 255 instead.
    EXPECT_EQ(ReadTexel(pTexture.get(), 1, 1), 0x281E140Au);

    // A mask of it samples the red bytes of the top level.
    auto pMask = Own(m_pDevice->CreateMaskTexture(pTexture.get()));
    ASSERT_NE(pMask, nullptr);
    EXPECT_EQ(pMask->GetWidth(), 2u);
    EXPECT_EQ(pMask->GetHeight(), 2u);
    EXPECT_EQ(pMask->Sample(0, 0), 255);
    EXPECT_EQ(pMask->Sample(1, 0), 0);
    EXPECT_EQ(pMask->Sample(1, 1), 10);
    EXPECT_EQ(pMask->Sample(2, 0), 0) << "x = width";
    EXPECT_EQ(pMask->Sample(0, 2), 0) << "y = height";
}

TEST_F(TextureDx11, CubeImagesPassMipsTimesFacesSliceMajor)
{
    // Six faces of 8x8 BC7 sRGB with two mips: 2x2 blocks, then one block.
    const std::vector<uint8_t> block = WhiteBc7Block();
    // Owns the bytes of 12 subresources: face 0 mip 0, face 0 mip 1, face 1 mip 0 and so on, which
    // is Direct3D's index mip + face * mipCount.
    std::vector<std::vector<uint8_t>> levels;
    std::vector<STextureSubresourceData> entries;
    for (int iFace = 0; iFace < 6; ++iFace)
    {
        levels.emplace_back();
        for (int i = 0; i < 4; ++i)
            levels.back().insert(levels.back().end(), block.begin(), block.end());
        levels.push_back(block);
    }
    // A second pass, after levels has stopped growing, so the stored pointers stay valid. Even
    // entries are the 8x8 mips with a pitch of two blocks, 32 bytes; odd ones are the 4x4 mips
    // with one block, 16 bytes.
    for (size_t i = 0; i < levels.size(); ++i)
        entries.push_back({0, 0, i % 2 == 0 ? 32u : 16u, static_cast<uint32_t>(levels[i].size()), levels[i].data()});
    STextureImageHeader header{8, 8, 2, 6};
    auto pCube = Own(m_pDevice->CreateTextureFromImage(header, entries, true, true));
    ASSERT_NE(pCube, nullptr);
    EXPECT_TRUE(pCube->IsCube());
    EXPECT_EQ(pCube->GetFormat(), 99);
    D3D11_TEXTURE2D_DESC desc{};
    NativeOf(pCube.get())->GetDesc(&desc);
    EXPECT_EQ(desc.ArraySize, 6u);
    EXPECT_EQ(desc.MipLevels, 2u);

    auto pView = Own(m_pDevice->CreateShaderResourceView(pCube.get()));
    ID3D11ShaderResourceView* pNativeView = static_cast<CShaderResourceViewDx11*>(pView.get())->GetNative();
    ASSERT_NE(pNativeView, nullptr);
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{};
    pNativeView->GetDesc(&viewDesc);
    EXPECT_EQ(viewDesc.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
    EXPECT_EQ(viewDesc.TextureCube.MipLevels, 2u) << "the view shows every mip";

    // One entry short, or a 2D flag on six faces: refused before Direct3D reads anything.
    std::vector<STextureSubresourceData> shortEntries(entries.begin(), entries.end() - 1);
    EXPECT_EQ(Own(m_pDevice->CreateTextureFromImage(header, shortEntries, true, true)), nullptr);
    EXPECT_EQ(Own(m_pDevice->CreateTextureFromImage(header, entries, true, false)), nullptr);
}

TEST_F(TextureDx11, MaskOfACompressedTextureCopiesItsBlockRowsOnly)
{
    // 8x12 BC7: three block rows of two blocks; the mask keeps exactly those rows.
    const std::vector<uint8_t> block = WhiteBc7Block();
    std::vector<uint8_t> level;
    for (int i = 0; i < 6; ++i)
        level.insert(level.end(), block.begin(), block.end());
    STextureImageHeader header{8, 12, 1, 1};
    std::vector<STextureSubresourceData> entries = {{0, 0, 32, static_cast<uint32_t>(level.size()), level.data()}};
    auto pTexture = Own(m_pDevice->CreateTextureFromImage(header, entries, true, false));
    ASSERT_NE(pTexture, nullptr);

    auto pMask = Own(m_pDevice->CreateMaskTexture(pTexture.get()));
    ASSERT_NE(pMask, nullptr);
    EXPECT_EQ(pMask->GetWidth(), 8u);
    EXPECT_EQ(pMask->GetHeight(), 12u);
    const uint32_t uiPitch = pMask->GetRowPitch();
    ASSERT_GE(uiPitch, 32u);
    // 12 texel rows are three block rows, so the mask holds 3 * pitch bytes; a copy of 12 rows
    // would read past the texture's data.
    ASSERT_EQ(pMask->GetBytes().size(), static_cast<size_t>(uiPitch) * 3);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), pMask->GetBytes().begin())) << "the first block as stored";
    // Sample returns the stored byte, not a decoded colour: 0xC0 here, though the block decodes to
    // white.
    EXPECT_EQ(pMask->Sample(0, 0), block[0]);
    // The row index is not divided by the block height, so y = 11 is out of range although it is
    // below GetHeight.
    EXPECT_EQ(pMask->Sample(0, 11), 0) << "texel row 11 lies past the three mapped rows";
}

TEST_F(TextureDx11, MaskOfATextureWithoutNativeOneIsEmpty)
{
    // Built with a device alone, the object has no native texture behind it. Creating a mask must
    // still return an object, here and for a null source, and its samples are 0.
    auto pEmpty = Own(new CTexture2DDx11(*m_pDevice));
    auto pMask = Own(m_pDevice->CreateMaskTexture(pEmpty.get()));
    ASSERT_NE(pMask, nullptr);
    EXPECT_EQ(pMask->GetWidth(), 0u);
    EXPECT_EQ(pMask->Sample(0, 0), 0);
    EXPECT_NE(Own(m_pDevice->CreateMaskTexture(nullptr)), nullptr);
}
