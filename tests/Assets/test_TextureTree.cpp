/*
 * Checks texture trees from script text to evaluated nodes. Each script test writes a TEXTURE_TREE
 * entity to a temporary folder, loads it and lets the reader make the nodes, link them by their
 * INPUT names, choose a root and evaluate what hangs under it. Names are resolved after the nodes
 * exist, so a node may be named before it is declared. Children, input slots and masks are
 * separate links: reading a script fills the children, while slots, masks and alpha variables are
 * set by hand in the tests that need them. Dirty flags serve as the evidence of which nodes an
 * evaluation reached and settled.
 */
#include "Assets/kv_TextureTree.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_TextureNode.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Assert.h"
#include "Core/kv_Message.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_Variable.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace
{
    // The body holds the tree's own settings or its nodes: NODE entities are joined as plain text
    // and nested by being passed in here.
    std::string TextureTreeScript(const std::string& strName, const std::string& strBody)
    {
        return Entity("TEXTURE_TREE", strName, strBody);
    }

    std::string NodeScript(const std::string& strName, const std::string& strBody)
    {
        return Entity("NODE", strName, strBody);
    }

    class TextureTreeRead : public ::testing::Test
    {
    protected:
        // Returns a tree that outlives the script it was read from, since the script is local to
        // this call. A node that kept a pointer into the script's text would dangle in the tests
        // that follow. The unique pointer takes over the raw one the reader returns.
        std::unique_ptr<CTextureTree> Read(const std::string& strScript)
        {
            CScript script;
            script.LoadFile(m_Folder.Write("Tree.script", strScript).string());
            return std::unique_ptr<CTextureTree>(ReadTextureTree(script.GetEntity("TEXTURE_TREE", 0)));
        }

        CTempFolder m_Folder;
    };

    template <class T>
    T* NodeOf(const CTextureTree& tree, const char* szName)
    {
        // Null means either that no node has the name or that the node is of another class, so a
        // test that needs to tell them apart has to look up CTextureNode first.
        return dynamic_cast<T*>(tree.FindTextureNode(szName));
    }

    // One row per kind of node: the body of a lone NODE entity, the class it should get, and a
    // check of the parameters read from it.
    struct SNodeCase
    {
        const char* m_szName;
        const char* m_szBody;
        int m_iNodeClass;
        std::function<void(CTextureNode&)> m_Check;
    };

    // Rows cover values that are given, left out, unknown, or written in another case. The checks
    // cast to a reference, so a node of the wrong class throws std::bad_cast and fails its test
    // instead of going on with a null pointer.
    const SNodeCase NODE_CASES[] = {
        {"boogie_circles", "TYPE = GENERATOR\nKIND = BoogieCircles2\nELEMENTSNO = 6\nCOLORSPERELEMENT = 2\nSTARTANGLE = 15\nCOLOR0 = 7\nCOLOR1 = 9\n",
         TEXTURE_NODE_CLASS_GENERATOR,
         [](CTextureNode& node) {
             auto& boogie = dynamic_cast<CTextureNodeGeneratorBoogieCircles2&>(node);
             EXPECT_EQ(boogie.GetGeneratorKind(), TEXTURE_GENERATOR_BOOGIE_CIRCLES);
             EXPECT_EQ(boogie.m_uiElementCount, 6u);
             EXPECT_EQ(boogie.m_uiColorsPerElement, 2u);
             EXPECT_FLOAT_EQ(boogie.m_fStartAngle, 15.0f);
             EXPECT_EQ(boogie.m_uiColor0, 7u);
             EXPECT_EQ(boogie.m_uiColor1, 9u);
         }},
        {"plasma_without_style_is_circular", "TYPE = GENERATOR\nKIND = PLASMA\n", TEXTURE_NODE_CLASS_GENERATOR,
         [](CTextureNode& node) {
             auto& plasma = dynamic_cast<CTextureNodeGeneratorPlasma&>(node);
             EXPECT_EQ(plasma.GetGeneratorKind(), TEXTURE_GENERATOR_PLASMA);
             EXPECT_EQ(plasma.GetStyle(), PLASMA_STYLE_CIRCULAR);
             // Without COLORS the count is -1, which keeps "not given" apart from a real number;
             // without PIXELSIZE the code is 0.
             EXPECT_EQ(plasma.m_iColorCount, -1);
             EXPECT_EQ(plasma.m_iPixelSizeCode, 0);
         }},
        {"plasma_style_in_any_case", "TYPE = generator\nKIND = plasma\nSTYLE = circular\nCOLORS = 16\nPIXELSIZE = 4X4\n", TEXTURE_NODE_CLASS_GENERATOR,
         [](CTextureNode& node) {
             auto& plasma = dynamic_cast<CTextureNodeGeneratorPlasma&>(node);
             EXPECT_EQ(plasma.GetStyle(), PLASMA_STYLE_CIRCULAR);
             EXPECT_EQ(plasma.m_iColorCount, 16);
             // The upper-case X in 4X4 is accepted, and the code is the edge length, 4.
             EXPECT_EQ(plasma.m_iPixelSizeCode, 4);
         }},
        {"plasma_random_and_unknown_pixel_size", "TYPE = GENERATOR\nKIND = PLASMA\nSTYLE = RANDOM\nPIXELSIZE = 16x16\n", TEXTURE_NODE_CLASS_GENERATOR,
         [](CTextureNode& node) {
             auto& plasma = dynamic_cast<CTextureNodeGeneratorPlasma&>(node);
             EXPECT_EQ(plasma.GetStyle(), PLASMA_STYLE_RANDOM);
             // A size the reader does not know gives the same code as none at all, so 16x16 ends
             // as 0 and the node is still made.
             EXPECT_EQ(plasma.m_iPixelSizeCode, 0);
         }},
        {"sine_distort", "TYPE = DEFORMER\nKIND = SineDistort\nAMPLITUDE = 2.5\nPIXELS_PER_PERIOD = 32\n", TEXTURE_NODE_CLASS_DEFORMER,
         [](CTextureNode& node) {
             auto& sine = dynamic_cast<CTextureDeformerSineDistort&>(node);
             EXPECT_FLOAT_EQ(sine.m_fAmplitude, 2.5f);
             EXPECT_EQ(sine.m_uiPixelsPerPeriod, 32u);
             EXPECT_EQ(sine.GetInputCount(), 1u);
         }},
        {"to_mask", "TYPE = FILTER\nKIND = TOMASK\nSOURCE = Pinwheel\n", TEXTURE_NODE_CLASS_FILTER,
         [](CTextureNode& node) {
             EXPECT_EQ(dynamic_cast<CTextureNodeFilter&>(node).GetFilterKind(), TEXTURE_FILTER_TO_MASK);
             EXPECT_EQ(node.GetSource(), "Pinwheel");
         }},
        {"inverse", "TYPE = FILTER\nKIND = Inverse\n", TEXTURE_NODE_CLASS_FILTER,
         [](CTextureNode& node) { EXPECT_EQ(dynamic_cast<CTextureNodeFilter&>(node).GetFilterKind(), TEXTURE_FILTER_INVERSE); }},
        {"twirl_angle_in_radians", "TYPE = FILTER\nKIND = TWIRL\nRADIUS = 0.75\nANGLE = 90\n", TEXTURE_NODE_CLASS_FILTER,
         [](CTextureNode& node) {
             auto& twirl = dynamic_cast<CTextureNodeFilterTwirl&>(node);
             EXPECT_EQ(twirl.GetFilterKind(), TEXTURE_FILTER_TWIRL);
             EXPECT_FLOAT_EQ(twirl.m_fRadius, 0.75f);
             // The script gives degrees and the node keeps radians: 90 * pi / 180 is about
             // 1.5707964.
             EXPECT_FLOAT_EQ(twirl.m_fAngle, 1.5707964f);
         }},
        {"and_mixer", "TYPE = MIXER\nKIND = AND\nMASK = Rings\n", TEXTURE_NODE_CLASS_MIXER,
         [](CTextureNode& node) {
             auto& mixer = dynamic_cast<CTextureNodeMixer&>(node);
             EXPECT_EQ(mixer.GetMixerKind(), TEXTURE_MIXER_AND);
             EXPECT_EQ(mixer.GetMaskName(), "Rings");
             // Reading keeps just the mask's name. The node pointer stays null until SetMaskNode
             // is called, even if a node of that name exists.
             EXPECT_EQ(mixer.GetMaskNode(), nullptr);
             EXPECT_EQ(mixer.GetInputCount(), 2u);
         }},
        {"blend", "TYPE = MIXER\nKIND = BLEND\nBLENDTEXTURE0 = A\nBLENDTEXTURE1 = B\nALPHA = Fade\nBLENDTRANSITION = Wipe\n", TEXTURE_NODE_CLASS_MIXER,
         [](CTextureNode& node) {
             auto& blend = dynamic_cast<CTextureNodeBlend&>(node);
             EXPECT_EQ(blend.GetMixerKind(), TEXTURE_MIXER_BLEND);
             EXPECT_EQ(blend.m_strBlendTexture0, "A");
             EXPECT_EQ(blend.m_strBlendTexture1, "B");
             EXPECT_EQ(blend.m_strAlphaName, "Fade");
             EXPECT_EQ(blend.m_strTransition, "Wipe");
             // As with the mask, ALPHA is stored as a name and no variable is attached to it by
             // the reader.
             EXPECT_EQ(blend.GetAlphaVariable(), nullptr);
         }},
        {"texture_leaf_reads_no_kind", "TYPE = TEXTURE\nKIND = Whatever\nSOURCE = Quellory\n", TEXTURE_NODE_CLASS_TEXTURE,
         [](CTextureNode& node) {
             // TYPE = TEXTURE decides the class alone: a KIND that means nothing is ignored, where
             // a GENERATOR with an unknown KIND would be skipped.
             EXPECT_NE(dynamic_cast<CTextureNodeTextureBitmap*>(&node), nullptr);
             EXPECT_EQ(node.GetInputCount(), 4u);
             EXPECT_EQ(node.GetSource(), "Quellory");
         }},
    };

    class TextureTreeNode : public ::testing::TestWithParam<SNodeCase>
    {
    protected:
        CTempFolder m_Folder;
    };
}

