/*
 * Tests vertex buffers in main memory and on the GPU side, the latter through a subclass that
 * keeps its data in a plain byte vector. Its Lock attaches the manipulator to those bytes and
 * Unlock detaches it, while the position helpers go around both to set up and inspect data. Raw
 * bytes are compared as well as accessor results, and copies must share neither memory nor
 * manipulator with their source.
 */
#include "Core/kv_Assert.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_VertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Korvane;

namespace {

// A GPU vertex buffer over plain memory, standing in for the back end.
class CMemoryVertexBufferGPU : public CVertexBufferGPU
{
public:
    // The base is built before the members, so m_Desc already holds the byte width when m_Memory
    // is sized from it.
    CMemoryVertexBufferGPU(int iFormat, uint32_t uiCount)
        : CVertexBufferGPU(iFormat, uiCount), m_Memory(m_Desc.m_uiByteWidth, 0) {}
    // Copies the bytes but not m_bFailLock or m_iLocks, which start again at false and 0.
    CMemoryVertexBufferGPU(const CMemoryVertexBufferGPU& other) : CVertexBufferGPU(other), m_Memory(other.m_Memory) {}

    CVertexBufferGPU* Clone() override { return new CMemoryVertexBufferGPU(*this); }
    void* Lock() override
    {
        // Counted before the failure test, so a refused Lock shows up too.
        ++m_iLocks;
        if (m_bFailLock)
            return nullptr;
        m_pLock = m_Memory.data();
        if (m_pManipulator)
            m_pManipulator->Attach(m_pLock);
        return m_pLock;
    }
    // Detaches the manipulator in either case; a second call in a row returns false because
    // m_pLock is already null.
    bool Unlock() override
    {
        const bool bWasLocked = m_pLock != nullptr;
        m_pLock = nullptr;
        if (m_pManipulator)
            m_pManipulator->Attach(nullptr);
        return bWasLocked;
    }
    // Hands out the memory without setting m_pLock or attaching the manipulator, so mapping does
    // not count as a Lock.
    bool Map(uint32_t, SMappedSubresource& mapped, uint32_t) override
    {
        mapped.m_pData = m_Memory.data();
        return true;
    }
    void Unmap(uint32_t) override {}
    void Update(const void* pSource) override { std::memcpy(m_Memory.data(), pSource, m_Memory.size()); }

    // Reads the bytes without a Lock. The position comes first in the vertex, so no offset within
    // it is added, and memcpy avoids reading floats from a byte array through a cast.
    CVector3<float> PositionAt(uint32_t i) const
    {
        float values[3];
        std::memcpy(values, m_Memory.data() + i * GetElementStride(), sizeof(values));
        return {values[0], values[1], values[2]};
    }
    void SetPositionAt(uint32_t i, float x, float y, float z)
    {
        const float values[3] = {x, y, z};
        std::memcpy(m_Memory.data() + i * GetElementStride(), values, sizeof(values));
    }

