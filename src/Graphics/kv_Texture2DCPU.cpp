#include "Graphics/kv_Texture2DCPU.h"

#include "Graphics/kv_TexelAccess.h"
#include "Graphics/kv_TextureImage.h"

#include <new>

namespace Korvane
{
    namespace
    {
        constexpr uint32_t TEXEL_BYTES = 4;
    }

    CTexture2DCPU::CTexture2DCPU(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiRowPitch)
        : CTexture2D(uiWidth, uiHeight, TEXTURE_KIND_STAGING, TEXTURE_FORMAT_R8G8B8A8_UNORM)
    {
        m_Rect = CRect<uint32_t>(0, 0, uiWidth, uiHeight);
        if (uiWidth == 0 || uiHeight == 0 || uiWidth > TEXTURE_MAX_DIMENSION || uiHeight > TEXTURE_MAX_DIMENSION)
            return;
        const uint32_t uiTightPitch = uiWidth * TEXEL_BYTES;
        // A padded pitch may not stretch a row past the largest one a texture can have.
        m_uiRowPitch = uiRowPitch >= uiTightPitch && uiRowPitch <= TEXTURE_MAX_DIMENSION * TEXEL_BYTES * 2 ? uiRowPitch : uiTightPitch;
        try
        {
            m_Texels.assign(static_cast<size_t>(m_uiRowPitch) * uiHeight, 0);
        }
        catch (const std::bad_alloc&)
        {
            // Left without texels, which the callers test for.
            m_Texels.clear();
        }
    }

    uint32_t CTexture2DCPU::GetWord(uint32_t x, uint32_t y) const
    {
        // Takes the stored pitch, since GetRowPitch reports 0 while unlocked and every texel would
        // then be rejected.
        const uint8_t* pTexel = GetTexelAddress(const_cast<uint8_t*>(m_Texels.data()), m_uiRowPitch, m_uiWidth, m_uiHeight, x, y, TEXEL_BYTES);
        if (m_Texels.empty() || pTexel == nullptr)
            return 0;
        // The first byte becomes the lowest: bytes 11 22 33 44 give 0x44332211 here, but
        // 0x11223344 from GetTexel32.
        return static_cast<uint32_t>(pTexel[0]) | (static_cast<uint32_t>(pTexel[1]) << 8) | (static_cast<uint32_t>(pTexel[2]) << 16) |
               (static_cast<uint32_t>(pTexel[3]) << 24);
    }

    bool CTexture2DCPU::Lock()
    {
        m_bLocked = !m_Texels.empty();
        return m_bLocked;
    }

    void* CTexture2DCPU::GetMappedData() const
    {
        return m_bLocked ? const_cast<uint8_t*>(m_Texels.data()) : nullptr;
    }

    uint8_t* CTexture2DCPU::Address(uint32_t x, uint32_t y, uint32_t uiBytes) const
    {
        // While unlocked the data pointer is null, so the result is null and callers need no lock
        // check of their own.
        return GetTexelAddress(GetMappedData(), GetRowPitch(), m_uiWidth, m_uiHeight, x, y, uiBytes);
    }

    void CTexture2DCPU::SetTexel16(uint32_t x, uint32_t y, uint16_t usValue)
    {
        if (uint8_t* pTexel = Address(x, y, 2))
            WriteTexel16(pTexel, usValue);
    }

    void CTexture2DCPU::SetTexel32(uint32_t x, uint32_t y, uint32_t uiValue)
    {
        if (uint8_t* pTexel = Address(x, y, TEXEL_BYTES))
            WriteTexel32(pTexel, uiValue);
    }

    uint32_t CTexture2DCPU::GetTexel32(uint32_t x, uint32_t y) const
    {
        const uint8_t* pTexel = Address(x, y, TEXEL_BYTES);
        return pTexel != nullptr ? ReadTexel32(pTexel) : 0;
    }

    uint16_t CTexture2DCPU::GetTexel16(uint32_t x, uint32_t y) const
    {
        const uint8_t* pTexel = Address(x, y, 2);
        return pTexel != nullptr ? ReadTexel16(pTexel) : 0;
    }
}
