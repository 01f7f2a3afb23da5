/*
 * Loads the sample production and checks its closing: the nested encore block, the stage block,
 * the triggers that shake the finale cube, and the programme tree. The content is packed and also
 * copied loose into a temporary folder, and the test parameter picks which form is read.
 * References between the pieces are checked by pointer, so a block, an action or a tree node has
 * to lead to the very object the scene holds. The triggers are fired by hand and the shake
 * component is stepped directly, without running engine frames.
 */
#include "Content/kv_Content.h"
#include "Content/kv_ContentPacker.h"
#include "Core/kv_Message.h"
#include "Sequencer/kv_Opus.h"
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_SeqeunceContentSequence.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceAction.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Sequencer/kv_SequenceTree.h"
#include "Sequencer/kv_SequenceTrigger.h"
#include "support/kv_AssetLoadingSupport.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;
using KorvaneTest::CFolderApplication;

namespace {

// Returns the first track of that name, or null, which the caller has to check before using it.
const CSequenceTrack* FindTrack(const CSequence& sequence, const std::string& name)
{
    for (const CSequenceTrack* pTrack : sequence.GetTracks())
        if (pTrack->GetName() == name)
            return pTrack;
    return nullptr;
}

// Works like the track lookup, but within one track, so a block of the same name elsewhere is not
// found.
const CSequenceBlock* FindBlock(const CSequenceTrack& track, const std::string& name)
{
    for (const CSequenceBlock* pBlock : track.GetBlocks())
        if (pBlock->GetName() == name)
            return pBlock;
    return nullptr;
}

// A trigger's expected name, its time in the sequence and the kind of shake its action asks for.
struct STriggerRow
{
    const char* m_szName;
    double m_dTime;
    int m_iShakeKind;
};

// The closing's triggers, in script order.
const STriggerRow CLOSING_TRIGGERS[] = {
    {"Explosion", 55.0, SHAKE_TYPE_EXPLOSION},
    {"Beat", 57.5, SHAKE_TYPE_BEAT},
};

// The sample production's closing, packed as the build packs it and read loose:
// a nested block holding the encore, triggers that knock the closing's cube, and
// the programme tree over the show and the encore.
class SampleClosing : public ::testing::TestWithParam<int>
{
};

TEST_P(SampleClosing, HoldsTheEncoreKnocksTheCubeAndFilesTheProgramme)
{
    const std::filesystem::path source = std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory";
    // Declared before the application, so the folder and its files outlive it.
    CTempFolder folder;
    CContentPacker packer;
    ASSERT_TRUE(packer.Pack(source, folder.Get() / "Quellory.dat")) << packer.GetError();
    std::filesystem::copy(source, folder.Get() / "Content", std::filesystem::copy_options::recursive);

    CFolderApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(GetParam(), false)) << GetLastMessage();
    CScene* pScene = GetCurrentScene();
    ASSERT_NE(pScene, nullptr);

    // The cast gives null both for a missing sequence and for one of another type, so the checks
    // below cover the two cases.
    CSequence* pMain = dynamic_cast<CSequence*>(pScene->FindSequence("Main"));
    CSequence* pEncore = dynamic_cast<CSequence*>(pScene->FindSequence("Encore"));
    ASSERT_NE(pMain, nullptr);
    ASSERT_NE(pEncore, nullptr);
    EXPECT_EQ(pEncore->GetTrackCount(), 1u);
    const CSequenceTrack* pClosing = FindTrack(*pMain, "Track_Closing");
    ASSERT_NE(pClosing, nullptr);

    // The nested block names the encore, which was read before the show.
    const CSequenceBlock* pNested = FindBlock(*pClosing, "Encore");
    ASSERT_NE(pNested, nullptr);
    // The content's type is what makes the block a nested one: it holds a sequence of its own,
    // which must be the encore found above.
    const auto* pNestedContent = dynamic_cast<const CSeqeunceContentSequence*>(pNested->GetContent());
    ASSERT_NE(pNestedContent, nullptr);
    EXPECT_EQ(pNestedContent->GetSequence(), pEncore);

