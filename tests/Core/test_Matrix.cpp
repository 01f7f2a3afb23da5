/*
 * Pins down the matrix functions for row vectors: the left factor of a product applies first and a
 * translation sits in row 3. Functions are compared with matrices worked out by hand, and several
 * also on random input against an identity that ties them to another function, such as inverse
 * times matrix, or compose after decompose. Tables of named cases use SCOPED_TRACE, so a failure
 * tells its row. Exact comparison is used where the result must not differ at all, a tolerance
 * where rounding may. Random cases draw in sequence from one CMathRandom per test, so an added
 * draw changes the cases after it.
 */
#include "Core/kv_Matrix.h"

#include "kv_MathTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

using namespace Korvane;
using namespace Korvane::MathTest;

using Vec = CVector3<float>;
using Quat = CQuaternion<float>;

namespace
{
    // Fills row by row: the value at index 6 lands in m[1][2]. Being constexpr, it can build the
    // compile-time constants below.
    constexpr SFloat4x4 Rows(const float (&values)[16])
    {
        SFloat4x4 matrix;
        for (int i = 0; i < 16; ++i)
            matrix.m[i / 4][i % 4] = values[i];
        return matrix;
    }

    // The rows rise in even steps, so the first and third add up to twice the second. The matrix
    // is therefore singular: good for products and for a zero determinant, but without an inverse.
    constexpr SFloat4x4 kA = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    constexpr SFloat4x4 kB = Rows({2, 0, -1, 1, 0.5f, 1, 0, 3, -2, 4, 1, 0, 1, 1, 1, 1});

    // Well conditioned: a scale between 0.5 and 2 on each axis, any rotation, a translation within 10.
    SFloat4x4 RandomTransform(CMathRandom& random)
    {
        return MatrixScaleRotateTranslate(random.Vector(0.5f, 2.0f), random.Angles(), random.Vector(-10, 10));
    }

    // Well conditioned in general: a dominant diagonal, every other element anywhere in -1..1.
    SFloat4x4 RandomDiagonallyDominant(CMathRandom& random)
    {
        SFloat4x4 matrix;
        // The diagonal is at least 4 in size and the other three elements of a row add up to at
        // most 3 in size, which rules out a singular matrix. Random signs on the diagonal give
        // determinants of both signs.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                matrix.m[i][j] = i == j ? (random.Uniform(0, 1) < 0.5f ? -1.0f : 1.0f) * random.Uniform(4, 6)
                                        : random.Uniform(-1, 1);
        return matrix;
    }
}

TEST(Matrix, MultiplyByHand)
{
    // The first element of General, traced: 1 * 2 + 2 * 0.5 + 3 * -2 + 4 * 1 = 1. The product kB *
    // kA would start with 6, so swapped factors show.
    const struct
    {
        const char* szName;
        SFloat4x4 a, b, expected;
    } cases[] = {
        {"General", kA, kB,
         Rows({1, 18, 6, 11, 7, 42, 10, 31, 13, 66, 14, 51, 19, 90, 18, 71})},
        {"IdentityLeft", SFloat4x4::Identity(), kA, kA},
        {"IdentityRight", kA, SFloat4x4::Identity(), kA},
        // Row vectors: the left factor applies first, so a scale before a translation leaves the offset alone
        // and a translation before a scale scales it.
        {"ScaleThenTranslate", MatrixScaling(2, 2, 2), MatrixTranslation(1, 2, 3),
         Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1})},
        {"TranslateThenScale", MatrixTranslation(1, 2, 3), MatrixScaling(2, 2, 2),
         Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1})},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(MatrixMultiply(row.a, row.b), row.expected);
        EXPECT_EQ(row.a * row.b, row.expected);
    }
}

