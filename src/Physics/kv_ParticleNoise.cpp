/*
 * Computes smooth pseudo-random fields in space, built up in layers. An integer hash gives each
 * lattice point a value, ValueNoise3 blends the eight around a position, FractalNoise3 sums that
 * over five frequencies, and the vector versions sample the scalar field at shifted positions to
 * get three components. CurlNoise3 takes differences of those components. Nothing is stored and no
 * random generator is drawn from, so equal input gives equal output and the order of calls does
 * not matter.
 */
#include "Physics/kv_ParticleNoise.h"

#include <cmath>

namespace Korvane
{
    namespace
    {
        // The lattice cell of a coordinate as a 32-bit integer; far coordinates wrap like the hash does, and a
        // coordinate that is no number at all lands on cell 0.
        uint32_t LatticeCell(double value)
        {
            const double cell = std::floor(value);
            // The test is negated so that NaN, which fails every such comparison, also returns 0.
            // The bound lies below 2^63, about 9.22e18, which keeps the cast to int64_t defined.
            if (!(std::fabs(cell) < 9.0e18))
                return 0;
            // Going through int64_t keeps negative cells in sequence: -1.5 floors to -2 and
            // becomes 0xFFFFFFFE, and adding 1 gives the cell of -1.
            return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(cell)));
        }

        float LatticeHashBits(uint32_t x, uint32_t y, uint32_t z)
        {
            uint32_t n = 15731u * x + 789221u * y + 1376312589u * z;
            n = (n << 13) ^ n;
            // The mask leaves 31 bits, so m / 2^30 lies in [0, 2). For cell (0, 0, 0) n is 0, m is
            // 1376312589 and the value is 1 - 1.2818 = -0.2818.
            const uint32_t m = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7fffffffu;
            return static_cast<float>(1.0 - static_cast<double>(m) * (1.0 / 1073741824.0));
        }

        float LerpFloat(float a, float b, float t) { return a + (b - a) * t; }
    }

    float Fade(float t)
    {
        // Maps 0 to 0, 0.5 to 4 x 0.125 = 0.5 and 1 to 1, with zero slope at both ends, so the
        // blend shows no crease where two cells meet.
        return ((6.0f * t - 15.0f) * t + 10.0f) * t * t * t;
    }

    float LatticeHash(int32_t x, int32_t y, int32_t z)
    {
        return LatticeHashBits(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z));
    }

    double ValueNoise3(const CVector3<double>& p)
    {
        const double floorX = std::floor(p.x), floorY = std::floor(p.y), floorZ = std::floor(p.z);
        const uint32_t ix = LatticeCell(p.x), iy = LatticeCell(p.y), iz = LatticeCell(p.z);
        // The fraction is taken in double and only then narrowed; far from the origin a float
        // coordinate would already have lost it.
        const float fx = Fade(static_cast<float>(p.x - floorX));
        const float fy = Fade(static_cast<float>(p.y - floorY));
        const float fz = Fade(static_cast<float>(p.z - floorZ));

        const float c000 = LatticeHashBits(ix, iy, iz), c100 = LatticeHashBits(ix + 1, iy, iz);
        const float c010 = LatticeHashBits(ix, iy + 1, iz), c110 = LatticeHashBits(ix + 1, iy + 1, iz);
        const float c001 = LatticeHashBits(ix, iy, iz + 1), c101 = LatticeHashBits(ix + 1, iy, iz + 1);
        const float c011 = LatticeHashBits(ix, iy + 1, iz + 1), c111 = LatticeHashBits(ix + 1, iy + 1, iz + 1);

        const float x00 = LerpFloat(c000, c100, fx), x10 = LerpFloat(c010, c110, fx);
        const float x01 = LerpFloat(c001, c101, fx), x11 = LerpFloat(c011, c111, fx);
        const float y0 = LerpFloat(x00, x10, fy), y1 = LerpFloat(x01, x11, fy);
        return static_cast<double>(LerpFloat(y0, y1, fz));
    }

    double FractalNoise3(const CVector3<double>& p)
    {
        double sum = 0.0;
        double frequency = 1.0;
        double weight = 0.5;
        for (int octave = 0; octave < 5; ++octave)
        {
            // The weights 0.5, 0.25, 0.125, 0.0625 and 0.03125 total 0.96875; the sum is not
            // rescaled to 1.
            sum += ValueNoise3(p * frequency) * weight;
            frequency *= 2.0;
            weight *= 0.5;
        }
        return sum;
    }

    CVector3<double> NoiseVector3(const CVector3<double>& p)
    {
        // The literals are rounded to float and then widened, so dropping the f suffix would move
        // the sample points.
        const CVector3<double> a(31.34f, 12.93f, 78.21f);
        const CVector3<double> b(47.11f, 93.73f, 15.44f);
        const CVector3<double> c(11.27f, 63.88f, 91.52f);
        const double x = ValueNoise3(p + a);
        const double y = ValueNoise3(p + b);
        const double z = ValueNoise3(p + c);
        return {x, y, z};
    }

    CVector3<double> FractalNoiseVector3(const CVector3<double>& p)
    {
        const double x = FractalNoise3(p + CVector3<double>(31.4, 0.0, 0.0));
        const double y = FractalNoise3(p + CVector3<double>(0.0, 47.2, 0.0));
        const double z = FractalNoise3(p + CVector3<double>(0.0, 0.0, 12.8));
        return {x, y, z};
    }

    CVector3<double> CurlNoise3(const CVector3<double>& p)
    {
        // Of each of the six samples of FractalNoiseVector3 only the two components across its axis are used:
        // those alone are computed, at the same points (the offsets are added after the unit step, as there).
        const CVector3<double> dx(1.0, 0.0, 0.0), dy(0.0, 1.0, 0.0), dz(0.0, 0.0, 1.0);
        const CVector3<double> offsetX(31.4, 0.0, 0.0), offsetY(0.0, 47.2, 0.0), offsetZ(0.0, 0.0, 12.8);
        const CVector3<double> px = p + dx, nx = p - dx;
        const CVector3<double> py = p + dy, ny = p - dy;
        const CVector3<double> pz = p + dz, nz = p - dz;
        const auto bracket = [](double a, double b) { return static_cast<float>(a - b); };
        // Each offset selects one component of the field: offsetZ with a step along y gives the
        // change of the z component across y. The differences span two units and are not halved.
        const float x = bracket(FractalNoise3(py + offsetZ), FractalNoise3(ny + offsetZ)) -
                        bracket(FractalNoise3(pz + offsetY), FractalNoise3(nz + offsetY));
        const float y = bracket(FractalNoise3(pz + offsetX), FractalNoise3(nz + offsetX)) -
                        bracket(FractalNoise3(px + offsetZ), FractalNoise3(nx + offsetZ));
        const float z = bracket(FractalNoise3(px + offsetY), FractalNoise3(nx + offsetY)) -
                        bracket(FractalNoise3(py + offsetX), FractalNoise3(ny + offsetX));
        return {x, y, z};
    }
}
