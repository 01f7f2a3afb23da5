/*
 * Builds sprites, sprite states and fonts from script entities and answers lookups for the event,
 * frame and texture to show. Sprites and states find what they refer to by name through the
 * manager, so an atlas has to be available there before its sprite is read, and a sprite before
 * its states. A sprite owns its events, while events only point at frames of the atlas; a state
 * points at both sprite and event, so these must stay alive while it is used.
 * RegisterSpriteReaders connects the readers here to the asset readers, and the Load functions
 * read the same entities from a single script.
 */
#include "Assets/kv_Sprite.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* SPRITE_CATEGORY = "SPRITE";
        constexpr const char* SPRITE_STATE_CATEGORY = "SPRITE_STATE";
        constexpr const char* FONT_CATEGORY = "FONT";
        // The one state the content expects to be walking from the start.
        constexpr const char* WALKING_STATE = "capguy_01";
        constexpr const char* WALKING_EVENT = "walk";

        // Null entries are skipped but still count in the index, so the result can be passed
        // straight to Get. With duplicate names the first one wins.
        template <class T>
        int32_t FindIndexNoCase(const CArrayPtr<T>& list, const std::string& strName)
        {
            for (uint32_t i = 0; i < list.GetCount(); ++i)
                if (list.Get(i) != nullptr && EqualsNoCase(list.Get(i)->GetName(), strName))
                    return static_cast<int32_t>(i);
            return -1;
        }

        void ReadEventFrames(const CEntity& eventEntity, const CSprite& sprite, SSpriteEvent& event)
        {
            const CTextureAtlas* pAtlas = sprite.GetAtlas();
            for (uint32_t i = 0; i < eventEntity.GetChildEntityCount(); ++i)
            {
                const CEntity* pFrameEntity = eventEntity.GetChildEntityAt(i);
                if (pFrameEntity == nullptr || !EqualsNoCase(pFrameEntity->GetCategoryRef(), "FRAME"))
                    continue;
                const std::string strPage = pFrameEntity->GetPropertyValueAsString("PAGE");
                const std::string strFrame = pFrameEntity->GetPropertyValueAsString("FRAME");
                // Each lookup runs only when the one before it succeeded, and the message below
                // uses the same order to name the first link that is missing.
                const CTextureAtlasPage* pPage = pAtlas != nullptr ? pAtlas->FindPage(strPage) : nullptr;
                STextureAtlasFrame* pFrame = pPage != nullptr ? pPage->FindFrame(strFrame) : nullptr;
                if (pFrame == nullptr)
                {
                    SetLastMessage("sprite %s, event %s: %s, frame %s/%s is skipped", sprite.GetName().c_str(), event.GetName().c_str(),
                                   pAtlas == nullptr ? "no atlas" : pPage == nullptr ? "no such page" : "no such frame", strPage.c_str(),
                                   strFrame.c_str());
                    // A skipped entry leaves no gap: if the second of three frames is missing, the
                    // third gets index 1.
                    continue;
                }
                event.AddFrame(pFrame);
            }
        }

        CNamed* ReadSpriteAsset(const SAssetReadContext& context)
        {
            return ReadSprite(context.m_pEntity, context.m_pAssetsManager);
        }

        CNamed* ReadSpriteStateAsset(const SAssetReadContext& context)
        {
            return ReadSpriteState(context.m_pEntity, context.m_pAssetsManager);
        }

        CNamed* ReadFontAsset(const SAssetReadContext& context)
        {
            return ReadFont(context.m_pEntity);
        }
    }

    void SSpriteEvent::AddFrame(STextureAtlasFrame* pFrame)
    {
        if (pFrame != nullptr)
            m_Frames.Add(pFrame);
    }

    int32_t SSpriteEvent::FindFrameIndex(const std::string& strName) const
    {
        return FindIndexNoCase(m_Frames, strName);
    }

    CSprite::~CSprite()
    {
        m_Events.DeleteAll();
    }

    void CSprite::AddEvent(SSpriteEvent* pEvent)
    {
        if (pEvent != nullptr)
            m_Events.Add(pEvent);
    }

    SSpriteEvent* CSprite::FindEvent(const std::string& strName) const
    {
        const int32_t iIndex = FindEventIndex(strName);
        // The index is tested while still signed, because -1 cast to unsigned would become a huge
        // index.
        return iIndex >= 0 ? m_Events.Get(static_cast<uint32_t>(iIndex)) : nullptr;
    }

    int32_t CSprite::FindEventIndex(const std::string& strName) const
    {
        return FindIndexNoCase(m_Events, strName);
    }

    void CSpriteState::SetSprite(CSprite* pSprite)
    {
        m_pSprite = pSprite;
        if (pSprite != nullptr && pSprite->GetEventCount() > 0)
            m_pCurrentEvent = pSprite->GetEvent(0);
    }

    void CSpriteState::PlayEvent(const std::string& strEventName)
    {
        Play();
        // An unknown name clears the current event, after which GetCurrentFrame gives null even
        // though Play was called.
        m_pCurrentEvent = m_pSprite != nullptr ? m_pSprite->FindEvent(strEventName) : nullptr;
    }

    void CSpriteState::SetEventAndFrame(const std::string& strEventName, const std::string& strFrameName)
    {
        SSpriteEvent* pEvent = m_pSprite != nullptr ? m_pSprite->FindEvent(strEventName) : nullptr;
        // A missing event and a missing frame both end as -1, so one test covers them and nothing
        // is assigned until both are found.
        const int32_t iFrame = pEvent != nullptr ? pEvent->FindFrameIndex(strFrameName) : -1;
        if (iFrame < 0)
        {
            SetLastMessage("sprite state %s: no frame \"%s\" in event \"%s\", it stays as it was", GetName().c_str(), strFrameName.c_str(),
                           strEventName.c_str());
            return;
        }
        m_pCurrentEvent = pEvent;
        m_uiFrameIndex = static_cast<uint32_t>(iFrame);
        // GetFrame cannot give null here, because the index was just found in this event. The page
        // is set with it so that GetCurrentTexture matches the frame.
        m_uiPageIndex = pEvent->GetFrame(m_uiFrameIndex)->m_uiPageIndex;
    }

    STextureAtlasFrame* CSpriteState::GetCurrentFrame() const
    {
        // The index may lie past the end after a change of event: frame index 5 kept by PlayEvent
        // gives null in an event of 3 frames.
        return m_pCurrentEvent != nullptr ? m_pCurrentEvent->GetFrame(m_uiFrameIndex) : nullptr;
    }

    CTextureT<CTexture2D>* CSpriteState::GetCurrentTexture() const
    {
        const CTextureAtlas* pAtlas = m_pSprite != nullptr ? m_pSprite->GetAtlas() : nullptr;
        // The page index is stored apart from the frame index, so SetFrameIndex alone does not
        // change the texture; a frame on another page needs SetPageIndex too.
        const CTextureAtlasPage* pPage = pAtlas != nullptr ? pAtlas->GetPage(m_uiPageIndex) : nullptr;
        return pPage != nullptr ? pPage->GetTexture() : nullptr;
    }

    CSprite* ReadSprite(const CEntity* pEntity, CAssetsManager* pManager)
    {
        if (pEntity == nullptr)
            return nullptr;
        CSprite* pSprite = new CSprite();
        pSprite->SetName(pEntity->GetNameRef());
        const std::string strAtlas = pEntity->GetPropertyValueAsString("TEXTURE_ATLAS");
        // The atlas is set before any event is read, since ReadEventFrames looks frames up through
        // it. An asset that is not a CTextureAtlas counts as not found.
        pSprite->SetAtlas(pManager != nullptr ? dynamic_cast<CTextureAtlas*>(pManager->FindTextureAtlas(strAtlas)) : nullptr);
        if (pSprite->GetAtlas() == nullptr)
            SetLastMessage("sprite %s: no texture atlas \"%s\"", pSprite->GetName().c_str(), strAtlas.c_str());
        // This runs without an atlas too: events are still made with names and rates, but their
        // frames are all skipped.
        for (uint32_t i = 0; i < pEntity->GetChildEntityCount(); ++i)
        {
            const CEntity* pEventEntity = pEntity->GetChildEntityAt(i);
            if (pEventEntity == nullptr || !EqualsNoCase(pEventEntity->GetCategoryRef(), "EVENT"))
                continue;
            SSpriteEvent* pEvent = new SSpriteEvent();
            pSprite->AddEvent(pEvent);
            pEvent->SetName(pEventEntity->GetNameRef());
            pEvent->m_iFps = static_cast<int32_t>(pEventEntity->GetPropertyValueAsUInt("FPS"));
            ReadEventFrames(*pEventEntity, *pSprite, *pEvent);
        }
        return pSprite;
    }

    CSpriteState* ReadSpriteState(const CEntity* pEntity, CAssetsManager* pManager)
    {
        if (pEntity == nullptr)
            return nullptr;
        CSpriteState* pState = new CSpriteState();
        pState->SetName(pEntity->GetNameRef());
        const std::string strSprite = pEntity->GetPropertyValueAsString("SPRITE");
        CSprite* pSprite = pManager != nullptr ? dynamic_cast<CSprite*>(pManager->FindSprite(strSprite)) : nullptr;
        if (pSprite == nullptr)
            SetLastMessage("sprite state %s: no sprite \"%s\"", pState->GetName().c_str(), strSprite.c_str());
        // Comes before the event and frame are chosen, because both are searched in the sprite set
        // here.
        pState->SetSprite(pSprite);
        if (pEntity->HasProperty("EVENT") && pEntity->HasProperty("FRAME"))
            pState->SetEventAndFrame(pEntity->GetPropertyValueAsString("EVENT"), pEntity->GetPropertyValueAsString("FRAME"));
        // Runs last, so walking replaces an event chosen above but keeps its frame and page index.
        if (EqualsText(pEntity->GetNameRef(), WALKING_STATE))
            pState->PlayEvent(WALKING_EVENT);
        return pState;
    }

    CFont* ReadFont(const CEntity* pEntity)
    {
        if (pEntity == nullptr)
            return nullptr;
        return new CFont();
    }

    CSprite* LoadSprite(const std::string& strLoosePath, CAssetsManager* pManager, const std::string& strKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strKey, script, strLoosePath);
        // A script without such an entity gives null, which ReadSprite passes back as null.
        return ReadSprite(script.GetEntity(SPRITE_CATEGORY, 0), pManager);
    }

    CSpriteState* LoadSpriteState(const std::string& strLoosePath, CAssetsManager* pManager, const std::string& strKey,
                                  CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strKey, script, strLoosePath);
        return ReadSpriteState(script.GetEntity(SPRITE_STATE_CATEGORY, 0), pManager);
    }

    CFont* LoadFont(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strKey, script, strLoosePath);
        // The entity only decides between a font and null; its properties are not read.
        return ReadFont(script.GetEntity(FONT_CATEGORY, 0));
    }

    void RegisterSpriteReaders()
    {
        SetAssetReader("TEXTURE_ATLAS", &ReadTextureAtlasAsset);
        SetAssetReader("SPRITE", &ReadSpriteAsset);
        SetAssetReader("SPRITE_STATE", &ReadSpriteStateAsset);
        SetAssetReader("FONT", &ReadFontAsset);
    }
}
