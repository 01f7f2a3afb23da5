/*
 * Supplies the math tests with comparisons that allow a tolerance and name the first element that
 * is off, a view of a float's bits for exact comparisons, and a seeded source of random values.
 * The comparisons return an AssertionResult, so they are meant to be wrapped in EXPECT_TRUE or
 * ASSERT_TRUE.
 */
#pragma once

#include "Core/kv_Matrix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace Korvane::MathTest
{
    constexpr float kPi = 3.14159265f;
    constexpr float kHalfPi = 0.5f * kPi;

    inline ::testing::AssertionResult MatrixNear(const SFloat4x4& actual, const SFloat4x4& expected,
                                                 float tolerance)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (!(std::fabs(actual.m[i][j] - expected.m[i][j]) <= tolerance))
                    return ::testing::AssertionFailure() << "element [" << i << "][" << j << "] is "
                                                         << actual.m[i][j] << ", expected " << expected.m[i][j]
                                                         << " within " << tolerance;
        return ::testing::AssertionSuccess();
    }

    inline ::testing::AssertionResult VectorNear(const CVector3<float>& actual, const CVector3<float>& expected,
                                                 float tolerance)
    {
        const float got[3] = {actual.x, actual.y, actual.z};
        const float want[3] = {expected.x, expected.y, expected.z};
        for (int i = 0; i < 3; ++i)
            if (!(std::fabs(got[i] - want[i]) <= tolerance))
                return ::testing::AssertionFailure() << "component " << i << " is " << got[i] << ", expected "
                                                     << want[i] << " within " << tolerance;
        return ::testing::AssertionSuccess();
    }

    // q and -q are the same rotation.
    inline ::testing::AssertionResult SameRotation(const CQuaternion<float>& actual,
                                                   const CQuaternion<float>& expected, float tolerance)
    {
        const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z +
                          actual.w * expected.w;
        // A negative dot product means the two lie on opposite sides, so actual is flipped before
        // comparing: (0, 0, 0, -1) against (0, 0, 0, 1) gives -1 and passes.
        const float sign = dot < 0.0f ? -1.0f : 1.0f;
        const float got[4] = {actual.x * sign, actual.y * sign, actual.z * sign, actual.w * sign};
        const float want[4] = {expected.x, expected.y, expected.z, expected.w};
        for (int i = 0; i < 4; ++i)
            if (!(std::fabs(got[i] - want[i]) <= tolerance))
                return ::testing::AssertionFailure() << "component " << i << " is " << got[i] << ", expected "
                                                     << want[i] << " (up to sign) within " << tolerance;
        return ::testing::AssertionSuccess();
    }

    // Tells apart values that == treats as equal, such as 0.0 and -0.0, and lets a NaN match
    // itself.
    inline uint32_t Bits(float value)
    {
        return std::bit_cast<uint32_t>(value);
    }

    // A fixed seed: the random cases are the same on every run and in both builds.
    class CMathRandom
    {
    public:
        explicit CMathRandom(uint32_t uiSeed = 20261219u) : m_Engine(uiSeed) {}

        // The distribution is built anew for each call, so the engine holds the only state and the
        // order of calls decides the values.
        float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(m_Engine); }

        // Braces evaluate from left to right, so x, y and z take their numbers in that order;
        // ordinary function arguments would not guarantee it.
        CVector3<float> Vector(float a, float b) { return {Uniform(a, b), Uniform(a, b), Uniform(a, b)}; }

        // Angles kept clear of the quarter turn in pitch, where roll and yaw become one.
        CVector3<float> Angles() { return {Uniform(-1.4f, 1.4f), Uniform(-3.0f, 3.0f), Uniform(-3.0f, 3.0f)}; }

    private:
        std::mt19937 m_Engine;
    };
}
