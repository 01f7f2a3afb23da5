/*
 * Builds the descriptions of dynamic buffers through one shared helper, so the variants differ
 * just in bind flags and structured fields, and computes byte sizes without 32-bit wraparound.
 */
#include "Graphics/kv_BufferDesc.h"

#include "Core/kv_Assert.h"

namespace Korvane
{
    namespace
    {
        SBufferDesc MakeDynamicDesc(uint32_t n, uint32_t uiBindFlags)
        {
            SBufferDesc desc;
            desc.m_uiByteWidth = n;
            desc.m_uiUsage = USAGE_DYNAMIC;
            desc.m_uiBindFlags = uiBindFlags;
            desc.m_uiCPUAccessFlags = CPU_ACCESS_WRITE;
            return desc;
        }
    }

    SBufferDesc MakeConstantBufferDesc(uint32_t n)
    {
        return MakeDynamicDesc(n, BIND_CONSTANT_BUFFER);
    }

    SBufferDesc MakeIndexBufferDesc(uint32_t n)
    {
        return MakeDynamicDesc(n, BIND_INDEX_BUFFER);
    }

    // n is the total byte width, not an element count: 100 elements with a stride of 16 need n =
    // 1600.
    SBufferDesc MakeStructuredBufferDesc(uint32_t n, uint32_t uiStride)
    {
        SBufferDesc desc = MakeDynamicDesc(n, BIND_SHADER_RESOURCE);
        desc.m_uiMiscFlags = RESOURCE_MISC_BUFFER_STRUCTURED;
        desc.m_uiStructureByteStride = uiStride;
        return desc;
    }

    SBufferDesc MakeDynamicVertexBufferDesc(uint32_t n)
    {
        return MakeDynamicDesc(n, BIND_VERTEX_BUFFER);
    }

    uint32_t GetBufferByteSize(uint32_t uiElementSize, uint32_t uiCount)
    {
        // Widening one operand first makes the product 64-bit: 65536 x 65536 gives 4294967296, one
        // above UINT32_MAX, so the result is 0.
        const uint64_t uiBytes = static_cast<uint64_t>(uiElementSize) * uiCount;
        const bool bFits = uiBytes <= UINT32_MAX;
        KV_ASSERT(bFits);
        return bFits ? static_cast<uint32_t>(uiBytes) : 0;
    }
}
