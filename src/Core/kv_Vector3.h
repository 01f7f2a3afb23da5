#pragma once

namespace Korvane
{
    template <class T>
    class CVector3
    {
    public:
        CVector3() = default;
        CVector3(T tx, T ty, T tz) : x(tx), y(ty), z(tz) {}

        bool operator==(const CVector3&) const = default;

        T x = T();
        T y = T();
        T z = T();
    };
}
