/*
 * Builds the matrix from the current scale, rotation and position, and recomputes the cached one
 * only when the dirty flag is set.
 */
#include "Graphics/kv_TransformDx.h"

#include "Core/kv_Matrix.h"

namespace Korvane
{
    void CTransformDx::ComputeMatrix(SFloat4x4& matrix) const
    {
        matrix = MatrixScaleRotateTranslate(GetScale(), GetRotation(), GetPosition());
    }

    void CTransformDx::Update()
    {
        if (!m_bDirty)
            return;
        ComputeMatrix(m_Matrix);
        m_bDirty = false;
    }
}
