// A texture payload entry: its size fields and zstd frame, then the unpacked image's header, records and
// sub-resource ranges. The first byte picks the reading: bit 0 a cube, bit 1 RGBA8 texels (else BC7),
// bit 2 the rest is an unpacked image already (so the image checks see shapes a frame rarely gives).

#include "Assets/kv_TexturePayload.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    const uint8_t ucMode = pData[0];
    const bool bCube = (ucMode & 1) != 0;
    const Korvane::ETextureImageLayout eLayout = (ucMode & 2) != 0 ? Korvane::ETextureImageLayout::RGBA8 : Korvane::ETextureImageLayout::BC7;

    std::vector<uint8_t> image;
    std::string strError;
    if ((ucMode & 4) != 0)
        image.assign(pData + 1, pData + uiSize);
    else if (!Korvane::UnpackTextureEntry(pData + 1, uiSize - 1, image, strError))
        return 0;

    Korvane::STextureImageView view;
    if (!Korvane::ParseTextureImage(image, eLayout, bCube, view, strError))
        return 0;
    // Every byte the device would be handed is read, so a range outside the image shows.
    uint32_t uiSum = 0;
    for (const Korvane::STextureSubresourceData& entry : view.m_Subresources)
        for (uint32_t i = 0; i < entry.m_uiByteSize; ++i)
            uiSum += entry.m_pData[i];
    volatile uint32_t uiSink = uiSum;
    (void)uiSink;
    return 0;
}
