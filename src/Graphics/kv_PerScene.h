#pragma once

#include "Core/kv_Float4x4.h"
#include "Core/kv_Vector3.h"

#include <cstdint>

namespace Korvane
{
    class CCameraComponent;
    class CConstantBufferGPU;
    class CGraphicsDevice;
    class CLightComponent;
    class CTransform;

    // The per-scene record as the technique runtime and the lit material read
    // it, field for field. The three perspective matrices are kept transposed,
    // ready for a constant buffer's default column-major packing; the
    // orthographic projection is kept as computed.
    struct SPerSceneData
    {
        static constexpr uint32_t DIRECTIONAL_LIGHT_CAPACITY = 3;
        static constexpr uint32_t POINT_LIGHT_CAPACITY = 1;

        CVector3<float> m_vCameraPosition{0.0f, 0.0f, 0.0f};
        int32_t m_iDirectionalLightCount = 0;
        CVector3<float> m_vDirectionalLightDirections[DIRECTIONAL_LIGHT_CAPACITY] = {
            {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
        int32_t m_iPointLightCount = 0;
        CVector3<float> m_vPointLightPositions[POINT_LIGHT_CAPACITY] = {{0.0f, 0.0f, 0.0f}};
        SFloat4x4 m_View = SFloat4x4::Identity();
        SFloat4x4 m_Projection = SFloat4x4::Identity();
        SFloat4x4 m_ViewProjection = SFloat4x4::Identity();
        SFloat4x4 m_OrthographicProjection = SFloat4x4::Identity();
    };

    // The same values in a shader constant buffer (HLSL packing: a float3
    // array entry takes a whole register):
    //   cbuffer PerScene
    //   {
    //       float3 CameraPosition; int DirectionalLightCount;
    //       float4 DirectionalLightDirection[3];   // xyz
    //       float3 PointLightPosition0; int PointLightCount;
    //       float4x4 View; float4x4 Projection; float4x4 ViewProjection;
    //       float4x4 OrthographicProjection;
    //   };
    struct SPerSceneConstants
    {
        float m_CameraPosition[3];
        int32_t m_iDirectionalLightCount;
        float m_DirectionalLightDirections[SPerSceneData::DIRECTIONAL_LIGHT_CAPACITY][4];
        float m_PointLightPosition[3];
        int32_t m_iPointLightCount;
        SFloat4x4 m_View;
        SFloat4x4 m_Projection;
        SFloat4x4 m_ViewProjection;
        SFloat4x4 m_OrthographicProjection;
    };
    static_assert(sizeof(SPerSceneConstants) % 16 == 0, "constant buffers come in 16-byte registers");

    // The camera and lights of one scene content (and of the engine context)
    // as the shaders receive them.
    class CPerScene
    {
    public:
        static constexpr uint32_t DIRECTIONAL_LIGHT_CAPACITY = SPerSceneData::DIRECTIONAL_LIGHT_CAPACITY;
        static constexpr uint32_t POINT_LIGHT_CAPACITY = SPerSceneData::POINT_LIGHT_CAPACITY;

        CPerScene() = default;
        virtual ~CPerScene() = default;

        CPerScene(const CPerScene&) = delete;
        CPerScene& operator=(const CPerScene&) = delete;

        // From the camera object's local transform and its component, which
        // decides perspective or orthographic.
        virtual void UpdateCamera(const CTransform& cameraTransform, const CCameraComponent& camera) = 0;
        // Content may name more lights than there are slots: an index past
        // the capacity is ignored.
        virtual void UpdateDirectionalLight(const CTransform& lightTransform, const CLightComponent& light, uint32_t uiIndex) = 0;
        virtual void UpdatePointLight(const CTransform& lightTransform, const CLightComponent& light, uint32_t uiIndex) = 0;

        // The view and projection as computed (not transposed), which the
        // per-object blocks multiply with.
        virtual const SFloat4x4& GetViewMirror() const = 0;
        virtual const SFloat4x4& GetProjectionMirror() const = 0;

        CVector3<float> GetCameraPosition() const { return m_Data.m_vCameraPosition; }
        int GetDirectionalLightCount() const { return m_Data.m_iDirectionalLightCount; }
        // Clamped to 0..3.
        void SetDirectionalLightCount(int iCount);
        // (0, 0, 0) past the capacity.
        CVector3<float> GetDirectionalLightDirection(uint32_t uiIndex) const;
        int GetPointLightCount() const { return m_Data.m_iPointLightCount; }
        // Clamped to 0..1.
        void SetPointLightCount(int iCount);
        CVector3<float> GetPointLightPosition(uint32_t uiIndex) const;

        // The address of the view; projection, view-projection and
        // orthographic projection follow it in that order.
        const SFloat4x4* GetSceneMatrix() const { return &m_Data.m_View; }
        const SFloat4x4& GetView() const { return m_Data.m_View; }
        const SFloat4x4& GetProjection() const { return m_Data.m_Projection; }
        const SFloat4x4& GetViewProjection() const { return m_Data.m_ViewProjection; }
        const SFloat4x4& GetOrthographicProjection() const { return m_Data.m_OrthographicProjection; }
        const SPerSceneData& GetData() const { return m_Data; }

        void GetConstants(SPerSceneConstants& constants) const;
        // Writes the constants into a constant buffer of at least their size
        // (mapped with discard). False when the buffer cannot be written.
        bool Upload(CConstantBufferGPU& buffer) const;

    protected:
        SPerSceneData m_Data;
    };

    // The back end's block: the matrices come from the engine's math layer.
    class CPerSceneDx : public CPerScene
    {
    public:
        // The projection's fixed aspect (16 / 9 in single precision, whatever
        // the window or canvas) and depth range, and the fixed extent of the
        // orthographic projection.
        static constexpr float ASPECT = 16.0f / 9.0f;
        static constexpr float NEAR_Z = 0.1f;
        static constexpr float FAR_Z = 300000.0f;
        static constexpr float ORTHOGRAPHIC_WIDTH = 1920.0f;
        static constexpr float ORTHOGRAPHIC_HEIGHT = 1080.0f;
        // The fields of view a perspective can be made of: 0 and pi and
        // beyond give an infinite or mirrored projection.
        static constexpr float MIN_FOV = 0.001f;
        static constexpr float MAX_FOV = 3.1405927f; // pi - 0.001

        CPerSceneDx() = default;
        ~CPerSceneDx() override = default;

        // Perspective: view from the transform's position and rotation, the
        // component's field of view. Orthographic: only the orthographic
        // projection and the camera position change. A field of view outside
        // MIN_FOV..MAX_FOV is held at the nearer end (a NaN at the camera
        // asset's default), said once per block.
        void UpdateCamera(const CTransform& cameraTransform, const CCameraComponent& camera) override;
        void UpdateDirectionalLight(const CTransform& lightTransform, const CLightComponent& light, uint32_t uiIndex) override;
        void UpdatePointLight(const CTransform& lightTransform, const CLightComponent& light, uint32_t uiIndex) override;

        const SFloat4x4& GetViewMirror() const override { return m_ViewMirror; }
        const SFloat4x4& GetProjectionMirror() const override { return m_ProjectionMirror; }

    private:
        SFloat4x4 m_ViewMirror;
        SFloat4x4 m_ProjectionMirror;
        bool m_bFovHeld = false; // said already
    };

    // A new per-scene block; the caller owns it.
    CPerScene* CreatePerScene();
    // A dynamic constant buffer the size of the per-scene constants; the
    // caller owns it.
    CConstantBufferGPU* CreatePerSceneConstantBuffer(CGraphicsDevice& device);
}
