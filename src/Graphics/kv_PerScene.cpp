/*
 * Gathers the camera and lights of a scene into one record and packs it for the shaders. The
 * update methods write into m_Data, GetConstants repacks that into 16-byte registers, and Upload
 * does so straight into the mapped buffer. UpdateCamera also keeps the untransposed view and
 * projection, which the per-object matrices are built from, so it has to run before the objects
 * are updated. The light counts are set apart from the light slots: filling a slot does not raise
 * its count.
 */
#include "Graphics/kv_PerScene.h"

#include "Assets/kv_CameraAsset.h"
#include "Assets/kv_LightAsset.h"
#include "Core/kv_Message.h"
#include "Core/kv_Matrix.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Transform.h"

#include <algorithm>
#include <cstring>

namespace Korvane
{
    namespace
    {
        // Writes exactly three floats; the fourth of the register holds a count or padding and is
        // left to the caller.
        void CopyVector(float* pTarget, const CVector3<float>& v)
        {
            pTarget[0] = v.x;
            pTarget[1] = v.y;
            pTarget[2] = v.z;
        }
    }

    void CPerScene::SetDirectionalLightCount(int iCount)
    {
        // The count can never point past the array: 5 is stored as 3 and -1 as 0.
        m_Data.m_iDirectionalLightCount = std::clamp(iCount, 0, static_cast<int>(DIRECTIONAL_LIGHT_CAPACITY));
    }

    CVector3<float> CPerScene::GetDirectionalLightDirection(uint32_t uiIndex) const
    {
        return uiIndex < DIRECTIONAL_LIGHT_CAPACITY ? m_Data.m_vDirectionalLightDirections[uiIndex] : CVector3<float>();
    }

    void CPerScene::SetPointLightCount(int iCount)
    {
        m_Data.m_iPointLightCount = std::clamp(iCount, 0, static_cast<int>(POINT_LIGHT_CAPACITY));
    }

    CVector3<float> CPerScene::GetPointLightPosition(uint32_t uiIndex) const
    {
        return uiIndex < POINT_LIGHT_CAPACITY ? m_Data.m_vPointLightPositions[uiIndex] : CVector3<float>();
    }

    // Upload hands this mapped memory whose old contents are discarded, so each member is written,
    // padding included, and none is read back.
    void CPerScene::GetConstants(SPerSceneConstants& constants) const
    {
        CopyVector(constants.m_CameraPosition, m_Data.m_vCameraPosition);
        constants.m_iDirectionalLightCount = m_Data.m_iDirectionalLightCount;
        for (uint32_t i = 0; i < DIRECTIONAL_LIGHT_CAPACITY; ++i)
        {
            CopyVector(constants.m_DirectionalLightDirections[i], m_Data.m_vDirectionalLightDirections[i]);
            constants.m_DirectionalLightDirections[i][3] = 0.0f;
        }
        // The constants have room for one point light, which matches a capacity of 1; a larger
        // capacity would need a new layout here and in the shaders.
        CopyVector(constants.m_PointLightPosition, m_Data.m_vPointLightPositions[0]);
        constants.m_iPointLightCount = m_Data.m_iPointLightCount;
        constants.m_View = m_Data.m_View;
        constants.m_Projection = m_Data.m_Projection;
        constants.m_ViewProjection = m_Data.m_ViewProjection;
        constants.m_OrthographicProjection = m_Data.m_OrthographicProjection;
    }

    bool CPerScene::Upload(CConstantBufferGPU& buffer) const
    {
        // The size is checked before mapping because GetConstants writes the whole struct through
        // the mapped pointer.
        if (buffer.GetDesc().m_uiByteWidth < sizeof(SPerSceneConstants))
            return false;
        SMappedSubresource mapped;
        if (!buffer.Map(MAP_WRITE_DISCARD, mapped, 0))
            return false;
        if (mapped.m_pData != nullptr)
            GetConstants(*static_cast<SPerSceneConstants*>(mapped.m_pData));
        buffer.Unmap(0);
        return mapped.m_pData != nullptr;
    }

