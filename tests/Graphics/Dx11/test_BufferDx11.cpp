/*
 * Checks the Direct3D 11 vertex, index, instance, structured and constant buffers by writing
 * through the engine's interface and comparing bytes copied back from the GPU. Each test gets its
 * own real device from the fixture. Bytes turns expected values into the same kind of byte vector
 * that ReadBack returns, so a wrong size fails as well as wrong content. CPU writes are read back
 * only after Unlock or Unmap. Vertex, index, instance and structured buffers made by the device
 * stay with it until ReleaseAll, while clones and constant buffers are held by the tests.
 */
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_VertexFormat.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Korvane;

namespace
{
    class BufferDx11 : public ::testing::Test
    {
    protected:
        // A fatal failure here makes GoogleTest skip the test body, so the tests may use m_Device
        // without checking it again.
        void SetUp() override { ASSERT_TRUE(m_Device.CreateD3DDevice()); }
        void TearDown() override
        {
            // The engine's buffers go first, while the native device they came from still exists.
            m_Device.ReleaseAll();
            m_Device.ReleaseNative();
        }

        std::vector<uint8_t> ReadBack(ID3D11Buffer* pBuffer)
        {
            return Dx11Test::ReadBack(m_Device.GetNativeDevice(), m_Device.GetNativeContext(), pBuffer);
        }

        // Copies the raw memory of the elements, so T must be trivially copyable. Nine floats
        // become 36 bytes.
        template <class T>
        static std::vector<uint8_t> Bytes(const std::vector<T>& values)
        {
            std::vector<uint8_t> bytes(values.size() * sizeof(T));
            std::memcpy(bytes.data(), values.data(), bytes.size());
            return bytes;
        }

        CGraphicsDeviceDx11 m_Device;
    };
}

TEST_F(BufferDx11, VertexWritesThroughTheLockReachTheGpu)
{
    CVertexBufferGPU* pBuffer = m_Device.CreateVertexBuffer(VERTEX_FORMAT_XYZ, 3, "triangle");
    EXPECT_EQ(pBuffer->GetName(), "triangle");
    EXPECT_EQ(m_Device.GetVertexBuffers().GetCount(), 1u);
    // The manipulator writes into the locked memory, so the test stops here if there is none.
    ASSERT_NE(pBuffer->Lock(), nullptr);
    EXPECT_TRUE(pBuffer->IsLocked());
    // Vertex i becomes (i, 10 + i, -1). Neighbouring vertices differ, so a wrong stride or swapped
    // components would show in the bytes.
    for (uint32_t i = 0; i < 3; ++i)
        pBuffer->GetManipulator()->SetPositionXYZ(i, static_cast<float>(i), 10.0f + i, -1.0f);
    EXPECT_TRUE(pBuffer->Unlock());
    EXPECT_FALSE(pBuffer->IsLocked());

    const std::vector<float> expected = {0, 10, -1, 1, 11, -1, 2, 12, -1};
    EXPECT_EQ(ReadBack(static_cast<CVertexBufferDx11*>(pBuffer)->GetNative()), Bytes(expected));

    // Called with the buffer unlocked, so Translate has to get its result to the GPU by itself.
    // Each z goes from -1 to -0.5 and y stays, as its offset is 0.
    ASSERT_TRUE(pBuffer->Translate(1.0f, 0.0f, 0.5f));
    const std::vector<float> moved = {1, 10, -0.5f, 2, 11, -0.5f, 3, 12, -0.5f};
    EXPECT_EQ(ReadBack(static_cast<CVertexBufferDx11*>(pBuffer)->GetNative()), Bytes(moved));
}

