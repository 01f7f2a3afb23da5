/*
 * Allocates and copies fixed-size byte blocks, which start out zeroed because the trailing ()
 * value-initializes the array.
 */
#include "Graphics/kv_BufferCPU.h"

#include "Graphics/kv_BufferDesc.h"

#include <cstring>

namespace Korvane
{
    CBufferCPU::CBufferCPU(uint32_t uiSize)
        : m_pBlock(new uint8_t[uiSize]())
        , m_uiSize(uiSize)
    {
    }

    CBufferCPU::CBufferCPU(uint32_t uiElementSize, uint32_t uiCount)
        : CBufferCPU(GetBufferByteSize(uiElementSize, uiCount))
    {
    }

    CBufferCPU::CBufferCPU(const CBufferCPU& other)
        : CResourceCPU()
        , m_pBlock(new uint8_t[other.m_uiSize]())
        , m_uiSize(other.m_uiSize)
    {
        SetName(other.GetName());
        // Both blocks hold m_uiSize bytes, so the copy stays in bounds; an empty block skips it.
        if (m_uiSize != 0)
            std::memcpy(m_pBlock.get(), other.m_pBlock.get(), m_uiSize);
    }

    CBufferCPU::~CBufferCPU() = default;
}
