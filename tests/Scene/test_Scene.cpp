/*
 * Tests how a scene files assets by kind, links the pending indices of triggers and spans to real
 * objects, and tracks bound sequences. Assets go in through AddAsset; a method also waits in a
 * pending list until LinkEvents links it, and the same call turns indices into pointers, using the
 * order in which the assets were added. Filed assets belong to the scene, which deletes them, so a
 * test deletes only what the scene did not file.
 */
#include "Scene/kv_Scene.h"

#include "Assets/kv_Asset.h"
#include "Scene/kv_EventLinkable.h"
#include "Scene/kv_Span.h"
#include "Scene/kv_Spannable.h"
#include "Scene/kv_Trigger.h"
#include "Scene/kv_Triggerable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

// A bare asset that can claim any kind, so that the filing is tested by the kind number alone.
class CKindAsset : public CAsset
{
public:
    explicit CKindAsset(int iKind) : CAsset(iKind) {}
};

// An event method: a triggerable that is linked after its events section.
class CTestMethod : public CAsset, public CTriggerable, public IEventLinkable
{
public:
    // The kind brings it into the scene's method lists; the counters show how often it was linked
    // and fired.
    CTestMethod() : CAsset(ASSET_KIND_METHOD), CTriggerable(TRIGGERABLE_EVENT_METHOD) {}
    void Trigger() override { ++m_iTriggers; }
    void Link() override { ++m_iLinks; }
    int m_iTriggers = 0;
    int m_iLinks = 0;
};

// Both bases are needed: as an asset it gets a place in the animation list that indices refer to,
// and as a spannable it can be owned by a span.
class CTestAnimation : public CAsset, public CSpannable
{
public:
    CTestAnimation() : CAsset(ASSET_KIND_ANIMATION), CSpannable(SPANNABLE_TRACK_OR_ANIMATION) {}
};

// The empty overrides are there so that a span can be created; the tests look at its links, not at
// its playback.
class CTestSpan : public CSpan
{
public:
    void OnBegin(double) override {}
    void OnEnd(double) override {}
    void OnResume() override {}
    void OnPause() override {}
    void OnReset() override {}
    void OnUpdate(double, double, double) override {}
};

using ListCount = std::function<uint32_t(const CScene&)>;

// An empty m_Lists means that AddAsset files the kind nowhere.
struct SFilingCase
{
    const char* m_szWhat;
    int m_iKind;
    std::vector<ListCount> m_Lists; // every list the asset must be in, once
};

// Wraps a list getter that the scene inherits, so that a row can hold it next to the scene's own
// getters from Own. The pointer is captured by value because the returned function outlives this
// call.
ListCount Manager(const CArrayPtr<CAsset>& (CAssetsManager::*pfnList)() const)
{
    return [pfnList](const CScene& scene) { return (scene.*pfnList)().GetCount(); };
}

ListCount Own(const CArrayPtr<CAsset>& (CScene::*pfnList)() const)
{
    return [pfnList](const CScene& scene) { return (scene.*pfnList)().GetCount(); };
}

// Sums the lists named here, so an asset in two of them counts twice. A list added to the scene
// has to be added here too, or a wrong filing into it goes unnoticed. There are two loops because
// the pointers in one braced list must have the same type.
uint32_t CountEverywhere(const CScene& scene)
{
    uint32_t uiCount = 0;
    for (const auto pfn : {&CAssetsManager::GetCameraAssets, &CAssetsManager::GetFonts, &CAssetsManager::GetSubsets,
                           &CAssetsManager::GetMeshes, &CAssetsManager::GetSprites, &CAssetsManager::GetSequences,
                           &CAssetsManager::GetTextureAtlases, &CAssetsManager::GetGeometries,
                           &CAssetsManager::GetLightAssets, &CAssetsManager::GetGraphicsMaterials,
                           &CAssetsManager::GetTextures, &CAssetsManager::GetTextureTrees,
                           &CAssetsManager::GetTechniquePasses, &CAssetsManager::GetAnimations,
                           &CAssetsManager::GetSounds, &CAssetsManager::GetEffects, &CAssetsManager::GetTechniqueStates})
        uiCount += (scene.*pfn)().GetCount();
    for (const auto pfn : {&CScene::GetMethods, &CScene::GetPendingMethods, &CScene::GetAnimSets,
                           &CScene::GetSkeletons, &CScene::GetPalettes, &CScene::GetVariables})
        uiCount += (scene.*pfn)().GetCount();
    return uiCount;
}

