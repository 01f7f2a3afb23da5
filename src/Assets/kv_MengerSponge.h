#pragma once

#include "Assets/kv_GeometryDesc.h"

#include <cstdint>

namespace Korvane
{
    class CGeometry;

    // The level geometry trees build: 27 cells per axis.
    inline constexpr uint32_t MENGER_SPONGE_LEVEL = 3;
    // Level 5 would ask for some 25 million vertices.
    inline constexpr uint32_t MENGER_SPONGE_MAX_LEVEL = 4;

    // Whether the cell (x, y, z) of the grid is solid: a cell is empty when, at
    // some base-3 digit position, two or three of its coordinates have the
    // digit 1.
    bool IsMengerSpongeCellSolid(uint32_t x, uint32_t y, uint32_t z);

    // A Menger sponge spanning -size to +size on every axis, as a triangle
    // list "GEOMETRY_BOX": four vertices and two triangles for every face of a
    // solid cell that does not touch another solid cell, written through the
    // vertex buffer's accessors in the style's format (positions; texture
    // coordinates from the face's corners; the face's axis as normal; the
    // packed style colour), and a CPU buffer of 32-bit indices named
    // "Geometry_MengerSponge". Nothing is uploaded. Null, with a message, for
    // a level above MENGER_SPONGE_MAX_LEVEL.
    CGeometry* BuildMengerSponge(const SGeometryStyle& style, float fSize, uint32_t uiLevel = MENGER_SPONGE_LEVEL);
}
