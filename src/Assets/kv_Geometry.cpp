/*
 * Moves a geometry's CPU vertices and indices into GPU buffers and keeps the ownership rules of
 * both sides. UploadToGPU checks the device and the vertices, has a vertex and an index helper
 * create a device buffer, and takes over the returned pointer after a successful fill. Both
 * helpers copy through FillMapped, which limits the bytes to what the buffer can hold. The CPU
 * buffers must be set before the upload and are not changed by it, so an upload can be repeated.
 * Index ranges for drawing are cut against the GPU index buffer, not the CPU one.
 */
#include "Assets/kv_Geometry.h"

#include "Core/kv_Message.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace Korvane
{
    namespace
    {
        // Fills a freshly made GPU buffer through one discarding map. The copy
        // never runs past the smaller of the two sizes.
        template <class TFill>
        bool FillMapped(CBufferGPU& buffer, uint32_t uiBytes, TFill fill)
        {
            SMappedSubresource mapped;
            if (!buffer.Map(MAP_WRITE_DISCARD, mapped, 0) || mapped.m_pData == nullptr)
                return false;
            // The buffer's own width caps the request: 48 bytes wanted against a 40-byte buffer
            // pass 40 to the fill, which must respect that number.
            fill(static_cast<uint8_t*>(mapped.m_pData), std::min(uiBytes, buffer.GetDesc().m_uiByteWidth));
            buffer.Unmap(0);
            return true;
        }

        CVertexBufferGPU* UploadVertices(CGraphicsDevice& device, const CVertexBufferCPU& cpu, const std::string& name)
        {
            CVertexBufferGPU* pGPU = device.CreateVertexBuffer(cpu.GetFormat(), cpu.GetVertexCount(), name);
            if (pGPU == nullptr)
                return nullptr;
            const bool bFilled = FillMapped(*pGPU, cpu.GetSize(), [&cpu](uint8_t* pTarget, uint32_t uiBytes) {
                std::memcpy(pTarget, cpu.GetData(), uiBytes);
            });
            // A buffer that could not be filled stays with the device, unused.
            return bFilled ? pGPU : nullptr;
        }

        CIndexBufferGPU* UploadIndices(CGraphicsDevice& device, const CIndexBufferCPU& cpu)
        {
            CIndexBufferGPU* pGPU = device.CreateIndexBuffer(cpu.GetIndexCount(), cpu.GetName());
            if (pGPU == nullptr)
                return nullptr;
            // The element size comes from the GPU buffer because it decides the layout written:
            // six 16-bit CPU indices going into a 32-bit buffer need 24 bytes, not the 12 they
            // occupy on the CPU.
            const uint32_t uiSize = pGPU->GetIndexSize();
            const uint32_t uiBytes = GetBufferByteSize(uiSize, cpu.GetIndexCount());
            const bool bFilled = FillMapped(*pGPU, uiBytes, [&cpu, uiSize](uint8_t* pTarget, uint32_t uiBytes) {
                if (cpu.GetIndexSize() == uiSize)
                {
                    // The second limit keeps the read inside the CPU block when the mapped space
                    // is larger.
                    std::memcpy(pTarget, cpu.GetData(), std::min(uiBytes, cpu.GetSize()));
                    return;
                }
                // The device's buffers take 32-bit indices: narrower CPU indices
                // are widened one by one.
                for (uint32_t i = 0; i < cpu.GetIndexCount() && (i + 1) * uiSize <= uiBytes; ++i)
                {
                    // The loop condition admits whole elements: with 10 bytes and a size of 4,
                    // indices 0 and 1 are written, and index 2 would end at byte 12, so it is left
                    // out.
                    const uint32_t uiIndex = cpu.GetIndex(i);
                    if (uiSize == 2)
                    {
                        const uint16_t usIndex = static_cast<uint16_t>(uiIndex);
                        std::memcpy(pTarget + static_cast<std::size_t>(i) * 2, &usIndex, 2);
                    }
                    else
                        std::memcpy(pTarget + static_cast<std::size_t>(i) * 4, &uiIndex, 4);
                }
            });
            return bFilled ? pGPU : nullptr;
        }
    }

    SIndexRange ClampIndexRange(uint32_t uiIndexCount, uint32_t uiFirst, uint32_t uiCount)
    {
        SIndexRange range;
        range.m_uiFirst = std::min(uiFirst, uiIndexCount);
        // The first index is clamped before this subtraction, so it cannot wrap below zero. With
        // 36 indices, a request for 99999 from 30 gives 30 and 6, and a start of 40 gives 36 and
        // 0, an empty range.
        range.m_uiCount = std::min(uiCount, uiIndexCount - range.m_uiFirst);
        return range;
    }

    CGeometry::CGeometry(int iVertexLayout, int iTopology)
        : CAsset(ASSET_KIND_GEOMETRY)
        , m_iVertexLayout(iVertexLayout)
    {
        m_Desc.m_iTopology = iTopology;
    }

    CGeometry::~CGeometry()
    {
        delete m_pVertexBufferCPU;
        delete m_pIndexBufferCPU;
    }

    void CGeometry::SetVertexBufferCPU(CVertexBufferCPU* pBuffer)
    {
        // Setting the buffer already held must not delete it, or the member would point at freed
        // memory.
        if (pBuffer != m_pVertexBufferCPU)
            delete m_pVertexBufferCPU;
        m_pVertexBufferCPU = pBuffer;
    }

    void CGeometry::SetIndexBufferCPU(CIndexBufferCPU* pBuffer)
    {
        if (pBuffer != m_pIndexBufferCPU)
            delete m_pIndexBufferCPU;
        m_pIndexBufferCPU = pBuffer;
    }

    CVertexBufferCPU* CGeometry::CloneVertexBufferCPU() const
    {
        return m_pVertexBufferCPU != nullptr ? m_pVertexBufferCPU->Clone() : nullptr;
    }

    CIndexBufferCPU* CGeometry::CloneIndexBufferCPU() const
    {
        return m_pIndexBufferCPU != nullptr ? m_pIndexBufferCPU->Clone() : nullptr;
    }

    bool CGeometry::UploadToGPU()
    {
        return UploadToGPU(GetGraphicsDevice());
    }

    bool CGeometry::UploadToGPU(CGraphicsDevice* pDevice)
    {
        if (pDevice == nullptr)
        {
            SetLastMessage("Can't upload geometry %s: no graphics device", GetName().c_str());
            return false;
        }
        if (m_pVertexBufferCPU == nullptr || m_pVertexBufferCPU->GetSize() == 0)
        {
            SetLastMessage("Can't upload geometry %s: no vertices", GetName().c_str());
            return false;
        }

        // Vertices and indices are tried independently, so after a failure one of the two may be
        // new while the other is still the earlier buffer.
        bool bUploaded = true;
        if (CVertexBufferGPU* pVertices = UploadVertices(*pDevice, *m_pVertexBufferCPU, GetName()))
            m_pVertexBufferGPU = pVertices;
        else
            bUploaded = false;

        // A geometry without CPU indices still uploads successfully, and a GPU index buffer set
        // earlier stays in place.
        if (m_pIndexBufferCPU != nullptr && m_pIndexBufferCPU->GetIndexCount() != 0)
        {
            if (CIndexBufferGPU* pIndices = UploadIndices(*pDevice, *m_pIndexBufferCPU))
                m_pIndexBufferGPU = pIndices;
            else
                bUploaded = false;
        }
        if (!bUploaded)
            SetLastMessage("Can't upload geometry %s: a GPU buffer could not be made or mapped", GetName().c_str());
        return bUploaded;
    }

    SIndexRange CGeometry::ClampIndexRange(uint32_t uiFirst, uint32_t uiCount) const
    {
        const uint32_t uiIndexCount = m_pIndexBufferGPU != nullptr ? m_pIndexBufferGPU->GetIndexCount() : 0;
        // The qualification is needed: the member of the same name hides the free function here,
        // and the three-argument call would not compile without it.
        return Korvane::ClampIndexRange(uiIndexCount, uiFirst, uiCount);
    }
}