TEST(Matrix, RunTimeAndCompileTimeProductsGiveTheSameBits)
{
    // At run time the compiler's vectorised loop does the work; it must sum in the same order.
    constexpr SFloat4x4 kScalar = MatrixMultiply(Rows({0.1f, -2.3f, 4.7f, 1e-3f, 3.3f, 0.7f, -0.01f, 9.5f, 1.1f,
                                                       2.2f, 3.3f, 4.4f, -5.5f, 6.6f, -7.7f, 8.8f}),
                                                 Rows({1.7f, 0.3f, -0.9f, 2.5f, -3.1f, 0.01f, 7.7f, 0.6f, 0.2f,
                                                       -4.4f, 1.9f, 3.0f, 0.5f, 0.25f, -0.125f, 1.0f}));
    // The volatile read hides the value from the compiler, so the product below cannot be folded
    // into a constant and is computed at run time. Without it both sides could come from the
    // compiler's own arithmetic.
    const volatile float first = 0.1f;
    SFloat4x4 a = Rows({first, -2.3f, 4.7f, 1e-3f, 3.3f, 0.7f, -0.01f, 9.5f, 1.1f, 2.2f, 3.3f, 4.4f, -5.5f, 6.6f,
                        -7.7f, 8.8f});
    const SFloat4x4 b = Rows({1.7f, 0.3f, -0.9f, 2.5f, -3.1f, 0.01f, 7.7f, 0.6f, 0.2f, -4.4f, 1.9f, 3.0f, 0.5f,
                              0.25f, -0.125f, 1.0f});
    // Exact on purpose: float addition is not associative, so a loop that adds the four products
    // in another order can give different last bits.
    EXPECT_EQ(MatrixMultiply(a, b), kScalar);
    // The result may land on one of the inputs.
    a = a * b;
    EXPECT_EQ(a, kScalar);
}

TEST(Matrix, TransposeScalingTranslation)
{
    EXPECT_EQ(MatrixTranspose(kA), Rows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    EXPECT_EQ(MatrixTranspose(MatrixTranspose(kB)), kB);
    EXPECT_EQ(MatrixScaling(Vec(2, 3, 4)), Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
    EXPECT_EQ(MatrixTranslation(Vec(5, 6, 7)), Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
    // A point takes the translation; a direction, on the next line, does not.
    EXPECT_EQ(Vector3TransformCoord(Vec(1, 1, 1), MatrixTranslation(5, 6, 7)), Vec(6, 7, 8));
    EXPECT_EQ(Vector3TransformNormal(Vec(1, 1, 1), MatrixTranslation(5, 6, 7)), Vec(1, 1, 1));
    // Transposing moves the x offset from m[3][0] to m[0][3].
    static_assert(MatrixTranspose(MatrixTranslation(1, 2, 3)).m[0][3] == 1.0f, "usable in constant expressions");
}

TEST(Matrix, SingleAxisRotationsByHand)
{
    // Row i of a rotation is where axis i goes. About X by 0.5, y goes to (0, c, s), toward +z.
    // Matrices written for column vectors would have the signs of s the other way round.
    const float s = std::sin(0.5f), c = std::cos(0.5f);
    const struct
    {
        const char* szName;
        SFloat4x4 actual, expected;
    } cases[] = {
        {"AboutX", MatrixRotationX(0.5f), Rows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1})},
        {"AboutY", MatrixRotationY(0.5f), Rows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1})},
        {"AboutZ", MatrixRotationZ(0.5f), Rows({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"PitchAloneIsAboutX", MatrixRotationRollPitchYaw(0.5f, 0, 0), MatrixRotationX(0.5f)},
        {"YawAloneIsAboutY", MatrixRotationRollPitchYaw(0, 0.5f, 0), MatrixRotationY(0.5f)},
        {"RollAloneIsAboutZ", MatrixRotationRollPitchYaw(0, 0, 0.5f), MatrixRotationZ(0.5f)},
        // Each row is where an axis goes: x stays, y goes to +z, z goes to -y (worked out by hand through
        // roll, then pitch, then yaw, each a quarter turn).
        {"QuarterTurnEach", MatrixRotationRollPitchYaw(kHalfPi, kHalfPi, kHalfPi),
         Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
        {"FromVectorIsPitchYawRoll", MatrixRotationRollPitchYawFromVector(Vec(0.1f, 0.2f, 0.3f)),
         MatrixRotationRollPitchYaw(0.1f, 0.2f, 0.3f)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(MatrixNear(row.actual, row.expected, 1e-6f));
    }
}

TEST(Matrix, RollPitchYawAgreesWithItsFactorsAndItsQuaternion)
{
    CMathRandom random;
    for (int n = 0; n < 50; ++n)
    {
        const Vec r = random.Angles();
        const SFloat4x4 matrix = MatrixRotationRollPitchYawFromVector(r);
        SCOPED_TRACE(::testing::Message() << "angles " << r.x << ", " << r.y << ", " << r.z);
        // With row vectors this product reads roll, then pitch, then yaw. Another order would
        // still agree for a turn about a single axis, so it takes three angles at once to show a
        // wrong one.
        ASSERT_TRUE(MatrixNear(matrix, MatrixRotationZ(r.z) * MatrixRotationX(r.x) * MatrixRotationY(r.y), 2e-6f));
        ASSERT_TRUE(MatrixNear(matrix, MatrixRotationQuaternion(QuaternionRotationRollPitchYawFromVector(r)), 2e-6f));
        const Vec v = random.Vector(-5, 5);
        ASSERT_TRUE(VectorNear(Vector3TransformNormal(v, matrix),
                               Vector3Rotate(v, QuaternionRotationRollPitchYawFromVector(r)), 1e-5f));
    }
}

TEST(Matrix, ScaleRotateTranslateIsTheProductOfItsParts)
{
    // Scale (2, 2, 2), no rotation, position (1, 2, 3): the world matrix of an object in its simplest form.
    EXPECT_EQ(MatrixScaleRotateTranslate(Vec(2, 2, 2), Vec(0, 0, 0), Vec(1, 2, 3)),
              Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}));

    CMathRandom random;
    for (int n = 0; n < 50; ++n)
    {
        const Vec s = random.Vector(-3, 3), r = random.Angles(), p = random.Vector(-100, 100);
        // Scales may be negative or near zero here because nothing is inverted. The translation is
        // the last factor, so row 3 of the product is p unchanged and the small tolerance holds
        // even for offsets near 100.
        ASSERT_TRUE(MatrixNear(MatrixScaleRotateTranslate(s, r, p),
                               MatrixScaling(s) * MatrixRotationRollPitchYawFromVector(r) * MatrixTranslation(p),
                               1e-6f));
    }
}

TEST(Matrix, DeterminantByHand)
{
    // The determinant is the signed volume factor: 2 * 3 * 4 = 24 for the scale, 1 for a shift, -1
    // once two rows trade places. Expanding kB along its first row gives 20 + 14 - 4.5 = 29.5.
    const struct
    {
        const char* szName;
        SFloat4x4 matrix;
        float expected;
    } cases[] = {
        {"Identity", SFloat4x4::Identity(), 1},
        {"ScaleMultiplies", MatrixScaling(2, 3, 4), 24},
        {"TranslationKeepsVolume", MatrixTranslation(7, -8, 9), 1},
        {"SwappedRowsFlipSign", Rows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), -1},
        {"DependentRows", kA, 0},
        {"General", kB, 29.5f},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_FLOAT_EQ(MatrixDeterminant(row.matrix), row.expected);
    }
}

