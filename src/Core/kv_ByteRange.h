#pragma once

#include <cstddef>
#include <cstdint>

namespace Korvane
{
    // A view of a block of bytes whose reads never leave it: each one checks its
    // range first (with offsets and counts taken as 64-bit, so no sum wraps) and
    // reports a miss instead of reading. Values are little-endian.
    class CByteRange
    {
    public:
        CByteRange() = default;
        CByteRange(const uint8_t* pData, size_t uiSize) : m_pData(pData), m_uiSize(pData != nullptr ? uiSize : 0) {}

        size_t GetSize() const { return m_uiSize; }

        // Whether [offset, offset + count) lies inside the block.
        bool Contains(uint64_t ullOffset, uint64_t ullCount) const
        {
            return ullOffset <= m_uiSize && ullCount <= m_uiSize - ullOffset;
        }

        // The bytes of [offset, offset + count), or null when they are not all there.
        const uint8_t* At(uint64_t ullOffset, uint64_t ullCount) const
        {
            return Contains(ullOffset, ullCount) ? m_pData + ullOffset : nullptr;
        }

        bool ReadU16(uint64_t ullOffset, uint16_t& usValue) const { return ReadLittleEndian(ullOffset, usValue); }
        bool ReadU32(uint64_t ullOffset, uint32_t& uiValue) const { return ReadLittleEndian(ullOffset, uiValue); }
        bool ReadU64(uint64_t ullOffset, uint64_t& ullValue) const { return ReadLittleEndian(ullOffset, ullValue); }

    private:
        template <class T>
        bool ReadLittleEndian(uint64_t ullOffset, T& value) const
        {
            const uint8_t* p = At(ullOffset, sizeof(T));
            if (p == nullptr)
                return false;
            T result = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                result = static_cast<T>(result | (static_cast<T>(p[i]) << (8 * i)));
            value = result;
            return true;
        }

        const uint8_t* m_pData = nullptr;
        size_t m_uiSize = 0;
    };
}
