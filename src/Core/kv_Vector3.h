/*
 * Does component-wise arithmetic on a small value type, with dot and cross products, length,
 * normalising and interpolation as free functions. The binary operators are built on the compound
 * assignments, and the length functions on Dot.
 */
#pragma once

#include <cmath>

namespace Korvane
{
    // Three components of any arithmetic type: float for the renderer, double for the particle simulation.
    template <class T>
    class CVector3
    {
    public:
        constexpr CVector3() = default;
        constexpr CVector3(T tx, T ty, T tz) : x(tx), y(ty), z(tz) {}

        // Exact comparison with no tolerance; a NaN component makes a vector unequal even to
        // itself.
        bool operator==(const CVector3&) const = default;

        constexpr CVector3 operator-() const { return {-x, -y, -z}; }

        constexpr CVector3& operator+=(const CVector3& v)
        {
            x += v.x;
            y += v.y;
            z += v.z;
            return *this;
        }

        constexpr CVector3& operator-=(const CVector3& v)
        {
            x -= v.x;
            y -= v.y;
            z -= v.z;
            return *this;
        }

        constexpr CVector3& operator*=(T s)
        {
            x *= s;
            y *= s;
            z *= s;
            return *this;
        }

        // Integer components truncate, and a zero divisor is not caught here.
        constexpr CVector3& operator/=(T s)
        {
            x /= s;
            y /= s;
            z /= s;
            return *this;
        }

        T x = T();
        T y = T();
        T z = T();
    };

    // The left operand is taken by value, so the compound assignment changes a copy.
    template <class T>
    constexpr CVector3<T> operator+(CVector3<T> a, const CVector3<T>& b)
    {
        return a += b;
    }

    template <class T>
    constexpr CVector3<T> operator-(CVector3<T> a, const CVector3<T>& b)
    {
        return a -= b;
    }

    // T is deduced from both arguments, so the scalar must have the component type: a double
    // vector times 2.0f does not compile.
    template <class T>
    constexpr CVector3<T> operator*(CVector3<T> v, T s)
    {
        return v *= s;
    }

    template <class T>
    constexpr CVector3<T> operator*(T s, CVector3<T> v)
    {
        return v *= s;
    }

    template <class T>
    constexpr CVector3<T> operator/(CVector3<T> v, T s)
    {
        return v /= s;
    }

    template <class T>
    constexpr T Dot(const CVector3<T>& a, const CVector3<T>& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }

    // Right-handed order: (1,0,0) x (0,1,0) gives (0,0,1), and swapping the arguments flips the
    // sign.
    template <class T>
    constexpr CVector3<T> Cross(const CVector3<T>& a, const CVector3<T>& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    template <class T>
    constexpr T LengthSquared(const CVector3<T>& v)
    {
        return Dot(v, v);
    }

    template <class T>
    T Length(const CVector3<T>& v)
    {
        return std::sqrt(LengthSquared(v));
    }

    // A zero vector has no direction and comes back unchanged rather than as NaNs.
    template <class T>
    CVector3<T> Normalize(const CVector3<T>& v)
    {
        const T length = Length(v);
        return length != T() ? v / length : v;
    }

    // The factor is not clamped: from 0 to 10, 0.25 gives 2.5 and 1.5 gives 15.
    template <class T>
    constexpr CVector3<T> Lerp(const CVector3<T>& a, const CVector3<T>& b, T t)
    {
        return a + (b - a) * t;
    }
}
