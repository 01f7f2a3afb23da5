#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Scene/kv_Component.h"

namespace Korvane
{
    class CParticleEmitter;
    class CParticleState;

    // An emitter and the states it feeds, for the scene content that re-emits them when it starts. No per-frame
    // work; neither the emitter nor the states are owned.
    class CParticleEmitterComponent : public CComponent
    {
    public:
        explicit CParticleEmitterComponent(CObject3D* pOwner = nullptr) : CComponent(pOwner, COMPONENT_TYPE_PARTICLE_EMITTER) {}
        ~CParticleEmitterComponent() override = default;

        void SetEmitter(CParticleEmitter* pEmitter) { m_pEmitter = pEmitter; }
        CParticleEmitter* GetEmitter() const { return m_pEmitter; }
        // A null state (a name no asset has) is kept out of the list.
        void AddState(CParticleState* pState)
        {
            if (pState != nullptr)
                m_States.Add(pState);
        }
        const CArrayPtr<CParticleState>& GetStates() const { return m_States; }

    private:
        CParticleEmitter* m_pEmitter = nullptr;
        CArrayPtr<CParticleState> m_States;
    };
}