// A lone node is nobody's input, so it has to become the root, and that is how the test gets hold
// of it. The count is asserted first because a skipped node would leave no root to look at.
TEST_P(TextureTreeNode, IsMadeByItsTypeAndKindWithItsParameters)
{
    const SNodeCase& row = GetParam();
    CScript script;
    script.LoadFile(m_Folder.Write("Tree.script", TextureTreeScript("T", NodeScript("Only", row.m_szBody))).string());
    std::unique_ptr<CTextureTree> pTree(ReadTextureTree(script.GetEntity("TEXTURE_TREE", 0)));
    ASSERT_NE(pTree, nullptr);
    ASSERT_EQ(pTree->GetAllNodes().GetCount(), 1u);
    CTextureNode* pNode = pTree->GetRootNode();
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetName(), "Only");
    EXPECT_EQ(pNode->GetNodeClass(), row.m_iNodeClass);
    // Loading makes and links nodes but renders nothing, so there is no output texture yet.
    EXPECT_EQ(pNode->GetOutput(), nullptr);
    row.m_Check(*pNode);
}

INSTANTIATE_TEST_SUITE_P(Scripts, TextureTreeNode, ::testing::ValuesIn(NODE_CASES),
                         [](const ::testing::TestParamInfo<SNodeCase>& info) { return std::string(info.param.m_szName); });

