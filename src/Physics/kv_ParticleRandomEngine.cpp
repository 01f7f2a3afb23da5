/*
 * Turns the 32-bit outputs of one shared Mersenne Twister into uniform floats and doubles; a draw
 * or a reseed by one caller shifts what the next callers get.
 */
#include "Physics/kv_ParticleRandomEngine.h"

namespace Korvane
{
    std::mt19937& ParticleRandomEngine()
    {
        static std::mt19937 s_Engine(5489u);
        return s_Engine;
    }

    void SeedParticleRandomEngine(uint32_t uiSeed)
    {
        ParticleRandomEngine().seed(uiSeed);
    }

    float ParticleUnitFloat()
    {
        const uint32_t x = static_cast<uint32_t>(ParticleRandomEngine()());
        // 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up to
        // 1.
        return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
    }

    double ParticleUnitDouble()
    {
        std::mt19937& engine = ParticleRandomEngine();
        // The two draws are separate statements so their order is fixed.
        const uint64_t a = static_cast<uint32_t>(engine());
        const uint64_t b = static_cast<uint32_t>(engine());
        // 32 bits of b above the top 21 bits of a make 53, as many as a double holds exactly.
        const uint64_t bits = (b << 21) | (a >> 11);
        return static_cast<double>(bits) * (1.0 / 9007199254740992.0);
    }
}
