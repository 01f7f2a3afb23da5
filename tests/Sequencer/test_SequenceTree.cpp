/*
 * Loads sequence trees from script text and checks the node graph that comes out: order, root,
 * parent and child links, the sequence each node found and its playback state. One test drives a
 * full scene load twice from the same entries, first as loose files and then as a package, so both
 * routes must give an identical tree. The other calls the reading functions directly with absent,
 * mismatched, empty and partly unresolved input. Content has to exist before the scene loads, and
 * the scene is released before that content is destroyed.
 */
#include "Sequencer/kv_SequenceTree.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Content.h"
#include "Content/kv_Entity.h"
#include "Core/kv_Assert.h"
#include "Core/kv_Message.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceReader.h"
#include "Sequencer/kv_SequenceState.h"

#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;
using AssetLoadingTest::MakePackage;

namespace
{
    // Writes one TRACKS group with one track, which is why each node with a sequence is later
    // expected to hold exactly one track state. Start and duration go in as text, so "2.5" here
    // must agree with the double 2.5 in the expected rows.
    std::string Sequence(const char* szName, const char* szStart, const char* szDuration)
    {
        return std::string("SEQUENCE ") + szName + "\n{\nSTART = " + szStart + "\nDURATION = " + szDuration +
               "\nTRACKS T\n{\nTRACK = Track_01\n}\n}\n";
    }

