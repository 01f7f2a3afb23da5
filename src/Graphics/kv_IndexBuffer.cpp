/*
 * Implements index storage in CPU memory, with checked access to single indices and triangles, and
 * the shared part of GPU index buffers. On the CPU side SetTriangle goes through SetIndex, and
 * SetIndex and GetIndex both rely on IsWritable before touching the bytes. The GPU side only sets
 * up the description, copies it and checks the lock on destruction; mapping is left to derived
 * classes.
 */
#include "Graphics/kv_IndexBuffer.h"

#include "Core/kv_Assert.h"
#include "Graphics/kv_BufferDesc.h"

#include <cstring>

namespace Korvane
{
    CIndexBufferCPU::CIndexBufferCPU(uint32_t uiIndexSize, uint32_t uiCount)
        : CIndexBuffer(uiIndexSize, uiCount)
        , CBufferCPU(uiIndexSize, uiCount)
    {
    }

    CIndexBufferCPU::CIndexBufferCPU(const CIndexBufferCPU& other) = default;

    CIndexBufferCPU::~CIndexBufferCPU() = default;

    CIndexBufferCPU* CIndexBufferCPU::Clone() const
    {
        // The caller owns the copy.
        return new CIndexBufferCPU(*this);
    }

    bool CIndexBufferCPU::IsWritable(uint32_t i) const
    {
        // Computed in 64 bits because the byte offset can pass the 32-bit range: at width 4, index
        // 1073741823 ends at byte 4294967296, which would wrap to 0 and seem to fit.
        const uint64_t uiEnd = (static_cast<uint64_t>(i) + 1) * GetWriteWidth();
        // The count alone is not enough, as an index size other than 2 is accessed 4 bytes at a
        // time. In an 8-byte block with index size 1 and count 8, index 2 would end at byte 12 and
        // is refused.
        const bool bWritable = i < GetIndexCount() && uiEnd <= GetSize();
        KV_ASSERT(bWritable);
        return bWritable;
    }

    void CIndexBufferCPU::SetIndex(uint32_t i, uint32_t uiValue)
    {
        if (!IsWritable(i))
            return;
        auto* pBytes = static_cast<uint8_t*>(GetData());
        if (GetWriteWidth() == 2)
        {
            // Keeps the low 16 bits, so 70000 is stored as 4464.
            const uint16_t usValue = static_cast<uint16_t>(uiValue);
            std::memcpy(pBytes + static_cast<std::size_t>(i) * 2, &usValue, 2);
        }
        else
            std::memcpy(pBytes + static_cast<std::size_t>(i) * 4, &uiValue, 4);
    }

    uint32_t CIndexBufferCPU::GetIndex(uint32_t i) const
    {
        // Reads obey the same bounds as writes. The 0 returned for a refused read is also a valid
        // index value.
        if (!IsWritable(i))
            return 0;
        const auto* pBytes = static_cast<const uint8_t*>(GetData());
        if (GetWriteWidth() == 2)
        {
            uint16_t usValue = 0;
            std::memcpy(&usValue, pBytes + static_cast<std::size_t>(i) * 2, 2);
            return usValue;
        }
        uint32_t uiValue = 0;
        std::memcpy(&uiValue, pBytes + static_cast<std::size_t>(i) * 4, 4);
        return uiValue;
    }

    void CIndexBufferCPU::SetTriangle(uint32_t i, uint32_t a, uint32_t b, uint32_t c)
    {
        // Widened before multiplying: triangle 1431655766 starts at 4294967298, which in 32 bits
        // would wrap to index 2 and overwrite the first triangle.
        const uint64_t uiFirst = static_cast<uint64_t>(i) * 3;
        if (uiFirst + 2 > UINT32_MAX)
        {
            KV_ASSERT(uiFirst + 2 <= UINT32_MAX);
            return;
        }
        // Each index is checked on its own, so with 4 indices triangle 1 writes index 3 while 4
        // and 5 are refused.
        SetIndex(static_cast<uint32_t>(uiFirst), a);
        SetIndex(static_cast<uint32_t>(uiFirst + 1), b);
        SetIndex(static_cast<uint32_t>(uiFirst + 2), c);
    }

    CIndexBufferGPU::CIndexBufferGPU(uint32_t uiIndexSize, uint32_t uiCount)
        : CIndexBuffer(uiIndexSize, uiCount)
        , CBufferGPU(RESOURCE_KIND_INDEX_BUFFER, MakeIndexBufferDesc(GetBufferByteSize(uiIndexSize, uiCount)))
    {
    }

    // Copies the description and the name but not the contents. The lock pointer is not copied
    // either and starts as null, even when the source is locked.
    CIndexBufferGPU::CIndexBufferGPU(const CIndexBufferGPU& other)
        : CIndexBuffer(other)
        , CBufferGPU(RESOURCE_KIND_INDEX_BUFFER, other.m_Desc)
    {
        SetName(other.GetName());
    }

    CIndexBufferGPU::~CIndexBufferGPU()
    {
        // Inside a destructor the virtual call resolves to this class's IsLocked, so the check
        // looks at m_pLock whatever a derived class overrides.
        KV_ASSERT(IsLocked() == false);
    }
}
