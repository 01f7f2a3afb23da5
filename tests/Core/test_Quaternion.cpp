/*
 * Checks the vector and quaternion arithmetic and fixes its conventions: component order, product
 * order, the direction of turns and the order of the three angles. The early tests compare small
 * hand-worked values exactly. The later ones build rotations from angles, then multiply them,
 * apply them to vectors or take them apart again, and compare within a small tolerance. Changing
 * one convention therefore tends to break several tests at once.
 */
#include "Core/kv_Quaternion.h"

#include "kv_MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Korvane;
using namespace Korvane::MathTest;

using Vec = CVector3<float>;
using Quat = CQuaternion<float>;

TEST(Vector3Math, ProductsLengthsAndDirections)
{
    const Vec x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ(Cross(x, y), z);
    EXPECT_EQ(Cross(y, z), x);
    EXPECT_EQ(Cross(z, x), y);
    // Swapping the operands flips the sign, so the order of arguments to Cross matters to callers.
    EXPECT_EQ(Cross(y, x), -z);
    // Parallel vectors give exactly zero: the x part is 4 * 3 - 6 * 2.
    EXPECT_EQ(Cross(Vec(2, 4, 6), Vec(1, 2, 3)), Vec());
    EXPECT_EQ(Dot(Vec(1, 2, 3), Vec(4, -5, 6)), 12.0f);
    EXPECT_EQ(Length(Vec(3, 0, -4)), 5.0f);
    EXPECT_EQ(Normalize(Vec(0, 0, -2)), -z);
    EXPECT_EQ(Normalize(Vec()), Vec()) << "a zero vector stays zero instead of becoming NaN";
    // Each part moves a quarter of the way: 4 + (8 - 4) * 0.25 is 5, and -8 + 8 * 0.25 is -6.
    EXPECT_EQ(Lerp(Vec(0, 4, -8), Vec(4, 8, 0), 0.25f), Vec(1, 5, -6));
    EXPECT_EQ(Vec(1, 2, 3) * 2.0f - Vec(1, 1, 1) / 0.5f, Vec(0, 2, 4));

    // The particle code runs the same operations in double precision.
    const CVector3<double> d = Normalize(Cross(CVector3<double>(0, 0, 3), CVector3<double>(0, 5, 0)));
    // The cross product is (-15, 0, 0), which normalises to -x.
    EXPECT_EQ(d, CVector3<double>(-1, 0, 0));

    // Cross and Dot must stay constexpr, or this file no longer compiles.
    static_assert(Dot(Cross(Vec(1, 0, 0), Vec(0, 1, 0)), Vec(0, 0, 1)) == 1.0f, "usable in constant expressions");
}

TEST(Quaternion, HamiltonProductOfTheUnitAxes)
{
    // The order is x, y, z, w, with the real part last. A default quaternion is the identity (0,
    // 0, 0, 1), not all zeros.
    const Quat i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0), one;
    const struct
    {
        const char* szName;
        // In the general row w is 4 * 8 - 1 * 5 - 2 * 6 - 3 * 7 = -6, and x is 4 * 5 + 1 * 8 + 2 *
        // 7 - 3 * 6 = 24.
        Quat a, b, expected;
    } cases[] = {
        {"IJIsK", i, j, k},
        {"JIIsMinusK", j, i, Quat(0, 0, -1, 0)},
        {"JKIsI", j, k, i},
        {"KIIsJ", k, i, j},
        {"IIIsMinusOne", i, i, Quat(0, 0, 0, -1)},
        {"OneIsNeutral", one, Quat(0.1f, 0.2f, 0.3f, 0.4f), Quat(0.1f, 0.2f, 0.3f, 0.4f)},
        {"General", Quat(1, 2, 3, 4), Quat(5, 6, 7, 8), Quat(24, 48, 48, -6)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(row.a * row.b, row.expected);
    }
}

