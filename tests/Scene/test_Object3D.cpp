/*
 * Checks a scene object alone, then in a parent and child traversal, then the manager that holds
 * the objects. The traversal tests share one course: objects are linked from both sides,
 * UpdateHierarchy brings the local transforms up to date, and Render composes world transforms on
 * a transform stack. The dirty marks and world positions left behind tell which objects were
 * visited. The skeleton diagnostics test also uses a tool and a switch that are global, so it
 * resets them itself.
 */
#include "Application/kv_SkeletonDiagnosticTool.h"
#include "Assets/kv_Asset.h"
#include "Core/kv_DumpWriter.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_TransformDx.h"
#include "Graphics/kv_TransformStack.h"
#include "Scene/kv_ActorsManager.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_SkinnedMeshRenderer.h"
#include "Scene/kv_Transform.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Korvane;

namespace {

// The factory lives only for this call, and the object stays in the manager after it. Callers keep
// the pointer without deleting it. An object's index follows the order of these calls, so the
// first one added gets 0.
CObject3D* AddObject(CActorsManager& manager, const std::string& name)
{
    CActorsFactory factory;
    CObject3D* object = factory.CreateObject3D(nullptr, manager);
    object->SetName(name);
    return object;
}

TEST(Object3D, NewObjectIsAVisibleRootWithADirtyIdentityTransform)
{
    CObject3D object(nullptr, nullptr, false);
    const CTransform& local = *object.GetLocalTransform();
    EXPECT_EQ(local.GetPosition(), CVector3<float>(0, 0, 0));
    EXPECT_EQ(local.GetRotation(), CVector3<float>(0, 0, 0));
    EXPECT_EQ(local.GetScale(), CVector3<float>(1, 1, 1));
    EXPECT_TRUE(local.IsDirty());
    EXPECT_TRUE(object.IsVisible());
    // -1 stands for no parent, because 0 is a real index: that of the first object in a manager.
    EXPECT_EQ(object.GetParentIndex(), -1);
    EXPECT_EQ(object.GetActorKind(), CActor::ACTOR_KIND_OBJECT3D);
    EXPECT_NE(object.GetPerObject(), nullptr);
    // Two separate transforms: writing the composed world values must not overwrite the local ones
    // they are computed from.
    EXPECT_NE(object.GetWorldTransform(), object.GetLocalTransform());
}

TEST(Object3D, ComponentsAreFiledByTheirType)
{
    CObject3D object(nullptr, nullptr, false);
    CCameraComponent* camera = new CCameraComponent();
    CLightComponent* light = new CLightComponent(&object);
    object.AddComponent(camera);
    object.AddComponent(light);
    EXPECT_EQ(object.GetCameraComponent(), camera);
    ASSERT_EQ(object.GetLightComponentCount(), 1u);
    EXPECT_EQ(object.GetLightComponent(0), light);
    EXPECT_EQ(light->GetOwner(), &object);
    EXPECT_EQ(object.GetComponents().GetCount(), 2u);
    EXPECT_TRUE(object.GetListedComponents().IsEmpty());
    // Past the end: content decides how many lights an object has.
    EXPECT_EQ(object.GetLightComponent(1), nullptr);
    // The largest 32-bit index. A bounds check written as index + 1 <= count would wrap to 0 here
    // and let it through.
    EXPECT_EQ(object.GetLightComponent(0xFFFFFFFFu), nullptr);
}

TEST(Object3D, ASecondCameraReplacesTheFirst)
{
    // The slot owns its component: the replaced one is deleted (ASan checks).
    CObject3D object(nullptr, nullptr, false);
    object.SetCameraComponent(new CCameraComponent());
    CCameraComponent* second = new CCameraComponent();
    object.SetCameraComponent(second);
    EXPECT_EQ(object.GetCameraComponent(), second);
}

TEST(Object3D, RandomPositionsStayInsideTheirRanges)
{
    CObject3D object(nullptr, nullptr, false);
    std::srand(7);
    // Staying in range is not enough, because a generator that stopped short of the upper end
    // would pass too. Each flag is set once its axis has hit its top value exactly, so the ranges
    // include 5, 4 and 2.
    bool sawTop[3] = {false, false, false};
    for (int i = 0; i < 2000; ++i)
    {
        object.RandomizePosition();
        const CVector3<float> p = object.GetLocalTransform()->GetPosition();
        ASSERT_GE(p.x, -4.0f);
        ASSERT_LE(p.x, 5.0f);
        ASSERT_GE(p.y, -3.0f);
        ASSERT_LE(p.y, 4.0f);
        ASSERT_GE(p.z, -1.0f);
        ASSERT_LE(p.z, 2.0f);
        sawTop[0] |= p.x == 5.0f;
        sawTop[1] |= p.y == 4.0f;
        sawTop[2] |= p.z == 2.0f;
    }
    EXPECT_TRUE(sawTop[0] && sawTop[1] && sawTop[2]);
}

// An object with a camera and a light but no renderers: the render traversal
// brackets it and its children on the stack and leaves world transforms.
TEST(ObjectTraversal, RenderComposesWorldTransformsOnTheStack)
{
    CActorsManager manager(CActorsManager::KIND_SCENE);
    CObject3D* parent = AddObject(manager, "Parent");
    CObject3D* child = AddObject(manager, "Child");
    parent->SetCameraComponent(new CCameraComponent());
    parent->AddLightComponent(new CLightComponent());
    // The link has two sides: the child learns its parent, and the parent's list gets the child.
    // The traversal comes down through that list.
    child->SetHierarchyParent(parent);
    parent->GetChildren().Add(child);
    parent->SetPosition(1, 0, 0);
    child->SetPosition(0, 2, 0);
    EXPECT_EQ(child->GetParentIndex(), 0);

    CPerSceneDx scene;
    CTransformStackDx stack;
    parent->UpdateHierarchy(&scene);
    EXPECT_FALSE(child->GetLocalTransform()->IsDirty()); // the child was updated through its parent
    parent->Render(nullptr, &scene, parent->GetPerObject(), &stack);
    // What the traversal pushes it must pop again. Any depth left over would put this parent's
    // matrix under the next object drawn with the same stack.
    EXPECT_EQ(stack.GetDepth(), 0u);
    EXPECT_EQ(stack.GetTop(), SFloat4x4::Identity());
    EXPECT_EQ(parent->GetWorldTransform()->GetPosition(), CVector3<float>(1, 0, 0));
    // Without rotation or scale the offsets simply add up: (1, 0, 0) + (0, 2, 0) = (1, 2, 0).
    EXPECT_EQ(child->GetWorldTransform()->GetPosition(), CVector3<float>(1, 2, 0));

    // A child is visited by its parent only.
    child->SetPosition(0, 3, 0);
    // Called directly on an object that has a parent, the update does nothing, so the mark from
    // SetPosition stays.
    child->UpdateHierarchy(&scene);
    EXPECT_TRUE(child->GetLocalTransform()->IsDirty());
}

// Frame after frame: a world transform is decomposed again when the object or a parent moved, and left
// alone (not even marked) while nothing moved.
TEST(ObjectTraversal, WorldTransformIsDecomposedOnlyWhenItsMatrixChanged)
{
    CActorsManager manager(CActorsManager::KIND_SCENE);
    CObject3D* parent = AddObject(manager, "Parent");
    CObject3D* child = AddObject(manager, "Child");
    child->SetHierarchyParent(parent);
    parent->GetChildren().Add(child);
    CPerSceneDx scene;
    CTransformStackDx stack;

    // One step of a running sequence. Each move is applied to the state the previous row left, so
    // rows cannot be reordered without changing the expected values. Lambdas without captures
    // convert to the plain function pointer.
    struct SFrame
    {
        const char* m_szName;
        void (*m_pfnMove)(CObject3D& parent, CObject3D& child);
        CVector3<float> m_ChildWorld;
        bool m_bParentDecomposed, m_bChildDecomposed;
    };
    // After the parent moves to (4, 0, 0), the child at (0, 2, 0) lands on (4, 2, 0). The child's
    // own move to (0, 0, 3) gives (4, 0, 3) and leaves the parent's world transform unmarked.
    // Setting the same position again yields an equal matrix, so neither is decomposed. With the
    // parent's scale at 2 the child's z stays 3, not 6.
    const SFrame frames[] = {
        {"first frame", [](CObject3D& p, CObject3D& c) { p.SetPosition(1, 0, 0); c.SetPosition(0, 2, 0); }, {1, 2, 0}, true, true},
        {"nothing moved", [](CObject3D&, CObject3D&) {}, {1, 2, 0}, false, false},
        {"the parent moved", [](CObject3D& p, CObject3D&) { p.SetPosition(4, 0, 0); }, {4, 2, 0}, true, true},
        {"the child moved", [](CObject3D&, CObject3D& c) { c.SetPosition(0, 0, 3); }, {4, 0, 3}, false, true},
        {"set to what it holds", [](CObject3D&, CObject3D& c) { c.SetPosition(0, 0, 3); }, {4, 0, 3}, false, false},
        // top x local: the parent's scale changes the child's matrix, not its translation.
        {"the parent grew", [](CObject3D& p, CObject3D&) { p.GetLocalTransform()->SetScale(2, 2, 2); }, {4, 0, 3}, true, true},
    };
    for (const SFrame& frame : frames)
    {
        // The order matters: move, update, clear the world marks, then render. Clearing them after
        // the render would wipe the very marks being tested.
        frame.m_pfnMove(*parent, *child);
        parent->UpdateHierarchy(&scene);
        // The world transforms' own marks are cleared, so that a decomposition shows as a new mark.
        parent->GetWorldTransform()->Update();
        child->GetWorldTransform()->Update();
        parent->Render(nullptr, &scene, parent->GetPerObject(), &stack);
        EXPECT_EQ(child->GetWorldTransform()->GetPosition(), frame.m_ChildWorld) << frame.m_szName;
        EXPECT_EQ(parent->GetWorldTransform()->IsDirty(), frame.m_bParentDecomposed) << frame.m_szName;
        EXPECT_EQ(child->GetWorldTransform()->IsDirty(), frame.m_bChildDecomposed) << frame.m_szName;
    }
}

TEST(ObjectTraversal, HiddenObjectSkipsItsWholeSubtree)
{
    CActorsManager manager(CActorsManager::KIND_SCENE);
    CObject3D* parent = AddObject(manager, "Parent");
    CObject3D* child = AddObject(manager, "Child");
    child->SetHierarchyParent(parent);
    parent->GetChildren().Add(child);
    child->SetPosition(5, 5, 5);
    // Only the parent is hidden. The child's own flag is untouched, so what skips the child has to
    // come from the parent.
    parent->SetVisible(false);

    CPerSceneDx scene;
    CTransformStackDx stack;
    parent->UpdateHierarchy(&scene);
    parent->Render(nullptr, &scene, parent->GetPerObject(), &stack);
    // A mark still set means that the update did not reach the object either, not just the render.
    EXPECT_TRUE(parent->GetLocalTransform()->IsDirty());
    EXPECT_TRUE(child->GetLocalTransform()->IsDirty());
    EXPECT_EQ(child->GetWorldTransform()->GetPosition(), CVector3<float>(0, 0, 0));
}

TEST(ObjectTraversal, DestroyedChildLeavesItsParent)
{
    CObject3D parent(nullptr, nullptr, false);
    // The child is on the heap so that it can die first. Its destructor has to take it out of the
    // parent's list, or the next traversal would follow a dangling pointer.
    CObject3D* child = new CObject3D(nullptr, nullptr, false);
    child->SetHierarchyParent(&parent);
    parent.GetChildren().Add(child);
    delete child;
    EXPECT_TRUE(parent.GetChildren().IsEmpty());
}

// The skeleton diagnostics pass runs for a skinned mesh with a skeleton, in
// the render traversal only, and only while the global switch is on; a hidden
// object's subtree is skipped as for every renderer.
TEST(ObjectTraversal, SkeletonDiagnosticsRunOnlyWhileTheSwitchIsOn)
{
    struct SRow
    {
        const char* m_szName;
        bool m_bSwitch;
        bool m_bSkeleton;
        bool m_bParentVisible;
        bool m_bShown;
    };
    // The second row meets all conditions. Each other row drops exactly one: the switch, the
    // skeleton or the parent's visibility.
    const SRow rows[] = {
        {"switch off", false, true, true, false},
        {"switch on", true, true, true, true},
        {"switch on, no skeleton", true, false, true, false},
        {"switch on, hidden parent", true, true, false, false},
    };
    CAsset skeleton(ASSET_KIND_SKELETON);
    CSkeletonDiagnosticTool& tool = GetSkeletonDiagnosticTool();
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CActorsManager manager(CActorsManager::KIND_SCENE);
        CObject3D* parent = AddObject(manager, "Parent");
        CObject3D* child = AddObject(manager, "Child");
        child->SetHierarchyParent(parent);
        parent->GetChildren().Add(child);
        parent->SetVisible(row.m_bParentVisible);
        // On the child: the pass is reached through the parent's traversal.
        auto* renderer = new CSkinnedMeshRenderer();
        renderer->SetSkeleton(row.m_bSkeleton ? &skeleton : nullptr);
        child->AddSkinnedMeshRenderer(renderer);
        ASSERT_EQ(child->GetSkinnedMeshRenderers().GetCount(), 1u);

        CPerSceneDx scene;
        CTransformStackDx stack;
        // The tool is one shared object. Without this reset the count and last renderer of the row
        // before would carry over into this one.
        tool.ResetShown();
        // Turned on before the update, so that a count of 0 after it means something. No ASSERT
        // that could leave the test early lies between here and the line that turns it off again.
        SetSkeletonDiagnostics(row.m_bSwitch);
        parent->UpdateHierarchy(&scene);
        EXPECT_EQ(tool.GetShownCount(), 0u); // never by the update
        parent->Render(nullptr, &scene, parent->GetPerObject(), &stack);
        SetSkeletonDiagnostics(false);
        EXPECT_EQ(tool.GetShownCount(), row.m_bShown ? 1u : 0u);
        EXPECT_EQ(tool.GetLastShown(), row.m_bShown ? renderer : nullptr);
    }
    tool.ResetShown();
    EXPECT_FALSE(IsSkeletonDiagnosticsOn());
}