TEST(Matrix, InverseByHand)
{
    // A rotation's rows are of unit length and at right angles to each other, so its transpose is
    // its inverse. No angle is zero, so the case does not reduce to a single axis.
    const SFloat4x4 rotation = MatrixRotationRollPitchYaw(0.3f, -1.1f, 2.0f);
    const struct
    {
        const char* szName;
        SFloat4x4 matrix, expected;
    } cases[] = {
        {"Identity", SFloat4x4::Identity(), SFloat4x4::Identity()},
        {"ScaleInverts", MatrixScaling(2, 4, 0.5f), MatrixScaling(0.5f, 0.25f, 2)},
        {"TranslationNegates", MatrixTranslation(1, -2, 3), MatrixTranslation(-1, 2, -3)},
        {"RotationTransposes", rotation, MatrixTranspose(rotation)},
        // What the per-object block does: the inverse transpose of a uniform scale of 2 has 0.5 on the
        // diagonal and no translation.
        {"UniformScaleInverseTranspose", MatrixScaling(2, 2, 2), MatrixScaling(0.5f, 0.5f, 0.5f)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(MatrixNear(MatrixInverse(row.matrix), row.expected, 1e-6f));
    }
}

TEST(Matrix, InverseTimesMatrixIsIdentity)
{
    CMathRandom random;
    for (int n = 0; n < 200; ++n)
    {
        // Even cases are scale, rotation and translation, whose last column is 0, 0, 0, 1. Odd
        // ones fill all sixteen elements, so an inverse that took a shortcut for plain transforms
        // would fail on them.
        const SFloat4x4 matrix = n % 2 == 0 ? RandomTransform(random) : RandomDiagonallyDominant(random);
        float determinant = 0.0f;
        const SFloat4x4 inverse = MatrixInverse(matrix, &determinant);
        SCOPED_TRACE(::testing::Message() << "case " << n);
        ASSERT_FLOAT_EQ(determinant, MatrixDeterminant(matrix));
        ASSERT_TRUE(MatrixNear(inverse * matrix, SFloat4x4::Identity(), 1e-5f));
        ASSERT_TRUE(MatrixNear(matrix * inverse, SFloat4x4::Identity(), 1e-5f));
    }
}

TEST(Matrix, SingularMatrixHasZeroInverse)
{
    // Starts at 1 to show that the function writes 0 even when it finds no inverse. The last call
    // leaves the pointer out, which is allowed.
    float determinant = 1.0f;
    EXPECT_EQ(MatrixInverse(MatrixScaling(1, 0, 1), &determinant), SFloat4x4());
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(MatrixInverse(SFloat4x4()), SFloat4x4());
}

// No inverse that leaves the float range: such a matrix counts as singular.
TEST(Matrix, InverseOutsideTheFloatRangeIsRefused)
{
    struct SRow
    {
        const char* m_szName;
        SFloat4x4 m_Matrix;
        bool m_bInverted;
    };
    SFloat4x4 withNaN = SFloat4x4::Identity();
    withNaN.m[1][2] = std::numeric_limits<float>::quiet_NaN();
    SFloat4x4 withInfinity = SFloat4x4::Identity();
    withInfinity.m[0][0] = std::numeric_limits<float>::infinity();
    // 1e-13 cubed is 1e-39, under the smallest normal float of about 1.2e-38. For the 1e-39 axis
    // the inverse would need 1e39, over the largest float of about 3.4e38. The last row has a
    // determinant of 1e-9, small but well inside the range, so a coarse threshold such as 1e-6
    // would wrongly refuse it.
    const SRow rows[] = {
        {"a scale of 1e-13, determinant below the normal floats", MatrixScaling(1e-13f, 1e-13f, 1e-13f), false},
        {"one axis of 1e-39", MatrixScaling(1, 1e-39f, 1), false},
        {"a NaN entry", withNaN, false},
        {"an infinite entry", withInfinity, false},
        {"a scale of 1e-3 inverts", MatrixScaling(1e-3f, 1e-3f, 1e-3f), true},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // Starts as the wrong answer, so a call that leaves the flag alone fails.
        bool bInverted = !row.m_bInverted;
        const SFloat4x4 inverse = MatrixInverse(row.m_Matrix, nullptr, &bInverted);
        EXPECT_EQ(bInverted, row.m_bInverted);
        EXPECT_TRUE(IsFinite(inverse));
        if (!row.m_bInverted)
            EXPECT_EQ(inverse, SFloat4x4());
        else
            EXPECT_TRUE(MatrixNear(inverse * row.m_Matrix, SFloat4x4::Identity(), 1e-4f));
    }
}

TEST(Matrix, DecomposeByHand)
{
    // Half turns are the hard case for reading a quaternion from a matrix: the trace of the
    // rotation is 1 - 1 - 1 = -1, so w is 0 and a formula that divides by w breaks down. The
    // quarter turn about Y shows the half angle: its y and w are the sine and cosine of kHalfPi /
    // 2.
    const struct
    {
        const char* szName;
        SFloat4x4 matrix;
        Vec scale, translation;
        Quat rotation;
    } cases[] = {
        {"Identity", SFloat4x4::Identity(), Vec(1, 1, 1), Vec(0, 0, 0), Quat()},
        {"ScaleAndTranslation", MatrixScaling(2, 3, 4) * MatrixTranslation(5, 6, 7), Vec(2, 3, 4), Vec(5, 6, 7),
         Quat()},
        {"QuarterTurnAboutY", MatrixRotationY(kHalfPi), Vec(1, 1, 1), Vec(0, 0, 0),
         Quat(0, std::sin(kHalfPi / 2), 0, std::cos(kHalfPi / 2))},
        {"HalfTurnAboutX", MatrixRotationX(kPi), Vec(1, 1, 1), Vec(0, 0, 0), Quat(1, 0, 0, 0)},
        {"HalfTurnAboutZ", MatrixRotationZ(kPi), Vec(1, 1, 1), Vec(0, 0, 0), Quat(0, 0, 1, 0)},
        // A mirror cannot be a rotation: the x scale carries the sign.
        {"MirrorInX", MatrixScaling(-2, 1, 1), Vec(-2, 1, 1), Vec(0, 0, 0), Quat()},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        Vec scale, translation;
        // Not a rotation, so an element the function fails to write is noticed.
        Quat rotation(9, 9, 9, 9);
        ASSERT_TRUE(MatrixDecompose(row.matrix, scale, rotation, translation));
        EXPECT_TRUE(VectorNear(scale, row.scale, 1e-6f));
        EXPECT_TRUE(VectorNear(translation, row.translation, 0.0f));
        EXPECT_TRUE(SameRotation(rotation, row.rotation, 1e-6f));
    }

    // Scale and translation come back bit for bit when there is no rotation.
    Vec scale, translation;
    Quat rotation;
    ASSERT_TRUE(MatrixDecompose(MatrixScaleRotateTranslate(Vec(2, 3, 4), Vec(0, 0, 0), Vec(5, 6, 7)), scale,
                                rotation, translation));
    EXPECT_EQ(scale, Vec(2, 3, 4));
    EXPECT_EQ(translation, Vec(5, 6, 7));
    EXPECT_EQ(DecomposedRotationAngles(rotation), Vec(0, 0, 0));
}

TEST(Matrix, DecomposeComposeRoundTrips)
{
    CMathRandom random;
    for (int n = 0; n < 200; ++n)
    {
        // Scales stay at 0.25 or more, so no axis shrinks to where its direction is lost.
        const Vec s = random.Vector(0.25f, 4.0f), r = random.Angles(), p = random.Vector(-50, 50);
        // Every fourth case mirrors along one axis.
        const Vec signedScale = n % 4 == 3 ? Vec(s.x, -s.y, s.z) : s;
        const SFloat4x4 matrix = MatrixScaleRotateTranslate(signedScale, r, p);
        SCOPED_TRACE(::testing::Message() << "case " << n);

        Vec scale, translation;
        Quat rotation;
        ASSERT_TRUE(MatrixDecompose(matrix, scale, rotation, translation));
        ASSERT_NEAR(LengthSquared(rotation), 1.0f, 1e-5f);
        ASSERT_EQ(translation, p);
        const SFloat4x4 recomposed =
            MatrixScaling(scale) * MatrixRotationQuaternion(rotation) * MatrixTranslation(translation);
        ASSERT_TRUE(MatrixNear(recomposed, matrix, 2e-5f));
        // A mirror can be split in more than one way: flipping y equals flipping x together with a
        // half turn about z. Decomposition puts the sign on x, so scale and rotation differ from
        // the input although their product is the same. Mirrored cases are therefore judged by the
        // recomposed matrix and not by these two parts.
        if (n % 4 != 3)
        {
            ASSERT_TRUE(VectorNear(scale, s, 2e-6f));
            ASSERT_TRUE(SameRotation(rotation, QuaternionRotationRollPitchYawFromVector(r), 2e-6f));
        }
    }
}

TEST(Matrix, DecomposeRebuildsMissingAxes)
{
    const SFloat4x4 rotation = MatrixRotationRollPitchYaw(0.4f, 1.0f, -0.6f);
    // A zero scale wipes out a row of the matrix, and with it the direction of that axis. With one
    // axis gone the other two still fix it; with two gone, the turn about the remaining axis is
    // free. So the test asks for a unit quaternion and a matching product, not for the rotation it
    // started from.
    const struct
    {
        const char* szName;
        Vec scale;
    } cases[] = {
        {"FlatInX", Vec(0, 1, 2)},
        {"FlatInY", Vec(3, 0, 1)},
        {"FlatInZ", Vec(1, 2, 0)},
        {"OnlyX", Vec(2, 0, 0)},
        {"OnlyY", Vec(0, 0.5f, 0)},
        {"OnlyZ", Vec(0, 0, 3)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        const SFloat4x4 matrix = MatrixScaling(row.scale) * rotation * MatrixTranslation(1, 2, 3);
        Vec scale, translation;
        Quat q;
        ASSERT_TRUE(MatrixDecompose(matrix, scale, q, translation));
        EXPECT_TRUE(VectorNear(scale, row.scale, 1e-6f));
        EXPECT_NEAR(LengthSquared(q), 1.0f, 1e-5f) << "still a rotation";
        EXPECT_TRUE(MatrixNear(MatrixScaling(scale) * MatrixRotationQuaternion(q) * MatrixTranslation(translation),
                               matrix, 1e-5f));
    }

    Vec scale, translation;
    Quat q(1, 2, 3, 4);
    // Scaling by zero after the translation wipes out the offset too, so the expected translation
    // is 0 and not (1, 2, 3). A failed call resets the rotation to the identity, which the odd
    // starting value of q makes visible.
    EXPECT_FALSE(MatrixDecompose(MatrixTranslation(1, 2, 3) * MatrixScaling(0, 0, 0), scale, q, translation));
    EXPECT_EQ(q, Quat());
    EXPECT_EQ(scale, Vec(0, 0, 0));
    EXPECT_EQ(translation, Vec(0, 0, 0));
}

TEST(Matrix, DecomposedAnglesFollowTheDocumentedOrder)
{
    // A transform built from one rotation, decomposed and turned back into angles.
    const struct
    {
        const char* szName;
        Vec rotation, expected;
    } cases[] = {
        {"AboutZGoesToX", Vec(0, 0, 0.6f), Vec(0.6f, 0, 0)},
        {"AboutYGoesToMinusY", Vec(0, 1.1f, 0), Vec(0, -1.1f, 0)},
        {"AboutXGoesToZ", Vec(-0.8f, 0, 0), Vec(0, 0, -0.8f)},
        {"NoneStaysNone", Vec(0, 0, 0), Vec(0, 0, 0)},
    };
    // The angles do not come back in the places they went in: a turn about z returns as x, one
    // about y returns negated, one about x returns as z. Passing them straight back as pitch, yaw
    // and roll would build a different rotation.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        Vec scale, translation;
        Quat q;
        ASSERT_TRUE(MatrixDecompose(MatrixScaleRotateTranslate(Vec(1.5f, 1.5f, 1.5f), row.rotation, Vec(4, 5, 6)),
                                    scale, q, translation));
        EXPECT_TRUE(VectorNear(DecomposedRotationAngles(q), row.expected, 2e-6f));
        EXPECT_TRUE(VectorNear(scale, Vec(1.5f, 1.5f, 1.5f), 1e-6f));
        EXPECT_EQ(translation, Vec(4, 5, 6));
    }
}

TEST(Matrix, LookToByHand)
{
    // Direction and up need not be of unit length: (0, 0, 5) and (0, 2, 0) give the same axes as
    // unit vectors. The last row is the eye position negated and measured along the view's axes,
    // which for unturned axes is simply (-1, -2, -3).
    const struct
    {
        const char* szName;
        Vec eye, direction, up;
        SFloat4x4 expected;
    } cases[] = {
        {"AtOriginAlongZIsIdentity", Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0), SFloat4x4::Identity()},
        {"MovedEyeMovesTheWorldBack", Vec(1, 2, 3), Vec(0, 0, 5), Vec(0, 2, 0),
         Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1})},
        // Looking along +x with +y up, world +z is on the left.
        {"AlongX", Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Rows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1})},
        {"UpsideDown", Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, -1, 0),
         Rows({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(MatrixNear(MatrixLookToLH(row.eye, row.direction, row.up), row.expected, 1e-6f));
    }
}

