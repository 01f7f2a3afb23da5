/*
 * Starts a camera with the default field of view and the tangent of half that angle, and leaves
 * the projection kind to the bound asset.
 */
#include "Scene/kv_CameraComponent.h"

#include "Assets/kv_CameraAsset.h"

#include <cmath>

namespace Korvane
{
    CCameraComponent::CCameraComponent() : CComponent(COMPONENT_TYPE_CAMERA), m_Fov(0.78f)
    {
        m_Fov.SetValue(CCameraAsset::DEFAULT_FOV);
        m_fTanHalfFov = std::tan(CCameraAsset::DEFAULT_FOV * 0.5f);
    }

    bool CCameraComponent::IsPerspective() const
    {
        return m_pCameraAsset != nullptr && m_pCameraAsset->IsPerspective();
    }
}
