/*
 * Builds a camera's default projection values, computing the tangent of half the field of view
 * once, at construction.
 */
#include "Assets/kv_CameraAsset.h"

#include "Content/kv_Entity.h"

#include <cmath>

namespace Korvane
{
    // With the default angle of pi / 4 the stored tangent is tan(pi / 8), about 0.414.
    CCameraAsset::CCameraAsset(int iCameraKind)
        : CAsset(ASSET_KIND_CAMERA), m_iCameraKind(iCameraKind), m_fTanHalfFov(std::tan(DEFAULT_FOV * 0.5f))
    {
    }

    CEntity* CCameraAsset::ToEntity() const
    {
        return new CEntity(GetName(), "camera");
    }
}
