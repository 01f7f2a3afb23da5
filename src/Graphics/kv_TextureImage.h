#pragma once

#include <cstdint>

namespace Korvane
{
    // What the device needs of an unpacked texture image: the fields the image header carries
    // (the packer writes the rest of the 40-byte header; nothing reads it).
    struct STextureImageHeader
    {
        static constexpr uint32_t BYTE_SIZE = 40;

        uint16_t m_uiWidth = 0;
        uint16_t m_uiHeight = 0;
        uint16_t m_uiMipCount = 0;
        uint16_t m_uiArraySize = 0;
    };

    // One sub-resource as handed to the device: the record's two carried u16 fields widened, the row pitch,
    // the byte size (also the slice pitch) and where its bytes are.
    struct STextureSubresourceData
    {
        uint32_t m_uiCarried0 = 0;
        uint32_t m_uiCarried1 = 0;
        uint32_t m_uiRowPitch = 0;
        uint32_t m_uiByteSize = 0;
        const uint8_t* m_pData = nullptr;
    };
}
