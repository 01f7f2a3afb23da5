/*
 * Checks how script entities become texture atlases, sprites, sprite states and fonts, and how
 * those objects answer lookups and playback calls. The fixture writes script text to a temporary
 * folder, loads it and reads the atlas before the sprite, because a sprite's frame entries are
 * resolved while it is read, against an atlas the manager already holds. Table tests wrap one
 * varying body in a small script, read it and compare the result with the row, while others set up
 * CSpriteState by hand. The manifest test at the end runs the whole chain from a package onto an
 * engine node.
 */
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_Sprite.h"
#include "Assets/kv_TextureAtlas.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_Texture2DCPU.h"
#include "Scene/kv_EngineNode.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace
{
    // Two page textures in the loading manager (no scene is current in these
    // tests, so atlas pages find their textures there): 256 x 128 and 64 x 64.
    // An atlas "Hero" with pages "Walk" (frames step_1, step_2, Step_3) and
    // "Extra" (frame wave), and a sprite "Capguy" on it.
    const char* const ATLAS =
        "TEXTURE_ATLAS Hero\n{\n"
        "\tTEXTURE_ATLAS_PAGE Walk\n\t{\n\t\tTEXTURE = walkpage\n"
        "\t\tTEXTURE_ATLAS_FRAME step_1\n\t\t{\n\t\t\tX = 0\n\t\t\tY = 0\n\t\t\tW = 32\n\t\t\tH = 64\n\t\t\tROTATED = 0\n\t\t}\n"
        "\t\tTEXTURE_ATLAS_FRAME step_2\n\t\t{\n\t\t\tX = 32\n\t\t\tY = 0\n\t\t\tW = 32\n\t\t\tH = 64\n\t\t\tROTATED = 0\n\t\t}\n"
        "\t\tTEXTURE_ATLAS_FRAME Step_3\n\t\t{\n\t\t\tX = 64\n\t\t\tY = 0\n\t\t\tW = 32\n\t\t\tH = 64\n\t\t\tROTATED = 0\n\t\t}\n"
        "\t}\n"
        "\tNOTE Ignored\n\t{\n\t}\n"
        "\tTEXTURE_ATLAS_PAGE Extra\n\t{\n\t\tTEXTURE = ExtraPage\n"
        "\t\tTEXTURE_ATLAS_FRAME wave\n\t\t{\n\t\t\tX = 8\n\t\t\tY = 8\n\t\t\tW = 16\n\t\t\tH = 16\n\t\t}\n"
        "\t}\n"
        "}\n";

    // The atlas is spelled HERO here and Hero in ATLAS, so the fixture itself depends on atlas
    // lookup ignoring case. Event Walk takes its third frame from the second page: index 2 is
    // "wave" with page index 1, the pair many tests below expect.
    const char* const SPRITE =
        "SPRITE Capguy\n{\n\tTEXTURE_ATLAS = HERO\n"
        "\tEVENT Idle\n\t{\n\t\tFPS = 1\n\t\tFRAME A\n\t\t{\n\t\t\tPAGE = Walk\n\t\t\tFRAME = step_1\n\t\t}\n\t}\n"
        "\tEVENT Walk\n\t{\n\t\tFPS = 12\n"
        "\t\tFRAME A\n\t\t{\n\t\t\tPAGE = Walk\n\t\t\tFRAME = step_1\n\t\t}\n"
        "\t\tFRAME B\n\t\t{\n\t\t\tPAGE = Walk\n\t\t\tFRAME = step_2\n\t\t}\n"
        "\t\tFRAME C\n\t\t{\n\t\t\tPAGE = Extra\n\t\t\tFRAME = wave\n\t\t}\n"
        "\t}\n"
        "}\n";

    // Shares one manager holding two page textures, the atlas and the sprite. Atlas, sprite and
    // textures are handed to the manager as raw pointers and are not deleted here, while the CPU
    // textures and scripts stay owned by the fixture.
    class SpriteScripts : public ::testing::Test
    {
    protected:
        // The order matters. The atlas reader looks up page textures by name as it reads, so they
        // come first; the sprite reader needs the atlas in the manager, or its frame entries would
        // be skipped. The asserts end the setup before a null pointer could be added.
        void SetUp() override
        {
            AddPageTexture("WalkPage", 256, 128);
            AddPageTexture("ExtraPage", 64, 64);
            m_pAtlas = ReadTextureAtlas(Entity(ATLAS, "TEXTURE_ATLAS"), &m_Manager);
            ASSERT_NE(m_pAtlas, nullptr);
            m_Manager.AddTextureAtlas(m_pAtlas);
            m_pSprite = ReadSprite(Entity(SPRITE, "SPRITE"), &m_Manager);
            ASSERT_NE(m_pSprite, nullptr);
            m_Manager.AddSprite(m_pSprite);
        }

        // Releases the manager while the CPU textures still exist. m_Texels is declared after
        // m_Manager and so is destroyed before it, yet the manager's textures were given raw
        // pointers to what m_Texels owns.
        void TearDown() override { m_Manager.Release(); }

        // The manager's texture gets only a raw pointer to the CPU texture, which m_Texels keeps
        // alive. Growing the vector moves the unique_ptr objects but not the textures they own, so
        // pointers given out earlier stay valid.
        void AddPageTexture(const char* szName, uint32_t uiWidth, uint32_t uiHeight)
        {
            m_Texels.push_back(std::make_unique<CTexture2DCPU>(uiWidth, uiHeight));
            auto* pTexture = new CTextureT<CTexture2D>();
            pTexture->SetName(szName);
            pTexture->SetTexture2D(m_Texels.back().get());
            m_Manager.AddTexture(pTexture);
        }

        // The first entity of the category in a script of the given text; the
        // script lives as long as the fixture.
        const CEntity* Entity(const std::string& strText, const char* szCategory)
        {
            // The script is pushed before its file name is built, so the numbering starts at
            // S1.script and each call writes a file of its own. Holding scripts through unique_ptr
            // keeps their addresses fixed as the vector grows.
            m_Scripts.push_back(std::make_unique<CScript>());
            const std::string strFile = "S" + std::to_string(m_Scripts.size()) + ".script";
            m_Scripts.back()->LoadFile(m_Folder.Write(strFile, strText).string());
            return m_Scripts.back()->GetEntity(szCategory, 0);
        }

        // A name the manager lacks, or a texture of another type, gives null through the cast.
        CTextureT<CTexture2D>* Texture(const char* szName) const
        {
            return dynamic_cast<CTextureT<CTexture2D>*>(m_Manager.FindTexture(szName));
        }

        // Declared first and so destroyed last, after the scripts that were loaded from files in
        // it.
        CTempFolder m_Folder;
        CAssetsManager m_Manager{ASSETS_MANAGER_SCENE};
        std::vector<std::unique_ptr<CTexture2DCPU>> m_Texels;
        std::vector<std::unique_ptr<CScript>> m_Scripts;
        // Plain pointers for comparing identity in the tests; they are not valid after TearDown.
        CTextureAtlas* m_pAtlas = nullptr;
        CSprite* m_pSprite = nullptr;
    };
}

