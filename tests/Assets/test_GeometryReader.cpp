/*
 * Feeds small GEOMETRY scripts to the geometry reader and checks the CPU buffers, the uploaded
 * buffers and the list of filed geometries that come out. The fixture writes the script text to a
 * temporary file, parses it and hands its first GEOMETRY entity to ReadGeometry, so parsing is
 * exercised along with building. The reads of one test share one manager, so a test that counts
 * filed geometries has to release it between reads or add the reads up. The later tests go the
 * longer way, through LoadGeometry, a package and a manifest read into an engine node.
 */
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_GeometryReader.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Scene/kv_EngineNode.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace {

using Vec = CVector3<float>;

// The body becomes the content of the entity, so it is made of whole lines that end in a newline.
// It may hold child entities with braces of their own, such as VERTEX_INFO or Vertices.
std::string Geometry(const std::string& strName, const std::string& strBody)
{
    return Entity("GEOMETRY", strName, strBody);
}

// Copies the indices into a vector so that a whole triangle list can be compared in one check. A
// geometry without a CPU index buffer gives an empty vector, which agrees with the 0 that
// unindexed rows of TYPE_CASES carry.
std::vector<uint32_t> Indices(const CGeometry& geometry)
{
    std::vector<uint32_t> indices;
    const CIndexBufferCPU* pIndices = geometry.GetIndexBufferCPU();
    // The null test comes first in the condition, so a missing buffer ends the loop before
    // GetIndexCount is reached.
    for (uint32_t i = 0; pIndices != nullptr && i < pIndices->GetIndexCount(); ++i)
        indices.push_back(pIndices->GetIndex(i));
    return indices;
}

// A geometry tree stand-in: it owns its output and counts the deletions.
class CCountedGeometry : public CGeometry
{
public:
    // Keeps a reference to the caller's counter, and the destructor writes through it, so the
    // counter has to outlive the geometry.
    explicit CCountedGeometry(int& deletions) : CGeometry(3), m_Deletions(deletions) {}
    ~CCountedGeometry() override { ++m_Deletions; }

private:
    int& m_Deletions;
};

// It is a CAsset so that the manager can file it as a tree, and an IGeometryTreeOutput so that the
// reader can ask it for a geometry. An asset of the same kind without the second base gives no
// geometry, as the asset named Other shows further down.
class CTestGeometryTree : public CAsset, public IGeometryTreeOutput
{
public:
    // Takes ownership of pOutput. Null stands for a tree that made nothing.
    CTestGeometryTree(const std::string& strName, CGeometry* pOutput) : CAsset(ASSET_KIND_GEOMETRY_TREE), m_pOutput(pOutput)
    {
        SetName(strName);
    }
    ~CTestGeometryTree() override { delete m_pOutput; }

    // The tree stays the owner, but the pointer is not const: the reader renames the geometry,
    // sets its shape and uploads it through this pointer.
    CGeometry* GetOutput() const override { return m_pOutput; }

private:
    CGeometry* m_pOutput;
};

// A manager to file into and, for the uploads, the graphics device.
class GeometryReader : public ::testing::Test
{
protected:
    // The flag becomes true when there was no device and this call made one. A device that was
    // there before, or a creation that failed, leaves it false, and TearDown then destroys
    // nothing.
    void SetUp() override { m_bOwnsDevice = GetGraphicsDevice() == nullptr && CreateGraphicsDevice(nullptr); }
    void TearDown() override
    {
        // The manager goes first, because its geometries hold GPU buffers that came from the
        // device destroyed below.
        m_Manager.Release();
        if (m_bOwnsDevice)
            DestroyGraphicsDevice();
    }

    // Each call overwrites the same file, and the CScript is gone on return, so the geometry
    // cannot lean on the script it came from. The caller does not delete the result: it belongs to
    // the manager or, for a TREE type, to the tree. It is null when the reader made nothing.
    CGeometry* Read(const std::string& strScript)
    {
        CScript script;
        script.LoadFile(m_Folder.Write("Geometry.script", strScript).string());
        return ReadGeometry(script.GetEntity("GEOMETRY", 0), &m_Manager);
    }

    CTempFolder m_Folder;
    CAssetsManager m_Manager{ASSETS_MANAGER_OPUS};
    bool m_bOwnsDevice = false;
};

// Each TYPE and what it builds with the reader's fixed tessellations.
struct STypeCase
{
    const char* m_szRow;
    // The rows mix the case of keys and values, "type = cube" beside "TYPE = CUBE", so a reader
    // that minded case would fail on some of them.
    const char* m_szBody;
    int m_iShape;
    int m_iFormat;
    // The counts do not depend on the sizes in the body. A sphere has 101 x 101 = 10201 vertices
    // and 100 x 100 x 6 = 60000 indices, whatever its RADIUS.
    uint32_t m_uiVertices;
    // The vertex format decides whether a cube is indexed: with texture coordinates it has 36
    // vertices and no indices, without them 8 vertices and 36 indices.
    uint32_t m_uiIndices; // 0: unindexed
    uint32_t m_uiCheckedVertex;
    // Follows from the sizes in the body. The torus has its first vertex at RADIUS + RING_RADIUS,
    // 1 + 0.25 = 1.25, and the cube of SIZE 1 2 3 has vertex 4 at half of each, 0.5 1 1.5.
    Vec m_Position;
};

// clang-format off
const STypeCase TYPE_CASES[] = {
    {"cylinder", "TYPE = CYLINDER\nRADIUS = 1\nHEIGHT = 2\n", GEOMETRY_SHAPE_CYLINDER, VERTEX_FORMAT_XYZ_TEX1, 10102, 60600, 1, {0, 1, 1}},
    {"sphere", "TYPE = SPHERE\nRADIUS = 2\n", GEOMETRY_SHAPE_SPHERE, VERTEX_FORMAT_XYZ_TEX1, 10201, 60000, 0, {0, 2, 0}},
    {"torus", "TYPE = Torus\nRADIUS = 1\nRING_RADIUS = 0.25\n", GEOMETRY_SHAPE_TORUS, VERTEX_FORMAT_XYZ_TEX1, 10201, 60000, 0, {1.25f, 0, 0}},
    {"octahedron", "TYPE = OCTAHEDRON\nSIZE = 2\n", GEOMETRY_SHAPE_OCTAHEDRON, VERTEX_FORMAT_XYZ_TEX1, 6, 24, 3, {1, 0, 0}},
    {"cube", "type = cube\nSIZE = 1 2 3\n", GEOMETRY_SHAPE_CUBE, VERTEX_FORMAT_XYZ_TEX1, 36, 0, 4, {0.5f, 1, 1.5f}},
    {"cube without SIZE", "TYPE = CUBE\n", GEOMETRY_SHAPE_CUBE, VERTEX_FORMAT_XYZ_TEX1, 36, 0, 4, {-5000, -5000, -5000}},
    {"untextured cube with normals and colours", "TYPE = CUBE\nSIZE = 2 2 2\nVERTEX_INFO V\n{\nUV = FALSE\nNORMAL = TRUE\nDIFFUSE = true\n}\n",
     GEOMETRY_SHAPE_CUBE, VERTEX_FORMAT_XYZ_NOR_DIF, 8, 36, 2, {1, 1, 1}},
    {"star tube", "TYPE = STARTUBE\nRADIUS = 10\n", GEOMETRY_SHAPE_STAR_TUBE, VERTEX_FORMAT_XYZ_TEX1, 1536, 9216, 0, {14.8f, 0, 0}},
    {"star_tube in lower case", "TYPE = star_tube\nRADIUS = 10\n", GEOMETRY_SHAPE_STAR_TUBE, VERTEX_FORMAT_XYZ_TEX1, 1536, 9216, 0, {14.8f, 0, 0}},
    {"quad", "TYPE = QUAD\nSIZE = 4 2\n", GEOMETRY_SHAPE_QUAD, VERTEX_FORMAT_XYZ_TEX1, 4, 6, 3, {2, 1, 0}},
    {"triangle", "TYPE = TRIANGLE\nRADIUS = 1\nVERTEX_INFO V\n{\nUV = FALSE\n}\n", GEOMETRY_SHAPE_TRIANGLE, VERTEX_FORMAT_XYZ, 3, 0, 2, {0, 1, 0}},
};
// clang-format on

TEST_F(GeometryReader, EachTypeBuildsItsShapeUploadsItAndFilesItUnderTheEntitysName)
{
    for (const STypeCase& row : TYPE_CASES)
    {
        SCOPED_TRACE(row.m_szRow);
        CGeometry* pGeometry = Read(Geometry("Shape", row.m_szBody));
        // An ASSERT rather than an EXPECT, since the lines below dereference the pointer.
        ASSERT_NE(pGeometry, nullptr) << GetLastMessage();
        EXPECT_EQ(pGeometry->GetName(), "Shape");
        EXPECT_EQ(pGeometry->GetShape(), row.m_iShape);
        // A count of exactly 1 also shows that building and filing do not both enter the geometry.
        ASSERT_EQ(m_Manager.GetGeometries().GetCount(), 1u);
        EXPECT_EQ(m_Manager.GetGeometries().Get(0), pGeometry);

        ASSERT_NE(pGeometry->GetVertexBufferCPU(), nullptr);
        EXPECT_EQ(pGeometry->GetVertexBufferCPU()->GetFormat(), row.m_iFormat);
        EXPECT_EQ(pGeometry->GetVertexBufferCPU()->GetVertexCount(), row.m_uiVertices);
        EXPECT_EQ(Indices(*pGeometry).size(), row.m_uiIndices);
        // Since the counts are the same for any size, this one position is what ties the size keys
        // of the script to the shape.
        const Vec position = pGeometry->GetVertexBufferCPU()->GetPosition(row.m_uiCheckedVertex);
        EXPECT_NEAR(position.x, row.m_Position.x, 1e-4f);
        EXPECT_NEAR(position.y, row.m_Position.y, 1e-4f);
        EXPECT_NEAR(position.z, row.m_Position.z, 1e-4f);

        ASSERT_NE(pGeometry->GetVertexBufferGPU(), nullptr);
        EXPECT_EQ(pGeometry->GetVertexBufferGPU()->GetVertexCount(), row.m_uiVertices);
        // An unindexed shape has to reach the device without an index buffer, not with an empty
        // one.
        EXPECT_EQ(pGeometry->HasIndexBufferGPU(), row.m_uiIndices != 0);
        // Empties the list so that the next row again finds a count of 1 and its own geometry at
        // place 0. pGeometry is not to be used after this.
        m_Manager.Release();
    }
}

TEST_F(GeometryReader, VertexInfoDefaultsToTextureCoordinatesOnly)
{
    struct SCase
    {
        const char* m_szInfo;
        bool m_bUV, m_bNormal, m_bDiffuse;
    };
    // UV is on unless the block turns it off, normals and colours are off unless it turns them on.
    // In the last row the second block asks for normals, but the first one decides and they stay
    // off.
    const SCase cases[] = {
        {"", true, false, false},
        {"VERTEX_INFO V\n{\n}\n", true, false, false},
        {"vertex_info V\n{\nuv = FALSE\nnormal = TRUE\n}\n", false, true, false},
        {"VERTEX_INFO V\n{\nDIFFUSE = TRUE\n}\nVERTEX_INFO W\n{\nNORMAL = TRUE\n}\n", true, false, true},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szInfo);
        CScript script;
        script.LoadFile(m_Folder.Write("Info.script", Geometry("G", row.m_szInfo)).string());
        SGeometryStyle style;
        // Starts from the opposite of the expected value, so the check below passes only if
        // ReadVertexInfo writes the flag, even where the script does not name it.
        style.m_bNormal = !row.m_bNormal;
        ReadVertexInfo(script.GetEntity("GEOMETRY", 0), style);
        EXPECT_EQ(style.m_bUV, row.m_bUV);
        EXPECT_EQ(style.m_bNormal, row.m_bNormal);
        EXPECT_EQ(style.m_bDiffuse, row.m_bDiffuse);
    }
    SGeometryStyle style;
    // A null entity is allowed and ends with UV on, as an entity without VERTEX_INFO does.
    ReadVertexInfo(nullptr, style);
    EXPECT_TRUE(style.m_bUV);
}

