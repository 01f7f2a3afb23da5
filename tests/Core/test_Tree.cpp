/*
 * Builds trees from tables of node names and child names, then checks the parents, root, leaves
 * and last message that Build leaves. Nodes are made with new, given their child names, handed to
 * AddNode, linked by Build and freed by DeleteAllNodes, in that order. A second table runs the
 * same path with a node type that counts its live objects, to check deletion when children are
 * owned, shared or in a cycle. The remaining tests link nodes by hand or use a graph whose nodes
 * live on the stack.
 */
#include "Core/kv_Assert.h"
#include "Core/kv_Graph.h"
#include "Core/kv_Message.h"
#include "Core/kv_Tree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace TreeTest
{
    // Children are given as names, not pointers, so a row may name a node that comes later, or one
    // that does not exist.
    struct SNodeRow
    {
        std::string name;
        std::vector<std::string> children;
    };

    struct STreeCase
    {
        const char* szName;
        std::vector<SNodeRow> nodes;
        const char* szExpectedRoot; // null: no root
        // node name -> parent name ("" for none)
        std::map<std::string, std::string> expectedParents;
        // Compared in order. ChainAndFork expects b before c, the order they were added in; a
        // depth-first walk would meet c first.
        std::vector<std::string> expectedLeaves;
        // Only the last message is compared, so a row whose Build says several things lists just
        // the final one.
        const char* szMessage; // the last message Build leaves ("" when it leaves none)
    };

    // Being named as an INPUT rules a node out as root, even when that link is refused. In
    // CycleOfNamesLeavesNoRoot, a takes b as its child, then b naming a is refused because a is
    // already b's ancestor. So a has no parent but is still no root, and b, left without children,
    // is a leaf. A node that has lost its child to a later parent is no leaf either: where x goes
    // to p2, p1 still lists it and only x is expected.
    const STreeCase kTreeCases[] = {
        {"ChainAndFork",
         {{"root", {"a", "b"}}, {"a", {"c"}}, {"b", {}}, {"c", {}}},
         "root",
         {{"root", ""}, {"a", "root"}, {"b", "root"}, {"c", "a"}},
         {"b", "c"},
         ""},
        {"ChildNamesIgnoreCase",
         {{"Root", {"LEAF"}}, {"leaf", {}}},
         "Root",
         {{"Root", ""}, {"leaf", "Root"}},
         {"leaf"},
         ""},
        {"NodesMayBeAddedBeforeTheirParent",
         {{"leaf", {}}, {"mid", {"leaf"}}, {"top", {"mid"}}},
         "top",
         {{"leaf", "mid"}, {"mid", "top"}, {"top", ""}},
         {"leaf"},
         ""},
        {"CycleOfNamesLeavesNoRoot",
         {{"a", {"b"}}, {"b", {"a"}}},
         nullptr,
         {{"a", ""}, {"b", "a"}},
         {"b"},
         "Forest: node b names INPUT a, which would make it its own ancestor: the input is skipped"},
        {"NodeNamingItselfIsRefusedAndIsNoRoot",
         {{"self", {"self"}}},
         nullptr,
         {{"self", ""}},
         {"self"},
         "Forest: node self names INPUT self, which would make it its own ancestor: the input is skipped"},
        {"LinkToAnAncestorIsRefused",
         {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"top", {}}},
         "top",
         {{"a", ""}, {"b", "a"}, {"c", "b"}, {"top", ""}},
         {"c", "top"},
         "Forest: node c names INPUT a, which would make it its own ancestor: the input is skipped"},
        {"TwoParentlessNodesKeepTheLater",
         {{"first", {}}, {"second", {}}},
         "second",
         {{"first", ""}, {"second", ""}},
         {"first", "second"},
         "Forest: nodes first and second are both no node's INPUT: second is the root"},
        {"UnknownChildNameIsReportedAndSkipped",
         {{"root", {"missing", "known"}}, {"known", {}}},
         "root",
         {{"root", ""}, {"known", "root"}},
         {"known"},
         "Forest: node root names INPUT missing, which is no node of the tree: the input is skipped"},
        // p1 keeps listing x after x went to p2, so x naming p1 would close a cycle through that list.
        {"LinkClosingACycleThroughAnEarlierParentIsRefused",
         {{"p1", {"x"}}, {"p2", {"x"}}, {"x", {"p1"}}},
         "p2",
         {{"p1", ""}, {"p2", ""}, {"x", "p2"}},
         {"x"},
         "Forest: node x names INPUT p1, which would make it its own ancestor: the input is skipped"},
        {"SecondParentWinsAfterReport",
         {{"p1", {"shared"}}, {"p2", {"shared"}}, {"top", {"p1", "p2"}}, {"shared", {}}},
         "top",
         {{"p1", "top"}, {"p2", "top"}, {"shared", "p2"}, {"top", ""}},
         {"shared"},
         "Forest: node shared is the INPUT of p1 and of p2: its parent is p2"},
    };

    class TreeBuild : public ::testing::TestWithParam<STreeCase> {};

    // Gives "" for null, so a missing parent or root compares equal to the "" that the table uses
    // for none.
    std::string NameOf(const CTreeNode* pNode) { return pNode != nullptr ? pNode->GetName() : ""; }
}
using namespace TreeTest;

