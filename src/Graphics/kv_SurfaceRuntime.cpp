/*
 * Draws a surface with its material: values from the scene and the object go into the material
 * first, and its technique state is drawn after that, so the passes run with this object's values.
 * Indexed geometry draws only the surface's clamped range, while other geometry goes whole through
 * the render output. Semantic sources are a bundle of pointers into the scene and the object,
 * filled in for a technique state to read its matrices and position from. No state is kept here
 * between calls.
 */
#include "Graphics/kv_SurfaceRuntime.h"

#include "Assets/kv_Geometry.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_Mesh.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_TechniqueStateRuntime.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"

namespace Korvane
{
    // Stores addresses, not copies, so the scene, the object and its local transform must outlive
    // every use of sources.
    void MakeSemanticSources(const CPerScene& perScene, const CPerObject& perObject, SSemanticSources& sources)
    {
        sources.m_pView = &perScene.GetView();
        sources.m_pViewProjection = &perScene.GetViewProjection();
        sources.m_pProjection = &perScene.GetProjection();
        sources.m_pOrthographicProjection = &perScene.GetOrthographicProjection();
        const CObject3D* pObject = perObject.GetOwnerObject();
        // Without an owner object or a local transform there is no position to point at, and the
        // source is null.
        sources.m_pPosition = pObject != nullptr && pObject->GetLocalTransform() != nullptr
                                  ? static_cast<const float*>(pObject->GetLocalTransform()->GetPositionVariable().GetValuePtr())
                                  : nullptr;
        sources.m_pWorld = &perObject.GetWorld();
        sources.m_pWorldInverseTranspose = &perObject.GetWorldInverseTranspose();
        sources.m_pWorldViewProjection = &perObject.GetWorldViewProjection();
    }

    uint32_t DrawSurface(const CSurface& surface, const CGeometry& geometry, CRenderOutput& renderOutput, const CPerScene& perScene,
                         const CPerObject& perObject)
    {
        CGraphicsMaterial* pMaterial = surface.m_pMaterial;
        if (pMaterial == nullptr)
            return 0;
        // Defaults go first, so that a scene or object value for the same variable replaces the
        // default and not the other way round.
        pMaterial->ApplyDefaults();
        pMaterial->UpdateSceneVariables(perScene);
        pMaterial->UpdateObjectVariables(perObject);
        CTechniqueState* pState = pMaterial->GetTechniqueState();
        if (pState == nullptr)
            return 0;
        if (!geometry.HasIndexBufferCPU())
            return DrawTechniqueState(*pState, geometry, renderOutput);
        // The material has already taken its values here, even if the range turns out empty and
        // nothing is drawn.
        const SIndexRange range = geometry.ClampIndexRange(surface.m_uiIndexOffset, surface.m_uiIndexCount);
        if (range.m_uiCount == 0)
            return 0;
        return DrawTechniqueStateIndexed(*pState, geometry, range.m_uiFirst, range.m_uiCount);
    }

    uint32_t DrawSurfaceInstanced(CGraphicsMaterial* pMaterial, const CGeometry& geometry, const CPerScene& perScene,
                                  const CPerObject& perObject, uint32_t uiInstanceCount)
    {
        // The instance count is passed on unchecked, zero included.
        if (pMaterial == nullptr)
            return 0;
        pMaterial->UpdateSceneVariables(perScene);
        pMaterial->UpdateObjectVariables(perObject);
        CTechniqueState* pState = pMaterial->GetTechniqueState();
        return pState != nullptr ? DrawTechniqueStateInstanced(*pState, geometry, uiInstanceCount) : 0;
    }

    void UpdateSurfaceSemantics(const CSurface& surface, const CPerScene& perScene, const CPerObject& perObject)
    {
        CTechniqueState* pState = surface.m_pMaterial != nullptr ? surface.m_pMaterial->GetTechniqueState() : nullptr;
        if (pState == nullptr)
            return;
        SSemanticSources sources;
        MakeSemanticSources(perScene, perObject, sources);
        UpdateTechniqueStateSemantics(*pState, sources);
    }
}
