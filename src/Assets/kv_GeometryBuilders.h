#pragma once

#include "Assets/kv_GeometryDesc.h"

#include <cstdint>

namespace Korvane
{
    class CAssetsManager;
    class CGeometry;

    // Procedural shapes. Each builder returns a new triangle-list geometry
    // (layout code 3) with a CPU vertex buffer of the style's format and, where
    // the shape is indexed, a CPU buffer of 32-bit indices. Attributes the style
    // asks for and a builder does not compute stay zero. Nothing is uploaded
    // (BuildGeometryFromDesc apart): the caller calls UploadToGPU.
    //
    // A segment count a shape cannot be built with (below the minimum each
    // builder names), or a shape too large for a buffer, gives null and a
    // message (GetLastMessage).

    // Planes: 0 the y-z plane facing +x, 1 the x-z plane facing +y, 2 the x-y
    // plane facing +z; another plane writes no positions or normals. At least
    // one segment each way. "GEOMETRY_QUAD".
    CGeometry* BuildGridGeometry(const SGeometryStyle& style, float fWidth, float fHeight, int32_t iSegmentsX,
                                 int32_t iSegmentsY, int32_t iPlane);

    // Planes 0-5: y-z facing +x and -x, x-z facing +y and -y, x-y facing +z and
    // -z; the odd planes list the corners the other way round. "GEOMETRY_TRIANGLE".
    CGeometry* BuildTriangle(const SGeometryStyle& style, float fRadius, int32_t iPlane);

    // Centred on the origin. With UV 36 unindexed vertices (each face its own
    // texture corners), else 8 corners and 36 indices. "GEOMETRY_CUBE".
    CGeometry* BuildCube(const SGeometryStyle& style, float fSizeX, float fSizeY, float fSizeZ);

    // Corners at half the size on each axis. "GEOMETRY_OCTAHEDRON".
    CGeometry* BuildOctahedron(const SGeometryStyle& style, float fSize);

    // A tube of the given radius swept along a closed star-shaped curve in the
    // z = 0 plane: radius a swinging by amplitude b, c points. At least 2 path
    // and 2 ring segments. "GEOMETRY_STARTUBE".
    CGeometry* BuildStarTube(const SGeometryStyle& style, float fRadius, float fAmplitude, int32_t iPoints,
                             float fTubeRadius, int32_t iPathSegments, int32_t iRingSegments);

    // Around axis 0, 1 or 2, with a centre vertex for each cap. At least 2
    // slices and 2 stacks; stacks + 1 rings, the last one step beyond the top.
    // "IBUFFER_CYLINDER".
    CGeometry* BuildCylinder(const SGeometryStyle& style, float fRadius, float fHeight, int32_t iSlices, int32_t iStacks,
                             int32_t iAxis);

    // Poles on the y axis. At least 2 stacks and 2 slices. "GEOMETRY_SPHERE".
    CGeometry* BuildSphere(const SGeometryStyle& style, float fRadius, int32_t iStacks, int32_t iSlices);

    // Around the y axis. At least 2 tube segments and 2 rings. "GEOMETRY_TORUS".
    CGeometry* BuildTorus(const SGeometryStyle& style, float fRadius, float fRingRadius, int32_t iTubeSegments,
                          int32_t iRings);

    // One triangle per polygon from its first three indices; a polygon with
    // fewer, or with an index past the vertices, leaves a degenerate triangle
    // (0, 0, 0) in its place so later polygons keep their index offsets. Filed
    // in the manager (when given) and uploaded.
    CGeometry* BuildGeometryFromDesc(const SGeometryDesc& desc, CAssetsManager* pManager);

    // The engine's one-cell quads in the x-y plane, named as the engine knows
    // them: "ScreenAlignedQuad" (1 x 1, diffuse only), "SpriteQuad" (1.4 x 1.7),
    // "BillboardQuad" (38 x 38) and "ImageQuad2" (2 x 2), the last three with
    // texture coordinates.
    CGeometry* CreateScreenAlignedQuadGeometry();
    CGeometry* CreateSpriteQuadGeometry();
    CGeometry* CreateBillboardQuadGeometry();
    CGeometry* CreateImageQuadGeometry();
}
