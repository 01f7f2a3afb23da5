#pragma once

#include <cstdint>
#include <string>

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"

namespace Korvane
{
    // Per-texture record kept beside the texture list at the same index.
    struct STextureVariantContainer
    {
        uint64_t m_uiData[2] = {0, 0};
    };

    enum EAssetsManagerNode : int
    {
        ASSETS_MANAGER_SCENE = 0,
        ASSETS_MANAGER_OPUS = 1,
    };

    // The per-node registry of loaded assets: one list per kind, searched
    // linearly by name ignoring case (the first match wins). The lists hold
    // their assets until Release deletes them in a fixed order; the destructor
    // deletes only the fonts.
    //
    // Asset lists are typed on CAsset (the playback and sprite states, which
    // are not assets, on CNamed); a find hands back the asset and the caller,
    // who knows the class behind the kind, casts it.
    class CAssetsManager
    {
    public:
        explicit CAssetsManager(int iNodeKind);
        virtual ~CAssetsManager();

        CAssetsManager(const CAssetsManager&) = delete;
        CAssetsManager& operator=(const CAssetsManager&) = delete;

        // Deletes every listed asset once, in dependency order, and empties the
        // lists. Fonts stay (they go with the manager).
        virtual void Release();

        // Files the asset into the list for its kind; kinds without a list here
        // are left to the caller (the scene files more kinds). Returns the asset.
        virtual CAsset* AddAsset(CAsset* pAsset);

        int GetNodeKind() const { return m_iNodeKind; }

        // Typed adds append at the end of their list (null is refused). Only
        // AddFont refuses an asset that is already listed.
        void AddCameraAsset(CAsset* pCamera);
        void AddFont(CAsset* pFont);
        void AddSubset(CAsset* pSubset);
        void AddMesh(CAsset* pMesh);
        void AddParticleState(CAsset* pState);
        void AddParticleEmitter(CAsset* pEmitter);
        void AddParticleInfluence(CAsset* pInfluence);
        void AddSprite(CAsset* pSprite);
        void AddSequence(CAsset* pSequence);
        void AddSequenceTree(CAsset* pTree);
        void AddSpriteState(CNamed* pState);
        void AddTextureAtlas(CAsset* pAtlas);
        void AddTextureImage(CAsset* pImage);
        void AddGeometry(CAsset* pGeometry);
        void AddGeometryTree(CAsset* pTree);
        void AddLightAsset(CAsset* pLight);
        void AddGraphicsMaterial(CAsset* pMaterial);
        void AddTechniqueState(CAsset* pState);
        // Also appends a zeroed variant record at the texture's index.
        void AddTexture(CAsset* pTexture);
        void AddTextureTree(CAsset* pTree);
        void AddTechniquePass(CAsset* pPass);
        void AddAnimation(CAsset* pAnimation);
        void AddAnimationPlaybackState(CNamed* pState);
        void AddSound(CAsset* pSound);
        void AddEffect(CAsset* pEffect);

        // First entry whose name equals the given one ignoring case, or null.
        CAsset* FindAnimation(const std::string& name) const;
        CNamed* FindAnimationPlaybackState(const std::string& name) const;
        CAsset* FindEffect(const std::string& name) const;
        CAsset* FindGeometry(const std::string& name) const;
        CAsset* FindGeometryTree(const std::string& name) const;
        CAsset* FindGraphicsMaterial(const std::string& name) const;
        CAsset* FindMesh(const std::string& name) const;
        CAsset* FindParticleEmitter(const std::string& name) const;
        CAsset* FindParticleState(const std::string& name) const;
        CAsset* FindSequence(const std::string& name) const;
        CAsset* FindSound(const std::string& name) const;
        CAsset* FindSprite(const std::string& name) const;
        CNamed* FindSpriteState(const std::string& name) const;
        CAsset* FindSubset(const std::string& name) const;
        CAsset* FindTechniqueState(const std::string& name) const;
        CAsset* FindTexture(const std::string& name) const;
        CAsset* FindTextureAtlas(const std::string& name) const;
        CAsset* FindTextureImage(const std::string& name) const;

        uint32_t GetAnimationCount() const { return m_Animations.GetCount(); }
        // Null past the end: event references come from scripts.
        CAsset* GetAnimation(uint32_t uiIndex) const;