TEST_F(BufferDx11, ACloneHasItsOwnCopyOfTheVertices)
{
    CVertexBufferGPU* pBuffer = m_Device.CreateVertexBuffer(VERTEX_FORMAT_XYZ_DIF, 2, "quad");
    ASSERT_NE(pBuffer->Lock(), nullptr);
    // Only vertex 1 is written. Nothing is assumed about the bytes of vertex 0, which is why the
    // last check compares the clone with its source and not with fixed values.
    pBuffer->GetManipulator()->SetPositionXYZ(1, 4.0f, 5.0f, 6.0f);
    pBuffer->GetManipulator()->SetDiffuse(1, 0xAABBCCDDu);
    pBuffer->Unlock();

    // The caller owns the clone; the device does not delete it.
    std::unique_ptr<CVertexBufferGPU> pClone(pBuffer->Clone());
    ID3D11Buffer* pCloneNative = static_cast<CVertexBufferDx11*>(pClone.get())->GetNative();
    ASSERT_NE(pCloneNative, nullptr);
    // Different native pointers show that the clone does not share the source's buffer.
    EXPECT_NE(pCloneNative, static_cast<CVertexBufferDx11*>(pBuffer)->GetNative());
    EXPECT_EQ(pClone->GetFormat(), VERTEX_FORMAT_XYZ_DIF);
    EXPECT_EQ(ReadBack(pCloneNative), ReadBack(static_cast<CVertexBufferDx11*>(pBuffer)->GetNative()));
}

TEST_F(BufferDx11, AnImmutableBufferIsCopiedThroughStaging)
{
    const std::vector<uint32_t> values = {1, 2, 3, 4};
    SBufferDesc desc;
    // Four values of 4 bytes each. An immutable buffer takes its contents at creation and can't be
    // written later, so the size must match the data passed in below.
    desc.m_uiByteWidth = 16;
    desc.m_uiUsage = USAGE_IMMUTABLE;
    desc.m_uiBindFlags = BIND_VERTEX_BUFFER;
    CBufferDx11 source(m_Device, desc, values.data());
    ASSERT_NE(source.GetNative(), nullptr);

    // The copy is immutable too, so its contents have to be at hand before its native buffer can
    // be made.
    CBufferDx11 copy(source);
    ASSERT_NE(copy.GetNative(), nullptr);
    D3D11_BUFFER_DESC copyDesc{};
    copy.GetNative()->GetDesc(&copyDesc);
    EXPECT_EQ(copyDesc.Usage, D3D11_USAGE_IMMUTABLE);
    EXPECT_EQ(ReadBack(copy.GetNative()), Bytes(values));
}

TEST_F(BufferDx11, IndexBuffersOfBothKindsHoldTheirIndices)
{
    CIndexBufferGPU* pDynamic = m_Device.CreateIndexBuffer(3, "indices");
    EXPECT_EQ(pDynamic->GetIndexSize(), 4u);
    // The pointer is good only until Unlock, and the three indices fill the whole buffer.
    uint32_t* pIndices = static_cast<uint32_t*>(pDynamic->Lock());
    ASSERT_NE(pIndices, nullptr);
    pIndices[0] = 7;
    pIndices[1] = 8;
    pIndices[2] = 9;
    pDynamic->Unlock();
    EXPECT_FALSE(pDynamic->IsLocked());
    EXPECT_EQ(ReadBack(static_cast<CIndexBufferDx11*>(pDynamic)->GetNative()), Bytes(std::vector<uint32_t>{7, 8, 9}));

    const std::vector<uint32_t> fixed = {0, 1, 2, 2, 1, 3};
    // Made directly and not through the device's Create call. It is destroyed at the end of the
    // test body, before TearDown releases the device.
    CIndexBufferDx11 fromData(m_Device, 6, fixed.data());
    EXPECT_EQ(ReadBack(fromData.GetNative()), Bytes(fixed));
    // Default usage has no CPU access: the map fails and the lock says so.
    EXPECT_EQ(fromData.Lock(), nullptr);
    // A failed map must not leave the buffer marked as locked.
    EXPECT_FALSE(fromData.IsLocked());
    // The engine side keeps the dynamic description of its size.
    EXPECT_EQ(fromData.GetDesc(), MakeIndexBufferDesc(24));
}

