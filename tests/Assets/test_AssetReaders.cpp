/*
 * Checks the table that maps slot names such as SOUND to reader functions, and the filing of what
 * a reader returns. A scope object installs a test reader in a slot and puts the previous one back
 * when it ends, which matters because the slots are shared by the whole program. The counting
 * reader shows whether a call really reached the slot.
 */
#include "Assets/kv_AssetReaders.h"

#include "Assets/kv_AssetsManager.h"
#include "Core/kv_Assert.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

using namespace Korvane;
using namespace AssetLoadingTest;

namespace {

// Global because the reader is a plain function without state of its own; reset before use.
int g_iCalls = 0;

// Uses the entity without a check and so depends on RunAssetReader turning away a context that has
// none. The caller owns the returned object.
CNamed* CountingReader(const SAssetReadContext& context)
{
    ++g_iCalls;
    return new CTestAsset(ASSET_KIND_SOUND, context.m_pEntity->GetName());
}

TEST(AssetReaders, EveryRecordedSlotExistsAndUnknownNamesAreRefused)
{
    for (const SRecordedSlot& slot : RECORDED_SLOTS)
        EXPECT_TRUE(HasAssetReaderSlot(slot.m_szSlot)) << slot.m_szSlot;

    CAssertionCapture capture;
    EXPECT_FALSE(SetAssetReader("sound", &CountingReader)); // slot names are exact
    EXPECT_FALSE(SetAssetReader("VIDEO", &CountingReader));
    // Each refused registration raises one assertion, hence two.
    EXPECT_EQ(capture.GetCount(), 2u);
    EXPECT_EQ(GetAssetReader("VIDEO"), nullptr);
}

TEST(AssetReaders, AReaderRunsOnlyOnAnEntityAndTheScopeRestoresTheSlot)
{
    const FAssetReader pfnBefore = GetAssetReader("SOUND");
    {
        CScopedAssetReader scope("SOUND", &CountingReader);
        EXPECT_EQ(GetAssetReader("SOUND"), &CountingReader);
        g_iCalls = 0;

        // A new context has no entity, so the run must return null without calling the reader.
        SAssetReadContext context;
        EXPECT_EQ(RunAssetReader("SOUND", context), nullptr);
        EXPECT_EQ(g_iCalls, 0);

        CEntity entity("Theme", "SOUND");
        context.m_pEntity = &entity;
        CNamed* pItem = RunAssetReader("SOUND", context);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetName(), "Theme");
        EXPECT_EQ(g_iCalls, 1);
        // The item was never filed with a manager, so the test has to delete it.
        delete pItem;

        EXPECT_EQ(RunAssetReader("VIDEO", context), nullptr);
    }
    EXPECT_EQ(GetAssetReader("SOUND"), pfnBefore);
}

TEST(AssetReaders, FilingTakesAssetsAndDeletesWhatIsNoAsset)
{
    CAssetsManager manager(ASSETS_MANAGER_OPUS);
    FileAsset(manager, new CTestAsset(ASSET_KIND_SOUND, "Theme"), &CAssetsManager::AddSound);
    // A null item is ignored, so the count below stays at 1.
    FileAsset(manager, nullptr, &CAssetsManager::AddSound);
    EXPECT_EQ(manager.GetSounds().GetCount(), 1u);

    CAssertionCapture capture;
    // A CNamed that is not a CAsset cannot be filed: it raises one assertion, is deleted by
    // FileAsset and leaves the list unchanged.
    FileAsset(manager, new CNamed("NotAnAsset"), &CAssetsManager::AddSound);
    EXPECT_EQ(capture.GetCount(), 1u);
    EXPECT_EQ(manager.GetSounds().GetCount(), 1u);
    manager.Release();
}

} // namespace
