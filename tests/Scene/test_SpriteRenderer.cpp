#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Assets/kv_Sprite.h"
#include "Assets/kv_TextureAtlas.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Renderers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;

namespace
{
    // A sprite of one event over eight frames: frames 0-3 on page 0, 4-7 on
    // page 1 of its atlas.
    struct SEightFrames
    {
        SEightFrames()
        {
            for (uint32_t uiPage = 0; uiPage < 2; ++uiPage)
            {
                auto* pPage = new CTextureAtlasPage(uiPage);
                for (uint32_t i = 0; i < 4; ++i)
                {
                    auto* pFrame = new STextureAtlasFrame();
                    pFrame->SetName("f" + std::to_string(uiPage * 4 + i));
                    pFrame->m_uiPageIndex = uiPage;
                    pPage->AddFrame(pFrame);
                    pEvent->AddFrame(pFrame);
                }
                atlas.AddPage(pPage);
            }
            pEvent->SetName("Walk");
            pEvent->m_iFps = 12;
            sprite.AddEvent(pEvent);
            sprite.SetAtlas(&atlas);
            state.SetSprite(&sprite);
        }

        CTextureAtlas atlas;
        CSprite sprite;
        SSpriteEvent* pEvent = new SSpriteEvent();
        CSpriteState state;
    };
}

TEST(SpriteFrameSelection, FollowsTheTimeWhilePlayingAndTheIndexOtherwise)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bPlaying;
        double m_dTime;
        uint32_t m_uiStoredFrame;
        int32_t m_iFrame; // -1: nothing to show
        uint32_t m_uiPage;
    };
    const SCase cases[] = {
        {"12 fps over 8 frames at 1 s", true, 1.0, 0, 4, 1},
        {"a full turn at 2 s", true, 2.0, 5, 0, 0},
        {"just before the next frame", true, 0.249, 0, 2, 0},
        {"stopped keeps its frame whatever the time", false, 1.0, 6, 6, 0},
        {"stopped past the last frame", false, 0.0, 8, -1, 0},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        SEightFrames sprite;
        sprite.state.SetFrameIndex(row.m_uiStoredFrame);
        sprite.state.SetTime(row.m_dTime);
        if (row.m_bPlaying)
            sprite.state.PlayEvent("walk");
        const STextureAtlasFrame* pFrame = SelectSpriteFrame(sprite.state);
        if (row.m_iFrame < 0)
        {
            EXPECT_EQ(pFrame, nullptr);
            continue;
        }
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame, sprite.pEvent->GetFrame(static_cast<uint32_t>(row.m_iFrame)));
        EXPECT_EQ(sprite.state.GetFrameIndex(), static_cast<uint32_t>(row.m_iFrame));
        // Only a playing state takes the page of the frame its time selects.
        EXPECT_EQ(sprite.state.GetPageIndex(), row.m_uiPage);
    }

    CSpriteState withoutEvent;
    withoutEvent.PlayEvent("walk");
    EXPECT_EQ(SelectSpriteFrame(withoutEvent), nullptr);
}

