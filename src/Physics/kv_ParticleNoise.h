#pragma once

#include "Core/kv_Vector3.h"

#include <cstdint>

namespace Korvane
{
    // The value-noise family the particle forces sample. Pure functions; the lattice arithmetic wraps at 32 bits.

    // ((6t - 15)t + 10)t^3 in single precision.
    float Fade(float t);
    // A lattice value in (-1, 1].
    float LatticeHash(int32_t x, int32_t y, int32_t z);
    // Trilinear blend (x, then y, then z) of the hashes of the eight lattice corners around p.
    double ValueNoise3(const CVector3<double>& p);
    // Five octaves of ValueNoise3, each twice the frequency and half the weight of the one before.
    double FractalNoise3(const CVector3<double>& p);
    CVector3<double> NoiseVector3(const CVector3<double>& p);
    CVector3<double> FractalNoiseVector3(const CVector3<double>& p);
    // The curl of FractalNoiseVector3 by unit differences along the axes.
    CVector3<double> CurlNoise3(const CVector3<double>& p);
}