// Reads one atlas for each row, with the row's body as the content of its single frame, and
// compares the fields that come out. A key that is left out must give a fixed fallback and not
// fail the read.
TEST_F(SpriteScripts, AtlasFramesTakeTheirKeysOrTheGettersFallBacks)
{
    struct SCase
    {
        const char* m_szName;
        const char* m_szBody;
        uint32_t m_uiX, m_uiY, m_uiW, m_uiH;
        bool m_bRotated, m_bTrimmed;
        float m_fPivotX;
        const char* m_szFileName;
        uint32_t m_uiSourceW;
    };
    // The last row leaves the body empty and so shows the fallbacks together: 99999 for the
    // integers, -99999.9 for the pivot, true for both flags and an empty file name. The flags are
    // false only where the script writes 0.
    const SCase cases[] = {
        {"every key", "FILENAME = a.png\nX = 1\nY = 2\nW = 30\nH = 40\nROTATED = 0\nTRIMMED = 0\nPIVOT_X = 0.5\nSOURCE_W = 33\n", 1, 2, 30, 40,
         false, false, 0.5f, "a.png", 33},
        // Content relies on it: a frame that does not say is rotated (and trimmed).
        {"no ROTATED or TRIMMED", "X = 1\nY = 2\nW = 30\nH = 40\n", 1, 2, 30, 40, true, true, -99999.9f, "", 99999},
        {"ROTATED set", "X = 0\nY = 0\nW = 4\nH = 8\nROTATED = 1\nTRIMMED = 0\n", 0, 0, 4, 8, true, false, -99999.9f, "", 99999},
        {"nothing but a name", "", 99999, 99999, 99999, 99999, true, true, -99999.9f, "", 99999},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        // The body is placed inside frame f of page P, so the reader still gets a whole atlas
        // entity and the frame is reached the way it is in real content.
        const std::string text = std::string("TEXTURE_ATLAS A\n{\n\tTEXTURE_ATLAS_PAGE P\n\t{\n\t\tTEXTURE = WalkPage\n") +
                                 "\t\tTEXTURE_ATLAS_FRAME f\n\t\t{\n" + row.m_szBody + "\t\t}\n\t}\n}\n";
        // This atlas is not added to the manager, so the test owns it and must delete it; the
        // fixture's atlas "Hero" stays untouched.
        std::unique_ptr<CTextureAtlas> pAtlas(ReadTextureAtlas(Entity(text, "TEXTURE_ATLAS"), &m_Manager));
        ASSERT_NE(pAtlas, nullptr);
        ASSERT_NE(pAtlas->GetPage(0), nullptr);
        const STextureAtlasFrame* pFrame = pAtlas->GetPage(0)->FindFrame("f");
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame->m_uiX, row.m_uiX);
        EXPECT_EQ(pFrame->m_uiY, row.m_uiY);
        // The width is W as written even for a rotated frame: the "ROTATED set" row has W = 4 and
        // H = 8 and expects 4, not 8.
        EXPECT_EQ(pFrame->GetWidth(), row.m_uiW);
        EXPECT_EQ(pFrame->m_uiH, row.m_uiH);
        EXPECT_EQ(pFrame->m_bRotated, row.m_bRotated);
        EXPECT_EQ(pFrame->m_bTrimmed, row.m_bTrimmed);
        EXPECT_FLOAT_EQ(pFrame->m_fPivotX, row.m_fPivotX);
        EXPECT_EQ(pFrame->m_strFileName, row.m_szFileName);
        EXPECT_EQ(pFrame->m_uiSourceW, row.m_uiSourceW);
        // A frame carries the index of the page it was read from, 0 here because the atlas has one
        // page.
        EXPECT_EQ(pFrame->m_uiPageIndex, 0u);
    }
}

