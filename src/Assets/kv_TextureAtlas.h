#pragma once

#include "Assets/kv_Asset.h"
#include "Assets/kv_Texture.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CPakReader;
    class CTextureAtlas;
    struct SAssetReadContext;

    // Base of the assets drawn from a texture atlas. The atlas is not owned.
    class CAtlased
    {
    public:
        void SetAtlas(CTextureAtlas* pAtlas) { m_pAtlas = pAtlas; }
        CTextureAtlas* GetAtlas() const { return m_pAtlas; }

    protected:
        CTextureAtlas* m_pAtlas = nullptr;
    };

    // One named texel rectangle of an atlas page, with what the atlas tool
    // wrote about it. A rotated frame lies on the texture turned by a quarter
    // turn: it covers H texels across and W down. Only the rectangle, the page
    // index and the rotation are used; the rest is kept as read.
    struct STextureAtlasFrame : public CNamed
    {
        std::string m_strFileName;
        uint32_t m_uiX = 0;
        uint32_t m_uiY = 0;
        uint32_t m_uiW = 0;
        uint32_t m_uiH = 0;
        uint32_t m_uiPageIndex = 0;
        bool m_bRotated = false;
        bool m_bTrimmed = false;
        float m_fPivotX = 0.0f;
        float m_fPivotY = 0.0f;
        uint32_t m_uiSourceW = 0;
        uint32_t m_uiSourceH = 0;
        uint32_t m_uiSpriteSourceX = 0;
        uint32_t m_uiSpriteSourceY = 0;
        uint32_t m_uiSpriteSourceW = 0;
        uint32_t m_uiSpriteSourceH = 0;

        uint32_t GetWidth() const { return m_uiW; }
    };

    // One texture of an atlas and the frames cut from it, which it owns. The
    // texture is the scene's (not owned, null when the script named none).
    class CTextureAtlasPage : public CNamed
    {
    public:
        explicit CTextureAtlasPage(uint32_t uiPageIndex) : m_uiPageIndex(uiPageIndex) {}
        ~CTextureAtlasPage() override;

        CTextureAtlasPage(const CTextureAtlasPage&) = delete;
        CTextureAtlasPage& operator=(const CTextureAtlasPage&) = delete;

        void SetTexture(CTextureT<CTexture2D>* pTexture) { m_pTexture = pTexture; }
        CTextureT<CTexture2D>* GetTexture() const { return m_pTexture; }
        // 0 without a texture.
        uint32_t GetTextureWidth() const { return m_pTexture != nullptr ? m_pTexture->GetWidth() : 0; }
        uint32_t GetTextureHeight() const { return m_pTexture != nullptr ? m_pTexture->GetHeight() : 0; }
        uint32_t GetPageIndex() const { return m_uiPageIndex; }

        // Takes ownership; null is refused.
        void AddFrame(STextureAtlasFrame* pFrame);
        // The first frame named exactly so (letter case counts), or null.
        STextureAtlasFrame* FindFrame(const std::string& strName) const;
        const CArrayPtr<STextureAtlasFrame>& GetFrames() const { return m_Frames; }

    private:
        CTextureT<CTexture2D>* m_pTexture = nullptr; // not owned
        CArrayPtr<STextureAtlasFrame> m_Frames;
        uint32_t m_uiPageIndex;
    };

    // Named frames on one or more textures. The atlas owns its pages.
    class CTextureAtlas : public CAsset
    {
    public:
        CTextureAtlas() : CAsset(ASSET_KIND_TEXTURE_ATLAS) {}
        ~CTextureAtlas() override;

        CTextureAtlas(const CTextureAtlas&) = delete;
        CTextureAtlas& operator=(const CTextureAtlas&) = delete;

        // Takes ownership; null is refused.
        void AddPage(CTextureAtlasPage* pPage);
        // The first page named exactly so (letter case counts), or null.
        CTextureAtlasPage* FindPage(const std::string& strName) const;
        // Null past the last page.
        CTextureAtlasPage* GetPage(uint32_t uiIndex) const { return uiIndex < m_Pages.GetCount() ? m_Pages.Get(uiIndex) : nullptr; }
        uint32_t GetPageCount() const { return m_Pages.GetCount(); }

    private:
        CArrayPtr<CTextureAtlasPage> m_Pages;
    };

    // A TEXTURE_ATLAS entity: its TEXTURE_ATLAS_PAGE children in order, each
    // on the texture its TEXTURE names (FindReferencedTexture: the current
    // scene's, or the loading manager's before there is a scene), with its
    // TEXTURE_ATLAS_FRAME children. Keys missing from a frame give the
    // getters' fall-backs: 99999 for X, Y, W, H and the sizes, -99999.9 for a
    // pivot, and so a frame without ROTATED or TRIMMED is rotated or trimmed.
    // Null only for a null entity.
    CTextureAtlas* ReadTextureAtlas(const CEntity* pEntity, CAssetsManager* pLoadingManager);
    // The first "TEXTURE_ATLAS" entity of the script (package key or loose path).
    CTextureAtlas* LoadTextureAtlas(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader,
                                    CAssetsManager* pLoadingManager);

    // The "TEXTURE_ATLAS" slot of the asset readers.
    CNamed* ReadTextureAtlasAsset(const SAssetReadContext& context);
}
