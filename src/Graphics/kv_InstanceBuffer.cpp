/*
 * Builds a GPU instance buffer from stride and count, deriving the description of a dynamic vertex
 * buffer unless the caller supplies one.
 */
#include "Graphics/kv_InstanceBuffer.h"

namespace Korvane
{
    CInstanceBufferGPU::CInstanceBufferGPU(uint32_t uiStride, uint32_t uiCount)
        : CInstanceBufferGPU(uiStride, uiCount, MakeDynamicVertexBufferDesc(GetBufferByteSize(uiStride, uiCount)))
    {
    }

    CInstanceBufferGPU::CInstanceBufferGPU(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc)
        : CInstanceBuffer(uiStride, uiCount)
        , CBufferGPU(RESOURCE_KIND_INSTANCE_BUFFER, desc)
    {
    }
}
