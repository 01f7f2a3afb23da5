/*
 * Pins down the constant blocks: the byte layouts of the records, the values they take from
 * cameras, lights and objects, and the bytes that reach a buffer. The scene block is updated from
 * a camera before an object is updated from it, since the object's matrix is built from the
 * scene's view and projection. The Mirror getters give matrices in row-vector form and the plain
 * getters give them transposed, except for the orthographic projection.
 */
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_CameraAsset.h"
#include "Assets/kv_LightAsset.h"
#include "Core/kv_MathTestSupport.h"
#include "Core/kv_Matrix.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_LightDx11.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_TransformDx.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <memory>

using namespace Korvane;
using namespace Korvane::MathTest;

namespace {

// The technique runtime and the shaders address these records by offset.
TEST(ConstantBlockLayout, PerSceneRecordFollowsItsFieldOrder)
{
    // This record is packed without padding: 12 bytes of position, a 4-byte count, three 12-byte
    // directions from 16 to 52, a count, a 12-byte point position, then four 64-byte matrices, 68
    // + 256 = 324.
    EXPECT_EQ(offsetof(SPerSceneData, m_vCameraPosition), 0u);
    EXPECT_EQ(offsetof(SPerSceneData, m_iDirectionalLightCount), 12u);
    EXPECT_EQ(offsetof(SPerSceneData, m_vDirectionalLightDirections), 16u);
    EXPECT_EQ(offsetof(SPerSceneData, m_iPointLightCount), 52u);
    EXPECT_EQ(offsetof(SPerSceneData, m_vPointLightPositions), 56u);
    EXPECT_EQ(offsetof(SPerSceneData, m_View), 68u);
    EXPECT_EQ(offsetof(SPerSceneData, m_Projection), 132u);
    EXPECT_EQ(offsetof(SPerSceneData, m_ViewProjection), 196u);
    EXPECT_EQ(offsetof(SPerSceneData, m_OrthographicProjection), 260u);
    EXPECT_EQ(sizeof(SPerSceneData), 324u);
}

TEST(ConstantBlockLayout, ConstantBuffersUseShaderRegisters)
{
    // The shader's form follows 16-byte registers. Each array element starts a new register, so
    // three directions run from 16 to 64. The point position uses 12 bytes of the next one and its
    // count fills the last 4 at 76. Four matrices from 80 end at 336. The two scene records
    // therefore cannot be copied into each other byte for byte.
    EXPECT_EQ(offsetof(SPerSceneConstants, m_iDirectionalLightCount), 12u);
    EXPECT_EQ(offsetof(SPerSceneConstants, m_DirectionalLightDirections), 16u);
    EXPECT_EQ(offsetof(SPerSceneConstants, m_PointLightPosition), 64u);
    EXPECT_EQ(offsetof(SPerSceneConstants, m_iPointLightCount), 76u);
    EXPECT_EQ(offsetof(SPerSceneConstants, m_View), 80u);
    EXPECT_EQ(offsetof(SPerSceneConstants, m_OrthographicProjection), 272u);
    EXPECT_EQ(sizeof(SPerSceneConstants), 336u);
    // Three matrices fill whole registers, so this record needs no separate shader form.
    EXPECT_EQ(offsetof(SPerObjectData, m_WorldInverseTranspose), 64u);
    EXPECT_EQ(offsetof(SPerObjectData, m_WorldViewProjection), 128u);
    EXPECT_EQ(sizeof(SPerObjectData), 192u);
}

TEST(PerScene, FreshBlockHasNoLightsAndIdentityMatrices)
{
    std::unique_ptr<CPerScene> scene(CreatePerScene());
    EXPECT_EQ(scene->GetDirectionalLightCount(), 0);
    EXPECT_EQ(scene->GetPointLightCount(), 0);
    // Slots start as the three axes, not as zeros, even though the count is 0; the upload test
    // relies on this for its slot 0.
    EXPECT_EQ(scene->GetDirectionalLightDirection(0), CVector3<float>(1, 0, 0));
    EXPECT_EQ(scene->GetDirectionalLightDirection(1), CVector3<float>(0, 1, 0));
    EXPECT_EQ(scene->GetDirectionalLightDirection(2), CVector3<float>(0, 0, 1));
    EXPECT_EQ(scene->GetView(), SFloat4x4::Identity());
    EXPECT_EQ(scene->GetProjection(), SFloat4x4::Identity());
    EXPECT_EQ(scene->GetViewProjection(), SFloat4x4::Identity());
    EXPECT_EQ(scene->GetOrthographicProjection(), SFloat4x4::Identity());
    EXPECT_EQ(scene->GetSceneMatrix(), &scene->GetView());
}

// A camera object as the default actors make it: a transform, a component
// and its camera asset.
struct SCamera
{
    explicit SCamera(int iKind) : m_Asset(iKind) { m_Component.SetCameraAsset(&m_Asset); }

