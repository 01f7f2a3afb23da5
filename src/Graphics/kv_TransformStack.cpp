/*
 * Accumulates transforms down a hierarchy. The current product lives in m_Top, outside the vector
 * of saved copies, so it is usable at depth 0, where it starts as identity. A traversal pushes,
 * multiplies in a local transform, reads the result with DecomposeTop, and pops to return to the
 * parent's product.
 */
#include "Graphics/kv_TransformStack.h"

#include "Core/kv_Matrix.h"
#include "Graphics/kv_TransformDx.h"

namespace Korvane
{
    CTransformStackDx::CTransformStackDx() : m_Top(SFloat4x4::Identity())
    {
        m_Saved.reserve(RESERVED_DEPTH);
    }

    CTransformStackDx::~CTransformStackDx() = default;

    void CTransformStackDx::Pop()
    {
        if (m_Saved.empty())
            return;
        m_Top = m_Saved.back();
        m_Saved.pop_back();
    }

    void CTransformStackDx::Push()
    {
        m_Saved.push_back(m_Top);
    }

    void CTransformStackDx::MultiplyTop(const CTransform& transform)
    {
        // Every transform of this system is the factory's CTransformDx; any
        // other computes its matrix on the spot.
        if (const CTransformDx* pTransform = dynamic_cast<const CTransformDx*>(&transform))
        {
            // Uses the cache without refreshing it, so a transform changed since its last Update
            // contributes its previous matrix.
            m_Top = MatrixMultiply(m_Top, pTransform->GetMatrix());
            return;
        }
        SFloat4x4 matrix;
        transform.ComputeMatrix(matrix);
        // The local matrix is the right-hand factor, as in the branch above; matrix products do
        // not commute, so the order matters.
        m_Top = MatrixMultiply(m_Top, matrix);
    }

    void CTransformStackDx::DecomposeTop(CTransform& transform)
    {
        CVector3<float> scale, translation;
        CQuaternion<float> rotation;
        MatrixDecompose(m_Top, scale, rotation, translation);
        transform.SetRotationVector(DecomposedRotationAngles(rotation));
        transform.SetPositionVector(translation);
        transform.SetScaleVector(scale);
    }
}