TEST(SpriteFrameQuad, MapsTheFrameRectangleOntoTheQuadCorners)
{
    struct SUV
    {
        float u, v;
    };
    struct SCase
    {
        const char* m_szName;
        bool m_bRotated;
        SUV m_aUV[4]; // vertices 0 left bottom, 1 right bottom, 2 left top, 3 right top
    };
    // Frame at (64, 32), 33 wide and 17 high, on a 256 x 128 page.
    const SCase cases[] = {
        {"upright", false, {{0.25f, 48.0f / 128}, {96.0f / 256, 48.0f / 128}, {0.25f, 0.25f}, {96.0f / 256, 0.25f}}},
        // Turned: the frame lies 17 across and 33 down, its first corner at vertex 0.
        {"rotated", true, {{0.25f, 0.25f}, {0.25f, 64.0f / 128}, {80.0f / 256, 0.25f}, {80.0f / 256, 64.0f / 128}}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        std::unique_ptr<CGeometry> pQuad(CreateSpriteQuadGeometry());
        ASSERT_NE(pQuad, nullptr);
        CVertexBufferCPU& vertices = *pQuad->GetVertexBufferCPU();
        STextureAtlasFrame frame;
        frame.m_uiX = 64;
        frame.m_uiY = 32;
        frame.m_uiW = 33;
        frame.m_uiH = 17;
        frame.m_bRotated = row.m_bRotated;
        ASSERT_TRUE(WriteSpriteFrameQuad(vertices, frame, 256, 128, 0.6f));
        const float afX[4] = {0.1f, 1.1f, 0.1f, 1.1f};
        const float afY[4] = {-0.2f, -0.2f, 0.2f, 0.2f};
        for (uint32_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(vertices.GetPosition(i).x, afX[i]);
            EXPECT_FLOAT_EQ(vertices.GetPosition(i).y, afY[i]);
            const SFloat2 uv = vertices.GetManipulator()->GetUV(i);
            EXPECT_FLOAT_EQ(uv.x, row.m_aUV[i].u);
            EXPECT_FLOAT_EQ(uv.y, row.m_aUV[i].v);
        }
    }
}

TEST(SpriteFrameQuad, RefusesAPageWithoutSizeAndAShortBuffer)
{
    std::unique_ptr<CGeometry> pQuad(CreateSpriteQuadGeometry());
    ASSERT_NE(pQuad, nullptr);
    STextureAtlasFrame frame;
    frame.m_uiW = 8;
    frame.m_uiH = 8;
    CVertexBufferCPU& vertices = *pQuad->GetVertexBufferCPU();
    const CVector3<float> before = vertices.GetPosition(1);
    EXPECT_FALSE(WriteSpriteFrameQuad(vertices, frame, 0, 128, 0.0f));
    EXPECT_FALSE(WriteSpriteFrameQuad(vertices, frame, 256, 0, 0.0f));
    EXPECT_EQ(vertices.GetPosition(1).x, before.x);
    CVertexBufferCPU three(vertices.GetFormat(), 3);
    EXPECT_FALSE(WriteSpriteFrameQuad(three, frame, 256, 128, 0.0f));
}

// Without a device the quad has no GPU vertices: nothing is drawn and the
// shared offset does not move; nor without an event, atlas or page size.
TEST(SpriteFrameQuad, UpdateDrawsNothingWithoutWhatItNeeds)
{
    std::unique_ptr<CGeometry> pQuad(CreateSpriteQuadGeometry());
    ASSERT_NE(pQuad, nullptr);
    SEightFrames sprite;
    CSpriteRenderer renderer;
    const float fOffset = GetSpriteQuadOffset();
    EXPECT_FALSE(renderer.UpdateFrameQuad(sprite.state, *pQuad)); // no page texture, no GPU quad
    CSpriteState empty;
    EXPECT_FALSE(renderer.UpdateFrameQuad(empty, *pQuad));
    EXPECT_EQ(GetSpriteQuadOffset(), fOffset);
}

TEST(SpriteStateTime, PlayingStatesOfAnObjectTreeFollowTheGivenTime)
{
    SEightFrames walking;
    walking.state.PlayEvent("walk");
    SEightFrames still;
    SEightFrames child;
    child.state.PlayEvent("walk");
    CObject3D parent(nullptr, nullptr, false);
    CObject3D below(nullptr, nullptr, false);
    // The objects own their renderers; the states stay the test's.
    auto* pPlaying = new CSpriteRenderer();
    pPlaying->SetSpriteState(&walking.state);
    auto* pStopped = new CSpriteRenderer();
    pStopped->SetSpriteState(&still.state);
    auto* pBelow = new CSpriteRenderer();
    pBelow->SetSpriteState(&child.state);
    parent.AddSpriteRenderer(pPlaying);
    parent.AddSpriteRenderer(pStopped);
    parent.AddSpriteRenderer(new CSpriteRenderer()); // without a state
    below.AddSpriteRenderer(pBelow);
    parent.GetChildren().Add(&below);
    below.SetParent(&parent);

    SetPlayingSpriteStatesTime(parent, 2.75);
    EXPECT_EQ(walking.state.GetTime(), 2.75);
    EXPECT_EQ(child.state.GetTime(), 2.75);
    EXPECT_EQ(still.state.GetTime(), 0.0);
    parent.GetChildren().Clear();
}
