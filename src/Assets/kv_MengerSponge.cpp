/*
 * Builds a cube-shaped fractal mesh from a grid of 3^level cells per axis. Each cell is first
 * marked solid or empty, then each solid cell emits a quad for every side that faces an empty cell
 * or the outside. Corners and indices collect in temporary vectors, because the CPU buffers need
 * their final counts when they are created. The corners are then written through the accessors
 * that the style enables, and the indices are copied in one block.
 */
#include "Assets/kv_MengerSponge.h"

#include "Assets/kv_Geometry.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <cstring>
#include <vector>

namespace Korvane
{
    namespace
    {
        constexpr const char* SPONGE_NAME = "GEOMETRY_BOX";
        constexpr const char* SPONGE_INDICES_NAME = "Geometry_MengerSponge";
        constexpr int GEOMETRY_LAYOUT = 3;
        // 16-bit indices would not reach: level 3 has 18048 faces of 4 corners, so 72192 vertices,
        // past 65535.
        constexpr uint32_t INDEX_SIZE = 4;
        // Enough for a level-3 sponge (18048 faces) without growing.
        constexpr std::size_t RESERVED_CORNERS = 200000;
        // Level 3 needs 18048 * 6 = 108288. Level 4 has 336384 faces, so both vectors grow beyond
        // their reserve there.
        constexpr std::size_t RESERVED_INDICES = 300000;

        struct SSpongeFace
        {
            // Step from a cell to the one sharing this face. The corners below are 0 or 1 steps
            // from the cell's lowest corner.
            int8_t m_Neighbour[3];
            float m_Normal[3];
            uint8_t m_Corners[4][3];
            // The corner offset components that give u and v.
            uint8_t m_uiU, m_uiV;
        };

        // +x, -x, +y, -y, +z, -z; each face's corners in drawing order.
        // clang-format off
        constexpr SSpongeFace SPONGE_FACES[6] = {
            {{ 1, 0, 0}, { 1, 0, 0}, {{1,0,0}, {1,1,0}, {1,1,1}, {1,0,1}}, 1, 2},
            {{-1, 0, 0}, {-1, 0, 0}, {{0,0,0}, {0,0,1}, {0,1,1}, {0,1,0}}, 1, 2},
            {{ 0, 1, 0}, { 0, 1, 0}, {{0,1,0}, {1,1,0}, {1,1,1}, {0,1,1}}, 0, 2},
            {{ 0,-1, 0}, { 0,-1, 0}, {{0,0,0}, {0,0,1}, {1,0,1}, {1,0,0}}, 0, 2},
            {{ 0, 0, 1}, { 0, 0, 1}, {{0,0,1}, {1,0,1}, {1,1,1}, {0,1,1}}, 0, 1},
            {{ 0, 0,-1}, { 0, 0,-1}, {{0,0,0}, {0,1,0}, {1,1,0}, {1,0,0}}, 0, 1},
        };
        // clang-format on

        // One emitted corner and the face it belongs to (for its normal).
        struct SSpongeCorner
        {
            CVector3<float> m_Position;
            float m_fU, m_fV;
            uint8_t m_uiFace;
        };

        // 3 to the power of the level: level 0 gives 1, level 3 gives 27. The result fits 32 bits
        // up to level 20; the builder checks its much lower limit first.
        uint32_t CellsPerAxis(uint32_t uiLevel)
        {
            uint32_t uiCells = 1;
            for (uint32_t i = 0; i < uiLevel; ++i)
                uiCells *= 3;
            return uiCells;
        }
    }

    // Compares the coordinates one base-3 digit at a time, lowest first. For (4, 3, 0) the low
    // digits are 1, 0, 0, which passes; dividing by 3 leaves (1, 1, 0), whose two ones make the
    // cell empty.
    bool IsMengerSpongeCellSolid(uint32_t x, uint32_t y, uint32_t z)
    {
        for (;;)
        {
            // Only zero digits remain, so no later position can hold a one. The divisions always
            // reach this point, which ends the loop.
            if (x == 0 && y == 0 && z == 0)
                return true;
            const int iOnes = (x % 3 == 1 ? 1 : 0) + (y % 3 == 1 ? 1 : 0) + (z % 3 == 1 ? 1 : 0);
            if (iOnes >= 2)
                return false;
            x /= 3;
            y /= 3;
            z /= 3;
        }
    }

