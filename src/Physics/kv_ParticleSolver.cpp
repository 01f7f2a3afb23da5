/*
 * Moves the particles of a state by formula, writing positions directly instead of adding forces.
 * Each Update advances the solver's own clock by dt; the explosion and the tentacles compute
 * positions afresh from that clock, while the worm's body also depends on where its particles were
 * the frame before. The explosion needs Reset before Update, since Reset draws the directions and
 * speeds. ShareWith passes tentacle and worm data on as a raw pointer, and the solver stays the
 * owner.
 */
#include "Physics/kv_ParticleSolver.h"

#include "Physics/kv_Distribution.h"
#include "Physics/kv_ParticleRandomEngine.h"
#include "Physics/kv_ParticleState.h"

#include <algorithm>
#include <cmath>

namespace Korvane
{
    void CParticleExplodeSolver::Reset(CParticleState& state)
    {
        // This reseeds the generator shared by all particle code, so later draws elsewhere carry
        // on from this sequence.
        SeedParticleRandomEngine(20);
        CRandomNormalizedVectorDouble3 directions;
        CRandomDouble speeds(330.0, 370.0);
        for (uint32_t i = 0; i < state.GetParticleCount(); ++i)
        {
            SParticleCpuCold& particle = state.GetParticleCold(i);
            // Direction first, then speed, particle by particle: changing the order of the draws
            // changes the whole explosion.
            particle.m_ExplodeDirection = directions.Generate();
            particle.m_dExplodeSpeed = speeds.Generate();
        }
        m_dElapsed = 0.0;
    }

    void CParticleExplodeSolver::Update(CParticleState& state, double dt)
    {
        m_dElapsed += dt;
        const uint32_t uiCount = state.GetParticleCount();
        if (m_dElapsed < m_dDelay)
        {
            // Written again on each frame of the delay, which undoes any movement the forces
            // caused before the solver ran.
            for (uint32_t i = 0; i < uiCount; ++i)
            {
                state.GetParticle(i).m_Position = state.GetParticleCold(i).m_RestPosition;
            }
            return;
        }
        // t is 0 when the delay ends and is not capped at 1, so particles keep flying. With a
        // delay of 0.95 and a duration of 0.35, an elapsed time of 1.3 gives t = 1, and a speed of
        // 350 puts the particle 350 x 1 x 1.5 = 525 from its rest position.
        const double t = std::max(0.0, (m_dElapsed - m_dDelay) / m_dDuration);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const SParticleCpuCold& cold = state.GetParticleCold(i);
            state.GetParticle(i).m_Position = cold.m_RestPosition + cold.m_ExplodeDirection * (cold.m_dExplodeSpeed * t * (1.0 + 0.5 * t));
        }
    }

    void CParticleTentacleSolver::Update(CParticleState& state, double dt)
    {
        m_dElapsed += dt;
        // Keeps i within the base points and tentacles; particles beyond them are not moved.
        const uint32_t uiCount = std::min(state.GetParticleCount(), STentacleSet::POINT_COUNT);
        const double scale = m_dAmplitude * 20.0;
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            SParticleCpu& particle = state.GetParticle(i);
            if (particle.m_bAlive == 0)
                continue;
            // Particles are laid out tentacle by tentacle: with 200 points each, particle 450 is
            // point 50 of tentacle 2.
            const STentacle& tentacle = m_pSet->m_Tentacles[i / STentacleSet::POINTS_PER_TENTACLE];
            const uint32_t c = i % STentacleSet::POINTS_PER_TENTACLE;
            // Each point runs 0.2 ahead of the one before, so a full wave spans about 31 points.
            // The bitangent uses 0.8 of the phase, which keeps the path from closing into a plain
            // ellipse.
            const double phase = m_dSpeed * m_dElapsed + c * m_dPhaseStep;
            particle.m_Position = m_pSet->m_BasePoints[i] + tentacle.m_Tangent * (std::sin(phase) * scale) +
                                  tentacle.m_Bitangent * (std::cos(0.8 * phase) * scale);
        }
    }

    bool CParticleTentacleSolver::ShareWith(CPositionStrategy* pStrategy)
    {
        CPositionStrategyTentacle* pTentacle = dynamic_cast<CPositionStrategyTentacle*>(pStrategy);
        if (pTentacle == nullptr)
            return false;
        pTentacle->SetSharedData(m_pSet.Get());
        return true;
    }

    void CParticleWormSolver::Update(CParticleState& state, double dt)
    {
        const uint32_t uiCount = state.GetParticleCount();
        m_fTime += static_cast<float>(dt);
        const double t = m_fTime;
        // A steady turn of 1.5 per unit of time with a wobble of up to 0.3 on top; the radius
        // below swings between 120 and 180.
        const double angle = std::sin(3.0 * t) * 0.3 + t * m_fAngularSpeed;
        const double radius = (std::sin(0.5 * t) * 0.2 + 1.0) * m_fRadius;
        const double forward = t * m_fForwardSpeed;
        // Tested after the clock has moved on, so time passes for an empty state too.
        if (uiCount == 0)
            return;
        state.GetParticle(0).m_Position =
            m_Origin + m_AxisA * (radius * std::cos(angle)) + m_AxisB * (radius * std::sin(angle)) + m_AxisC * forward;
        // Must run from head to tail: previous is a reference to a position already moved in this
        // frame.
        for (uint32_t i = 1; i < uiCount; ++i)
        {
            const CVector3<double>& previous = state.GetParticle(i - 1).m_Position;
            CVector3<double>& position = state.GetParticle(i).m_Position;
            const CVector3<double> d = position - previous;
            const double length = Length(d);
            // Two points this close give no usable direction, and the division below would blow
            // up. The particle waits until the one before it has moved away.
            if (length < 0.0001)
                continue;
            // Sets the distance to 18 exactly: a particle 30 away is pulled in by 12, one 10 away
            // is pushed out by 8.
            position = previous + d / length * static_cast<double>(m_fLinkLength);
        }
    }

    bool CParticleWormSolver::ShareWith(CPositionStrategy* pStrategy)
    {
        // By class: the tentacle strategy reports the worm's type code too.
        CPositionStrategyWorm* pWorm = dynamic_cast<CPositionStrategyWorm*>(pStrategy);
        if (pWorm == nullptr)
            return false;
        pWorm->SetSharedData(m_pSharedData.Get());
        return true;
    }
}