    std::vector<uint8_t> m_Memory;
    bool m_bFailLock = false;
    int m_iLocks = 0;
};

TEST(VertexBufferCPU, AccessorsWriteThroughTheFormat)
{
    CVertexBufferCPU buffer(VERTEX_FORMAT_XYZ_NOR_DIF_TEX1, 3);
    buffer.SetPositionXYZ(2, 1.0f, 2.0f, 3.0f);
    buffer.SetNormal(2, {0.0f, 1.0f, 0.0f});
    buffer.SetDiffuse(2, 0xFF00FF00u);
    buffer.SetUVComponents(2, 0.5f, 0.25f);
    // This layout takes 36 bytes: position at 0, normal at 12, colour at 24, UV at 28. Offset 8 is
    // therefore the z of the position, 16 the y of the normal and 32 the second UV component.
    const uint8_t* pVertex = static_cast<const uint8_t*>(buffer.GetData()) + 2 * 36;
    float fValue;
    std::memcpy(&fValue, pVertex + 8, 4);
    EXPECT_EQ(3.0f, fValue);
    std::memcpy(&fValue, pVertex + 16, 4);
    EXPECT_EQ(1.0f, fValue);
    uint32_t uiColor;
    std::memcpy(&uiColor, pVertex + 24, 4);
    EXPECT_EQ(0xFF00FF00u, uiColor);
    std::memcpy(&fValue, pVertex + 32, 4);
    EXPECT_EQ(0.25f, fValue);
    EXPECT_EQ(CVector3<float>(1.0f, 2.0f, 3.0f), buffer.GetPosition(2));
}

TEST(VertexBufferCPU, IndexPastTheCountIsRefused)
{
    CVertexBufferCPU buffer(VERTEX_FORMAT_XYZ, 2);
    CAssertionCapture capture;
    // With two vertices, index 2 is the first one out of range. This call, SetUV and GetPosition
    // make up the three captured assertions.
    buffer.SetPositionXYZ(2, 1.0f, 2.0f, 3.0f);
    buffer.SetUV(100, {1.0f, 1.0f});
    EXPECT_EQ(CVector3<float>(), buffer.GetPosition(2));
    EXPECT_EQ(3u, capture.GetCount());
    const std::vector<uint8_t> zeros(buffer.GetSize(), 0);
    EXPECT_EQ(0, std::memcmp(zeros.data(), buffer.GetData(), zeros.size()));
}

TEST(VertexBufferCPU, CloneOwnsItsOwnBytes)
{
    CVertexBufferCPU source(VERTEX_FORMAT_XYZ_DIF_TEX2, 4);
    source.SetName("Quad");
    source.SetPositionXYZ(1, 1.0f, 2.0f, 3.0f);
    std::unique_ptr<CVertexBufferCPU> pClone(source.Clone());
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ(VERTEX_FORMAT_XYZ_DIF_TEX2, pClone->GetFormat());
    EXPECT_EQ(4u, pClone->GetVertexCount());
    EXPECT_EQ("Quad", pClone->GetName());
    EXPECT_EQ(CVector3<float>(1.0f, 2.0f, 3.0f), pClone->GetPosition(1));
    ASSERT_NE(nullptr, pClone->GetManipulator());
    EXPECT_NE(source.GetManipulator(), pClone->GetManipulator());
    // The clone's manipulator must point at the clone's own block; one still attached to the
    // source would send the writes below into it.
    EXPECT_EQ(pClone->GetData(), pClone->GetManipulator()->GetMemory());

    const std::vector<uint8_t> before(static_cast<const uint8_t*>(source.GetData()),
                                      static_cast<const uint8_t*>(source.GetData()) + source.GetSize());
    pClone->SetPositionXYZ(1, -1.0f, -2.0f, -3.0f);
    // Set 1 of the last vertex lies at 3 * 32 + 24 = 120, the final 8 bytes of the 128-byte
    // buffer.
    pClone->SetUV(3, {0.5f, 0.5f}, 1);
    pClone->SetDiffuse(0, 0x12345678u);
    EXPECT_EQ(0, std::memcmp(before.data(), source.GetData(), before.size()));
    EXPECT_EQ(CVector3<float>(1.0f, 2.0f, 3.0f), source.GetPosition(1));
}

TEST(VertexBufferGPU, DynamicDescriptionCoversEveryVertex)
{
    CMemoryVertexBufferGPU buffer(VERTEX_FORMAT_XYZ_NOR, 10);
    EXPECT_EQ(RESOURCE_KIND_VERTEX_BUFFER, buffer.GetResourceKind());
    // Ten vertices of 24 bytes, position plus normal, make 240.
    EXPECT_EQ(MakeDynamicVertexBufferDesc(240), buffer.GetDesc());
    EXPECT_FALSE(buffer.IsLocked());
}

// Which element kinds the format codes carry, over the ten defined formats.
TEST(VertexBufferGPU, ElementQueriesPerFormat)
{
    struct SRow
    {
        int m_iCode;
        bool m_bUV, m_bDiffuse, m_bNormal;
    };
    // Codes 5 and 6 answer alike, as do 13 and 14: HasUV says that a UV set exists, not how many.
    const SRow rows[] = {
        {1, false, false, false}, {2, false, true, false}, {3, false, false, true}, {4, false, true, true},
        {5, true, false, false},  {6, true, false, false}, {13, true, true, false}, {14, true, true, false},
        {21, true, false, true},  {29, true, true, true},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_iCode);
        CMemoryVertexBufferGPU buffer(row.m_iCode, 1);
        EXPECT_EQ(row.m_bUV, buffer.HasUV());
        EXPECT_EQ(row.m_bDiffuse, buffer.HasDiffuse());
        EXPECT_EQ(row.m_bNormal, buffer.HasNormal());
    }
}

TEST(VertexBufferGPU, TranslateMovesEveryPosition)
{
    CMemoryVertexBufferGPU buffer(VERTEX_FORMAT_XYZ_TEX1, 3);
    for (uint32_t i = 0; i < 3; ++i)
        buffer.SetPositionAt(i, static_cast<float>(i), 0.0f, -1.0f);
    EXPECT_TRUE(buffer.Translate(10.0f, 20.0f, 0.5f));
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(CVector3<float>(10.0f + static_cast<float>(i), 20.0f, -0.5f), buffer.PositionAt(i));
    // Translate takes the lock itself, so it must also give it back and leave the manipulator
    // detached.
    EXPECT_FALSE(buffer.IsLocked());
    EXPECT_EQ(nullptr, buffer.GetManipulator()->GetMemory());
}

TEST(VertexBufferGPU, TranslateWithoutLockChangesNothing)
{
    CMemoryVertexBufferGPU buffer(VERTEX_FORMAT_XYZ, 2);
    buffer.SetPositionAt(1, 1.0f, 1.0f, 1.0f);
    buffer.m_bFailLock = true;
    EXPECT_FALSE(buffer.Translate(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(1, buffer.m_iLocks);
    EXPECT_EQ(CVector3<float>(1.0f, 1.0f, 1.0f), buffer.PositionAt(1));
}

TEST(VertexBufferGPU, CopyHasItsOwnUnattachedManipulator)
{
    CMemoryVertexBufferGPU source(VERTEX_FORMAT_XYZ_DIF, 4);
    source.SetName("Sprites");
    // The source stays locked while it is copied, so its manipulator is attached at that moment.
    // The clone must not take over that pointer, which leads into the source's memory.
    ASSERT_NE(nullptr, source.Lock());
    std::unique_ptr<CVertexBufferGPU> pClone(source.Clone());
    source.Unlock();
    EXPECT_EQ(VERTEX_FORMAT_XYZ_DIF, pClone->GetFormat());
    EXPECT_EQ(4u, pClone->GetVertexCount());
    EXPECT_EQ(16u, pClone->GetElementStride());
    EXPECT_EQ(source.GetDesc(), pClone->GetDesc());
    EXPECT_EQ("Sprites", pClone->GetName());
    ASSERT_NE(nullptr, pClone->GetManipulator());
    EXPECT_NE(source.GetManipulator(), pClone->GetManipulator());
    EXPECT_STREQ("XYZ_DIF", pClone->GetManipulator()->GetFormatName());
    EXPECT_EQ(nullptr, pClone->GetManipulator()->GetMemory());
    EXPECT_FALSE(pClone->IsLocked());
}

} // namespace
