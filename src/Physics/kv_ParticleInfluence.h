#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"
#include "Scene/kv_Component.h"

namespace Korvane
{
    class CParticleState;

    // Modules a particle influence could carry; no class implements them.
    class IForceModule
    {
    public:
        virtual ~IForceModule() = default;
    };

    class IInteractionModule
    {
    public:
        virtual ~IInteractionModule() = default;
    };

    // A named asset (kind 49) without behaviour: PARTICLE_INFLUENCE scripts make one, nothing reads it.
    class CParticleInfluence : public CAsset
    {
    public:
        CParticleInfluence() : CAsset(ASSET_KIND_PARTICLE_INFLUENCE) {}
        ~CParticleInfluence() override = default;
    };

    // Carries lists nothing reads; no per-frame work. Nothing in the lists is owned.
    class CParticleInfluenceComponent : public CComponent
    {
    public:
        explicit CParticleInfluenceComponent(CObject3D* pOwner = nullptr) : CComponent(pOwner, COMPONENT_TYPE_PARTICLE_INFLUENCE) {}
        ~CParticleInfluenceComponent() override = default;

        void AddState(CParticleState* pState)
        {
            if (pState != nullptr)
                m_States.Add(pState);
        }
        const CArrayPtr<CParticleState>& GetStates() const { return m_States; }

    private:
        CArrayPtr<IForceModule> m_ForceModules;
        CArrayPtr<IInteractionModule> m_InteractionModules;
        CArrayPtr<CParticleState> m_States;
    };
}