// Pages are numbered by their order among the pages alone. ATLAS has a NOTE entity between Walk
// and Extra, yet Extra must get index 1 and the count must be 2.
TEST_F(SpriteScripts, AtlasPagesKeepTheirOrderTexturesAndExactNames)
{
    EXPECT_EQ(m_pAtlas->GetName(), "Hero");
    ASSERT_EQ(m_pAtlas->GetPageCount(), 2u);
    const CTextureAtlasPage* pWalk = m_pAtlas->GetPage(0);
    const CTextureAtlasPage* pExtra = m_pAtlas->GetPage(1);
    // An index past the last page gives null, so callers can test the result instead of the count.
    EXPECT_EQ(m_pAtlas->GetPage(2), nullptr);
    EXPECT_EQ(pWalk->GetName(), "Walk");
    // Texture names ignore case, page and frame names do not.
    EXPECT_EQ(pWalk->GetTexture(), Texture("WalkPage"));
    // The script gives no page size; 256 x 128 comes from the texture that SetUp registered as
    // "WalkPage".
    EXPECT_EQ(pWalk->GetTextureWidth(), 256u);
    EXPECT_EQ(pWalk->GetTextureHeight(), 128u);
    EXPECT_EQ(pExtra->GetTexture(), Texture("ExtraPage"));
    EXPECT_EQ(m_pAtlas->FindPage("Extra"), pExtra);
    EXPECT_EQ(m_pAtlas->FindPage("extra"), nullptr);
    EXPECT_EQ(pWalk->GetFrames().GetCount(), 3u);
    EXPECT_NE(pWalk->FindFrame("Step_3"), nullptr);
    EXPECT_EQ(pWalk->FindFrame("step_3"), nullptr);
    ASSERT_EQ(pExtra->GetFrames().GetCount(), 1u);
    // The frame's page index and its page's own index must agree, since a sprite state relies on a
    // page index to pick the texture to draw from.
    EXPECT_EQ(pExtra->GetFrames().Get(0)->m_uiPageIndex, 1u);
    EXPECT_EQ(pExtra->GetPageIndex(), 1u);
}

