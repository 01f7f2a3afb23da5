#pragma once

#include "Graphics/kv_Buffer.h"
#include "Graphics/kv_BufferCPU.h"
#include "Graphics/kv_BufferGPU.h"

#include <cstdint>

namespace Korvane
{
    // Per-instance vertex data (one element per instance).
    class CInstanceBuffer : public CBuffer
    {
    public:
        CInstanceBuffer(uint32_t uiStride, uint32_t uiCount) : CBuffer(uiCount, uiStride) {}
        ~CInstanceBuffer() override = default;
    };

    // Instance data in CPU memory: a zero-filled block of count x stride bytes.
    class CInstanceBufferCPU : public CInstanceBuffer, public CBufferCPU
    {
    public:
        CInstanceBufferCPU(uint32_t uiStride, uint32_t uiCount)
            : CInstanceBuffer(uiStride, uiCount), CBufferCPU(uiStride, uiCount) {}
        ~CInstanceBufferCPU() override = default;
    };

    // Instance data in GPU memory, bound like a vertex buffer; the back end maps it.
    class CInstanceBufferGPU : public CInstanceBuffer, public CBufferGPU
    {
    public:
        CInstanceBufferGPU(uint32_t uiStride, uint32_t uiCount);
        CInstanceBufferGPU(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc);
        ~CInstanceBufferGPU() override = default;

        virtual bool IsLocked() const = 0;
        // The mapped memory, or null.
        virtual void* Lock() = 0;
        virtual void Unlock() = 0;
    };
}