TEST_F(TextureTreeRead, TheTreeIsNamedLinkedAndItsDirtyFlagsSettled)
{
    // The last message is global and may come from an earlier test, so it is emptied before the
    // read whose message is checked.
    ClearLastMessage();
    // Mix takes Wavy and Flip, Wavy takes Rings, and Flip takes Leaf; Lonely stands apart. Each
    // parent is declared before its inputs, which shows that linking waits until the nodes have
    // been made.
    auto pTree = Read(TextureTreeScript(
        "Swirl", NodeScript("Mix", "TYPE = MIXER\nKIND = AND\nINPUT = Wavy\nINPUT = Flip\n") +
                     NodeScript("Wavy", "TYPE = DEFORMER\nKIND = SINEDISTORT\nINPUT = Rings\n") + NodeScript("Flip", "TYPE = FILTER\nKIND = INVERSE\nINPUT = Leaf\n") +
                     NodeScript("Rings", "TYPE = GENERATOR\nKIND = PLASMA\n") + NodeScript("Leaf", "TYPE = TEXTURE\n") +
                     NodeScript("Lonely", "TYPE = DEFORMER\nKIND = SINEDISTORT\n")));
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetName(), "Swirl");
    EXPECT_EQ(pTree->GetKind(), ASSET_KIND_TEXTURE_TREE);
    // Two parentless nodes: the later one is the root, so only its subtree was evaluated.
    EXPECT_EQ(pTree->GetRootNode(), NodeOf<CTextureNode>(*pTree, "Lonely"));
    EXPECT_NE(std::string(GetLastMessage()).find("Texture tree Swirl: nodes Mix and Lonely are both no node's INPUT: Lonely is the root"),
              std::string::npos) << GetLastMessage();
    // The lower-case name is deliberate: lookup ignores case.
    EXPECT_TRUE(NodeOf<CTextureNode>(*pTree, "lonely")->IsDirty()) << "a sine distortion without a child stays dirty";
    EXPECT_TRUE(NodeOf<CTextureNode>(*pTree, "Mix")->IsDirty()) << "not under the root: never updated";

    CTextureNode* pMix = NodeOf<CTextureNode>(*pTree, "Mix");
    ASSERT_EQ(pMix->GetChildren().GetCount(), 2u);
    // Children keep the order of the INPUT lines, not the order in which the nodes are declared.
    EXPECT_EQ(pMix->GetChildren().Get(0), NodeOf<CTreeNode>(*pTree, "Wavy"));
    EXPECT_EQ(pMix->GetChildren().Get(1), NodeOf<CTreeNode>(*pTree, "Flip"));
    // Evaluates the subtree that loading left alone because it is not under the root. Before this
    // call Mix is dirty, which makes the flags below the result of this evaluation.
    EvaluateTextureNode(pMix);
    EXPECT_FALSE(pMix->IsDirty());
    EXPECT_FALSE(NodeOf<CTextureNode>(*pTree, "Wavy")->IsDirty()) << "a sine distortion with a child is settled";
    // Reaching a node is not enough to settle it: the filter, the plasma generator and the leaf
    // were all under Mix and still report dirty after their update.
    EXPECT_TRUE(NodeOf<CTextureNode>(*pTree, "Flip")->IsDirty());
    EXPECT_TRUE(NodeOf<CTextureNode>(*pTree, "Rings")->IsDirty());
    EXPECT_TRUE(NodeOf<CTextureNode>(*pTree, "Leaf")->IsDirty());
}

