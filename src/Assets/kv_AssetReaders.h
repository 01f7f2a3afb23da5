#pragma once

#include <string>

namespace Korvane
{
    class CAsset;
    class CAssetsManager;
    class CEngineNode;
    class CEntity;
    class CNamed;
    class CPakReader;
    class CScript;
    struct SContentDesc;
    struct STexture2DDesc;

    // Everything a reader may need about the entity it is handed.
    struct SAssetReadContext
    {
        CScript* m_pScript = nullptr;          // the script that holds the entity
        CEntity* m_pEntity = nullptr;          // never null when a reader runs
        std::string m_strFolder;               // the script's folder
        std::string m_strLoosePath;            // a manifest entry's loose file; empty otherwise
        std::string m_strKey;                  // a manifest entry's package key; empty otherwise
        CPakReader* m_pPakReader = nullptr;    // null: loose files
        CEngineNode* m_pNode = nullptr;
        CAssetsManager* m_pAssetsManager = nullptr;
        SContentDesc* m_pContentDesc = nullptr;     // null when the pass records nothing
        STexture2DDesc* m_pTextureDesc = nullptr;   // the record a texture description reader fills
    };

    // Makes what the entity describes and returns it, or null. Kinds the caller
    // does not file (those their reader files or registers itself) must be
    // given their owner by the reader; the caller drops what they return.
    using FAssetReader = CNamed* (*)(const SAssetReadContext& context);

    // Makes the effect an ASSETS manifest declares.
    using FEffectFactory = CAsset* (*)(const std::string& strName, const std::string& strFolder, bool bPassStates);

    // The readers of every asset kind are reached through one table of named
    // slots, so that each kind's reader plugs in by name when it exists. The
    // slot names:
    //   "ANIMATION" "ANIMATION_PLAYBACK_STATE" "GEOMETRY" "GEOMETRY_TREE"
    //   "GRAPHICS_MATERIAL" "SUBSET" "MESH" "PARTICLE_STATE" "PARTICLE_EMITTER"
    //   "PARTICLE_INFLUENCE" "PIPELINE_STATE" "SEQUENCE" "SEQUENCE_TREE" "SOUND"
    //   "FONT" "SPRITE" "SPRITE_STATE" "TEXTURE" "TEXTURE_DESCRIPTION"
    //   "TEXTURE_ATLAS" "TEXTURE_IMAGE" "TEXTURE_TREE" "TECHNIQUE"
    //   "TECHNIQUE_STATE" "EFFECT" "OBJECT3D" "SHADER_SET" "PIPELINE_STATE_SET"
    //   "PASS_SET" "TECHNIQUE_SET" "TECHNIQUE_STATE_SET"
    // A slot without a reader makes nothing. Returns false for an unknown name.
    bool SetAssetReader(const std::string& strSlot, FAssetReader pfnReader);
    FAssetReader GetAssetReader(const std::string& strSlot);
    bool HasAssetReaderSlot(const std::string& strSlot);

    void SetEffectFactory(FEffectFactory pfnFactory);
    FEffectFactory GetEffectFactory();

    // Runs the slot's reader on the context; null when the slot is empty or the
    // context has no entity, so a missing script never reaches a reader.
    CNamed* RunAssetReader(const std::string& strSlot, const SAssetReadContext& context);

    // Files a reader's result with one of the asset manager's typed adds. A
    // result that is not an asset has no place there: it is deleted.
    void FileAsset(CAssetsManager& manager, CNamed* pItem, void (CAssetsManager::*pfnAdd)(CAsset*));

    // Puts a slot's reader in place for one scope and restores the previous one.
    class CScopedAssetReader
    {
    public:
        CScopedAssetReader(const std::string& strSlot, FAssetReader pfnReader);
        ~CScopedAssetReader();

        CScopedAssetReader(const CScopedAssetReader&) = delete;
        CScopedAssetReader& operator=(const CScopedAssetReader&) = delete;

    private:
        std::string m_strSlot;
        FAssetReader m_pfnPrevious;
    };
}
