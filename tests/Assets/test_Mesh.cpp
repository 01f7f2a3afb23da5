/*
 * The tests write small scripts to a temporary folder, parse them and pass the resulting entity to
 * ReadSubset or ReadMesh, then check the objects that come back. One fixture supplies an asset
 * manager that already holds a geometry and a material, so names in a script have something to
 * resolve against. A subset that is read directly belongs to the test, while a mesh and the parts
 * built for it are filed in the manager. The expectations therefore look at the returned pointer
 * and at the manager's lists, where the fixture's own geometry takes index 0.
 */
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_Mesh.h"
#include "Content/kv_Script.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace
{
    // A manager with a geometry "Box" (36 indices), a material "Brass" and
    // two subsets, and a script to read entities from.
    class MeshScripts : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The raw pointers stay in the fixture for comparison and are not deleted here; the
            // manager has them until TearDown releases it.
            m_pGeometry = new CGeometry(3);
            m_pGeometry->SetName("Box");
            m_pGeometry->SetIndexBufferCPU(new CIndexBufferCPU(4, 36));
            m_Manager.AddGeometry(m_pGeometry);
            m_pMaterial = new CGraphicsMaterialUnlit();
            m_pMaterial->SetName("Brass");
            m_Manager.AddGraphicsMaterial(m_pMaterial);
        }
        void TearDown() override { m_Manager.Release(); }

        // The returned entity lives in m_Script, so it is meant to be used before the next call,
        // which loads S.script into the same object again.
        const CEntity& Read(const std::string& strText, const char* szCategory)
        {
            EXPECT_TRUE(m_Script.LoadFile(m_Folder.Write("S.script", strText).string()));
            const CEntity* pEntity = m_Script.GetEntity(szCategory);
            EXPECT_NE(pEntity, nullptr);
            return *pEntity;
        }

        CAssetsManager m_Manager{0};
        CGeometry* m_pGeometry = nullptr;
        CGraphicsMaterial* m_pMaterial = nullptr;
        CTempFolder m_Folder;
        CScript m_Script;
    };
}

TEST_F(MeshScripts, SubsetSurfacesTakeTheirRangeAndMaterial)
{
    // The script writes "box" and "brass" where the assets are "Box" and "Brass", so this also
    // checks that names are matched without regard to case. A unique_ptr holds the result because
    // ReadSubset does not file it in the manager.
    std::unique_ptr<CSubset> pSubset(ReadSubset(Read("SUBSET Hull\n{\nGEOMETRY = box\n"
                                                     "Surface Top\n{\nindex_offset = 6\nindex_count = 12\ngraphics_material = brass\n}\n"
                                                     "Surface Bare\n{\ngraphics_material = (EMPTY)\n}\n"
                                                     "Surface Lost\n{\ngraphics_material = Gold\n}\n}\n",
                                                     "SUBSET"),
                                                &m_Manager));
    ASSERT_NE(pSubset, nullptr);
    EXPECT_EQ(pSubset->GetName(), "Hull");
    EXPECT_EQ(pSubset->GetGeometry(), m_pGeometry);
    ASSERT_EQ(pSubset->GetSurfaces().size(), 3u);
    // Surfaces keep the order of the script: 0 is Top, 1 is Bare, 2 is Lost.
    const CSurface& top = pSubset->GetSurfaces()[0];
    EXPECT_EQ(top.GetName(), "Top");
    EXPECT_EQ(top.m_uiIndexOffset, 6u);
    EXPECT_EQ(top.m_uiIndexCount, 12u);
    EXPECT_EQ(top.m_pMaterial, m_pMaterial);
    // No count and no offset: the unsigned getter's 99999 is kept for both (the
    // draw clamps them to the index buffer); "(empty)" in any case is no material.
    EXPECT_EQ(pSubset->GetSurfaces()[1].m_uiIndexCount, 99999u);
    EXPECT_EQ(pSubset->GetSurfaces()[1].m_uiIndexOffset, 99999u);
    EXPECT_EQ(pSubset->GetSurfaces()[1].m_pMaterial, nullptr);
    EXPECT_EQ(pSubset->GetSurfaces()[2].m_pMaterial, nullptr) << "a material not found";
}

// An unknown geometry name does not stop the read: the subset is still made, with a null geometry
// and no surfaces.
TEST_F(MeshScripts, SubsetWithoutGeometryOrSurfaces)
{
    std::unique_ptr<CSubset> pSubset(ReadSubset(Read("SUBSET Empty\n{\nGEOMETRY = Nowhere\n}\n", "SUBSET"), &m_Manager));
    ASSERT_NE(pSubset, nullptr);
    EXPECT_EQ(pSubset->GetGeometry(), nullptr);
    EXPECT_TRUE(pSubset->GetSurfaces().empty());
}

