/*
 * Builds GPU structured buffers from a description derived from stride and count, or from one the
 * caller supplies; both end in the second constructor.
 */
#include "Graphics/kv_StructuredBuffer.h"

namespace Korvane
{
    CStructuredBufferGPU::CStructuredBufferGPU(uint32_t uiStride, uint32_t uiCount)
        : CStructuredBufferGPU(uiStride, uiCount, MakeStructuredBufferDesc(GetBufferByteSize(uiStride, uiCount), uiStride))
    {
    }

    CStructuredBufferGPU::CStructuredBufferGPU(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc)
        : CStructuredBuffer(uiStride, uiCount)
        , CBufferGPU(RESOURCE_KIND_STRUCTURED_BUFFER, desc)
    {
    }
}