namespace
{
    // Records the order of updates.
    class COrderNode : public CTextureNode
    {
    public:
        // Keeps a reference to the caller's list, so that list has to outlive the node.
        COrderNode(const char* szName, std::vector<std::string>& order) : CTextureNode(TEXTURE_NODE_CLASS_GENERATOR, 0), m_Order(order)
        {
            SetName(szName);
        }
        CTexture2D* Update() override
        {
            m_Order.push_back(GetName());
            // No texture is made; the evaluation has to go on to the parents regardless of a null
            // result.
            return nullptr;
        }

    private:
        std::vector<std::string>& m_Order;
    };
}

TEST(TextureTreeEvaluation, ChildrenBeforeParentsInChildOrderEachOnce)
{
    // Declared before the tree so that it is destroyed after it, as the nodes refer to this list.
    std::vector<std::string> order;
    CTextureTree tree;
    // Children are recorded as names, which lets A be added while B and C do not exist yet; Build
    // turns the names into links.
    auto add = [&](const char* szName, std::vector<std::string> children) {
        auto* pNode = new COrderNode(szName, order);
        for (const std::string& strChild : children)
            pNode->AddChildName(strChild);
        tree.AddNode(pNode);
    };
    add("A", {"B", "C"});
    add("B", {"D", "E"});
    add("C", {"E"}); // E under two parents
    add("D", {});
    add("E", {});
    // Has to come after the last AddNode and before the evaluation, since until then the nodes
    // know just names.
    tree.Build(); // E's second parent is said
    EvaluateTextureTree(&tree);
    // A waits for B, and B for D and E, giving D, E, B. C then finds E already updated, so C
    // follows at once and A comes last. Five nodes give five updates although E is named twice.
    EXPECT_EQ(order, (std::vector<std::string>{"D", "E", "B", "C", "A"}));
    order.clear();
    // Neither a null tree nor one without a root is an error: both return without an update, which
    // the emptied list shows.
    EvaluateTextureTree(nullptr);
    CTextureTree empty;
    EvaluateTextureTree(&empty);
    EXPECT_TRUE(order.empty());
}