    CGeometry* BuildMengerSponge(const SGeometryStyle& style, float fSize, uint32_t uiLevel)
    {
        // Must come before the grid is allocated, as its size grows 27 times with each level.
        if (uiLevel > MENGER_SPONGE_MAX_LEVEL)
        {
            SetLastMessage("Can't build %s: level %u (at most %u)", SPONGE_NAME, uiLevel, MENGER_SPONGE_MAX_LEVEL);
            return nullptr;
        }
        const uint32_t N = CellsPerAxis(uiLevel);
        const float fInverse = 1.0f / static_cast<float>(N);

        // One byte per cell, 19683 at level 3, so that the neighbour tests below read a stored
        // answer. The cast makes the product std::size_t from the start.
        std::vector<uint8_t> solid(static_cast<std::size_t>(N) * N * N);
        for (uint32_t z = 0; z < N; ++z)
            for (uint32_t y = 0; y < N; ++y)
                for (uint32_t x = 0; x < N; ++x)
                    solid[(static_cast<std::size_t>(z) * N + y) * N + x] = IsMengerSpongeCellSolid(x, y, z) ? 1 : 0;
        // Signed 64-bit arguments let the neighbour of cell 0 be -1 instead of wrapping. Cells
        // outside the grid count as empty, which is what gives the sponge its outer faces.
        const auto isSolid = [&solid, N](int64_t x, int64_t y, int64_t z) {
            if (x < 0 || y < 0 || z < 0 || x >= N || y >= N || z >= N)
                return false;
            return solid[(static_cast<std::size_t>(z) * N + static_cast<std::size_t>(y)) * N + static_cast<std::size_t>(x)] != 0;
        };
        const auto coordinate = [fInverse, fSize](uint32_t uiCell) {
            return (static_cast<float>(uiCell) * fInverse * 2.0f - 1.0f) * fSize;
        };

        std::vector<SSpongeCorner> corners;
        corners.reserve(RESERVED_CORNERS);
        std::vector<uint32_t> indices;
        indices.reserve(RESERVED_INDICES);
        for (uint32_t z = 0; z < N; ++z)
            for (uint32_t y = 0; y < N; ++y)
                for (uint32_t x = 0; x < N; ++x)
                {
                    if (!isSolid(x, y, z))
                        continue;
                    for (uint8_t uiFace = 0; uiFace < 6; ++uiFace)
                    {
                        const SSpongeFace& face = SPONGE_FACES[uiFace];
                        // A face between two solid cells can't be seen, so it is left out.
                        if (isSolid(int64_t(x) + face.m_Neighbour[0], int64_t(y) + face.m_Neighbour[1],
                                    int64_t(z) + face.m_Neighbour[2]))
                            continue;
                        // Taken before the four corners are added, so it is the index of the first
                        // one. Faces share no vertices, since each needs its own normal and
                        // texture coordinates.
                        const uint32_t uiBase = static_cast<uint32_t>(corners.size());
                        for (const uint8_t(&offset)[3] : face.m_Corners)
                        {
                            SSpongeCorner& corner = corners.emplace_back();
                            corner.m_Position = {coordinate(x + offset[0]), coordinate(y + offset[1]),
                                                 coordinate(z + offset[2])};
                            // The offsets are 0 or 1, so the texture spans each cell face once.
                            corner.m_fU = static_cast<float>(offset[face.m_uiU]);
                            corner.m_fV = static_cast<float>(offset[face.m_uiV]);
                            corner.m_uiFace = uiFace;
                        }
                        // Splits the quad along its 0-2 diagonal. With a base of 20 the indices
                        // are 20, 21, 22 and 20, 22, 23.
                        for (uint32_t uiCorner : {0u, 1u, 2u, 0u, 2u, 3u})
                            indices.push_back(uiBase + uiCorner);
                    }
                }

        auto* pGeometry = new CGeometry(GEOMETRY_LAYOUT);
        pGeometry->SetName(SPONGE_NAME);

        // Written attribute by attribute: the style's format decides the
        // stride, and a format without texture coordinates is 12 bytes a vertex.
        const uint32_t uiVertexCount = static_cast<uint32_t>(corners.size());
        auto* pVertices = new CVertexBufferCPU(GetVertexFormat(style), uiVertexCount);
        pVertices->SetName(SPONGE_NAME);
        const uint32_t uiColor = style.m_Color.ToRGB();
        for (uint32_t i = 0; i < uiVertexCount; ++i)
        {
            const SSpongeCorner& corner = corners[i];
            pVertices->SetPosition(i, corner.m_Position);
            if (style.m_bUV)
                pVertices->SetUVComponents(i, corner.m_fU, corner.m_fV, 0);
            if (style.m_bNormal)
            {
                const float* pNormal = SPONGE_FACES[corner.m_uiFace].m_Normal;
                pVertices->SetNormal(i, {pNormal[0], pNormal[1], pNormal[2]});
            }
            if (style.m_bDiffuse)
                pVertices->SetDiffuse(i, uiColor);
        }
        pGeometry->SetVertexBufferCPU(pVertices);

        // The indices stay on the CPU too: a deformer clones them with the
        // vertices, and the upload makes the GPU copy.
        auto* pIndices = new CIndexBufferCPU(INDEX_SIZE, static_cast<uint32_t>(indices.size()));
        pIndices->SetName(SPONGE_INDICES_NAME);
        // The copy runs only when the buffer has exactly the expected byte size: 36 indices at
        // level 0 make 144 bytes.
        if (pIndices->GetSize() == indices.size() * sizeof(uint32_t) && !indices.empty())
            std::memcpy(pIndices->GetData(), indices.data(), pIndices->GetSize());
        pGeometry->SetIndexBufferCPU(pIndices);
        return pGeometry;
    }
}
