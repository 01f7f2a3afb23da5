/*
 * Turns an object's local transform and the scene's camera matrices into the three matrices of the
 * per-object constant buffer. Both updates run through Compute, which fills the untransposed
 * mirrors first and then their transposes in m_Data, and Upload copies m_Data to the GPU. The
 * scene's camera has to be updated before an object, and the object before its upload, or older
 * matrices are sent.
 */
#include "Graphics/kv_PerObject.h"

#include "Core/kv_Matrix.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_PerScene.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"

#include <cstring>

namespace Korvane
{
    bool CPerObject::Upload(CConstantBufferGPU& buffer) const
    {
        if (buffer.GetDesc().m_uiByteWidth < sizeof(SPerObjectData))
            return false;
        SMappedSubresource mapped;
        if (!buffer.Map(MAP_WRITE_DISCARD, mapped, 0))
            return false;
        if (mapped.m_pData != nullptr)
            std::memcpy(mapped.m_pData, &m_Data, sizeof(m_Data));
        // A successful Map is always paired with Unmap, even when it gave no pointer; the result
        // then still reports that nothing was written.
        buffer.Unmap(0);
        return mapped.m_pData != nullptr;
    }

    void CPerObjectDx::Update(const CPerScene& perScene)
    {
        Compute(perScene, CVector3<float>(0.0f, 0.0f, 0.0f));
    }

    void CPerObjectDx::UpdateWithOffset(const CPerScene& perScene, const CVector3<float>& vOffset)
    {
        Compute(perScene, vOffset);
    }

    void CPerObjectDx::Compute(const CPerScene& perScene, const CVector3<float>& vOffset)
    {
        // Without an object or transform the matrices of the last update stay, or the identity in
        // m_Data if there was none.
        if (m_pObject == nullptr || m_pObject->GetLocalTransform() == nullptr)
            return;
        const CTransform& local = *m_pObject->GetLocalTransform();
        // The offset joins the position, so scale and rotation do not touch it: an object at x = 5
        // with scale 2 and offset 1 lands at x = 6, not 7.
        const SFloat4x4 world = MatrixScaleRotateTranslate(local.GetScale(), local.GetRotation(), local.GetPosition() + vOffset);
        // Normals take the inverse transpose of the rotation and scale alone.
        SFloat4x4 linear = world;
        // Row 3 holds the translation, which must not move a normal.
        linear.m[3][0] = 0.0f;
        linear.m[3][1] = 0.0f;
        linear.m[3][2] = 0.0f;
        linear.m[3][3] = 1.0f;
        m_WorldMirror = world;
        // A scale of 0 has no inverse and its object is not seen: no word. A
        // scale so small that the inverse overflows is said once.
        float fDeterminant = 0.0f;
        bool bInverted = false;
        m_WorldInverseTransposeMirror = MatrixTranspose(MatrixInverse(linear, &fDeterminant, &bInverted));
        if (!bInverted && fDeterminant != 0.0f && !m_bInverseRefused)
        {
            const CVector3<float> scale = local.GetScale();
            SetLastMessage("Object %s: scale (%g, %g, %g) is too small to light; its normals are drawn as zero", m_pObject->GetName().c_str(),
                           static_cast<double>(scale.x), static_cast<double>(scale.y), static_cast<double>(scale.z));
            m_bInverseRefused = true;
        }
        // Vectors are rows here, so the order is world, view, projection, and the factors must be
        // the untransposed mirrors.
        m_WorldViewProjectionMirror = MatrixMultiply(MatrixMultiply(world, perScene.GetViewMirror()), perScene.GetProjectionMirror());
        m_Data.m_World = MatrixTranspose(m_WorldMirror);
        m_Data.m_WorldInverseTranspose = MatrixTranspose(m_WorldInverseTransposeMirror);
        m_Data.m_WorldViewProjection = MatrixTranspose(m_WorldViewProjectionMirror);
    }

    CPerObject* CreatePerObject(CObject3D* pObject)
    {
        return new CPerObjectDx(pObject);
    }

    CConstantBufferGPU* CreatePerObjectConstantBuffer(CGraphicsDevice& device)
    {
        return device.CreateConstantBuffer(MakeConstantBufferDesc(sizeof(SPerObjectData)), "PerObject");
    }
}
