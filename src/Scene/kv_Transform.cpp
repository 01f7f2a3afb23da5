/*
 * Starts a transform at the origin, unrotated and at unit scale; each setter writes its variable
 * and then raises the dirty flag, so the next Update rebuilds the matrix.
 */
#include "Scene/kv_Transform.h"

namespace Korvane
{
    CTransform::CTransform() : m_Position(0.0f, 0.0f, 0.0f), m_Rotation(0.0f, 0.0f, 0.0f), m_Scale(1.0f, 1.0f, 1.0f)
    {
    }

    CTransform::~CTransform() = default;

    void CTransform::SetPosition(float x, float y, float z)
    {
        m_Position.SetValue(x, y, z);
        m_bDirty = true;
    }

    void CTransform::SetRotation(float x, float y, float z)
    {
        m_Rotation.SetValue(x, y, z);
        m_bDirty = true;
    }

    void CTransform::SetScale(float x, float y, float z)
    {
        m_Scale.SetValue(x, y, z);
        m_bDirty = true;
    }
}
