#pragma once

#include <cstdint>

namespace Korvane
{
    // The shape of a buffer: how many elements and how many bytes each.
    class CBuffer
    {
    public:
        CBuffer() = default;
        CBuffer(uint32_t uiElementCount, uint32_t uiElementStride)
            : m_uiElementCount(uiElementCount), m_uiElementStride(uiElementStride) {}
        virtual ~CBuffer() = default;

        uint32_t GetElementCount() const { return m_uiElementCount; }
        uint32_t GetElementStride() const { return m_uiElementStride; }

    protected:
        uint32_t m_uiElementCount = 0;
        uint32_t m_uiElementStride = 0;
    };
}