    // Nodes out of tree order, INPUT names in other letter cases, and one node
    // whose sequence does not exist.
    const char* const TREE_SCRIPT = R"(SEQUENCE_TREE Show
{
    NODE Titles
    {
        SEQUENCE = missing
    }
    NODE Root
    {
        SEQUENCE = MAIN
        INPUT = intro
        INPUT = OUTRO
    }
    NODE Intro
    {
        SEQUENCE = Opening
        INPUT = titles
    }
    NODE Outro
    {
        SEQUENCE = Ending
    }
    sequence_track NotANode
    {
    }
}
)";

    // The entity is called T, but the scene test stores this text under the file name Track_01,
    // the name the sequences use. The other test reuses it as a well-formed script that holds no
    // tree.
    const char* const TRACK_SCRIPT = "sequence_track T\n{\nsequence_block B\n{\nTIME = 0\nDURATION = 1\n}\n}\n";

    // Keeps the order of the child list, so comparing the result checks the order of the links as
    // well as their names. The node must not be null; callers assert that first.
    std::vector<std::string> ChildNames(const CTreeNode* pNode)
    {
        std::vector<std::string> names;
        for (const CTreeNode* pChild : pNode->GetChildren())
            names.push_back(pChild->GetName());
        return names;
    }

    struct SNodeRow
    {
        const char* m_szNode;
        const char* m_szSequence; // null: none
        // Start and duration are not compared when the sequence is null, because the loop moves on
        // before it reaches them.
        double m_dStart;
        double m_dDuration;
        std::vector<std::string> m_Children;
    };

    // A scene whose assets name three sequences and a tree over them, loaded as
    // the player loads a scene, from loose scripts and from a package.
    TEST(SequenceTree, SceneLoadsTreesAfterTheirSequences)
    {
        // Both reader objects live outside the loop, so they cover the loose pass and the package
        // pass alike. Their names match the keys used inside the two ASSETS scripts.
        CScopedAssetReader sequences("SEQUENCE", &ReadSequenceAsset);
        CScopedAssetReader trees("SEQUENCE_TREE", &ReadSequenceTreeAsset);
        for (const int iKind : {CONTENT_KIND_SCRIPTS, CONTENT_KIND_PAK})
        {
            SCOPED_TRACE(iKind);
            CTempFolder folder;
            const AssetLoadingTest::PakEntries entries = {
                {"Nodes\\Scene_Test\\Assets\\Sequences.script",
                 "ASSETS Sequences\n{\nSEQUENCE = Main\nSEQUENCE = Opening\nSEQUENCE = Ending\n}\n"},
                {"Nodes\\Scene_Test\\Assets\\SequenceTrees.script", "ASSETS Trees\n{\nSEQUENCE_TREE = Show\n}\n"},
                {"Nodes\\Scene_Test\\Sequences\\Main.script", Sequence("Main", "0", "60")},
                {"Nodes\\Scene_Test\\Sequences\\Opening.script", Sequence("Opening", "2.5", "12")},
                {"Nodes\\Scene_Test\\Sequences\\Ending.script", Sequence("Ending", "48", "12")},
                {"Nodes\\Scene_Test\\Sequences\\Track_01.script", TRACK_SCRIPT},
                {"Nodes\\Scene_Test\\SequenceTrees\\Show.script", TREE_SCRIPT},
            };
            // The package receives the entry keys as they stand, while loose files need the
            // Content folder in front of each key.
            if (iKind == CONTENT_KIND_PAK)
                folder.Write("Quellory.dat", MakePackage(entries));
            else
                for (const auto& [strKey, strText] : entries)
                    folder.Write("Content\\" + strKey, strText);
            ASSERT_TRUE(CreateContent(folder.GetRoot(), "Quellory", "Quellory", iKind));

            CScene scene;
            scene.SetName("Scene_Test");
            SContentDesc desc;
            EXPECT_TRUE(scene.LoadAssets(&desc));
            ASSERT_EQ(scene.GetSequenceTrees().GetCount(), 1u);
            auto* pTree = dynamic_cast<CSequenceTree*>(scene.GetSequenceTrees().Get(0));
            ASSERT_NE(pTree, nullptr);
            EXPECT_EQ(pTree->GetName(), "Show");
            EXPECT_EQ(pTree->GetKind(), ASSET_KIND_SEQUENCE_TREE);

            // Nodes in script order; only NODE children make nodes.
            ASSERT_EQ(pTree->GetAllNodes().GetCount(), 4u);
            // Titles comes first although it is the deepest node, so this list follows the script
            // and not the links. The sequence_track child would make the count 5 if it were taken
            // for a node.
            const std::vector<std::string> order = {"Titles", "Root", "Intro", "Outro"};
            for (uint32_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(pTree->GetAllNodes().Get(i)->GetName(), order[i]);

            // Root stands second in the script and is the one node that no INPUT names. Taking the
            // first node as the root would give Titles and fail here.
            ASSERT_NE(pTree->GetRootNode(), nullptr);
            EXPECT_EQ(pTree->GetRootNode()->GetName(), "Root");

            // INPUT = intro and INPUT = OUTRO must reach Intro and Outro, and SEQUENCE = MAIN must
            // reach Main, so these rows hold only if names match regardless of letter case. Titles
            // names a sequence that is not among the assets, yet it remains a linked node.
            const SNodeRow rows[] = {
                {"Root", "Main", 0.0, 60.0, {"Intro", "Outro"}},
                {"Intro", "Opening", 2.5, 12.0, {"Titles"}},
                {"Outro", "Ending", 48.0, 12.0, {}},
                {"Titles", nullptr, 0.0, 0.0, {}},
            };
            for (const SNodeRow& row : rows)
            {
                SCOPED_TRACE(row.m_szNode);
                auto* pNode = dynamic_cast<CSequenceNode*>(pTree->FindNode(row.m_szNode));
                ASSERT_NE(pNode, nullptr);
                EXPECT_EQ(ChildNames(pNode), row.m_Children);
                ASSERT_NE(pNode->GetPlaybackState(), nullptr);
                // For Titles both sides are null: a node without a sequence still has a playback
                // state.
                EXPECT_EQ(pNode->GetPlaybackState()->GetSequence(), pNode->GetSequence());
                // Nothing plays a tree: every state stays stopped at time 0.
                EXPECT_EQ(pNode->GetPlaybackState()->GetState(), PLAY_STATE_STOPPED);
                EXPECT_EQ(pNode->GetPlaybackState()->GetTime(), 0.0);
                EXPECT_FALSE(pNode->GetFlag());
                if (row.m_szSequence == nullptr)
                {
                    EXPECT_EQ(pNode->GetSequence(), nullptr);
                    EXPECT_EQ(pNode->GetPlaybackState()->GetTrackStateCount(), 0u);
                    // Leaves before the checks below, which would dereference the null sequence.
                    continue;
                }
                ASSERT_NE(pNode->GetSequence(), nullptr);
                // Compares pointers, so the node must refer to the very sequence object the scene
                // holds and not to an equal copy.
                EXPECT_EQ(pNode->GetSequence(), scene.FindSequence(row.m_szSequence));
                EXPECT_EQ(pNode->GetSequence()->GetStart(), row.m_dStart);
                EXPECT_EQ(pNode->GetSequence()->GetDuration(), row.m_dDuration);
                EXPECT_EQ(pNode->GetPlaybackState()->GetTrackStateCount(), 1u);
            }
            EXPECT_EQ(pTree->FindNode("Intro")->GetParent(), pTree->GetRoot());
            EXPECT_EQ(pTree->FindNode("Titles")->GetParent(), pTree->FindNode("Intro"));
            // Runs inside the loop so that the next pass creates its content anew.
            scene.Release();
            DestroyContent();
        }
    }

    // Each call writes to the same file name, so one folder serves several reads in turn. The
    // caller owns the tree, and the manager may be null.
    std::unique_ptr<CSequenceTree> ReadText(const CTempFolder& folder, const std::string& strText,
                                            const CAssetsManager* pManager)
    {
        const std::string strPath = folder.Write("Tree.script", strText).string();
        return std::unique_ptr<CSequenceTree>(LoadSequenceTree(strPath, pManager, std::string(), nullptr));
    }

    TEST(SequenceTree, MissingAndBrokenScriptsGiveWhatTheyHold)
    {
        CTempFolder folder;
        CEngineNode node(CEngineNode::NODE_KIND_SCENE);
        EXPECT_EQ(LoadSequenceTree((folder.Get() / "Absent.script").string(), &node, std::string(), nullptr), nullptr);
        // This file exists and parses, but its entity is a sequence_track, so the result is null
        // just as for the absent file.
        EXPECT_EQ(LoadSequenceTree(folder.Write("Track.script", TRACK_SCRIPT).string(), &node, std::string(), nullptr),
                  nullptr);
        EXPECT_EQ(ReadSequenceTree(nullptr, &node), nullptr);

        // A tree without nodes has no root.
        std::unique_ptr<CSequenceTree> pTree = ReadText(folder, "SEQUENCE_TREE Empty\n{\n}\n", &node);
        ASSERT_NE(pTree, nullptr);
        EXPECT_EQ(pTree->GetRootNode(), nullptr);

        // Without a manager no sequence is found; an INPUT that names no node
        // links nothing and is reported.
        CAssertionCapture capture;
        // Empties the message first, so that the text compared below must come from this read.
        ClearLastMessage();
        // A names Nobody and then B. The first input is dropped and the second still links, which
        // leaves A as root with B as its one child.
        pTree = ReadText(folder, "SEQUENCE_TREE T\n{\nNODE A\n{\nSEQUENCE = Main\nINPUT = Nobody\nINPUT = B\n}\nNODE B\n{\n}\n",
                         nullptr);
        ASSERT_NE(pTree, nullptr);
        // An unknown INPUT must go out as a message and must not raise an assertion.
        EXPECT_EQ(capture.GetCount(), 0u);
        EXPECT_STREQ(GetLastMessage(), "Sequence tree T: node A names INPUT Nobody, which is no node of the tree: the input is skipped");
        ASSERT_NE(pTree->GetRootNode(), nullptr);
        EXPECT_EQ(pTree->GetRootNode()->GetName(), "A");
        EXPECT_EQ(pTree->GetRootNode()->GetSequence(), nullptr);
        EXPECT_EQ(ChildNames(pTree->GetRootNode()), std::vector<std::string>{"B"});
    }
}
