#pragma once

#include "Assets/kv_Asset.h"
#include "Assets/kv_TextureAtlas.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Scene/kv_Playable.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CPakReader;
    struct SAssetReadContext;

    // A named run of atlas frames shown at a frame rate. The frames belong to
    // the atlas pages: the event holds only references.
    struct SSpriteEvent : public CNamed
    {
        SSpriteEvent() = default;
        ~SSpriteEvent() override = default;

        SSpriteEvent(const SSpriteEvent&) = delete;
        SSpriteEvent& operator=(const SSpriteEvent&) = delete;

        // Null is refused: every listed frame can be compared and drawn.
        void AddFrame(STextureAtlasFrame* pFrame);
        uint32_t GetFrameCount() const { return m_Frames.GetCount(); }
        // Null past the last frame.
        STextureAtlasFrame* GetFrame(uint32_t uiIndex) const { return uiIndex < m_Frames.GetCount() ? m_Frames.Get(uiIndex) : nullptr; }
        // The first frame named so ignoring case, -1 when none.
        int32_t FindFrameIndex(const std::string& strName) const;

        int32_t m_iFps = 0;
        CArrayPtr<STextureAtlasFrame> m_Frames;
    };

    // Named events over the frames of one atlas. The sprite owns its events.
    class CSprite : public CAsset, public CAtlased
    {
    public:
        CSprite() : CAsset(ASSET_KIND_SPRITE) {}
        ~CSprite() override;

        CSprite(const CSprite&) = delete;
        CSprite& operator=(const CSprite&) = delete;

        // Takes ownership; null is refused.
        void AddEvent(SSpriteEvent* pEvent);
        uint32_t GetEventCount() const { return m_Events.GetCount(); }
        // Null past the last event.
        SSpriteEvent* GetEvent(uint32_t uiIndex) const { return uiIndex < m_Events.GetCount() ? m_Events.Get(uiIndex) : nullptr; }
        // The first event named so ignoring case: the event, or its index (-1).
        SSpriteEvent* FindEvent(const std::string& strName) const;
        int32_t FindEventIndex(const std::string& strName) const;

    private:
        CArrayPtr<SSpriteEvent> m_Events;
    };

    // A playable instance of a sprite: the current event, the frame shown in
    // it and the atlas page that holds that frame. It refers to the sprite and
    // the event and owns neither. The sprite renderer picks the frame from the
    // time while the state plays.
    class CSpriteState : public CPlayable, public CNamed
    {
    public:
        CSpriteState() = default;
        ~CSpriteState() override = default;

        // The current event becomes the sprite's first, when it has one.
        void SetSprite(CSprite* pSprite);
        CSprite* GetSprite() const { return m_pSprite; }
        // Plays; the current event becomes the one named so (null when the
        // sprite has none). Time, frame and page stay.
        void PlayEvent(const std::string& strEventName);
        // The named event and its named frame, both ignoring case, with that
        // frame's page. When either is not found nothing changes.
        void SetEventAndFrame(const std::string& strEventName, const std::string& strFrameName);

        SSpriteEvent* GetCurrentEvent() const { return m_pCurrentEvent; }
        // The frame at the frame index in the current event; null without one.
        STextureAtlasFrame* GetCurrentFrame() const;
        void SetFrameIndex(uint32_t uiIndex) { m_uiFrameIndex = uiIndex; }
        uint32_t GetFrameIndex() const { return m_uiFrameIndex; }
        void SetPageIndex(uint32_t uiIndex) { m_uiPageIndex = uiIndex; }
        uint32_t GetPageIndex() const { return m_uiPageIndex; }

        // The texture of the atlas page at the page index, whose view the
        // sprite resolver binds; null without a sprite, atlas, such a page or
        // its texture.
        CTextureT<CTexture2D>* GetCurrentTexture() const;

    private:
        uint32_t m_uiPageIndex = 0;
        uint32_t m_uiFrameIndex = 0;
        SSpriteEvent* m_pCurrentEvent = nullptr; // not owned
        CSprite* m_pSprite = nullptr;            // not owned
    };

    // EVALUATOR "SPRITE" of technique states.
    using CShaderResourceSpriteResolver = CShaderResourceSpriteResolverT<CSpriteState>;

    // A font on an atlas, with a glyph table per 8-bit code. Nothing fills
    // or reads the text and the glyphs yet; the reader leaves them empty.
    class CFont : public CAsset, public CAtlased
    {
    public:
        struct SGlyph
        {
            uint8_t m_uiFlag = 0;
            const void* m_pReference = nullptr;
        };
        static constexpr uint32_t GLYPH_COUNT = 256;

        CFont() : CAsset(ASSET_KIND_FONT) {}
        ~CFont() override = default;

        const std::string& GetText() const { return m_strText; }
        const SGlyph& GetGlyph(uint8_t uiCode) const { return m_aGlyphs[uiCode]; }

    private:
        std::string m_strText;
        SGlyph m_aGlyphs[GLYPH_COUNT];
    };

    // A SPRITE entity on the atlas its TEXTURE_ATLAS names in the manager: each
    // EVENT child (FPS) with its FRAME children, each naming a PAGE of the
    // atlas and a FRAME of that page exactly (letter case counts). A FRAME
    // entry whose page or frame is not there, or any entry of a sprite without
    // atlas, is skipped and reported. Null only for a null entity.
    CSprite* ReadSprite(const CEntity* pEntity, CAssetsManager* pManager);
    // A SPRITE_STATE entity on the manager's sprite its SPRITE names; with both
    // EVENT and FRAME it shows that frame; one named "capguy_01" exactly plays
    // its "walk" event. Others stay stopped at time 0. Null only for a null
    // entity.
    CSpriteState* ReadSpriteState(const CEntity* pEntity, CAssetsManager* pManager);
    // A FONT entity gives an unnamed font without atlas, whatever it lists.
    // Null only for a null entity.
    CFont* ReadFont(const CEntity* pEntity);

    // The wrappers: the first entity of their category in the script.
    CSprite* LoadSprite(const std::string& strLoosePath, CAssetsManager* pManager, const std::string& strKey, CPakReader* pPakReader);
    CSpriteState* LoadSpriteState(const std::string& strLoosePath, CAssetsManager* pManager, const std::string& strKey,
                                  CPakReader* pPakReader);
    CFont* LoadFont(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader);

    // Plugs the "TEXTURE_ATLAS", "SPRITE", "SPRITE_STATE" and "FONT" readers
    // into the asset readers.
    void RegisterSpriteReaders();
}
