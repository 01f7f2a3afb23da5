#pragma once

#include <cstdint>
#include <vector>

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

    inline constexpr uint16_t CUBE_FACE_COUNT = 6;
    inline constexpr int TEXTURE_IMAGE_FORMAT_SRGB = 99; // BC7 sRGB
    inline constexpr int TEXTURE_IMAGE_FORMAT_PLAIN = 28; // RGBA8

    // The format an image is created with: BC7 sRGB when the sRGB flag is set, else RGBA8.
    inline int GetTextureImageFormat(bool bSRGB) { return bSRGB ? TEXTURE_IMAGE_FORMAT_SRGB : TEXTURE_IMAGE_FORMAT_PLAIN; }

    // Whether the device may make a texture of this image: at least one mip, no more than the size allows, an
    // array of 1 (6 for a cube), and mips x array sub-resources (slice-major) whose bytes cover every row the
    // device reads for their level. The device reads exactly that many entries; surplus ones are not used.
    bool IsTextureImageUsable(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources, bool bSRGB, bool bCube);
}