TEST_F(GeometryReader, AComplexScriptListsItsVerticesAtFourTimesTheirSizeAndOneTrianglePerPolygon)
{
    // The script mixes entries that count with some that do not: Corner is no Vertex and Other is
    // no Polygon, so both are passed over, while the lower-case vertex and polygon are taken.
    // Commas separate indices as well as blanks do.
    CGeometry* pGeometry = Read(Geometry("Wedge", "TYPE = COMPLEX\n"
                                                  "VERTEX_INFO V\n{\nNORMAL = TRUE\nDIFFUSE = TRUE\n}\n"
                                                  "Vertices V\n{\n"
                                                  "Vertex A\n{\nPosition = 1 2 3\nUV = 0.25 0.5\nNormal = 0 0 1\n}\n"
                                                  "vertex B\n{\nPosition = 0 0 0\nUV = 1 1\nNormal = 0 1 0\n}\n"
                                                  "Corner X\n{\nPosition = 9 9 9\n}\n"
                                                  "VERTEX C\n{\nPosition = -1 0 0.5\n}\n"
                                                  "}\n"
                                                  "Polygons P\n{\n"
                                                  "Polygon = 0 1 2 3\n"
                                                  "Polygon = 2 1\n"
                                                  "Other = 0 1 2 3\n"
                                                  "polygon = 2, 0, 1, 7\n"
                                                  "}\n"));
    ASSERT_NE(pGeometry, nullptr);
    EXPECT_EQ(pGeometry->GetName(), "Wedge");
    EXPECT_EQ(pGeometry->GetShape(), GEOMETRY_SHAPE_COMPLEX);
    // Filed once, by the factory step.
    ASSERT_EQ(m_Manager.GetGeometries().GetCount(), 1u);
    // The lookup ignores case: the geometry was filed as Wedge.
    EXPECT_EQ(m_Manager.FindGeometry("wedge"), pGeometry);

    const CVertexBufferCPU& vertices = *pGeometry->GetVertexBufferCPU();
    // The script asks for normals and colours and says nothing of UV, which stays on by default,
    // so the format has all three.
    EXPECT_EQ(vertices.GetFormat(), VERTEX_FORMAT_XYZ_NOR_DIF_TEX1);
    ASSERT_EQ(vertices.GetVertexCount(), 3u) << "only Vertex children are vertices";
    // Positions are multiplied by 4 on reading: 1 2 3 becomes 4 8 12, and vertex C at -1 0 0.5
    // becomes -4 0 2.
    EXPECT_EQ(vertices.GetPosition(0), Vec(4, 8, 12));
    EXPECT_EQ(vertices.GetPosition(2), Vec(-4, 0, 2));
    const CVertexBufferManipulator& manipulator = *vertices.GetManipulator();
    EXPECT_FLOAT_EQ(manipulator.GetUV(0).x, 0.25f);
    EXPECT_FLOAT_EQ(manipulator.GetUV(0).y, 0.5f);
    EXPECT_EQ(manipulator.GetNormal(1), Vec(0, 1, 0));
    EXPECT_EQ(manipulator.GetDiffuse(2), 0xFFFFFFu) << "the white style colour, packed";

    // The last value of each Polygon line is no index; a polygon of fewer than
    // three indices keeps its place as a degenerate triangle.
    EXPECT_EQ(Indices(*pGeometry), (std::vector<uint32_t>{0, 1, 2, 0, 0, 0, 2, 0, 1}));
    ASSERT_NE(pGeometry->GetIndexBufferGPU(), nullptr);
    // Three polygons of three indices each, the degenerate one included.
    EXPECT_EQ(pGeometry->GetIndexBufferGPU()->GetIndexCount(), 9u);
}

