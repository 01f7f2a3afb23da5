/*
 * Turns shape parameters or a geometry description into a CGeometry with CPU vertex and index
 * buffers. The parametric builders share one path: check the segment counts, let NewGeometry check
 * the size and make the zeroed buffers, fill the vertices through a CVertexWriter, then write the
 * triangles. Refused counts or sizes give null and leave a message. BuildGeometryFromDesc takes
 * its vertices and polygons from the description instead, can have the graphics factory make the
 * geometry, and ends by uploading to the GPU; the other builders leave the upload to their caller.
 * The Create functions at the end are fixed-size quads made from the one-segment grid.
 */
#include "Assets/kv_GeometryBuilders.h"
#include "Graphics/kv_AssetsFactoryGraphics.h"

#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_Geometry.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Korvane
{
    namespace
    {
        constexpr float PI = 3.1415927f;
        constexpr float TWO_PI = 6.2831855f;
        // Goes to the CGeometry constructor as its layout code. The attributes a vertex really has
        // come from GetVertexFormat(style), so changing this number does not change the buffers.
        constexpr int GEOMETRY_LAYOUT = 3;
        // Bytes per index. CheckSize multiplies by it and the index buffers are created with it,
        // so both must use the same constant.
        constexpr uint32_t INDEX_SIZE = 4;

        using Vec = CVector3<float>;

        // The operators and helpers down to Normalised work on plain float vectors and are private
        // to this file through the unnamed namespace.
        Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
        Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
        Vec operator*(const Vec& a, float f) { return {a.x * f, a.y * f, a.z * f}; }
        // Right-handed: the cross product of +x and +y is +z. BuildStarTube depends on the operand
        // order for the side its ring starts turning towards.
        Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
        float SquaredLength(const Vec& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

        // A zero vector stays as it is.
        Vec Normalised(const Vec& v)
        {
            // The test before the division keeps a zero vector from turning into NaN, which
            // matters for shapes built with a size or radius of 0. For example (3, 0, 4) has
            // length 5 and becomes (0.6, 0, 0.8).
            const float fLength = std::sqrt(SquaredLength(v));
            return fLength > 0.0f ? v * (1.0f / fLength) : v;
        }

        // Refuses a segment count below what the shape divides by or needs to
        // enclose anything.
        bool CheckCount(const char* szShape, const char* szWhat, int32_t iCount, int32_t iMinimum)
        {
            if (iCount >= iMinimum)
                return true;
            // The message is the sole trace of the reason, since the builders answer a refused
            // count with a bare null.
            SetLastMessage("Can't build %s: %s of %d (needs at least %d)", szShape, szWhat, iCount, iMinimum);
            return false;
        }

        // Whether the vertex and index blocks can be had at all.
        bool CheckSize(const char* szShape, uint64_t uiVertices, int iFormat, uint64_t uiIndices)
        {
            // Byte sizes are worked out in 64 bits because 32 bits would wrap for large requests:
            // a grid of 30000 by 30000 segments asks for 5.4 billion indices, already above
            // UINT32_MAX before the multiplication by 4.
            const uint64_t uiVertexBytes = uiVertices * GetVertexFormatStride(iFormat);
            const uint64_t uiIndexBytes = uiIndices * INDEX_SIZE;
            // Each buffer is limited on its own, not their sum. With 4 bytes per index the limit
            // is 1073741823 indices, so an accepted index count also survives the cast to uint32_t
            // that follows in the builders.
            if (uiVertexBytes <= UINT32_MAX && uiIndexBytes <= UINT32_MAX)
                return true;
            SetLastMessage("Can't build %s: %llu vertices and %llu indices do not fit a buffer", szShape,
                           static_cast<unsigned long long>(uiVertices), static_cast<unsigned long long>(uiIndices));
            return false;
        }

        // Writes the attributes the style has; each builder says which values
        // it has for them.
        class CVertexWriter
        {
        public:
            // The writer keeps references to the buffer and the style, so both must outlive it.
            // The colour is packed once here instead of once per vertex.
            CVertexWriter(CVertexBufferCPU& buffer, const SGeometryStyle& style)
                : m_Buffer(buffer), m_Style(style), m_uiPackedColor(style.m_Color.ToRGB())
            {
            }

            // Positions are written whatever the style says; the other methods check the style
            // first, so a builder can offer a normal, coordinate or colour without testing whether
            // the format has room for it.
            void Position(uint32_t i, const Vec& position) { m_Buffer.SetPosition(i, position); }
            void Normal(uint32_t i, const Vec& normal)
            {
                if (m_Style.m_bNormal)
                    m_Buffer.SetNormal(i, normal);
            }
            void UV(uint32_t i, float u, float v)
            {
                if (m_Style.m_bUV)
                    m_Buffer.SetUVComponents(i, u, v, 0);
            }
            // The style colour, packed.
            void Diffuse(uint32_t i)
            {
                if (m_Style.m_bDiffuse)
                    m_Buffer.SetDiffuse(i, m_uiPackedColor);
            }
            // The colour record, which the vertex formats do not take: such
            // vertices keep a zero colour.
            void DiffuseColor(uint32_t i)
            {
                if (m_Style.m_bDiffuse)
                    m_Buffer.SetDiffuseColor(i, m_Style.m_Color);
            }

        private:
            CVertexBufferCPU& m_Buffer;
            const SGeometryStyle& m_Style;
            uint32_t m_uiPackedColor;
        };

        // A geometry with a zeroed vertex buffer of the style's format (and a
        // zeroed index buffer when asked), or null when it is too large.
        CGeometry* NewGeometry(const char* szName, const SGeometryStyle& style, uint64_t uiVertices, uint64_t uiIndices,
                               bool bIndexed)
        {
            // The format follows from the style's flags, the same flags CVertexWriter tests before
            // writing. Using one style for both keeps the writer from addressing an attribute the
            // buffer lacks.
            const int iFormat = GetVertexFormat(style);
            // An unindexed geometry is checked with 0 indices, so the index count given for it
            // plays no part. Nothing has been allocated yet at this point, so a refusal has
            // nothing to free.
            if (!CheckSize(szName, uiVertices, iFormat, bIndexed ? uiIndices : 0))
                return nullptr;
            auto* pGeometry = new CGeometry(GEOMETRY_LAYOUT);
            pGeometry->SetName(szName);
            auto* pVertices = new CVertexBufferCPU(iFormat, static_cast<uint32_t>(uiVertices));
            pVertices->SetName(szName);
            // The geometry takes ownership of the buffer here, and of the index buffer below, so a
            // builder has just the geometry to hand on.
            pGeometry->SetVertexBufferCPU(pVertices);
            if (bIndexed)
            {
                // Made zeroed: a triangle slot that a builder skips would read (0, 0, 0), which
                // covers no area.
                auto* pIndices = new CIndexBufferCPU(INDEX_SIZE, static_cast<uint32_t>(uiIndices));
                pIndices->SetName(szName);
                pGeometry->SetIndexBufferCPU(pIndices);
            }
            return pGeometry;
        }

        // Three signs per cube corner and its texture coordinate.
        struct SCubeCorner
        {
            // Signs of -1 or 1, multiplied by half the cube's size on that axis to give the
            // position.
            int8_t x, y, z;
            uint8_t u, v;
        };

        // clang-format off
        constexpr SCubeCorner CUBE_FACES[36] = {
            {-1, 1, 1, 0, 1}, {-1,-1, 1, 0, 0}, { 1,-1, 1, 1, 0}, { 1,-1, 1, 1, 0}, { 1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1},
            {-1,-1, 1, 0, 1}, {-1,-1,-1, 0, 0}, { 1,-1,-1, 1, 0}, { 1,-1,-1, 1, 0}, { 1,-1, 1, 1, 1}, {-1,-1, 1, 0, 1},
            {-1,-1,-1, 1, 0}, {-1, 1,-1, 1, 1}, { 1, 1,-1, 0, 1}, { 1, 1,-1, 0, 1}, { 1,-1,-1, 0, 0}, {-1,-1,-1, 1, 0},
            {-1, 1,-1, 0, 1}, {-1, 1, 1, 0, 0}, { 1, 1, 1, 1, 0}, { 1, 1, 1, 1, 0}, { 1, 1,-1, 1, 1}, {-1, 1,-1, 0, 1},
            { 1, 1, 1, 0, 0}, { 1,-1, 1, 1, 0}, { 1,-1,-1, 1, 1}, { 1,-1,-1, 1, 1}, { 1, 1,-1, 0, 1}, { 1, 1, 1, 0, 0},
            {-1, 1,-1, 1, 1}, {-1,-1,-1, 0, 1}, {-1,-1, 1, 0, 0}, {-1,-1, 1, 0, 0}, {-1, 1, 1, 1, 0}, {-1, 1,-1, 1, 1},
        };

        // The corners of the indexed cube: 0 to 3 go round the +z face and 4 to 7 repeat that
        // order on the -z face, so corner i + 4 lies straight behind corner i. CUBE_TRIANGLES
        // depends on this order.
        constexpr int8_t CUBE_CORNERS[8][3] = {
            {-1,-1, 1}, { 1,-1, 1}, { 1, 1, 1}, {-1, 1, 1}, {-1,-1,-1}, { 1,-1,-1}, { 1, 1,-1}, {-1, 1,-1},
        };

        // Two triangles per face, in the order +z, +x, -z, -x, -y, +y. Seen from outside, the
        // corners run counter-clockwise: (0, 1, 2) goes bottom left, bottom right, top right on
        // the +z face. Swapping two indices would turn that triangle inside out.
        constexpr uint32_t CUBE_TRIANGLES[12][3] = {
            {0, 1, 2}, {0, 2, 3}, {1, 5, 6}, {1, 6, 2}, {5, 4, 7}, {5, 7, 6},
            {4, 0, 3}, {4, 3, 7}, {4, 5, 1}, {4, 1, 0}, {3, 2, 6}, {3, 6, 7},
        };

        // Numbers refer to the corners array in BuildOctahedron: 0 is +y, 1 is -y, 2 is -x, 3 is
        // +x, 4 is +z and 5 is -z. The first four triangles meet at the top corner and the last
        // four at the bottom one, one per octant, counter-clockwise from outside.
        constexpr uint32_t OCTAHEDRON_TRIANGLES[8][3] = {
            {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {0, 2, 4}, {1, 3, 4}, {1, 5, 3}, {1, 2, 5}, {1, 4, 2},
        };
        // clang-format on

        CGeometry* BuildGridQuad(const char* szName, float fWidth, float fHeight, bool bDiffuse, bool bUV)
        {
            SGeometryStyle style;
            style.m_bDiffuse = bDiffuse;
            style.m_bUV = bUV;
            // One segment each way in the XY plane: 4 vertices and 6 indices.
            CGeometry* pGeometry = BuildGridGeometry(style, fWidth, fHeight, 1, 1, 2);
            // Renames the geometry alone; its two buffers keep the GEOMETRY_QUAD name given by
            // NewGeometry.
            if (pGeometry != nullptr)
                pGeometry->SetName(szName);
            return pGeometry;
        }
    }

    CGeometry* BuildGridGeometry(const SGeometryStyle& style, float fWidth, float fHeight, int32_t iSegmentsX,
                                 int32_t iSegmentsY, int32_t iPlane)
    {
        constexpr const char* NAME = "GEOMETRY_QUAD";
        // Both counts are divisors below, so 0 must be refused, and a negative count would become
        // a huge value in the unsigned casts that follow.
        if (!CheckCount(NAME, "segments x", iSegmentsX, 1) || !CheckCount(NAME, "segments y", iSegmentsY, 1))
            return nullptr;
        const uint64_t sx = static_cast<uint64_t>(iSegmentsX);
        const uint64_t sy = static_cast<uint64_t>(iSegmentsY);
        // A row of sx segments has sx + 1 vertices, and each cell takes two triangles. A grid of 2
        // by 1 segments has 3 * 2 = 6 vertices and 12 indices.
        CGeometry* pGeometry = NewGeometry(NAME, style, (sx + 1) * (sy + 1), 6 * sx * sy, true);
        if (pGeometry == nullptr)
            return nullptr;

        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        const uint32_t uiColumns = static_cast<uint32_t>(sx) + 1;
        for (uint32_t i = 0; i <= sy; ++i)
        {
            const float fy = static_cast<float>(i) / static_cast<float>(sy);
            // Centres the grid on the origin: a height of 2 with two segments gives rows at -1, 0
            // and 1.
            const float py = fy * fHeight - fHeight / 2.0f;
            for (uint32_t k = 0; k <= sx; ++k)
            {
                // Vertices are stored row by row. The index loop below uses the same uiColumns
                // step, so both must change together.
                const uint32_t uiVertex = i * uiColumns + k;
                const float fx = static_cast<float>(k) / static_cast<float>(sx);
                const float px = fx * fWidth - fWidth / 2.0f;
                // The plane number names the axis the grid faces: 0 is x, 1 is y and 2 is z. Any
                // other value writes neither position nor normal, which leaves them at the
                // buffer's zeros.
                switch (iPlane)
                {
                case 0: writer.Position(uiVertex, {0.0f, py, px}); writer.Normal(uiVertex, {1.0f, 0.0f, 0.0f}); break;
                case 1: writer.Position(uiVertex, {px, 0.0f, py}); writer.Normal(uiVertex, {0.0f, 1.0f, 0.0f}); break;
                case 2: writer.Position(uiVertex, {px, py, 0.0f}); writer.Normal(uiVertex, {0.0f, 0.0f, 1.0f}); break;
                default: break;
                }
                // v runs against the row direction: the first row, at -height / 2, gets v = 1 and
                // the last row gets v = 0.
                writer.UV(uiVertex, fx, 1.0f - fy);
            }
        }

        CIndexBufferCPU& indices = *pGeometry->GetIndexBufferCPU();
        uint32_t uiTriangle = 0;
        for (uint32_t c = 0; c < sy; ++c)
        {
            for (uint32_t j = 0; j < sx; ++j)
            {
                // The cell's corners: a and b on row c, d and e above them on the next row. A
                // single cell has a = 0, b = 1, d = 2, e = 3 and gives the triangles (1, 0, 2) and
                // (1, 2, 3), which share the diagonal from b to d and turn the same way.
                const uint32_t a = c * uiColumns + j;
                const uint32_t b = a + 1;
                const uint32_t d = (c + 1) * uiColumns + j;
                const uint32_t e = d + 1;
                indices.SetTriangle(uiTriangle++, b, a, d);
                indices.SetTriangle(uiTriangle++, b, d, e);
            }
        }
        return pGeometry;
    }

    CGeometry* BuildTriangle(const SGeometryStyle& style, float fRadius, int32_t iPlane)
    {
        CGeometry* pGeometry = NewGeometry("GEOMETRY_TRIANGLE", style, 3, 0, false);
        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        // The odd planes have the opposite normal of the even plane before them. Without an index
        // buffer the vertex order alone decides the winding, so the corners are walked backwards
        // to turn the triangle over along with its normal.
        const bool bReversed = iPlane == 1 || iPlane == 3 || iPlane == 5;
        for (uint32_t i = 0; i < 3; ++i)
        {
            const float m = static_cast<float>(bReversed ? 2 - i : i);
            // Steps of a third of a turn, starting at a quarter turn: the corners lie at 90, 210
            // and 330 degrees. Corner 0 is therefore the tip, at (0, radius) in the chosen plane,
            // and gets the texture coordinate (0.5, 1).
            const float fAngle = m * 2.0943952f + 1.5707964f;
            const float c = std::cos(fAngle);
            const float s = std::sin(fAngle);
            const float d = c * fRadius;
            const float e = s * fRadius;
            switch (iPlane)
            {
            case 0: writer.Position(i, {0.0f, d, e}); writer.Normal(i, {1.0f, 0.0f, 0.0f}); break;
            case 1: writer.Position(i, {0.0f, d, e}); writer.Normal(i, {-1.0f, 0.0f, 0.0f}); break;
            case 2: writer.Position(i, {d, 0.0f, e}); writer.Normal(i, {0.0f, 1.0f, 0.0f}); break;
            case 3: writer.Position(i, {d, 0.0f, e}); writer.Normal(i, {0.0f, -1.0f, 0.0f}); break;
            case 4: writer.Position(i, {d, e, 0.0f}); writer.Normal(i, {0.0f, 0.0f, 1.0f}); break;
            case 5: writer.Position(i, {d, e, 0.0f}); writer.Normal(i, {0.0f, 0.0f, -1.0f}); break;
            default: break;
            }
            // d / r and e / r without the division, which a radius of 0 would
            // make NaN: the corners' place on the unit circle.
            writer.UV(i, (c + 1.0f) * 0.5f, (s + 1.0f) * 0.5f);
        }
        return pGeometry;
    }

    CGeometry* BuildCube(const SGeometryStyle& style, float fSizeX, float fSizeY, float fSizeZ)
    {
        constexpr const char* NAME = "GEOMETRY_CUBE";
        const Vec half(fSizeX / 2.0f, fSizeY / 2.0f, fSizeZ / 2.0f);
        // Texture coordinates need 36 separate vertices, because a corner has different ones on
        // each face it belongs to: the corner (-1, 1, 1) appears in CUBE_FACES with (0, 1), (0, 0)
        // and (1, 0). Without them the 8 shared corners and an index buffer are enough. Callers
        // must therefore expect a cube without an index buffer when the style has UV.
        if (style.m_bUV)
        {
            CGeometry* pGeometry = NewGeometry(NAME, style, 36, 0, false);
            CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
            for (uint32_t i = 0; i < 36; ++i)
            {
                const SCubeCorner& corner = CUBE_FACES[i];
                const Vec position(corner.x * half.x, corner.y * half.y, corner.z * half.z);
                writer.Position(i, position);
                // The normal points from the centre through the corner, not straight out of the
                // face, so the faces of one corner share it. A cube with equal sides gets about
                // (0.577, 0.577, 0.577) at its (1, 1, 1) corner.
                writer.Normal(i, Normalised(position));
                writer.UV(i, corner.u, corner.v);
                writer.Diffuse(i);
            }
            return pGeometry;
        }

        // 8 shared corners and 12 triangles of 3 indices each.
        CGeometry* pGeometry = NewGeometry(NAME, style, 8, 36, true);
        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        for (uint32_t i = 0; i < 8; ++i)
        {
            const Vec position(CUBE_CORNERS[i][0] * half.x, CUBE_CORNERS[i][1] * half.y, CUBE_CORNERS[i][2] * half.z);
            writer.Position(i, position);
            writer.Normal(i, Normalised(position));
            writer.DiffuseColor(i);
        }
        CIndexBufferCPU& indices = *pGeometry->GetIndexBufferCPU();
        for (uint32_t t = 0; t < 12; ++t)
            indices.SetTriangle(t, CUBE_TRIANGLES[t][0], CUBE_TRIANGLES[t][1], CUBE_TRIANGLES[t][2]);
        return pGeometry;
    }

    CGeometry* BuildOctahedron(const SGeometryStyle& style, float fSize)
    {
        CGeometry* pGeometry = NewGeometry("GEOMETRY_OCTAHEDRON", style, 6, 24, true);
        // The size is the distance between opposite corners, so each corner lies half of it from
        // the centre.
        const float s = fSize / 2.0f;
        const Vec corners[6] = {{0.0f, s, 0.0f}, {0.0f, -s, 0.0f}, {-s, 0.0f, 0.0f},
                                {s, 0.0f, 0.0f}, {0.0f, 0.0f, s}, {0.0f, 0.0f, -s}};
        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        for (uint32_t i = 0; i < 6; ++i)
        {
            writer.Position(i, corners[i]);
            writer.Normal(i, Normalised(corners[i]));
            writer.DiffuseColor(i);
        }
        CIndexBufferCPU& indices = *pGeometry->GetIndexBufferCPU();
        for (uint32_t t = 0; t < 8; ++t)
            indices.SetTriangle(t, OCTAHEDRON_TRIANGLES[t][0], OCTAHEDRON_TRIANGLES[t][1], OCTAHEDRON_TRIANGLES[t][2]);
        return pGeometry;
    }

    CGeometry* BuildStarTube(const SGeometryStyle& style, float fRadius, float fAmplitude, int32_t iPoints,
                             float fTubeRadius, int32_t iPathSegments, int32_t iRingSegments)
    {
        constexpr const char* NAME = "GEOMETRY_STARTUBE";
        // The counts are divisors for the angles and moduli for the wrap-around below.
        if (!CheckCount(NAME, "path segments", iPathSegments, 2) || !CheckCount(NAME, "ring segments", iRingSegments, 2))
            return nullptr;
        const uint32_t P = static_cast<uint32_t>(iPathSegments);
        const uint32_t R = static_cast<uint32_t>(iRingSegments);
        const uint64_t uiVertices = static_cast<uint64_t>(P) * R;
        CGeometry* pGeometry = NewGeometry(NAME, style, uiVertices, 6 * uiVertices, true);
        if (pGeometry == nullptr)
            return nullptr;

        // The centre line of the tube: a closed curve in the XY plane, sampled without repeating
        // its first point, since the neighbour lookups and the index loop wrap round with % P.
        std::vector<Vec> path(P);
        for (uint32_t p = 0; p < P; ++p)
        {
            const float u = static_cast<float>(p) / static_cast<float>(P) * TWO_PI;
            // The distance from the centre swings around the radius once per point of the star.
            // With radius 10, amplitude 3 and 5 points it goes between 7 and 13 and reaches 13
            // five times in a turn.
            const float rho = std::cos(static_cast<float>(iPoints) * u) * fAmplitude + fRadius;
            path[p] = {std::cos(u) * rho, std::sin(u) * rho, 0.0f};
        }
        // The ring angles are the same at every path point, so their sines and cosines are
        // computed once, R times instead of P * R.
        std::vector<float> ringSin(R);
        std::vector<float> ringCos(R);
        for (uint32_t q = 0; q < R; ++q)
        {
            const float fTheta = static_cast<float>(q) / static_cast<float>(R) * TWO_PI;
            ringSin[q] = std::sin(fTheta);
            ringCos[q] = std::cos(fTheta);
        }

        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        for (uint32_t p = 0; p < P; ++p)
        {
            // The direction of the curve, taken from the point before to the point after. Adding P
            // before subtracting 1 keeps the unsigned index from wrapping below zero at p = 0,
            // where the point before is P - 1.
            const Vec tangent = Normalised(path[(p + 1) % P] - path[(p + P - 1) % P]);
            Vec normal(tangent.y, -tangent.x, 0.0f);
            // The tangent is zero when both neighbours coincide, as they do with two path
            // segments. The fixed direction stands in then; a zero normal would collapse the ring
            // onto the path point.
            if (SquaredLength(normal) < 0.0001f)
                normal = {1.0f, 0.0f, 0.0f};
            normal = Normalised(normal);
            // The normal lies in the XY plane at a right angle to the tangent, so this cross
            // product points along +z. Together they span the plane the ring is drawn in.
            const Vec binormal = Normalised(Cross(normal, tangent));
            for (uint32_t q = 0; q < R; ++q)
            {
                const uint32_t uiVertex = p * R + q;
                // A unit direction when normal and binormal are both unit vectors, so it serves
                // both as the vertex normal and, scaled by the tube radius, as the offset from the
                // path.
                const Vec n = binormal * ringSin[q] + normal * ringCos[q];
                writer.Position(uiVertex, path[p] + n * fTubeRadius);
                writer.Normal(uiVertex, n);
                writer.UV(uiVertex, static_cast<float>(p) / static_cast<float>(P), static_cast<float>(q) / static_cast<float>(R));
                writer.DiffuseColor(uiVertex);
            }
        }

        CIndexBufferCPU& indices = *pGeometry->GetIndexBufferCPU();
        uint32_t uiTriangle = 0;
        for (uint32_t h = 0; h < P; ++h)
        {
            // The last ring joins the first, and qn below closes each ring in the same way. That
            // is why P * R vertices carry exactly 2 * P * R triangles.
            const uint32_t hn = (h + 1) % P;
            for (uint32_t q = 0; q < R; ++q)
            {
                const uint32_t qn = (q + 1) % R;
                indices.SetTriangle(uiTriangle++, h * R + q, hn * R + q, h * R + qn);
                indices.SetTriangle(uiTriangle++, h * R + qn, hn * R + q, hn * R + qn);
            }
        }
        return pGeometry;
    }

    CGeometry* BuildCylinder(const SGeometryStyle& style, float fRadius, float fHeight, int32_t iSlices, int32_t iStacks,
                             int32_t iAxis)
    {
        constexpr const char* NAME = "GEOMETRY_CYLINDER";
        // Ring angles divide by slices - 1 and ring heights by stacks - 1.
        if (!CheckCount(NAME, "slices", iSlices, 2) || !CheckCount(NAME, "stacks", iStacks, 2))
            return nullptr;
        const uint32_t S = static_cast<uint32_t>(iSlices);
        const uint32_t n = static_cast<uint32_t>(iStacks);
        // One centre vertex for each end plus n + 1 rings of S vertices. The indices cover two
        // fans of S triangles and n bands of 2 * S. With S = 4 and n = 2 that is 14 vertices and
        // 72 indices: 8 fan and 16 band triangles.
        const uint64_t uiVertices = static_cast<uint64_t>(S) * (n + 1) + 2;
        const uint64_t uiIndices = (6 * static_cast<uint64_t>(n) + 6) * S;
        // The index buffer comes after the vertices here, so both sizes are
        // checked before either is made.
        if (!CheckSize(NAME, uiVertices, GetVertexFormat(style), uiIndices))
            return nullptr;
        // Cannot come back null: the same vertex count and format have just passed CheckSize.
        CGeometry* pGeometry = NewGeometry(NAME, style, uiVertices, 0, false);
        pGeometry->SetName("VBUFFER_CYLINDER");

        const uint32_t uiLastCentre = S * (n + 1) + 1;
        // The height of the ring h = n, by the same formula as in the ring loop below, so the
        // closing centre lies in the plane of the last ring. The two expressions must change
        // together.
        const float fTop = -fHeight / 2.0f + static_cast<float>(n) * fHeight / static_cast<float>(n - 1);
        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        // The axis number picks x, y or z as the cylinder's length. Along x and z the height is
        // negated, here for the centres and below for the rings, so the signs in both switches
        // have to agree.
        switch (iAxis)
        {
        case 0: writer.Position(0, {fHeight / 2.0f, 0.0f, 0.0f}); writer.Position(uiLastCentre, {-fTop, 0.0f, 0.0f}); break;
        case 1: writer.Position(0, {0.0f, -fHeight / 2.0f, 0.0f}); writer.Position(uiLastCentre, {0.0f, fTop, 0.0f}); break;
        case 2: writer.Position(0, {0.0f, 0.0f, fHeight / 2.0f}); writer.Position(uiLastCentre, {0.0f, 0.0f, -fTop}); break;
        default: break;
        }
        for (uint32_t uiCentre : {0u, uiLastCentre})
        {
            writer.UV(uiCentre, 0.5f, 0.5f);
            writer.Diffuse(uiCentre);
        }

        std::vector<float> ringSin(S);
        std::vector<float> ringCos(S);
        std::vector<float> ringU(S);
        for (uint32_t j = 0; j < S; ++j)
        {
            // Dividing by S - 1 puts the last slice on the first one's place, but with u = 1
            // instead of 0, so a texture can close without running backwards. Five slices lie at
            // 0, 90, 180, 270 and 360 degrees.
            const float fTheta = static_cast<float>(j) * TWO_PI / static_cast<float>(S - 1);
            ringSin[j] = std::sin(fTheta) * fRadius;
            ringCos[j] = std::cos(fTheta) * fRadius;
            ringU[j] = fTheta / TWO_PI;
        }
        for (uint32_t h = 0; h <= n; ++h)
        {
            const float y = -fHeight / 2.0f + static_cast<float>(h) * fHeight / static_cast<float>(n - 1);
            const float v = static_cast<float>(h) / static_cast<float>(n);
            for (uint32_t j = 0; j < S; ++j)
            {
                // Vertex 0 is the first centre, so the rings start at 1. The index loops repeat
                // this offset.
                const uint32_t uiVertex = 1 + h * S + j;
                const float s = ringSin[j];
                const float c = ringCos[j];
                switch (iAxis)
                {
                case 0: writer.Position(uiVertex, {-y, s, c}); break;
                case 1: writer.Position(uiVertex, {s, y, c}); break;
                case 2: writer.Position(uiVertex, {s, c, -y}); break;
                default: break;
                }
                writer.UV(uiVertex, ringU[j], v);
                writer.Diffuse(uiVertex);
            }
        }

        auto* pIndices = new CIndexBufferCPU(INDEX_SIZE, static_cast<uint32_t>(uiIndices));
        pIndices->SetName(NAME);
        // The slice after the last is slice 0, which keeps the indices inside their own ring.
        auto next = [S](uint32_t j) { return j + 1 < S ? j + 1 : 0; };
        uint32_t uiTriangle = 0;
        for (uint32_t j = 0; j < S; ++j)
            pIndices->SetTriangle(uiTriangle++, 0, 1 + j, 1 + next(j));
        for (uint32_t h = 0; h < n; ++h)
        {
            // u and v are the first vertices of the rings h and h + 1 here, not texture
            // coordinates.
            const uint32_t u = 1 + h * S;
            const uint32_t v = u + S;
            for (uint32_t j = 0; j < S; ++j)
            {
                pIndices->SetTriangle(uiTriangle++, u + j, u + next(j), v + j);
                pIndices->SetTriangle(uiTriangle++, u + next(j), v + next(j), v + j);
            }
        }
        const uint32_t w = 1 + n * S;
        for (uint32_t j = 0; j < S; ++j)
            pIndices->SetTriangle(uiTriangle++, uiLastCentre, w + j, w + next(j));
        // Ownership passes to the geometry here; until then the builder alone holds the index
        // buffer.
        pGeometry->SetIndexBufferCPU(pIndices);
        // Replaces the name set after NewGeometry, so the finished geometry is called
        // IBUFFER_CYLINDER while both its buffers are named GEOMETRY_CYLINDER.
        pGeometry->SetName("IBUFFER_CYLINDER");
        return pGeometry;
    }

    CGeometry* BuildSphere(const SGeometryStyle& style, float fRadius, int32_t iStacks, int32_t iSlices)
    {
        constexpr const char* NAME = "GEOMETRY_SPHERE";
        if (!CheckCount(NAME, "stacks", iStacks, 2) || !CheckCount(NAME, "slices", iSlices, 2))
            return nullptr;
        const uint32_t uiStacks = static_cast<uint32_t>(iStacks);
        const uint32_t uiSlices = static_cast<uint32_t>(iSlices);
        // One row and one column more than there are segments. The extra column repeats the
        // positions of the first with u = 1, so the texture has a proper seam. 2 stacks and 4
        // slices make 3 * 5 = 15 vertices and 48 indices.
        const uint64_t uiVertices = (static_cast<uint64_t>(uiStacks) + 1) * (static_cast<uint64_t>(uiSlices) + 1);
        CGeometry* pGeometry = NewGeometry(NAME, style, uiVertices, 6 * static_cast<uint64_t>(uiStacks) * uiSlices, true);
        if (pGeometry == nullptr)
            return nullptr;

        std::vector<float> sliceSin(uiSlices + 1);
        std::vector<float> sliceCos(uiSlices + 1);
        for (uint32_t j = 0; j <= uiSlices; ++j)
        {
            const float fTheta = static_cast<float>(j) * TWO_PI / static_cast<float>(uiSlices);
            sliceSin[j] = std::sin(fTheta);
            sliceCos[j] = std::cos(fTheta);
        }
        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        for (uint32_t i = 0; i <= uiStacks; ++i)
        {
            // Half a turn from pole to pole: row 0 is the +y pole, the last row the -y pole. The
            // vertices of a pole row share one place but keep their own u.
            const float fPhi = static_cast<float>(i) * PI / static_cast<float>(uiStacks);
            const float fSinPhi = std::sin(fPhi);
            const float fCosPhi = std::cos(fPhi);
            for (uint32_t j = 0; j <= uiSlices; ++j)
            {
                const uint32_t uiVertex = i * (uiSlices + 1) + j;
                const Vec position(sliceCos[j] * fSinPhi * fRadius, fCosPhi * fRadius, sliceSin[j] * fSinPhi * fRadius);
                writer.Position(uiVertex, position);
                // The sphere is centred on the origin, so the direction of the position is the
                // normal. A radius of 0 leaves it zero.
                writer.Normal(uiVertex, Normalised(position));
                writer.UV(uiVertex, static_cast<float>(j) / static_cast<float>(uiSlices),
                          static_cast<float>(i) / static_cast<float>(uiStacks));
                writer.DiffuseColor(uiVertex);
            }
        }

        CIndexBufferCPU& indices = *pGeometry->GetIndexBufferCPU();
        uint32_t uiTriangle = 0;
        for (uint32_t i = 0; i < uiStacks; ++i)
        {
            const uint32_t a = i * (uiSlices + 1);
            const uint32_t b = a + uiSlices + 1;
            for (uint32_t j = 0; j < uiSlices; ++j)
            {
                // Two triangles between the rows a and b, counter-clockwise from outside for a
                // positive radius. Next to a pole one of the two has practically no area, because
                // two of its corners meet there; it is still written, so the index count stays the
                // same for each stack.
                indices.SetTriangle(uiTriangle++, a + j, b + j + 1, b + j);
                indices.SetTriangle(uiTriangle++, a + j, a + j + 1, b + j + 1);
            }
        }
        return pGeometry;
    }

    CGeometry* BuildTorus(const SGeometryStyle& style, float fRadius, float fRingRadius, int32_t iTubeSegments,
                          int32_t iRings)
    {
        constexpr const char* NAME = "GEOMETRY_TORUS";
        if (!CheckCount(NAME, "tube segments", iTubeSegments, 2) || !CheckCount(NAME, "rings", iRings, 2))
            return nullptr;
        const uint32_t T = static_cast<uint32_t>(iTubeSegments);
        const uint32_t n = static_cast<uint32_t>(iRings);
        // Both directions repeat their first vertices at the end, so u and v reach 1 on vertices
        // of their own. The index loops therefore need no wrap-around: j + 1 and k + 1 stay inside
        // the buffer.
        const uint64_t uiVertices = (static_cast<uint64_t>(n) + 1) * (static_cast<uint64_t>(T) + 1);
        CGeometry* pGeometry = NewGeometry(NAME, style, uiVertices, 6 * static_cast<uint64_t>(n) * T, true);
        if (pGeometry == nullptr)
            return nullptr;

        std::vector<float> tubeSin(T + 1);
        std::vector<float> tubeCos(T + 1);
        for (uint32_t k = 0; k <= T; ++k)
        {
            const float fTheta = static_cast<float>(k) * TWO_PI / static_cast<float>(T);
            tubeSin[k] = std::sin(fTheta);
            tubeCos[k] = std::cos(fTheta);
        }
        CVertexWriter writer(*pGeometry->GetVertexBufferCPU(), style);
        for (uint32_t j = 0; j <= n; ++j)
        {
            const float fPhi = static_cast<float>(j) * TWO_PI / static_cast<float>(n);
            const float fSinPhi = std::sin(fPhi);
            const float fCosPhi = std::cos(fPhi);
            for (uint32_t k = 0; k <= T; ++k)
            {
                const uint32_t uiVertex = j * (T + 1) + k;
                // The distance from the y axis. fRadius reaches to the middle of the tube and
                // fRingRadius is the tube's own radius: with 3 and 1 the distance runs from 4 on
                // the outside, at k = 0, to 2 on the inside.
                const float fDistance = fRadius + fRingRadius * tubeCos[k];
                writer.Position(uiVertex, {fCosPhi * fDistance, fRingRadius * tubeSin[k], fSinPhi * fDistance});
                writer.UV(uiVertex, static_cast<float>(j) / static_cast<float>(n), static_cast<float>(k) / static_cast<float>(T));
            }
        }

        // Unsigned 32-bit indices: a fine torus has far more than 32767 vertices.
        CIndexBufferCPU& indices = *pGeometry->GetIndexBufferCPU();
        uint32_t uiTriangle = 0;
        for (uint32_t j = 0; j < n; ++j)
        {
            for (uint32_t k = 0; k < T; ++k)
            {
                // a and b are the same place on the tube in the rings j and j + 1; a full ring is
                // T + 1 vertices long.
                const uint32_t a = j * (T + 1) + k;
                const uint32_t b = (j + 1) * (T + 1) + k;
                indices.SetTriangle(uiTriangle++, a, a + 1, b);
                indices.SetTriangle(uiTriangle++, a + 1, b + 1, b);
            }
        }
        return pGeometry;
    }

    CGeometry* BuildGeometryFromDesc(const SGeometryDesc& desc, CAssetsManager* pManager)
    {
        const SGeometryStyle& style = desc.m_Style;
        const uint64_t uiVertices = desc.m_Vertices.size();
        // Three indices per polygon, whatever number the polygon lists: of a longer one just the
        // first three are drawn.
        const uint64_t uiIndices = 3 * static_cast<uint64_t>(desc.m_Polygons.size());
        // Checked before the geometry is made, so that a description that is too large does not
        // leave a geometry without buffers filed by the factory.
        if (!CheckSize("geometry", uiVertices, GetVertexFormat(style), uiIndices))
            return nullptr;

        // The factory files what it makes; without a manager the caller owns it.
        CGeometry* pGeometry = pManager != nullptr ? GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreateGeometry(pManager)
                                                   : new CGeometry(GEOMETRY_LAYOUT);
        if (pGeometry == nullptr)
            return nullptr;
        auto* pVertices = new CVertexBufferCPU(GetVertexFormat(style), static_cast<uint32_t>(uiVertices));
        CVertexWriter writer(*pVertices, style);
        for (uint32_t i = 0; i < uiVertices; ++i)
        {
            const SGeometryVertex& vertex = desc.m_Vertices[i];
            writer.Position(i, vertex.m_Position);
            writer.UV(i, vertex.m_UV.x, vertex.m_UV.y);
            writer.Normal(i, vertex.m_Normal);
            writer.Diffuse(i);
        }
        pGeometry->SetVertexBufferCPU(pVertices);

        auto* pIndices = new CIndexBufferCPU(INDEX_SIZE, static_cast<uint32_t>(uiIndices));
        uint32_t uiOutside = 0;
        for (uint32_t p = 0; p < desc.m_Polygons.size(); ++p)
        {
            const std::vector<uint32_t>& polygon = desc.m_Polygons[p].m_Indices;
            // A polygon that is skipped, here or below, still keeps its slot of three indices.
            // They stay zero and draw nothing, and later polygons keep their place at 3 * p. Short
            // polygons are not counted in the message.
            if (polygon.size() < 3)
                continue;
            // Indices from the description are not otherwise checked, and one past the last vertex
            // would make a draw read outside the buffer. The count is reported once after the loop
            // instead of once per polygon.
            if (polygon[0] >= uiVertices || polygon[1] >= uiVertices || polygon[2] >= uiVertices)
            {
                ++uiOutside;
                continue;
            }
            pIndices->SetTriangle(p, polygon[0], polygon[1], polygon[2]);
        }
        pGeometry->SetIndexBufferCPU(pIndices);
        if (uiOutside != 0)
            SetLastMessage("Geometry %s: %u polygons name vertices it does not have", desc.m_strName.c_str(), uiOutside);

        // Comes last because it copies the CPU buffers, which must be complete by then. The result
        // is not looked at: without a device the geometry is still returned, with its CPU buffers
        // alone.
        pGeometry->UploadToGPU();
        return pGeometry;
    }

    namespace
    {
        CGeometry* MarkFullScreen(CGeometry* pGeometry)
        {
            // Lets a failed build through as null, so the Create functions can wrap the builder
            // directly.
            if (pGeometry != nullptr)
                pGeometry->SetFullScreenQuad(true);
            return pGeometry;
        }
    }

    // The quad is centred, so the corners lie at -0.5 and 0.5. This one has a colour attribute and
    // no texture coordinates, the reverse of the three below.
    CGeometry* CreateScreenAlignedQuadGeometry() { return MarkFullScreen(BuildGridQuad("ScreenAlignedQuad", 1.0f, 1.0f, true, false)); }
    // Not marked as full-screen, and neither is the billboard: they are objects with a size of
    // their own, here 0.7 and 0.85 to each side of the centre.
    CGeometry* CreateSpriteQuadGeometry() { return BuildGridQuad("SpriteQuad", 1.4f, 1.7f, false, true); }
    CGeometry* CreateBillboardQuadGeometry() { return BuildGridQuad("BillboardQuad", 38.0f, 38.0f, false, true); }
    // A size of 2 puts the corners at -1 and 1 on both axes.
    CGeometry* CreateImageQuadGeometry() { return MarkFullScreen(BuildGridQuad("ImageQuad2", 2.0f, 2.0f, false, true)); }
}