TEST_F(BufferDx11, InstanceStructuredAndConstantBuffersMapForWriting)
{
    // 8 × 2 gives the 16 bytes of the description, which the four 4-byte values below fill
    // exactly.
    CInstanceBufferGPU* pInstances = m_Device.CreateInstanceBuffer(8, 2, MakeDynamicVertexBufferDesc(16), "instances");
    void* pData = pInstances->Lock();
    ASSERT_NE(pData, nullptr);
    EXPECT_TRUE(pInstances->IsLocked());
    const std::vector<uint32_t> instanceValues = {1, 2, 3, 4};
    std::memcpy(pData, instanceValues.data(), 16);
    pInstances->Unlock();
    EXPECT_FALSE(pInstances->IsLocked());
    EXPECT_EQ(ReadBack(static_cast<CInstanceBufferDx11*>(pInstances)->GetNative()), Bytes(instanceValues));

    CStructuredBufferGPU* pStructured = m_Device.CreateStructuredBuffer(4, 3, "particles");
    // Three elements of 4 bytes make 12 bytes in all.
    EXPECT_EQ(pStructured->GetDesc(), MakeStructuredBufferDesc(12, 4));
    SMappedSubresource mapped;
    ASSERT_TRUE(pStructured->Map(MAP_WRITE_DISCARD, mapped, 0));
    ASSERT_NE(mapped.m_pData, nullptr);
    // Mapping with discard leaves the old contents undefined, so all 12 bytes are written before
    // the buffer is read back.
    const std::vector<float> structuredValues = {0.5f, 1.5f, 2.5f};
    std::memcpy(mapped.m_pData, structuredValues.data(), 12);
    pStructured->Unmap(0);
    EXPECT_EQ(ReadBack(static_cast<CStructuredBufferDx11*>(pStructured)->GetNative()), Bytes(structuredValues));

    // Direct3D 11 wants constant buffer sizes in multiples of 16 bytes; four floats fill one such
    // block.
    std::unique_ptr<CConstantBufferGPU> pConstants(m_Device.CreateConstantBuffer(MakeConstantBufferDesc(16), "PerFrame"));
    EXPECT_EQ(pConstants->GetName(), "PerFrame");
    ASSERT_TRUE(pConstants->Map(MAP_WRITE_DISCARD, mapped, 0));
    const std::vector<float> constants = {1, 2, 3, 4};
    std::memcpy(mapped.m_pData, constants.data(), 16);
    pConstants->Unmap(0);
    EXPECT_EQ(ReadBack(static_cast<CConstantBufferDx11*>(pConstants.get())->GetNative()), Bytes(constants));
}

TEST_F(BufferDx11, MapReportsWhatDirect3DAnswered)
{
    // Mapping for reading a buffer the CPU may only write must fail, and say so.
    std::unique_ptr<CConstantBufferGPU> pConstants(m_Device.CreateConstantBuffer(MakeConstantBufferDesc(16), "PerObject"));
    SMappedSubresource mapped;
    // Starts as a non-null pointer, so the null found afterwards proves that the failed Map
    // cleared it.
    mapped.m_pData = &mapped;
    EXPECT_FALSE(pConstants->Map(MAP_READ, mapped, 0));
    EXPECT_EQ(mapped.m_pData, nullptr);

    // A buffer Direct3D refused has nothing to map.
    SBufferDesc empty = MakeConstantBufferDesc(0);
    // Direct3D rejects a width of 0, yet the device still returns an object. Only its native
    // pointer is null, so callers have to check that and not the returned object.
    std::unique_ptr<CConstantBufferGPU> pEmpty(m_Device.CreateConstantBuffer(empty, "Empty"));
    EXPECT_EQ(static_cast<CConstantBufferDx11*>(pEmpty.get())->GetNative(), nullptr);
    EXPECT_FALSE(pEmpty->Map(MAP_WRITE_DISCARD, mapped, 0));
}

TEST_F(BufferDx11, ReleaseAllDeletesEveryOwnedBufferOnce)
{
    // The returned pointers are dropped on purpose, since the device keeps each of these objects
    // in its own list.
    m_Device.CreateVertexBuffer(VERTEX_FORMAT_XYZ, 4, "a");
    m_Device.CreateIndexBuffer(6, "b");
    m_Device.CreateInstanceBuffer(16, 4, MakeDynamicVertexBufferDesc(64), "c");
    m_Device.CreateStructuredBuffer(16, 4, "d");
    m_Device.CreateSamplerState();
    m_Device.ReleaseAll();
    EXPECT_EQ(m_Device.GetVertexBuffers().GetCount(), 0u);
    EXPECT_EQ(m_Device.GetIndexBuffers().GetCount(), 0u);
    EXPECT_EQ(m_Device.GetInstanceBuffers().GetCount(), 0u);
    EXPECT_EQ(m_Device.GetStructuredBuffers().GetCount(), 0u);
    EXPECT_EQ(m_Device.GetSamplerStates().GetCount(), 0u);
    // Runs on empty lists, as the call in TearDown does again, and must find nothing left to
    // delete.
    m_Device.ReleaseAll();
}