TEST_F(MeshScripts, LayersAreNamedAfterTheMeshAndListTheirSubsets)
{
    auto* pA = new CSubset();
    pA->SetName("A");
    // The subset has to be filed before the mesh script is read, because the layers look their
    // subsets up by name during the read.
    m_Manager.AddSubset(pA);
    CMesh* pMesh = ReadMesh(Read("MESH Ship\n{\nMeshLayer One\n{\nSubset = a\nSubset = Missing\n}\nMeshLayer Two\n{\nSubset = A\n}\n}\n", "MESH"),
                            &m_Manager);
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->GetName(), "Ship");
    ASSERT_EQ(m_Manager.GetMeshes().GetCount(), 1u) << "the factory files the mesh";
    EXPECT_EQ(m_Manager.GetMeshes().Get(0), pMesh);
    ASSERT_EQ(pMesh->GetLayers().GetCount(), 2u);
    // The names One and Two from the script are dropped; both layers carry the mesh's name.
    EXPECT_EQ(pMesh->GetLayers().Get(0)->GetName(), "Ship");
    EXPECT_EQ(pMesh->GetLayers().Get(1)->GetName(), "Ship");
    // A subset that is not found keeps its place as a null entry, so the count stays 2 and code
    // walking a layer has to expect null.
    ASSERT_EQ(pMesh->GetLayers().Get(0)->GetSubsets().GetCount(), 2u);
    EXPECT_EQ(pMesh->GetLayers().Get(0)->GetSubsets().Get(0), pA);
    EXPECT_EQ(pMesh->GetLayers().Get(0)->GetSubsets().Get(1), nullptr);
    EXPECT_EQ(pMesh->GetFirstLayer(), pMesh->GetLayers().Get(0));
}

TEST_F(MeshScripts, ACubeTypeBuildsASimpleMeshOverTheWholeIndexBuffer)
{
    CMesh* pMesh = ReadMesh(Read("MESH Crate\n{\nTYPE = cube\nSIZE = 2, 4, 6\nMATERIAL = Brass\n}\n", "MESH"), &m_Manager);
    ASSERT_NE(pMesh, nullptr);
    // Box from SetUp is geometry 0, so the new cube is geometry 1.
    ASSERT_EQ(m_Manager.GetGeometries().GetCount(), 2u) << "the cube is filed";
    const CGeometry* pCube = dynamic_cast<const CGeometry*>(m_Manager.GetGeometries().Get(1));
    ASSERT_NE(pCube, nullptr);
    // Edges 2, 4 and 6 centred on the origin.
    const CVertexBufferCPU* pVertices = pCube->GetVertexBufferCPU();
    ASSERT_NE(pVertices, nullptr);
    // The bounds start far outside the cube so that the first vertex replaces them. With no
    // vertices they would stay at 1e30 and the checks below would fail.
    float afMin[3] = {1e30f, 1e30f, 1e30f}, afMax[3] = {-1e30f, -1e30f, -1e30f};
    for (uint32_t i = 0; i < pVertices->GetVertexCount(); ++i)
    {
        const auto p = pVertices->GetPosition(i);
        const float afP[3] = {p.x, p.y, p.z};
        for (int c = 0; c < 3; ++c)
        {
            afMin[c] = std::min(afMin[c], afP[c]);
            afMax[c] = std::max(afMax[c], afP[c]);
        }
    }
    // Half of each SIZE value lies on either side of zero: 2 gives -1 to 1, 4 gives -2 to 2 and 6
    // gives -3 to 3.
    EXPECT_FLOAT_EQ(afMin[0], -1.0f);
    EXPECT_FLOAT_EQ(afMax[0], 1.0f);
    EXPECT_FLOAT_EQ(afMin[1], -2.0f);
    EXPECT_FLOAT_EQ(afMax[1], 2.0f);
    EXPECT_FLOAT_EQ(afMin[2], -3.0f);
    EXPECT_FLOAT_EQ(afMax[2], 3.0f);
    const CSubset* pSubset = pMesh->GetFirstLayer()->GetSubsets().Get(0);
    ASSERT_NE(pSubset, nullptr);
    // The subset in the layer and the one filed in the manager are the same object, not two
    // copies.
    EXPECT_EQ(m_Manager.GetSubsets().Get(0), pSubset);
    EXPECT_EQ(pSubset->GetGeometry(), pCube);
    ASSERT_EQ(pSubset->GetSurfaces().size(), 1u);
    EXPECT_EQ(pSubset->GetSurfaces()[0].m_uiIndexOffset, 0u);
    // The builder's cube is a plain triangle list: without indices the surface
    // counts none and the whole geometry is drawn.
    ASSERT_FALSE(pCube->HasIndexBufferCPU());
    EXPECT_EQ(pSubset->GetSurfaces()[0].m_uiIndexCount, 0u);
    EXPECT_EQ(pSubset->GetSurfaces()[0].m_pMaterial, m_pMaterial);
}

