#pragma once

#include "Core/kv_Named.h"

#include <cstdint>
#include <memory>

namespace Korvane
{
    // A named block of CPU memory.
    class CResourceCPU : public CNamed
    {
    public:
        CResourceCPU() = default;
        ~CResourceCPU() override = default;

        virtual void* GetData() = 0;
        virtual const void* GetData() const = 0;
        virtual uint32_t GetSize() const = 0;
    };

    // A zero-filled heap block of a fixed byte size.
    class CBufferCPU : public CResourceCPU
    {
    public:
        explicit CBufferCPU(uint32_t uiSize);
        // Element size x count bytes; a product that does not fit 32 bits gives
        // an empty block.
        CBufferCPU(uint32_t uiElementSize, uint32_t uiCount);
        CBufferCPU(const CBufferCPU& other);
        CBufferCPU& operator=(const CBufferCPU&) = delete;
        ~CBufferCPU() override;

        void* GetData() override { return m_pBlock.get(); }
        const void* GetData() const override { return m_pBlock.get(); }
        uint32_t GetSize() const override { return m_uiSize; }

    private:
        std::unique_ptr<uint8_t[]> m_pBlock;
        uint32_t m_uiSize = 0;
    };
}
