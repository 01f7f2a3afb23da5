#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_UniquePtr.h"
#include "Physics/kv_ColorStrategy.h"
#include "Physics/kv_PositionStrategy.h"
#include "Physics/kv_RotationStrategy.h"

namespace Korvane
{
    // How particles are born: one position, one rotation and one colour strategy, made by key through the
    // strategy registries and owned here.
    class CParticleEmitter : public CAsset
    {
    public:
        CParticleEmitter() : CAsset(ASSET_KIND_PARTICLE_EMITTER) {}
        ~CParticleEmitter() override = default;

        // Each makes the family's strategy for the key and installs it, deleting the one before. Null for a key
        // the registry does not hold; the emitter is then left without a strategy of that family.
        CPositionStrategy* SetPositionStrategy(int iKey);
        CRotationStrategy* SetRotationStrategy(int iKey);
        CColorStrategy* SetColorStrategy(int iKey);

        CPositionStrategy* GetPositionStrategy() const { return m_pPositionStrategy.Get(); }
        CRotationStrategy* GetRotationStrategy() const { return m_pRotationStrategy.Get(); }
        CColorStrategy* GetColorStrategy() const { return m_pColorStrategy.Get(); }
        bool HasPositionStrategy() const { return static_cast<bool>(m_pPositionStrategy); }
        // A state can be emitted from it only with all three.
        bool HasAllStrategies() const { return m_pPositionStrategy && m_pRotationStrategy && m_pColorStrategy; }

    private:
        CUniquePtr<CColorStrategy> m_pColorStrategy;
        CUniquePtr<CPositionStrategy> m_pPositionStrategy;
        CUniquePtr<CRotationStrategy> m_pRotationStrategy;
    };
}
