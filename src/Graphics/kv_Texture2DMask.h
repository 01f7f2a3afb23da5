#pragma once

#include <cstdint>
#include <vector>

namespace Korvane
{
    class CTexture2D;

    // A CPU snapshot of a texture's top mip, sampled on the CPU (the texture-mask particle positions). Later
    // changes to the source are not seen.
    class CTexture2DMask
    {
    public:
        CTexture2DMask() = default;
        CTexture2DMask(const CTexture2DMask&) = delete;
        CTexture2DMask& operator=(const CTexture2DMask&) = delete;

        // Takes the source's size and copies its top mip; false when nothing could be copied (the size is still
        // taken from a source that has one).
        virtual bool CopyFrom(CTexture2D* pTexture) = 0;
        virtual ~CTexture2DMask() = default;
        // The first byte of texel (x, y) of the copy (red for RGBA8): 0 outside the texture and outside the bytes
        // that were copied.
        virtual uint8_t Sample(uint32_t x, uint32_t y) const;
        virtual uint32_t GetWidth() const { return m_uiWidth; }
        virtual uint32_t GetHeight() const { return m_uiHeight; }

        uint32_t GetRowPitch() const { return m_uiRowPitch; }
        const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

    protected:
        void SetSize(uint32_t uiWidth, uint32_t uiHeight);
        // Keeps the memory rows a level of the stored height maps to in this format (a BC block row covers four
        // texel rows), each uiRowPitch bytes, from mapped memory of uiMappedBytes bytes (bytes past it stay 0).
        void CopyRows(const void* pData, uint32_t uiRowPitch, uint64_t uiMappedBytes, int iFormat);

        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        uint32_t m_uiRowPitch = 0;
        std::vector<uint8_t> m_Bytes;
    };
}
