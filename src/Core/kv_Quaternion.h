#pragma once

#include "Core/kv_Vector3.h"

#include <algorithm>
#include <cmath>

namespace Korvane
{
    // A rotation quaternion (x, y, z, w), w the scalar part. The rotation of angle a about the unit axis n is
    // (n sin(a / 2), cos(a / 2)); with the engine's row vectors and left-handed axes a positive angle turns
    // clockwise when looking along the axis toward the origin, as the matrix builders of kv_Matrix.h do.
    template <class T>
    class CQuaternion
    {
    public:
        constexpr CQuaternion() = default;
        constexpr CQuaternion(T tx, T ty, T tz, T tw) : x(tx), y(ty), z(tz), w(tw) {}

        static constexpr CQuaternion Identity() { return {}; }

        bool operator==(const CQuaternion&) const = default;

        T x = T();
        T y = T();
        T z = T();
        T w = T(1);
    };

    // The Hamilton product: a * b rotates by b first, then by a.
    template <class T>
    constexpr CQuaternion<T> operator*(const CQuaternion<T>& a, const CQuaternion<T>& b)
    {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    template <class T>
    constexpr CQuaternion<T> Conjugate(const CQuaternion<T>& q)
    {
        return {-q.x, -q.y, -q.z, q.w};
    }

    template <class T>
    constexpr T LengthSquared(const CQuaternion<T>& q)
    {
        return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    }

    // The square root is taken in double precision whatever T is, then rounded back to T, as the transform
    // stack's decomposition has always done. A zero quaternion comes back unchanged.
    template <class T>
    CQuaternion<T> Normalize(const CQuaternion<T>& q)
    {
        const T lengthSquared = LengthSquared(q);
        if (lengthSquared == T())
            return q;
        const T length = static_cast<T>(std::sqrt(static_cast<double>(lengthSquared)));
        return {q.x / length, q.y / length, q.z / length, q.w / length};
    }

    // Pitch about x, yaw about y, roll about z, applied roll first, then pitch, then yaw: the same rotation as
    // MatrixRotationRollPitchYaw, and the product qYaw * qPitch * qRoll written out.
    template <class T>
    CQuaternion<T> QuaternionRotationRollPitchYaw(T pitch, T yaw, T roll)
    {
        const T half = T(0.5);
        const T sp = std::sin(pitch * half), cp = std::cos(pitch * half);
        const T sy = std::sin(yaw * half), cy = std::cos(yaw * half);
        const T sr = std::sin(roll * half), cr = std::cos(roll * half);
        return {cy * sp * cr + sy * cp * sr,
                sy * cp * cr - cy * sp * sr,
                cy * cp * sr - sy * sp * cr,
                cy * cp * cr + sy * sp * sr};
    }

    // The angles as a rotation stores them: (pitch, yaw, roll) = (x, y, z).
    template <class T>
    CQuaternion<T> QuaternionRotationRollPitchYawFromVector(const CVector3<T>& angles)
    {
        return QuaternionRotationRollPitchYaw(angles.x, angles.y, angles.z);
    }

    // v turned by the unit quaternion q (q v q*), the same as v times MatrixRotationQuaternion(q).
    template <class T>
    constexpr CVector3<T> Vector3Rotate(const CVector3<T>& v, const CQuaternion<T>& q)
    {
        const CVector3<T> axis(q.x, q.y, q.z);
        const CVector3<T> t = Cross(axis, v) * T(2);
        return v + t * q.w + Cross(axis, t);
    }

    // The three angles the transform stack writes back into a rotation after decomposing a matrix. They are
    // not in the order the matrix builders take: a rotation about z alone comes back as (angle, 0, 0), about
    // y alone as (0, -angle, 0) and about x alone as (0, 0, angle). Stored world transforms rely on this order,
    // so it is kept; q is normalised first. The sine is clamped to [-1, 1] so that rounding in a quarter-turn
    // rotation cannot turn the middle angle into NaN.
    inline CVector3<float> DecomposedRotationAngles(const CQuaternion<float>& rotation)
    {
        const CQuaternion<float> q = Normalize(rotation);
        const float a = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        const float b = std::asin(std::clamp(2.0f * (q.x * q.z - q.w * q.y), -1.0f, 1.0f));
        const float c = std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        return {a, b, c};
    }
}
