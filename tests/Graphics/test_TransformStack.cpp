/*
 * Tests cached transforms, the matrix stack, and the factory that makes lights and cameras. A
 * CTransformDx keeps its settings apart from a cached matrix: setters mark it dirty and Update
 * rebuilds the cache, which the tests do before each MultiplyTop. DecomposeTop goes the other way,
 * writing the top matrix back as settings and leaving the target dirty. Lights and cameras from
 * the factory belong to the manager they were made for, and end with its Release.
 */
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_CameraAsset.h"
#include "Content/kv_Entity.h"
#include "Core/kv_MathTestSupport.h"
#include "Core/kv_Matrix.h"
#include "Graphics/kv_AssetsFactoryGraphics.h"
#include "Graphics/kv_LightDx11.h"
#include "Graphics/kv_TransformDx.h"
#include "Graphics/kv_TransformStack.h"
#include "Scene/kv_Scene.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvane;
using namespace Korvane::MathTest;

namespace {

// Expected matrix for a uniform scale s with the position in the fourth row, where the row-vector
// convention puts the translation. The position itself is not scaled.
SFloat4x4 Rows(float s, float x, float y, float z)
{
    SFloat4x4 m = MatrixScaling(s, s, s);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

TEST(TransformDx, CacheIsZeroUntilTheFirstUpdate)
{
    CTransformDx transform;
    EXPECT_TRUE(transform.IsDirty());
    // Nothing has been built yet, so the cache is not the identity even though the settings
    // describe one. Reading it before Update gives zeros.
    EXPECT_EQ(transform.GetMatrix(), SFloat4x4());
    EXPECT_EQ(transform.GetPosition(), CVector3<float>(0, 0, 0));
    EXPECT_EQ(transform.GetRotation(), CVector3<float>(0, 0, 0));
    EXPECT_EQ(transform.GetScale(), CVector3<float>(1, 1, 1));
}

TEST(TransformDx, UpdateBuildsScaleThenTranslationOnceUntilTheNextSetter)
{
    CTransformDx transform;
    transform.SetPosition(1, 2, 3);
    transform.SetScale(2, 2, 2);
    transform.Update();
    EXPECT_FALSE(transform.IsDirty());
    EXPECT_EQ(transform.GetMatrix(), Rows(2, 1, 2, 3));

    // Written past the setters, the values do not reach the cache until a
    // setter marks the transform dirty again.
    transform.GetPositionVariable().SetValue(9, 9, 9);
    transform.Update();
    EXPECT_EQ(transform.GetMatrix(), Rows(2, 1, 2, 3));
    SFloat4x4 current;
    transform.ComputeMatrix(current);
    EXPECT_EQ(current, Rows(2, 9, 9, 9));
    EXPECT_EQ(transform.GetMatrix(), Rows(2, 1, 2, 3)); // ComputeMatrix leaves the cache

    transform.SetScale(1, 1, 1);
    EXPECT_EQ(transform.GetMatrix(), Rows(2, 1, 2, 3)); // until Update
    // The rebuild reads all the settings afresh, so it also picks up the 9, 9, 9 written earlier
    // past the setters.
    transform.Update();
    EXPECT_EQ(transform.GetMatrix(), MatrixTranslation(9, 9, 9));
}

TEST(TransformDx, DeletedThroughItsBase)
{
    // The owner deletes transforms through CTransform (ASan checks the size).
    std::unique_ptr<CTransform> transform(GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreateTransform(nullptr));
    transform->Update();
    // The cast holds because this factory makes CTransformDx objects. Default settings build the
    // identity, unlike the zero cache before Update.
    EXPECT_EQ(static_cast<CTransformDx&>(*transform).GetMatrix(), SFloat4x4::Identity());
}

TEST(TransformStack, PushMultiplyPopRestoresTheTop)
{
    CTransformStackDx stack;
    CTransformDx transform;
    transform.SetPosition(4, 5, 6);
    transform.SetRotation(0.2f, 0.4f, 0.6f);
    transform.Update();

    // Gives the top a value other than the identity, so that a Pop which merely reset the matrix
    // would be noticed.
    stack.MultiplyTop(transform);
    const SFloat4x4 before = stack.GetTop();
    stack.Push();
    stack.MultiplyTop(transform);
    // Push leaves a copy of the old top in place, so the product starts from that and not from the
    // identity.
    EXPECT_EQ(stack.GetTop(), MatrixMultiply(before, transform.GetMatrix()));
    stack.Pop();
    EXPECT_EQ(stack.GetTop(), before);
    EXPECT_EQ(stack.GetDepth(), 0u);
}

TEST(TransformStack, PopOnAFreshStackKeepsTheIdentity)
{
    CTransformStackDx stack;
    // No Push came before this, so the base matrix must survive an unbalanced Pop.
    stack.Pop();
    EXPECT_EQ(stack.GetTop(), SFloat4x4::Identity());
}

TEST(TransformStack, DecomposesScaleAndTranslation)
{
    struct SRow
    {
        const char* m_szName;
        CVector3<float> m_vScale, m_vPosition;
    };
    const SRow rows[] = {
        {"identity", {1, 1, 1}, {0, 0, 0}},
        {"scaled and moved", {2, 3, 4}, {5, 6, 7}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CTransformDx local;
        local.SetScaleVector(row.m_vScale);
        local.SetPositionVector(row.m_vPosition);
        local.Update();
        CTransformStackDx stack;
        stack.MultiplyTop(local);

        CTransformDx world;
        // Clears the dirty flag first: a new transform is dirty anyway, and the check after
        // DecomposeTop would prove nothing.
        world.Update();
        stack.DecomposeTop(world);
        EXPECT_TRUE(world.IsDirty());
        EXPECT_EQ(world.GetScale(), row.m_vScale);
        EXPECT_EQ(world.GetPosition(), row.m_vPosition);
        EXPECT_EQ(world.GetRotation(), CVector3<float>(0, 0, 0));
    }
}

// The decomposed angles come back in another order than the builder takes
// them; stored world transforms depend on it.
TEST(TransformStack, DecomposedAnglesKeepTheirDocumentedOrder)
{
    struct SRow
    {
        const char* m_szName;
        CVector3<float> m_vBuilt, m_vDecomposed;
    };
    // Built angles (x, y, z) come back as (z, -y, x): 0.7 about z moves to the first place, and
    // 0.5 about y changes sign. Passing the result straight to SetRotationVector would turn 0.7
    // about z into 0.7 about x. Each row turns about one axis only, so combined rotations are not
    // covered.
    const SRow rows[] = {
        {"about z only", {0, 0, 0.7f}, {0.7f, 0, 0}},
        {"about y only", {0, 0.5f, 0}, {0, -0.5f, 0}},
        {"about x only", {1.2f, 0, 0}, {0, 0, 1.2f}},
        {"negative about z", {0, 0, -1.3f}, {-1.3f, 0, 0}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CTransformDx local;
        local.SetRotationVector(row.m_vBuilt);
        local.Update();
        CTransformStackDx stack;
        stack.MultiplyTop(local);
        CTransformDx world;
        stack.DecomposeTop(world);
        EXPECT_TRUE(VectorNear(world.GetRotation(), row.m_vDecomposed, 1e-5f));
    }
}

TEST(GraphicsFactory, LightsAndCamerasAreFiledInTheManager)
{
    CScene scene;
    CAssetsFactoryGraphics* factory = GetGraphicsFactory(FACTORY_MODE_DEFAULT);
    CLightAsset* directional = factory->CreateLight(&scene, LIGHT_TYPE_DIRECTIONAL);
    CLightAsset* point = factory->CreatePointLight(&scene);
    CCameraAsset* orthographic = factory->CreateOrthographicCamera(&scene);
    CCameraAsset* perspective = factory->CreatePerspectiveCamera(&scene);

    ASSERT_NE(directional, nullptr);
    EXPECT_TRUE(directional->IsDirectional());
    EXPECT_TRUE(point->IsPoint());
    EXPECT_FALSE(point->IsDirectional());
    EXPECT_EQ(orthographic->GetCameraKind(), CAMERA_KIND_ORTHOGRAPHIC);
    EXPECT_EQ(perspective->GetCameraKind(), CAMERA_KIND_PERSPECTIVE);
    // Assets are filed in order of creation, so the directional light is 0 and the perspective
    // camera 1. The counts are asserted first so that Get is not asked for a missing index.
    ASSERT_EQ(scene.GetLightAssets().GetCount(), 2u);
    EXPECT_EQ(scene.GetLightAssets().Get(0), directional);
    ASSERT_EQ(scene.GetCameraAssets().GetCount(), 2u);
    EXPECT_EQ(scene.GetCameraAssets().Get(1), perspective);
    EXPECT_EQ(factory->CreateReserved(), nullptr);
    // The scene owns the assets behind the raw pointers above, so they must not be used after
    // this.
    scene.Release();
}

// The opus is a plain manager that files no cameras or lights by kind: the
// factory files them itself, so that its release deletes them.
TEST(GraphicsFactory, PlainManagerStillReleasesWhatItRegisters)
{
    CAssetsManager manager(ASSETS_MANAGER_OPUS);
    CAssetsFactoryGraphics* factory = GetGraphicsFactory(FACTORY_MODE_OPUS_OBJECT);
    EXPECT_EQ(factory->GetMode(), FACTORY_MODE_OPUS_OBJECT);
    factory->CreatePointLight(&manager);
    factory->CreatePerspectiveCamera(&manager);
    EXPECT_EQ(manager.GetLightAssets().GetCount(), 1u);
    EXPECT_EQ(manager.GetCameraAssets().GetCount(), 1u);
    manager.Release();
    // Both calls give the same address: the default factory is one shared object, which callers do
    // not delete.
    EXPECT_EQ(GetGraphicsFactory(FACTORY_MODE_DEFAULT), GetAssetsFactoryGraphics());
}

TEST(GraphicsFactory, WithoutAManagerNothingIsKept)
{
    // CreateTransform accepts a null manager and hands its object to the caller; a light has no
    // such owner, so none is returned.
    EXPECT_EQ(GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreatePointLight(nullptr), nullptr);
}

TEST(LightDx11, KeepsTheLightAssetsDefaultsAndColourSetters)
{
    CLightDx11 light(LIGHT_TYPE_POINT);
    EXPECT_TRUE(light.IsPoint());
    EXPECT_EQ(light.GetKind(), ASSET_KIND_LIGHT);
    EXPECT_EQ(light.GetRange(), 10.0f);
    EXPECT_EQ(light.GetDirection(), CVector3<float>(0, 0, 1));
    // The default ambient colour has full red but alpha 0, so code must not count on an opaque
    // default.
    const CColor ambient = light.GetAmbient();
    EXPECT_EQ(ambient.m_fRed, 1.0f);
    EXPECT_EQ(ambient.m_fAlpha, 0.0f);

    light.SetDiffuseFloat4(0.5f, 0.25f, 1.0f, 1.0f);
    const CColor diffuse = light.GetDiffuse();
    EXPECT_EQ(diffuse.m_fRed, 0.5f);
    EXPECT_EQ(diffuse.m_fGreen, 0.25f);
    EXPECT_EQ(diffuse.m_fBlue, 1.0f);
    EXPECT_EQ(diffuse.m_fAlpha, 1.0f);
    light.SetPositionXYZ(1, 2, 3); // a light's position is its object's
    EXPECT_EQ(light.GetDirection(), CVector3<float>(0, 0, 1));
}

TEST(CameraAsset, DefaultsAndItsEntity)
{
    CCameraAsset camera(CAMERA_KIND_PERSPECTIVE);
    camera.SetName("Lens");
    // This is the tangent of 22.5 degrees, so the default full field of view is 45 degrees.
    EXPECT_NEAR(camera.GetTanHalfFov(), 0.4142136f, 1e-6f);
    EXPECT_EQ(camera.GetNear(), 0.1f);
    EXPECT_EQ(camera.GetFar(), 300000.0f);
    std::unique_ptr<CEntity> entity(camera.ToEntity());
    EXPECT_EQ(entity->GetName(), "Lens");
    EXPECT_EQ(entity->GetCategory(), "camera");
    EXPECT_EQ(entity->GetPropertyCount(), 0);
}

} // namespace