TEST_F(GeometryReader, APolygonNamingAVertexTheScriptLacksDrawsNothing)
{
    // The message is kept outside the test, so it is cleared first; otherwise text from an earlier
    // test could be found below.
    ClearLastMessage();
    CGeometry* pGeometry = Read(Geometry("Bad", "TYPE = COMPLEX\n"
                                                "Vertices V\n{\nVertex A\n{\nPosition = 0 0 0\n}\nVertex B\n{\nPosition = 1 0 0\n}\n"
                                                "Vertex C\n{\nPosition = 0 1 0\n}\n}\n"
                                                "Polygons P\n{\nPolygon = 0 1 2 0\nPolygon = 0 3 1 0\nPolygon = -1 1 2 0\nPolygon = 2 1 0 0\n}\n"));
    ASSERT_NE(pGeometry, nullptr);
    // With three vertices the valid indices are 0 to 2. The second polygon names 3 and the third
    // names -1, so both turn into 0 0 0, while the polygons around them keep their places.
    EXPECT_EQ(Indices(*pGeometry), (std::vector<uint32_t>{0, 1, 2, 0, 0, 0, 0, 0, 0, 2, 1, 0}));
    EXPECT_NE(std::string(GetLastMessage()).find("2 polygons name vertices it does not have"), std::string::npos)
        << GetLastMessage();
}