namespace
{
    // One row per shape: the suffix of the test's name, the script lines that select the shape,
    // and the geometry name expected from its builder.
    struct SShapeRow
    {
        const char* m_szName;
        const char* m_szType;
        const char* m_szBuilderName;
    };

    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter;
    // without it a failure would show the row as raw bytes.
    void PrintTo(const SShapeRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    // WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in
    // a second Test base.
    class MeshShapes : public MeshScripts, public ::testing::WithParamInterface<SShapeRow>
    {
    };
}

// A MESH's own shape keeps its builder's name: a GEOMETRY of the mesh's name
// filed later is still the one a SUBSET of that name finds.
TEST_P(MeshShapes, KeepTheirBuildersNameAndShadowNoGeometry)
{
    const SShapeRow& row = GetParam();
    // The mesh is called Hull, the same name the geometry below gets. If the shape had taken the
    // mesh's name, two geometries would answer to Hull.
    CMesh* pMesh = ReadMesh(Read(std::string("MESH Hull\n{\n") + row.m_szType + "\n}\n", "MESH"), &m_Manager);
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(m_Manager.GetGeometries().GetCount(), 2u);
    const CGeometry* pShape = dynamic_cast<const CGeometry*>(m_Manager.GetGeometries().Get(1));
    ASSERT_NE(pShape, nullptr);
    EXPECT_EQ(pShape->GetName(), row.m_szBuilderName);
    EXPECT_EQ(pMesh->GetFirstLayer()->GetSubsets().Get(0)->GetGeometry(), pShape);

    auto* pHull = new CGeometry(3);
    pHull->SetName("Hull");
    m_Manager.AddGeometry(pHull);
    // A second script and file name leave m_Script and its entity as they were.
    CScript subsetScript;
    ASSERT_TRUE(subsetScript.LoadFile(m_Folder.Write("Subset.script", "SUBSET S\n{\nGEOMETRY = Hull\n}\n").string()));
    ASSERT_NE(subsetScript.GetEntity("SUBSET"), nullptr);
    std::unique_ptr<CSubset> pSubset(ReadSubset(*subsetScript.GetEntity("SUBSET"), &m_Manager));
    ASSERT_NE(pSubset, nullptr);
    EXPECT_EQ(pSubset->GetGeometry(), pHull);
}

INSTANTIATE_TEST_SUITE_P(Assets, MeshShapes,
                         ::testing::Values(SShapeRow{"Cube", "TYPE = CUBE\nSIZE = 1, 1, 1", "GEOMETRY_CUBE"},
                                           SShapeRow{"Sphere", "TYPE = sphere\nRADIUS = 2", "GEOMETRY_SPHERE"}),
                         [](const ::testing::TestParamInfo<SShapeRow>& info) { return std::string(info.param.m_szName); });

// TYPE and GEOMETRY in one MESH make two meshes, and both are filed. The one returned is built on
// Box, so its surface spans Box's 36 indices, and without a MATERIAL line its material is null.
TEST_F(MeshScripts, AGeometryMeshAfterATypeWinsAndBothStayFiled)
{
    CMesh* pMesh = ReadMesh(Read("MESH Both\n{\nTYPE = SPHERE\nRADIUS = 1\nGEOMETRY = Box\n}\n", "MESH"), &m_Manager);
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(m_Manager.GetMeshes().GetCount(), 2u);
    EXPECT_EQ(pMesh->GetFirstLayer()->GetSubsets().Get(0)->GetGeometry(), m_pGeometry);
    EXPECT_EQ(pMesh->GetFirstLayer()->GetSubsets().Get(0)->GetSurfaces()[0].m_uiIndexCount, 36u);
    EXPECT_EQ(pMesh->GetFirstLayer()->GetSubsets().Get(0)->GetSurfaces()[0].m_pMaterial, nullptr);
}

// An unknown TYPE and an empty body both give null. The counts show that nothing was filed on the
// way: the one geometry left is Box from SetUp.
TEST_F(MeshScripts, NothingToMakeAMeshFromGivesNull)
{
    EXPECT_EQ(ReadMesh(Read("MESH Void\n{\nTYPE = TEAPOT\n}\n", "MESH"), &m_Manager), nullptr);
    EXPECT_EQ(ReadMesh(Read("MESH Void\n{\n}\n", "MESH"), &m_Manager), nullptr);
    EXPECT_EQ(m_Manager.GetMeshes().GetCount(), 0u);
    EXPECT_EQ(m_Manager.GetSubsets().GetCount(), 0u);
    EXPECT_EQ(m_Manager.GetGeometries().GetCount(), 1u);
}