TEST(Scene, AddAssetFilesEachKindIntoItsListsOnce)
{
    const SFilingCase cases[] = {
        {"texture tree", ASSET_KIND_TEXTURE_TREE, {Manager(&CAssetsManager::GetTextureTrees)}},
        {"camera", ASSET_KIND_CAMERA, {Manager(&CAssetsManager::GetCameraAssets)}},
        {"mesh", ASSET_KIND_MESH, {Manager(&CAssetsManager::GetMeshes)}},
        {"method", ASSET_KIND_METHOD, {Own(&CScene::GetMethods), Own(&CScene::GetPendingMethods)}},
        {"animation", ASSET_KIND_ANIMATION, {Manager(&CAssetsManager::GetAnimations)}},
        {"anim set", ASSET_KIND_ANIM_SET, {Own(&CScene::GetAnimSets)}},
        {"sequence", ASSET_KIND_SEQUENCE, {Manager(&CAssetsManager::GetSequences)}},
        {"effect", ASSET_KIND_EFFECT, {Manager(&CAssetsManager::GetEffects)}},
        {"sound", ASSET_KIND_SOUND, {Manager(&CAssetsManager::GetSounds)}},
        {"light", ASSET_KIND_LIGHT, {Manager(&CAssetsManager::GetLightAssets)}},
        {"sprite", ASSET_KIND_SPRITE, {Manager(&CAssetsManager::GetSprites)}},
        {"skeleton", ASSET_KIND_SKELETON, {Own(&CScene::GetSkeletons)}},
        {"palette", ASSET_KIND_PALETTE, {Own(&CScene::GetPalettes)}},
        {"texture", ASSET_KIND_TEXTURE, {Manager(&CAssetsManager::GetTextures)}},
        {"variable", ASSET_KIND_VARIABLE, {}},
        {"subset", ASSET_KIND_SUBSET, {}},
    };
    for (const SFilingCase& row : cases)
    {
        SCOPED_TRACE(row.m_szWhat);
        CScene scene;
        CAsset* pAsset = new CKindAsset(row.m_iKind);
        EXPECT_EQ(scene.AddAsset(pAsset), pAsset);
        for (const ListCount& count : row.m_Lists)
            EXPECT_EQ(count(scene), 1u);
        // With 1 in each expected list, an equal total proves that no other counted list holds the
        // asset. A method gives 1 + 1 = 2, a variable 0.
        EXPECT_EQ(CountEverywhere(scene), row.m_Lists.size());
        scene.Release();
        // Release frees what is filed; an asset in no list is still the test's to delete.
        if (row.m_Lists.empty())
            delete pAsset;
    }
}

// Adding the same pointer again changes neither list, and adding null gives null back.
TEST(Scene, AMethodAddedTwiceIsListedAndDeletedOnce)
{
    CScene scene;
    CTestMethod* pMethod = new CTestMethod();
    scene.AddAsset(pMethod);
    scene.AddAsset(pMethod);
    EXPECT_EQ(scene.AddAsset(nullptr), nullptr);
    EXPECT_EQ(scene.GetMethods().GetCount(), 1u);
    EXPECT_EQ(scene.GetPendingMethods().GetCount(), 1u);
    // The scene deletes its methods; a second delete would show under ASan.
}