        const CArrayPtr<CAsset>& GetCameraAssets() const { return m_CameraAssets; }
        const CArrayPtr<CAsset>& GetFonts() const { return m_Fonts; }
        const CArrayPtr<CAsset>& GetSubsets() const { return m_Subsets; }
        const CArrayPtr<CAsset>& GetMeshes() const { return m_Meshes; }
        const CArrayPtr<CAsset>& GetParticleStates() const { return m_ParticleStates; }
        const CArrayPtr<CAsset>& GetParticleEmitters() const { return m_ParticleEmitters; }
        const CArrayPtr<CAsset>& GetParticleInfluences() const { return m_ParticleInfluences; }
        const CArrayPtr<CAsset>& GetSprites() const { return m_Sprites; }
        const CArrayPtr<CAsset>& GetSequences() const { return m_Sequences; }
        const CArrayPtr<CAsset>& GetSequenceTrees() const { return m_SequenceTrees; }
        const CArrayPtr<CNamed>& GetSpriteStates() const { return m_SpriteStates; }
        const CArrayPtr<CAsset>& GetTextureAtlases() const { return m_TextureAtlases; }
        const CArrayPtr<CAsset>& GetTextureImages() const { return m_TextureImages; }
        const CArrayPtr<CAsset>& GetGeometries() const { return m_Geometries; }
        const CArrayPtr<CAsset>& GetGeometryTrees() const { return m_GeometryTrees; }
        const CArrayPtr<CAsset>& GetLightAssets() const { return m_LightAssets; }
        const CArrayPtr<CAsset>& GetGraphicsMaterials() const { return m_GraphicsMaterials; }
        const CArrayPtr<CAsset>& GetTechniqueStates() const { return m_TechniqueStates; }
        const CArrayPtr<CAsset>& GetTextures() const { return m_Textures; }
        const CArrayPtr<STextureVariantContainer>& GetTextureVariants() const { return m_TextureVariants; }
        const CArrayPtr<CAsset>& GetTextureTrees() const { return m_TextureTrees; }
        const CArrayPtr<CAsset>& GetTechniquePasses() const { return m_TechniquePasses; }
        const CArrayPtr<CAsset>& GetAnimations() const { return m_Animations; }
        const CArrayPtr<CNamed>& GetAnimationPlaybackStates() const { return m_AnimationPlaybackStates; }
        const CArrayPtr<CAsset>& GetSounds() const { return m_Sounds; }
        const CArrayPtr<CAsset>& GetEffects() const { return m_Effects; }

    protected:
        int m_iNodeKind;

        CArrayPtr<CAsset> m_CameraAssets;
        CArrayPtr<CAsset> m_Fonts;
        CArrayPtr<CAsset> m_Subsets;
        CArrayPtr<CAsset> m_Meshes;
        CArrayPtr<CAsset> m_ParticleStates;
        CArrayPtr<CAsset> m_ParticleEmitters;
        CArrayPtr<CAsset> m_ParticleInfluences;
        CArrayPtr<CAsset> m_Sprites;
        CArrayPtr<CAsset> m_Sequences;
        CArrayPtr<CAsset> m_SequenceTrees;
        CArrayPtr<CNamed> m_SpriteStates;
        CArrayPtr<CAsset> m_TextureAtlases;
        CArrayPtr<CAsset> m_TextureImages;
        CArrayPtr<CAsset> m_Geometries;
        CArrayPtr<CAsset> m_GeometryTrees;
        CArrayPtr<CAsset> m_LightAssets;
        CArrayPtr<CAsset> m_GraphicsMaterials;
        CArrayPtr<CAsset> m_TechniqueStates;
        CArrayPtr<CAsset> m_Textures;
        CArrayPtr<STextureVariantContainer> m_TextureVariants;
        CArrayPtr<CAsset> m_TextureTrees;
        CArrayPtr<CAsset> m_TechniquePasses;
        CArrayPtr<CAsset> m_Animations;
        CArrayPtr<CNamed> m_AnimationPlaybackStates;
        CArrayPtr<CAsset> m_Sounds;
        CArrayPtr<CAsset> m_Effects;
    };
}
