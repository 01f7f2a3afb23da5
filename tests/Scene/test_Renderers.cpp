/*
 * Checks how renderers and lights come out of script text, and how mesh drawing, sprite frame
 * selection and scene content behave at their limits. The script tests write text into a temporary
 * folder, load it and let the readers turn its entities into scene objects. The fixture's scene
 * holds the mesh Hull, the one mesh a MESH key can find, and gathers the objects as they are read,
 * so that later keys can look them up by name. The frame selection and quad offset tests use
 * neither engine nor scene.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_LightAsset.h"
#include "Assets/kv_Mesh.h"
#include "Content/kv_Script.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Object3DReader.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceTrackState.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace
{
    class RendererScene : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
            // The scene takes the mesh over; m_pMesh is kept for comparing pointers and is not
            // deleted here.
            m_pMesh = new CMesh();
            m_pMesh->SetName("Hull");
            m_pScene->AddMesh(m_pMesh);
        }
        // The scene and its content go while the engine still exists. The explicit reset is needed
        // because a member would otherwise be destroyed only after DestroyEngine.
        void TearDown() override
        {
            m_pScene->Release();
            m_pScene.reset();
            DestroyEngine();
        }

        // Writes the text to a file, loads it and builds its object3D entity into the scene. The
        // script is local and gone when the call returns, so callers keep just the object. The
        // result is null when there is no such entity, and callers check for that. The load is
        // tested with EXPECT because ASSERT cannot be used in a function that returns a value.
        CObject3D* Read(const std::string& strText)
        {
            CScript script;
            EXPECT_TRUE(script.LoadFile(m_Folder.Write("O.script", strText).string()));
            const CEntity* pEntity = script.GetEntity("object3D");
            return pEntity != nullptr ? ReadObject3D(*pEntity, m_pScene.get()) : nullptr;
        }

        std::unique_ptr<CScene> m_pScene = std::make_unique<CScene>();
        CMesh* m_pMesh = nullptr;
        CTempFolder m_Folder;
        CScript m_Script;
    };

    // One script and the renderers it should give. The counts say in which of the object's lists
    // the renderer ends up, and a row of zeros means that none is made. m_bMeshFound is looked at
    // for rigid renderers only.
    struct SRendererCase
    {
        const char* m_szName;
        const char* m_szComponent; // the COMPONENT body, after its header line
        uint32_t m_uiRigid, m_uiInstanced, m_uiBillboard, m_uiMetaballs, m_uiSprite;
        bool m_bMeshFound;
    };

    void PrintTo(const SRendererCase& row, std::ostream* pOut) { *pOut << row.m_szName; }

    // clang-format off
    const SRendererCase RENDERER_CASES[] = {
        {"RigidByType",            "COMPONENT r\n{\nTYPE = RigidMeshRenderer\nMESH = hull\n}\n",       1, 0, 0, 0, 0, true},
        {"RigidByName",            "COMPONENT RigidMeshRenderer\n{\nMESH = Hull\n}\n",                1, 0, 0, 0, 0, true},
        {"RigidWithAMissingMesh",  "COMPONENT r\n{\nTYPE = rigidmeshrenderer\nMESH = Keel\n}\n",      1, 0, 0, 0, 0, false},
        {"InstancedByName",        "COMPONENT InstancedMeshRenderer\n{\nMESH = Hull\nPARTICLE_STATE = Sparks\n}\n", 0, 1, 0, 0, 0, true},
        {"BillboardByType",        "COMPONENT b\n{\nTYPE = BillboardRenderer\nCOLOR = 1, 0, 0, 1\n}\n", 0, 0, 1, 0, 0, false},
        {"Metaballs",              "COMPONENT m\n{\nTYPE = MetaballsRenderer\n}\n",                   0, 0, 0, 1, 0, false},
        {"SpriteByType",           "COMPONENT s\n{\nTYPE = SpriteRenderer\nSPRITE_STATE = Walk\n}\n", 0, 0, 0, 0, 1, false},
        {"SpriteNameIsNotEnough",  "COMPONENT SpriteRenderer\n{\n}\n",                                0, 0, 0, 0, 0, false},
        {"MetaballsNameIsNotEnough", "COMPONENT MetaballsRenderer\n{\n}\n",                           0, 0, 0, 0, 0, false},
    };
    // clang-format on

    class RendererScripts : public RendererScene, public ::testing::WithParamInterface<SRendererCase>
    {
    };
}

// Taken together, the rows say that the two mesh renderers are known by the component's name as
// well, while sprite and metaballs renderers need TYPE. Case does not count: hull finds Hull, and
// rigidmeshrenderer is accepted as a type.
TEST_P(RendererScripts, SelectTheRendererOfTheirTypeOrName)
{
    const SRendererCase& row = GetParam();
    // The row's text has its own COMPONENT line and braces, so just the enclosing object3D block
    // is added.
    CObject3D* pObject = Read(std::string("object3D Thing\n{\n") + row.m_szComponent + "}\n");
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRigidMeshRenderers().GetCount(), row.m_uiRigid);
    EXPECT_EQ(pObject->GetInstancedMeshRenderers().GetCount(), row.m_uiInstanced);
    EXPECT_EQ(pObject->GetInstancedBillboardRenderers().GetCount(), row.m_uiBillboard);
    EXPECT_EQ(pObject->GetMetaballsRenderers().GetCount(), row.m_uiMetaballs);
    EXPECT_EQ(pObject->GetSpriteRenderers().GetCount(), row.m_uiSprite);
    // A mesh name that finds nothing, such as Keel, still gives a renderer, but one with a null
    // mesh.
    if (row.m_uiRigid > 0)
        EXPECT_EQ(pObject->GetRigidMeshRenderers().Get(0)->GetMesh(), row.m_bMeshFound ? m_pMesh : nullptr);
    if (row.m_uiInstanced > 0)
    {
        EXPECT_EQ(pObject->GetInstancedMeshRenderers().Get(0)->GetMesh(), m_pMesh);
        EXPECT_EQ(pObject->GetInstancedMeshRenderers().Get(0)->GetState(), nullptr) << "no particle state of that name";
    }
    if (row.m_uiBillboard > 0)
    {
        // The getter gives a bare pointer, so the four floats are copied into a vector to compare
        // them by value.
        const float* pColor = pObject->GetInstancedBillboardRenderers().Get(0)->GetColor();
        EXPECT_EQ(std::vector<float>(pColor, pColor + 4), (std::vector<float>{1, 0, 0, 1}));
        EXPECT_EQ(pObject->GetInstancedBillboardRenderers().Get(0)->GetTexture(), nullptr);
    }
    // Walk names no sprite state in this scene; the renderer is made all the same, with a null
    // state.
    if (row.m_uiSprite > 0)
        EXPECT_EQ(pObject->GetSpriteRenderers().Get(0)->GetSpriteState(), nullptr);
    // Renderers are not named.
    for (const CRigidMeshRenderer* pRenderer : pObject->GetRigidMeshRenderers())
        EXPECT_EQ(pRenderer->GetName(), "_NONAME_");
}

INSTANTIATE_TEST_SUITE_P(Scene, RendererScripts, ::testing::ValuesIn(RENDERER_CASES),
                         [](const ::testing::TestParamInfo<SRendererCase>& info) { return std::string(info.param.m_szName); });

// Goes through the gaps: a null subset in the layer, a subset with a surface but no geometry, and
// a mesh with no layer. The result counts drawn surfaces, not instances, so asking for 3 instances
// still gives 0.
TEST_F(RendererScene, AMeshWithoutLayersSubsetsOrGeometriesDrawsNoSurface)
{
    auto* pLayer = new CMeshLayer();
    pLayer->AddSubset(nullptr);
    auto* pSubset = new CSubset();
    pSubset->AddSurface();
    // The layer only refers to the subset, so it is given to the scene, which frees it in
    // TearDown.
    m_pScene->AddSubset(pSubset);
    pLayer->AddSubset(pSubset); // no geometry
    m_pMesh->AddLayer(pLayer);
    std::unique_ptr<CPerScene> pScene(CreatePerScene());
    std::unique_ptr<CPerObject> pObject(CreatePerObject(nullptr));
    EXPECT_EQ(DrawMeshInstanced(*m_pMesh, *pScene, *pObject, 3), 0u);
    // There is no result to compare; the call passes by getting past the null subset and the
    // missing geometry.
    UpdateMeshSemantics(*m_pMesh, *pScene, *pObject);
    CMesh empty;
    EXPECT_EQ(DrawMeshInstanced(empty, *pScene, *pObject, 3), 0u);
}

namespace
{
    // m_uiStoredIndex goes in and m_uiIndex must come out. In the rows that show nothing the two
    // are equal: a selection that fails leaves the index as it was.
    struct SFrameCase
    {
        const char* m_szName;
        bool m_bPlaying;
        double m_dTime;
        float m_fFps;
        uint32_t m_uiFrames;
        uint32_t m_uiStoredIndex;
        bool m_bShown;
        uint32_t m_uiIndex;
    };

    void PrintTo(const SFrameCase& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class SpriteFrames : public ::testing::TestWithParam<SFrameCase>
    {
    };

    // clang-format off
    const SFrameCase FRAME_CASES[] = {
        {"TwelveFpsOverEightAtOneSecond",  true,  1.0, 12.0f, 8, 0, true, 4},
        {"TwelveFpsOverEightAtTwoSeconds", true,  2.0, 12.0f, 8, 3, true, 0},
        {"TruncatedNotRounded",            true,  0.99, 12.0f, 8, 0, true, 11 % 8},
        {"NoFramesShowsNothing",           true,  1.0, 12.0f, 0, 0, false, 0},
        {"NotPlayingKeepsTheStoredIndex",  false, 5.0, 12.0f, 8, 6, true, 6},
        {"StoredIndexPastTheLastFrame",    false, 0.0, 12.0f, 8, 8, false, 8},
        {"NotPlayingWithoutFrames",        false, 0.0, 12.0f, 0, 0, false, 0},
        {"AnEndlessTimeShowsNothing",      true,  1e300, 12.0f, 8, 2, false, 2},
    };
    // clang-format on
}

// While playing, the frame is the whole part of time times rate, modulo the frame count: 1.0 * 12
// = 12 and 12 % 8 = 4. At 0.99 seconds 11.88 becomes 11 and then 3, where rounding would give 4.
// Zero frames would mean a modulo by zero, and 1e300 * 12 fits no integer, so both show nothing.
// When not playing, the stored index is shown if it is below the count: 6 of 8 is, 8 of 8 is not.
TEST_P(SpriteFrames, AreSelectedFromTheTimeOrTheStoredIndex)
{
    const SFrameCase& row = GetParam();
    // A copy, because the function may write to the index and the row is const.
    uint32_t uiIndex = row.m_uiStoredIndex;
    EXPECT_EQ(SelectAtlasFrame(row.m_bPlaying, row.m_dTime, row.m_fFps, row.m_uiFrames, uiIndex), row.m_bShown);
    EXPECT_EQ(uiIndex, row.m_uiIndex);
}

INSTANTIATE_TEST_SUITE_P(Scene, SpriteFrames, ::testing::ValuesIn(FRAME_CASES),
                         [](const ::testing::TestParamInfo<SFrameCase>& info) { return std::string(info.param.m_szName); });

TEST(SpriteQuadOffset, MovesByAThousandthPerDraw)
{
    // The offset lives outside the test and keeps its value between calls, so the test measures
    // from where it stands instead of expecting 0.
    const float fStart = GetSpriteQuadOffset();
    float fLast = fStart;
    for (int i = 0; i < 1000; ++i)
        fLast = AdvanceSpriteQuadOffset();
    // 1000 steps of 0.001 make 1; the tolerance takes up the rounding of a thousand float
    // additions.
    EXPECT_NEAR(fLast - fStart, 1.0f, 1e-3f);
}

// The scene content's lights: directional and point objects by their first
// light component's type, at most three and one; other types, objects
// without lights and names that find no actor add nothing.
TEST_F(RendererScene, SceneContentKeysFileTheirLightsAndCapTheCounts)
{
    const char* szObjects[] = {"Sun", "Moon", "Star", "Comet", "Lamp", "Torch", "Glow", "Dark"};
    // Matched by position with the names: 1 is directional, 2 is point, 7 is some other type, and
    // 0 means that the object gets no light component.
    const int aiTypes[] = {1, 1, 1, 1, 2, 2, 7, 0};
    for (int i = 0; i < 8; ++i)
    {
        CObject3D* pObject = Read(std::string("object3D ") + szObjects[i] + "\n{\n" + (aiTypes[i] != 0 ? "COMPONENT L\n{\nTYPE = Light\n}\n" : "") + "}\n");
        ASSERT_NE(pObject, nullptr);
        // The script text gives no light type, so it is set directly, and before the content keys
        // are read, because the lights are filed by the type they have then.
        if (aiTypes[i] != 0)
            pObject->GetLightComponent(0)->GetLightAsset()->SetLightType(aiTypes[i]);
    }
    Read("object3D Eye\n{\nCOMPONENT C\n{\nTYPE = Camera\n}\n}\n");
    // The keys are taken in order. Sun and sun are the same object and fill two of the three
    // directional places, Glow, Dark and Nobody add nothing, Lamp takes the one point place, Moon
    // the last directional one, and Torch and Star come too late. Comet exists but is not named.
    ASSERT_TRUE(m_Script.LoadFile(m_Folder.Write("B.script", "CONTENT View\n{\nACTIVE_CAMERA = eye\nACTIVE_LIGHT = Sun\nACTIVE_LIGHT = sun\n"
                                                               "ACTIVE_LIGHT = Glow\nACTIVE_LIGHT = Dark\nACTIVE_LIGHT = Nobody\n"
                                                               "ACTIVE_LIGHT = Lamp\nACTIVE_LIGHT = Moon\nACTIVE_LIGHT = Torch\n"
                                                               "ACTIVE_LIGHT = Star\n}\n")
                                      .string()));
    CSequenceContentScene content;
    ReadSceneContentKeys(content, *m_Script.GetEntity("CONTENT"), *m_pScene);
    EXPECT_EQ(content.GetActiveCamera(), m_pScene->FindByName("Eye"));
    // Sun twice, then Moon; Star is one too many. Lamp, not Torch.
    ASSERT_EQ(content.GetDirectionalLightCount(), 3u);
    EXPECT_EQ(content.GetDirectionalLight(0), m_pScene->FindByName("Sun"));
    EXPECT_EQ(content.GetDirectionalLight(1), m_pScene->FindByName("Sun"));
    EXPECT_EQ(content.GetDirectionalLight(2), m_pScene->FindByName("Moon"));
    EXPECT_EQ(content.GetDirectionalLight(3), nullptr);
    ASSERT_EQ(content.GetPointLightCount(), 1u);
    EXPECT_EQ(content.GetPointLight(0), m_pScene->FindByName("Lamp"));
    // The per-scene constants must carry the same counts as the content itself.
    EXPECT_EQ(content.GetPerScene()->GetDirectionalLightCount(), 3);
    EXPECT_EQ(content.GetPerScene()->GetPointLightCount(), 1);
}

TEST_F(RendererScene, ASceneContentWithoutCameraOrObjectsDrawsAndUpdatesNothing)
{
    CSequenceContentScene content;
    // The list is null, not empty, until CollectRenderedObjects has run.
    EXPECT_EQ(content.GetObjects(), nullptr);
    SSequenceTrackState track;
    // No camera, no objects: the render returns before touching either.
    content.Render(nullptr, track);
    Read("object3D Crate\n{\nCOMPONENT RigidMeshRenderer\n{\nMESH = Hull\n}\n}\n");
    Read("object3D Lamp\n{\nCOMPONENT L\n{\nTYPE = Light\n}\n}\n");
    // Crate has a mesh renderer and is taken; Lamp has just a light and is left out.
    content.CollectRenderedObjects(*m_pScene);
    ASSERT_NE(content.GetObjects(), nullptr);
    ASSERT_EQ(content.GetObjects()->GetCount(), 1u) << "only objects with renderers stand in for the animation";
    EXPECT_EQ(content.GetObjects()->Get(0)->GetName(), "Crate");
}
