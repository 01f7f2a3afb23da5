/*
 * Checks the ways a scene gets its objects: from a script, from the default actor list and from
 * the engine's factories. The fixture sets up an engine and a scene for each test, since the
 * objects are made through the engine. LoadObject3D takes a path, while ReadObject3D takes an
 * entity of a script already loaded; both return null when no object can be made. The assets that
 * components are bound to are filed in the scene, so the tests look at the object and at the
 * scene's lists.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_CameraAsset.h"
#include "Assets/kv_LightAsset.h"
#include "Assets/kv_Object3DData.h"
#include "Content/kv_Script.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_DefaultActors.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Object3DReader.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace {

// Objects are made through the engine's actors factory into a scene.
class EngineScene : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, but TearDown still runs.
    void SetUp() override { ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings())); }
    void TearDown() override
    {
        // The scene is released and freed while the engine is still there; destroying the engine
        // comes last.
        m_pScene->Release();
        m_pScene.reset();
        DestroyEngine();
    }

    // Made with the fixture itself, so it exists before SetUp creates the engine.
    std::unique_ptr<CScene> m_pScene = std::make_unique<CScene>();
};

// A script and the object it must yield. With m_bMade false the test returns early, so the fields
// after it are not compared.
struct SObjectCase
{
    const char* m_szName;
    const char* m_szScript;
    bool m_bMade;
    const char* m_szObject;
    CVector3<float> m_vPosition, m_vRotation, m_vScale;
    uint32_t m_uiLights;
    bool m_bCamera;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SObjectCase& row, std::ostream* os)
{
    *os << row.m_szName;
}

// Both constants stand above the table because its rows copy them, and objects in one file are
// initialised in order of definition. ORIGIN also serves as the zero rotation.
const CVector3<float> ORIGIN{0, 0, 0};
const CVector3<float> UNIT{1, 1, 1};

// What makes a component is the category COMPONENT plus a TYPE key. The block's own name does not
// count, so a COMPONENT called Light without TYPE builds nothing, and neither does a PART with
// TYPE = Light. Lower-case keys and types are read too. An unknown type costs only its own block:
// in Mixed, a is dropped while b and c give 2 lights. With two object entities the first one wins.
const SObjectCase OBJECT_CASES[] = {
    {"TransformAndBothKinds",
     "object3D Lantern\n{\nPOSITION = 1, 2, 3\nROTATION = 0.5, -0.25, 2\nSCALE = 2, 3, 4\n"
     "COMPONENT Lamp\n{\nTYPE = Light\n}\nCOMPONENT Eye\n{\nTYPE = Camera\n}\n}\n",
     true, "Lantern", {1, 2, 3}, {0.5f, -0.25f, 2}, {2, 3, 4}, 1, true},
    {"MissingTransformKeysKeepTheDefaults", "object3D Plain\n{\n}\n", true, "Plain", ORIGIN, ORIGIN, UNIT, 0, false},
    {"LowerCaseTypeAndKeys", "object3D Low\n{\nposition = 0, 0, 7\nCOMPONENT c\n{\ntype = camera\n}\n}\n", true, "Low",
     {0, 0, 7}, ORIGIN, UNIT, 0, true},
    {"CameraComponentType", "object3D View\n{\nCOMPONENT c\n{\nTYPE = CameraComponent\n}\n}\n", true, "View", ORIGIN,
     ORIGIN, UNIT, 0, true},
    {"UnknownTypeIsSkippedLaterOnesRead",
     "object3D Mixed\n{\nCOMPONENT a\n{\nTYPE = Teleporter\n}\nCOMPONENT b\n{\nTYPE = Light\n}\nCOMPONENT c\n{\nTYPE = Light\n}\n}\n",
     true, "Mixed", ORIGIN, ORIGIN, UNIT, 2, false},
    {"ComponentWithoutTypeBuildsNothing", "object3D Bare\n{\nCOMPONENT Light\n{\n}\nCOMPONENT Camera\n{\n}\n}\n", true,
     "Bare", ORIGIN, ORIGIN, UNIT, 0, false},
    {"OtherChildCategoriesAreNotComponents", "object3D Odd\n{\nPART p\n{\nTYPE = Light\n}\n}\n", true, "Odd", ORIGIN,
     ORIGIN, UNIT, 0, false},
    {"NoObjectEntity", "object3d_list x\n{\n}\nSCENE s\n{\n}\n", false, "", ORIGIN, ORIGIN, UNIT, 0, false},
    {"EmptyScript", "", false, "", ORIGIN, ORIGIN, UNIT, 0, false},
    {"OnlyTheFirstObjectEntity", "object3D First\n{\n}\nobject3D Second\n{\n}\n", true, "First", ORIGIN, ORIGIN, UNIT, 0,
     false},
};

class ObjectScripts : public EngineScene, public ::testing::WithParamInterface<SObjectCase>
{
};

TEST_P(ObjectScripts, BuildTheirObjectIntoTheNode)
{
    const SObjectCase& row = GetParam();
    CTempFolder folder;
    const std::string path = folder.Write("Objects3D\\Thing.script", row.m_szScript).string();

    CObject3D* object = LoadObject3D(path, m_pScene.get(), nullptr);
    if (!row.m_bMade)
    {
        EXPECT_EQ(object, nullptr);
        // A script that yields no object must not leave a half-made one in the scene.
        EXPECT_EQ(m_pScene->GetActorCount(), 0u);
        return;
    }
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(m_pScene->GetActorCount(), 1u);
    EXPECT_EQ(m_pScene->GetActor(0), object);
    EXPECT_EQ(object->GetName(), row.m_szObject);
    EXPECT_EQ(object->GetLocalTransform()->GetPosition(), row.m_vPosition);
    EXPECT_EQ(object->GetLocalTransform()->GetRotation(), row.m_vRotation);
    EXPECT_EQ(object->GetLocalTransform()->GetScale(), row.m_vScale);
    EXPECT_EQ(object->GetLightComponentCount(), row.m_uiLights);
    EXPECT_EQ(object->GetCameraComponent() != nullptr, row.m_bCamera);
    // The assets the components are bound to belong to the node.
    EXPECT_EQ(m_pScene->GetLightAssets().GetCount(), row.m_uiLights);
    EXPECT_EQ(m_pScene->GetCameraAssets().GetCount(), row.m_bCamera ? 1u : 0u);
    // The description the object was made from is gone with the reader.
    EXPECT_EQ(object->GetDescription(), nullptr);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, ObjectScripts, ::testing::ValuesIn(OBJECT_CASES),
                         [](const ::testing::TestParamInfo<SObjectCase>& info) { return info.param.m_szName; });

TEST_F(EngineScene, ReadComponentsAreNamedAndBoundToAssetsOfTheirName)
{
    CScript script;
    CTempFolder folder;
    script.LoadFile(folder.Write("Lamp.script", "object3D Lamp\n{\nCOMPONENT Bulb\n{\nTYPE = Light\n}\n"
                                                "COMPONENT Lens\n{\nTYPE = Camera\n}\n}\n")
                        .string());
    CObject3D* object = ReadObject3D(*script.GetEntity("object3D"), m_pScene.get());
    ASSERT_NE(object, nullptr);

    CLightComponent* light = object->GetLightComponent(0);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetName(), "Bulb");
    // A light read from a script gets no owner, unlike one made by the component factory or as a
    // default actor, whose owner is the object.
    EXPECT_EQ(light->GetOwner(), nullptr);
    ASSERT_NE(light->GetLightAsset(), nullptr);
    // The script says nothing of an asset, so the component gets one under its own name: a point
    // light here, a perspective camera below.
    EXPECT_TRUE(light->GetLightAsset()->IsPoint());
    EXPECT_EQ(light->GetLightAsset()->GetName(), "Bulb");

    CCameraComponent* camera = object->GetCameraComponent();
    EXPECT_EQ(camera->GetName(), "Lens");
    ASSERT_NE(camera->GetCameraAsset(), nullptr);
    EXPECT_TRUE(camera->IsPerspective());
    EXPECT_EQ(camera->GetCameraAsset()->GetName(), "Lens");
}

TEST_F(EngineScene, MissingObjectScriptMakesNothing)
{
    CTempFolder folder;
    EXPECT_EQ(LoadObject3D(folder.Get().string() + "/Nowhere.script", m_pScene.get(), nullptr), nullptr);
    EXPECT_EQ(m_pScene->GetActorCount(), 0u);
}

TEST_F(EngineScene, ManagerOfNoNodeGetsNoObject)
{
    // An assets manager that belongs to no scene, so there is nowhere to put an object.
    CAssetsManager loose(ASSETS_MANAGER_SCENE);
    CScript script;
    CTempFolder folder;
    script.LoadFile(folder.Write("A.script", "object3D A\n{\nCOMPONENT l\n{\nTYPE = Light\n}\n}\n").string());
    EXPECT_EQ(ReadObject3D(*script.GetEntity("object3D"), &loose), nullptr);
    // The script does contain a light. No asset for it may be left in the manager when the object
    // is refused.
    EXPECT_TRUE(loose.GetLightAssets().IsEmpty());
}

struct SDefaultActorCase
{
    const char* m_szName;
    CVector3<float> m_vPosition, m_vRotation;
    int m_iCameraKind; // -1: the light
};

TEST_F(EngineScene, DefaultActorsAreRealObjectsWithTheirComponentsAndAssets)
{
    // The engine put this factory in place in SetUp. It is checked first, so that a missing
    // factory is not mistaken for wrong actors below.
    EXPECT_EQ(GetDefaultActorFactory(), &CreateDefaultActor);
    m_pScene->CreateDefaultActors();

    // The row order is part of the check: row i must be actor i and report index i.
    const SDefaultActorCase expected[] = {
        {"ORTHOGONAL_CAMERA", {0, 0, -5}, {0, 0, 0}, CAMERA_KIND_ORTHOGRAPHIC},
        {"PERSPECTIVE_CAMERA", {0, 0, -10}, {0, 0, 0}, CAMERA_KIND_PERSPECTIVE},
        {"PERSPECTIVE_CAMERA2", {0, 0, -540}, {0, 0, 0}, CAMERA_KIND_PERSPECTIVE},
        {"MAIN_LIGHT", {0, 500, -2}, {30, 30, 0}, -1},
    };
    ASSERT_EQ(m_pScene->GetActorCount(), std::size(expected));
    ASSERT_EQ(m_pScene->GetRoots().GetCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i)
    {
        const SDefaultActorCase& row = expected[i];
        SCOPED_TRACE(row.m_szName);
        CObject3D* object = m_pScene->GetActor(i);
        EXPECT_EQ(object->GetName(), row.m_szName);
        EXPECT_EQ(object->GetIndex(), static_cast<int>(i));
        EXPECT_EQ(object->GetParent(), nullptr);
        EXPECT_EQ(object->GetLocalTransform()->GetPosition(), row.m_vPosition);
        EXPECT_EQ(object->GetLocalTransform()->GetRotation(), row.m_vRotation);
        // Default actors keep pointing at one shared description, whereas an object loaded from a
        // script ends up with none.
        EXPECT_EQ(object->GetDescription(), &GetDefaultObject3DData());
        EXPECT_EQ(m_pScene->FindByName(row.m_szName), object);
        // A kind of 0 or more means a camera row; the light has -1. Each object carries one or the
        // other, so each branch also checks that the other component is absent.
        if (row.m_iCameraKind >= 0)
        {
            ASSERT_NE(object->GetCameraComponent(), nullptr);
            const CCameraAsset* asset = object->GetCameraComponent()->GetCameraAsset();
            ASSERT_NE(asset, nullptr);
            EXPECT_EQ(asset->GetCameraKind(), row.m_iCameraKind);
            EXPECT_EQ(asset->GetName(), row.m_szName);
            EXPECT_EQ(object->GetLightComponentCount(), 0u);
        }
        else
        {
            ASSERT_EQ(object->GetLightComponentCount(), 1u);
            const CLightComponent* light = object->GetLightComponent(0);
            EXPECT_EQ(light->GetOwner(), object);
            ASSERT_NE(light->GetLightAsset(), nullptr);
            EXPECT_TRUE(light->GetLightAsset()->IsDirectional());
            EXPECT_EQ(light->GetLightAsset()->GetName(), row.m_szName);
            EXPECT_EQ(object->GetCameraComponent(), nullptr);
        }
    }
    EXPECT_EQ(m_pScene->GetCameraAssets().GetCount(), 3u);
    EXPECT_EQ(m_pScene->GetLightAssets().GetCount(), 1u);
}

TEST_F(EngineScene, ComponentFactoryMakesCamerasAndOwnedLightsOnly)
{
    CObject3D* object = GetEngine()->CreateObject3D(nullptr, *m_pScene);
    CComponent* light = CEngine::CreateComponent(*object, COMPONENT_TYPE_LIGHT);
    CComponent* camera = CEngine::CreateComponent(*object, COMPONENT_TYPE_CAMERA);
    EXPECT_EQ(light->GetOwner(), object);
    EXPECT_EQ(object->GetLightComponent(0), light);
    EXPECT_EQ(object->GetCameraComponent(), camera);
    // The factory does not build this type: it returns null and adds nothing, so the count below
    // stays 2.
    EXPECT_EQ(CEngine::CreateComponent(*object, COMPONENT_TYPE_ORBIT_MOTION), nullptr);
    EXPECT_EQ(object->GetComponents().GetCount(), 2u);
}

// Each type the component factory knows lands in its own slot of the object;
// any other type makes nothing.
TEST_F(EngineScene, ComponentFactoryPlacesEachTypeInItsSlot)
{
    struct SRow
    {
        const char* m_szName;
        int m_iType;
        bool m_bMade;
        uint32_t m_uiCameras, m_uiLights, m_uiRigidMeshRenderers, m_uiSpriteRenderers;
    };
    // A row that makes something expects 1 in exactly one slot. The last two rows expect 0 in each
    // of them.
    const SRow rows[] = {
        {"camera", COMPONENT_TYPE_CAMERA, true, 1, 0, 0, 0},
        {"light", COMPONENT_TYPE_LIGHT, true, 0, 1, 0, 0},
        {"rigid mesh renderer", COMPONENT_TYPE_RIGID_MESH_RENDERER, true, 0, 0, 1, 0},
        {"sprite renderer", COMPONENT_TYPE_SPRITE_RENDERER, true, 0, 0, 0, 1},
        {"orbit motion is not made", COMPONENT_TYPE_ORBIT_MOTION, false, 0, 0, 0, 0},
        {"unknown type", 99, false, 0, 0, 0, 0},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // A new object for each row starts with empty slots; the objects of earlier rows stay in
        // the scene.
        CObject3D* object = GetEngine()->CreateObject3D(nullptr, *m_pScene);
        ASSERT_NE(object, nullptr);
        CComponent* component = CEngine::CreateComponent(*object, row.m_iType);
        EXPECT_EQ(component != nullptr, row.m_bMade);
        if (component != nullptr)
            EXPECT_EQ(component->GetType(), row.m_iType);
        EXPECT_EQ(object->GetCameraComponent() != nullptr ? 1u : 0u, row.m_uiCameras);
        EXPECT_EQ(object->GetLightComponentCount(), row.m_uiLights);
        EXPECT_EQ(object->GetRigidMeshRenderers().GetCount(), row.m_uiRigidMeshRenderers);
        EXPECT_EQ(object->GetSpriteRenderers().GetCount(), row.m_uiSpriteRenderers);
        if (row.m_uiRigidMeshRenderers != 0)
            EXPECT_EQ(object->GetRigidMeshRenderers()[0], component);
        if (row.m_uiSpriteRenderers != 0)
            EXPECT_EQ(object->GetSpriteRenderers()[0], component);
        EXPECT_EQ(object->GetComponents().GetCount(), row.m_bMade ? 1u : 0u);
    }
}

TEST(DefaultActorFactory, IsInstalledOnlyWhileTheEngineExists)
{
    // The test does without the fixture because it needs the time before an engine exists. A test
    // that ran earlier in the process must have destroyed its engine, or this check fails.
    EXPECT_EQ(GetDefaultActorFactory(), nullptr);
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    EXPECT_EQ(GetDefaultActorFactory(), &CreateDefaultActor);
    DestroyEngine();
    EXPECT_EQ(GetDefaultActorFactory(), nullptr);
    // Without an engine nothing is made.
    CScene scene;
    uint32_t count = 0;
    // GetDefaultActors writes the number of entries to count and returns the list, of which the
    // first entry is enough here. The function is called directly, past the pointer that is no
    // longer installed, and still makes nothing.
    CreateDefaultActor(scene, CEngineNode::GetDefaultActors(count)[0]);
    EXPECT_EQ(scene.GetActorCount(), 0u);
}

} // namespace
