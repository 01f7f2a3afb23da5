#pragma once

#include "Assets/kv_Object3DData.h"
#include "Core/kv_Vector3.h"
#include "Physics/kv_ParticleUpdater.h"
#include "Scene/kv_Component.h"

#include <string>
#include <vector>

namespace Korvane
{
    class CParticleEmitter;
    class CParticleSolver;
    class CParticleState;

    // Moves one particle state every frame (its named forces, then its solvers) and re-emits it on request.
    class CParticleStateComponent : public CComponent
    {
    public:
        // Keeps its own copy of the description: the object description it comes from goes when the object
        // reader returns.
        explicit CParticleStateComponent(const SParticleStateComponentData* pDescription, CObject3D* pOwner = nullptr);
        ~CParticleStateComponent() override = default;

        void SetState(CParticleState* pState) { m_pState = pState; }
        CParticleState* GetState() const { return m_pState; }
        // Takes ownership (null is ignored).
        void AddSolver(CParticleSolver* pSolver) { m_Updater.AddSolver(pSolver); }
        void AddForceName(const std::string& name) { m_Updater.AddForceName(name); }

        const std::vector<std::string>& GetForceNames() const { return m_Updater.GetForceNames(); }
        const CArrayPtr<CParticleSolver>& GetSolvers() const { return m_Updater.GetSolvers(); }
        const SParticleStateComponentData& GetDescription() const { return m_Description; }

        // Once per frame from the object's update, with the scene's camera position; nothing without a state.
        void Update(const CVector3<double>& camera, double dt);
        // Resets every solver, then re-emits the state from the emitter (a state needs an emitter with all three
        // strategies to change).
        void ResetParticles(CParticleEmitter* pEmitter);
        // The state's instances, and its trails when it has them enabled.
        virtual void UploadToGpu();

    private:
        CParticleState* m_pState = nullptr; // the node's asset
        CParticleUpdater m_Updater;
        SParticleStateComponentData m_Description;
    };
}
