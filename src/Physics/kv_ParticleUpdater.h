#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Vector3.h"
#include "Physics/kv_ParticleSolver.h"
#include "Physics/kv_ParticleState.h"

#include <string>
#include <vector>

namespace Korvane
{
    class CParticleEmitter;

    // The per-frame work on one state: its named forces in list order, then its solvers in list order, whatever
    // order the script gave them in. Owns its solvers.
    class CParticleUpdater
    {
    public:
        // Where attraction and curl noise pull the particles.
        static constexpr CVector3<double> TARGET{-2000.0, 0.0, -1000.0};

        CParticleUpdater() = default;
        ~CParticleUpdater();
        CParticleUpdater(const CParticleUpdater&) = delete;
        CParticleUpdater& operator=(const CParticleUpdater&) = delete;

        // The name is resolved here, once; a name that is no force is kept and does nothing.
        void AddForceName(const std::string& name);
        // Takes ownership (null is ignored).
        void AddSolver(CParticleSolver* pSolver);

        const std::vector<std::string>& GetForceNames() const { return m_ForceNames; }
        const CArrayPtr<CParticleSolver>& GetSolvers() const { return m_Solvers; }

        void Update(CParticleState& state, const CVector3<double>& camera, double dt);
        // Resets every solver, then re-emits the state.
        void ResetParticles(CParticleState& state, CParticleEmitter* pEmitter);

    private:
        std::vector<std::string> m_ForceNames;
        std::vector<EParticleForce> m_Forces; // the steps the names give, adjacent passes merged
        CArrayPtr<CParticleSolver> m_Solvers;
    };
}
