/*
 * Builds shapes of known size and tessellation and checks their vertex and index buffers in main
 * memory. Most cases are table rows that carry a function pointer, so a shape is built when its
 * row runs and the test then owns it through a unique_ptr. One group of tests pins counts, bounds,
 * texture coordinates and normals, another the zeros left in attributes a builder does not fill.
 * The last ones cover counts that are refused, with a null result and a message, and the
 * ready-made quads.
 */
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

using Vec = CVector3<float>;
// NaN compares unequal even to itself, so this mark has to be tested with isnan, as ExpectNear
// does.
constexpr float NOT_CHECKED = std::numeric_limits<float>::quiet_NaN();
// Differs from 0, so a row could still ask for an index buffer that is present but empty.
constexpr uint32_t NO_INDEX_BUFFER = UINT32_MAX;

// Sets the three flags alone; the colour keeps the default of SGeometryStyle unless a test changes
// it.
SGeometryStyle Style(bool bUV, bool bNormal = false, bool bDiffuse = false)
{
    SGeometryStyle style;
    style.m_bUV = bUV;
    style.m_bNormal = bNormal;
    style.m_bDiffuse = bDiffuse;
    return style;
}

// A vertex picked by its index, which pins the order in which a builder writes and not just the
// outline.
struct SVertexCheck
{
    uint32_t m_uiIndex;
    Vec m_Position;
};

// One shape and tessellation: what it must hold.
struct SShapeCase
{
    // Also the source of the test's name, so it must stay distinct once punctuation has been
    // replaced.
    const char* m_szRow;
    // A plain function pointer, which a lambda converts to when it captures nothing; the arguments
    // are therefore fixed inside each row. The caller owns the result.
    CGeometry* (*m_pfnBuild)();
    const char* m_szName;
    int m_iFormat;
    // Grids, spheres and tori have one more line of vertices than cells each way: 4 x 2 cells give
    // 5 * 3 = 15. The star tube closes without a repeated seam, 128 * 12 = 1536. A cylinder has
    // stacks + 1 rings and two cap centres: 101 * 100 + 2 = 10102.
    uint32_t m_uiVertices;
    // Six for each cell, so 4 x 2 cells give 48. A cylinder adds three per slice for each cap: 8
    // slices and 3 stacks give 8 * 3 * 6 + 2 * 8 * 3 = 192.
    uint32_t m_uiIndices; // NO_INDEX_BUFFER: unindexed
    // A cylinder's rings are height / (stacks - 1) apart and there are stacks of these steps.
    // Height 4 with 3 stacks steps by 2 and runs from 2 to -4; height 2 with 100 stacks runs from
    // 1 to 1 - 200 / 99.
    Vec m_BoundsMin;      // NOT_CHECKED components are left out
    Vec m_BoundsMax;
    // Used for the bounds and for the picked vertices. It is wider for finely divided round
    // shapes, whose outermost vertices may fall just short of the exact radius.
    float m_fTolerance;
    std::vector<SVertexCheck> m_Vertices;
};

// GoogleTest picks this up for the parameter and shows the row's label in its output.
void PrintTo(const SShapeCase& row, std::ostream* pStream)
{
    *pStream << row.m_szRow;
}