TEST(ObjectDump, RootHasNoParentLine)
{
    AssetLoadingTest::CTempFolder folder;
    const std::string path = folder.Get().string() + "/dump.txt";
    {
        CObject3D object(nullptr, nullptr, false);
        object.SetName("Cube");
        object.SetCameraComponent(new CCameraComponent());
        // The writer's scope ends before the file is read back, so its destructor has run by then.
        CDumpWriter writer(path);
        object.Dump(writer);
    }
    const std::string text = KorvaneTest::ReadBytes(path);
    EXPECT_NE(text.find("Object3D name = Cube"), std::string::npos);
    EXPECT_NE(text.find("Has Camera"), std::string::npos);
    EXPECT_NE(text.find("Scale: 1.000000 , 1.000000 , 1.000000 "), std::string::npos);
    EXPECT_NE(text.find("Childs no = 0"), std::string::npos);
    EXPECT_EQ(text.find("Object has parent"), std::string::npos);
}

TEST(ActorsManager, FindsByNameIgnoringCaseFirstMatchFirst)
{
    CActorsManager manager(CActorsManager::KIND_SCENE);
    CObject3D* light = AddObject(manager, "MAIN_LIGHT");
    AddObject(manager, "main_light");
    EXPECT_EQ(manager.FindByName("main_light"), light);
    EXPECT_EQ(manager.FindByName("NOBODY"), nullptr);
    EXPECT_EQ(manager.FindByName(""), nullptr);
}

