#pragma once

#include "Graphics/kv_BufferGPU.h"
#include "Graphics/kv_Rect.h"

#include <cstdint>

namespace Korvane
{
    // What a texture is made for; the back end derives its bind flags from it.
    enum ETextureKind : int
    {
        TEXTURE_KIND_STAGING = 8,
        TEXTURE_KIND_RENDER_TARGET = 32,
        TEXTURE_KIND_DEPTH = 64,
    };

    inline constexpr int TEXTURE_FORMAT_UNKNOWN = 0;
    inline constexpr int TEXTURE_FORMAT_R8G8B8A8_UNORM = 28;

    // A 2D texture: size, format (a Direct3D 11 format code) and kind. The back
    // end supplies the native texture, locking and texel access.
    class CTexture2D : public CResourceGPU
    {
    public:
        CTexture2D();
        CTexture2D(uint32_t uiWidth, uint32_t uiHeight, int iTextureKind, int iFormat);
        ~CTexture2D() override = default;

        uint32_t GetWidth() const { return m_uiWidth; }
        uint32_t GetHeight() const { return m_uiHeight; }
        uint32_t GetPixelCount() const { return m_uiPixelCount; }
        int GetFormat() const { return m_iFormat; }
        int GetTextureKind() const { return m_iTextureKind; }
        const CRect<uint32_t>& GetRect() const { return m_Rect; }
        bool IsLocked() const { return m_bLocked; }

        virtual bool IsCube() const = 0;
        // Maps the texture for CPU access; true when the mapped memory is valid.
        virtual bool Lock() = 0;
        virtual void Unlock() = 0;
        virtual void* GetMappedData() const = 0;
        virtual uint32_t GetRowPitch() const = 0;
        // Texel access while locked; x and y stay below the width and height.
        virtual void SetTexel16(uint32_t x, uint32_t y, uint16_t usValue) = 0;
        virtual void SetTexel32(uint32_t x, uint32_t y, uint32_t uiValue) = 0;
        virtual uint32_t GetTexel32(uint32_t x, uint32_t y) const = 0;
        virtual uint16_t GetTexel16(uint32_t x, uint32_t y) const = 0;

    protected:
        // For back ends that learn the size from the native texture.
        void SetSize(uint32_t uiWidth, uint32_t uiHeight);

        int m_iFormat = TEXTURE_FORMAT_UNKNOWN;
        int m_iTextureKind = TEXTURE_KIND_STAGING;
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        uint32_t m_uiPixelCount = 0;
        CRect<uint32_t> m_Rect;
        bool m_bLocked = false;
    };
}