// Indices are read as the script's other integers are: a value past the
// 32-bit range is held at its end (and so names no vertex), it never wraps
// round to a vertex the script has.
TEST_F(GeometryReader, PolygonIndicesAreReadAsWholeNumbersHeldAtTheirRange)
{
    struct SRow
    {
        const char* m_szName;
        const char* m_szPolygon;
        std::vector<uint32_t> m_Expected;
    };
    // The fourth value of each line is the one that is dropped. The row with 4294967296, which is
    // 2 to the power 32, tells holding from wrapping: wrapped, it would be 0 and the triangle
    // would read 0 1 0, but held at the end of the range it names no vertex and the triangle is 0
    // 0 0.
    const SRow rows[] = {
        {"plain indices", "0 2 1 0", {0, 2, 1}},
        {"signed and blank-padded", "+0 \t 1 , 2 0", {0, 1, 2}},
        {"a fraction reads as its whole part", "0 1.9 2.2 0", {0, 1, 2}},
        {"a word reads as 0", "two 1 2 0", {0, 1, 2}},
        {"past 32 bits names no vertex", "0 1 4294967296 0", {0, 0, 0}},
        {"far past 64 bits names no vertex", "0 99999999999999999999999 2 0", {0, 0, 0}},
        {"negative names no vertex", "0 -2147483649 2 0", {0, 0, 0}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // Every row files a geometry under the same name, so the one from the row before is let go
        // first.
        m_Manager.Release();
        CGeometry* pGeometry = Read(Geometry("Tri", std::string("TYPE = COMPLEX\n"
                                                                "Vertices V\n{\nVertex A\n{\nPosition = 0 0 0\n}\n"
                                                                "Vertex B\n{\nPosition = 1 0 0\n}\nVertex C\n{\nPosition = 0 1 0\n}\n}\n"
                                                                "Polygons P\n{\nPolygon = ") +
                                                        row.m_szPolygon + "\n}\n"));
        ASSERT_NE(pGeometry, nullptr);
        EXPECT_EQ(Indices(*pGeometry), row.m_Expected);
    }
}

TEST_F(GeometryReader, BrokenScriptsGiveTheirFallBacksOrNoGeometry)
{
    // A missing entity is answered with null, so callers can pass on the result of a lookup
    // without testing it.
    EXPECT_EQ(ReadGeometry(nullptr, &m_Manager), nullptr);
    EXPECT_EQ(Read(Geometry("NoType", "RADIUS = 1\n")), nullptr);
    EXPECT_EQ(Read(Geometry("Pyramid", "TYPE = PYRAMID\nSIZE = 1\n")), nullptr);
    EXPECT_NE(std::string(GetLastMessage()).find("unknown TYPE PYRAMID"), std::string::npos);
    // The two failed reads above must leave no half-made geometry in the list.
    EXPECT_EQ(m_Manager.GetGeometries().GetCount(), 0u);

    // A COMPLEX script without its lists is an empty geometry: nothing to upload.
    CGeometry* pEmpty = Read(Geometry("Empty", "TYPE = COMPLEX\n"));
    // Unlike an unknown TYPE, a COMPLEX script with nothing in it still gives a geometry. Its CPU
    // buffers exist with a count of 0, and the GPU buffers stay null.
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetVertexBufferCPU()->GetVertexCount(), 0u);
    EXPECT_EQ(pEmpty->GetIndexBufferCPU()->GetIndexCount(), 0u);
    EXPECT_EQ(pEmpty->GetVertexBufferGPU(), nullptr);
    EXPECT_EQ(pEmpty->GetIndexBufferGPU(), nullptr);

    // A script whose text is cut off reads as what it holds.
    EXPECT_EQ(Read("GEOMETRY Cut\n{\nTYPE = SPH"), nullptr);
}

