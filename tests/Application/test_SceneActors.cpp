/*
 * Starts a whole application on a temporary content folder and checks which actors the current
 * scene holds and which of them the engine context points to. The sample content is laid out both
 * as a package and as loose files, and the test parameter passed to Initialize picks the form to
 * read, so both forms must yield the same scene. A second test starts from a bare engine script
 * and expects a context with neither camera nor main light. The folder object is declared before
 * the application, so it is destroyed after it.
 */
#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Application/kv_EngineContext.h"
#include "Assets/kv_CameraAsset.h"
#include "Assets/kv_LightAsset.h"
#include "Assets/kv_Sprite.h"
#include "Content/kv_Content.h"
#include "Content/kv_ContentPacker.h"
#include "Core/kv_Message.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_Opus.h"
#include "support/kv_AssetLoadingSupport.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace {

// Keeps the order of GetActors(), so comparing the result with a list checks order and duplicates
// as well as presence.
std::vector<std::string> ActorNames(const CScene& scene)
{
    std::vector<std::string> names;
    for (const CObject3D* object : scene.GetActors())
        names.push_back(object->GetName());
    return names;
}

// The sample production, packed as the build packs it and also read loose:
// its scene holds the default actors, then the objects its script names, and
// the engine context finds its camera and main light.
class SampleScene : public ::testing::TestWithParam<int>
{
};

TEST_P(SampleScene, HoldsItsObjectsAndDefaultActorsAndTheContextFindsThem)
{
    // The content comes from the source tree itself, so editing the sample's scene script can
    // require new names and counts in the expectations below.
    const std::filesystem::path source = std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory";
    CTempFolder folder;
    CContentPacker packer;
    // An ASSERT, because the package run has nothing to load without this file; the packer's own
    // error text is added to the failure.
    ASSERT_TRUE(packer.Pack(source, folder.Get() / "Quellory.dat")) << packer.GetError();
    std::filesystem::copy(source, folder.Get() / "Content", std::filesystem::copy_options::recursive);

    KorvaneTest::CFolderApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(GetParam(), false)) << GetLastMessage();
    // The scene is reached through the global accessor, which is only meaningful here once
    // Initialize has succeeded.
    CScene* scene = GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "Scene_Quellory");

    // The whole vector is compared, so an actor added, removed or moved fails the test. The three
    // cameras and MAIN_LIGHT are the default actors and must precede Beacon, the first one from
    // the script.
    const std::vector<std::string> expected = {"ORTHOGONAL_CAMERA", "PERSPECTIVE_CAMERA", "PERSPECTIVE_CAMERA2",
                                               "MAIN_LIGHT", "Beacon", "Observer", "Crate", "Ring",
                                               "DollyFar", "DollyNear", "DollyLeft", "Sponge",
                                               "RippledSponge", "SpongeView", "SpongeLamp", "BurstingSponge", "Worm",
                                               "Sparks", "ParticleEye", "Finale", "ClosingCamera", "Walker",
                                               "CaptionSprites", "CaptionText"};
    EXPECT_EQ(ActorNames(*scene), expected);
    // The figure's sprite state is the scene's and walks from the start.
    const CObject3D* walker = scene->FindByName("Walker");
    ASSERT_NE(walker, nullptr);
    // Must stop the test on a mismatch, since the next line takes renderer 0 without a further
    // check.
    ASSERT_EQ(walker->GetSpriteRenderers().GetCount(), 1u);
    const CSpriteState* walking = walker->GetSpriteRenderers().Get(0)->GetSpriteState();
    ASSERT_NE(walking, nullptr);
    // Compares addresses: an equal copy of the state held by the renderer would fail.
    EXPECT_EQ(walking, scene->FindSpriteState("capguy_01"));
    EXPECT_TRUE(walking->IsPlaying());

    // Kept by reference so that the same context can be read again after Shutdown.
    const CEngineContext& context = application.GetOpusContext();
    ASSERT_NE(context.GetCamera(), nullptr);
    // The expected camera is the second actor, not the first, so a context that simply took the
    // first camera in the list would fail here.
    EXPECT_EQ(context.GetCamera(), scene->FindByName("PERSPECTIVE_CAMERA"));
    EXPECT_TRUE(context.GetCamera()->GetCameraComponent()->IsPerspective());
    ASSERT_NE(context.GetMainLight(), nullptr);
    EXPECT_EQ(context.GetMainLight(), scene->FindByName("MAIN_LIGHT"));
    EXPECT_TRUE(context.GetMainLight()->GetLightComponent(0)->GetLightAsset()->IsDirectional());
    EXPECT_NE(context.GetPerScene(), nullptr);

    // The actor is listed as "Beacon" and still found in lower case, so the lookup by name has to
    // ignore letter case.
    const CObject3D* beacon = scene->FindByName("beacon");
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(beacon->GetLocalTransform()->GetPosition(), CVector3<float>(0, 40, 0));
    ASSERT_EQ(beacon->GetLightComponentCount(), 1u);
    EXPECT_TRUE(beacon->GetLightComponent(0)->GetLightAsset()->IsPoint());
    const CObject3D* observer = scene->FindByName("Observer");
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->GetCameraComponent()->GetCameraAsset()->GetName(), "ObserverCamera");
    // Three default cameras, the observer's, the 3D section's three, the procedural section's, the particle
    // section's and the closing's; the main light, the beacon's and the procedural section's lamp.
    EXPECT_EQ(scene->GetCameraAssets().GetCount(), 10u);
    EXPECT_EQ(scene->GetLightAssets().GetCount(), 3u);

    // Called by hand instead of leaving it to the destructor, because the application object must
    // still exist for the context to be read. Both pointers have to be null afterwards, so nobody
    // can follow them to actors of the closed scene.
    application.Shutdown();
    EXPECT_EQ(context.GetCamera(), nullptr);
    EXPECT_EQ(context.GetMainLight(), nullptr);
}

// The lambda turns the parameter into a readable test name suffix, Package or Loose; without it
// the runs would be told apart by index only.
INSTANTIATE_TEST_SUITE_P(Content, SampleScene, ::testing::Values(CONTENT_KIND_PAK, CONTENT_KIND_SCRIPTS),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == CONTENT_KIND_PAK ? "Package" : "Loose"; });

TEST(SceneActors, WithoutAStartupSceneTheContextHasNoCameraOrLight)
{
    CTempFolder folder;
    // An ENGINE block with an empty body is enough for Initialize to succeed; it names no scene,
    // so there are no actors for the context to find.
    folder.Write("Content\\Engine.script", "ENGINE e\n{\n}\n");
    KorvaneTest::CFolderApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, false));
    EXPECT_EQ(application.GetOpusContext().GetCamera(), nullptr);
    EXPECT_EQ(application.GetOpusContext().GetMainLight(), nullptr);
}

} // namespace
