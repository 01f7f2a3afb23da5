/*
 * Packs the sample content into a temporary folder, starts an application on it once for each
 * content form, and checks the scene's "Main" sequence. The track scripts are read straight from
 * the source tree in both runs, so they are the reference the loaded tracks are held against. Both
 * forms lie in the folder each time and the test parameter picks the one to load.
 */
#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Content/kv_Content.h"
#include "Content/kv_ContentPacker.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "support/kv_AssetLoadingSupport.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;
using KorvaneTest::CFolderApplication;

namespace {

// The sample's show keeps every block its track scripts hold: each scene block
// finds its playback state, its camera and its objects, in either form (the
// shapes' last cut names its state by the content's NAME).
class SampleBlocks : public ::testing::TestWithParam<int>
{
};

TEST_P(SampleBlocks, EverySceneBlockDrawsAndTheNamedFormBindsItsState)
{
    const std::filesystem::path source = std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory";
    // Declared before the application and so destroyed after it, also when an ASSERT returns
    // early.
    CTempFolder folder;
    CContentPacker packer;
    ASSERT_TRUE(packer.Pack(source, folder.Get() / "Quellory.dat")) << packer.GetError();
    std::filesystem::copy(source, folder.Get() / "Content", std::filesystem::copy_options::recursive);

    CFolderApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(GetParam(), false)) << GetLastMessage();
    CScene* pScene = GetCurrentScene();
    ASSERT_NE(pScene, nullptr);
    const CSequence* pMain = dynamic_cast<const CSequence*>(pScene->FindSequence("Main"));
    ASSERT_NE(pMain, nullptr);

    const std::filesystem::path sequences = source / "Nodes" / "Scene_Quellory" / "Sequences";
    int iSceneBlocks = 0;
    for (const CSequenceTrack* pTrack : pMain->GetTracks())
    {
        SCOPED_TRACE(pTrack->GetName());
        CScript script;
        ASSERT_TRUE(script.LoadFile((sequences / (pTrack->GetName() + ".script")).string()));
        const CEntity* pEntity = script.GetEntity("sequence_track", 0);
        ASSERT_NE(pEntity, nullptr);
        // A block lost in loading would not turn up in the loop below, so the count is compared
        // first.
        EXPECT_EQ(pTrack->GetBlockCount(), pEntity->GetChildEntities("sequence_block").size());
        for (const CSequenceBlock* pBlock : pTrack->GetBlocks())
        {
            const auto* pContent = dynamic_cast<const CSequenceContentScene*>(pBlock->GetContent());
            // Blocks with another kind of content have no camera or objects to check.
            if (pContent == nullptr)
                continue;
            SCOPED_TRACE(pBlock->GetName());
            ++iSceneBlocks;
            EXPECT_NE(pContent->GetPlaybackState(), nullptr);
            EXPECT_NE(pContent->GetObjects(), nullptr);
            // An ASSERT, because the next line dereferences the camera.
            ASSERT_NE(pContent->GetActiveCamera(), nullptr);
            EXPECT_NE(pContent->GetActiveCamera()->GetCameraComponent(), nullptr);
        }
    }
    // Without this, a run in which no cast succeeded would pass with nothing checked.
    EXPECT_GT(iSceneBlocks, 0);

    const CSequenceTrack* pShapes = nullptr;
    for (const CSequenceTrack* pTrack : pMain->GetTracks())
        if (pTrack->GetName() == "Track_Shapes")
            pShapes = pTrack;
    ASSERT_NE(pShapes, nullptr);
    // The index is count minus one, so the track must hold a block; the name check then confirms
    // which one it is.
    const CSequenceBlock* pWide = pShapes->GetBlocks().Get(pShapes->GetBlockCount() - 1);
    ASSERT_EQ(pWide->GetName(), "Wide");
    const auto* pContent = dynamic_cast<const CSequenceContentScene*>(pWide->GetContent());
    ASSERT_NE(pContent, nullptr);
    // Pointers are compared: the content must hold the scene's own object, not an equal one. The
    // loop above has already required a state that is not null.
    EXPECT_EQ(pContent->GetPlaybackState(), pScene->FindAnimationPlaybackState("SpinPlayback"));
    EXPECT_EQ(pContent->GetActiveCamera(), pScene->FindByName("Observer"));
    // Exactly one light, checked before index 0 is read.
    ASSERT_EQ(pContent->GetDirectionalLightCount(), 1u);
    EXPECT_EQ(pContent->GetDirectionalLight(0), pScene->FindByName("MAIN_LIGHT"));
    application.Shutdown();
}

// The generated suffix, Package or Loose, tells in a failure which form broke.
INSTANTIATE_TEST_SUITE_P(Content, SampleBlocks, ::testing::Values(CONTENT_KIND_PAK, CONTENT_KIND_SCRIPTS),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == CONTENT_KIND_PAK ? "Package" : "Loose"; });

} // namespace
