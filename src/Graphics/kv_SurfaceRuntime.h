#pragma once

#include <cstdint>

namespace Korvane
{
    class CGeometry;
    class CGraphicsMaterial;
    class CPerObject;
    class CPerScene;
    class CRenderOutput;
    class CSurface;
    class CTechniqueState;
    struct SSemanticSources;

    // The semantic sources of one object in one scene: the scene's matrices,
    // the object's matrices and its local position.
    void MakeSemanticSources(const CPerScene& perScene, const CPerObject& perObject, SSemanticSources& sources);

    // The surface's material takes its defaults, the scene's and the object's
    // values, then its technique state draws the surface: an indexed geometry
    // only the surface's indices (clamped to the index buffer: a script's
    // count of 99999 draws what is there), any other the whole geometry
    // through the render graph. A surface without a material or technique
    // state, or whose range holds no index, draws nothing. Returns the passes
    // drawn.
    uint32_t DrawSurface(const CSurface& surface, const CGeometry& geometry, CRenderOutput& renderOutput, const CPerScene& perScene,
                         const CPerObject& perObject);
    // The whole geometry n times; the caller has bound the instance stream.
    uint32_t DrawSurfaceInstanced(CGraphicsMaterial* pMaterial, const CGeometry& geometry, const CPerScene& perScene,
                                  const CPerObject& perObject, uint32_t uiInstanceCount);
    // The semantic variables of the surface's technique state; nothing without
    // a material or state.
    void UpdateSurfaceSemantics(const CSurface& surface, const CPerScene& perScene, const CPerObject& perObject);
}
