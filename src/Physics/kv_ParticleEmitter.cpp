/*
 * Swaps an emitter's strategies: each setter has the registry make one for the key, hands it to
 * the owning pointer and returns it unowned, so it is valid only until that family's next change.
 */
#include "Physics/kv_ParticleEmitter.h"

#include "Physics/kv_ParticleStrategyRegistry.h"

namespace Korvane
{
    CPositionStrategy* CParticleEmitter::SetPositionStrategy(int iKey)
    {
        m_pPositionStrategy.Reset(CreatePositionStrategy(iKey));
        return m_pPositionStrategy.Get();
    }

    CRotationStrategy* CParticleEmitter::SetRotationStrategy(int iKey)
    {
        m_pRotationStrategy.Reset(CreateRotationStrategy(iKey));
        return m_pRotationStrategy.Get();
    }

    CColorStrategy* CParticleEmitter::SetColorStrategy(int iKey)
    {
        m_pColorStrategy.Reset(CreateColorStrategy(iKey));
        return m_pColorStrategy.Get();
    }
}