TEST_P(TreeBuild, LinksNodesByChildNames)
{
    const STreeCase& row = GetParam();
    CTree tree;
    for (const SNodeRow& node : row.nodes)
    {
        // Allocated with new because DeleteAllNodes deletes the nodes, even when, as here, they do
        // not own their children.
        CTreeNode* pNode = new CTreeNode(node.name, false);
        for (const std::string& child : node.children)
            pNode->AddChildName(child);
        tree.AddNode(pNode);
    }

    // Broken links are content errors: said in a message, never an assertion.
    CAssertionCapture capture;
    // Clears what an earlier case left, otherwise a row that expects "" would see that older
    // message.
    ClearLastMessage();
    // The name passed here is the prefix of the expected messages.
    tree.Build("Forest");

    EXPECT_EQ(capture.GetCount(), 0u) << capture.GetLastExpression();
    EXPECT_STREQ(GetLastMessage(), row.szMessage);
    EXPECT_EQ(NameOf(tree.GetRoot()), row.szExpectedRoot != nullptr ? row.szExpectedRoot : "");

    for (CTreeNode* pNode : tree.GetAllNodes())
    {
        const auto expected = row.expectedParents.find(pNode->GetName());
        // Must stop the test on a miss, since the next line dereferences the iterator.
        ASSERT_NE(expected, row.expectedParents.end()) << pNode->GetName();
        EXPECT_EQ(NameOf(pNode->GetParent()), expected->second) << "parent of " << pNode->GetName();
        // Every link is in the parent's children.
        if (pNode->GetParent() != nullptr)
        {
            // The reverse need not hold: a node given to a second parent stays in the first one's
            // list.
            EXPECT_TRUE(pNode->GetParent()->GetChildren().Contains(pNode)) << pNode->GetName();
        }
    }

    std::vector<std::string> leaves;
    for (CTreeNode* pLeaf : tree.GetLeaves())
        leaves.push_back(pLeaf->GetName());
    EXPECT_EQ(leaves, row.expectedLeaves);

    tree.DeleteAllNodes();
    EXPECT_EQ(tree.GetAllNodes().GetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Core, TreeBuild, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<STreeCase>& info) { return std::string(info.param.szName); });

namespace TreeOwnershipTest
{
    // Counts constructions up and destructions down. The base destructor is virtual, so deleting
    // through a CTreeNode pointer is counted too. A leak leaves the count above zero, a second
    // delete takes it below.
    struct SCountedNode : CTreeNode
    {
        static int s_iAlive;
        SCountedNode(const std::string& name, bool bOwns) : CTreeNode(name, bOwns) { ++s_iAlive; }
        ~SCountedNode() override { --s_iAlive; }
    };
    int SCountedNode::s_iAlive = 0;

    struct SOwnershipCase
    {
        const char* szName;
        // Passed to every node of the row.
        bool bOwnsChildren;
        std::vector<SNodeRow> nodes;
    };

    // With owning nodes, one node can be reached both from the tree's list and from one or more
    // parents. In OwnedChildWithTwoParents, x is listed by p1 and p2; in OwnedChildListedTwice,
    // "x" and "X" match the same node because names ignore case.
    const SOwnershipCase kOwnershipCases[] = {
        {"OwnedChainDeletedOnce", true, {{"root", {"a"}}, {"a", {"b"}}, {"b", {}}}},
        {"NotOwnedChain", false, {{"root", {"a"}}, {"a", {"b"}}, {"b", {}}}},
        {"OwnedChildWithTwoParents", true, {{"p1", {"x"}}, {"p2", {"x"}}, {"x", {}}}},
        {"OwnedChildListedTwice", true, {{"p", {"x", "X"}}, {"x", {}}}},
        {"OwnedCycle", true, {{"a", {"b"}}, {"b", {"a"}}}},
        {"OwnedSelfLink", true, {{"a", {"a"}}}},
    };

