/*
 * Checks what the buffer classes promise at byte level, along with basic state of textures and
 * shader resource views. CPU-side blocks are used directly, while the GPU-side classes are reached
 * through small local subclasses that stub the device operations and leave the base class
 * behaviour to be tested. Where an assertion is expected, a CAssertionCapture is created before
 * the call that raises it, and its count or expression text is read afterwards. Expected sizes and
 * offsets are written as literal numbers instead of being computed with the code under test.
 */
#include "Core/kv_Assert.h"
#include "Graphics/kv_BufferCPU.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_InstanceBuffer.h"
#include "Graphics/kv_StructuredBuffer.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_View.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Korvane;

namespace {

TEST(BufferDesc, EachRoleIsDynamicAndCpuWritable)
{
    struct SRow
    {
        const char* m_szName;
        SBufferDesc m_Desc;
        uint32_t m_uiBind, m_uiMisc, m_uiStride;
    };
    // The columns after the description are bind flags, misc flags and structure stride, the parts
    // that vary by role. In the structured row the 64 in the misc column is a flag value that
    // happens to equal the byte width, and only that role carries a stride.
    const SRow rows[] = {
        {"constant", MakeConstantBufferDesc(64), 4, 0, 0},
        {"index", MakeIndexBufferDesc(64), 2, 0, 0},
        {"structured", MakeStructuredBufferDesc(64, 16), 8, 64, 16},
        {"vertex", MakeDynamicVertexBufferDesc(64), 1, 0, 0},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        EXPECT_EQ(64u, row.m_Desc.m_uiByteWidth);
        EXPECT_EQ(2u, row.m_Desc.m_uiUsage);
        EXPECT_EQ(row.m_uiBind, row.m_Desc.m_uiBindFlags);
        EXPECT_EQ(0x10000u, row.m_Desc.m_uiCPUAccessFlags);
        EXPECT_EQ(row.m_uiMisc, row.m_Desc.m_uiMiscFlags);
        EXPECT_EQ(row.m_uiStride, row.m_Desc.m_uiStructureByteStride);
    }
}

TEST(BufferCPU, BlocksAreZeroedAndCopiesIndependent)
{
    CBufferCPU bySize(10);
    EXPECT_EQ(10u, bySize.GetSize());
    // The two-argument form multiplies its arguments: 12 * 5 gives 60 bytes.
    CBufferCPU byElements(12, 5);
    ASSERT_EQ(60u, byElements.GetSize());
    const std::vector<uint8_t> zeros(60, 0);
    EXPECT_EQ(0, std::memcmp(zeros.data(), byElements.GetData(), 60));

    // Byte 59 is the last of the 60, so finding the 7 in the copy shows that copying reaches the
    // end of the block. Writing 9 to the copy afterwards must leave the 7 in the source, which
    // rules out shared storage.
    static_cast<uint8_t*>(byElements.GetData())[59] = 7;
    CBufferCPU copy(byElements);
    ASSERT_EQ(60u, copy.GetSize());
    EXPECT_NE(byElements.GetData(), copy.GetData());
    EXPECT_EQ(7, static_cast<const uint8_t*>(copy.GetData())[59]);
    static_cast<uint8_t*>(copy.GetData())[59] = 9;
    EXPECT_EQ(7, static_cast<const uint8_t*>(byElements.GetData())[59]);
}

TEST(BufferCPU, SizeThatDoesNotFitThirtyTwoBitsGivesAnEmptyBlock)
{
    CAssertionCapture capture;
    // The product is 0x100010000, one bit too wide for 32 bits. Plain truncation would leave
    // 0x10000, a believable but far too small size, so the block must end up empty with one
    // assertion reported.
    CBufferCPU buffer(0x10000u, 0x10001u);
    EXPECT_EQ(0u, buffer.GetSize());
    EXPECT_EQ(1u, capture.GetCount());
}

// Reads two bytes in host byte order. The memcpy avoids alignment and aliasing trouble at
// arbitrary offsets. Nothing checks the range, so the caller must keep uiOffset + 2 within the
// block.
uint16_t Read16(const CBufferCPU& buffer, std::size_t uiOffset)
{
    uint16_t usValue;
    std::memcpy(&usValue, static_cast<const uint8_t*>(buffer.GetData()) + uiOffset, 2);
    return usValue;
}

// Four-byte counterpart of Read16, with the same duty on the caller to stay inside the block.
uint32_t Read32(const CBufferCPU& buffer, std::size_t uiOffset)
{
    uint32_t uiValue;
    std::memcpy(&uiValue, static_cast<const uint8_t*>(buffer.GetData()) + uiOffset, 4);
    return uiValue;
}

TEST(IndexBufferCPU, TrianglesUseTheIndexWidth)
{
    CIndexBufferCPU narrow(2, 6);
    EXPECT_EQ(12u, narrow.GetSize());
    // Triangle 1 starts at index 3, which is byte 6 with 2-byte indices. Byte 4 holds index 2, the
    // last of triangle 0, and must stay zero.
    narrow.SetTriangle(1, 7, 8, 9);
    EXPECT_EQ(7u, Read16(narrow, 6));
    EXPECT_EQ(8u, Read16(narrow, 8));
    EXPECT_EQ(9u, Read16(narrow, 10));
    EXPECT_EQ(0u, Read16(narrow, 4));
    narrow.SetIndex(0, 0x12345u); // only the low 16 bits fit
    EXPECT_EQ(0x2345u, Read16(narrow, 0));

    CIndexBufferCPU wide(4, 6);
    // 70000 does not fit in 16 bits, so it survives only if the full width is stored. The triangle
    // now starts at byte 3 * 4 = 12.
    wide.SetTriangle(1, 70000, 8, 9);
    EXPECT_EQ(70000u, Read32(wide, 12));
    EXPECT_EQ(8u, Read32(wide, 16));
    EXPECT_EQ(9u, wide.GetIndex(5));
}

// Each row aims one write beyond its block: index 3 of 3 starts at byte 6 of 6, index 7 starts at
// byte 28 of 12, and the odd size would need bytes 3 to 6 of a 6-byte block. A refused write
// reports one assertion and changes no byte.
TEST(IndexBufferCPU, WritesOutsideTheBlockAreRefused)
{
    struct SRow
    {
        const char* m_szName;
        uint32_t m_uiIndexSize, m_uiCount, m_uiIndex;
    };
    // The last row: a size other than 2 stores 32-bit values, which a 3-byte
    // stride cannot hold for the second index.
    const SRow rows[] = {
        {"16-bit past the count", 2, 3, 3},
        {"32-bit past the count", 4, 3, 7},
        {"odd index size", 3, 2, 1},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CIndexBufferCPU buffer(row.m_uiIndexSize, row.m_uiCount);
        // Created after the buffer, so the count covers the write and not the construction.
        CAssertionCapture capture;
        buffer.SetIndex(row.m_uiIndex, 0xFFFFFFFFu);
        EXPECT_EQ(1u, capture.GetCount());
        // The attempted value has every bit set, so even a partial write would break this
        // comparison with zeros.
        const std::vector<uint8_t> zeros(buffer.GetSize(), 0);
        EXPECT_EQ(0, std::memcmp(zeros.data(), buffer.GetData(), zeros.size()));
    }
}

TEST(IndexBufferCPU, CloneOwnsItsOwnBytes)
{
    CIndexBufferCPU source(2, 3);
    source.SetTriangle(0, 1, 2, 3);
    // Clone hands back a raw pointer that the caller must delete.
    std::unique_ptr<CIndexBufferCPU> pClone(source.Clone());
    EXPECT_EQ(2u, pClone->GetIndexSize());
    EXPECT_EQ(3u, pClone->GetIndexCount());
    EXPECT_EQ(2u, pClone->GetIndex(1));
    pClone->SetIndex(1, 40);
    EXPECT_EQ(2u, source.GetIndex(1));
}

// Index buffer backed by a plain vector with four bytes per index. Lock and Unlock set and clear
// the inherited m_pLock, which lets the test put the base class into its locked state without a
// device.
class CMemoryIndexBufferGPU : public CIndexBufferGPU
{
public:
    explicit CMemoryIndexBufferGPU(uint32_t uiCount) : CIndexBufferGPU(4, uiCount), m_Memory(uiCount * 4) {}

