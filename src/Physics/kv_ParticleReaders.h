#pragma once

#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CPakReader;
    class CParticleEmitter;
    class CParticleInfluence;
    class CParticleState;
    struct SAssetReadContext;

    // Each reads one entity into a new asset (null for a null entity). The caller files the result.

    // INSTANCES (600 when missing; a count the state cannot hold is refused with a message and makes no state),
    // WITH_TRAILS, TRAILS_ENABLED and one INTERNAL_MOTION child naming an animation.
    CParticleState* ReadParticleState(const CEntity* pEntity, CAssetsManager* pAssets);
    // The first POSITION_STRATEGY, ROTATION_STRATEGY and COLOR_STRATEGY children choose the strategies.
    CParticleEmitter* ReadParticleEmitter(const CEntity* pEntity, CAssetsManager* pAssets);
    // Nothing of the entity is read.
    CParticleInfluence* ReadParticleInfluence(const CEntity* pEntity);

    // Open the script from the package (with a reader) or the loose file and read its first entity of the kind.
    CParticleState* LoadParticleState(CAssetsManager* pAssets, const std::string& strKeyOrPath, CPakReader* pPakReader);
    CParticleEmitter* LoadParticleEmitter(CAssetsManager* pAssets, const std::string& strKeyOrPath, CPakReader* pPakReader);
    CParticleInfluence* LoadParticleInfluence(CAssetsManager* pAssets, const std::string& strKeyOrPath, CPakReader* pPakReader);

    // The key a POSITION_STRATEGY, ROTATION_STRATEGY or COLOR_STRATEGY TYPE gives (0: none).
    int PositionStrategyKeyFromType(const std::string& strType);
    int RotationStrategyKeyFromType(const std::string& strType);
    int ColorStrategyKeyFromType(const std::string& strType);

    // The "PARTICLE_STATE", "PARTICLE_EMITTER" and "PARTICLE_INFLUENCE" slots of the asset readers.
    void RegisterParticleReaders();
}
