/*
 * Gives an array of records a CPU form and a GPU form, each joining the common stride-and-count
 * base to its own storage base.
 */
#pragma once

#include "Graphics/kv_Buffer.h"
#include "Graphics/kv_BufferCPU.h"
#include "Graphics/kv_BufferGPU.h"

#include <cstdint>

namespace Korvane
{
    // An array of fixed-size records that shaders read as a resource.
    class CStructuredBuffer : public CBuffer
    {
    public:
        // The arguments change places here: CBuffer takes the count first, then the stride.
        CStructuredBuffer(uint32_t uiStride, uint32_t uiCount) : CBuffer(uiCount, uiStride) {}
        ~CStructuredBuffer() override = default;
    };

    class CStructuredBufferCPU : public CStructuredBuffer, public CBufferCPU
    {
    public:
        CStructuredBufferCPU(uint32_t uiStride, uint32_t uiCount)
            : CStructuredBuffer(uiStride, uiCount), CBufferCPU(uiStride, uiCount) {}
        ~CStructuredBufferCPU() override = default;
    };

    class CStructuredBufferGPU : public CStructuredBuffer, public CBufferGPU
    {
    public:
        CStructuredBufferGPU(uint32_t uiStride, uint32_t uiCount);
        // The description is passed on as given, so the caller must make it match the stride and
        // count.
        CStructuredBufferGPU(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc);
        ~CStructuredBufferGPU() override = default;
    };
}
