#pragma once

#include <string>

#include "Core/kv_Named.h"

namespace Korvane
{
    // The kind code every asset class hands to CAsset. The asset manager, the
    // scene's typed lists and the factories tell assets apart by this code alone.
    enum EAssetKind : int
    {
        ASSET_KIND_TEXTURE = 2,              // CTexture
        ASSET_KIND_TEXTURE_TREE = 3,         // CTextureTree
        ASSET_KIND_TEXTURE_ATLAS = 4,        // CTextureAtlas
        ASSET_KIND_TEXTURE_IMAGE = 5,        // CTextureImage
        ASSET_KIND_CAMERA = 6,               // CCameraAsset
        ASSET_KIND_MESH = 8,                 // CMesh
        ASSET_KIND_SUBSET = 9,               // CSubset
        ASSET_KIND_MATERIAL = 10,            // CMaterial and the graphics materials
        ASSET_KIND_GEOMETRY = 11,            // CGeometry
        ASSET_KIND_GEOMETRY_TREE = 12,       // CGeometryTree
        ASSET_KIND_METHOD = 13,              // CMethod
        ASSET_KIND_BLUEPRINT = 14,           // CBlueprint
        ASSET_KIND_ANIMATION = 15,           // CAnimation
        ASSET_KIND_ANIM_SET = 16,            // reserved by the scene's lists; no class
        ASSET_KIND_SEQUENCE = 22,            // CSequence
        ASSET_KIND_SEQUENCE_TREE = 23,       // CSequenceTree
        ASSET_KIND_EFFECT = 27,              // CEffect
        ASSET_KIND_TECHNIQUE_PASS = 29,      // CTechniquePass
        ASSET_KIND_TECHNIQUE_STATE = 30,     // CTechniqueState
        ASSET_KIND_SOUND = 32,               // CSound, CBassSound
        ASSET_KIND_LIGHT = 34,               // CLightAsset
        ASSET_KIND_FONT = 35,                // CFont
        ASSET_KIND_SPRITE = 36,              // CSprite
        ASSET_KIND_SKELETON = 41,            // reserved by the scene's lists; no class
        ASSET_KIND_VARIABLE = 46,            // every CVariable<T,N>
        ASSET_KIND_PARTICLE_STATE = 47,      // CParticleState
        ASSET_KIND_PARTICLE_EMITTER = 48,    // CParticleEmitter
        ASSET_KIND_PARTICLE_INFLUENCE = 49,  // CParticleInfluence
        ASSET_KIND_PALETTE = 50,             // reserved by the scene's lists; no class
    };

    // A named thing a node loads and keeps: the common base of every asset class.
    class CAsset : public CNamed
    {
    public:
        explicit CAsset(int iKind);
        CAsset(const CAsset& other);
        CAsset& operator=(const CAsset&) = delete;
        ~CAsset() override;

        int GetKind() const { return m_iKind; }

        const std::string& GetFileName() const { return m_strFileName; }
        void SetFileName(const std::string& strFileName) { m_strFileName = strFileName; }

        // A second file text; the sound reader keeps a loose sound's full path here.
        const std::string& GetFilePath() const { return m_strFilePath; }
        void SetFilePath(const std::string& strFilePath) { m_strFilePath = strFilePath; }

    protected:
        const int m_iKind;
        std::string m_strFileName;
        std::string m_strFilePath;
    };
}
