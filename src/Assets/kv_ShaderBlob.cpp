/*
 * Parses compiled shader bytecode and input layouts out of a byte span that may be cut short or
 * malformed. Both readers take their values through CByteCursor, which refuses to read past the
 * end, and on failure they return false with the reason in strError. Layout elements pass a second
 * check, CheckElementPlace, which tracks where the last element of each slot ended and rejects one
 * that would not fit the slot's record. Elements gather in a local vector and reach the caller
 * only when all have passed.
 */
#include "Assets/kv_ShaderBlob.h"

#include "Graphics/kv_InputLayout.h"
#include "Graphics/kv_ShaderBytecode.h"
#include "Graphics/kv_VertexFormat.h"

#include <algorithm>
#include <utility>

namespace Korvane
{
    namespace
    {
        // The bytes of the element formats shaders read (32-bit floats and integers of 1 to 4 components, packed
        // 8-bit colours); 1 for a format not listed, so that only its start is checked.
        uint32_t ElementFormatBytes(uint32_t uiFormat)
        {
            switch (uiFormat)
            {
            case 2: case 3: case 4: return 16;                                 // R32G32B32A32 FLOAT, UINT, SINT
            case 6: case 7: case 8: return 12;                                 // R32G32B32
            case 16: case 17: case 18: return 8;                               // R32G32
            case 41: case 42: case 43: case 28: case 30: case 87: return 4;    // R32, R8G8B8A8 UNORM/UINT, B8G8R8A8
            default: return 1;
            }
        }

        // The blob does not say which vertex format it will be used with, so slot 0 is held to the
        // largest stride of the whole table.
        constexpr uint32_t LargestVertexStride()
        {
            uint32_t uiStride = 0;
            for (const SVertexFormatLayout& layout : VERTEX_FORMAT_LAYOUTS)
                uiStride = std::max(uiStride, layout.uiStride);
            return uiStride;
        }

        // An element must lie in a stream the engine binds, inside the largest record that stream carries.
        bool CheckElementPlace(const SInputElementDesc& element, uint32_t (&auiSlotEnd)[INPUT_SLOT_COUNT], std::string& strError)
        {
            // Has to come first: the slot number indexes auiSlotEnd below.
            if (element.m_uiInputSlot >= INPUT_SLOT_COUNT)
            {
                strError = "element " + element.m_SemanticName + " is on input slot " + std::to_string(element.m_uiInputSlot) +
                           ": only slots 0 and 1 are bound";
                return false;
            }
            const uint32_t uiStride = element.m_uiInputSlot == 0 ? LargestVertexStride() : INSTANCE_STREAM_STRIDE;
            // An appended element starts where the previous one of its slot ended. After a 12-byte
            // element at offset 0, an appended 8-byte one covers bytes 12 to 20.
            const uint64_t ullStart =
                element.m_uiAlignedByteOffset == INPUT_ELEMENT_APPEND_ALIGNED ? auiSlotEnd[element.m_uiInputSlot] : element.m_uiAlignedByteOffset;
            // The sum is 64-bit so that a huge offset cannot wrap: 0xFFFFFFF0 plus 16 would be 0
            // in 32 bits and pass the check. An end exactly at the stride is accepted.
            const uint64_t ullEnd = ullStart + ElementFormatBytes(element.m_uiFormat);
            if (ullEnd > uiStride)
            {
                strError = "element " + element.m_SemanticName + " at byte " + std::to_string(ullStart) + " of slot " +
                           std::to_string(element.m_uiInputSlot) + " runs past its " + std::to_string(uiStride) + "-byte stride";
                return false;
            }
            // Stored for explicit offsets too, so an append follows the element read last in the
            // slot, not the furthest one. The cast loses nothing, as the end is at most the 32-bit
            // stride.
            auiSlotEnd[element.m_uiInputSlot] = static_cast<uint32_t>(ullEnd);
            return true;
        }

        // Reads little-endian values off a byte span; every read checks what is
        // left and a failed one leaves the cursor where it was.
        class CByteCursor
        {
        public:
            // Null data counts as zero bytes, so reads fail instead of touching the pointer.
            CByteCursor(const uint8_t* pData, size_t uiSize) : m_pData(pData), m_uiSize(pData != nullptr ? uiSize : 0) {}

            // Cannot wrap: the position advances only after a check against this value, so it
            // stays within the size.
            size_t GetRemaining() const { return m_uiSize - m_uiPosition; }

