#pragma once

#include "Core/kv_UniquePtr.h"
#include "Core/kv_Vector3.h"
#include "Physics/kv_PositionStrategy.h"

namespace Korvane
{
    class CParticleState;

    // A scripted motion that replaces the physics of a state; run after the forces every frame.
    class CParticleSolver
    {
    public:
        virtual void Reset(CParticleState& state) = 0;
        virtual void Update(CParticleState& state, double dt) = 0;
        virtual ~CParticleSolver() = default;

        // Hands the solver's shared data to the emitter's position strategy when that strategy is of the class
        // that uses it; false (and nothing changed) otherwise.
        virtual bool ShareWith(CPositionStrategy* /*pStrategy*/) { return false; }
    };

    // Holds every particle at its rest position for the delay, then flings it outward from there.
    class CParticleExplodeSolver : public CParticleSolver
    {
    public:
        // Re-seeds the generator with 20 and draws a direction and a speed in [330, 370) per particle.
        void Reset(CParticleState& state) override;
        void Update(CParticleState& state, double dt) override;

        double GetElapsed() const { return m_dElapsed; }

    private:
        double m_dElapsed = 0.0;
        double m_dDuration = 0.35;
        double m_dDelay = 0.95;
    };

    // Waves the first 1200 particles about the base points of six tentacles.
    class CParticleTentacleSolver : public CParticleSolver
    {
    public:
        CParticleTentacleSolver() : m_pSet(new STentacleSet()) {}

        void Reset(CParticleState& /*state*/) override {}
        void Update(CParticleState& state, double dt) override;
        bool ShareWith(CPositionStrategy* pStrategy) override;

        STentacleSet* GetTentacleSet() const { return m_pSet.Get(); }

    private:
        double m_dElapsed = 0.0;
        double m_dAmplitude = 0.2;
        double m_dPhaseStep = 0.2;
        double m_dSpeed = 9.0;
        CUniquePtr<STentacleSet> m_pSet;
    };

    // A head that spirals forward along axis C, and a body that follows it link by link.
    class CParticleWormSolver : public CParticleSolver
    {
    public:
        CParticleWormSolver() : m_pSharedData(new SWormSharedData()) {}

        void Reset(CParticleState& /*state*/) override {}
        void Update(CParticleState& state, double dt) override;
        bool ShareWith(CPositionStrategy* pStrategy) override;

        SWormSharedData* GetSharedData() const { return m_pSharedData.Get(); }

    private:
        CUniquePtr<SWormSharedData> m_pSharedData;
        float m_fTime = 0.0f;
        float m_fRadius = 150.0f;
        float m_fAngularSpeed = 1.5f;
        float m_fForwardSpeed = 60.0f;
        float m_fLinkLength = 18.0f;
        CVector3<double> m_Origin;
        CVector3<double> m_AxisA{1.0, 0.0, 0.0};
        CVector3<double> m_AxisB{0.0, 1.0, 0.0};
        CVector3<double> m_AxisC{0.0, 0.0, 1.0};
    };
}
