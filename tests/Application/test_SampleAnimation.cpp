/*
 * Loads the sample production and checks that playing its Flight block moves the beacon and the
 * observer camera along the expected path. The content is packed and also copied loose into a
 * temporary folder, and the test parameter picks which form the application reads. The scene then
 * supplies the playback state, its animation and the sequence block that refers to it. The block's
 * content is started, updated and prepared at each time in the table, and the playback is applied
 * to the objects before their transforms are compared.
 */
#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Application/kv_Application.h"
#include "Content/kv_Content.h"
#include "Content/kv_ContentPacker.h"
#include "Core/kv_Message.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContent.h"
#include "Sequencer/kv_SequenceTrack.h"
#include "Sequencer/kv_SequenceTrackState.h"
#include "support/kv_AssetLoadingSupport.h"
#include "support/kv_FolderApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace {

// Returns the first match. The search goes on through later tracks of the same name if one lacks
// the block, and ends in null when none has it.
CSequenceBlock* FindBlock(const CSequence& sequence, const std::string& track, const std::string& block)
{
    for (const CSequenceTrack* pTrack : sequence.GetTracks())
        if (pTrack->GetName() == track)
            for (CSequenceBlock* pBlock : pTrack->GetBlocks())
                if (pBlock->GetName() == block)
                    return pBlock;
    return nullptr;
}

struct SFlightRow
{
    double m_dLocalTime;
    CVector3<float> m_vBeacon;
    CVector3<float> m_vObserver;
    float m_fObserverPitch;
    float m_fObserverFov;
};

// What the Flight animation's keys and drivers give at these times of the
// block (the show's body, from 4 s).
const SFlightRow FLIGHT_ROWS[] = {
    {0.0, {0.0f, 40.0f, 0.0f}, {0.0f, 5.0f, -60.0f}, 0.1f, 0.785f},
    {4.0, {20.0f * std::sin(2.0f), 25.0f, 0.0f}, {0.0f, 10.0f, -52.5f}, 0.2f, 0.73875f},
    {8.0, {20.0f * std::sin(4.0f), 10.0f, 0.0f}, {0.0f, 15.0f, -45.0f}, 0.3f, 0.6925f},
    {16.0, {20.0f * std::sin(8.0f), 40.0f, 0.0f}, {0.0f, 25.0f, -30.0f}, 0.5f, 0.6f},
};

// Compares each axis on its own, so a failure names the object and shows which coordinate is off.
void ExpectNear(const CVector3<float>& actual, const CVector3<float>& expected, const char* szWhat)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << szWhat;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << szWhat;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << szWhat;
}

// The sample production, packed as the build packs it and also read loose:
// its scene block binds the Flight playback, which moves the beacon and the
// observer camera by keyframes over the block's time.
class SampleAnimation : public ::testing::TestWithParam<int>
{
};

TEST_P(SampleAnimation, TheSceneBlockMovesTheBeaconAndTheObserver)
{
    const std::filesystem::path source = std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory";
    // Declared before the application, so the folder outlives it and its files stay in place while
    // content is open.
    CTempFolder folder;
    CContentPacker packer;
    // Both forms are written on every run, whichever one the parameter then selects.
    ASSERT_TRUE(packer.Pack(source, folder.Get() / "Quellory.dat")) << packer.GetError();
    std::filesystem::copy(source, folder.Get() / "Content", std::filesystem::copy_options::recursive);

    KorvaneTest::CFolderApplication application(folder.GetRoot());
    ASSERT_TRUE(application.Initialize(GetParam(), false)) << GetLastMessage();
    CScene* pScene = GetCurrentScene();
    ASSERT_NE(pScene, nullptr);

    CAnimationPlaybackState* pState = dynamic_cast<CAnimationPlaybackState*>(pScene->FindAnimationPlaybackState("FlightPlayback"));
    ASSERT_NE(pState, nullptr);
    CAnimation* pAnimation = pState->GetAnimation();
    ASSERT_NE(pAnimation, nullptr);
    // The same pointer, not an equal copy: the playback drives the animation the scene itself
    // holds.
    EXPECT_EQ(pAnimation, pScene->FindAnimation("Flight"));
    EXPECT_EQ(pAnimation->GetDuration(), 16.0);
    CObject3D* pBeacon = pScene->FindByName("Beacon");
    CObject3D* pObserver = pScene->FindByName("Observer");
    ASSERT_NE(pBeacon, nullptr);
    ASSERT_NE(pObserver, nullptr);
    ASSERT_EQ(pAnimation->GetObjects().GetCount(), 2u);
    EXPECT_EQ(pAnimation->GetObjects().Get(0), pBeacon);
    // The camera list has its own numbering. The observer is entry 0 here, while entry 0 of the
    // objects is the beacon.
    EXPECT_EQ(pAnimation->GetCameraObjects().Get(0), pObserver);
    EXPECT_EQ(pAnimation->GetLightObjects().Get(0), pBeacon);

    const CSequence* pSequence = dynamic_cast<const CSequence*>(pScene->FindSequence("Main"));
    ASSERT_NE(pSequence, nullptr);
    CSequenceBlock* pBlock = FindBlock(*pSequence, "Track_Scene", "Flight");
    ASSERT_NE(pBlock, nullptr);
    // The block starts at 4 s in the sequence, but the times in the table count from the block's
    // own start.
    EXPECT_EQ(pBlock->GetStart(), 4.0);
    ASSERT_NE(pBlock->GetContent(), nullptr);
    CSequenceContent& content = *pBlock->GetContent();
    EXPECT_EQ(content.GetPlaybackState(), pState);

    content.Start(0.0);
    for (const SFlightRow& row : FLIGHT_ROWS)
    {
        SCOPED_TRACE(row.m_dLocalTime);
        // The last argument is the share of the block already played, so 4 s of 16 s gives 0.25.
        // The fixed 0.016 does not match the jumps between rows; the expected values follow from
        // the local time.
        content.Update(row.m_dLocalTime, 0.016, static_cast<float>(row.m_dLocalTime / 16.0));
        SSequenceBlockState blockState;
        content.Prepare(blockState);
        // The scene content's prepare applies the playback; until every block
        // type draws, the test applies it as that prepare does.
        pState->ApplyToObjects();
        ExpectNear(pBeacon->GetLocalTransform()->GetPosition(), row.m_vBeacon, "beacon");
        ExpectNear(pObserver->GetLocalTransform()->GetPosition(), row.m_vObserver, "observer");
        EXPECT_NEAR(pObserver->GetLocalTransform()->GetRotationX(), row.m_fObserverPitch, 1e-5f);
        EXPECT_NEAR(pObserver->GetCameraComponent()->GetFov(), row.m_fObserverFov, 1e-5f);
    }
    content.Stop();
    // Stopping the content also stops the playback state it is bound to.
    EXPECT_EQ(pState->GetState(), PLAY_STATE_STOPPED);
    application.Shutdown();
}

// Runs the test once for each content kind and names the runs Package and Loose.
INSTANTIATE_TEST_SUITE_P(Content, SampleAnimation, ::testing::Values(CONTENT_KIND_PAK, CONTENT_KIND_SCRIPTS),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == CONTENT_KIND_PAK ? "Package" : "Loose"; });

} // namespace
