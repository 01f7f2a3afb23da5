#pragma once

#include <cstdint>
#include <vector>

namespace Korvane
{
    // The largest width or height a device texture can have; texture readers refuse
    // anything past it before asking the device (or allocating for it).
    inline constexpr uint32_t TEXTURE_MAX_DIMENSION = 16384;

    inline constexpr int TEXTURE_FORMAT_BC7_UNORM_SRGB = 99;
    inline constexpr uint32_t BC7_BLOCK_BYTES = 16; // one 4x4 block
    inline constexpr uint32_t CUBE_FACE_COUNT = 6;

    // What the device needs of an unpacked texture image: the fields the image header carries
    // (the packer writes the rest of the 40-byte header; nothing reads it).
    struct STextureImageHeader
    {
        static constexpr uint32_t BYTE_SIZE = 40;
        // Where the four fields lie in the header (u16 each).
        static constexpr uint32_t WIDTH_OFFSET = 6;
        static constexpr uint32_t HEIGHT_OFFSET = 8;
        static constexpr uint32_t MIP_COUNT_OFFSET = 12;
        static constexpr uint32_t ARRAY_SIZE_OFFSET = 14;

        uint16_t m_uiWidth = 0;
        uint16_t m_uiHeight = 0;
        uint16_t m_uiMipCount = 0;
        uint16_t m_uiArraySize = 0;
    };

    // The 24-byte record of one sub-resource, records back to back after the header.
    struct STextureSubresourceRecord
    {
        static constexpr uint32_t BYTE_SIZE = 24;
        static constexpr uint32_t BYTE_SIZE_OFFSET = 8;  // u32, also the slice pitch
        static constexpr uint32_t ROW_PITCH_OFFSET = 12; // u32
        static constexpr uint32_t CARRIED0_OFFSET = 16;  // u16
        static constexpr uint32_t CARRIED1_OFFSET = 18;  // u16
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

    inline constexpr int TEXTURE_IMAGE_FORMAT_SRGB = TEXTURE_FORMAT_BC7_UNORM_SRGB;
    inline constexpr int TEXTURE_IMAGE_FORMAT_PLAIN = 28; // RGBA8

    // The format an image is created with: BC7 sRGB when the sRGB flag is set, else RGBA8.
    inline int GetTextureImageFormat(bool bSRGB) { return bSRGB ? TEXTURE_IMAGE_FORMAT_SRGB : TEXTURE_IMAGE_FORMAT_PLAIN; }

    // Whether the device may make a texture of this image: at least one mip, no more than the size allows, an
    // array of 1 (6 for a cube), and mips x array sub-resources (slice-major) whose bytes cover every row the
    // device reads for their level. The device reads exactly that many entries; surplus ones are not used.
    bool IsTextureImageUsable(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources, bool bSRGB, bool bCube);
}
