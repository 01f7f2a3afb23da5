/*
 * Maps slot names to reader functions in one process-wide table and runs them on request.
 * SetAssetReader fills a slot, RunAssetReader looks it up and calls it, and FileAsset passes a
 * result on to a manager. The slots and the effect factory start out null, so they must be set
 * before the scripts that need them are read.
 */
#include "Assets/kv_AssetReaders.h"

#include "Assets/kv_Asset.h"
#include "Assets/kv_AssetsManager.h"
#include "Core/kv_Assert.h"

namespace Korvane
{
    namespace
    {
        struct SReaderSlot
        {
            const char* m_szName;
            FAssetReader m_pfnReader;
        };

        // Slot names are matched exactly: they are code, not script text.
        SReaderSlot g_ReaderSlots[] = {
            {"ANIMATION", nullptr},
            {"ANIMATION_PLAYBACK_STATE", nullptr},
            {"GEOMETRY", nullptr},
            {"GEOMETRY_TREE", nullptr},
            {"GRAPHICS_MATERIAL", nullptr},
            {"SUBSET", nullptr},
            {"MESH", nullptr},
            {"PARTICLE_STATE", nullptr},
            {"PARTICLE_EMITTER", nullptr},
            {"PARTICLE_INFLUENCE", nullptr},
            {"PIPELINE_STATE", nullptr},
            {"SEQUENCE", nullptr},
            {"SEQUENCE_TREE", nullptr},
            {"SOUND", nullptr},
            {"FONT", nullptr},
            {"SPRITE", nullptr},
            {"SPRITE_STATE", nullptr},
            {"TEXTURE", nullptr},
            {"TEXTURE_DESCRIPTION", nullptr},
            {"TEXTURE_ATLAS", nullptr},
            {"TEXTURE_IMAGE", nullptr},
            {"TEXTURE_TREE", nullptr},
            {"TECHNIQUE", nullptr},
            {"TECHNIQUE_STATE", nullptr},
            {"EFFECT", nullptr},
            {"OBJECT3D", nullptr},
            {"SHADER_SET", nullptr},
            {"PIPELINE_STATE_SET", nullptr},
            {"PASS_SET", nullptr},
            {"TECHNIQUE_SET", nullptr},
            {"TECHNIQUE_STATE_SET", nullptr},
        };

        FEffectFactory g_pfnEffectFactory = nullptr;

        // Returns a pointer into the table, so SetAssetReader can change the slot in place. Case
        // counts: "sound" does not find "SOUND".
        SReaderSlot* FindSlot(const std::string& strSlot)
        {
            for (SReaderSlot& slot : g_ReaderSlots)
                if (strSlot == slot.m_szName)
                    return &slot;
            return nullptr;
        }
    }

    // Passing null empties the slot again. New names cannot be added here; they need a row in the
    // table.
    bool SetAssetReader(const std::string& strSlot, FAssetReader pfnReader)
    {
        SReaderSlot* pSlot = FindSlot(strSlot);
        KV_ASSERT(pSlot != nullptr);
        if (pSlot == nullptr)
            return false;
        pSlot->m_pfnReader = pfnReader;
        return true;
    }

    // Null means either an unknown name or an empty slot; HasAssetReaderSlot tells the two apart.
    FAssetReader GetAssetReader(const std::string& strSlot)
    {
        const SReaderSlot* pSlot = FindSlot(strSlot);
        return pSlot != nullptr ? pSlot->m_pfnReader : nullptr;
    }

    bool HasAssetReaderSlot(const std::string& strSlot)
    {
        return FindSlot(strSlot) != nullptr;
    }

    void SetEffectFactory(FEffectFactory pfnFactory)
    {
        g_pfnEffectFactory = pfnFactory;
    }

    FEffectFactory GetEffectFactory()
    {
        return g_pfnEffectFactory;
    }

    CNamed* RunAssetReader(const std::string& strSlot, const SAssetReadContext& context)
    {
        if (context.m_pEntity == nullptr)
            return nullptr;
        const FAssetReader pfnReader = GetAssetReader(strSlot);
        if (pfnReader == nullptr)
            return nullptr;
        return pfnReader(context);
    }

    // Takes over pItem in every case: it is either handed to pfnAdd or deleted, so the caller must
    // not use it for ownership afterwards. Null is accepted, which lets a reader's result be
    // passed straight in.
    void FileAsset(CAssetsManager& manager, CNamed* pItem, void (CAssetsManager::*pfnAdd)(CAsset*))
    {
        if (pItem == nullptr)
            return;
        CAsset* pAsset = dynamic_cast<CAsset*>(pItem);
        KV_ASSERT(pAsset != nullptr);
        if (pAsset == nullptr)
        {
            delete pItem;
            return;
        }
        (manager.*pfnAdd)(pAsset);
    }

    // The previous reader is fetched in the initialiser list, before the body overwrites the slot.
    // Scopes on the same slot must end in reverse order: if B is set over A, B's end brings A back
    // and A's end brings back what came before.
    CScopedAssetReader::CScopedAssetReader(const std::string& strSlot, FAssetReader pfnReader)
        : m_strSlot(strSlot), m_pfnPrevious(GetAssetReader(strSlot))
    {
        SetAssetReader(strSlot, pfnReader);
    }

    CScopedAssetReader::~CScopedAssetReader()
    {
        SetAssetReader(m_strSlot, m_pfnPrevious);
    }
}
