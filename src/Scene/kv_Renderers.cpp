#include "Scene/kv_Renderers.h"

#include "Assets/kv_Geometry.h"
#include "Assets/kv_Mesh.h"
#include "Graphics/kv_SurfaceRuntime.h"
#include "Physics/kv_ParticleState.h"

#include <cmath>
#include <cstdint>

namespace Korvane
{
    namespace
    {
        constexpr float SPRITE_QUAD_OFFSET_START = -0.4f;
        constexpr float SPRITE_QUAD_OFFSET_STEP = 0.001f;
        float g_fSpriteQuadOffset = SPRITE_QUAD_OFFSET_START;

        // Every surface of every resolved subset of the first layer.
        template <class FVisit>
        uint32_t ForEachSurface(const CMesh& mesh, FVisit&& visit)
        {
            const CMeshLayer* pLayer = mesh.GetFirstLayer();
            if (pLayer == nullptr)
                return 0;
            uint32_t uiVisited = 0;
            for (const CSubset* pSubset : pLayer->GetSubsets())
            {
                const CGeometry* pGeometry = pSubset != nullptr ? pSubset->GetGeometry() : nullptr;
                if (pGeometry == nullptr)
                    continue;
                for (const CSurface& surface : pSubset->GetSurfaces())
                {
                    visit(surface, *pGeometry);
                    ++uiVisited;
                }
            }
            return uiVisited;
        }
    }

    uint32_t DrawMesh(const CMesh& mesh, CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject)
    {
        uint32_t uiDrawn = 0;
        ForEachSurface(mesh, [&](const CSurface& surface, const CGeometry& geometry) {
            if (DrawSurface(surface, geometry, output, perScene, perObject) > 0)
                ++uiDrawn;
        });
        return uiDrawn;
    }

    uint32_t DrawMeshInstanced(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject, uint32_t uiInstanceCount)
    {
        uint32_t uiDrawn = 0;
        ForEachSurface(mesh, [&](const CSurface& surface, const CGeometry& geometry) {
            if (DrawSurfaceInstanced(surface.m_pMaterial, geometry, perScene, perObject, uiInstanceCount) > 0)
                ++uiDrawn;
        });
        return uiDrawn;
    }

    void UpdateMeshSemantics(const CMesh& mesh, const CPerScene& perScene, const CPerObject& perObject)
    {
        ForEachSurface(mesh, [&](const CSurface& surface, const CGeometry& /*geometry*/) { UpdateSurfaceSemantics(surface, perScene, perObject); });
    }

    void CRigidMeshRenderer::Render(CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pMesh != nullptr)
            DrawMesh(*m_pMesh, output, perScene, perObject);
    }

    void CRigidMeshRenderer::Update(const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pMesh != nullptr)
            UpdateMeshSemantics(*m_pMesh, perScene, perObject);
    }

    void CInstancedMeshRenderer::Render(CRenderOutput& /*output*/, const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pState == nullptr || m_pMesh == nullptr)
            return;
        const bool bTrails = m_pState->HasTrails() && m_pState->AreTrailsEnabled();
        m_pState->UploadInstances();
        if (bTrails)
            m_pState->UploadTrails();
        m_pState->DrawMeshInstances(*m_pMesh, perScene, perObject, m_pState->GetParticleCount());
        // A trail buffer that was never written holds nothing to show: the
        // segments are drawn only while the trails are recorded.
        if (bTrails)
            m_pState->DrawMeshTrails(*m_pMesh, perScene, perObject);
    }

    void CInstancedMeshRenderer::Update(const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pState == nullptr || m_pMesh == nullptr)
            return;
        if (m_pState->HasTrails() && m_pState->AreTrailsEnabled())
            m_pState->AddTrailPoints(TRAIL_MINIMUM_DISTANCE);
        m_pState->UpdateMeshSemantics(*m_pMesh, perScene, perObject);
    }

    void CInstancedBillboardRenderer::SetColor(float r, float g, float b, float a)
    {
        m_afColor[0] = r;
        m_afColor[1] = g;
        m_afColor[2] = b;
        m_afColor[3] = a;
    }

    void CInstancedBillboardRenderer::Render(CRenderOutput& /*output*/, const CPerScene& /*perScene*/, const CPerObject& /*perObject*/)
    {
        if (m_pState == nullptr || m_pTexture == nullptr)
            return;
        m_pState->UploadInstances();
        if (m_pState->HasTrails() && m_pState->AreTrailsEnabled())
            m_pState->UploadTrails();
        m_pState->DrawBillboards(m_pTexture, m_afColor);
    }

    void CInstancedBillboardRenderer::Update(const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pState != nullptr && m_pTexture != nullptr)
            m_pState->UpdateBillboardSemantics(perScene, perObject);
    }

    bool SelectAtlasFrame(bool bPlaying, double dTime, float fFps, uint32_t uiFrameCount, uint32_t& uiFrameIndex)
    {
        // No frames: nothing to show (and no modulo by zero).
        if (uiFrameCount == 0)
            return false;
        if (bPlaying)
        {
            const float fFrame = static_cast<float>(dTime) * fFps;
            if (!std::isfinite(fFrame) || fFrame <= static_cast<float>(INT32_MIN) || fFrame >= static_cast<float>(INT32_MAX))
                return false;
            // Truncated, then taken modulo on unsigned values: a negative time
            // wraps as the content always did.
            const uint32_t uiFrame = static_cast<uint32_t>(static_cast<int32_t>(fFrame));
            uiFrameIndex = uiFrame % uiFrameCount;
            return true;
        }
        return uiFrameIndex < uiFrameCount;
    }

    float AdvanceSpriteQuadOffset()
    {
        g_fSpriteQuadOffset += SPRITE_QUAD_OFFSET_STEP;
        return g_fSpriteQuadOffset;
    }

    float GetSpriteQuadOffset()
    {
        return g_fSpriteQuadOffset;
    }

    void CSpriteRenderer::Render(CRenderOutput& /*output*/, const CPerScene& /*perScene*/)
    {
        // The frame quad needs the sprite state's event and atlas, which come
        // with the sprite classes.
    }
}