    // The two kinds of camera update different matrices. An orthographic one returns early, so the
    // view and projection, mirrors included, keep the values of the last perspective camera.
    void CPerSceneDx::UpdateCamera(const CTransform& cameraTransform, const CCameraComponent& camera)
    {
        const CVector3<float> eye = cameraTransform.GetPosition();
        if (!camera.IsPerspective())
        {
            // Bottom is 1080 and top is 0, so y runs downwards from the top left corner: the point
            // (960, 540) falls in the middle of the screen.
            m_Data.m_OrthographicProjection =
                MatrixOrthographicOffCenterLH(0.0f, ORTHOGRAPHIC_WIDTH, ORTHOGRAPHIC_HEIGHT, 0.0f, 0.0f, 1.0f);
            m_Data.m_vCameraPosition = eye;
            return;
        }

        const CQuaternion<float> rotation = QuaternionRotationRollPitchYawFromVector(cameraTransform.GetRotation());
        const CVector3<float> forward = Vector3Rotate(CVector3<float>(0.0f, 0.0f, 1.0f), rotation);
        const CVector3<float> up = Vector3Rotate(CVector3<float>(0.0f, 1.0f, 0.0f), rotation);
        m_ViewMirror = MatrixLookToLH(eye, forward, up);
        float fFov = camera.GetFov();
        // Written as a negated range test so that a NaN, which fails both comparisons, is caught
        // too.
        if (!(fFov >= MIN_FOV && fFov <= MAX_FOV))
        {
            // A field of view of 0 becomes 0.001 and one of 4 becomes MAX_FOV. An infinity is not
            // clamped but takes the default, like a NaN.
            const float fHeld = IsFinite(fFov) ? std::clamp(fFov, MIN_FOV, MAX_FOV) : CCameraAsset::DEFAULT_FOV;
            if (!m_bFovHeld)
                SetLastMessage("Camera %s: field of view %g has no perspective; drawn with %g", camera.GetName().c_str(),
                               static_cast<double>(fFov), static_cast<double>(fHeld));
            m_bFovHeld = true;
            fFov = fHeld;
        }
        m_ProjectionMirror = MatrixPerspectiveFovLH(fFov, ASPECT, NEAR_Z, FAR_Z);
        m_Data.m_View = MatrixTranspose(m_ViewMirror);
        m_Data.m_Projection = MatrixTranspose(m_ProjectionMirror);
        // The product is formed from the mirrors and transposed afterwards; multiplying the stored
        // transposes in this order would give a different matrix.
        m_Data.m_ViewProjection = MatrixTranspose(MatrixMultiply(m_ViewMirror, m_ProjectionMirror));
        m_Data.m_vCameraPosition = eye;
    }

    void CPerSceneDx::UpdateDirectionalLight(const CTransform& /*lightTransform*/, const CLightComponent& light, uint32_t uiIndex)
    {
        // A slot past the capacity or a light without an asset changes nothing, so the slot keeps
        // its earlier direction.
        if (uiIndex >= DIRECTIONAL_LIGHT_CAPACITY || light.GetLightAsset() == nullptr)
            return;
        m_Data.m_vDirectionalLightDirections[uiIndex] = light.GetLightAsset()->GetDirection();
    }

    void CPerSceneDx::UpdatePointLight(const CTransform& lightTransform, const CLightComponent& /*light*/, uint32_t uiIndex)
    {
        if (uiIndex >= POINT_LIGHT_CAPACITY)
            return;
        // A point light is placed by its object's transform, whereas a directional light above
        // takes its direction from the asset and ignores the transform.
        m_Data.m_vPointLightPositions[uiIndex] = lightTransform.GetPosition();
    }

    CPerScene* CreatePerScene()
    {
        return new CPerSceneDx();
    }

    CConstantBufferGPU* CreatePerSceneConstantBuffer(CGraphicsDevice& device)
    {
        return device.CreateConstantBuffer(MakeConstantBufferDesc(sizeof(SPerSceneConstants)), "PerScene");
    }
}
