#pragma once

#include "Core/kv_Vector3.h"

namespace Korvane
{
    class CGeometry;

    // Pushes a point outwards along its direction from the origin by
    // amount x s², where s := sin(270 d) and d is the point's distance from the
    // y axis, then jitters each component by a random whole multiple of s²
    // (RandomInt (-2, 2), (-1, 1), (-2, 2); three draws per call). A point on
    // the y axis stays where it is.
    CVector3<float> DisplaceAlongNormal(const CVector3<float>& position, float fAmount);

    // A new geometry "GEOMETRY_DEFORM_ALONG_NORMAL" of the input's topology:
    // a copy of its CPU vertices, each displaced by DisplaceAlongNormal, and a
    // copy of its CPU indices when it has them. Nothing is uploaded. Null for
    // a null input or one without CPU vertices.
    CGeometry* DeformAlongNormal(const CGeometry* pInput, float fAmount);
}
