/*
 * Draws whole numbers from the C library's generator, seeding it once per process.
 */
#include "Core/kv_Random.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace Korvane
{
    namespace
    {
        bool g_bRandomSeeded = false;
    }

    int RandomInt(int a, int b)
    {
        if (!g_bRandomSeeded)
        {
            std::srand(static_cast<unsigned>(std::time(nullptr)));
            g_bRandomSeeded = true;
        }
        if (b <= a)
            return a;
        // 64-bit so that wide ranges neither overflow nor go negative.
        const int64_t iRange = static_cast<int64_t>(b) - a;
        // The remainder runs from 0 to iRange - 1: a = 0, b = 6 gives 1 to 6.
        return static_cast<int>(a + 1 + std::rand() % iRange);
    }
}
