/*
 * Checks that resources of the null device hold real bytes, so data written through a lock, a map,
 * an update or a texel call can be read back. Vertex and index buffers belong to the device and
 * are released in the fixture's TearDown. Constant buffers, textures, views, viewports and clones
 * belong to the caller and sit in unique_ptr.
 */
#include "Application/kv_Viewport.h"
#include "Core/kv_Assert.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_VertexFormat.h"
#include "Graphics/kv_View.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Korvane;

namespace
{
    class GraphicsDeviceNull : public ::testing::Test
    {
    protected:
        // Runs after the test body has ended, so objects held there by unique_ptr are already
        // gone. A test may call ReleaseAll itself first, as the index buffer test does.
        void TearDown() override { m_Device.ReleaseAll(); }

        CGraphicsDeviceNull m_Device;
    };
}

TEST_F(GraphicsDeviceNull, VertexBuffersKeepWhatIsWrittenThroughTheLock)
{
    CVertexBufferGPU* pBuffer = m_Device.CreateVertexBuffer(VERTEX_FORMAT_XYZ, 2, "line");
    ASSERT_NE(pBuffer->Lock(), nullptr);
    pBuffer->GetManipulator()->SetPositionXYZ(1, 1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(pBuffer->Unlock());
    EXPECT_FALSE(pBuffer->Unlock()) << "already unlocked";

    // Moves every coordinate by 1. Vertex 1 starts at float 3, so its x goes from 1 to 2 at index
    // 3 and its z from 3 to 4 at index 5.
    ASSERT_TRUE(pBuffer->Translate(1.0f, 1.0f, 1.0f));
    std::unique_ptr<CVertexBufferGPU> pClone(pBuffer->Clone());
    SMappedSubresource mapped;
    ASSERT_TRUE(pBuffer->Map(MAP_READ, mapped, 0));
    const float* pFloats = static_cast<const float*>(mapped.m_pData);
    EXPECT_EQ(pFloats[3], 2.0f);
    EXPECT_EQ(pFloats[5], 4.0f);

    // The clone has its own bytes.
    ASSERT_NE(pClone->Lock(), nullptr);
    pClone->GetManipulator()->SetPositionXYZ(1, 0.0f, 0.0f, 0.0f);
    pClone->Unlock();
    // pFloats still points into the original's mapped memory, so zeroing the clone's vertex must
    // not show here.
    EXPECT_EQ(pFloats[3], 2.0f);
}

TEST_F(GraphicsDeviceNull, IndexBuffersLockAndLeaveUnlocked)
{
    // Stays active across ReleaseAll, because deleting a buffer that is still locked would raise
    // an assertion.
    CAssertionCapture assertions;
    CIndexBufferGPU* pBuffer = m_Device.CreateIndexBuffer(3, "tri");
    uint32_t* pIndices = static_cast<uint32_t*>(pBuffer->Lock());
    ASSERT_NE(pIndices, nullptr);
    pIndices[2] = 9;
    pBuffer->Unlock();
    EXPECT_FALSE(pBuffer->IsLocked());
    m_Device.ReleaseAll();
    EXPECT_EQ(assertions.GetCount(), 0u);
}

TEST_F(GraphicsDeviceNull, ConstantBuffersUpdateAsAWhole)
{
    std::unique_ptr<CConstantBufferGPU> pBuffer(m_Device.CreateConstantBuffer(MakeConstantBufferDesc(8), "PerScene"));
    const uint32_t values[2] = {5, 6};
    // No size is passed, so the source must supply as many bytes as the buffer holds, here 8.
    pBuffer->Update(values);
    SMappedSubresource mapped;
    ASSERT_TRUE(pBuffer->Map(MAP_WRITE_DISCARD, mapped, 0));
    EXPECT_EQ(std::memcmp(mapped.m_pData, values, sizeof(values)), 0);
    EXPECT_FALSE(pBuffer->Map(MAP_WRITE_DISCARD, mapped, 1)) << "a buffer has one subresource";

    std::unique_ptr<CConstantBufferGPU> pEmpty(m_Device.CreateConstantBuffer(MakeConstantBufferDesc(0), "Empty"));
    EXPECT_FALSE(pEmpty->Map(MAP_WRITE_DISCARD, mapped, 0));
    // The failed map must leave null here, so the address from the first map does not linger.
    EXPECT_EQ(mapped.m_pData, nullptr);
}

TEST_F(GraphicsDeviceNull, TexturesLockForTexelAccess)
{
    std::unique_ptr<CTexture2D> pTexture(m_Device.CreateRGBA8Texture(3, 2));
    EXPECT_EQ(pTexture->GetTexel32(0, 0), 0u) << "not locked";
    ASSERT_TRUE(pTexture->Lock());
    // Three texels of four bytes, with no padding at the end of a row.
    EXPECT_EQ(pTexture->GetRowPitch(), 12u);
    pTexture->SetTexel32(2, 1, 0xA1B2C3D4u);
    // Texel (2, 1) lies one row of 12 bytes plus two texels of 4 bytes in, at offset 20. Its
    // highest byte comes first in memory: 0xA1 at the lowest address, 0xD4 at the highest.
    const uint8_t* pTexel = static_cast<const uint8_t*>(pTexture->GetMappedData()) + 12 + 8;
    EXPECT_EQ(pTexel[0], 0xA1);
    EXPECT_EQ(pTexel[3], 0xD4);
    EXPECT_EQ(pTexture->GetTexel32(2, 1), 0xA1B2C3D4u);
    pTexture->SetTexel16(0, 0, 0x1234);
    EXPECT_EQ(pTexture->GetTexel16(0, 0), 0x1234);
    // Column 3 is one past the width. Without a range check, offset 12 would land on the first
    // texel of the next row.
    pTexture->SetTexel32(3, 0, 0xFFFFFFFFu);
    EXPECT_EQ(pTexture->GetTexel32(3, 0), 0u) << "outside the texture";
    pTexture->Unlock();

    // With no texels to expose, locking fails.
    std::unique_ptr<CTexture2D> pEmpty(m_Device.CreateRGBA8Texture(0, 0));
    EXPECT_FALSE(pEmpty->Lock());
}

TEST_F(GraphicsDeviceNull, ViewsAndViewportsAreUsableObjects)
{
    std::unique_ptr<CTexture2D> pTexture(m_Device.CreateRenderTargetTexture(640, 360, 28));
    EXPECT_EQ(pTexture->GetTextureKind(), TEXTURE_KIND_RENDER_TARGET);
    // Declared after the texture, so the view is destroyed first and never outlives what it refers
    // to.
    std::unique_ptr<CShaderResourceView> pView(m_Device.CreateShaderResourceView(pTexture.get()));
    EXPECT_EQ(pView->GetTexture(), pTexture.get());
    std::unique_ptr<CViewport> pViewport(m_Device.CreateViewport());
    EXPECT_EQ(pViewport->GetWidth(), 1920.0f);
    EXPECT_EQ(pViewport->GetHeight(), 1080.0f);
    std::unique_ptr<CViewport> pSized(m_Device.CreateViewport(640, 360));
    EXPECT_EQ(pSized->GetWidth(), 640.0f);
    EXPECT_EQ(pSized->GetMaxDepth(), 1.0f);
}
