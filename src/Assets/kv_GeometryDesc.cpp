/*
 * Maps a style to its vertex format and fills a geometry description one vertex or polygon at a
 * time, keeping the bounds up to date on request.
 */
#include "Assets/kv_GeometryDesc.h"

#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_VertexFormat.h"

namespace Korvane
{
    namespace
    {
        constexpr float BOUNDS_START = 1e30f;
    }

    int GetVertexFormat(const SGeometryStyle& style)
    {
        // Indexed by diffuse, normal, UV.
        static constexpr int FORMATS[2][2][2] = {
            {{VERTEX_FORMAT_XYZ, VERTEX_FORMAT_XYZ_TEX1}, {VERTEX_FORMAT_XYZ_NOR, VERTEX_FORMAT_XYZ_NOR_TEX1}},
            {{VERTEX_FORMAT_XYZ_DIF, VERTEX_FORMAT_XYZ_DIF_TEX1}, {VERTEX_FORMAT_XYZ_NOR_DIF, VERTEX_FORMAT_XYZ_NOR_DIF_TEX1}},
        };
        // Diffuse and UV without a normal select FORMATS[1][0][1], which is
        // VERTEX_FORMAT_XYZ_DIF_TEX1.
        return FORMATS[style.m_bDiffuse ? 1 : 0][style.m_bNormal ? 1 : 0][style.m_bUV ? 1 : 0];
    }

    SGeometryDesc::SGeometryDesc()
        : m_iTopology(TOPOLOGY_TRIANGLE_LIST)
        , m_Bounds({BOUNDS_START, BOUNDS_START, BOUNDS_START}, {-BOUNDS_START, -BOUNDS_START, -BOUNDS_START})
    {
    }

    // The normal and UV keep GEOMETRY_VALUE_NOT_GIVEN until the caller sets them through the
    // returned reference. Without bExtendBounds the point is stored but the box ignores it.
    SGeometryVertex& SGeometryDesc::AddVertex(float x, float y, float z, bool bExtendBounds)
    {
        const CVector3<float> position(x, y, z);
        if (bExtendBounds)
            m_Bounds.Extend(position);
        SGeometryVertex& vertex = m_Vertices.emplace_back();
        vertex.m_Position = position;
        return vertex;
    }

    SGeometryPolygon& SGeometryDesc::AddPolygon()
    {
        return m_Polygons.emplace_back();
    }
}