    CTransformDx m_Transform;
    // Declared before the component that is given its address, so it is built first and destroyed
    // last.
    CCameraAsset m_Asset;
    CCameraComponent m_Component;
};

TEST(PerScene, PerspectiveCameraAtTheOriginLooksAlongZ)
{
    CPerSceneDx scene;
    SCamera camera(CAMERA_KIND_PERSPECTIVE);
    scene.UpdateCamera(camera.m_Transform, camera.m_Component);
    EXPECT_TRUE(MatrixNear(scene.GetViewMirror(), SFloat4x4::Identity(), 1e-6f));
    EXPECT_TRUE(MatrixNear(scene.GetView(), SFloat4x4::Identity(), 1e-6f));
}

TEST(PerScene, PerspectiveProjectionHasTheFixedAspectAndDepthRange)
{
    CPerSceneDx scene;
    SCamera camera(CAMERA_KIND_PERSPECTIVE);
    // At a quarter turn the tangent of the half angle is 1, so the y scale is 1 and the x scale is
    // 1 / (16/9) = 0.5625.
    camera.m_Component.GetFovVariable().SetValue(kHalfPi);
    scene.UpdateCamera(camera.m_Transform, camera.m_Component);

    const SFloat4x4& p = scene.GetProjectionMirror();
    EXPECT_NEAR(p.m[0][0], 0.5625f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
    // Compared by bits, not within a tolerance, so even a last-digit change in the depth terms
    // shows. The values are just above 1 and about -0.1.
    EXPECT_EQ(std::bit_cast<uint32_t>(p.m[2][2]), 0x3F800003u);
    EXPECT_EQ(std::bit_cast<uint32_t>(p.m[3][2]), 0xBDCCCCD2u);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_EQ(scene.GetProjection(), MatrixTranspose(p));
}

// The default PERSPECTIVE_CAMERA: ten units back, no rotation, the default
// field of view; the view-projection is stored transposed.
TEST(PerScene, DefaultPerspectiveCameraGivesItsViewAndPosition)
{
    CPerSceneDx scene;
    SCamera camera(CAMERA_KIND_PERSPECTIVE);
    camera.m_Transform.SetPosition(0, 0, -10);
    scene.UpdateCamera(camera.m_Transform, camera.m_Component);

    EXPECT_TRUE(MatrixNear(scene.GetViewMirror(), MatrixTranslation(0, 0, 10), 1e-6f));
    const float h = 1.0f / std::tan(CCameraAsset::DEFAULT_FOV * 0.5f);
    EXPECT_NEAR(scene.GetProjectionMirror().m[0][0], h / (16.0f / 9.0f), 1e-5f);
    EXPECT_EQ(scene.GetViewProjection(), MatrixTranspose(MatrixMultiply(scene.GetViewMirror(), scene.GetProjectionMirror())));
    EXPECT_EQ(scene.GetCameraPosition(), CVector3<float>(0, 0, -10));
    // The point in front of the camera lands in the middle of the screen.
    const CVector3<float> centre = Vector3TransformCoord({0, 0, 0}, MatrixMultiply(scene.GetViewMirror(), scene.GetProjectionMirror()));
    // Ten units in front of the camera the depth is about (10 - 0.1) / 10 = 0.99.
    EXPECT_TRUE(VectorNear(centre, {0, 0, 0.99000031f}, 1e-5f));
}

// A field of view no perspective can be made of is held inside the range:
// every matrix of the block and of an object stays finite, and the block says
// so once, however many frames it is drawn.
TEST(PerScene, AFieldOfViewWithoutPerspectiveIsHeldAndSaidOnce)
{
    struct SRow
    {
        const char* m_szName;
        float m_fFov;
        // The field of view expected after the range check; equal to m_fFov when nothing is held.
        float m_fDrawnWith;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // Values below the range go to MIN_FOV and values above it to MAX_FOV. NaN lies on neither
    // side, so it takes the default. 3.0 is wide but under half a turn and must pass unchanged,
    // without a message.
    const SRow rows[] = {
        {"zero, as a word reads", 0.0f, CPerSceneDx::MIN_FOV},
        {"negative", -1.0f, CPerSceneDx::MIN_FOV},
        {"a full turn", 6.2831853f, CPerSceneDx::MAX_FOV},
        {"half a turn", 3.1415927f, CPerSceneDx::MAX_FOV},
        {"far past the range", 1e30f, CPerSceneDx::MAX_FOV},
        {"not a number", fNaN, CCameraAsset::DEFAULT_FOV},
        {"a wide one is kept", 3.0f, 3.0f},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // New for each row, so that a message already given for one row cannot silence the next.
        CPerSceneDx scene;
        SCamera camera(CAMERA_KIND_PERSPECTIVE);
        camera.m_Component.SetName("Lens");
        camera.m_Component.GetFovVariable().SetValue(row.m_fFov);
        camera.m_Transform.SetPosition(0, 0, -10);
        CObject3D object(nullptr, nullptr, false);
        // NaN compares unequal to everything, so its row counts as held too.
        const bool bHeld = row.m_fDrawnWith != row.m_fFov;
        for (int iFrame = 0; iFrame < 2; ++iFrame)
        {
            // Cleared before both updates, so the check covers this frame alone. Frame 0 must name
            // the camera; frame 1 repeats the same bad value and must stay silent.
            ClearLastMessage();
            scene.UpdateCamera(camera.m_Transform, camera.m_Component);
            object.UpdatePerObjectConstants(scene);
            const std::string strMessage = GetLastMessage();
            if (bHeld && iFrame == 0)
                EXPECT_NE(strMessage.find("Camera Lens: field of view"), std::string::npos) << strMessage;
            else
                EXPECT_EQ(strMessage, "") << "frame " << iFrame;
        }
        EXPECT_TRUE(IsFinite(scene.GetProjection()));
        EXPECT_TRUE(IsFinite(scene.GetViewProjection()));
        EXPECT_TRUE(IsFinite(object.GetPerObject()->GetWorldViewProjection()));
        // The y scale is the cotangent of half the angle and so tells which field of view was
        // used: 3.0 gives 1 / tan(1.5), about 0.071.
        EXPECT_NEAR(scene.GetProjectionMirror().m[1][1], 1.0f / std::tan(row.m_fDrawnWith * 0.5f), 1e-3f);
    }
}

TEST(PerScene, RotatedCameraLooksAlongItsTurnedAxis)
{
    CPerSceneDx scene;
    SCamera camera(CAMERA_KIND_PERSPECTIVE);
    camera.m_Transform.SetRotation(0, kHalfPi, 0); // yaw a quarter turn: looking along +x
    scene.UpdateCamera(camera.m_Transform, camera.m_Component);
    EXPECT_TRUE(VectorNear(Vector3TransformCoord({5, 0, 0}, scene.GetViewMirror()), {0, 0, 5}, 1e-5f));
}

TEST(PerScene, OrthographicCameraMapsTheFixedCanvasAndLeavesThePerspective)
{
    CPerSceneDx scene;
    SCamera perspective(CAMERA_KIND_PERSPECTIVE);
    perspective.m_Transform.SetPosition(0, 0, -10);
    scene.UpdateCamera(perspective.m_Transform, perspective.m_Component);
    // Copied by value: GetView refers to the block's own matrix, and a reference would only be
    // compared with itself.
    const SFloat4x4 view = scene.GetView();

    SCamera orthographic(CAMERA_KIND_ORTHOGRAPHIC);
    orthographic.m_Transform.SetPosition(0, 0, -5);
    scene.UpdateCamera(orthographic.m_Transform, orthographic.m_Component);

    const SFloat4x4& o = scene.GetOrthographicProjection();
    // Canvas pixels map to clip space with y turned over: the top left (0, 0) goes to (-1, 1) and
    // the bottom right (1920, 1080) to (1, -1).
    EXPECT_TRUE(VectorNear(Vector3TransformCoord({1920, 1080, 0}, o), {1, -1, 0}, 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3TransformCoord({0, 0, 0}, o), {-1, 1, 0}, 1e-6f));
    EXPECT_EQ(o.m[3][0], -1.0f); // kept as computed, not transposed
    EXPECT_EQ(scene.GetView(), view);
    // The position, unlike the view, also follows the orthographic camera, so the order of the two
    // updates decides it.
    EXPECT_EQ(scene.GetCameraPosition(), CVector3<float>(0, 0, -5));
}

// The default MAIN_LIGHT is directional; more lights than slots are ignored.
TEST(PerScene, LightsFillTheirSlotsAndExtrasAreIgnored)
{
    CPerSceneDx scene;
    CTransformDx transform;
    transform.SetPosition(0, 500, -2);
    CLightDx11 asset(LIGHT_TYPE_DIRECTIONAL);
    asset.SetDirectionXYZ(0.5f, -1.0f, 0.25f);
    CLightComponent light;
    light.SetLightAsset(&asset);

    for (uint32_t i = 0; i < 5; ++i)
        scene.UpdateDirectionalLight(transform, light, i);
    // The position comes from the transform; the directional type of the asset does not stop the
    // update. Index 1 is past the single point slot.
    scene.UpdatePointLight(transform, light, 0);
    scene.UpdatePointLight(transform, light, 1);

    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(scene.GetDirectionalLightDirection(i), CVector3<float>(0.5f, -1.0f, 0.25f));
    EXPECT_EQ(scene.GetDirectionalLightDirection(3), CVector3<float>());
    EXPECT_EQ(scene.GetPointLightPosition(0), CVector3<float>(0, 500, -2));

    // A light component without an asset leaves its slot.
    CLightComponent bare;
    scene.UpdateDirectionalLight(transform, bare, 0);
    EXPECT_EQ(scene.GetDirectionalLightDirection(0), CVector3<float>(0.5f, -1.0f, 0.25f));
}

TEST(PerScene, LightCountsAreClampedToTheSlots)
{
    struct SRow
    {
        int m_iGiven, m_iDirectional, m_iPoint;
    };
    // Directional counts are held to 0 through 3 and point counts to 0 through 1: 7 gives 3 and 1,
    // -1 gives 0 and 0.
    const SRow rows[] = {{2, 2, 1}, {3, 3, 1}, {7, 3, 1}, {-1, 0, 0}, {0, 0, 0}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_iGiven);
        CPerSceneDx scene;
        scene.SetDirectionalLightCount(row.m_iGiven);
        scene.SetPointLightCount(row.m_iGiven);
        EXPECT_EQ(scene.GetDirectionalLightCount(), row.m_iDirectional);
        EXPECT_EQ(scene.GetPointLightCount(), row.m_iPoint);
    }
}

TEST(PerObject, ScaledAndMovedObjectGivesWorldAndNormalMatrices)
{
    CObject3D object(nullptr, nullptr, false);
    object.GetLocalTransform()->SetScale(2, 2, 2);
    object.SetPosition(1, 2, 3);
    CPerSceneDx scene;
    object.UpdatePerObjectConstants(scene);

    const CPerObjectDx& block = static_cast<const CPerObjectDx&>(*object.GetPerObject());
    // Row-vector form: the scale sits in the upper 3x3 and the translation in the last row.
    SFloat4x4 world = MatrixScaling(2, 2, 2);
    world.m[3][0] = 1;
    world.m[3][1] = 2;
    world.m[3][2] = 3;
    EXPECT_EQ(block.GetWorldMirror(), world);
    // The inverse transpose turns the scale of 2 into 0.5 and carries no translation, although the
    // object is moved.
    SFloat4x4 normals = MatrixScaling(0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(MatrixNear(block.GetWorldInverseTransposeMirror(), normals, 1e-7f));
    EXPECT_EQ(block.GetWorld(), MatrixTranspose(world));
    EXPECT_EQ(block.GetOwnerObject(), &object);
}

// Normals of a scale whose inverse leaves the float range are drawn as zero
// and said once; a scale of 0 (an object scaled out of sight) says nothing.
TEST(PerObject, AScaleWithoutAFiniteInverseGivesZeroNormals)
{
    struct SRow
    {
        const char* m_szName;
        CVector3<float> m_vScale;
        bool m_bSaid;
        float m_fNormalX; // the normal matrix's first entry
    };
    // For the first row the determinant is 1e-39 and its reciprocal, 1e39, is beyond the largest
    // float of about 3.4e38, although one axis alone would invert to 1e13. The second has a
    // determinant of 1e-30, whose reciprocal still fits. Zero has no inverse either but gives no
    // message. The last gives 1 / 1e-3 = 1000.
    const SRow rows[] = {
        {"tiny uniform", {1e-13f, 1e-13f, 1e-13f}, true, 0.0f},
        {"tiny on one axis, still invertible", {1, 1e-30f, 1}, false, 1.0f},
        {"zero", {0, 0, 0}, false, 0.0f},
        {"small but fine", {1e-3f, 1e-3f, 1e-3f}, false, 1000.0f},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // Made once per row and kept for both frames: the second frame shows that the same object
        // does not repeat its message.
        CObject3D object(nullptr, nullptr, false);
        object.SetName("Dust");
        object.GetLocalTransform()->SetScale(row.m_vScale.x, row.m_vScale.y, row.m_vScale.z);
        CPerSceneDx scene;
        for (int iFrame = 0; iFrame < 2; ++iFrame)
        {
            ClearLastMessage();
            object.UpdatePerObjectConstants(scene);
            const std::string strMessage = GetLastMessage();
            if (row.m_bSaid && iFrame == 0)
                EXPECT_NE(strMessage.find("Object Dust: scale"), std::string::npos) << strMessage;
            else
                EXPECT_EQ(strMessage, "") << "frame " << iFrame;
        }
        const CPerObject& block = *object.GetPerObject();
        EXPECT_TRUE(IsFinite(block.GetWorldInverseTranspose()));
        EXPECT_TRUE(IsFinite(block.GetWorldViewProjection()));
        EXPECT_NEAR(block.GetWorldInverseTranspose().m[0][0], row.m_fNormalX, 0.1f);
    }
}

TEST(PerObject, WorldViewProjectionUsesTheLastPerspectiveCamera)
{
    CObject3D object(nullptr, nullptr, false);
    object.GetLocalTransform()->SetRotation(0.3f, -0.7f, 1.1f);
    object.SetPosition(4, -2, 6);

    CPerSceneDx scene;
    SCamera perspective(CAMERA_KIND_PERSPECTIVE);
    perspective.m_Transform.SetPosition(0, 1, -10);
    scene.UpdateCamera(perspective.m_Transform, perspective.m_Component);
    SCamera orthographic(CAMERA_KIND_ORTHOGRAPHIC);
    // This update comes last and must not disturb the view and projection that the object is
    // multiplied by.
    scene.UpdateCamera(orthographic.m_Transform, orthographic.m_Component);
    object.UpdatePerObjectConstants(scene);

    const CPerObjectDx& block = static_cast<const CPerObjectDx&>(*object.GetPerObject());
    // Row vectors multiply from the left, so the order is scale, rotation, translation; the
    // translation comes last and is not rotated.
    const SFloat4x4 world = MatrixMultiply(MatrixMultiply(MatrixScaling(1, 1, 1), MatrixRotationRollPitchYaw(0.3f, -0.7f, 1.1f)),
                                           MatrixTranslation(4, -2, 6));
    EXPECT_TRUE(MatrixNear(block.GetWorldMirror(), world, 1e-6f));
    const SFloat4x4 wvp = MatrixMultiply(MatrixMultiply(world, scene.GetViewMirror()), scene.GetProjectionMirror());
    EXPECT_TRUE(MatrixNear(block.GetWorldViewProjectionMirror(), wvp, 1e-5f));
    // A pure rotation is its own inverse transpose.
    SFloat4x4 rotation = world;
    // The normal matrix has no translation, so it is cleared before the comparison.
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
    EXPECT_TRUE(MatrixNear(block.GetWorldInverseTransposeMirror(), rotation, 1e-6f));
}

TEST(PerObject, OffsetMovesOnlyTheTranslation)
{
    CObject3D object(nullptr, nullptr, false);
    object.SetPosition(1, 2, 3);
    CPerSceneDx scene;
    // Called without UpdatePerObjectConstants first: this call works out the world matrix itself
    // and adds the offset to the position, 1 + 10 = 11 in x.
    object.GetPerObject()->UpdateWithOffset(scene, {10, 20, 30});
    const CPerObjectDx& block = static_cast<const CPerObjectDx&>(*object.GetPerObject());
    EXPECT_EQ(block.GetWorldMirror(), MatrixTranslation(11, 22, 33));
}

// What the blocks upload is what they computed, in the buffer's layout.
TEST(ConstantBlockUpload, BlocksReachTheirConstantBuffers)
{
    // Declared before the buffers it creates, so it is destroyed after them.
    KorvaneTest::CRecordingGraphicsDevice device;
    std::unique_ptr<CConstantBufferGPU> sceneBuffer(CreatePerSceneConstantBuffer(device));
    std::unique_ptr<CConstantBufferGPU> objectBuffer(CreatePerObjectConstantBuffer(device));
    ASSERT_NE(sceneBuffer, nullptr);
    // The scene buffer takes the register layout of 336 bytes, not the packed 324.
    EXPECT_EQ(sceneBuffer->GetDesc().m_uiByteWidth, sizeof(SPerSceneConstants));
    EXPECT_EQ(objectBuffer->GetDesc().m_uiByteWidth, sizeof(SPerObjectData));

    CPerSceneDx scene;
    SCamera camera(CAMERA_KIND_PERSPECTIVE);
    camera.m_Transform.SetPosition(0, 0, -10);
    scene.UpdateCamera(camera.m_Transform, camera.m_Component);
    CTransformDx lightTransform;
    CLightDx11 asset(LIGHT_TYPE_DIRECTIONAL);
    asset.SetDirectionXYZ(0, -1, 0);
    CLightComponent light;
    light.SetLightAsset(&asset);
    // Only slot 1 is written, so slot 0 still holds its starting axis (1, 0, 0) when a count of 2
    // is uploaded.
    scene.UpdateDirectionalLight(lightTransform, light, 1);
    scene.SetDirectionalLightCount(2);
    CObject3D object(nullptr, nullptr, false);
    object.SetPosition(1, 2, 3);
    object.UpdatePerObjectConstants(scene);

    ASSERT_TRUE(scene.Upload(*sceneBuffer));
    ASSERT_TRUE(object.GetPerObject()->Upload(*objectBuffer));

    SMappedSubresource mapped;
    ASSERT_TRUE(sceneBuffer->Map(MAP_READ, mapped, 0));
    const SPerSceneConstants& sceneBytes = *static_cast<const SPerSceneConstants*>(mapped.m_pData);
    EXPECT_EQ(sceneBytes.m_CameraPosition[2], -10.0f);
    EXPECT_EQ(sceneBytes.m_iDirectionalLightCount, 2);
    EXPECT_EQ(sceneBytes.m_DirectionalLightDirections[0][0], 1.0f);
    EXPECT_EQ(sceneBytes.m_DirectionalLightDirections[1][1], -1.0f);
    // Matrices go up as the block stores them: the view already transposed, the orthographic
    // projection not.
    EXPECT_EQ(sceneBytes.m_View, scene.GetView());
    EXPECT_EQ(sceneBytes.m_ViewProjection, scene.GetViewProjection());
    EXPECT_EQ(sceneBytes.m_OrthographicProjection, scene.GetOrthographicProjection());
    sceneBuffer->Unmap(0);

    ASSERT_TRUE(objectBuffer->Map(MAP_READ, mapped, 0));
    // One compare covers the whole record, because the object's data and its buffer share one
    // layout.
    EXPECT_EQ(std::memcmp(mapped.m_pData, &object.GetPerObject()->GetData(), sizeof(SPerObjectData)), 0);
    objectBuffer->Unmap(0);
}

TEST(ConstantBlockUpload, BufferTooSmallIsRefused)
{
    KorvaneTest::CRecordingGraphicsDevice device;
    // 64 bytes hold neither the 336 of the scene nor the 192 of an object, so both uploads must
    // return false.
    std::unique_ptr<CConstantBufferGPU> small(device.CreateConstantBuffer(MakeConstantBufferDesc(64), "Small"));
    CPerSceneDx scene;
    EXPECT_FALSE(scene.Upload(*small));
    CObject3D object(nullptr, nullptr, false);
    EXPECT_FALSE(object.GetPerObject()->Upload(*small));
}

} // namespace
