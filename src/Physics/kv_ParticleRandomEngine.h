#pragma once

#include <cstdint>
#include <random>

namespace Korvane
{
    // The one generator of the particle code (MT19937, seeded 5489 on first use). Every draw of the emitters,
    // strategies and solvers comes from it, in call order, so both builds emit the same particles. Main thread
    // only: it is not locked.
    std::mt19937& ParticleRandomEngine();

    // Standard MT19937 seeding of one 32-bit seed (the resets use 12345, 8 and 20).
    void SeedParticleRandomEngine(uint32_t uiSeed);

    // One output x: (x >> 8) x 2^-24, in [0, 1).
    float ParticleUnitFloat();

    // Two outputs a then b: ((b << 21) | (a >> 11)) x 2^-53, in [0, 1).
    double ParticleUnitDouble();
}