TEST(Matrix, CameraViewIsTheInverseOfItsPlacement)
{
    // How the camera builds its view: forward and up turned by its rotation, seen from its position.
    CMathRandom random;
    for (int n = 0; n < 50; ++n)
    {
        const Vec eye = random.Vector(-20, 20), angles = random.Angles();
        const Quat q = QuaternionRotationRollPitchYawFromVector(angles);
        const SFloat4x4 view = MatrixLookToLH(eye, Vector3Rotate(Vec(0, 0, 1), q), Vector3Rotate(Vec(0, 1, 0), q));
        // The placement carries the camera from the origin to the eye, so the view must undo it.
        // The view gets its axes through the quaternion and the placement through the rotation
        // matrix, so a disagreement between those two conventions shows up here too.
        const SFloat4x4 placement = MatrixRotationRollPitchYawFromVector(angles) * MatrixTranslation(eye);
        ASSERT_TRUE(MatrixNear(view * placement, SFloat4x4::Identity(), 1e-5f)) << "case " << n;
    }
}

TEST(Matrix, PerspectiveDepthTermsAreExact)
{
    const float aspect = 16.0f / 9.0f;
    EXPECT_EQ(Bits(aspect), 0x3FE38E39u);
    EXPECT_EQ(aspect, 1.7777778f);

    // With n = 0.1 and f = 300000, f / (f - n) is about 1 + 3.3e-7, three float steps above 1. A
    // tolerance of 1e-6 could not tell it from 1, so the bits are compared. m[3][2] is -n times
    // that value.
    const SFloat4x4 projection = MatrixPerspectiveFovLH(0.7853982f, aspect, 0.1f, 300000.0f);
    EXPECT_EQ(Bits(projection.m[2][2]), 0x3F800003u);
    EXPECT_EQ(Bits(projection.m[3][2]), 0xBDCCCCD2u);
    // Copies view z into w, and the 0 in m[3][3] adds nothing to it, so the later divide by w
    // gives the perspective.
    EXPECT_EQ(projection.m[2][3], 1.0f);
    EXPECT_EQ(projection.m[3][3], 0.0f);
    const float h = 1.0f / std::tan(0.7853982f / 2);
    EXPECT_NEAR(projection.m[1][1], h, 1e-6f);
    EXPECT_NEAR(projection.m[0][0], h / aspect, 1e-6f);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            const bool bZeroByDesign = !(i == j && i < 3) && !(i == 2 && j == 3) && !(i == 3 && j == 2);
            EXPECT_TRUE(!bZeroByDesign || projection.m[i][j] == 0.0f) << "[" << i << "][" << j << "]";
        }
    }
}