// clang-format off
const SShapeCase SHAPE_CASES[] = {
    {"one-cell quad in the x-y plane",
     [] { return BuildGridGeometry(Style(true), 1, 1, 1, 1, 2); }, "GEOMETRY_QUAD", VERTEX_FORMAT_XYZ_TEX1, 4, 6,
     {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 1e-6f,
     {{0, {-0.5f, -0.5f, 0}}, {1, {0.5f, -0.5f, 0}}, {2, {-0.5f, 0.5f, 0}}, {3, {0.5f, 0.5f, 0}}}},
    {"4 x 2 grid in the y-z plane with normals",
     [] { return BuildGridGeometry(Style(false, true), 8, 2, 4, 2, 0); }, "GEOMETRY_QUAD", VERTEX_FORMAT_XYZ_NOR, 15, 48,
     {0, -1, -4}, {0, 1, 4}, 1e-6f,
     {{0, {0, -1, -4}}, {6, {0, 0, -2}}, {14, {0, 1, 4}}}},
    {"2 x 3 grid in the x-z plane, positions only",
     [] { return BuildGridGeometry(Style(false), 2, 6, 2, 3, 1); }, "GEOMETRY_QUAD", VERTEX_FORMAT_XYZ, 12, 36,
     {-1, 0, -3}, {1, 0, 3}, 1e-6f,
     {{0, {-1, 0, -3}}, {11, {1, 0, 3}}}},
    {"triangle as GEOMETRY scripts make it (plane 5)",
     [] { return BuildTriangle(Style(true), 1, 5); }, "GEOMETRY_TRIANGLE", VERTEX_FORMAT_XYZ_TEX1, 3, NO_INDEX_BUFFER,
     {-0.8660254f, -0.5f, 0}, {0.8660254f, 1, 0}, 1e-5f,
     {{0, {0.8660256f, -0.4999998f, 0}}, {2, {0, 1, 0}}}},
    {"triangle in plane 2",
     [] { return BuildTriangle(Style(false, true), 2, 2); }, "GEOMETRY_TRIANGLE", VERTEX_FORMAT_XYZ_NOR, 3, NO_INDEX_BUFFER,
     {-1.7320508f, 0, -1}, {1.7320508f, 0, 2}, 1e-5f,
     {{0, {0, 0, 2}}}},
    {"cube with texture coordinates",
     [] { return BuildCube(Style(true), 2, 4, 6); }, "GEOMETRY_CUBE", VERTEX_FORMAT_XYZ_TEX1, 36, NO_INDEX_BUFFER,
     {-1, -2, -3}, {1, 2, 3}, 1e-6f,
     {{0, {-1, 2, 3}}, {12, {-1, -2, -3}}, {35, {-1, 2, -3}}}},
    {"cube without texture coordinates",
     [] { return BuildCube(Style(false, true, true), 2, 4, 6); }, "GEOMETRY_CUBE", VERTEX_FORMAT_XYZ_NOR_DIF, 8, 36,
     {-1, -2, -3}, {1, 2, 3}, 1e-6f,
     {{0, {-1, -2, 3}}, {6, {1, 2, -3}}}},
    {"octahedron",
     [] { return BuildOctahedron(Style(false, true), 3); }, "GEOMETRY_OCTAHEDRON", VERTEX_FORMAT_XYZ_NOR, 6, 24,
     {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}, 1e-6f,
     {{0, {0, 1.5f, 0}}, {2, {-1.5f, 0, 0}}, {5, {0, 0, -1.5f}}}},
    {"star tube as GEOMETRY scripts make it (radius 10)",
     [] { return BuildStarTube(Style(true), 10, 3, 6, 1.8f, 128, 12); }, "GEOMETRY_STARTUBE", VERTEX_FORMAT_XYZ_TEX1,
     1536, 9216, {-14.8f, NOT_CHECKED, -1.8f}, {14.8f, NOT_CHECKED, 1.8f}, 1e-4f,
     {{0, {14.8f, 0, 0}}, {3, {13, 0, 1.8f}}}},
    {"cylinder as GEOMETRY scripts make it (axis 2)",
     [] { return BuildCylinder(Style(true), 1, 2, 100, 100, 2); }, "IBUFFER_CYLINDER", VERTEX_FORMAT_XYZ_TEX1,
     10102, 60600, {-1, -1, 1 - 200.0f / 99}, {1, 1, 1}, 1e-3f,
     {{0, {0, 0, 1}}, {1, {0, 1, 1}}, {1 + 100 * 100, {0, 1, 1 - 200.0f / 99}}, {10101, {0, 0, 1 - 200.0f / 99}}}},
    {"cylinder along axis 0",
     [] { return BuildCylinder(Style(false), 0.5f, 4, 8, 3, 0); }, "IBUFFER_CYLINDER", VERTEX_FORMAT_XYZ, 34, 192,
     {-4, NOT_CHECKED, NOT_CHECKED}, {2, NOT_CHECKED, 0.5f}, 1e-5f,
     {{0, {2, 0, 0}}, {1, {2, 0, 0.5f}}, {33, {-4, 0, 0}}}},
    {"cylinder along axis 1",
     [] { return BuildCylinder(Style(false), 1, 2, 4, 2, 1); }, "IBUFFER_CYLINDER", VERTEX_FORMAT_XYZ, 14, 72,
     {NOT_CHECKED, -1, NOT_CHECKED}, {NOT_CHECKED, 3, 1}, 1e-5f,
     {{0, {0, -1, 0}}, {1, {0, -1, 1}}, {13, {0, 3, 0}}}},
    {"sphere as GEOMETRY scripts make it",
     [] { return BuildSphere(Style(true, true), 1, 100, 100); }, "GEOMETRY_SPHERE", VERTEX_FORMAT_XYZ_NOR_TEX1,
     10201, 60000, {-1, -1, -1}, {1, 1, 1}, 1e-3f,
     {{0, {0, 1, 0}}, {100, {0, 1, 0}}, {10200, {0, -1, 0}}}},
    {"coarse sphere",
     [] { return BuildSphere(Style(false), 2, 2, 4); }, "GEOMETRY_SPHERE", VERTEX_FORMAT_XYZ, 15, 48,
     {-2, -2, -2}, {2, 2, 2}, 1e-5f,
     {{5, {2, 0, 0}}, {6, {0, 0, 2}}, {7, {-2, 0, 0}}}},
    {"torus as GEOMETRY scripts make it",
     [] { return BuildTorus(Style(true), 1, 0.25f, 100, 100); }, "GEOMETRY_TORUS", VERTEX_FORMAT_XYZ_TEX1,
     10201, 60000, {-1.25f, -0.25f, -1.25f}, {1.25f, 0.25f, 1.25f}, 1e-4f,
     {{0, {1.25f, 0, 0}}, {25, {1, 0.25f, 0}}, {50, {0.75f, 0, 0}}}},
    {"torus of more vertices than 16-bit indices reach",
     [] { return BuildTorus(Style(false), 2, 0.5f, 300, 300); }, "GEOMETRY_TORUS", VERTEX_FORMAT_XYZ,
     90601, 540000, {-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}, 1e-4f,
     {{90600, {2.5f, 0, 0}}}},
};
// clang-format on

void ExpectNear(const Vec& actual, const Vec& expected, float fTolerance)
{
    // Arrays let one loop cover the three components.
    const float a[] = {actual.x, actual.y, actual.z};
    const float e[] = {expected.x, expected.y, expected.z};
    for (int c = 0; c < 3; ++c)
    {
        // A comparison with NaN fails at any tolerance, so unchecked components must be skipped.
        // Looking at the expected value alone means that a NaN in the built geometry still fails.
        if (!std::isnan(e[c]))
        {
            EXPECT_NEAR(a[c], e[c], fTolerance) << "component " << c;
        }
    }
}

class GeometryShapes : public ::testing::TestWithParam<SShapeCase>
{
};

TEST_P(GeometryShapes, CountsBoundsAndVerticesAreTheShapes)
{
    const SShapeCase& row = GetParam();
    std::unique_ptr<CGeometry> pGeometry(row.m_pfnBuild());
    // A refused build returns null and leaves its reason as the last message, which is printed
    // here.
    ASSERT_NE(pGeometry, nullptr) << GetLastMessage();
    EXPECT_EQ(pGeometry->GetName(), row.m_szName);
    EXPECT_EQ(pGeometry->GetKind(), ASSET_KIND_GEOMETRY);
    EXPECT_EQ(pGeometry->GetPrimitiveTopology(), TOPOLOGY_TRIANGLE_LIST);
    EXPECT_EQ(pGeometry->GetVertexBufferGPU(), nullptr) << "builders do not upload";

    const CVertexBufferCPU* pVertices = pGeometry->GetVertexBufferCPU();
    ASSERT_NE(pVertices, nullptr);
    EXPECT_EQ(pVertices->GetFormat(), row.m_iFormat);
    // An ASSERT, because the picked vertices below are read by index and rely on this count.
    ASSERT_EQ(pVertices->GetVertexCount(), row.m_uiVertices);

    // Starts inside out, far beyond the shapes in the table, so the first vertex replaces both
    // limits.
    Vec min(1e30f, 1e30f, 1e30f);
    Vec max(-1e30f, -1e30f, -1e30f);
    for (uint32_t i = 0; i < pVertices->GetVertexCount(); ++i)
    {
        const Vec p = pVertices->GetPosition(i);
        min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
        max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
    }
    {
        SCOPED_TRACE("bounds min");
        ExpectNear(min, row.m_BoundsMin, row.m_fTolerance);
    }
    {
        SCOPED_TRACE("bounds max");
        ExpectNear(max, row.m_BoundsMax, row.m_fTolerance);
    }
    for (const SVertexCheck& check : row.m_Vertices)
    {
        SCOPED_TRACE("vertex " + std::to_string(check.m_uiIndex));
        ExpectNear(pVertices->GetPosition(check.m_uiIndex), check.m_Position, row.m_fTolerance);
    }

    // An unindexed shape is finished here; the checks below need an index buffer.
    if (row.m_uiIndices == NO_INDEX_BUFFER)
    {
        EXPECT_FALSE(pGeometry->HasIndexBufferCPU());
        return;
    }
    const CIndexBufferCPU* pIndices = pGeometry->GetIndexBufferCPU();
    ASSERT_NE(pIndices, nullptr);
    // Four bytes per index even for small shapes; the 300 x 300 torus needs them for its 90601
    // vertices.
    EXPECT_EQ(pIndices->GetIndexSize(), 4u);
    ASSERT_EQ(pIndices->GetIndexCount(), row.m_uiIndices);
    // Every index names a vertex, and every vertex is used up to the last one:
    // indices cut to 16 bits would wrap below it.
    uint32_t uiHighest = 0;
    for (uint32_t i = 0; i < pIndices->GetIndexCount(); ++i)
    {
        const uint32_t uiIndex = pIndices->GetIndex(i);
        ASSERT_LT(uiIndex, row.m_uiVertices) << "index " << i;
        uiHighest = std::max(uiHighest, uiIndex);
    }
    // For that torus the highest index must be 90600. Cut to 16 bits it would become 25064, and no
    // other index could exceed 65535.
    EXPECT_EQ(uiHighest, row.m_uiVertices - 1);
}

INSTANTIATE_TEST_SUITE_P(Builders, GeometryShapes, ::testing::ValuesIn(SHAPE_CASES),
                         [](const ::testing::TestParamInfo<SShapeCase>& info) {
                             // Test names take letters, digits and underscores, so "4 x 2 grid"
                             // becomes "4_x_2_grid".
                             std::string name;
                             // The cast matters: isalnum is undefined for a negative char.
                             for (const char* p = info.param.m_szRow; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(GeometryBuilders, TheOneCellQuadHasItsTextureCornersAndTriangles)
{
    std::unique_ptr<CGeometry> pQuad(BuildGridGeometry(Style(true), 1, 1, 1, 1, 2));
    ASSERT_NE(pQuad, nullptr);
    const CVertexBufferManipulator* pVertices = pQuad->GetVertexBufferCPU()->GetManipulator();
    // Vertices run along x first, from the lower left corner, while v runs downwards: the lower
    // left has (0, 1) and the upper left (0, 0).
    const float expected[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(pVertices->GetUV(i).x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(pVertices->GetUV(i).y, expected[i][1]) << i;
    }
    const CIndexBufferCPU& indices = *pQuad->GetIndexBufferCPU();
    std::vector<uint32_t> actual;
    for (uint32_t i = 0; i < indices.GetIndexCount(); ++i)
        actual.push_back(indices.GetIndex(i));
    // Two triangles that share the edge from 1 to 2. Both run clockwise when seen from positive z
    // with y up, so a change of order here would turn a face round.
    EXPECT_EQ(actual, (std::vector<uint32_t>{1, 0, 2, 1, 2, 3}));
}

TEST(GeometryBuilders, TheScriptTriangleStartsItsReversedOrderAtTheThirdCorner)
{
    std::unique_ptr<CGeometry> pTriangle(BuildTriangle(Style(true, true), 1, 5));
    ASSERT_NE(pTriangle, nullptr);
    const CVertexBufferManipulator* pVertices = pTriangle->GetVertexBufferCPU()->GetManipulator();
    // At radius 1 a texture coordinate is half the position plus 0.5. The corner at (0.8660254,
    // -0.5) gives 0.4330127 + 0.5 = 0.9330127 and -0.25 + 0.5 = 0.25.
    EXPECT_NEAR(pVertices->GetUV(0).x, 0.9330128f, 1e-6f);
    EXPECT_NEAR(pVertices->GetUV(0).y, 0.25f, 1e-6f);
    // Plane 5 turns the triangle round, so its normal points along negative z.
    EXPECT_EQ(pVertices->GetNormal(1), Vec(0, 0, -1));
}

// The texture corners depend on the angles alone: a radius of 0 or below
// gives the unit triangle's, never a NaN.
TEST(GeometryBuilders, TheTrianglesTextureCornersDoNotDependOnItsRadius)
{
    std::unique_ptr<CGeometry> pUnit(BuildTriangle(Style(true), 1, 5));
    ASSERT_NE(pUnit, nullptr);
    // Each radius would upset a mapping worked out from the scaled corners. Zero makes them one
    // point, a negative value mirrors them, and in float the square of 1e-30 underflows to 0 while
    // that of 1e20 overflows to infinity.
    const struct
    {
        const char* m_szName;
        float m_fRadius;
    } rows[] = {{"zero", 0.0f}, {"negative", -2.0f}, {"tiny", 1e-30f}, {"large", 1e20f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        std::unique_ptr<CGeometry> pTriangle(BuildTriangle(Style(true), row.m_fRadius, 5));
        // A radius of 0 or below is accepted, unlike the counts that are refused further down.
        ASSERT_NE(pTriangle, nullptr);
        for (uint32_t i = 0; i < 3; ++i)
        {
            const auto uv = pTriangle->GetVertexBufferCPU()->GetManipulator()->GetUV(i);
            const auto unit = pUnit->GetVertexBufferCPU()->GetManipulator()->GetUV(i);
            // The comparison is corner by corner with the unit triangle, so a changed corner order
            // would fail as well.
            EXPECT_NEAR(uv.x, unit.x, 1e-6f) << "corner " << i;
            EXPECT_NEAR(uv.y, unit.y, 1e-6f) << "corner " << i;
        }
    }
}

TEST(GeometryBuilders, TheTexturedCubeGivesEachFaceItsOwnCornersAndNormalisedPositionsAsNormals)
{
    std::unique_ptr<CGeometry> pCube(BuildCube(Style(true, true), 2, 2, 2));
    ASSERT_NE(pCube, nullptr);
    const CVertexBufferManipulator* pVertices = pCube->GetVertexBufferCPU()->GetManipulator();
    // Face 1 starts at (0, 1), face 3 at (1, 0): the same corner (-,-,-) has
    // another texture corner on each face it belongs to.
    EXPECT_FLOAT_EQ(pVertices->GetUV(0).x, 0);
    EXPECT_FLOAT_EQ(pVertices->GetUV(0).y, 1);
    // Vertices come six to a face, so 7 is the second of face 2 and 12 the first of face 3.
    EXPECT_FLOAT_EQ(pVertices->GetUV(7).x, 0); // face 2's (-,-,-)
    EXPECT_FLOAT_EQ(pVertices->GetUV(7).y, 0);
    EXPECT_FLOAT_EQ(pVertices->GetUV(12).x, 1); // face 3's (-,-,-)
    EXPECT_FLOAT_EQ(pVertices->GetUV(12).y, 0);
    // With all sides 2, vertex 0 lies at (-1, 1, 1), at a distance of sqrt(3) from the centre. Its
    // normal is that position divided by the distance, about 0.577 in each component, and not the
    // direction of its face.
    const float f = 1 / std::sqrt(3.0f);
    ExpectNear(pVertices->GetNormal(0), {-f, f, f}, 1e-6f);
}

TEST(GeometryBuilders, TheCylinderWritesThePackedStyleColourAndItsRingCoordinates)
{
    SGeometryStyle style = Style(true, false, true);
    // Unequal channels, so that a colour packed in another order would not compare equal.
    style.m_Color.Set(1.0f, 0.5f, 0.0f, 1.0f);
    std::unique_ptr<CGeometry> pCylinder(BuildCylinder(style, 1, 2, 5, 4, 2));
    ASSERT_NE(pCylinder, nullptr);
    const CVertexBufferManipulator* pVertices = pCylinder->GetVertexBufferCPU()->GetManipulator();
    // Includes the two cap centres, which are written apart from the rings.
    for (uint32_t i = 0; i < pCylinder->GetVertexBufferCPU()->GetVertexCount(); ++i)
        ASSERT_EQ(pVertices->GetDiffuse(i), style.m_Color.ToRGB()) << i;
    // Vertex 0 is the centre of the first cap and takes the middle of the texture's width.
    EXPECT_FLOAT_EQ(pVertices->GetUV(0).x, 0.5f);
    // Ring 2, slice 1 of 5: a quarter turn, half-way up the four stacks.
    EXPECT_FLOAT_EQ(pVertices->GetUV(1 + 2 * 5 + 1).x, 0.25f);
    // The index is 1 + 2 * 5 + 1 = 12, as the cap centre takes 0 and each ring takes 5. The slice
    // gives u = 1 / (5 - 1), since the last slice closes the full turn, and the ring gives v = 2 /
    // 4.
    EXPECT_FLOAT_EQ(pVertices->GetUV(1 + 2 * 5 + 1).y, 0.5f);
}

// Attributes that a style asks for and a builder has no value for.
struct SUnwrittenCase
{
    const char* m_szRow;
    CGeometry* (*m_pfnBuild)();
    // The flags mark what must stay zero, not what the style asks for. The torus row requests all
    // three attributes but leaves this check off for texture coordinates, which its builder does
    // write.
    bool m_bNormal;
    bool m_bDiffuse;
    bool m_bUV;
};

const SUnwrittenCase UNWRITTEN_CASES[] = {
    {"torus normals and colours", [] { return BuildTorus(Style(true, true, true), 1, 0.25f, 8, 8); }, true, true, false},
    {"cylinder normals", [] { return BuildCylinder(Style(false, true), 1, 2, 8, 4, 2); }, true, false, false},
    {"grid colours", [] { return BuildGridGeometry(Style(false, false, true), 1, 1, 3, 3, 2); }, false, true, false},
    {"triangle colours", [] { return BuildTriangle(Style(false, false, true), 1, 4); }, false, true, false},
    {"octahedron texture coordinates and colours", [] { return BuildOctahedron(Style(true, true, true), 1); }, false, true, true},
    {"sphere colours", [] { return BuildSphere(Style(false, false, true), 1, 4, 4); }, false, true, false},
    {"uv-less cube colours", [] { return BuildCube(Style(false, false, true), 1, 1, 1); }, false, true, false},
};

// Unwritten attributes have to be a definite zero, so that the same call gives the same buffer
// each time.
TEST(GeometryBuilders, AttributesABuilderHasNoValueForAreZero)
{
    for (const SUnwrittenCase& row : UNWRITTEN_CASES)
    {
        SCOPED_TRACE(row.m_szRow);
        std::unique_ptr<CGeometry> pGeometry(row.m_pfnBuild());
        ASSERT_NE(pGeometry, nullptr);
        const CVertexBufferManipulator* pVertices = pGeometry->GetVertexBufferCPU()->GetManipulator();
        for (uint32_t i = 0; i < pGeometry->GetVertexBufferCPU()->GetVertexCount(); ++i)
        {
            // An attribute is read just where its flag is set, and each row's style asks for the
            // attributes it flags, so the vertex format has them.
            if (row.m_bNormal)
            {
                // Vec() serves as the zero vector.
                ASSERT_EQ(pVertices->GetNormal(i), Vec()) << i;
            }
            if (row.m_bDiffuse)
            {
                ASSERT_EQ(pVertices->GetDiffuse(i), 0u) << i;
            }
            if (row.m_bUV)
            {
                ASSERT_EQ(pVertices->GetUV(i).x, 0.0f) << i;
                ASSERT_EQ(pVertices->GetUV(i).y, 0.0f) << i;
            }
        }
    }
}

// Counts a shape cannot be built with, and the message that says so.
struct SRefusedCase
{
    const char* m_szRow;
    CGeometry* (*m_pfnBuild)();
    // A part of the message, not the whole of it.
    const char* m_szMessage;
};

// The least count differs by shape: one column is enough for a grid, while a cylinder refuses one
// slice and one stack, where the divisor slices - 1 or stacks - 1 would be 0. In the large rows
// the totals must be worked out in more than 32 bits: 70001 * 70001 = 4900140001 would wrap to
// 605172705 and pass for a possible count, and 3 rings of 2000000000 plus 2 give 6000000002.
const SRefusedCase REFUSED_CASES[] = {
    {"grid without columns", [] { return BuildGridGeometry(Style(true), 1, 1, 0, 1, 2); }, "GEOMETRY_QUAD: segments x of 0"},
    {"grid of negative rows", [] { return BuildGridGeometry(Style(true), 1, 1, 1, -3, 2); }, "GEOMETRY_QUAD: segments y of -3"},
    {"cylinder of one slice", [] { return BuildCylinder(Style(true), 1, 1, 1, 10, 2); }, "GEOMETRY_CYLINDER: slices of 1"},
    {"cylinder of one stack", [] { return BuildCylinder(Style(true), 1, 1, 10, 1, 2); }, "GEOMETRY_CYLINDER: stacks of 1"},
    {"cylinder of no slices", [] { return BuildCylinder(Style(true), 1, 1, 0, 10, 2); }, "GEOMETRY_CYLINDER: slices of 0"},
    {"sphere of one stack", [] { return BuildSphere(Style(true), 1, 1, 10); }, "GEOMETRY_SPHERE: stacks of 1"},
    {"sphere of no slices", [] { return BuildSphere(Style(true), 1, 10, 0); }, "GEOMETRY_SPHERE: slices of 0"},
    {"torus of one tube segment", [] { return BuildTorus(Style(true), 1, 0.2f, 1, 10); }, "GEOMETRY_TORUS: tube segments of 1"},
    {"torus of no rings", [] { return BuildTorus(Style(true), 1, 0.2f, 10, 0); }, "GEOMETRY_TORUS: rings of 0"},
    {"star tube of one path segment", [] { return BuildStarTube(Style(true), 1, 0.3f, 6, 0.2f, 1, 12); }, "GEOMETRY_STARTUBE: path segments of 1"},
    {"star tube of no ring segments", [] { return BuildStarTube(Style(true), 1, 0.3f, 6, 0.2f, 128, 0); }, "GEOMETRY_STARTUBE: ring segments of 0"},
    {"torus too large for a buffer", [] { return BuildTorus(Style(true), 1, 0.2f, 70000, 70000); }, "GEOMETRY_TORUS: 4900140001 vertices"},
    {"cylinder too large for a buffer", [] { return BuildCylinder(Style(true), 1, 1, 2000000000, 2, 2); }, "GEOMETRY_CYLINDER: 6000000002 vertices"},
};

TEST(GeometryBuilders, CountsAShapeCannotBeBuiltWithGiveNoGeometryAndSaySo)
{
    for (const SRefusedCase& row : REFUSED_CASES)
    {
        SCOPED_TRACE(row.m_szRow);
        // Cleared for each row, so the message of the row before cannot satisfy this one.
        ClearLastMessage();
        // Held in a unique_ptr so that a geometry built against expectation is still freed.
        std::unique_ptr<CGeometry> pGeometry(row.m_pfnBuild());
        EXPECT_EQ(pGeometry, nullptr);
        // Looks for the text anywhere in the message and prints the message if it is not there.
        EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
    }
}

TEST(GeometryBuilders, TheBuiltInQuadsAreOneCellGridsOfTheirSizeAndStyle)
{
    struct SQuadCase
    {
        CGeometry* (*m_pfnCreate)();
        const char* m_szName;
        int m_iFormat;
        // Half sizes, as the corners are compared with them directly: the sprite quad measures 1.4
        // by 1.7.
        float m_fHalfWidth;
        float m_fHalfHeight;
    };
    const SQuadCase cases[] = {
        {&CreateScreenAlignedQuadGeometry, "ScreenAlignedQuad", VERTEX_FORMAT_XYZ_DIF, 0.5f, 0.5f},
        {&CreateSpriteQuadGeometry, "SpriteQuad", VERTEX_FORMAT_XYZ_TEX1, 0.7f, 0.85f},
        {&CreateBillboardQuadGeometry, "BillboardQuad", VERTEX_FORMAT_XYZ_TEX1, 19.0f, 19.0f},
        {&CreateImageQuadGeometry, "ImageQuad2", VERTEX_FORMAT_XYZ_TEX1, 1.0f, 1.0f},
    };
    for (const SQuadCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        std::unique_ptr<CGeometry> pQuad(row.m_pfnCreate());
        ASSERT_NE(pQuad, nullptr);
        EXPECT_EQ(pQuad->GetName(), row.m_szName);
        // One cell has 2 * 2 corners. An ASSERT, since vertex 3 is read below.
        ASSERT_EQ(pQuad->GetVertexBufferCPU()->GetVertexCount(), 4u);
        EXPECT_EQ(pQuad->GetVertexBufferCPU()->GetFormat(), row.m_iFormat);
        EXPECT_EQ(pQuad->GetIndexBufferCPU()->GetIndexCount(), 6u);
        // Vertices 0 and 3 are opposite corners. With one at minus and the other at plus the half
        // size, the quad has the right size and is centred on the origin in the x-y plane.
        ExpectNear(pQuad->GetVertexBufferCPU()->GetPosition(0), {-row.m_fHalfWidth, -row.m_fHalfHeight, 0}, 1e-6f);
        ExpectNear(pQuad->GetVertexBufferCPU()->GetPosition(3), {row.m_fHalfWidth, row.m_fHalfHeight, 0}, 1e-6f);
    }
}

} // namespace
