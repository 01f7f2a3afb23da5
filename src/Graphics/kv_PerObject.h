#pragma once

#include "Core/kv_Float4x4.h"
#include "Core/kv_Vector3.h"

namespace Korvane
{
    class CConstantBufferGPU;
    class CGraphicsDevice;
    class CObject3D;
    class CPerScene;

    // The per-object matrices as shaders receive them, transposed for a
    // constant buffer's default column-major packing, in this order:
    //   cbuffer PerObject { float4x4 World; float4x4 WorldInverseTranspose; float4x4 WorldViewProjection; };
    struct SPerObjectData
    {
        SFloat4x4 m_World = SFloat4x4::Identity();
        SFloat4x4 m_WorldInverseTranspose = SFloat4x4::Identity();
        SFloat4x4 m_WorldViewProjection = SFloat4x4::Identity();
    };

    // The matrices of one 3D object.
    class CPerObject
    {
    public:
        explicit CPerObject(CObject3D* pObject) : m_pObject(pObject) {}
        virtual ~CPerObject() = default;

        CPerObject(const CPerObject&) = delete;
        CPerObject& operator=(const CPerObject&) = delete;

        // As Update, with the translation moved by the offset.
        virtual void UpdateWithOffset(const CPerScene& perScene, const CVector3<float>& vOffset) = 0;
        // From the object's local transform. Every object of this system is a
        // root, whose local and world transforms agree; the local one is also
        // valid before the first render traversal.
        virtual void Update(const CPerScene& perScene) = 0;

        const SFloat4x4& GetWorld() const { return m_Data.m_World; }
        const SFloat4x4& GetWorldInverseTranspose() const { return m_Data.m_WorldInverseTranspose; }
        const SFloat4x4& GetWorldViewProjection() const { return m_Data.m_WorldViewProjection; }
        const SPerObjectData& GetData() const { return m_Data; }
        CObject3D* GetOwnerObject() const { return m_pObject; }

        // Writes the three matrices into a constant buffer of at least their
        // size (mapped with discard). False when the buffer cannot be written.
        bool Upload(CConstantBufferGPU& buffer) const;

    protected:
        SPerObjectData m_Data;
        CObject3D* m_pObject;
    };

    class CPerObjectDx : public CPerObject
    {
    public:
        explicit CPerObjectDx(CObject3D* pObject) : CPerObject(pObject) {}
        ~CPerObjectDx() override = default;

        void UpdateWithOffset(const CPerScene& perScene, const CVector3<float>& vOffset) override;
        void Update(const CPerScene& perScene) override;

        // As computed.
        const SFloat4x4& GetWorldMirror() const { return m_WorldMirror; }
        const SFloat4x4& GetWorldInverseTransposeMirror() const { return m_WorldInverseTransposeMirror; }
        const SFloat4x4& GetWorldViewProjectionMirror() const { return m_WorldViewProjectionMirror; }

    private:
        void Compute(const CPerScene& perScene, const CVector3<float>& vOffset);

        SFloat4x4 m_WorldMirror;
        SFloat4x4 m_WorldInverseTransposeMirror;
        SFloat4x4 m_WorldViewProjectionMirror;
        bool m_bInverseRefused = false; // said already
    };

    // A new per-object block for the object; the caller owns it.
    CPerObject* CreatePerObject(CObject3D* pObject);
    // A dynamic constant buffer the size of the per-object matrices.
    CConstantBufferGPU* CreatePerObjectConstantBuffer(CGraphicsDevice& device);
}
