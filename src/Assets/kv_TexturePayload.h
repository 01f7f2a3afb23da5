#pragma once

#include "Core/kv_ContentBudget.h"
#include "Graphics/kv_TextureImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{

    // A texture payload in the package is a u32 raw (unpacked) size, a u32 packed size and one zstd frame
    // of packed-size bytes; unpacked, it is the texture image: STextureImageHeader, then the sub-resource
    // records, then the sub-resources' bytes in record order.
    inline constexpr uint32_t TEXTURE_PAYLOAD_PREFIX_SIZE = 8;
    // The image and the device texture made from it are about the same size and both count against the content
    // budget: a larger stated size is refused before anything is allocated for it (and the packer makes none).
    inline constexpr uint32_t TEXTURE_PAYLOAD_MAX_RAW_SIZE = static_cast<uint32_t>(CONTENT_ASSET_BUDGET / 2);

    // How the image's texels are stored: BC7 blocks (sRGB, for "2D" and "CUBEMAP") or RGBA8 ("MASK").
    enum class ETextureImageLayout
    {
        BC7,
        RGBA8,
    };

    // What a checked image hands the device: its header and one entry per sub-resource, pointing into
    // the image's bytes (so the image must outlive them).
    struct STextureImageView
    {
        STextureImageHeader m_Header;
        std::vector<STextureSubresourceData> m_Subresources;
    };

    // The package key of a texture's payload: the script key's folder, the file name's stem up to its first
    // '.', and ".texture" ("Assets\Textures\Wall.script" with "wall.tga" gives "Assets\Textures\wall.texture").
    std::string GetTexturePayloadKey(const std::string& strScriptKey, const std::string& strFileName);

    // Unpacks one zstd frame into a buffer of the stated raw size (zero-filled) and shrinks it to what the
    // frame gave. Empty when the frame is broken, holds more than the raw size, or the raw size is past
    // TEXTURE_PAYLOAD_MAX_RAW_SIZE.
    std::vector<uint8_t> UnpackTexturePayload(const uint8_t* pPacked, size_t uiPackedSize, size_t uiRawSize);

    // The unpacked image of a package entry's bytes (prefix and frame). False with a reason when the entry
    // is shorter than its prefix or its stated packed size, or the frame does not unpack.
    bool UnpackTextureEntry(const uint8_t* pEntry, size_t uiEntrySize, std::vector<uint8_t>& image, std::string& strError);

    // Checks an unpacked image against what it announces and lists its sub-resources: the header must be
    // there; width and height 1..TEXTURE_MAX_DIMENSION; at least one mip level and no more than the full
    // chain; array size 6 for a cube and 1 otherwise; every record inside the image; each sub-resource's
    // bytes inside the image, its row pitch at least one row of its mip level and its byte size at least
    // row pitch x rows. Sub-resource i + m x (mip count) is mip i of slice m. False with a reason otherwise.
    bool ParseTextureImage(const std::vector<uint8_t>& image, ETextureImageLayout eLayout, bool bCube,
                           STextureImageView& view, std::string& strError);
}
