/*
 * Loads the built sample package through a folder application and checks that the scene, the
 * context and one animation come out as authored. A hidden window and the initialised application
 * must exist before the scene is looked up. The test then plays one sequence block by hand and
 * reads the result from an object's transform, before stopping the block and shutting down.
 */
#include "Animation/kv_AnimationPlaybackState.h"
#include "Application/kv_Application.h"
#include "Application/kv_EngineContext.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"
#include "Graphics/Dx11/kv_Dx11TestSupport.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContent.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Sequencer/kv_SequenceTrackState.h"
#include "Sequencer/kv_Opus.h"
#include "support/kv_BuiltPackage.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;
using namespace KorvaneTest;

namespace {

TEST(SamplePackage, SceneHoldsItsObjectsAndTheContextFindsCameraAndLight)
{
    // A missing package skips the test instead of failing it, so the suite can run without that
    // build step.
    if (!IsSamplePackageBuilt())
        GTEST_SKIP() << "the sample package is not built";

    // Declared before the application, so it is destroyed after it.
    Dx11Test::CHiddenMainWindow window(L"KvSamplePackageScene", L"Sample", 640, 360);
    CFolderApplication application(SamplePackageFolder());
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_PAK, false)) << GetLastMessage();
    CScene* scene = GetCurrentScene();
    ASSERT_NE(scene, nullptr);

    // Comparing whole vectors checks the order and the number of objects as well as their names,
    // so adding, removing or moving an object in the sample scene means updating the list.
    std::vector<std::string> names;
    for (const CObject3D* object : scene->GetActors())
        names.push_back(object->GetName());
    const std::vector<std::string> expected = {"ORTHOGONAL_CAMERA", "PERSPECTIVE_CAMERA", "PERSPECTIVE_CAMERA2",
                                               "MAIN_LIGHT", "Beacon", "Observer", "Crate", "Ring",
                                               "DollyFar", "DollyNear", "DollyLeft", "Sponge",
                                               "RippledSponge", "SpongeView", "SpongeLamp", "BurstingSponge", "Worm",
                                               "Sparks", "ParticleEye", "Finale", "ClosingCamera", "Walker",
                                               "CaptionSprites", "CaptionText"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(application.GetOpusContext().GetCamera(), scene->FindByName("PERSPECTIVE_CAMERA"));
    EXPECT_EQ(application.GetOpusContext().GetMainLight(), scene->FindByName("MAIN_LIGHT"));
    // The two comparisons above would also pass if both sides were null, so the pointers are
    // checked separately.
    EXPECT_NE(application.GetOpusContext().GetCamera(), nullptr);
    EXPECT_NE(application.GetOpusContext().GetMainLight(), nullptr);

    // The scene block of the show's body plays the Flight animation: half-way
    // through, the observer has risen and closed in.
    const CSequence* sequence = dynamic_cast<const CSequence*>(scene->FindSequence("Main"));
    ASSERT_NE(sequence, nullptr);
    CSequenceContent* content = nullptr;
    // Looks through every block of every track without stopping early; if several had this name,
    // the last would be used.
    for (const CSequenceTrack* track : sequence->GetTracks())
        for (CSequenceBlock* block : track->GetBlocks())
            if (block->GetName() == "Flight")
                content = block->GetContent();
    ASSERT_NE(content, nullptr);
    CAnimationPlaybackState* state = content->GetPlaybackState();
    ASSERT_NE(state, nullptr);
    // The steps run in playback order: start, advance to the half-way position 0.5, prepare, then
    // apply to the objects. The observer's transform is read after the last step, since that is
    // what carries the animated values over.
    content->Start(0.0);
    content->Update(8.0, 0.016, 0.5f);
    // Prepare needs somewhere to write its state; the test does not read it.
    SSequenceBlockState blockState;
    content->Prepare(blockState);
    state->ApplyToObjects();
    const CObject3D* observer = scene->FindByName("Observer");
    ASSERT_NE(observer, nullptr);
    EXPECT_NEAR(observer->GetLocalTransform()->GetPositionY(), 15.0f, 1e-4f);
    EXPECT_NEAR(observer->GetLocalTransform()->GetPositionZ(), -45.0f, 1e-4f);
    // Stopped while the application is still up, since the content belongs to the loaded scene's
    // sequence.
    content->Stop();
    application.Shutdown();
}

} // namespace