TEST(Matrix, PerspectiveMapsTheFrustum)
{
    const SFloat4x4 projection = MatrixPerspectiveFovLH(kHalfPi, 16.0f / 9.0f, 0.1f, 300000.0f);
    // With a quarter turn of field of view the focal height is 1 and the width 9/16.
    EXPECT_NEAR(projection.m[0][0], 0.5625f, 1e-6f);
    EXPECT_NEAR(projection.m[1][1], 1.0f, 1e-6f);

    // At z = 10 the depth is about (10 - 0.1) / 10 = 0.99: with the near plane this close, most of
    // the depth range is spent in the first few units. The right edge lies at x = 17.78, and 17.78
    // * 0.5625 / 10 = 1.
    const struct
    {
        const char* szName;
        Vec point, expected;
        float tolerance;
    } cases[] = {
        {"NearCentreIsDepthZero", Vec(0, 0, 0.1f), Vec(0, 0, 0), 1e-6f},
        {"FarCentreIsDepthOne", Vec(0, 0, 300000), Vec(0, 0, 1), 1e-6f},
        {"TopEdgeOfTheFieldOfView", Vec(0, 10, 10), Vec(0, 1, 0.99f), 1e-5f},
        {"RightEdgeOfTheFieldOfView", Vec(16.0f / 9.0f * 10, 0, 10), Vec(1, 0, 0.99f), 1e-5f},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(VectorNear(Vector3TransformCoord(row.point, projection), row.expected, row.tolerance));
    }
}

