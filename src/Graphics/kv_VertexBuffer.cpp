/*
 * Ties a vertex format and count to a manipulator, which reads and writes vertices in whatever
 * memory it is attached to. The CPU buffer attaches its manipulator to its own block on
 * construction, so its accessors work at once, each passing its index through Checked first. The
 * GPU buffer has memory to work on only while it is locked, which is why Translate brackets its
 * loop with Lock and Unlock.
 */
#include "Graphics/kv_VertexBuffer.h"

#include "Core/kv_Assert.h"
#include "Graphics/kv_BufferDesc.h"

#include <cstring>

namespace Korvane
{
    CVertexBuffer::CVertexBuffer(int iFormat, uint32_t uiCount)
        : CBuffer(uiCount, GetVertexFormatStride(iFormat))
        , m_pManipulator(CreateVertexBufferManipulator(iFormat))
        , m_iFormat(iFormat)
    {
    }

    // The manipulator is cloned rather than shared, because attaching a shared one to new memory
    // would redirect both buffers. A missing manipulator stays missing in the copy.
    CVertexBuffer::CVertexBuffer(const CVertexBuffer& other)
        : CBuffer(other)
        , m_pManipulator(other.m_pManipulator ? other.m_pManipulator->Clone() : nullptr)
        , m_iFormat(other.m_iFormat)
    {
    }

    CVertexBuffer::~CVertexBuffer() = default;

    // --- CPU ---------------------------------------------------------------------------------------------------

    CVertexBufferCPU::CVertexBufferCPU(int iFormat, uint32_t uiCount)
        : CVertexBuffer(iFormat, uiCount)
        , CBufferCPU(m_uiElementStride, uiCount)
    {
        // A count too large for a 32-bit block leaves an empty block: no vertex
        // is addressable then.
        if (GetSize() == 0 && m_uiElementStride != 0)
            m_uiElementCount = 0;
        // The manipulator already exists from the CVertexBuffer base, but the block is only there
        // once the CBufferCPU base is built, so attaching has to wait for the constructor body.
        if (m_pManipulator)
            m_pManipulator->Attach(GetData());
    }

    CVertexBufferCPU::~CVertexBufferCPU() = default;

    // Common gate of the accessors below. With 4 vertices, index 3 passes and index 4 trips the
    // assert; if execution continues, the result is null, so setters do nothing and GetPosition
    // returns a default vector. Null also comes back when the buffer has no manipulator.
    CVertexBufferManipulator* CVertexBufferCPU::Checked(uint32_t i) const
    {
        const bool bInRange = i < m_uiElementCount;
        KV_ASSERT(bInRange);
        return bInRange ? m_pManipulator.get() : nullptr;
    }

    CVector3<float> CVertexBufferCPU::GetPosition(uint32_t i) const
    {
        CVertexBufferManipulator* pManipulator = Checked(i);
        return pManipulator != nullptr ? pManipulator->GetPosition(i) : CVector3<float>();
    }

    void CVertexBufferCPU::SetPosition(uint32_t i, const CVector3<float>& position)
    {
        if (CVertexBufferManipulator* pManipulator = Checked(i))
            pManipulator->SetPosition(i, position);
    }

    void CVertexBufferCPU::SetPositionXYZ(uint32_t i, float x, float y, float z)
    {
        if (CVertexBufferManipulator* pManipulator = Checked(i))
            pManipulator->SetPositionXYZ(i, x, y, z);
    }

    void CVertexBufferCPU::SetDiffuse(uint32_t i, uint32_t uiColor)
    {
        if (CVertexBufferManipulator* pManipulator = Checked(i))
            pManipulator->SetDiffuse(i, uiColor);
    }

    void CVertexBufferCPU::SetDiffuseColor(uint32_t i, const CColor& color)
    {
        if (CVertexBufferManipulator* pManipulator = Checked(i))
            pManipulator->SetDiffuseColor(i, color);
    }

    void CVertexBufferCPU::SetNormal(uint32_t i, const CVector3<float>& normal)
    {
        if (CVertexBufferManipulator* pManipulator = Checked(i))
            pManipulator->SetNormal(i, normal);
    }