TEST_F(GeometryReader, ATreeTypeFilesTheTreesOutputWhichStaysTheTrees)
{
    // The counted geometry writes to this local when it is deleted, so the manager has to be
    // released inside the test. In TearDown the local would already be gone.
    int iDeletions = 0;
    auto* pOutput = new CCountedGeometry(iDeletions);
    CGeometry* pGrid = BuildGridGeometry(SGeometryStyle(), 1, 1, 2, 2, 2);
    // The output needs some vertices to be uploaded, and a small grid supplies them. They are
    // cloned because the grid is deleted on the next line.
    pOutput->SetVertexBufferCPU(pGrid->CloneVertexBufferCPU());
    delete pGrid;
    // The manager takes the tree, and the tree takes pOutput, so neither is deleted here.
    m_Manager.AddGeometryTree(new CTestGeometryTree("Rock", pOutput));

    EXPECT_EQ(Read(Geometry("RockA", "TYPE = TREE\nTREE = rock\n")), pOutput);
    EXPECT_EQ(pOutput->GetShape(), GEOMETRY_SHAPE_TREE);
    EXPECT_NE(pOutput->GetVertexBufferGPU(), nullptr);
    // A second script naming the same tree renames and files it again.
    EXPECT_EQ(Read(Geometry("RockB", "TYPE = GEOMETRY_TREE\nTREE = Rock\n")), pOutput);
    EXPECT_EQ(pOutput->GetName(), "RockB");
    // The list holds the same pointer twice, once for each script, and both entries now carry the
    // later name.
    EXPECT_EQ(m_Manager.GetGeometries().GetCount(), 2u);

    // The tree deletes its output; the manager does not, however often it was filed.
    m_Manager.Release();
    // A manager that deleted what it filed would push this past 1, since the output is in the list
    // twice and in the tree once.
    EXPECT_EQ(iDeletions, 1);
}