TEST(Quaternion, SingleAxisAnglesGiveHalfAngleQuaternions)
{
    // A quaternion holds the sine and cosine of half the angle, hence 0.4 for a turn of 0.8.
    const float a = 0.8f, s = std::sin(0.4f), c = std::cos(0.4f);
    const struct
    {
        const char* szName;
        float pitch, yaw, roll;
        Quat expected;
    } cases[] = {
        {"PitchAboutX", a, 0, 0, Quat(s, 0, 0, c)},
        {"YawAboutY", 0, a, 0, Quat(0, s, 0, c)},
        {"RollAboutZ", 0, 0, a, Quat(0, 0, s, c)},
        {"NoneIsIdentity", 0, 0, 0, Quat()},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(SameRotation(QuaternionRotationRollPitchYaw(row.pitch, row.yaw, row.roll), row.expected, 1e-6f));
        // The vector form takes pitch in x, yaw in y and roll in z, and has to agree with the
        // three separate arguments.
        EXPECT_TRUE(SameRotation(QuaternionRotationRollPitchYawFromVector(Vec(row.pitch, row.yaw, row.roll)),
                                 row.expected, 1e-6f));
    }
}

TEST(Quaternion, RollPitchYawIsRollThenPitchThenYaw)
{
    CMathRandom random;
    for (int n = 0; n < 50; ++n)
    {
        const Vec angles = random.Angles();
        const Quat qX = QuaternionRotationRollPitchYaw(angles.x, 0.0f, 0.0f);
        const Quat qY = QuaternionRotationRollPitchYaw(0.0f, angles.y, 0.0f);
        const Quat qZ = QuaternionRotationRollPitchYaw(0.0f, 0.0f, angles.z);
        // The rightmost factor acts first, so this product rolls, then pitches, then yaws. The
        // assertion ends the test at the first bad sample and prints its angles, since a random
        // draw has no row name.
        ASSERT_TRUE(SameRotation(QuaternionRotationRollPitchYawFromVector(angles), qY * qX * qZ, 2e-6f))
            << "angles " << angles.x << ", " << angles.y << ", " << angles.z;
    }
}

TEST(Quaternion, RotatesVectorsClockwiseAboutEachAxis)
{
    const struct
    {
        const char* szName;
        Vec angles, v, expected;
    } cases[] = {
        {"YawTurnsForwardToRight", Vec(0, kHalfPi, 0), Vec(0, 0, 1), Vec(1, 0, 0)},
        {"PitchTurnsForwardDown", Vec(kHalfPi, 0, 0), Vec(0, 0, 1), Vec(0, -1, 0)},
        {"PitchTurnsUpToForward", Vec(kHalfPi, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)},
        {"RollTurnsRightToUp", Vec(0, 0, kHalfPi), Vec(1, 0, 0), Vec(0, 1, 0)},
        {"RollTurnsUpToLeft", Vec(0, 0, kHalfPi), Vec(0, 1, 0), Vec(-1, 0, 0)},
        {"HalfTurnYaw", Vec(0, kPi, 0), Vec(1, 2, 3), Vec(-1, 2, -3)},
        // Roll first: up turns to -x, then the pitch leaves it, then the yaw turns -x to +z.
        {"RollThenPitchThenYaw", Vec(kHalfPi, kHalfPi, kHalfPi), Vec(0, 1, 0), Vec(0, 0, 1)},
        {"IdentityLeavesForward", Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 0, 1)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        // A tolerance is needed because kHalfPi is a rounded value, so the components that should
        // be zero come out as tiny numbers.
        EXPECT_TRUE(VectorNear(Vector3Rotate(row.v, QuaternionRotationRollPitchYawFromVector(row.angles)),
                               row.expected, 2e-6f));
    }
    // A camera with no rotation looks exactly along +z with +y up.
    EXPECT_EQ(Vector3Rotate(Vec(0, 0, 1), QuaternionRotationRollPitchYaw(0.0f, 0.0f, 0.0f)), Vec(0, 0, 1));
    // Exact comparison works here: the sine of 0 is 0 and its cosine is 1, so no rounding enters.
    EXPECT_EQ(Vector3Rotate(Vec(0, 1, 0), QuaternionRotationRollPitchYaw(0.0f, 0.0f, 0.0f)), Vec(0, 1, 0));
}

