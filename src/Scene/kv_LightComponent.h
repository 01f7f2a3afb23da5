#pragma once

#include "Scene/kv_Component.h"

namespace Korvane
{
    class CLightAsset;

    // A light of an object: the light asset it is bound to (not owned).
    class CLightComponent : public CComponent
    {
    public:
        explicit CLightComponent(CObject3D* pOwner) : CComponent(pOwner, COMPONENT_TYPE_LIGHT) {}
        CLightComponent() : CComponent(COMPONENT_TYPE_LIGHT) {}
        ~CLightComponent() override = default;

        CLightAsset* GetLightAsset() const { return m_pLightAsset; }
        void SetLightAsset(CLightAsset* pLight) { m_pLightAsset = pLight; }

    private:
        CLightAsset* m_pLightAsset = nullptr;
    };
}