TEST(Matrix, OrthographicOffCenterByHand)
{
    // Bottom 1080 and top 0 describe coordinates with y pointing down, so the y scale is negative:
    // y = 0 goes to 1 and y = 1080 to -1. Along x, 960 goes to 960 * 2 / 1920 - 1 = 0.
    const SFloat4x4 projection = MatrixOrthographicOffCenterLH(0, 1920, 1080, 0, 0, 1);
    EXPECT_TRUE(MatrixNear(projection, Rows({2.0f / 1920, 0, 0, 0, 0, -2.0f / 1080, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1}),
                           0.0f));

    const struct
    {
        const char* szName;
        Vec point, expected;
    } cases[] = {
        {"TopLeft", Vec(0, 0, 0), Vec(-1, 1, 0)},
        {"BottomRight", Vec(1920, 1080, 0), Vec(1, -1, 0)},
        {"CentreAtFarDepth", Vec(960, 540, 1), Vec(0, 0, 1)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szName);
        EXPECT_TRUE(VectorNear(Vector3TransformCoord(row.point, projection), row.expected, 1e-6f));
    }

    // A depth range away from 0 shifts into 0..1 as well.
    const SFloat4x4 shifted = MatrixOrthographicOffCenterLH(-2, 2, -1, 1, 10, 20);
    // Depth becomes (z - 10) / (20 - 10), so 10 gives 0 here and 20 gives 1 on the next line.
    EXPECT_TRUE(VectorNear(Vector3TransformCoord(Vec(2, -1, 10), shifted), Vec(1, -1, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3TransformCoord(Vec(-2, 1, 20), shifted), Vec(-1, 1, 1), 1e-6f));
}