    void CVertexBufferCPU::SetUV(uint32_t i, const SFloat2& uv, uint32_t uiSet)
    {
        if (CVertexBufferManipulator* pManipulator = Checked(i))
            pManipulator->SetUV(i, uv, uiSet);
    }

    void CVertexBufferCPU::SetUVComponents(uint32_t i, float u, float v, uint32_t uiSet)
    {
        if (CVertexBufferManipulator* pManipulator = Checked(i))
            pManipulator->SetUVComponents(i, u, v, uiSet);
    }

    // Builds a new buffer instead of using the copy constructor, so the clone gets its own block
    // with its own manipulator attached to it. The caller owns the returned object.
    CVertexBufferCPU* CVertexBufferCPU::Clone() const
    {
        auto* pClone = new CVertexBufferCPU(m_iFormat, m_uiElementCount);
        pClone->SetName(GetName());
        // The sizes can differ if the clone's block could not be made; the clone then keeps its
        // own contents instead of being overrun. An empty source has nothing to copy.
        if (pClone->GetSize() == GetSize() && GetSize() != 0)
            std::memcpy(pClone->GetData(), GetData(), GetSize());
        return pClone;
    }

    // --- GPU ---------------------------------------------------------------------------------------------------

    CVertexBufferGPU::CVertexBufferGPU(int iFormat, uint32_t uiCount)
        : CVertexBufferGPU(iFormat, uiCount,
                           MakeDynamicVertexBufferDesc(GetBufferByteSize(GetVertexFormatStride(iFormat), uiCount)))
    {
    }

    // The description must cover count x stride bytes, because loops over the vertices run to the
    // element count: 100 vertices of 32 bytes need 3200.
    CVertexBufferGPU::CVertexBufferGPU(int iFormat, uint32_t uiCount, const SBufferDesc& desc)
        : CVertexBuffer(iFormat, uiCount)
        , CBufferGPU(RESOURCE_KIND_VERTEX_BUFFER, desc)
    {
    }

    // Takes over the format, count, description and name. The vertex contents are not copied here,
    // so the new buffer has to be filled separately.
    CVertexBufferGPU::CVertexBufferGPU(const CVertexBufferGPU& other)
        : CVertexBuffer(other)
        , CBufferGPU(RESOURCE_KIND_VERTEX_BUFFER, other.m_Desc)
    {
        SetName(other.GetName());
        // The copy is not mapped: its manipulator waits for its own Lock.
        if (m_pManipulator)
            m_pManipulator->Attach(nullptr);
    }

    CVertexBufferGPU::~CVertexBufferGPU() = default;

    // These three answer from the format code alone, so they need neither a lock nor a
    // manipulator.
    bool CVertexBufferGPU::HasUV() const { return VertexFormatCodeHasUV(m_iFormat); }
    bool CVertexBufferGPU::HasDiffuse() const { return VertexFormatCodeHasDiffuse(m_iFormat); }
    bool CVertexBufferGPU::HasNormal() const { return VertexFormatCodeHasNormal(m_iFormat); }

    bool CVertexBufferGPU::Translate(float dx, float dy, float dz)
    {
        // Nothing is mapped when Lock fails, so this path returns without calling Unlock.
        if (Lock() == nullptr)
            return false;
        if (m_pManipulator)
        {
            for (uint32_t i = 0; i < m_uiElementCount; ++i)
            {
                // Each position is read back and rewritten in place: (1, 2, 3) moved by (0, 5, 0)
                // becomes (1, 7, 3). Other vertex elements are not passed to the manipulator.
                const CVector3<float> position = m_pManipulator->GetPosition(i);
                m_pManipulator->SetPositionXYZ(i, position.x + dx, position.y + dy, position.z + dz);
            }
        }
        // Reached without a manipulator too, since a successful Lock must be paired with an
        // Unlock. In that case no vertex has moved, and the result still only reports how Unlock
        // went.
        return Unlock();
    }
}
