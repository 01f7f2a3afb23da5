#pragma once

#include "Graphics/kv_Texture2D.h"

#include <cstdint>
#include <vector>

namespace Korvane
{
    // An RGBA8 texture whose texels live in host memory: something to paint into at load time before one
    // device texture is created from the result. The texels start zeroed; rows are row-pitch bytes apart
    // (at least four bytes per texel). It is always "mapped": Lock only fails when there is no memory, which
    // is the case for a zero size or a size past TEXTURE_MAX_DIMENSION (refused before allocating).
    class CTexture2DCPU : public CTexture2D
    {
    public:
        // A row pitch of 0 (or one shorter than a row) packs the rows tightly.
        CTexture2DCPU(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiRowPitch = 0);
        ~CTexture2DCPU() override = default;

        // False when the size was refused and no texels exist.
        bool HasTexels() const { return !m_Texels.empty(); }
        const uint8_t* GetTexels() const { return m_Texels.data(); }
        uint32_t GetPitch() const { return m_uiRowPitch; }
        uint64_t GetByteSize() const { return m_Texels.size(); }
        // The 32-bit word at texel (x, y) as it lies in memory (little-endian); 0 outside the texture.
        uint32_t GetWord(uint32_t x, uint32_t y) const;

        bool IsCube() const override { return false; }
        bool Lock() override;
        void Unlock() override { m_bLocked = false; }
        void* GetMappedData() const override;
        uint32_t GetRowPitch() const override { return m_bLocked ? m_uiRowPitch : 0; }
        void SetTexel16(uint32_t x, uint32_t y, uint16_t usValue) override;
        void SetTexel32(uint32_t x, uint32_t y, uint32_t uiValue) override;
        uint32_t GetTexel32(uint32_t x, uint32_t y) const override;
        uint16_t GetTexel16(uint32_t x, uint32_t y) const override;

    private:
        uint8_t* Address(uint32_t x, uint32_t y, uint32_t uiBytes) const;

        uint32_t m_uiRowPitch = 0;
        std::vector<uint8_t> m_Texels;
    };
}