            bool ReadUInt32(uint32_t& uiValue)
            {
                if (GetRemaining() < 4)
                    return false;
                const uint8_t* p = m_pData + m_uiPosition;
                // Put together byte by byte, so neither the alignment of the data nor the host's
                // byte order matters. The bytes 10 01 00 00 (hex) give 0x110, or 272.
                uiValue = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
                          (static_cast<uint32_t>(p[3]) << 24);
                m_uiPosition += 4;
                return true;
            }

            // Returns a pointer into the caller's bytes, not a copy. The count is compared with
            // what is left rather than added to the position, which could overflow.
            const uint8_t* Take(size_t uiCount)
            {
                if (GetRemaining() < uiCount)
                    return nullptr;
                const uint8_t* p = m_pData + m_uiPosition;
                m_uiPosition += uiCount;
                return p;
            }

        private:
            const uint8_t* m_pData;
            size_t m_uiSize;
            size_t m_uiPosition = 0;
        };

        // The smallest element record: an empty name and six numbers.
        constexpr size_t MIN_ELEMENT_RECORD_SIZE = 4 + 6 * 4;

    }

    bool ReadShaderBytecodeBlob(const uint8_t* pData, size_t uiSize, SShaderBytecode& bytecode, std::string& strError)
    {
        bytecode.m_Bytes.clear();
        CByteCursor cursor(pData, uiSize);
        uint32_t uiLength = 0;
        if (!cursor.ReadUInt32(uiLength))
        {
            strError = "no length";
            return false;
        }
        if (uiLength == 0)
        {
            strError = "no bytecode";
            return false;
        }
        // Bytes after the stated length are ignored. In a 10-byte entry a length of 6 just fits
        // and 7 fails.
        const uint8_t* pBytes = cursor.Take(uiLength);
        if (pBytes == nullptr)
        {
            strError = "the length runs past the entry";
            return false;
        }
        bytecode.m_Bytes.assign(pBytes, pBytes + uiLength);
        return true;
    }

    bool ReadInputLayoutBlob(const uint8_t* pData, size_t uiSize, std::vector<SInputElementDesc>& elements, std::string& strError)
    {
        elements.clear();
        CByteCursor cursor(pData, uiSize);
        uint32_t uiCount = 0;
        if (!cursor.ReadUInt32(uiCount))
        {
            strError = "no element count";
            return false;
        }
        // Checked before anything is reserved: a count the bytes cannot hold.
        if (uiCount > cursor.GetRemaining() / MIN_ELEMENT_RECORD_SIZE)
        {
            strError = "the element count runs past the entry";
            return false;
        }
        std::vector<SInputElementDesc> read;
        // The count check above bounds this allocation. A record takes at least 28 bytes, so a
        // 100-byte entry, with 96 left after the count, can ask for 3 elements at most.
        read.reserve(uiCount);
        // Starts at zero, so an appended element that is the first of its slot lies at byte 0.
        uint32_t auiSlotEnd[INPUT_SLOT_COUNT] = {};
        // A count of 0 skips the loop and succeeds with no elements.
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            uint32_t uiNameLength = 0;
            const uint8_t* pName = nullptr;
            SInputElementDesc element;
            // The order of these pointers is the order of the numbers in the blob; swapping two
            // would store values in the wrong fields without an error.
            uint32_t* const pFields[] = {&element.m_uiSemanticIndex, &element.m_uiFormat, &element.m_uiInputSlot,
                                         &element.m_uiAlignedByteOffset, &element.m_uiInputSlotClass, &element.m_uiInstanceDataStepRate};
            // The length must be read before the name is taken. An empty name still yields a
            // non-null pointer and passes, and after one failure the remaining reads are skipped.
            bool bRead = cursor.ReadUInt32(uiNameLength) && (pName = cursor.Take(uiNameLength)) != nullptr;
            for (uint32_t* pField : pFields)
                bRead = bRead && cursor.ReadUInt32(*pField);
            if (!bRead)
            {
                strError = "element " + std::to_string(i) + " runs past the entry";
                return false;
            }
            // The record has no terminator after the name, so the length has to be passed along.
            element.m_SemanticName.assign(reinterpret_cast<const char*>(pName), uiNameLength);
            if (!CheckElementPlace(element, auiSlotEnd, strError))
                return false;
            read.push_back(std::move(element));
        }
        elements = std::move(read);
        return true;
    }

}