// Separates input that gives no atlas (a null entity, a missing file) from input that gives an
// incomplete one (an unknown texture, an empty page, no manager). Callers have to handle null in
// the first case and a page without a texture in the second.
TEST_F(SpriteScripts, BrokenAtlasScriptsGiveWhatIsThere)
{
    EXPECT_EQ(ReadTextureAtlas(nullptr, &m_Manager), nullptr);
    EXPECT_EQ(LoadTextureAtlas((m_Folder.Get() / "Missing.script").string(), "", nullptr, &m_Manager), nullptr);

    // A page naming no texture keeps none (and has no size); a page without
    // frames is still a page.
    ClearLastMessage();
    std::unique_ptr<CTextureAtlas> pAtlas(ReadTextureAtlas(
        Entity("TEXTURE_ATLAS A\n{\n\tTEXTURE_ATLAS_PAGE P\n\t{\n\t\tTEXTURE = Nowhere\n\t}\n\tTEXTURE_ATLAS_PAGE Q\n\t{\n\t}\n}\n", "TEXTURE_ATLAS"),
        &m_Manager));
    ASSERT_NE(pAtlas, nullptr);
    ASSERT_EQ(pAtlas->GetPageCount(), 2u);
    EXPECT_EQ(pAtlas->GetPage(0)->GetTexture(), nullptr);
    EXPECT_EQ(pAtlas->GetPage(0)->GetTextureWidth(), 0u);
    EXPECT_TRUE(pAtlas->GetPage(1)->GetFrames().IsEmpty());
    // The last message was cleared before this read, so a match cannot come from an earlier one.
    // Only a fragment is compared, which leaves the rest of the wording free.
    EXPECT_NE(std::string(GetLastMessage()).find("no texture"), std::string::npos) << GetLastMessage();

    // Without a loading manager (and no scene) nothing is found, nothing breaks.
    std::unique_ptr<CTextureAtlas> pLonely(ReadTextureAtlas(Entity(ATLAS, "TEXTURE_ATLAS"), nullptr));
    ASSERT_NE(pLonely, nullptr);
    EXPECT_EQ(pLonely->GetPage(0)->GetTexture(), nullptr);
}

