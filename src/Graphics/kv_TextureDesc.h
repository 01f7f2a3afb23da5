#pragma once

#include "Graphics/kv_BufferDesc.h"

#include <cstdint>

namespace Korvane
{
    // A 2D texture description and its initial data in the Direct3D 11 layout
    // (usage, bind, CPU-access and misc values as for buffers), so callers above
    // the back end describe textures without Windows headers.
    struct STextureDesc
    {
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        uint32_t m_uiMipLevels = 0;
        uint32_t m_uiArraySize = 0;
        int32_t m_iFormat = 0;
        uint32_t m_uiSampleCount = 0;
        uint32_t m_uiSampleQuality = 0;
        uint32_t m_uiUsage = USAGE_DEFAULT;
        uint32_t m_uiBindFlags = 0;
        uint32_t m_uiCPUAccessFlags = 0;
        uint32_t m_uiMiscFlags = 0;

        bool operator==(const STextureDesc&) const = default;
    };

    struct SSubresourceData
    {
        const void* m_pData = nullptr;
        uint32_t m_uiPitch = 0;
        uint32_t m_uiSlicePitch = 0;
    };
}
