/*
 * Keeps a compact list of force steps, resolved as the names arrive, and a list of solvers. Update
 * applies both to a state, so no name is looked up per frame.
 */
#include "Physics/kv_ParticleUpdater.h"

namespace Korvane
{
    CParticleUpdater::~CParticleUpdater()
    {
        m_Solvers.DeleteAll();
    }

    void CParticleUpdater::AddForceName(const std::string& name)
    {
        m_ForceNames.push_back(name);
        const EParticleForce force = ParticleForceFromName(name);
        // Only integration added right after gravity merges: gravity, integration gives one step,
        // while integration, gravity stays two. A name that is no force adds no step, so it does
        // not keep its neighbours from merging.
        if (force == PARTICLE_FORCE_INTEGRATION && !m_Forces.empty() && m_Forces.back() == PARTICLE_FORCE_GRAVITY)
            m_Forces.back() = PARTICLE_FORCE_GRAVITY_THEN_INTEGRATION;
        else if (force != PARTICLE_FORCE_NONE)
            m_Forces.push_back(force);
    }

    void CParticleUpdater::AddSolver(CParticleSolver* pSolver)
    {
        if (pSolver != nullptr)
            m_Solvers.Add(pSolver);
    }

    void CParticleUpdater::Update(CParticleState& state, const CVector3<double>& camera, double dt)
    {
        for (EParticleForce force : m_Forces)
            state.ApplyForce(force, TARGET, camera, dt);
        for (uint32_t i = 0; i < m_Solvers.GetCount(); ++i)
            m_Solvers[i]->Update(state, dt);
    }

    void CParticleUpdater::ResetParticles(CParticleState& state, CParticleEmitter* pEmitter)
    {
        for (uint32_t i = 0; i < m_Solvers.GetCount(); ++i)
            m_Solvers[i]->Reset(state);
        state.Reset(pEmitter);
    }
}