// Each script has two frame entries: X comes from the row, and Y is valid whenever the atlas is
// found. The frame count therefore tells a skipped entry from a read that stopped at it.
TEST_F(SpriteScripts, SpriteFramesNameTheirPageAndFrameExactly)
{
    // A null m_szMessage means that the message is not checked for that row.
    struct SCase
    {
        const char* m_szName;
        const char* m_szAtlas;
        const char* m_szPage;
        const char* m_szFrame;
        bool m_bFound;
        const char* m_szMessage;
    };
    const SCase cases[] = {
        {"page and frame as named", "Hero", "Extra", "wave", true, nullptr},
        {"atlas name in another case", "hero", "Walk", "Step_3", true, nullptr},
        {"page in another case", "Hero", "extra", "wave", false, "no such page"},
        {"frame in another case", "Hero", "Walk", "step_3", false, "no such frame"},
        {"unknown page", "Hero", "Run", "step_1", false, "no such page"},
        {"unknown frame", "Hero", "Walk", "step_9", false, "no such frame"},
        {"no such atlas", "Villain", "Walk", "step_1", false, "no atlas"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        const std::string text = std::string("SPRITE S\n{\n\tTEXTURE_ATLAS = ") + row.m_szAtlas + "\n\tEVENT E\n\t{\n\t\tFPS = 4\n" +
                                 "\t\tFRAME X\n\t\t{\n\t\t\tPAGE = " + row.m_szPage + "\n\t\t\tFRAME = " + row.m_szFrame + "\n\t\t}\n" +
                                 "\t\tFRAME Y\n\t\t{\n\t\t\tPAGE = Walk\n\t\t\tFRAME = step_2\n\t\t}\n\t}\n}\n";
        // Cleared for each row, or the message of the row before could satisfy the check below.
        ClearLastMessage();
        std::unique_ptr<CSprite> pSprite(ReadSprite(Entity(text, "SPRITE"), &m_Manager));
        ASSERT_NE(pSprite, nullptr);
        ASSERT_EQ(pSprite->GetEventCount(), 1u);
        const SSpriteEvent* pEvent = pSprite->GetEvent(0);
        EXPECT_EQ(pEvent->m_iFps, 4);
        const bool bAtlas = pSprite->GetAtlas() != nullptr;
        // What is not found is skipped; the entries after it stay.
        const uint32_t uiExpected = (row.m_bFound ? 1u : 0u) + (bAtlas ? 1u : 0u);
        // With "page in another case" X is skipped and Y stays, so 0 + 1 = 1 frame is expected.
        // With "no such atlas" Y has nothing to be found in either, so 0 + 0 = 0. A row that finds
        // X expects 2.
        ASSERT_EQ(pEvent->GetFrameCount(), uiExpected);
        if (row.m_bFound)
        {
            // Frame 0 is X only when X was found; otherwise Y has moved up into its place.
            EXPECT_EQ(pEvent->GetFrame(0)->GetName(), row.m_szFrame);
        }
        if (row.m_szMessage != nullptr)
        {
            EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
        }
    }
}

// Events and their frames keep script order, and event lookup ignores case. The same script is
// then read without a manager to show which parts of a sprite do not depend on one.
TEST_F(SpriteScripts, SpritesReadTheirEventsInOrder)
{
    EXPECT_EQ(m_pSprite->GetAtlas(), m_pAtlas);
    ASSERT_EQ(m_pSprite->GetEventCount(), 2u);
    EXPECT_EQ(m_pSprite->FindEvent("WALK"), m_pSprite->GetEvent(1));
    EXPECT_EQ(m_pSprite->FindEventIndex("idle"), 0);
    // An unknown event gives -1 as an index and null as a pointer, so the index has to be kept
    // signed and tested before use.
    EXPECT_EQ(m_pSprite->FindEventIndex("Run"), -1);
    EXPECT_EQ(m_pSprite->FindEvent("Run"), nullptr);
    const SSpriteEvent* pWalk = m_pSprite->GetEvent(1);
    EXPECT_EQ(pWalk->m_iFps, 12);
    ASSERT_EQ(pWalk->GetFrameCount(), 3u);
    // Pointer equality shows that the event refers to the atlas's own frame and holds no copy. The
    // atlas must therefore stay alive as long as the sprite's frames are used.
    EXPECT_EQ(pWalk->GetFrame(2), m_pAtlas->GetPage(1)->FindFrame("wave"));
    // Unlike FindFrame on a page, this search ignores case, and it covers only the frames of this
    // event. Page Walk does have a frame Step_3, but event Walk does not use it, hence -1 on the
    // next line.
    EXPECT_EQ(pWalk->FindFrameIndex("STEP_2"), 1);
    EXPECT_EQ(pWalk->FindFrameIndex("step_3"), -1);
    EXPECT_EQ(pWalk->GetFrame(3), nullptr);

    EXPECT_EQ(ReadSprite(nullptr, &m_Manager), nullptr);
    // Without a manager the sprite has no atlas and its entries are skipped.
    std::unique_ptr<CSprite> pBare(ReadSprite(Entity(SPRITE, "SPRITE"), nullptr));
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(pBare->GetAtlas(), nullptr);
    ASSERT_EQ(pBare->GetEventCount(), 2u);
    // The events survive with their names and order; only the frame entries, which need an atlas,
    // are gone.
    EXPECT_EQ(pBare->GetEvent(1)->GetFrameCount(), 0u);
}

// EVENT and FRAME take effect as a pair or not at all; otherwise the state stays on event 0, frame
// 0, page 0. A state named exactly "capguy_01" also starts playing and goes to event Walk.
TEST_F(SpriteScripts, SpriteStatesStartOnTheFrameTheirScriptChooses)
{
    struct SCase
    {
        const char* m_szName;
        const char* m_szState; // the entity's name
        const char* m_szBody;
        bool m_bPlaying;
        const char* m_szEvent; // null: no current event
        uint32_t m_uiFrame;
        uint32_t m_uiPage;
        const char* m_szTexture; // the page texture GetCurrentTexture gives, or null
    };
    // FRAME = WAVE is found in event Walk at index 2, and page index 1 comes from that frame,
    // since the script names no page; hence ExtraPage. The "capguy_01 keeps a chosen frame" row
    // ends on the same frame and page, so starting to walk must not reset them.
    const SCase cases[] = {
        {"first event, frame 0", "Still", "SPRITE = capguy\n", false, "Idle", 0, 0, "WalkPage"},
        {"event and frame on the second page", "Waving", "SPRITE = Capguy\nEVENT = walk\nFRAME = WAVE\n", false, "Walk", 2, 1, "ExtraPage"},
        {"event and frame ignore case", "Stepping", "SPRITE = Capguy\nEVENT = WALK\nFRAME = Step_2\n", false, "Walk", 1, 0, "WalkPage"},
        {"EVENT without FRAME applies neither", "Half", "SPRITE = Capguy\nEVENT = Walk\n", false, "Idle", 0, 0, "WalkPage"},
        {"FRAME without EVENT applies neither", "Other", "SPRITE = Capguy\nFRAME = wave\n", false, "Idle", 0, 0, "WalkPage"},
        {"unknown event changes nothing", "Lost", "SPRITE = Capguy\nEVENT = Run\nFRAME = wave\n", false, "Idle", 0, 0, "WalkPage"},
        {"unknown frame changes nothing", "Missed", "SPRITE = Capguy\nEVENT = Walk\nFRAME = step_9\n", false, "Idle", 0, 0, "WalkPage"},
        {"capguy_01 walks", "capguy_01", "SPRITE = Capguy\n", true, "Walk", 0, 0, "WalkPage"},
        {"capguy_01 keeps a chosen frame", "capguy_01", "SPRITE = Capguy\nEVENT = Walk\nFRAME = wave\n", true, "Walk", 2, 1, "ExtraPage"},
        {"the name's case counts for walking", "Capguy_01", "SPRITE = Capguy\n", false, "Idle", 0, 0, "WalkPage"},
        {"no such sprite", "Orphan", "SPRITE = Nobody\nEVENT = Walk\nFRAME = wave\n", false, nullptr, 0, 0, nullptr},
        {"capguy_01 without sprite plays nothing", "capguy_01", "SPRITE = Nobody\n", true, nullptr, 0, 0, nullptr},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        const std::string text = std::string("SPRITE_STATE ") + row.m_szState + "\n{\n" + row.m_szBody + "}\n";
        // The test owns the state, while the sprite it points to belongs to the manager.
        std::unique_ptr<CSpriteState> pState(ReadSpriteState(Entity(text, "SPRITE_STATE"), &m_Manager));
        ASSERT_NE(pState, nullptr);
        EXPECT_EQ(pState->GetName(), row.m_szState);
        // Playing depends on the name alone: in the last row the sprite is not found, the state
        // has no event, and it still counts as playing.
        EXPECT_EQ(pState->IsPlaying(), row.m_bPlaying);
        EXPECT_EQ(pState->GetTime(), 0.0);
        if (row.m_szEvent == nullptr)
        {
            EXPECT_EQ(pState->GetCurrentEvent(), nullptr);
            EXPECT_EQ(pState->GetCurrentFrame(), nullptr);
        }
        else
        {
            ASSERT_NE(pState->GetCurrentEvent(), nullptr);
            EXPECT_EQ(pState->GetCurrentEvent()->GetName(), row.m_szEvent);
        }
        // Checked for rows without a sprite too, where both indices must stay 0.
        EXPECT_EQ(pState->GetFrameIndex(), row.m_uiFrame);
        EXPECT_EQ(pState->GetPageIndex(), row.m_uiPage);
        EXPECT_EQ(pState->GetCurrentTexture(), row.m_szTexture != nullptr ? Texture(row.m_szTexture) : nullptr);
    }
    EXPECT_EQ(ReadSpriteState(nullptr, &m_Manager), nullptr);
}

// Follows the chain GetCurrentTexture depends on, from sprite to atlas to page to texture, and
// breaks it at one link after another. Each break must give null.
TEST_F(SpriteScripts, CurrentTextureIsNullForMissingOrStaleLinks)
{
    CSpriteState state;
    EXPECT_EQ(state.GetCurrentTexture(), nullptr); // no sprite
    state.SetSprite(m_pSprite);
    EXPECT_EQ(state.GetCurrentTexture(), Texture("WalkPage"));
    // The texture follows the state's page index and not its current frame: the frame index is
    // still 0, a frame on page Walk, yet the texture changes to ExtraPage.
    state.SetPageIndex(1);
    EXPECT_EQ(state.GetCurrentTexture(), Texture("ExtraPage"));
    state.SetPageIndex(2); // past the atlas's pages
    EXPECT_EQ(state.GetCurrentTexture(), nullptr);
    // The setters accept values out of range and the getters answer null. SetSprite chose event
    // Idle, which has one frame, so index 7 is past its end.
    state.SetFrameIndex(7); // past the event's frames
    EXPECT_EQ(state.GetCurrentFrame(), nullptr);

    // A sprite without atlas, and an atlas page without texture.
    CSprite bare;
    // Without at least one event SetSprite would have none to make current, and the expectation
    // below that the event is not null could not hold.
    bare.AddEvent(new SSpriteEvent());
    CSpriteState onBare;
    // The sprite is a local here and belongs to the manager elsewhere, so a state must only refer
    // to its sprite and never delete it.
    onBare.SetSprite(&bare);
    EXPECT_NE(onBare.GetCurrentEvent(), nullptr);
    EXPECT_EQ(onBare.GetCurrentTexture(), nullptr);
    CTextureAtlas atlas;
    // The new page sits at index 0, where the state's page index already points, so the lookup
    // reaches the page and stops only at its missing texture.
    atlas.AddPage(new CTextureAtlasPage(0));
    bare.SetAtlas(&atlas);
    EXPECT_EQ(onBare.GetCurrentTexture(), nullptr);

    // A sprite without events leaves the current event as it was (null here);
    // SetEventAndFrame and PlayEvent without a sprite break nothing.
    CSprite empty;
    CSpriteState onEmpty;
    onEmpty.SetSprite(&empty);
    EXPECT_EQ(onEmpty.GetCurrentEvent(), nullptr);
    onEmpty.SetEventAndFrame("Walk", "wave");
    EXPECT_EQ(onEmpty.GetFrameIndex(), 0u);
    CSpriteState none;
    none.SetEventAndFrame("Walk", "wave");
    none.PlayEvent("walk");
    // Playing is switched on even with no sprite to search, so IsPlaying does not promise that
    // there is a current event.
    EXPECT_TRUE(none.IsPlaying());
    EXPECT_EQ(none.GetCurrentEvent(), nullptr);
}

// Starts from Walk, frame 2, page 1, time 1.5 and plays Idle. Only the event and the playing flag
// may change, so code that wants an event to begin at its first frame has to set the indices and
// the time itself.
TEST_F(SpriteScripts, PlayEventPlaysAndSwitchesTheEventOnly)
{
    CSpriteState state;
    state.SetSprite(m_pSprite);
    state.SetEventAndFrame("walk", "wave");
    state.SetTime(1.5);
    state.PlayEvent("IDLE");
    EXPECT_TRUE(state.IsPlaying());
    EXPECT_EQ(state.GetCurrentEvent(), m_pSprite->GetEvent(0));
    EXPECT_EQ(state.GetTime(), 1.5);
    EXPECT_EQ(state.GetFrameIndex(), 2u);
    EXPECT_EQ(state.GetPageIndex(), 1u);
    // An unknown name clears the current event here, whereas an unknown EVENT in a SPRITE_STATE
    // script leaves the first event in place.
    state.PlayEvent("Dance");
    EXPECT_EQ(state.GetCurrentEvent(), nullptr);
}

// ReadFont takes no manager, and the name, atlas and frame written in the script do not reach the
// font: the name is a fixed placeholder, and atlas, text and glyph reference are empty.
TEST_F(SpriteScripts, FontsAreUnnamedAndFiledOnce)
{
    const char* const font = "FONT Caption\n{\n\tTEXTURE_ATLAS = Hero\n\tFRAME A\n\t{\n\t\tPAGE = Walk\n\t\tFRAME = step_1\n\t}\n}\n";
    CFont* pFont = ReadFont(Entity(font, "FONT"));
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pFont->GetKind(), ASSET_KIND_FONT);
    EXPECT_EQ(pFont->GetName(), "_NONAME_");
    EXPECT_EQ(pFont->GetAtlas(), nullptr);
    EXPECT_TRUE(pFont->GetText().empty());
    EXPECT_EQ(pFont->GetGlyph(65).m_pReference, nullptr);
    {
        CAssetsManager manager(ASSETS_MANAGER_SCENE);
        manager.AddFont(pFont);
        // The second add of the same pointer must be ignored. The manager deletes the fonts it
        // lists, so listing one twice would delete it twice.
        manager.AddFont(pFont);
        EXPECT_EQ(manager.GetFonts().GetCount(), 1u);
    } // the manager deletes its fonts
    EXPECT_EQ(ReadFont(nullptr), nullptr);
    EXPECT_EQ(LoadFont((m_Folder.Get() / "Missing.script").string(), "", nullptr), nullptr);
}

