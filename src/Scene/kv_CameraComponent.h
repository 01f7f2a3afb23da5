#pragma once

#include "Scene/kv_Component.h"
#include "Scene/kv_Variable.h"

namespace Korvane
{
    class CCameraAsset;

    // The view parameters of an object: the camera asset it is bound to (not
    // owned) decides perspective or orthographic; the field of view is a
    // variable that animations drive.
    class CCameraComponent : public CComponent
    {
    public:
        CCameraComponent();
        ~CCameraComponent() override = default;

        void SetCameraAsset(CCameraAsset* pCamera) { m_pCameraAsset = pCamera; }
        CCameraAsset* GetCameraAsset() const { return m_pCameraAsset; }
        // Radians.
        float GetFov() const { return m_Fov.GetValue(); }
        CVariableFloat& GetFovVariable() { return m_Fov; }
        float GetTanHalfFov() const { return m_fTanHalfFov; }
        float GetNear() const { return m_fNear; }
        float GetFar() const { return m_fFar; }
        // False without a camera asset.
        bool IsPerspective() const;

    private:
        CCameraAsset* m_pCameraAsset = nullptr;
        CVariableFloat m_Fov;
        float m_fTanHalfFov;
        float m_fNear = 0.1f;
        float m_fFar = 300000.0f;
    };
}