    const CSequenceBlock* pStage = FindBlock(*pClosing, "Stage");
    ASSERT_NE(pStage, nullptr);
    EXPECT_NE(dynamic_cast<const CSequenceContentScene*>(pStage->GetContent()), nullptr);
    EXPECT_EQ(pStage->GetStart(), 52.0);

    CObject3D* pCube = pScene->FindByName("Finale");
    ASSERT_NE(pCube, nullptr);
    CShakeComponent* pShake = pCube->GetShakeComponent();
    ASSERT_NE(pShake, nullptr);
    // Fatal, because the loop uses the same index for the triggers and for the table.
    ASSERT_EQ(pClosing->GetTriggers().GetCount(), std::size(CLOSING_TRIGGERS));
    for (uint32_t i = 0; i < pClosing->GetTriggers().GetCount(); ++i)
    {
        const STriggerRow& row = CLOSING_TRIGGERS[i];
        SCOPED_TRACE(row.m_szName);
        auto* pTrigger = dynamic_cast<CSequenceTrigger*>(pClosing->GetTriggers().Get(i));
        ASSERT_NE(pTrigger, nullptr);
        EXPECT_EQ(pTrigger->GetName(), row.m_szName);
        EXPECT_EQ(pTrigger->GetTime(), row.m_dTime);
        const auto* pAction = dynamic_cast<const CSequenceActionShake*>(pTrigger->GetAction());
        ASSERT_NE(pAction, nullptr);
        // The action points straight at the cube's shake component, which is why firing it needs
        // no lookup here.
        EXPECT_EQ(pAction->GetTarget(), pShake);
        EXPECT_EQ(pAction->GetShakeKind(), row.m_iShakeKind);

        // Firing knocks the cube: after its shake has run out it stays moved.
        const CVector3<float> before = pCube->GetLocalTransform()->GetPosition();
        pTrigger->Fire();
        // Exactly one event: firing adds one, and the previous trigger's has already run out.
        ASSERT_EQ(pShake->GetEvents().size(), 1u);
        // Sixty steps of 1/60 s make one second, which has to be long enough for either kind of
        // shake to finish. A longer shake would fail the check for an empty list below.
        for (int frame = 0; frame < 60; ++frame)
            pShake->Update(1.0 / 60.0);
        EXPECT_TRUE(pShake->GetEvents().empty());
        const CVector3<float> after = pCube->GetLocalTransform()->GetPosition();
        // Measured from the position before this shake, so each trigger has to move the cube by
        // more than one unit along x by itself.
        EXPECT_GT(after.x - before.x, 1.0f);
    }

    // The programme: the show at the root, the encore below it.
    ASSERT_EQ(pScene->GetSequenceTrees().GetCount(), 1u);
    const auto* pTree = dynamic_cast<const CSequenceTree*>(pScene->GetSequenceTrees().Get(0));
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->GetName(), "Programme");
    const CSequenceNode* pRoot = pTree->GetRootNode();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetName(), "Show");
    EXPECT_EQ(pRoot->GetSequence(), pMain);
    // Fatal, because the only child is read by index next.
    ASSERT_EQ(pRoot->GetChildren().GetCount(), 1u);
    const auto* pChild = dynamic_cast<const CSequenceNode*>(pRoot->GetChildren().Get(0));
    ASSERT_NE(pChild, nullptr);
    // The encore is reached in two ways, through the nested block and through this node, and both
    // must give the same sequence.
    EXPECT_EQ(pChild->GetSequence(), pEncore);
    application.Shutdown();
}

// Runs the whole check for packed and for loose content, so the two forms have to load to the same
// result.
INSTANTIATE_TEST_SUITE_P(Content, SampleClosing, ::testing::Values(CONTENT_KIND_PAK, CONTENT_KIND_SCRIPTS),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == CONTENT_KIND_PAK ? "Package" : "Loose"; });

} // namespace
