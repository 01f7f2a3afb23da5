/*
 * Checks the sponge builder and the vertex deformers through their CPU buffers. A sponge is built
 * for a given style and level, and its counts are compared with a closed formula instead of a
 * second cell walk. The deformer adds random jitter, so its tests ask whether a result lies on one
 * of a few allowed steps, not at one exact position. Built and deformed geometries arrive as raw
 * pointers that the tests put into unique_ptr at once.
 */
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_GeometryDeformers.h"
#include "Assets/kv_MengerSponge.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Korvane;

namespace {

using Vec = CVector3<float>;

SGeometryStyle Style(bool bUV, bool bNormal, bool bDiffuse)
{
    SGeometryStyle style;
    style.m_bUV = bUV;
    style.m_bNormal = bNormal;
    style.m_bDiffuse = bDiffuse;
    return style;
}

// Faces of a level-n sponge on the outside of its solid cells: 2 x 20^n + 4 x 8^n
// (worked out from the sponge's surface area, independently of the cell walk).
uint32_t SpongeFaces(uint32_t uiLevel)
{
    // Level 0 gives 2 + 4 = 6, the faces of a plain cube; level 1 gives 40 + 32 = 72 and level 3
    // gives 16000 + 2048 = 18048. The result is 32-bit, and 20^n no longer fits from level 8 on.
    uint32_t ui20 = 1, ui8 = 1;
    for (uint32_t i = 0; i < uiLevel; ++i)
    {
        ui20 *= 20;
        ui8 *= 8;
    }
    return 2 * ui20 + 4 * ui8;
}

struct SSpongeCase
{
    const char* m_szRow;
    SGeometryStyle m_Style;
    int m_iFormat;
};

const SSpongeCase SPONGE_CASES[] = {
    {"the trees' default, XYZ_TEX1", Style(true, false, false), VERTEX_FORMAT_XYZ_TEX1},
    {"no texture coordinates, 12-byte XYZ", Style(false, false, false), VERTEX_FORMAT_XYZ},
    {"normals without UV, XYZ_NOR", Style(false, true, false), VERTEX_FORMAT_XYZ_NOR},
    {"everything, XYZ_NOR_DIF_TEX1", Style(true, true, true), VERTEX_FORMAT_XYZ_NOR_DIF_TEX1},
};

TEST(MengerSponge, CellsAreEmptyWhereTwoBaseThreeDigitsAreOne)
{
    struct SCell
    {
        uint32_t x, y, z;
        bool m_bSolid;
    };
    // In base three 13 is 111, 10 is 101 and 9 is 100. (10, 1, 0) is empty because x and y both
    // end in 1, and (9, 0, 9) because x and z share a 1 in the third digit from the right. (4, 0,
    // 0) stays solid: its ones are all in x, and one coordinate alone makes no hole.
    const SCell cells[] = {
        {0, 0, 0, true}, {1, 0, 0, true}, {1, 1, 0, false}, {13, 13, 13, false}, {1, 1, 1, false},
        {26, 26, 26, true}, {4, 4, 0, false}, {3, 3, 0, false}, {10, 1, 0, false}, {9, 0, 9, false},
        {2, 2, 2, true}, {4, 0, 0, true}, {9, 0, 26, true},
    };
    for (const SCell& cell : cells)
        EXPECT_EQ(IsMengerSpongeCellSolid(cell.x, cell.y, cell.z), cell.m_bSolid) << cell.x << " " << cell.y << " " << cell.z;
}

TEST(MengerSponge, CountsPerLevelAndFormatWriteEveryVertexInsideItsBuffer)
{
    for (const SSpongeCase& row : SPONGE_CASES)
        for (uint32_t uiLevel = 0; uiLevel <= MENGER_SPONGE_LEVEL; ++uiLevel)
        {
            SCOPED_TRACE(std::string(row.m_szRow) + ", level " + std::to_string(uiLevel));
            std::unique_ptr<CGeometry> pSponge(BuildMengerSponge(row.m_Style, 2.0f, uiLevel));
            ASSERT_NE(pSponge, nullptr);
            EXPECT_EQ(pSponge->GetName(), "GEOMETRY_BOX");
            EXPECT_EQ(pSponge->GetPrimitiveTopology(), 4);

            const uint32_t uiFaces = SpongeFaces(uiLevel);
            const CVertexBufferCPU& vertices = *pSponge->GetVertexBufferCPU();
            EXPECT_EQ(vertices.GetFormat(), row.m_iFormat);
            // A face has four vertices of its own and shares none with its neighbours, so the
            // level 0 cube has 24 vertices and 36 indices.
            ASSERT_EQ(vertices.GetVertexCount(), 4 * uiFaces);
            EXPECT_EQ(vertices.GetSize(), 4 * uiFaces * GetVertexFormatStride(row.m_iFormat));

            // The indices stay on the CPU, so deformers and uploads find them.
            ASSERT_TRUE(pSponge->HasIndexBufferCPU());
            const CIndexBufferCPU& indices = *pSponge->GetIndexBufferCPU();
            EXPECT_EQ(indices.GetName(), "Geometry_MengerSponge");
            // A level 3 sponge needs 4 x 18048 = 72192 vertices, more than a 16-bit index can
            // address.
            EXPECT_EQ(indices.GetIndexSize(), 4u);
            ASSERT_EQ(indices.GetIndexCount(), 6 * uiFaces);
            // The largest index must be exactly the last vertex: a lower one leaves vertices that
            // no triangle uses, a higher one points past the buffer. Level 0 gives 23.
            uint32_t uiMax = 0;
            for (uint32_t i = 0; i < indices.GetIndexCount(); ++i)
                uiMax = std::max(uiMax, indices.GetIndex(i));
            EXPECT_EQ(uiMax, 4 * uiFaces - 1);

            // 97 leaves a remainder of 1 when divided by 4, so the samples move through the
            // corners of a face: vertices 0, 97 and 194 are corners 0, 1 and 2. Level 0 has 24
            // vertices, so only vertex 0 is looked at.
            for (uint32_t i = 0; i < vertices.GetVertexCount(); i += 97)
            {
                const Vec p = vertices.GetPosition(i);
                EXPECT_LE(std::fabs(p.x), 2.0f);
                EXPECT_LE(std::fabs(p.y), 2.0f);
                EXPECT_LE(std::fabs(p.z), 2.0f);
            }
            EXPECT_EQ(pSponge->GetVertexBufferGPU(), nullptr) << "building uploads nothing";
            EXPECT_EQ(pSponge->GetIndexBufferGPU(), nullptr);
        }
}

TEST(MengerSponge, TheFirstFaceIsTheOuterMinusXFaceOfTheFirstCell)
{
    // No level is passed, so this also pins the default: 27 cells along an edge are 3^3, which is
    // level 3. The size argument is half the edge, hence a span of 2 and cells of about 0.0741.
    std::unique_ptr<CGeometry> pSponge(BuildMengerSponge(Style(true, true, true), 1.0f));
    ASSERT_NE(pSponge, nullptr);
    const CVertexBufferCPU& vertices = *pSponge->GetVertexBufferCPU();
    const CVertexBufferManipulator& manipulator = *vertices.GetManipulator();
    // Corners (0,0,0) (0,0,1) (0,1,1) (0,1,0) of cell (0, 0, 0), a 27th of the span apart.
    const float fStep = 2.0f / 27.0f;
    const Vec expected[4] = {{-1, -1, -1}, {-1, -1, -1 + fStep}, {-1, -1 + fStep, -1 + fStep}, {-1, -1 + fStep, -1}};
    const SFloat2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Vec p = vertices.GetPosition(i);
        EXPECT_NEAR(p.x, expected[i].x, 1e-6f);
        EXPECT_NEAR(p.y, expected[i].y, 1e-6f);
        EXPECT_NEAR(p.z, expected[i].z, 1e-6f);
        EXPECT_EQ(manipulator.GetUV(i).x, uvs[i].x);
        EXPECT_EQ(manipulator.GetUV(i).y, uvs[i].y);
        EXPECT_EQ(manipulator.GetNormal(i), Vec(-1, 0, 0));
        EXPECT_EQ(manipulator.GetDiffuse(i), 0xFFFFFFu);
    }
    const CIndexBufferCPU& indices = *pSponge->GetIndexBufferCPU();
    // Two triangles share the diagonal from corner 0 to corner 2 and run in the same direction
    // around the face.
    const uint32_t first[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(indices.GetIndex(i), first[i]);
    EXPECT_EQ(indices.GetIndex(6), 4u) << "the next face starts four vertices on";
}

TEST(MengerSponge, ALevelBeyondTheLimitIsRefused)
{
    // The message log outlives a single test, so it is emptied first; an earlier message could
    // otherwise satisfy the search below.
    ClearLastMessage();
    EXPECT_EQ(BuildMengerSponge(Style(true, false, false), 1.0f, MENGER_SPONGE_MAX_LEVEL + 1), nullptr);
    EXPECT_NE(std::string(GetLastMessage()).find("level 5"), std::string::npos) << GetLastMessage();
}

// Positions pushed along their direction from the origin: p + n s² amount, with
// s = sin(270 d) and d the distance from the y axis (single precision, worked
// out by hand), plus a jitter of whole multiples of s² per component.
struct SDisplaceCase
{
    const char* m_szRow;
    Vec m_Position;
    float m_fAmount;
    // Expected position before jitter. The amount scales this push: for (3, 4, 0) the direction is
    // (0.6, 0.8, 0), and x becomes 3 + 0.6 x 0.2563536 x 2 = 3.307624.
    Vec m_Smooth;
    // Not scaled by the amount: the row with amount 2 still jitters in units of 0.2563536.
    float m_fJitterUnit; // s²
};

// On the y axis d is 0, so s is 0 and both the push and the jitter vanish. The origin has no
// direction either, and must come back unchanged despite its zero length.
const SDisplaceCase DISPLACE_CASES[] = {
    {"on the x axis", {1, 0, 0}, 1.0f, {1.030992f, 0, 0}, 0.03099217f},
    {"off every axis", {0.5f, 2, -0.25f}, 1.0f, {0.5045653f, 2.018261f, -0.2522826f}, 0.01896109f},
    {"twice the amount", {3, 4, 0}, 2.0f, {3.307624f, 4.410166f, 0}, 0.2563536f},
    {"half the amount", {-0.1f, 0.3f, 0.2f}, 0.5f, {-0.1533031f, 0.4599093f, 0.3066062f}, 0.398884f},
    {"on the y axis: unchanged", {0, 5, 0}, 1.0f, {0, 5, 0}, 0.0f},
    {"the origin: unchanged", {0, 0, 0}, 3.0f, {0, 0, 0}, 0.0f},
};

// Whether value = smooth + k unit for a whole k in [kMin, kMax].
::testing::AssertionResult IsJitteredBy(float fValue, float fSmooth, float fUnit, int iMin, int iMax)
{
    // Smooth 1.030992 and unit 0.03099217 with k from -1 to 2 accept about 1, 1.030992, 1.061984
    // and 1.092976. The tolerance is far below the smallest non-zero unit, 0.01896, so
    // neighbouring steps cannot be confused.
    for (int k = iMin; k <= iMax; ++k)
        if (std::fabs(fValue - (fSmooth + static_cast<float>(k) * fUnit)) <= 2e-5f)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fValue << " is not " << fSmooth << " + k x " << fUnit << " for k in ["
                                         << iMin << ", " << iMax << "]";
}

TEST(GeometryDeformers, DisplaceAlongNormalPushesByTheRippleAndJittersByWholeSteps)
{
    for (const SDisplaceCase& row : DISPLACE_CASES)
    {
        SCOPED_TRACE(row.m_szRow);
        // The jitter is random: every draw must land on an allowed step.
        for (int iDraw = 0; iDraw < 20; ++iDraw)
        {
            const Vec p = DisplaceAlongNormal(row.m_Position, row.m_fAmount);
            // x and z may shift by -1 to 2 units, y only by 0 or 1.
            EXPECT_TRUE(IsJitteredBy(p.x, row.m_Smooth.x, row.m_fJitterUnit, -1, 2));
            EXPECT_TRUE(IsJitteredBy(p.y, row.m_Smooth.y, row.m_fJitterUnit, 0, 1));
            EXPECT_TRUE(IsJitteredBy(p.z, row.m_Smooth.z, row.m_fJitterUnit, -1, 2));
        }
    }
}

TEST(GeometryDeformers, DeformAlongNormalCopiesTheInputAndMovesEveryVertex)
{
    SGeometryStyle style = Style(true, true, false);
    std::unique_ptr<CGeometry> pInput(BuildOctahedron(style, 2.0f));
    ASSERT_NE(pInput, nullptr);
    std::unique_ptr<CGeometry> pOutput(DeformAlongNormal(pInput.get(), 1.0f));
    ASSERT_NE(pOutput, nullptr);
    EXPECT_EQ(pOutput->GetName(), "GEOMETRY_DEFORM_ALONG_NORMAL");
    EXPECT_EQ(pOutput->GetPrimitiveTopology(), pInput->GetPrimitiveTopology());

    const CVertexBufferCPU& in = *pInput->GetVertexBufferCPU();
    const CVertexBufferCPU& out = *pOutput->GetVertexBufferCPU();
    // With one shared buffer the comparisons of input and output below would hold trivially.
    ASSERT_NE(&in, &out);
    EXPECT_EQ(out.GetFormat(), in.GetFormat());
    ASSERT_EQ(out.GetVertexCount(), 6u);
    // Corner 3 lies at (1, 0, 0): s = sin(270); the poles (0, ±1, 0) stay.
    EXPECT_TRUE(IsJitteredBy(out.GetPosition(3).x, 1.030992f, 0.03099217f, -1, 2));
    EXPECT_EQ(out.GetPosition(0), Vec(0, 1, 0));
    EXPECT_EQ(out.GetPosition(1), Vec(0, -1, 0));
    EXPECT_EQ(in.GetPosition(3), Vec(1, 0, 0)) << "the input is left as it was";
    // The other attributes travel with the copy.
    EXPECT_EQ(out.GetManipulator()->GetNormal(3), in.GetManipulator()->GetNormal(3));

    ASSERT_TRUE(pOutput->HasIndexBufferCPU());
    ASSERT_NE(pOutput->GetIndexBufferCPU(), pInput->GetIndexBufferCPU());
    ASSERT_EQ(pOutput->GetIndexBufferCPU()->GetIndexCount(), 24u);
    for (uint32_t i = 0; i < 24; ++i)
        EXPECT_EQ(pOutput->GetIndexBufferCPU()->GetIndex(i), pInput->GetIndexBufferCPU()->GetIndex(i));
}

TEST(GeometryDeformers, ADeformedSpongeKeepsItsIndicesAndAnUnindexedShapeStaysUnindexed)
{
    // Level 1 has 72 faces, so 432 indices must survive the copy, together with the buffer's name.
    std::unique_ptr<CGeometry> pSponge(BuildMengerSponge(Style(true, false, false), 1.0f, 1));
    std::unique_ptr<CGeometry> pDeformed(DeformAlongNormal(pSponge.get(), 1.0f));
    ASSERT_NE(pDeformed, nullptr);
    ASSERT_TRUE(pDeformed->HasIndexBufferCPU());
    EXPECT_EQ(pDeformed->GetIndexBufferCPU()->GetIndexCount(), 6 * SpongeFaces(1));
    EXPECT_EQ(pDeformed->GetIndexBufferCPU()->GetName(), "Geometry_MengerSponge");

    // The cube is a plain list of 12 triangles with 3 vertices each, and the deformer must not add
    // indices to it.
    std::unique_ptr<CGeometry> pCube(BuildCube(Style(true, false, false), 1, 1, 1));
    std::unique_ptr<CGeometry> pDeformedCube(DeformAlongNormal(pCube.get(), 1.0f));
    ASSERT_NE(pDeformedCube, nullptr);
    EXPECT_FALSE(pDeformedCube->HasIndexBufferCPU());
    EXPECT_EQ(pDeformedCube->GetVertexBufferCPU()->GetVertexCount(), 36u);
}

TEST(GeometryDeformers, NothingToDeformGivesNoGeometry)
{
    ClearLastMessage();
    EXPECT_EQ(DeformAlongNormal(nullptr, 1.0f), nullptr);
    EXPECT_NE(std::string(GetLastMessage()).find("no CPU vertices"), std::string::npos);
    // A geometry that exists but was given no vertices is turned down in the same way as a null
    // pointer.
    CGeometry bare(3);
    EXPECT_EQ(DeformAlongNormal(&bare, 1.0f), nullptr);
}

} // namespace