// The manifests file what the readers make: the atlas before the sprite that
// finds it, the sprite before its state, fonts once each.
TEST(SpriteManifests, FileAtlasesSpritesStatesAndFontsInOrder)
{
    // The slots are put back as they were for the tests that follow.
    std::vector<std::unique_ptr<CScopedAssetReader>> slots;
    // Each guard is given the reader its slot holds at this moment, so the guards have to be made
    // before RegisterSpriteReaders puts other readers there.
    for (const char* szSlot : {"TEXTURE_ATLAS", "SPRITE", "SPRITE_STATE", "FONT"})
        slots.push_back(std::make_unique<CScopedAssetReader>(szSlot, GetAssetReader(szSlot)));
    RegisterSpriteReaders();
    CTempFolder folder;
    const std::string state = "SPRITE_STATE capguy_01\n{\n\tSPRITE = Capguy\n}\n";
    // A manifest entry gives only a base name; the folder follows from the kind of asset, and
    // sprite states sit in a folder below Sprites.
    const auto path = folder.Write("Fixture.dat", AssetLoadingTest::MakePackage({
                                                      {"Assets\\TextureAtlases\\Hero.script", ATLAS},
                                                      {"Assets\\Sprites\\Capguy.script", SPRITE},
                                                      {"Assets\\Sprites\\SpriteStates\\capguy_01.script", state},
                                                      {"Assets\\Fonts\\Caption.script", "FONT Caption\n{\n\tTEXTURE_ATLAS = Hero\n}\n"},
                                                  }));
    // Declared after the folder and so destroyed before it, which ends the use of the package
    // before its folder goes.
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(path.string()));
    CScript script;
    script.LoadFile(folder
                        .Write("Manifest.script", "ASSETS List\n{\n\tTEXTURE_ATLAS = Hero\n\tSPRITE = Capguy\n\tSPRITE_STATE = capguy_01\n"
                                                  "\tFONT = Caption\n\tSPRITE = Missing\n}\n")
                        .string());
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    node.SetName("Intro");
    // The node serves as the manager here: entries are filed in it as they are read, which is how
    // Capguy finds Hero and capguy_01 finds Capguy.
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, &pak);

    auto* pAtlas = dynamic_cast<CTextureAtlas*>(node.FindTextureAtlas("Hero"));
    ASSERT_NE(pAtlas, nullptr);
    EXPECT_EQ(pAtlas->GetPageCount(), 2u);
    auto* pSprite = dynamic_cast<CSprite*>(node.FindSprite("Capguy"));
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->GetAtlas(), pAtlas);
    EXPECT_EQ(node.GetSprites().GetCount(), 1u); // the missing script made nothing
    auto* pState = dynamic_cast<CSpriteState*>(node.FindSpriteState("CAPGUY_01"));
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->GetSprite(), pSprite);
    EXPECT_TRUE(pState->IsPlaying());
    ASSERT_EQ(node.GetFonts().GetCount(), 1u);
    // Fonts share the placeholder name, so this one is fetched by position.
    EXPECT_EQ(node.GetFonts().Get(0)->GetName(), "_NONAME_");
    node.Release();
}
