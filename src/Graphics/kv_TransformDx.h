#pragma once

#include "Core/kv_Float4x4.h"
#include "Scene/kv_Transform.h"

namespace Korvane
{
    // The matrix form of a transform: scale x rotation x translation, cached
    // and rebuilt by Update when the transform is dirty. Only math, so the
    // null back end of the native build uses it as well.
    class CTransformDx : public CTransform
    {
    public:
        CTransformDx() = default;
        ~CTransformDx() override = default;

        // The current values' matrix; neither the cache nor the dirty flag changes.
        void ComputeMatrix(SFloat4x4& matrix) const override;
        void Update() override;

        // The cache as it stands: zero before the first Update, and the previous
        // matrix between a setter and the next Update.
        void GetMatrix(SFloat4x4& matrix) const { matrix = m_Matrix; }
        const SFloat4x4& GetMatrix() const { return m_Matrix; }

    private:
        SFloat4x4 m_Matrix;
    };
}
