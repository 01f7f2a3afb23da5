#pragma once

#include <cstdio>

namespace Korvane
{
    // An open file another reader can read from at its current position.
    class IInputStream
    {
    public:
        virtual ~IInputStream() = default;
        virtual FILE* GetFileHandle() = 0;
    };
}
