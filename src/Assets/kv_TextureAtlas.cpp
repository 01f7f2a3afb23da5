/*
 * Turns a TEXTURE_ATLAS entity into an atlas that owns its pages, which in turn own their frames,
 * so deleting the atlas frees the whole tree but not the textures. ReadTextureAtlas does the work
 * for both ways in, a script file and the asset readers' slot. Pages and frames keep the script's
 * order, and a page's index is its position in the atlas, copied into each of its frames.
 */
#include "Assets/kv_TextureAtlas.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_TextureReader.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* ATLAS_CATEGORY = "TEXTURE_ATLAS";
        constexpr const char* PAGE_CATEGORY = "TEXTURE_ATLAS_PAGE";
        constexpr const char* FRAME_CATEGORY = "TEXTURE_ATLAS_FRAME";

        // Scans in order and takes the first match, so of two items with the same name the later
        // one can be reached only by index or by walking the list.
        template <class T>
        T* FindExactly(const CArrayPtr<T>& list, const std::string& strName)
        {
            for (T* pItem : list)
                if (pItem != nullptr && EqualsText(pItem->GetName(), strName.c_str()))
                    return pItem;
            return nullptr;
        }

        STextureAtlasFrame* ReadFrame(const CEntity& entity, uint32_t uiPageIndex)
        {
            STextureAtlasFrame* pFrame = new STextureAtlasFrame();
            pFrame->SetName(entity.GetNameRef());
            pFrame->m_uiPageIndex = uiPageIndex;
            // FILENAME is tested first so that a missing one stays empty; the numeric keys below
            // are not tested and take the getters' fall-backs.
            if (entity.HasProperty("FILENAME"))
                pFrame->m_strFileName = entity.GetPropertyValueAsString("FILENAME");
            pFrame->m_uiX = entity.GetPropertyValueAsUInt("X");
            pFrame->m_uiY = entity.GetPropertyValueAsUInt("Y");
            pFrame->m_uiW = entity.GetPropertyValueAsUInt("W");
            pFrame->m_uiH = entity.GetPropertyValueAsUInt("H");
            // Content relies on the fall-back: a frame that does not say is rotated.
            pFrame->m_bRotated = entity.GetPropertyValueAsUInt("ROTATED") != 0;
            // TRIMMED works the same way: a missing key reads as 99999, which is not 0, so the
            // flag becomes true.
            pFrame->m_bTrimmed = entity.GetPropertyValueAsUInt("TRIMMED") != 0;
            pFrame->m_fPivotX = entity.GetPropertyValueAsFloat("PIVOT_X");
            pFrame->m_fPivotY = entity.GetPropertyValueAsFloat("PIVOT_Y");
            pFrame->m_uiSourceW = entity.GetPropertyValueAsUInt("SOURCE_W");
            pFrame->m_uiSourceH = entity.GetPropertyValueAsUInt("SOURCE_H");
            pFrame->m_uiSpriteSourceX = entity.GetPropertyValueAsUInt("SPRITE_SOURCE_X");
            pFrame->m_uiSpriteSourceY = entity.GetPropertyValueAsUInt("SPRITE_SOURCE_Y");
            pFrame->m_uiSpriteSourceW = entity.GetPropertyValueAsUInt("SPRITE_SOURCE_W");
            pFrame->m_uiSpriteSourceH = entity.GetPropertyValueAsUInt("SPRITE_SOURCE_H");
            return pFrame;
        }
    }

    CTextureAtlasPage::~CTextureAtlasPage()
    {
        // Frame pointers handed out by FindFrame or GetFrames end with the page.
        m_Frames.DeleteAll();
    }

    void CTextureAtlasPage::AddFrame(STextureAtlasFrame* pFrame)
    {
        if (pFrame != nullptr)
            m_Frames.Add(pFrame);
    }

    STextureAtlasFrame* CTextureAtlasPage::FindFrame(const std::string& strName) const
    {
        return FindExactly(m_Frames, strName);
    }

    CTextureAtlas::~CTextureAtlas()
    {
        m_Pages.DeleteAll();
    }

    void CTextureAtlas::AddPage(CTextureAtlasPage* pPage)
    {
        if (pPage != nullptr)
            m_Pages.Add(pPage);
    }

    CTextureAtlasPage* CTextureAtlas::FindPage(const std::string& strName) const
    {
        return FindExactly(m_Pages, strName);
    }

    CTextureAtlas* ReadTextureAtlas(const CEntity* pEntity, CAssetsManager* pLoadingManager)
    {
        // LoadTextureAtlas relies on this test: when the script yields no TEXTURE_ATLAS entity,
        // the result is null, without a message.
        if (pEntity == nullptr)
            return nullptr;
        CTextureAtlas* pAtlas = new CTextureAtlas();
        pAtlas->SetName(pEntity->GetNameRef());
        for (uint32_t i = 0; i < pEntity->GetChildEntityCount(); ++i)
        {
            const CEntity* pPageEntity = pEntity->GetChildEntityAt(i);
            if (pPageEntity == nullptr || !EqualsNoCase(pPageEntity->GetCategoryRef(), PAGE_CATEGORY))
                continue;
            // The index must be taken before AddPage raises the count: the first page gets 0 and
            // the second 1, which are the indices GetPage takes. Skipped children use up no index.
            CTextureAtlasPage* pPage = new CTextureAtlasPage(pAtlas->GetPageCount());
            pAtlas->AddPage(pPage);
            pPage->SetName(pPageEntity->GetNameRef());
            const std::string strTexture = pPageEntity->GetPropertyValueAsString("TEXTURE");
            pPage->SetTexture(dynamic_cast<CTextureT<CTexture2D>*>(FindReferencedTexture(strTexture, pLoadingManager)));
            // A page without its texture is reported but kept, with its frames, so the indices of
            // later pages do not shift; its texture size reads as 0.
            if (pPage->GetTexture() == nullptr)
                SetLastMessage("texture atlas %s, page %s: no texture \"%s\"", pAtlas->GetName().c_str(), pPage->GetName().c_str(),
                               strTexture.c_str());
            for (uint32_t j = 0; j < pPageEntity->GetChildEntityCount(); ++j)
            {
                const CEntity* pFrameEntity = pPageEntity->GetChildEntityAt(j);
                if (pFrameEntity != nullptr && EqualsNoCase(pFrameEntity->GetCategoryRef(), FRAME_CATEGORY))
                    pPage->AddFrame(ReadFrame(*pFrameEntity, pPage->GetPageIndex()));
            }
        }
        return pAtlas;
    }

    CTextureAtlas* LoadTextureAtlas(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader,
                                    CAssetsManager* pLoadingManager)
    {
        CScript script;
        // OpenScript takes the package key before the loose path, the reverse of this function's
        // own order; both are strings, so a swap would still compile.
        OpenScript(pPakReader, strKey, script, strLoosePath);
        return ReadTextureAtlas(script.GetEntity(ATLAS_CATEGORY, 0), pLoadingManager);
    }

    CNamed* ReadTextureAtlasAsset(const SAssetReadContext& context)
    {
        return ReadTextureAtlas(context.m_pEntity, context.m_pAssetsManager);
    }
}
