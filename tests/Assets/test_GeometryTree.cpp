/*
 * Reads GEOMETRY_TREE scripts, in which generator nodes make shapes and deformer nodes change the
 * shape of the node they name as INPUT, and checks the nodes, the root and the output geometry.
 * Reading a tree links its nodes by name and evaluates them from the inputs up, so the output is
 * there as soon as the reader returns. The second half hands such trees to GEOMETRY scripts, which
 * name, file and upload the output while the tree goes on owning it. For that a tree has to be
 * filed before the geometry that names it is read.
 */
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryNode.h"
#include "Assets/kv_GeometryReader.h"
#include "Assets/kv_GeometryTree.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_TreeNodeInputs.h"
#include "Content/kv_ContentPacker.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Assert.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Scene/kv_EngineNode.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace {

// Vertices of a level-3 sponge: 4 per face, 2 x 20^3 + 4 x 8^3 faces.
constexpr uint32_t SPONGE_VERTICES = 4 * 18048;
// Each face is a quad of two triangles, so six indices: 6 x 18048 = 108288. The faces come to 2 x
// 8000 + 4 x 512 = 18048.
constexpr uint32_t SPONGE_INDICES = 6 * 18048;

// The body holds the flags of the tree and its nodes one after another. Nodes are siblings in the
// text and are tied together by their INPUT names, not by nesting.
std::string Tree(const std::string& strName, const std::string& strBody)
{
    return Entity("GEOMETRY_TREE", strName, strBody);
}

std::string Node(const std::string& strName, const std::string& strBody)
{
    return Entity("NODE", strName, strBody);
}

