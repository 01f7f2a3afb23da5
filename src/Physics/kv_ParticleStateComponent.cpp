/*
 * Passes the frame step and the re-emission of one particle state to the updater, and the GPU
 * upload to the state itself; each does nothing while no state is set.
 */
#include "Physics/kv_ParticleStateComponent.h"

#include "Physics/kv_ParticleState.h"

namespace Korvane
{
    CParticleStateComponent::CParticleStateComponent(const SParticleStateComponentData* pDescription, CObject3D* pOwner)
        : CComponent(pOwner, COMPONENT_TYPE_PARTICLE_STATE)
    {
        if (pDescription != nullptr)
            m_Description = *pDescription;
    }

    void CParticleStateComponent::Update(const CVector3<double>& camera, double dt)
    {
        if (m_pState != nullptr)
            m_Updater.Update(*m_pState, camera, dt);
    }

    void CParticleStateComponent::ResetParticles(CParticleEmitter* pEmitter)
    {
        if (m_pState != nullptr)
            m_Updater.ResetParticles(*m_pState, pEmitter);
    }

    void CParticleStateComponent::UploadToGpu()
    {
        if (m_pState == nullptr)
            return;
        m_pState->UploadInstances();
        // Trails made with the state stay off until EnableTrails is called, so having them is not
        // enough to upload them.
        if (m_pState->HasTrails() && m_pState->AreTrailsEnabled())
            m_pState->UploadTrails();
    }
}
