#pragma once

#include "Assets/kv_Asset.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_View.h"

#include <cstdint>

namespace Korvane
{
    // A named handle on one device texture. The device texture belongs to the engine's device-children
    // registry, not to the asset; before one is bound the texture is 0 x 0 and has none.
    class CTexture : public CAsset
    {
    public:
        CTexture() : CAsset(ASSET_KIND_TEXTURE) {}
        ~CTexture() override = default;

        CTexture2D* GetTexture2D() const { return m_pTexture2D; }
        // Keeps the pointer and takes its size.
        void SetTexture2D(CTexture2D* pTexture2D)
        {
            m_pTexture2D = pTexture2D;
            m_uiWidth = pTexture2D != nullptr ? pTexture2D->GetWidth() : 0;
            m_uiHeight = pTexture2D != nullptr ? pTexture2D->GetHeight() : 0;
        }

        uint32_t GetWidth() const { return m_uiWidth; }
        uint32_t GetHeight() const { return m_uiHeight; }

    protected:
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        CTexture2D* m_pTexture2D = nullptr; // not owned
    };

    // The class every texture asset has: the texture plus the view shaders sample it through, which the
    // asset owns.
    template <class TTexture>
    class CTextureT : public CTexture
    {
    public:
        CTextureT() = default;
        ~CTextureT() override { delete m_pShaderResourceView; }

        CTextureT(const CTextureT&) = delete;
        CTextureT& operator=(const CTextureT&) = delete;

        TTexture* GetTexture() const { return static_cast<TTexture*>(m_pTexture2D); }
        CShaderResourceView* GetShaderResourceView() const { return m_pShaderResourceView; }
        // Takes ownership; a view already held is deleted.
        void SetShaderResourceView(CShaderResourceView* pView)
        {
            if (pView != m_pShaderResourceView)
                delete m_pShaderResourceView;
            m_pShaderResourceView = pView;
        }

    private:
        CShaderResourceView* m_pShaderResourceView = nullptr;
    };

    // A second named handle on a texture of the same node, for the image sequence content. The texture
    // is only referred to and may be null.
    class CTextureImage : public CAsset
    {
    public:
        CTextureImage() : CAsset(ASSET_KIND_TEXTURE_IMAGE) {}
        ~CTextureImage() override = default;

        CTexture* GetTexture() const { return m_pTexture; }
        void SetTexture(CTexture* pTexture) { m_pTexture = pTexture; }

    private:
        CTexture* m_pTexture = nullptr;
    };
}