// The two texts below are built when the program starts, and BROKEN_CASES is put together from
// them. Objects of one source file are initialised in the order of their definitions, so these
// have to stay above that table.
const std::string SPONGE = Node("Sponge", "TYPE = GENERATOR\nSHAPE = MENGER_SPONGE\nSIZE = 1 1 1\n");
// Names its input by the name of the node above. The tests put this text ahead of SPONGE, so a
// node may name an input that comes later in the script.
const std::string RIPPLE = Node("Ripple", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = Sponge\n");

// Scripts are read from files, as the engine reads them.
class GeometryTree : public ::testing::Test
{
protected:
    // The caller owns the tree. The script is gone on return, so the tree must have taken what it
    // needs from it, and the pointer is null when the file has no GEOMETRY_TREE entity.
    std::unique_ptr<CGeometryTree> Read(const std::string& strScript)
    {
        CScript script;
        script.LoadFile(m_Folder.Write("Tree.script", strScript).string());
        return std::unique_ptr<CGeometryTree>(ReadGeometryTree(script.GetEntity("GEOMETRY_TREE", 0)));
    }

    CTempFolder m_Folder;
};

TEST_F(GeometryTree, ReadNodeInputsAppendsEveryInputLineInOrder)
{
    CScript script;
    // Three of the five lines are inputs. The key matches in any case, but INPUTS is another key.
    // The names are kept as written, "b" stays small, and the repeated A is kept too.
    script.LoadFile(m_Folder.Write("Inputs.script",
                                   Node("N", "INPUT = A\nOTHER = X\ninput = b\nInput = A\nINPUTS = C\n")).string());
    CTreeNode node;
    // A name that is there beforehand has to stay in front, which tells appending from replacing.
    node.AddChildName("Earlier");
    ReadNodeInputs(script.GetEntity("NODE", 0), &node);
    const CArray<std::string>& names = node.GetChildNames();
    ASSERT_EQ(names.GetCount(), 4u);
    EXPECT_EQ(names.Get(0), "Earlier");
    EXPECT_EQ(names.Get(1), "A");
    EXPECT_EQ(names.Get(2), "b");
    EXPECT_EQ(names.Get(3), "A");

    // A null entity or a null node leaves things as they are, so the count is still 1 + 3 = 4.
    ReadNodeInputs(nullptr, &node);
    ReadNodeInputs(script.GetEntity("NODE", 0), nullptr);
    EXPECT_EQ(node.GetChildNames().GetCount(), 4u);
}

TEST_F(GeometryTree, ADeformedSpongeIsTheRootsOutputWithItsIndices)
{
    // Ripple comes first in the text, yet what makes it the root is that no other node names it as
    // an input. Sponge is named by Ripple and so is a child.
    std::unique_ptr<CGeometryTree> pTree = Read(Tree("Rock", RIPPLE + SPONGE));
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetName(), "Rock");
    EXPECT_EQ(pTree->GetKind(), ASSET_KIND_GEOMETRY_TREE);
    ASSERT_NE(pTree->GetRootNode(), nullptr);
    EXPECT_EQ(pTree->GetRootNode()->GetName(), "Ripple");
    EXPECT_EQ(pTree->GetRootNode()->GetNodeClass(), CGeometryNode::NODE_CLASS_DEFORMER);
    ASSERT_EQ(pTree->GetAllNodes().GetCount(), 2u);

    // The lookup ignores case. FindNode returns the general node type, so the cast is also the
    // check that MENGER_SPONGE makes a cube generator.
    auto* pSponge = dynamic_cast<CGeometryNodeGeneratorCube*>(pTree->FindNode("sponge"));
    ASSERT_NE(pSponge, nullptr);
    // SIZE gives the full length of each side and the box is centred on the origin, so 1 becomes
    // -0.5 to 0.5.
    EXPECT_EQ(pSponge->GetBox().m_Min, CVector3<float>(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(pSponge->GetBox().m_Max, CVector3<float>(0.5f, 0.5f, 0.5f));
    ASSERT_NE(pSponge->GetOutput(), nullptr);
    // Until a GEOMETRY script renames it, the output of a node carries the name of the node's
    // class.
    EXPECT_EQ(pSponge->GetOutput()->GetName(), "CGeometryNodeGeneratorCube");

    CGeometry* pOutput = pTree->GetOutput();
    ASSERT_NE(pOutput, nullptr);
    // The output of the tree is the root's own geometry, not a copy, so the three ways to it have
    // to give one pointer.
    EXPECT_EQ(pOutput, pTree->GetRootNode()->GetOutput());
    EXPECT_EQ(pOutput, pTree->GetRootNode()->GetGeometry());
    EXPECT_EQ(pOutput->GetName(), "CGeometryNodeDeformerAlongNormal");
    EXPECT_EQ(pOutput->GetVertexBufferCPU()->GetFormat(), VERTEX_FORMAT_XYZ_TEX1);
    EXPECT_EQ(pOutput->GetVertexBufferCPU()->GetVertexCount(), SPONGE_VERTICES);
    ASSERT_TRUE(pOutput->HasIndexBufferCPU()) << "a deformed sponge draws through its own indices";
    EXPECT_EQ(pOutput->GetIndexBufferCPU()->GetIndexCount(), SPONGE_INDICES);
    // The deformer works on vertices of its own. If it shared the buffer, deforming would also
    // change the sponge, which keeps its output as well.
    EXPECT_NE(pOutput->GetVertexBufferCPU(), pSponge->GetOutput()->GetVertexBufferCPU());
}

// Every generator with its sizes and the fixed tessellation of the trees.
struct SGeneratorCase
{
    const char* m_szRow;
    const char* m_szBody;
    int m_iKind;
    // The name the output should have, which tells the generator class that built it.
    const char* m_szOutput;
    uint32_t m_uiVertices;
    uint32_t m_uiIndices;
    // Ties the size keys to the shape, as the counts are the same for any size. For the cube rows
    // it is the x of SIZE itself, 3 for SIZE = 3 1 1, not half of it, and y and z have no say:
    // SIZE = 0.5 9 9 gives 0.5.
    float m_fMaxX; // the largest x of the shape
};

// clang-format off
const SGeneratorCase GENERATOR_CASES[] = {
    {"sphere", "TYPE = GENERATOR\nSHAPE = SPHERE\nRADIUS = 2\n", CGeometryNodeGenerator::GENERATOR_SPHERE, "CGeometryNodeGeneratorSphere", 10201, 60000, 2.0f},
    {"cylinder", "type = generator\nshape = cylinder\nRADIUS = 1\nHEIGHT = 4\n", CGeometryNodeGenerator::GENERATOR_CYLINDER, "CGeometryNodeGeneratorCylinder", 10102, 60600, 1.0f},
    {"torus", "TYPE = GENERATOR\nSHAPE = Torus\nRADIUS = 1\nRING_RADIUS = 0.25\n", CGeometryNodeGenerator::GENERATOR_TORUS, "CGeometryNodeGeneratorTorus", 10201, 60000, 1.25f},
    {"cube: a sponge as wide as SIZE x on each side", "TYPE = GENERATOR\nSHAPE = CUBE\nSIZE = 3 1 1\n", CGeometryNodeGenerator::GENERATOR_CUBE, "CGeometryNodeGeneratorCube", SPONGE_VERTICES, SPONGE_INDICES, 3.0f},
    {"menger_sponge in lower case", "TYPE = GENERATOR\nSHAPE = menger_sponge\nSIZE = 0.5 9 9\n", CGeometryNodeGenerator::GENERATOR_CUBE, "CGeometryNodeGeneratorCube", SPONGE_VERTICES, SPONGE_INDICES, 0.5f},
};
// clang-format on

TEST_F(GeometryTree, EachGeneratorBuildsItsShapeWithTheTreesStyle)
{
    for (const SGeneratorCase& row : GENERATOR_CASES)
    {
        SCOPED_TRACE(row.m_szRow);
        std::unique_ptr<CGeometryTree> pTree = Read(Tree("T", Node("Shape", row.m_szBody)));
        ASSERT_NE(pTree, nullptr);
        // The tree has a single node, which no other names, so it is the root.
        auto* pNode = dynamic_cast<CGeometryNodeGenerator*>(pTree->GetRootNode());
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(pNode->GetGeneratorKind(), row.m_iKind);
        const CGeometry* pOutput = pTree->GetOutput();
        ASSERT_NE(pOutput, nullptr) << GetLastMessage();
        EXPECT_EQ(pOutput->GetName(), row.m_szOutput);
        const CVertexBufferCPU& vertices = *pOutput->GetVertexBufferCPU();
        EXPECT_EQ(vertices.GetFormat(), VERTEX_FORMAT_XYZ_TEX1) << "UV on and normals off by default";
        ASSERT_EQ(vertices.GetVertexCount(), row.m_uiVertices);
        ASSERT_TRUE(pOutput->HasIndexBufferCPU());
        EXPECT_EQ(pOutput->GetIndexBufferCPU()->GetIndexCount(), row.m_uiIndices);
        // Starts far below any coordinate of the shapes, so the first vertex replaces it even if
        // its x is negative.
        float fMaxX = -1e30f;
        for (uint32_t i = 0; i < vertices.GetVertexCount(); ++i)
            fMaxX = std::max(fMaxX, vertices.GetPosition(i).x);
        EXPECT_NEAR(fMaxX, row.m_fMaxX, 1e-3f);
        // The upload is left to the GEOMETRY script that takes the output.
        EXPECT_EQ(pOutput->GetVertexBufferGPU(), nullptr) << "the tree uploads nothing itself";
    }
}

TEST_F(GeometryTree, UvAndNormalOfTheTreeChooseEveryNodesFormat)
{
    struct SCase
    {
        const char* m_szFlags;
        int m_iFormat;
    };
    // The flags are independent of each other: UV is on unless turned off and normals are off
    // unless turned on, in any case of letters.
    const SCase cases[] = {
        {"", VERTEX_FORMAT_XYZ_TEX1},
        {"UV = FALSE\n", VERTEX_FORMAT_XYZ},
        {"uv = false\nnormal = true\n", VERTEX_FORMAT_XYZ_NOR},
        {"NORMAL = TRUE\n", VERTEX_FORMAT_XYZ_NOR_TEX1},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szFlags);
        // The flags stand in the body of the tree, ahead of the nodes, and apply to them all. The
        // nodes carry no flags themselves.
        std::unique_ptr<CGeometryTree> pTree = Read(Tree("T", row.m_szFlags + RIPPLE + SPONGE));
        ASSERT_NE(pTree->GetOutput(), nullptr);
        EXPECT_EQ(pTree->GetOutput()->GetVertexBufferCPU()->GetFormat(), row.m_iFormat);
        EXPECT_EQ(pTree->FindNode("Sponge")->GetChildren().GetCount(), 0u);
        const auto* pSponge = dynamic_cast<const CGeometryNode*>(pTree->FindNode("Sponge"));
        EXPECT_FALSE(pSponge->GetDesc().m_Style.m_bDiffuse);
        // The generator is checked as well as the root, because the deformer takes its vertices
        // from it and the two formats have to agree.
        EXPECT_EQ(pSponge->GetOutput()->GetVertexBufferCPU()->GetFormat(), row.m_iFormat);
    }
}

// Scripts whose trees cannot make a geometry: the tree is still made, with
// what it could read, and gives no output.
struct SBrokenCase
{
    const char* m_szRow;
    // A string rather than a pointer, because several rows are joined from pieces at run time and
    // the row has to own the result.
    std::string m_strBody;
    // How many nodes the tree keeps. A node of an unknown TYPE, SHAPE or METHOD is dropped, so the
    // deformer over a node of TYPE MODIFIER leaves 1, while nodes in a circle are all kept.
    uint32_t m_uiNodes;
    // False for an empty tree and for a circle, where every node is named by some node. Skipping
    // the input that closes the circle does not bring a root back: A over B over A keeps two nodes
    // and has no root.
    bool m_bHasRoot;
    const char* m_szMessage; // null: not checked
};

// A row may lead to several messages, and the text given has to be in the last one. For Outer over
// Inner that is Outer's, since Inner is built first and fails first.
const SBrokenCase BROKEN_CASES[] = {
    {"no nodes", "UV = TRUE\n", 0, false, nullptr},
    {"a deformer without INPUT", Node("Ripple", "TYPE = DEFORMER\nMETHOD = AlongNormal\n"), 1, true, "nothing to deform"},
    {"an INPUT naming no node", Node("Ripple", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = Nowhere\n"), 1, true,
     "nothing to deform"},
    {"two deformers naming each other", Node("A", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = B\n") +
     Node("B", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = A\n"), 2, false,
     "Geometry tree Broken: node B names INPUT A, which would make it its own ancestor: the input is skipped"},
    {"a deformer over itself", Node("A", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = A\n"), 1, false,
     "Geometry tree Broken: node A names INPUT A, which would make it its own ancestor: the input is skipped"},
    {"an unknown TYPE under the deformer", RIPPLE + Node("Sponge", "TYPE = MODIFIER\nSHAPE = CUBE\nSIZE = 1 1 1\n"), 1,
     true, "nothing to deform"},
    {"an unknown SHAPE", Node("Pyramid", "TYPE = GENERATOR\nSHAPE = PYRAMID\nSIZE = 1\n"), 0, false,
     "node Pyramid of an unknown TYPE, SHAPE or METHOD is skipped"},
    {"an unknown METHOD", Node("Twist", "TYPE = DEFORMER\nMETHOD = Twist\n"), 0, false,
     "node Twist of an unknown TYPE, SHAPE or METHOD is skipped"},
    {"a SHAPE given as METHOD", Node("S", "TYPE = GENERATOR\nMETHOD = SPHERE\nRADIUS = 1\n"), 0, false, nullptr},
    {"a deformer over a deformer without INPUT", Node("Outer", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = Inner\n") +
     Node("Inner", "TYPE = DEFORMER\nMETHOD = alongnormal\n"), 2, true, "node Outer: nothing to deform"},
    {"a cycle above a sponge", Node("A", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = B\n") +
     Node("B", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = A\nINPUT = Sponge\n") + SPONGE, 3, false,
     "Geometry tree Broken: node B names INPUT A, which would make it its own ancestor: the input is skipped"},
};

// Bad content is said in a message naming the tree and the node, never in an assertion.
TEST_F(GeometryTree, BrokenScriptsMakeATreeWithoutOutput)
{
    for (const SBrokenCase& row : BROKEN_CASES)
    {
        SCOPED_TRACE(row.m_szRow);
        // Cleared for each row, so that a message from the row before cannot satisfy the check.
        ClearLastMessage();
        // Made anew for each row, so the count below belongs to this script alone.
        CAssertionCapture assertions;
        std::unique_ptr<CGeometryTree> pTree = Read(Tree("Broken", row.m_strBody));
        ASSERT_NE(pTree, nullptr);
        EXPECT_EQ(pTree->GetAllNodes().GetCount(), row.m_uiNodes);
        // Both sides are reduced to a bool, so rows with and without a root share one check.
        EXPECT_EQ(pTree->GetRootNode() != nullptr, row.m_bHasRoot);
        EXPECT_EQ(pTree->GetOutput(), nullptr);
        EXPECT_EQ(assertions.GetCount(), 0u) << assertions.GetLastExpression();
        if (row.m_szMessage != nullptr)
        {
            EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
        }
    }
}

// Every node keeps its own shape, so a chain of deformers takes its input's bytes once per node: the nodes
// together may take the budget, and a tree that would pass it makes no geometry.
TEST_F(GeometryTree, TheNodesShapesTogetherStayWithinTheBudget)
{
    // Makes a chain of one sphere and three deformers, each taking the one before it as its input,
    // so Ripple2 ends up as the root.
    std::string strBody = Node("Ball", "TYPE = GENERATOR\nSHAPE = SPHERE\nRADIUS = 1\n");
    std::string strInput = "Ball";
    constexpr int DEFORMERS = 3;
    for (int i = 0; i < DEFORMERS; ++i)
    {
        const std::string strName = "Ripple" + std::to_string(i);
        strBody += Node(strName, "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = " + strInput + "\n");
        // The next deformer is to take this one, not the ball; otherwise the nodes would lie side
        // by side and not in a chain.
        strInput = strName;
    }
    std::unique_ptr<CGeometryTree> pTree = Read(Tree("Chain", strBody));
    ASSERT_NE(pTree->GetOutput(), nullptr);
    // The size is measured on the built sphere and not written down as a number, so the rows below
    // keep fitting if the layout of a vertex changes.
    const uint64_t ullBall = GetGeometryByteSize(dynamic_cast<const CGeometryNode*>(pTree->FindNode("Ball"))->GetOutput());
    ASSERT_GT(ullBall, 0u);
    // A deformer keeps as many bytes as its input, so the chain needs one share for the ball and
    // three for the deformers, four in all.
    const uint64_t ullTree = ullBall * (DEFORMERS + 1);

    struct SRow
    {
        const char* m_szName;
        uint64_t m_ullBudget;
        bool m_bMade;
    };
    // The budget may be used up but not passed. For a ball of S bytes, 4S + 1 and 4S are enough,
    // 4S - 1 fails at the last deformer, and S - 1 fails at the ball itself.
    const SRow rows[] = {
        {"budget above the tree", ullTree + 1, true},
        {"budget at the tree", ullTree, true},
        {"budget just under the tree", ullTree - 1, false},
        {"budget under the generator alone", ullBall - 1, false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ClearLastMessage();
        // The same tree is evaluated again for each row, so a row that fails comes after one that
        // succeeded. It therefore also shows that outputs left from the earlier evaluation are
        // dropped.
        EvaluateGeometryTree(pTree.get(), row.m_ullBudget);
        EXPECT_EQ(pTree->GetOutput() != nullptr, row.m_bMade);
        const std::string strMessage = GetLastMessage();
        if (row.m_bMade)
        {
            // A tree within its budget says nothing, not even when the budget is met exactly.
            EXPECT_EQ(strMessage, "");
            continue;
        }
        EXPECT_NE(strMessage.find("Geometry tree Chain: its shapes would take more than"), std::string::npos) << strMessage;
        // Nothing that was built is kept.
        for (CTreeNode* pNode : pTree->GetAllNodes())
            EXPECT_EQ(dynamic_cast<const CGeometryNode*>(pNode)->GetOutput(), nullptr) << pNode->GetName();
    }
}

TEST_F(GeometryTree, AMissingOrForeignScriptMakesNoTree)
{
    EXPECT_EQ(ReadGeometryTree(nullptr), nullptr);
    EXPECT_EQ(LoadGeometryTree((m_Folder.Get() / "Absent.script").string(), "", nullptr), nullptr);
    // This script names a tree type but is a GEOMETRY entity, which the tree loader passes over.
    const auto other = m_Folder.Write("Other.script", Entity("GEOMETRY", "G", "TYPE = TREE\n"));
    EXPECT_EQ(LoadGeometryTree(other.string(), "", nullptr), nullptr);
    // A cut-off script reads as what it holds.
    std::unique_ptr<CGeometryTree> pCut = Read("GEOMETRY_TREE Cut\n{\nNODE S\n{\nTYPE = GENERATOR\nSHAPE = SPH");
    ASSERT_NE(pCut, nullptr);
    // The tree itself was begun, so it exists and has to be freed, but the text breaks off in the
    // SHAPE and the node is not kept.
    EXPECT_EQ(pCut->GetAllNodes().GetCount(), 0u);
    EXPECT_EQ(pCut->GetOutput(), nullptr);
}

TEST_F(GeometryTree, LoadGeometryTreeReadsALooseFileOrAPackageEntry)
{
    // Both ways of loading take a path, an entry name and a package. Here the path is filled and
    // the others are empty; for the packed tree below it is the other way round.
    const auto loose = m_Folder.Write("Loose.script", Tree("Loose", Node("Ball", "TYPE = GENERATOR\nSHAPE = SPHERE\nRADIUS = 1\n")));
    std::unique_ptr<CGeometryTree> pLoose(LoadGeometryTree(loose.string(), "", nullptr));
    ASSERT_NE(pLoose, nullptr);
    EXPECT_EQ(pLoose->GetName(), "Loose");
    EXPECT_NE(pLoose->GetOutput(), nullptr);

    const auto package = m_Folder.Write("Trees.dat", MakePackage({{"Assets\\GeometryTrees\\Rock.script", Tree("Rock", RIPPLE + SPONGE)}}));
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.string()));
    // Holds the tree in a unique_ptr because the loader hands it to the caller and files it
    // nowhere.
    std::unique_ptr<CGeometryTree> pPacked(LoadGeometryTree("", "Assets\\GeometryTrees\\Rock.script", &pak));
    ASSERT_NE(pPacked, nullptr);
    ASSERT_NE(pPacked->GetOutput(), nullptr);
    EXPECT_EQ(pPacked->GetOutput()->GetVertexBufferCPU()->GetVertexCount(), SPONGE_VERTICES);
    // An entry the package does not have gives null, as a missing loose file does.
    EXPECT_EQ(LoadGeometryTree("", "Assets\\GeometryTrees\\Absent.script", &pak), nullptr);
}

// A node that records when it is built and makes no geometry.
class CCountingNode : public CGeometryNode
{
public:
    // The log is held by reference, so that all nodes of a tree write to one list and the order
    // between them can be read from it.
    CCountingNode(const std::string& strName, std::vector<std::string>& log)
        : CGeometryNode(SGeometryDesc(), NODE_CLASS_GENERATOR), m_Log(log)
    {
        SetName(strName);
    }

    // Returning null stands for a node that fails. The test below still expects its parents in the
    // log, so a child without a geometry does not keep the nodes above it from being built.
    CGeometry* Build() override
    {
        m_Log.push_back(GetName());
        return nullptr;
    }

private:
    std::vector<std::string>& m_Log;
};

TEST(GeometryTreeEvaluation, ChildrenAreBuiltBeforeTheirParentsAndEachNodeOnce)
{
    std::vector<std::string> log;
    CGeometryTree tree;
    // The inputs form a diamond: A takes B and C, and both of those take D. D is named three times
    // in all, twice by B, and still has to be built once.
    const char* const names[][3] = {
        {"A", "B", "C"}, // A's inputs B and C
        {"B", "D", "D"}, // D named twice
        {"C", "D", nullptr},
        {"D", nullptr, nullptr},
    };
    for (const auto& row : names)
    {
        // The nodes are handed to the tree with AddNode and are not deleted here.
        auto* pNode = new CCountingNode(row[0], log);
        for (int i = 1; i < 3; ++i)
            if (row[i] != nullptr)
                pNode->AddChildName(row[i]);
        tree.AddNode(pNode);
    }
    tree.Build(); // D gets a second parent
    ASSERT_NE(tree.GetRootNode(), nullptr);
    // A is the one node that no other names.
    EXPECT_EQ(tree.GetRootNode()->GetName(), "A");
    EvaluateGeometryTree(&tree);
    // Going down from A, B needs D, so D is built first and B after it. C then finds D already
    // built, and A comes last when both its inputs are done.
    EXPECT_EQ(log, (std::vector<std::string>{"D", "B", "C", "A"}));
    // Evaluating no tree is allowed and does nothing.
    EvaluateGeometryTree(nullptr);
}

// GEOMETRY scripts of TYPE TREE file the tree's output; a tree without output
// gives no geometry, and nothing reaches the device (whichever device the
// build has: its buffer lists are counted).
class GeometryTreeOutput : public ::testing::Test
{
protected:
    // Makes a device if there is none and remembers whether it did, so that a device made
    // elsewhere outlasts the test.
    void SetUp() override { m_bOwnsDevice = GetGraphicsDevice() == nullptr && CreateGraphicsDevice(nullptr); }
    void TearDown() override
    {
        // Has to come before the device is destroyed, because the geometries filed here hold
        // buffers made by it.
        m_Manager.Release();
        if (m_bOwnsDevice)
            DestroyGraphicsDevice();
    }

    // Finds the tree named in the script among those in the manager, so AddTree has to run before
    // it. The result stays with its tree, and null means that no geometry came out.
    CGeometry* ReadGeometryScript(const std::string& strScript)
    {
        CScript script;
        script.LoadFile(m_Folder.Write("Geometry.script", strScript).string());
        return ReadGeometry(script.GetEntity("GEOMETRY", 0), &m_Manager);
    }

    void AddTree(const std::string& strScript)
    {
        CScript script;
        script.LoadFile(m_Folder.Write("Tree.script", strScript).string());
        // The manager owns the tree from here on. Nothing is uploaded yet: that waits for a
        // GEOMETRY script that names the tree.
        m_Manager.AddGeometryTree(ReadGeometryTree(script.GetEntity("GEOMETRY_TREE", 0)));
    }

    // Vertex and index buffers the device has made so far.
    std::pair<uint32_t, uint32_t> DeviceBuffers() const
    {
        // Without a device both counts are 0. Tests that compare the counts therefore first assert
        // that there is one, or equal counts would prove nothing.
        const CGraphicsDevice* pDevice = GetGraphicsDevice();
        return pDevice != nullptr ? std::make_pair(pDevice->GetVertexBuffers().GetCount(), pDevice->GetIndexBuffers().GetCount())
                                  : std::make_pair(0u, 0u);
    }

    CTempFolder m_Folder;
    CAssetsManager m_Manager{ASSETS_MANAGER_OPUS};
    bool m_bOwnsDevice = false;
};

TEST_F(GeometryTreeOutput, ADeformedSpongeIsUploadedWithItsIndices)
{
    ASSERT_NE(GetGraphicsDevice(), nullptr);
    AddTree(Tree("Rock", RIPPLE + SPONGE));
    // Taken after the tree is read, so the difference belongs to the GEOMETRY script alone.
    const auto before = DeviceBuffers();
    CGeometry* pGeometry = ReadGeometryScript(Entity("GEOMETRY", "RockGeometry", "TYPE = TREE\nTREE = Rock\n"));
    ASSERT_NE(pGeometry, nullptr);
    EXPECT_EQ(pGeometry->GetName(), "RockGeometry");
    EXPECT_EQ(pGeometry->GetShape(), GEOMETRY_SHAPE_TREE);
    ASSERT_NE(pGeometry->GetVertexBufferGPU(), nullptr);
    EXPECT_EQ(pGeometry->GetVertexBufferGPU()->GetVertexCount(), SPONGE_VERTICES);
    ASSERT_NE(pGeometry->GetIndexBufferGPU(), nullptr) << "the sponge's indices reach the device with the upload";
    EXPECT_EQ(pGeometry->GetIndexBufferGPU()->GetIndexCount(), SPONGE_INDICES);
    // One buffer of each kind more: the output of the root is uploaded, while the undeformed
    // sponge below it stays in main memory.
    EXPECT_EQ(DeviceBuffers(), std::make_pair(before.first + 1, before.second + 1));
    EXPECT_EQ(m_Manager.FindGeometry("rockgeometry"), pGeometry);
    // The manager leaves the output to its tree (ASan checks the single deletion).
    m_Manager.Release();
}

TEST_F(GeometryTreeOutput, TreesWithoutOutputGiveNoGeometryAndUploadNothing)
{
    ASSERT_NE(GetGraphicsDevice(), nullptr);
    CAssertionCapture assertions;
    // Four ways to end without an output: no INPUT, an INPUT that names no node, two nodes in a
    // circle, and a node that is skipped, which leaves the tree empty. Each tree is still filed
    // and is found by its name.
    AddTree(Tree("Lonely", Node("Ripple", "TYPE = DEFORMER\nMETHOD = AlongNormal\n")));
    AddTree(Tree("Lost", Node("Ripple", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = Gone\n")));
    AddTree(Tree("Circle", Node("A", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = B\n") +
                               Node("B", "TYPE = DEFORMER\nMETHOD = AlongNormal\nINPUT = A\n")));
    AddTree(Tree("Odd", Node("Blob", "TYPE = BLOB\n")));
    const auto before = DeviceBuffers();
    for (const char* szTree : {"Lonely", "Lost", "Circle", "Odd"})
    {
        SCOPED_TRACE(szTree);
        // The tree exists but has nothing to give, so the reader has to stop before it names,
        // files or uploads anything.
        EXPECT_EQ(ReadGeometryScript(Entity("GEOMETRY", "G", std::string("TYPE = TREE\nTREE = ") + szTree + "\n")), nullptr);
    }
    EXPECT_EQ(m_Manager.GetGeometries().GetCount(), 0u);
    // A comparison of both counts at once, so neither a vertex buffer nor an index buffer may have
    // been made along the way.
    EXPECT_EQ(DeviceBuffers(), before);
}

TEST(GeometryTreeManifest, TreeEntriesAreFiledAndTheirOutputsTakenByGeometryEntries)
{
    // Both entries of the shared reader table are covered, since both kinds of reader are
    // registered below.
    CScopedAssetReader restoreTrees("GEOMETRY_TREE", nullptr);
    CScopedAssetReader restoreGeometries("GEOMETRY", nullptr);
    RegisterGeometryTreeReader();
    RegisterGeometryReader();
    EXPECT_EQ(GetAssetReader("GEOMETRY_TREE"), &ReadGeometryTreeAsset);
    // Done by hand here, as this test does not use the fixture above. The device is needed for the
    // index buffer checked near the end.
    const bool bOwnsDevice = GetGraphicsDevice() == nullptr && CreateGraphicsDevice(nullptr);

    CTempFolder folder;
    const auto package = folder.Write(
        "Fixture.dat",
        MakePackage({{"Assets\\GeometryTrees\\Rock.script", Tree("Rock", RIPPLE + SPONGE)},
                     {"Assets\\GeometryTrees\\Empty.script", Tree("Empty", "")},
                     {"Assets\\GeometryTrees\\Wrong.script", Entity("GEOMETRY", "Wrong", "TYPE = TREE\n")},
                     {"Assets\\Geometries\\RockGeometry.script", Entity("GEOMETRY", "RockGeometry", "TYPE = TREE\nTREE = Rock\n")},
                     {"Assets\\Geometries\\EmptyGeometry.script", Entity("GEOMETRY", "EmptyGeometry", "TYPE = TREE\nTREE = Empty\n")}}));
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.string()));
    CScript script;
    // The trees are listed ahead of the geometries that name them, because a geometry whose tree
    // is not yet filed comes out as null.
    script.LoadFile(folder.Write("GeometryTrees.script",
                                 Entity("ASSETS", "Trees", "GEOMETRY_TREE = Rock\nGEOMETRY_TREE = Empty\nGEOMETRY_TREE = Wrong\n"
                                                           "GEOMETRY_TREE = Absent\nGEOMETRY = RockGeometry\nGEOMETRY = EmptyGeometry\n"))
                        .string());
    CEngineNode node(CEngineNode::NODE_KIND_SCENE);
    node.SetName("Quarry");
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, &pak);

    ASSERT_EQ(node.GetGeometryTrees().GetCount(), 2u) << "a script without GEOMETRY_TREE, or no script, files nothing";
    // Rock is filed first, as it is listed first, and is found whatever the case of its name.
    EXPECT_EQ(node.FindGeometryTree("rock"), node.GetGeometryTrees().Get(0));
    // Empty is filed as a tree, but it has no nodes and so no output, and EmptyGeometry is not
    // filed.
    ASSERT_EQ(node.GetGeometries().GetCount(), 1u);
    auto* pGeometry = dynamic_cast<CGeometry*>(node.FindGeometry("RockGeometry"));
    ASSERT_NE(pGeometry, nullptr);
    // The tree and the geometry list share one object, not two equal ones.
    EXPECT_EQ(pGeometry, dynamic_cast<CGeometryTree*>(node.FindGeometryTree("Rock"))->GetOutput());
    EXPECT_NE(pGeometry->GetIndexBufferGPU(), nullptr);
    // Lets go of the geometry and its buffers while the device still exists, as the destruction
    // comes right after.
    node.Release();
    if (bOwnsDevice)
        DestroyGraphicsDevice();
}

// The sample production carries a geometry tree: its scene's manifests, packed
// from the content folder as the build packs them, give the rippled sponge.
TEST(SampleProductionGeometryTree, TheScenesSpongeLoadsFromItsPackage)
{
    CScopedAssetReader restoreTrees("GEOMETRY_TREE", nullptr);
    CScopedAssetReader restoreGeometries("GEOMETRY", nullptr);
    RegisterGeometryTreeReader();
    RegisterGeometryReader();
    const bool bOwnsDevice = GetGraphicsDevice() == nullptr && CreateGraphicsDevice(nullptr);

    CTempFolder folder;
    // The package is written to the temporary folder, so the content folder is read but not
    // changed.
    const auto package = folder.Get() / "Quellory.dat";
    CContentPacker packer;
    ASSERT_TRUE(packer.Pack(std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory", package)) << packer.GetError();
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.string()));

    CEngineNode node(CEngineNode::NODE_KIND_SCENE);
    node.SetName("Scene_Quellory");
    // The order matters: the geometry manifest takes its output from a tree that the first pass
    // has filed in the node.
    for (const char* szManifest : {"GeometryTrees.script", "Geometries.script"})
    {
        SCOPED_TRACE(szManifest);
        CScript script;
        OpenScript(&pak, node.GetAssetKey(szManifest), script, std::string());
        // Stops here if the manifest is not in the package, and the trace names which of the two
        // it was.
        ASSERT_NE(script.GetEntity("ASSETS", 0), nullptr);
        ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, &pak);
    }
    // The tree and the geometry have the same name. They are kept in separate lists, so each
    // lookup finds its own.
    auto* pTree = dynamic_cast<CGeometryTree*>(node.FindGeometryTree("RippledSponge"));
    ASSERT_NE(pTree, nullptr);
    auto* pGeometry = dynamic_cast<CGeometry*>(node.FindGeometry("RippledSponge"));
    ASSERT_NE(pGeometry, nullptr);
    EXPECT_EQ(pGeometry, pTree->GetOutput());
    // The sample sponge has the same vertex count as the ones made above, as the count does not
    // depend on its size.
    EXPECT_EQ(pGeometry->GetVertexBufferCPU()->GetVertexCount(), SPONGE_VERTICES);
    EXPECT_NE(pGeometry->GetVertexBufferGPU(), nullptr);
    EXPECT_NE(pGeometry->GetIndexBufferGPU(), nullptr);
    node.Release();
    if (bOwnsDevice)
        DestroyGraphicsDevice();
}

} // namespace
