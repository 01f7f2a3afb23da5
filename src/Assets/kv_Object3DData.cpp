/*
 * Frees the component descriptions that an object description owns, and keeps one constant default
 * description that is handed out by reference.
 */
#include "Assets/kv_Object3DData.h"

namespace Korvane
{
    namespace
    {
        const SObject3DData g_DefaultObject3DData;
    }

    SObject3DData::~SObject3DData()
    {
        delete m_pParticleStateData;
        m_pParticleStateData = nullptr;
        m_LightComponents.DeleteAll();
    }

    void SObject3DData::SetParticleStateComponentData(SParticleStateComponentData* pData)
    {
        // Setting the current record again must not delete it.
        if (pData == m_pParticleStateData)
            return;
        delete m_pParticleStateData;
        m_pParticleStateData = pData;
    }

    const SObject3DData& GetDefaultObject3DData()
    {
        return g_DefaultObject3DData;
    }
}