TEST(Scene, LinkEventsLinksPendingMethodsAndResolvesReferencesInRange)
{
    CScene scene;
    CTestMethod* pMethod = new CTestMethod();
    scene.AddAsset(pMethod);
    // The order of adding gives the indices: pFirst is animation 0 and pSecond is animation 1.
    CTestAnimation* pFirst = new CTestAnimation();
    CTestAnimation* pSecond = new CTestAnimation();
    scene.AddAsset(pFirst);
    scene.AddAsset(pSecond);

    CTrigger* pTrigger = new CTrigger();
    // With a single method in the scene, 0 is the one index in range, so this is the one target of
    // the four that can be linked.
    pTrigger->AddPendingTarget(0, CTrigger::TARGET_EVENT_METHOD);
    pTrigger->AddPendingTarget(5, CTrigger::TARGET_EVENT_METHOD); // past the end
    pTrigger->AddPendingTarget(-1, CTrigger::TARGET_EVENT_METHOD);
    pTrigger->AddPendingTarget(0, 1);                             // not a method
    pFirst->AddTrigger(pTrigger);

    CTestSpan span;
    // Index 1 means pSecond; the two entries below are dropped, which leaves one spannable.
    span.AddPendingSpannable(1, CSpan::SPANNABLE_ANIMATION);
    span.AddPendingSpannable(9, CSpan::SPANNABLE_ANIMATION);      // past the end
    span.AddPendingSpannable(0, 3);                               // not an animation
    pFirst->AddSpan(&span);

    // The trigger and the span are reached through pFirst, to which they were added.
    scene.LinkEvents();
    EXPECT_EQ(pMethod->m_iLinks, 1);
    // A linked method leaves the pending list but stays in the method list, so the scene still
    // owns it.
    EXPECT_EQ(scene.GetPendingMethods().GetCount(), 0u);
    EXPECT_EQ(scene.GetMethods().GetCount(), 1u);
    ASSERT_EQ(pTrigger->GetTargets().GetCount(), 1u);
    ASSERT_EQ(span.GetSpannables().GetCount(), 1u);
    EXPECT_EQ(span.GetSpannables().Get(0), static_cast<CSpannable*>(pSecond));
    EXPECT_EQ(pSecond->GetOwnerSpan(), &span);

    // A second events section links again without doubling what is linked.
    scene.LinkEvents();
    EXPECT_EQ(pMethod->m_iLinks, 1);
    EXPECT_EQ(pTrigger->GetTargets().GetCount(), 1u);
    EXPECT_EQ(span.GetSpannables().GetCount(), 1u);

    // A target linked twice would trigger the method twice here.
    pTrigger->Fire();
    EXPECT_EQ(pMethod->m_iTriggers, 1);

    // The span was declared after the scene and would be destroyed before it, so the animations
    // that refer to it are released while it still exists.
    scene.Release();
}

TEST(Scene, LinkEventsWithNothingToLinkDoesNothing)
{
    CScene scene;
    scene.LinkEvents();
    EXPECT_EQ(scene.GetMethods().GetCount(), 0u);
    EXPECT_EQ(scene.GetAnimationCount(), 0u);
}

// Begin and End work as a counter, even for the same state: one binding plays, two do not, and
// ending one of them makes it play again. With none left the state is null.
TEST(Scene, ASequenceIsPlayingOnlyWhileExactlyOneIsBound)
{
    CScene scene;
    EXPECT_FALSE(scene.IsSequencePlaying());
    EXPECT_EQ(scene.GetSequenceState(), nullptr);

    // The scene only keeps the pointer; it never looks at the state.
    alignas(std::max_align_t) unsigned char stateStorage[16] = {};
    CSequenceState* pState = reinterpret_cast<CSequenceState*>(stateStorage);
    scene.BeginSequence(pState);
    EXPECT_TRUE(scene.IsSequencePlaying());
    EXPECT_EQ(scene.GetSequenceState(), pState);
    scene.BeginSequence(pState);
    EXPECT_FALSE(scene.IsSequencePlaying());
    scene.EndSequence();
    EXPECT_TRUE(scene.IsSequencePlaying());
    scene.EndSequence();
    EXPECT_FALSE(scene.IsSequencePlaying());
    EXPECT_EQ(scene.GetSequenceState(), nullptr);
}

TEST(Scene, ASceneIsASceneNodeWithAWhiteBackground)
{
    CScene scene;
    EXPECT_EQ(scene.GetNodeKind(), CEngineNode::NODE_KIND_SCENE);
    EXPECT_EQ(scene.GetName(), CNamed::NO_NAME);
    EXPECT_EQ(scene.GetBackground().ToRGB(), 0xFFFFFFu);
    // The name is kept although the scene holds no sequence called Main.
    scene.SetStartupSequence("Main");
    EXPECT_EQ(scene.GetStartupSequence(), "Main");
}

} // namespace
