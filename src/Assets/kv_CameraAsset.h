#pragma once

#include "Assets/kv_Asset.h"

namespace Korvane
{
    class CEntity;

    enum ECameraKind : int
    {
        CAMERA_KIND_PERSPECTIVE = 0,
        CAMERA_KIND_ORTHOGRAPHIC = 1,
    };

    // The plain description of a camera's projection that camera components
    // are bound to.
    class CCameraAsset : public CAsset
    {
    public:
        static constexpr float DEFAULT_FOV = 0.7853982f; // pi / 4
        static constexpr float DEFAULT_NEAR = 0.1f;
        static constexpr float DEFAULT_FAR = 300000.0f;

        explicit CCameraAsset(int iCameraKind);
        ~CCameraAsset() override = default;

        // A new entity of category "camera" named after the asset, without
        // properties; the caller owns it.
        virtual CEntity* ToEntity() const;

        int GetCameraKind() const { return m_iCameraKind; }
        bool IsPerspective() const { return m_iCameraKind == CAMERA_KIND_PERSPECTIVE; }
        float GetFov() const { return m_fFov; }
        float GetTanHalfFov() const { return m_fTanHalfFov; }
        float GetNear() const { return m_fNear; }
        float GetFar() const { return m_fFar; }

    private:
        int m_iCameraKind;
        float m_fFov = DEFAULT_FOV;
        float m_fTanHalfFov;
        float m_fNear = DEFAULT_NEAR;
        float m_fFar = DEFAULT_FAR;
    };
}