TEST_F(GeometryReader, ATreeWithoutOutputOrNoTreeGivesNoGeometry)
{
    m_Manager.AddGeometryTree(new CTestGeometryTree("Bare", nullptr));
    // This asset has the kind of a tree but offers no output, so the kind alone is not enough for
    // the reader to go by.
    m_Manager.AddGeometryTree(new CTestAsset(ASSET_KIND_GEOMETRY_TREE, "Other"));
    EXPECT_EQ(Read(Geometry("A", "TYPE = TREE\nTREE = Bare\n")), nullptr);
    EXPECT_EQ(Read(Geometry("B", "TYPE = TREE\nTREE = Missing\n")), nullptr);
    EXPECT_EQ(Read(Geometry("C", "TYPE = TREE\n")), nullptr);
    EXPECT_EQ(Read(Geometry("D", "TYPE = TREE\nTREE = Other\n")), nullptr);
    EXPECT_NE(std::string(GetLastMessage()).find("has no output"), std::string::npos);
    EXPECT_EQ(m_Manager.GetGeometries().GetCount(), 0u);
    EXPECT_EQ(ReadGeometry(nullptr, nullptr), nullptr);
}

TEST_F(GeometryReader, LoadGeometryReadsALooseFileOrAPackageEntry)
{
    const auto loose = m_Folder.Write("Loose.script", Geometry("Box", "TYPE = CUBE\nSIZE = 1 1 1\n"));
    // A loose file is given by its path, with an empty entry name and no package. The packed read
    // below turns this round: an empty path, an entry name and an open package.
    CGeometry* pLoose = LoadGeometry(loose.string(), &m_Manager, "", nullptr);
    ASSERT_NE(pLoose, nullptr);
    EXPECT_EQ(pLoose->GetName(), "Box");

    const auto package = m_Folder.Write("Geometries.dat", MakePackage({{"Assets\\Geometries\\Ball.script",
                                                                         Geometry("Ball", "TYPE = SPHERE\nRADIUS = 1\n")}}));
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.string()));
    CGeometry* pPacked = LoadGeometry("", &m_Manager, "Assets\\Geometries\\Ball.script", &pak);
    ASSERT_NE(pPacked, nullptr);
    EXPECT_EQ(pPacked->GetShape(), GEOMETRY_SHAPE_SPHERE);

    // Missing scripts and scripts without a GEOMETRY entity make nothing.
    EXPECT_EQ(LoadGeometry("", &m_Manager, "Assets\\Geometries\\Absent.script", &pak), nullptr);
    EXPECT_EQ(LoadGeometry((m_Folder.Get() / "Absent.script").string(), &m_Manager, "", nullptr), nullptr);
    const auto other = m_Folder.Write("Other.script", Entity("TEXTURE", "Box", "TYPE = CUBE\n"));
    // The file exists and parses, but its entity is a TEXTURE, so there is nothing for the
    // geometry reader even though the body would make a cube.
    EXPECT_EQ(LoadGeometry(other.string(), &m_Manager, "", nullptr), nullptr);
    // Box and Ball; the three failed loads filed nothing.
    EXPECT_EQ(m_Manager.GetGeometries().GetCount(), 2u);
}

