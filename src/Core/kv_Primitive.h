#pragma once

namespace Korvane
{
    // Base of the geometric primitives (box, sphere, cylinder, torus, point).
    class CPrimitive
    {
    public:
        virtual ~CPrimitive() = default;
    };
}
