/*
 * Checks that the constant blocks computed on the CPU for a scene and an object arrive byte for
 * byte in their Direct3D 11 constant buffers. In each frame the camera and lights are put into the
 * scene first, the object then derives its block from that scene, and only then are both uploaded.
 * The comparison covers the whole of each struct, padding included.
 */
#include "Assets/kv_CameraAsset.h"
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_LightDx11.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_TransformDx.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Korvane;

namespace
{
    class ConstantBlocksDx11 : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(m_Device.CreateD3DDevice()); }
        void TearDown() override
        {
            m_Device.ReleaseAll();
            m_Device.ReleaseNative();
        }

        std::vector<uint8_t> ReadBack(CConstantBufferGPU& buffer)
        {
            return Dx11Test::ReadBack(m_Device.GetNativeDevice(), m_Device.GetNativeContext(),
                                      static_cast<CConstantBufferDx11&>(buffer).GetNative());
        }

        template <class T>
        static std::vector<uint8_t> Bytes(const T& value)
        {
            std::vector<uint8_t> bytes(sizeof(T));
            std::memcpy(bytes.data(), &value, sizeof(T));
            return bytes;
        }

        CGraphicsDeviceDx11 m_Device;
    };
}

// A known camera, light and object, computed, uploaded each frame and read
// back from the GPU.
TEST_F(ConstantBlocksDx11, UploadedBlocksReadBackAsComputed)
{
    // Both buffers belong to the test and are freed when its body ends, before TearDown releases
    // the device.
    std::unique_ptr<CConstantBufferGPU> pSceneBuffer(CreatePerSceneConstantBuffer(m_Device));
    std::unique_ptr<CConstantBufferGPU> pObjectBuffer(CreatePerObjectConstantBuffer(m_Device));
    ASSERT_NE(static_cast<CConstantBufferDx11&>(*pSceneBuffer).GetNative(), nullptr);
    ASSERT_NE(static_cast<CConstantBufferDx11&>(*pObjectBuffer).GetNative(), nullptr);

    CPerSceneDx scene;
    CTransformDx cameraTransform;
    CCameraAsset cameraAsset(CAMERA_KIND_PERSPECTIVE);
    CCameraComponent camera;
    camera.SetCameraAsset(&cameraAsset);
    CTransformDx lightTransform;
    // The same transform serves the directional and the point light. Its y of 500 is looked for
    // again in the point light's position.
    lightTransform.SetPosition(0, 500, -2);
    CLightDx11 lightAsset(LIGHT_TYPE_DIRECTIONAL);
    // Already of length 1, as 0.36 + 0.64 = 1.
    lightAsset.SetDirectionXYZ(0.0f, -0.6f, 0.8f);
    CLightComponent light;
    light.SetLightAsset(&lightAsset);
    CObject3D object(nullptr, nullptr, false);
    // Scale and rotation are both set, so the object's matrices are more than a plain translation.
    object.GetLocalTransform()->SetScale(2, 2, 2);
    object.GetLocalTransform()->SetRotation(0.25f, 0.5f, 0.75f);

    // Camera and object move in each frame, the camera's y going through 0, 1 and 2. A buffer
    // still holding the previous frame's block would fail.
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        cameraTransform.SetPosition(0.0f, 1.0f * frame, -10.0f);
        object.SetPosition(1.0f, 2.0f, 3.0f + frame);
        scene.UpdateCamera(cameraTransform, camera);
        scene.UpdateDirectionalLight(lightTransform, light, 0);
        scene.SetDirectionalLightCount(1);
        scene.UpdatePointLight(lightTransform, light, 0);
        scene.SetPointLightCount(1);
        // Reads the scene, so it has to follow UpdateCamera.
        object.UpdatePerObjectConstants(scene);

        ASSERT_TRUE(scene.Upload(*pSceneBuffer));
        ASSERT_TRUE(object.GetPerObject()->Upload(*pObjectBuffer));

        SPerSceneConstants expected{};
        scene.GetConstants(expected);
        EXPECT_EQ(ReadBack(*pSceneBuffer), Bytes(expected));
        EXPECT_EQ(ReadBack(*pObjectBuffer), Bytes(object.GetPerObject()->GetData()));
        // The byte comparison would pass if both sides were wrong in the same way. These three
        // values are checked against the inputs themselves.
        EXPECT_EQ(expected.m_CameraPosition[1], 1.0f * frame);
        EXPECT_EQ(expected.m_DirectionalLightDirections[0][1], -0.6f);
        EXPECT_EQ(expected.m_PointLightPosition[1], 500.0f);
    }
}
