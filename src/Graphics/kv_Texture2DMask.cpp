/*
 * Keeps a byte copy of a texture level and reads single bytes from it by texel position. A derived
 * CopyFrom has to call SetSize before CopyRows, because the row count comes from the stored height
 * and SetSize discards the bytes held so far.
 */
#include "Graphics/kv_Texture2DMask.h"

#include "Graphics/kv_TextureFormat.h"

#include <cstring>

namespace Korvane
{
    uint8_t CTexture2DMask::Sample(uint32_t x, uint32_t y) const
    {
        if (x >= m_uiWidth || y >= m_uiHeight)
            return 0;
        // Texels are stepped four bytes apart: with a pitch of 256, texel (3, 2) reads byte 2 x
        // 256 + 3 x 4 = 524.
        const uint64_t uiOffset = static_cast<uint64_t>(y) * m_uiRowPitch + static_cast<uint64_t>(x) * 4;
        return uiOffset < m_Bytes.size() ? m_Bytes[static_cast<size_t>(uiOffset)] : 0;
    }

    void CTexture2DMask::SetSize(uint32_t uiWidth, uint32_t uiHeight)
    {
        m_uiWidth = uiWidth;
        m_uiHeight = uiHeight;
        m_uiRowPitch = 0;
        m_Bytes.clear();
    }

    void CTexture2DMask::CopyRows(const void* pData, uint32_t uiRowPitch, uint64_t uiMappedBytes, int iFormat)
    {
        m_uiRowPitch = uiRowPitch;
        const uint64_t uiBytes = static_cast<uint64_t>(uiRowPitch) * GetFormatRowCount(iFormat, m_uiHeight);
        m_Bytes.assign(static_cast<size_t>(uiBytes), 0);
        // Copies no more than the mapping holds, so a short mapping leaves the zeros assigned
        // above in the tail.
        const uint64_t uiCopied = uiBytes < uiMappedBytes ? uiBytes : uiMappedBytes;
        if (pData != nullptr && uiCopied != 0)
            std::memcpy(m_Bytes.data(), pData, static_cast<size_t>(uiCopied));
    }
}