TEST(Quaternion, NormalizeScalesToUnitLengthAndLeavesZero)
{
    EXPECT_EQ(Normalize(Quat(0, 0, 0, 2)), Quat());
    // The length is 5, which gives 0.6 and -0.8. The negative w is kept, although the opposite
    // quaternion describes the same rotation.
    EXPECT_EQ(Normalize(Quat(0, 3, 0, -4)), Quat(0, 0.6f, 0, -0.8f));
    EXPECT_EQ(Normalize(Quat(0, 0, 0, 0)), Quat(0, 0, 0, 0));
    EXPECT_EQ(Normalize(CQuaternion<double>(2, 0, 0, 0)), CQuaternion<double>(1, 0, 0, 0));
}

TEST(Quaternion, DecomposedAnglesSwapXAndZAndNegateY)
{
    const struct
    {
        const char* szName;
        // Roll comes back in x, yaw negated in y and pitch in z. The result therefore cannot be
        // passed straight back to QuaternionRotationRollPitchYawFromVector. The rows turn about
        // one axis at a time, so they do not show how mixed angles come apart.
        Vec angles, expected;
    } cases[] = {
        {"RollComesBackFirst", Vec(0, 0, 0.7f), Vec(0.7f, 0, 0)},
        {"NegativeRoll", Vec(0, 0, -1.3f), Vec(-1.3f, 0, 0)},
        {"YawComesBackNegated", Vec(0, 0.5f, 0), Vec(0, -0.5f, 0)},
        {"NegativeYaw", Vec(0, -1.2f, 0), Vec(0, 1.2f, 0)},
        {"PitchComesBackLast", Vec(0.9f, 0, 0), Vec(0, 0, 0.9f)},
        {"NegativePitch", Vec(-1.5f, 0, 0), Vec(0, 0, -1.5f)},
        {"NoneIsNone", Vec(0, 0, 0), Vec(0, 0, 0)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(VectorNear(DecomposedRotationAngles(QuaternionRotationRollPitchYawFromVector(row.angles)),
                               row.expected, 2e-6f));
    }
    // Only the direction of the quaternion matters.
    EXPECT_TRUE(VectorNear(DecomposedRotationAngles(Quat(0, 0, 3 * std::sin(0.35f), 3 * std::cos(0.35f))),
                           Vec(0.7f, 0, 0), 2e-6f));
}

TEST(Quaternion, DecomposedAnglesStayFiniteAtAQuarterTurnOfYaw)
{
    // At a quarter turn the sine of the middle angle is 1 up to rounding, which may land just above it.
    for (int n = -64; n <= 64; ++n)
    {
        // Floats near 1.57 lie about 1.2e-7 apart, so steps of 1e-7 skip none of them, up to about
        // 6.4e-6 on either side.
        const float yaw = std::nextafter(kHalfPi, 0.0f) + static_cast<float>(n) * 1e-7f;
        for (const float sign : {1.0f, -1.0f})
        {
            const Vec angles = DecomposedRotationAngles(QuaternionRotationRollPitchYaw(0.0f, sign * yaw, 0.0f));
            // std::asin gives NaN for an argument even slightly above 1, which is the kind of
            // result this check catches.
            ASSERT_TRUE(std::isfinite(angles.x) && std::isfinite(angles.y) && std::isfinite(angles.z))
                << "yaw " << sign * yaw;
            // The arcsine is very steep near 1: a sine one float step lower, about 6e-8, already
            // moves the angle by about 3.5e-4. The tolerance is wide for that reason. The other
            // two angles are not determined separately here, so they only have to be finite.
            ASSERT_NEAR(angles.y, -sign * kHalfPi, 1e-3f);
        }
    }
}
