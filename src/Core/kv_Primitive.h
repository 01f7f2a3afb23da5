#pragma once

#include "Core/kv_Vector3.h"

namespace Korvane
{
    // The type code each primitive carries (there is no primitive of code 2).
    enum EPrimitiveType : int
    {
        PRIMITIVE_BOX = 0,
        PRIMITIVE_SPHERE = 1,
        PRIMITIVE_CYLINDER = 3,
        PRIMITIVE_TORUS = 4,
    };

    // Base of the geometric primitives (box, sphere, cylinder, torus, point).
    class CPrimitive
    {
    public:
        virtual ~CPrimitive() = default;
    };

    // An axis-aligned box given by its two corners; zero when made.
    template <class T>
    class CBox : public CPrimitive
    {
    public:
        CBox() = default;
        CBox(const CVector3<T>& min, const CVector3<T>& max) : m_Min(min), m_Max(max) {}

        // Widens the box per component so that it holds the point.
        void Extend(const CVector3<T>& point)
        {
            m_Min = {point.x < m_Min.x ? point.x : m_Min.x, point.y < m_Min.y ? point.y : m_Min.y,
                     point.z < m_Min.z ? point.z : m_Min.z};
            m_Max = {point.x > m_Max.x ? point.x : m_Max.x, point.y > m_Max.y ? point.y : m_Max.y,
                     point.z > m_Max.z ? point.z : m_Max.z};
        }

        int m_iType = PRIMITIVE_BOX;
        CVector3<T> m_Min;
        CVector3<T> m_Max;
    };

    template <class T>
    class CSphere : public CPrimitive
    {
    public:
        void SetRadius(T radius)
        {
            m_Radius = radius;
            m_SquaredRadius = radius * radius;
        }

        int m_iType = PRIMITIVE_SPHERE;
        CVector3<T> m_Center;
        T m_Radius = T();
        T m_SquaredRadius = T();
    };

    template <class T>
    class CCylinder : public CPrimitive
    {
    public:
        void SetRadius(T radius)
        {
            m_Radius = radius;
            m_SquaredRadius = radius * radius;
        }

        int m_iType = PRIMITIVE_CYLINDER;
        CVector3<T> m_Center;
        T m_Height = T();
        T m_Radius = T();
        T m_SquaredRadius = T();
    };

    template <class T>
    class CTorus : public CPrimitive
    {
    public:
        int m_iType = PRIMITIVE_TORUS;
        CVector3<T> m_Center;
        T m_Radius = T();
        T m_RingRadius = T();
    };

    // A single point; the particle emitters' point distribution places every particle on it.
    template <class T>
    class CPointPrimitive : public CPrimitive
    {
    public:
        CVector3<T> m_Position;
    };
}
