/*
 * Turns renderer components into draw calls: meshes once or per particle, billboards per particle,
 * and atlas sprites on one shared quad. The mesh paths go through a single walk over the first
 * layer's surfaces, once to write semantic variables and then to draw, so the variables are set
 * before the draw that reads them. The sprite path picks a frame from the state's time, writes it
 * into the quad's CPU copy, copies that to the GPU buffer, points the technique's resolver at the
 * state and draws. Sprites share the quad, the technique and a running horizontal offset, so each
 * one must finish its update and draw before the next begins.
 */
#include "Scene/kv_Renderers.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_Mesh.h"
#include "Assets/kv_Sprite.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_SurfaceRuntime.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateRuntime.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Physics/kv_ParticleState.h"
#include "Scene/kv_Object3D.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Korvane
{
    namespace
    {
        constexpr float SPRITE_QUAD_OFFSET_START = -0.4f;
        constexpr float SPRITE_QUAD_OFFSET_STEP = 0.001f;
        // Shared by every sprite in the process and changed without a lock, so sprite quads have
        // to be updated from one thread.
        float g_fSpriteQuadOffset = SPRITE_QUAD_OFFSET_START;

        // Every surface of every resolved subset of the first layer.
        template <class FVisit>
        uint32_t ForEachSurface(const CMesh& mesh, FVisit&& visit)
        {
            const CMeshLayer* pLayer = mesh.GetFirstLayer();
            if (pLayer == nullptr)
                return 0;
            // Counts visits, whether or not the visitor drew anything, which is why the draw
            // functions keep a count of their own. With subsets of 2 and 3 surfaces where the
            // second has no geometry, the result is 2.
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
            // DrawSurface's result only decides whether the surface counts: a result of 3 still
            // adds one.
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
        if (m_pMesh == nullptr)
            return;
        UpdateMeshSemantics(*m_pMesh, perScene, perObject);
        DrawMesh(*m_pMesh, output, perScene, perObject);
    }

    void CInstancedMeshRenderer::Render(CRenderOutput& /*output*/, const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pState == nullptr || m_pMesh == nullptr)
            return;
        // Read once, so that the upload and the draw of the trails further down agree within one
        // call.
        const bool bTrails = m_pState->HasTrails() && m_pState->AreTrailsEnabled();
        m_pState->UpdateMeshSemantics(*m_pMesh, perScene, perObject);
        // The instance data must be uploaded before the draw below, which takes its instance count
        // from the same state.
        m_pState->UploadInstances();
        if (bTrails)
            m_pState->UploadTrails();
        m_pState->DrawMeshInstances(*m_pMesh, perScene, perObject, m_pState->GetParticleCount());
        // A trail buffer that was never written holds nothing to show: the
        // segments are drawn only while the trails are recorded.
        if (bTrails)
            m_pState->DrawMeshTrails(*m_pMesh, perScene, perObject);
    }

    void CInstancedMeshRenderer::Update(const CPerScene& /*perScene*/, const CPerObject& /*perObject*/)
    {
        if (m_pState == nullptr || m_pMesh == nullptr)
            return;
        // Points are recorded here and not in Render, so rendering an object several times does
        // not lengthen its trails.
        if (m_pState->HasTrails() && m_pState->AreTrailsEnabled())
            m_pState->AddTrailPoints(TRAIL_MINIMUM_DISTANCE);
    }

    void CInstancedBillboardRenderer::SetColor(float r, float g, float b, float a)
    {
        m_afColor[0] = r;
        m_afColor[1] = g;
        m_afColor[2] = b;
        m_afColor[3] = a;
    }

    void CInstancedBillboardRenderer::Render(CRenderOutput& /*output*/, const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pState == nullptr || m_pTexture == nullptr)
            return;
        m_pState->UpdateBillboardSemantics(perScene, perObject);
        m_pState->UploadInstances();
        if (m_pState->HasTrails() && m_pState->AreTrailsEnabled())
            m_pState->UploadTrails();
        m_pState->DrawBillboards(m_pTexture, m_afColor);
    }

    bool SelectAtlasFrame(bool bPlaying, double dTime, float fFps, uint32_t uiFrameCount, uint32_t& uiFrameIndex)
    {
        // No frames: nothing to show (and no modulo by zero).
        if (uiFrameCount == 0)
            return false;
        if (bPlaying)
        {
            // At 1.25 seconds and 10 frames per second this is 12.5, cut to 12; with 8 frames,
            // frame 4 shows.
            const float fFrame = static_cast<float>(dTime) * fFps;
            // Converting a float outside the int32 range, or a NaN, is undefined behaviour, so
            // such values show no frame. INT32_MAX rounds up to 2147483648 as a float, hence the
            // comparison must also refuse equality.
            if (!std::isfinite(fFrame) || fFrame <= static_cast<float>(INT32_MIN) || fFrame >= static_cast<float>(INT32_MAX))
                return false;
            // Truncated, then taken modulo on unsigned values: a negative time
            // wraps as the content always did.
            const uint32_t uiFrame = static_cast<uint32_t>(static_cast<int32_t>(fFrame));
            // Frame -1 becomes 4294967295, which gives frame 3 of 4 but frame 0 of 3: the wrap
            // counts back from the last frame only when the count divides 2^32.
            uiFrameIndex = uiFrame % uiFrameCount;
            return true;
        }
        return uiFrameIndex < uiFrameCount;
    }

    float AdvanceSpriteQuadOffset()
    {
        // Moves before it returns, so the first sprite is drawn at about -0.399, not at -0.4.
        g_fSpriteQuadOffset += SPRITE_QUAD_OFFSET_STEP;
        return g_fSpriteQuadOffset;
    }

    float GetSpriteQuadOffset()
    {
        return g_fSpriteQuadOffset;
    }

    STextureAtlasFrame* SelectSpriteFrame(CSpriteState& state)
    {
        const SSpriteEvent* pEvent = state.GetCurrentEvent();
        if (pEvent == nullptr)
            return nullptr;
        // A local copy: the state keeps its old index unless a frame is really found below.
        uint32_t uiFrame = state.GetFrameIndex();
        if (!SelectAtlasFrame(state.IsPlaying(), state.GetTime(), static_cast<float>(pEvent->m_iFps), pEvent->GetFrameCount(), uiFrame))
            return nullptr;
        STextureAtlasFrame* pFrame = pEvent->GetFrame(uiFrame);
        // A paused or stopped state is left untouched, so it goes on showing the frame it last
        // stored.
        if (pFrame != nullptr && state.IsPlaying())
        {
            state.SetFrameIndex(uiFrame);
            state.SetPageIndex(pFrame->m_uiPageIndex);
        }
        return pFrame;
    }

    bool WriteSpriteFrameQuad(CVertexBufferCPU& vertices, const STextureAtlasFrame& frame, uint32_t uiPageWidth, uint32_t uiPageHeight,
                              float fOffset)
    {
        if (vertices.GetVertexCount() < 4 || uiPageWidth == 0 || uiPageHeight == 0)
            return false;
        const float fW = static_cast<float>(uiPageWidth);
        const float fH = static_cast<float>(uiPageHeight);
        const float x = static_cast<float>(frame.m_uiX);
        const float y = static_cast<float>(frame.m_uiY);
        const float w = static_cast<float>(frame.m_uiW);
        const float h = static_cast<float>(frame.m_uiH);
        vertices.SetPositionXYZ(0, fOffset - 0.5f, -0.2f, 0.0f);
        vertices.SetPositionXYZ(1, fOffset + 0.5f, -0.2f, 0.0f);
        vertices.SetPositionXYZ(2, fOffset - 0.5f, 0.2f, 0.0f);
        vertices.SetPositionXYZ(3, fOffset + 0.5f, 0.2f, 0.0f);
        // Positions grow upwards while V grows down the page, so the bottom vertices take the
        // larger V. The far edge stops one texel short: a frame at x 64, 32 wide, on a page 256
        // wide runs from U 0.25 to 95/256. For a rotated frame the width and height swap places in
        // these sums.
        if (!frame.m_bRotated)
        {
            vertices.SetUVComponents(0, x / fW, (y + h - 1.0f) / fH);
            vertices.SetUVComponents(1, (x + w - 1.0f) / fW, (y + h - 1.0f) / fH);
            vertices.SetUVComponents(2, x / fW, y / fH);
            vertices.SetUVComponents(3, (x + w - 1.0f) / fW, y / fH);
        }
        else
        {
            // The frame lies H across and W down: each row's coordinates go to
            // the next corner round, so vertex 0 shows the frame's first corner.
            vertices.SetUVComponents(1, x / fW, (y + w - 1.0f) / fH);
            vertices.SetUVComponents(3, (x + h - 1.0f) / fW, (y + w - 1.0f) / fH);
            vertices.SetUVComponents(0, x / fW, y / fH);
            vertices.SetUVComponents(2, (x + h - 1.0f) / fW, y / fH);
        }
        return true;
    }

    bool CAtlasFrameRenderer::UpdateFrameQuad(CSpriteState& state, CGeometry& quad)
    {
        // Runs ahead of the checks below, so a playing state's frame index moves on even when the
        // quad cannot be written.
        const STextureAtlasFrame* pFrame = SelectSpriteFrame(state);
        const CTextureAtlas* pAtlas = state.GetSprite() != nullptr ? state.GetSprite()->GetAtlas() : nullptr;
        const CTextureAtlasPage* pPage = pAtlas != nullptr ? pAtlas->GetPage(m_uiPageIndex) : nullptr;
        CVertexBufferCPU* pCopy = quad.GetVertexBufferCPU();
        CVertexBufferGPU* pVertices = quad.GetVertexBufferGPU();
        // The copy below writes the CPU copy's full size, so the GPU buffer must be at least that
        // large. Four vertices and a page with a size also ensure that WriteSpriteFrameQuad does
        // not refuse.
        if (pFrame == nullptr || pPage == nullptr || pPage->GetTextureWidth() == 0 || pPage->GetTextureHeight() == 0 || pCopy == nullptr ||
            pCopy->GetVertexCount() < 4 || pVertices == nullptr || pVertices->GetDesc().m_uiByteWidth < pCopy->GetSize())
            return false;
        // Every sprite of a frame rewrites the same quad: a discarding map gives
        // each draw its own vertices.
        SMappedSubresource mapped;
        if (!pVertices->Map(MAP_WRITE_DISCARD, mapped, 0) || mapped.m_pData == nullptr)
            return false;
        // The offset advances only once the buffer is mapped, so a sprite that fails earlier does
        // not shift the ones after it.
        WriteSpriteFrameQuad(*pCopy, *pFrame, pPage->GetTextureWidth(), pPage->GetTextureHeight(), AdvanceSpriteQuadOffset());
        // The whole copy is sent, not just the changed corners, because a discarding map leaves
        // the previous contents undefined.
        std::memcpy(mapped.m_pData, pCopy->GetData(), pCopy->GetSize());
        pVertices->Unmap(0);
        return true;
    }

    void CSpriteRenderer::Render(CRenderOutput& output, const CPerScene& perScene, const CPerObject& perObject)
    {
        if (m_pSpriteState == nullptr || !EngineExists())
            return;
        SBuiltInResources& builtIns = GetBuiltInResources();
        CTechniqueState* pTechnique = builtIns.GetSpriteTechnique();
        CGeometry* pQuad = builtIns.GetSpriteQuad();
        if (pTechnique == nullptr || pQuad == nullptr)
            return;
        // The technique's sprite resolver is found once per technique state,
        // known by its serial: a new state may be made where a deleted one was.
        if (pTechnique->GetSerial() != m_uiBoundTechniqueSerial)
        {
            // Stored before the lookup, so a technique without a sprite resolver is searched once
            // and not at every draw.
            m_uiBoundTechniqueSerial = pTechnique->GetSerial();
            CTechniqueStatePassState* pPass = pTechnique->GetPass(0);
            SShaderResourceStateBuffer* pResources = pPass != nullptr ? pPass->GetShaderResources(STAGE_PIXEL) : nullptr;
            SShaderResourceState* pResource = pResources != nullptr ? pResources->GetState(0) : nullptr;
            m_pResolver = pResource != nullptr ? dynamic_cast<CShaderResourceSpriteResolver*>(pResource->GetResolver()) : nullptr;
        }
        // The resolver is tested first: without one, neither the sprite's frame index nor the
        // shared offset moves.
        if (m_pResolver == nullptr || !UpdateFrameQuad(*m_pSpriteState, *pQuad))
            return;
        // The resolver belongs to the technique that all sprite renderers use, so it has to be
        // given this sprite's state before each draw; otherwise it would still hold the previous
        // sprite's.
        m_pResolver->SetSpriteState(m_pSpriteState);
        SSemanticSources sources;
        MakeSemanticSources(perScene, perObject, sources);
        UpdateTechniqueStateSemantics(*pTechnique, sources);
        DrawTechniqueState(*pTechnique, *pQuad, output);
    }

    void SetPlayingSpriteStatesTime(CObject3D& object, double dTime)
    {
        for (CSpriteRenderer* pRenderer : object.GetSpriteRenderers())
        {
            CSpriteState* pState = pRenderer != nullptr ? pRenderer->GetSpriteState() : nullptr;
            // Paused and stopped states keep their own time, and with it their frame.
            if (pState != nullptr && pState->IsPlaying())
                pState->SetTime(dTime);
        }
        // Goes down the whole tree, but a child that is not an object is skipped together with
        // everything below it.
        for (CTreeNode* pChild : object.GetChildren())
            if (CObject3D* pObject = dynamic_cast<CObject3D*>(pChild))
                SetPlayingSpriteStatesTime(*pObject, dTime);
    }
}
