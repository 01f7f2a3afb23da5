#pragma once

#include "Scene/kv_Renderers.h"

namespace Korvane
{
    class CAsset;

    // A mesh bent by a skeleton. No script makes one, and it draws no mesh: the
    // object's render traversal hands it, when it has a skeleton, to the
    // skeleton diagnostics while their switch is on.
    class CSkinnedMeshRenderer : public CMeshed, public CComponent
    {
    public:
        CSkinnedMeshRenderer() : CComponent(COMPONENT_TYPE_SKINNED_MESH_RENDERER) {}
        ~CSkinnedMeshRenderer() override = default;

        // Not owned: skeletons are the scene's assets.
        void SetSkeleton(const CAsset* pSkeleton) { m_pSkeleton = pSkeleton; }
        const CAsset* GetSkeleton() const { return m_pSkeleton; }

    private:
        const CAsset* m_pSkeleton = nullptr;
    };
}