    CIndexBufferGPU* Clone() override { return nullptr; }
    void* Lock() override { return m_pLock = m_Memory.data(); }
    void Unlock() override { m_pLock = nullptr; }
    bool Map(uint32_t, SMappedSubresource&, uint32_t) override { return false; }
    void Unmap(uint32_t) override {}
    void Update(const void*) override {}

    std::vector<uint8_t> m_Memory;
};

TEST(IndexBufferGPU, DescriptionAndLockedDeletion)
{
    // Allocated with new because the deletion itself is the step under test.
    auto* pBuffer = new CMemoryIndexBufferGPU(6);
    EXPECT_EQ(RESOURCE_KIND_INDEX_BUFFER, pBuffer->GetResourceKind());
    EXPECT_EQ(MakeIndexBufferDesc(24), pBuffer->GetDesc());
    pBuffer->Lock();
    EXPECT_TRUE(pBuffer->IsLocked());
    // Has to exist before the delete, since the assertion is raised during destruction.
    CAssertionCapture capture;
    delete pBuffer;
    EXPECT_TRUE(capture.HasExpression("IsLocked() == false"));

    auto* pUnlocked = new CMemoryIndexBufferGPU(6);
    pUnlocked->Lock();
    pUnlocked->Unlock();
    delete pUnlocked;
    // The count is still one, from the first deletion, so deleting the unlocked buffer added
    // nothing.
    EXPECT_EQ(1u, capture.GetCount());
}

// Stubs the device side and inherits the constructors, so what the test reads back comes from the
// base class. Unlike the two stubs below, this one also has to answer the lock calls.
class CNullInstanceBufferGPU : public CInstanceBufferGPU
{
public:
    using CInstanceBufferGPU::CInstanceBufferGPU;
    bool IsLocked() const override { return false; }
    void* Lock() override { return nullptr; }
    void Unlock() override {}
    bool Map(uint32_t, SMappedSubresource&, uint32_t) override { return false; }
    void Unmap(uint32_t) override {}
    void Update(const void*) override {}
};

class CNullStructuredBufferGPU : public CStructuredBufferGPU
{
public:
    using CStructuredBufferGPU::CStructuredBufferGPU;
    bool Map(uint32_t, SMappedSubresource&, uint32_t) override { return false; }
    void Unmap(uint32_t) override {}
    void Update(const void*) override {}
};

class CNullConstantBufferGPU : public CConstantBufferGPU
{
public:
    using CConstantBufferGPU::CConstantBufferGPU;
    bool Map(uint32_t, SMappedSubresource&, uint32_t) override { return false; }
    void Unmap(uint32_t) override {}
    void Update(const void*) override {}
};

TEST(BufferGPU, KindsShapesAndDescriptionsPerRole)
{
    // The arguments are stride and count, giving 48 * 100 = 4800 bytes in the description.
    CNullInstanceBufferGPU instances(48, 100);
    EXPECT_EQ(RESOURCE_KIND_INSTANCE_BUFFER, instances.GetResourceKind());
    EXPECT_EQ(48u, instances.GetElementStride());
    EXPECT_EQ(100u, instances.GetElementCount());
    EXPECT_EQ(MakeDynamicVertexBufferDesc(4800), instances.GetDesc());

    CNullStructuredBufferGPU particles(32, 10);
    EXPECT_EQ(RESOURCE_KIND_STRUCTURED_BUFFER, particles.GetResourceKind());
    EXPECT_EQ(MakeStructuredBufferDesc(320, 32), particles.GetDesc());
    CStructuredBufferCPU cpuParticles(32, 10);
    EXPECT_EQ(320u, cpuParticles.GetSize());

    const SBufferDesc desc = MakeConstantBufferDesc(80);
    // A constant buffer is built from a whole description, not from a stride and count. Its
    // register starts at 0 and can be changed later.
    CNullConstantBufferGPU constants(desc);
    EXPECT_EQ(RESOURCE_KIND_CONSTANT_BUFFER, constants.GetResourceKind());
    EXPECT_EQ(0u, constants.GetRegister());
    constants.SetRegister(3);
    EXPECT_EQ(3u, constants.GetRegister());
    CConstantBufferCPU cpuConstants(desc);
    EXPECT_EQ(80u, cpuConstants.GetSize());
}

// Texture without texels: its accessors do nothing or return zero, leaving the state set by the
// base constructors to be examined.
class CNullTexture2D : public CTexture2D
{
public:
    using CTexture2D::CTexture2D;
    bool IsCube() const override { return false; }
    bool Lock() override { return false; }
    void Unlock() override {}
    void* GetMappedData() const override { return nullptr; }
    uint32_t GetRowPitch() const override { return 0; }
    void SetTexel16(uint32_t, uint32_t, uint16_t) override {}
    void SetTexel32(uint32_t, uint32_t, uint32_t) override {}
    uint32_t GetTexel32(uint32_t, uint32_t) const override { return 0; }
    uint16_t GetTexel16(uint32_t, uint32_t) const override { return 0; }
};

TEST(Texture2D, ConstructorsAndViews)
{
    CNullTexture2D target(640, 360, TEXTURE_KIND_RENDER_TARGET, 28);
    EXPECT_EQ(RESOURCE_KIND_TEXTURE_2D, target.GetResourceKind());
    EXPECT_EQ(640u, target.GetWidth());
    EXPECT_EQ(360u, target.GetHeight());
    EXPECT_EQ(230400u, target.GetPixelCount());
    EXPECT_EQ(TEXTURE_KIND_RENDER_TARGET, target.GetTextureKind());
    EXPECT_EQ(28, target.GetFormat());
    // The rectangle stays at its default value and does not follow the 640 by 360 size.
    EXPECT_EQ(CRect<uint32_t>(), target.GetRect());
    EXPECT_FALSE(target.IsLocked());

    CNullTexture2D empty;
    EXPECT_EQ(TEXTURE_KIND_STAGING, empty.GetTextureKind());
    EXPECT_EQ(0, empty.GetFormat());
    EXPECT_EQ(0u, empty.GetPixelCount());

    // The view refers to a texture on the stack, so it must not delete it.
    CShaderResourceView view(&target);
    EXPECT_EQ(&target, view.GetTexture());
    EXPECT_EQ(&target, view.GetResource());
    CShaderResourceView unbound;
    EXPECT_EQ(nullptr, unbound.GetResource());
}

} // namespace