TEST(ActorsManager, IndicesFollowTheAddOrderAndTheListGrows)
{
    CActorsManager manager(CActorsManager::KIND_SCENE);
    EXPECT_EQ(manager.GetActors().GetCapacity(), 15u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(AddObject(manager, "O" + std::to_string(i))->GetIndex(), i);
    // Fifteen objects fill the starting capacity. The sixteenth, with index 15, is the first that
    // does not fit, and the list goes from 15 to 165 places.
    EXPECT_EQ(manager.GetActors().GetCapacity(), 165u);
    EXPECT_EQ(manager.GetActorCount(), 16u);
    EXPECT_EQ(manager.GetRoots().GetCount(), 16u);
    EXPECT_EQ(manager.GetRootHierarchies().GetCount(), 16u);
    EXPECT_EQ(manager.GetComponentals().GetCount(), 16u);
    EXPECT_EQ(manager.GetActor(15)->GetName(), "O15");
    EXPECT_EQ(manager.GetActor(16), nullptr);
}

TEST(ActorsManager, ObjectsOfTheOpusMakeTheirTransformsAsTheOpus)
{
    CActorsManager opus(CActorsManager::KIND_OPUS);
    EXPECT_EQ(AddObject(opus, "Logo")->GetActorsManagerKind(), CActorsManager::KIND_OPUS);
}

TEST(SceneActors, RegisteredObjectJoinsTheSceneOtherActorsDoNot)
{
    CScene scene;
    CObject3D* object = new CObject3D(nullptr, &scene, false);
    scene.RegisterActor(object);
    // This actor is of another kind and lives on the stack. It is gone before the scene is, so the
    // scene must not keep a pointer to it.
    CActor other(7);
    scene.RegisterActor(&other);
    scene.RegisterActor(nullptr);
    ASSERT_EQ(scene.GetActorCount(), 1u);
    EXPECT_EQ(scene.GetActor(0), object);
    EXPECT_NE(scene.GetTransformStack(), nullptr);
}

} // namespace