TEST(GeometryManifest, AGeometryEntryOfAManifestIsReadAndFiledByTheGeometryReader)
{
    // The reader table is shared by the whole process, so this is declared before the registration
    // and lives until the end of the test.
    CScopedAssetReader restore("GEOMETRY", nullptr);
    RegisterGeometryReader();
    EXPECT_EQ(GetAssetReader("GEOMETRY"), &ReadGeometryAsset);

    CTempFolder folder;
    // The manifest names its entries by bare names, and each is found in the package as a script
    // of that name under Assets\Geometries.
    const auto package = folder.Write("Fixture.dat",
                                      MakePackage({{"Assets\\Geometries\\Floor.script", Geometry("Floor", "TYPE = QUAD\nSIZE = 10 10\n")},
                                                   {"Assets\\Geometries\\Broken.script", Geometry("Broken", "TYPE = NOTHING\n")}}));
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.string()));
    CScript script;
    script.LoadFile(folder.Write("Geometries.script", Entity("ASSETS", "List", "GEOMETRY = Floor\nGEOMETRY = Broken\nGEOMETRY = Absent\n")).string());
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    node.SetName("Intro");
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, &pak);

    // Of the three entries Floor alone is filed: Broken has an unknown TYPE and Absent has no
    // script. Neither stops the reading of the rest.
    ASSERT_EQ(node.GetGeometries().GetCount(), 1u);
    EXPECT_EQ(node.GetGeometries().Get(0)->GetName(), "Floor");
    node.Release();
}

} // namespace