// Each style answers from its own formula or state. Circular at (512, 512) is mid-grey with full
// alpha, structural at the origin has full red, and vertical gives back the blue of the colour set
// on the node.
TEST(TextureTreeEvaluation, PlasmaColoursComeFromThePlasmaDrivers)
{
    CTextureNodeGeneratorPlasma circular(PLASMA_STYLE_CIRCULAR);
    const CColor centre = circular.GetColor(512, 512);
    EXPECT_FLOAT_EQ(centre.m_fRed, 0.5f);
    EXPECT_FLOAT_EQ(centre.m_fGreen, 0.5f);
    EXPECT_FLOAT_EQ(centre.m_fBlue, 0.5f);
    EXPECT_FLOAT_EQ(centre.m_fAlpha, 1.0f);
    CTextureNodeGeneratorPlasma structural(PLASMA_STYLE_STRUCTURAL);
    const CColor origin = structural.GetColor(0, 0);
    EXPECT_FLOAT_EQ(origin.m_fRed, 1.0f);
    EXPECT_FLOAT_EQ(origin.m_fAlpha, 1.0f);
    CTextureNodeGeneratorPlasma vertical(PLASMA_STYLE_VERTICAL);
    vertical.m_PlasmaColor.Set(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_FLOAT_EQ(vertical.GetColor(3, 4).m_fBlue, 0.75f);
}

// Nothing binds a blend's input slots or its alpha variable while a script is read: the tree still loads,
// with the blend settled at alpha 0.
TEST_F(TextureTreeRead, ABlendTreeLoadsWithAndWithoutInputs)
{
    auto pAlone = Read(TextureTreeScript("Alone", NodeScript("Fade", "TYPE = MIXER\nKIND = BLEND\nALPHA = FadeAlpha\n")));
    ASSERT_NE(pAlone, nullptr);
    auto* pBlend = dynamic_cast<CTextureNodeBlend*>(pAlone->GetRootNode());
    ASSERT_NE(pBlend, nullptr);
    // The blend is settled although it has neither inputs nor the variable it names, so loading
    // cannot depend on those being bound.
    EXPECT_FALSE(pBlend->IsDirty());
    EXPECT_FLOAT_EQ(pBlend->GetLastAlpha(), 0.0f);
    // The alpha read is 0, the same as the last one, and there is no input that could be dirty, so
    // nothing asks for a render.
    EXPECT_FALSE(pBlend->NeedsRender());

    auto pFed = Read(TextureTreeScript(
        "Fed", NodeScript("Fade", "TYPE = MIXER\nKIND = BLEND\nINPUT = Rings\nINPUT = Pinwheel\nBLENDTEXTURE0 = Rings\nBLENDTEXTURE1 = Pinwheel\n") +
                   NodeScript("Rings", "TYPE = GENERATOR\nKIND = PLASMA\nSTYLE = CIRCULAR\n") +
                   NodeScript("Pinwheel", "TYPE = GENERATOR\nKIND = BOOGIECIRCLES2\nELEMENTSNO = 4\nCOLORSPERELEMENT = 2\n")));
    ASSERT_NE(pFed, nullptr);
    auto* pFedBlend = dynamic_cast<CTextureNodeBlend*>(pFed->GetRootNode());
    ASSERT_NE(pFedBlend, nullptr);
    EXPECT_EQ(pFedBlend->GetChildren().GetCount(), 2u);
    EXPECT_FALSE(pFedBlend->IsDirty());
    // The two INPUT lines and the BLENDTEXTURE names gave the blend two children but no slot. Code
    // that works on slots therefore sees nothing here until SetInput is called.
    EXPECT_EQ(pFedBlend->GetInput(0), nullptr);
    EXPECT_TRUE(NodeOf<CTextureNode>(*pFed, "Rings")->IsDirty());
}

// The order matters throughout, because Update compares with the state the previous Update left
// behind: the inputs' dirty flags and the last alpha.
TEST(TextureNodeBlend, RendersAgainWhenAnInputIsDirtyOrTheAlphaMoves)
{
    CTextureNodeBlend blend;
    CTextureNodeGeneratorPlasma first(PLASMA_STYLE_CIRCULAR);
    CTextureNodeGeneratorPlasma second(PLASMA_STYLE_STRUCTURAL);
    ASSERT_TRUE(blend.SetInput(0, &first));
    ASSERT_TRUE(blend.SetInput(1, &second));
    EXPECT_FALSE(blend.SetInput(2, &first)) << "a blend has two inputs";

    blend.Update();
    EXPECT_TRUE(blend.NeedsRender()) << "generators start dirty";
    // Cleared by hand because updating the blend does not clean its inputs; while one stays dirty,
    // NeedsRender would stay true and hide the effect of the alpha.
    first.SetDirty(false);
    second.SetDirty(false);
    blend.Update();
    EXPECT_FALSE(blend.NeedsRender());

    CVariableFloat alpha(0.5f);
    blend.SetAlphaVariable(&alpha);
    blend.Update();
    // With both inputs clean, the step from alpha 0 to 0.5 is the sole reason left to render.
    EXPECT_TRUE(blend.NeedsRender());
    EXPECT_FLOAT_EQ(blend.GetLastAlpha(), 0.5f);
    // The same alpha a second time is no change, so the request to render lasts for one update.
    blend.Update();
    EXPECT_FALSE(blend.NeedsRender());
    EXPECT_FALSE(blend.IsDirty());

    // A variable that holds no float reads as alpha 0.
    CVariableInteger whole;
    whole.SetValue(7);
    // The value 7 is neither converted nor clamped to 1; the alpha falls from 0.5 back to 0.
    blend.SetAlphaVariable(&whole);
    blend.Update();
    EXPECT_FLOAT_EQ(blend.GetLastAlpha(), 0.0f);
}

// Slots are walked recursively, so a loop among them would never end; SetInput refuses one when it
// is made. Masks are allowed to form a loop, so there the update has to stop by itself.
TEST(TextureNodeInputs, SlotsThatLeadBackAreRefused)
{
    CTextureNodeMixer a(TEXTURE_MIXER_AND, 2);
    CTextureNodeMixer b(TEXTURE_MIXER_AND, 2);
    // The shortest loop, a node feeding itself, is refused and leaves slot 0 free for b.
    EXPECT_FALSE(a.SetInput(0, &a));
    ASSERT_TRUE(a.SetInput(0, &b));
    EXPECT_FALSE(b.SetInput(1, &a)) << "a's input is b: b may not take a";
    // True unless some input's answer is true: b has no inputs, so it answers true and a false.
    EXPECT_TRUE(b.QueryInputs());
    EXPECT_FALSE(a.QueryInputs());
    a.PropagateToInputs();
    // A node may not mask itself, though two nodes may mask each other, as the next lines show.
    EXPECT_FALSE(a.SetMaskNode(&a));
    // Masks naming each other settle.
    ASSERT_TRUE(a.SetMaskNode(&b));
    ASSERT_TRUE(b.SetMaskNode(&a));
    // Follows a to its mask b and from there back to a. Just a is updated here, yet both have to
    // end clean, so the walk covers the mask and stops on meeting a again.
    a.Update();
    EXPECT_FALSE(a.IsDirty());
    EXPECT_FALSE(b.IsDirty());

    CTextureNodeTextureBitmap leaf;
    CTextureNodeTextureBitmap inner;
    // Slot 3 is the last of a bitmap leaf's four, and slot 4 below is refused.
    ASSERT_TRUE(leaf.SetInput(3, &inner));
    // The inner leaf has no inputs and answers true, which makes the outer one answer false, by
    // the same rule as for the mixers.
    EXPECT_FALSE(leaf.QueryInputs());
    EXPECT_FALSE(leaf.SetInput(4, &inner));
}

namespace
{
    // One damaged script and what should be left of it: the number of nodes, whether there is a
    // root, and part of the message.
    struct SBrokenCase
    {
        const char* m_szName;
        std::string m_strScript;
        // Counts nodes, not NODE entities: one with an unknown TYPE or KIND is written in the
        // script but missing here.
        uint32_t m_uiNodes;           // nodes made
        bool m_bHasRoot;
        const char* m_szMessage;      // in the last message, or null
    };

    // In the cycle, A takes B first, so B's wish for A is the one refused; both are still named as
    // somebody's INPUT, which leaves no root. In unknown_kind_named_as_input, Odd is never made,
    // so two entities give one node. The last message there is about the missing INPUT and not
    // about Odd's KIND, because linking follows the making of the nodes.
    const SBrokenCase BROKEN_CASES[] = {
        {"missing_child", TextureTreeScript("T", NodeScript("Top", "TYPE = FILTER\nKIND = INVERSE\nINPUT = Nowhere\n")), 1, true,
         "Texture tree T: node Top names INPUT Nowhere, which is no node of the tree: the input is skipped"},
        {"cycle", TextureTreeScript("T", NodeScript("A", "TYPE = FILTER\nKIND = INVERSE\nINPUT = B\n") + NodeScript("B", "TYPE = FILTER\nKIND = TWIRL\nINPUT = A\n")),
         2, false, "Texture tree T: node B names INPUT A, which would make it its own ancestor: the input is skipped"},
        {"unknown_type", TextureTreeScript("T", NodeScript("Odd", "TYPE = BLOB\n") + NodeScript("Leaf", "TYPE = TEXTURE\n")), 1, true,
         "node Odd of an unknown TYPE or KIND is skipped"},
        {"unknown_kind_named_as_input",
         TextureTreeScript("T", NodeScript("Top", "TYPE = MIXER\nKIND = AND\nINPUT = Odd\n") + NodeScript("Odd", "TYPE = GENERATOR\nKIND = PERLIN\n")), 1,
         true, "Texture tree T: node Top names INPUT Odd, which is no node of the tree: the input is skipped"},
        {"no_nodes", TextureTreeScript("T", "NOTE = nothing here\n"), 0, false, nullptr},
    };

    class BrokenTextureTree : public ::testing::TestWithParam<SBrokenCase>
    {
    protected:
        CTempFolder m_Folder;
    };
}

// Broken scripts still make a tree (the manifest files it); what could not be linked is left out, and
// evaluation neither loops nor touches a missing node.
TEST_P(BrokenTextureTree, MakesWhatItCanAndSaysWhy)
{
    const SBrokenCase& row = GetParam();
    ClearLastMessage();
    CScript script;
    script.LoadFile(m_Folder.Write("Tree.script", row.m_strScript).string());
    // Has to exist before the read so that an assertion raised during it is counted; a broken
    // script is expected to give messages, not assertions.
    CAssertionCapture capture;
    std::unique_ptr<CTextureTree> pTree(ReadTextureTree(script.GetEntity("TEXTURE_TREE", 0)));
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetAllNodes().GetCount(), row.m_uiNodes);
    // Compares both ways: a root where none is expected fails just as a missing one does.
    EXPECT_EQ(pTree->GetRootNode() != nullptr, row.m_bHasRoot);
    EXPECT_EQ(capture.GetCount(), 0u) << capture.GetLastExpression();
    if (row.m_szMessage != nullptr)
    {
        EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
    }
    // A skipped input must leave no hole in the child list, since a walk over the children would
    // meet a null pointer there.
    for (CTreeNode* pNode : pTree->GetAllNodes())
        for (CTreeNode* pChild : pNode->GetChildren())
            EXPECT_NE(pChild, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scripts, BrokenTextureTree, ::testing::ValuesIn(BROKEN_CASES),
                         [](const ::testing::TestParamInfo<SBrokenCase>& info) { return std::string(info.param.m_szName); });

// Three ways to have no tree are told apart from an empty one: no entity, no file, and a script
// that holds another kind of entity. Each gives null, while a TEXTURE_TREE entity without nodes
// still gives a tree. The good script at the end shows that the same call succeeds when the entity
// is there.
TEST_F(TextureTreeRead, AMissingScriptOrEntityMakesNoTree)
{
    EXPECT_EQ(ReadTextureTree(nullptr), nullptr);
    EXPECT_EQ(LoadTextureTree(m_Folder.GetRoot() + "Absent.script", "", nullptr), nullptr);
    EXPECT_EQ(LoadTextureTree(m_Folder.Write("Other.script", Entity("GEOMETRY_TREE", "G")).string(), "", nullptr), nullptr);
    std::unique_ptr<CTextureTree> pTree(
        LoadTextureTree(m_Folder.Write("Good.script", TextureTreeScript("Good", NodeScript("Leaf", "TYPE = TEXTURE\n"))).string(), "", nullptr));
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetName(), "Good");
}