    class TreeOwnership : public ::testing::TestWithParam<SOwnershipCase> {};
}
using namespace TreeOwnershipTest;

// Under the sanitizers a double delete or a use after free fails the run; the
// count shows nothing leaked or was deleted twice.
TEST_P(TreeOwnership, DeleteAllNodesDeletesEveryNodeExactlyOnce)
{
    const SOwnershipCase& row = GetParam();
    // The count is static, so a failed earlier case must not carry over into this one.
    SCountedNode::s_iAlive = 0;
    {
        // The inner block ends the tree's life before the count is read, so its destructor is
        // covered as well.
        CTree tree;
        for (const SNodeRow& node : row.nodes)
        {
            SCountedNode* pNode = new SCountedNode(node.name, row.bOwnsChildren);
            for (const std::string& child : node.children)
                pNode->AddChildName(child);
            tree.AddNode(pNode);
        }
        CAssertionCapture capture;
        tree.Build();
        tree.DeleteAllNodes();
    }
    EXPECT_EQ(SCountedNode::s_iAlive, 0);
}

INSTANTIATE_TEST_SUITE_P(Core, TreeOwnership, ::testing::ValuesIn(kOwnershipCases),
                         [](const ::testing::TestParamInfo<SOwnershipCase>& info) { return std::string(info.param.szName); });

// No tree takes part, so deletion runs through the ownership flags alone. Deleting the parent
// deletes the child, which deletes the grandchild, and the count goes from 3 to 0. The
// grandchild's false flag concerns only its own children and does not keep it alive.
TEST(TreeNode, OwningNodeDeletesItsChildrenWhenDeleted)
{
    SCountedNode::s_iAlive = 0;
    SCountedNode* pParent = new SCountedNode("parent", true);
    SCountedNode* pChild = new SCountedNode("child", true);
    SCountedNode* pGrandChild = new SCountedNode("grandchild", false);
    pParent->GetChildren().Add(pChild);
    pChild->SetParent(pParent);
    pChild->GetChildren().Add(pGrandChild);
    pGrandChild->SetParent(pChild);
    delete pParent;
    EXPECT_EQ(SCountedNode::s_iAlive, 0);
}

// The walk up from a goes to b and back to a. It finds b at the first step, but never meets the
// outsider, so it has to notice the loop to return false; without that the test would hang instead
// of failing.
TEST(TreeNode, HandMadeParentCycleIsNoEndlessWalk)
{
    CTreeNode a("a", false), b("b", false);
    a.SetParent(&b);
    b.SetParent(&a);
    CTreeNode outsider("c", false);
    EXPECT_TRUE(a.IsSelfOrDescendantOf(&b));
    EXPECT_FALSE(a.IsSelfOrDescendantOf(&outsider));
}

TEST(TreeNode, DefaultsAndNames)
{
    CTreeNode node(true);
    // The constructor without a name sets this placeholder.
    EXPECT_EQ(node.GetName(), "_NONAME_");
    EXPECT_EQ(node.GetParent(), nullptr);
    EXPECT_TRUE(node.OwnsChildren());
    // Room reserved before any child is added, so a change of the default capacity shows up here.
    EXPECT_EQ(node.GetChildren().GetCapacity(), 15u);
    EXPECT_EQ(node.GetChildNames().GetCount(), 0u);
}

TEST(Graph, CountsNodesAndDoesNotOwnThem)
{
    // These nodes live on the stack and outlast the graph in the inner block. A graph that deleted
    // its nodes would free memory that never came from new.
    CGraphNode a, b;
    {
        CGraph graph;
        graph.AddNode(&a);
        graph.AddNode(&b);
        EXPECT_EQ(graph.GetNodeCount(), 2u);
        EXPECT_EQ(graph.GetNode(1), &b);
    }
    // Uses a after the graph is gone; the name is merely stored, with no graph needed to resolve
    // it.
    a.AddInputName("b");
    EXPECT_EQ(a.GetInputNames().Get(0), "b");
}
