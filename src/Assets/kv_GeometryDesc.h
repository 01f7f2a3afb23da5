#pragma once

#include "Content/kv_Floats.h"
#include "Core/kv_Color.h"
#include "Core/kv_Primitive.h"
#include "Core/kv_Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Korvane
{
    // Which vertex attributes a built geometry carries.
    struct SGeometryStyle
    {
        bool m_bDiffuse = false;
        CColor m_Color;
        bool m_bUV = false;
        bool m_bNormal = false;
    };

    // The vertex format of a style: position always, then normal, diffuse and
    // one texture-coordinate set as the style asks.
    int GetVertexFormat(const SGeometryStyle& style);

    // A geometry vertex's value that its script did not give.
    inline constexpr float GEOMETRY_VALUE_NOT_GIVEN = 9999.9f;

    struct SGeometryVertex
    {
        CVector3<float> m_Position{GEOMETRY_VALUE_NOT_GIVEN, GEOMETRY_VALUE_NOT_GIVEN, GEOMETRY_VALUE_NOT_GIVEN};
        CVector3<float> m_Normal{GEOMETRY_VALUE_NOT_GIVEN, GEOMETRY_VALUE_NOT_GIVEN, GEOMETRY_VALUE_NOT_GIVEN};
        SFloat2 m_UV{GEOMETRY_VALUE_NOT_GIVEN, GEOMETRY_VALUE_NOT_GIVEN};
        // Per-vertex extras of the description format; nothing fills them.
        std::vector<uint64_t> m_Entries;
    };

    struct SGeometryPolygon
    {
        void AddIndex(uint32_t uiIndex) { m_Indices.push_back(uiIndex); }

        int m_iGroup = 0;
        std::vector<uint32_t> m_Indices;
        // Nested polygons of the description format; nothing fills them.
        std::vector<std::unique_ptr<SGeometryPolygon>> m_SubPolygons;
    };

    // The CPU description of a geometry: its vertices and polygons, the style
    // they were read with and the bounds of the positions added with bounds.
    struct SGeometryDesc
    {
        SGeometryDesc();

        // The returned vertex or polygon stays valid until the next add.
        SGeometryVertex& AddVertex(float x, float y, float z, bool bExtendBounds);
        SGeometryPolygon& AddPolygon();

        uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_Vertices.size()); }
        uint32_t GetPolygonCount() const { return static_cast<uint32_t>(m_Polygons.size()); }

        std::string m_strName;
        int m_iTopology;
        SGeometryStyle m_Style;
        // Starts inverted, so the first point added sets both corners.
        CBox<float> m_Bounds;
        std::vector<SGeometryVertex> m_Vertices;
        std::vector<SGeometryPolygon> m_Polygons;
    };
}
