#pragma once

#include "Core/kv_Float4x4.h"
#include "Core/kv_Vector3.h"
#include "Scene/kv_Variable.h"

namespace Korvane
{
    // Position, rotation (radians, as (pitch, yaw, roll) = (x, y, z)) and scale
    // of a 3D object. Every setter marks the transform dirty; the graphics back
    // end's form rebuilds its matrix from a dirty transform. Animations write
    // the variables themselves.
    class CTransform
    {
    public:
        CTransform();
        // Transforms are deleted through this base by the objects that own them.
        virtual ~CTransform();

        CTransform(const CTransform&) = delete;
        CTransform& operator=(const CTransform&) = delete;

        // Writes scale x rotation x translation of the current values.
        virtual void ComputeMatrix(SFloat4x4& matrix) const = 0;
        // Rebuilds the cached matrix when the transform is dirty.
        virtual void Update() = 0;

        bool IsDirty() const { return m_bDirty; }
        // For code that writes the variables in place (motions, animations): the matrix is rebuilt at the next
        // Update.
        void MarkDirty() { m_bDirty = true; }

        float GetPositionX() const { return m_Position.GetComponent(0); }
        float GetPositionY() const { return m_Position.GetComponent(1); }
        float GetPositionZ() const { return m_Position.GetComponent(2); }
        float GetRotationX() const { return m_Rotation.GetComponent(0); }
        float GetRotationY() const { return m_Rotation.GetComponent(1); }
        float GetRotationZ() const { return m_Rotation.GetComponent(2); }
        float GetScaleX() const { return m_Scale.GetComponent(0); }
        float GetScaleY() const { return m_Scale.GetComponent(1); }
        float GetScaleZ() const { return m_Scale.GetComponent(2); }
        CVector3<float> GetPosition() const { return m_Position.GetValue(); }
        CVector3<float> GetRotation() const { return m_Rotation.GetValue(); }
        CVector3<float> GetScale() const { return m_Scale.GetValue(); }

        CVariableFloat3& GetPositionVariable() { return m_Position; }
        CVariableFloat3& GetRotationVariable() { return m_Rotation; }
        CVariableFloat3& GetScaleVariable() { return m_Scale; }
        const CVariableFloat3& GetPositionVariable() const { return m_Position; }

        void SetPosition(float x, float y, float z);
        void SetRotation(float x, float y, float z);
        void SetScale(float x, float y, float z);
        void SetPositionVector(const CVector3<float>& v) { SetPosition(v.x, v.y, v.z); }
        void SetRotationVector(const CVector3<float>& v) { SetRotation(v.x, v.y, v.z); }
        void SetScaleVector(const CVector3<float>& v) { SetScale(v.x, v.y, v.z); }

    protected:
        bool m_bDirty = true;
        CVariableFloat3 m_Position;
        CVariableFloat3 m_Rotation;
        CVariableFloat3 m_Scale;
    };
}
