#pragma once

#include "Graphics/kv_Buffer.h"
#include "Graphics/kv_BufferCPU.h"
#include "Graphics/kv_BufferGPU.h"

#include <cstdint>

namespace Korvane
{
    // Indices of 2 or 4 bytes each (the stride).
    class CIndexBuffer : public CBuffer
    {
    public:
        CIndexBuffer(uint32_t uiIndexSize, uint32_t uiCount) : CBuffer(uiCount, uiIndexSize) {}
        ~CIndexBuffer() override = default;

        uint32_t GetIndexSize() const { return m_uiElementStride; }
        uint32_t GetIndexCount() const { return m_uiElementCount; }
    };

    // Indices in CPU memory: 16-bit values when the index size is 2, 32-bit
    // values otherwise. Writes that would land outside the block are refused.
    class CIndexBufferCPU : public CIndexBuffer, public CBufferCPU
    {
    public:
        CIndexBufferCPU(uint32_t uiIndexSize, uint32_t uiCount);
        CIndexBufferCPU(const CIndexBufferCPU& other);
        ~CIndexBufferCPU() override;

        virtual CIndexBufferCPU* Clone() const;

        void SetIndex(uint32_t i, uint32_t uiValue);
        // Indices 3i, 3i + 1 and 3i + 2.
        void SetTriangle(uint32_t i, uint32_t a, uint32_t b, uint32_t c);
        uint32_t GetIndex(uint32_t i) const;

    private:
        uint32_t GetWriteWidth() const { return GetIndexSize() == 2 ? 2 : 4; }
        bool IsWritable(uint32_t i) const;
    };

    // Indices in GPU memory; the back end maps them. Must be unlocked before it
    // is deleted.
    class CIndexBufferGPU : public CIndexBuffer, public CBufferGPU
    {
    public:
        CIndexBufferGPU(uint32_t uiIndexSize, uint32_t uiCount);
        CIndexBufferGPU(const CIndexBufferGPU& other);
        ~CIndexBufferGPU() override;

        virtual CIndexBufferGPU* Clone() = 0;
        virtual void* Lock() = 0;
        virtual void Unlock() = 0;
        virtual bool IsLocked() const { return m_pLock != nullptr; }

    protected:
        void* m_pLock = nullptr;
    };
}