TEST(TextureTreeManifest, TreeEntriesAreFiledWithTheirNode)
{
    // Comes before the registration so that its scope encloses it: the reader table is shared by
    // the whole program, and this test changes it.
    CScopedAssetReader restore("TEXTURE_TREE", nullptr);
    RegisterTextureTreeReader();
    EXPECT_EQ(GetAssetReader("TEXTURE_TREE"), &ReadTextureTreeAsset);
    CTempFolder folder;
    // The manifest below asks for three trees. Swirl is complete, Wrong has a script whose entity
    // is a TEXTURE, and Absent is not in the package at all. The manifest gives bare names, so the
    // reader has to build the Assets\TextureTrees path and the .script ending itself.
    const auto package = folder.Write(
        "Fixture.dat", MakePackage({{"Assets\\TextureTrees\\Swirl.script",
                                     TextureTreeScript("Swirl", NodeScript("Fade", "TYPE = MIXER\nKIND = BLEND\nINPUT = Rings\n") +
                                                                    NodeScript("Rings", "TYPE = GENERATOR\nKIND = PLASMA\n"))},
                                    {"Assets\\TextureTrees\\Wrong.script", Entity("TEXTURE", "Wrong")}}));
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.string()));
    CScript script;
    script.LoadFile(folder.Write("TextureTrees.script", Entity("ASSETS", "Trees", "TEXTURE_TREE = Swirl\nTEXTURE_TREE = Wrong\nTEXTURE_TREE = Absent\n")).string());
    CEngineNode node(CEngineNode::NODE_KIND_SCENE);
    node.SetName("Gallery");
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, &pak);
    // Asserted because the next line takes entry 0. The two failing names add no null entries
    // either, so the list can be walked without checking.
    ASSERT_EQ(node.GetTextureTrees().GetCount(), 1u) << "a script without TEXTURE_TREE, or no script, files nothing";
    auto* pTree = dynamic_cast<CTextureTree*>(node.GetTextureTrees().Get(0));
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetName(), "Swirl");
    // The root is Fade, a blend, which settles when updated; a clean flag shows that a tree from a
    // package is evaluated while loading, as one from a file is.
    EXPECT_FALSE(pTree->GetRootNode()->IsDirty());
    // The tree was reached through the node's list and is not deleted here; the pointer is not
    // used after this call.
    node.Release();
}
