#pragma once

// The engine's matrix routines. Conventions (the same throughout the renderer):
//  - row vectors: a point p is transformed as p x M, so M1 x M2 applies M1 first and the translation sits in
//    the fourth row; a world matrix is scale x rotation x translation, world-view-projection is W x V x P;
//  - left-handed axes: +x right, +y up, +z into the screen; a positive angle turns clockwise when looking along
//    its axis toward the origin;
//  - rotations given as three angles in radians are (pitch, yaw, roll) = (x, y, z): pitch about x, yaw about
//    y, roll about z, applied roll first, then pitch, then yaw.
// Everything is by value and inline; what needs no sine or square root is also constexpr.

#include "Core/kv_Float4x4.h"
#include "Core/kv_Quaternion.h"
#include "Core/kv_Vector3.h"

#include <cmath>
#include <limits>

namespace Korvane
{
    // Each result row is a sum of b's rows weighted by a's row, four contiguous floats at a time: g++ turns this
    // into broadcast-multiply-adds on the vector unit by itself (hand-written SSE measured no faster).
    constexpr SFloat4x4 MatrixMultiply(const SFloat4x4& a, const SFloat4x4& b)
    {
        SFloat4x4 result;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                result.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                                 a.m[i][3] * b.m[3][j];
        return result;
    }

    constexpr SFloat4x4 operator*(const SFloat4x4& a, const SFloat4x4& b)
    {
        return MatrixMultiply(a, b);
    }

    constexpr SFloat4x4 MatrixTranspose(const SFloat4x4& matrix)
    {
        SFloat4x4 result;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                result.m[i][j] = matrix.m[j][i];
        return result;
    }

    constexpr SFloat4x4 MatrixScaling(float sx, float sy, float sz)
    {
        SFloat4x4 result;
        result.m[0][0] = sx;
        result.m[1][1] = sy;
        result.m[2][2] = sz;
        result.m[3][3] = 1.0f;
        return result;
    }

    constexpr SFloat4x4 MatrixScaling(const CVector3<float>& scale)
    {
        return MatrixScaling(scale.x, scale.y, scale.z);
    }

    constexpr SFloat4x4 MatrixTranslation(float x, float y, float z)
    {
        SFloat4x4 result = SFloat4x4::Identity();
        result.m[3][0] = x;
        result.m[3][1] = y;
        result.m[3][2] = z;
        return result;
    }

    constexpr SFloat4x4 MatrixTranslation(const CVector3<float>& offset)
    {
        return MatrixTranslation(offset.x, offset.y, offset.z);
    }

    inline SFloat4x4 MatrixRotationX(float angle)
    {
        const float s = std::sin(angle), c = std::cos(angle);
        SFloat4x4 result = SFloat4x4::Identity();
        result.m[1][1] = c;
        result.m[1][2] = s;
        result.m[2][1] = -s;
        result.m[2][2] = c;
        return result;
    }

    inline SFloat4x4 MatrixRotationY(float angle)
    {
        const float s = std::sin(angle), c = std::cos(angle);
        SFloat4x4 result = SFloat4x4::Identity();
        result.m[0][0] = c;
        result.m[0][2] = -s;
        result.m[2][0] = s;
        result.m[2][2] = c;
        return result;
    }

    inline SFloat4x4 MatrixRotationZ(float angle)
    {
        const float s = std::sin(angle), c = std::cos(angle);
        SFloat4x4 result = SFloat4x4::Identity();
        result.m[0][0] = c;
        result.m[0][1] = s;
        result.m[1][0] = -s;
        result.m[1][1] = c;
        return result;
    }

    // RotationZ(roll) x RotationX(pitch) x RotationY(yaw), written out.
    inline SFloat4x4 MatrixRotationRollPitchYaw(float pitch, float yaw, float roll)
    {
        const float sp = std::sin(pitch), cp = std::cos(pitch);
        const float sy = std::sin(yaw), cy = std::cos(yaw);
        const float sr = std::sin(roll), cr = std::cos(roll);
        SFloat4x4 result;
        result.m[0][0] = cr * cy + sr * sp * sy;
        result.m[0][1] = sr * cp;
        result.m[0][2] = sr * sp * cy - cr * sy;
        result.m[1][0] = cr * sp * sy - sr * cy;
        result.m[1][1] = cr * cp;
        result.m[1][2] = sr * sy + cr * sp * cy;
        result.m[2][0] = cp * sy;
        result.m[2][1] = -sp;
        result.m[2][2] = cp * cy;
        result.m[3][3] = 1.0f;
        return result;
    }

    inline SFloat4x4 MatrixRotationRollPitchYawFromVector(const CVector3<float>& angles)
    {
        return MatrixRotationRollPitchYaw(angles.x, angles.y, angles.z);
    }

    constexpr SFloat4x4 MatrixRotationQuaternion(const CQuaternion<float>& q)
    {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        SFloat4x4 result;
        result.m[0][0] = 1.0f - 2.0f * (yy + zz);
        result.m[0][1] = 2.0f * (xy + wz);
        result.m[0][2] = 2.0f * (xz - wy);
        result.m[1][0] = 2.0f * (xy - wz);
        result.m[1][1] = 1.0f - 2.0f * (xx + zz);
        result.m[1][2] = 2.0f * (yz + wx);
        result.m[2][0] = 2.0f * (xz + wy);
        result.m[2][1] = 2.0f * (yz - wx);
        result.m[2][2] = 1.0f - 2.0f * (xx + yy);
        result.m[3][3] = 1.0f;
        return result;
    }

    // The rotation of the upper 3x3 part, which must be orthonormal (a pure rotation). Picks the largest of
    // w, x, y, z to divide by, so that no rotation loses precision.
    inline CQuaternion<float> QuaternionRotationMatrix(const SFloat4x4& r)
    {
        const float trace = r.m[0][0] + r.m[1][1] + r.m[2][2];
        if (trace > 0.0f)
        {
            const float s = 2.0f * std::sqrt(trace + 1.0f);
            return {(r.m[1][2] - r.m[2][1]) / s, (r.m[2][0] - r.m[0][2]) / s, (r.m[0][1] - r.m[1][0]) / s,
                    0.25f * s};
        }
        if (r.m[0][0] > r.m[1][1] && r.m[0][0] > r.m[2][2])
        {
            const float s = 2.0f * std::sqrt(1.0f + r.m[0][0] - r.m[1][1] - r.m[2][2]);
            return {0.25f * s, (r.m[0][1] + r.m[1][0]) / s, (r.m[2][0] + r.m[0][2]) / s,
                    (r.m[1][2] - r.m[2][1]) / s};
        }
        if (r.m[1][1] > r.m[2][2])
        {
            const float s = 2.0f * std::sqrt(1.0f + r.m[1][1] - r.m[0][0] - r.m[2][2]);
            return {(r.m[0][1] + r.m[1][0]) / s, 0.25f * s, (r.m[1][2] + r.m[2][1]) / s,
                    (r.m[2][0] - r.m[0][2]) / s};
        }
        const float s = 2.0f * std::sqrt(1.0f + r.m[2][2] - r.m[0][0] - r.m[1][1]);
        return {(r.m[2][0] + r.m[0][2]) / s, (r.m[1][2] + r.m[2][1]) / s, 0.25f * s, (r.m[0][1] - r.m[1][0]) / s};
    }

    // The transform matrix: MatrixScaling(scale) x MatrixRotationRollPitchYawFromVector(rotation) x
    // MatrixTranslation(position), built directly (the products only scale the rotation rows and append the
    // position row, so the result is the same).
    inline SFloat4x4 MatrixScaleRotateTranslate(const CVector3<float>& scale, const CVector3<float>& rotation,
                                                const CVector3<float>& position)
    {
        SFloat4x4 result = MatrixRotationRollPitchYawFromVector(rotation);
        const float factors[3] = {scale.x, scale.y, scale.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                result.m[i][j] *= factors[i];
        result.m[3][0] = position.x;
        result.m[3][1] = position.y;
        result.m[3][2] = position.z;
        return result;
    }

    namespace MatrixDetail
    {
        // The 2x2 minors of the first two rows (upper) and of the last two rows (lower), by column pair, that
        // the determinant and the inverse share.
        struct SMinors
        {
            float upper[6];
            float lower[6];
        };

        constexpr SMinors Minors(const SFloat4x4& a)
        {
            const auto& m = a.m;
            return {{m[0][0] * m[1][1] - m[0][1] * m[1][0], m[0][0] * m[1][2] - m[0][2] * m[1][0],
                     m[0][0] * m[1][3] - m[0][3] * m[1][0], m[0][1] * m[1][2] - m[0][2] * m[1][1],
                     m[0][1] * m[1][3] - m[0][3] * m[1][1], m[0][2] * m[1][3] - m[0][3] * m[1][2]},
                    {m[2][0] * m[3][1] - m[2][1] * m[3][0], m[2][0] * m[3][2] - m[2][2] * m[3][0],
                     m[2][0] * m[3][3] - m[2][3] * m[3][0], m[2][1] * m[3][2] - m[2][2] * m[3][1],
                     m[2][1] * m[3][3] - m[2][3] * m[3][1], m[2][2] * m[3][3] - m[2][3] * m[3][2]}};
        }

        constexpr float Determinant(const SMinors& n)
        {
            const float* s = n.upper;
            const float* c = n.lower;
            return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
        }
    }

    constexpr float MatrixDeterminant(const SFloat4x4& matrix)
    {
        return MatrixDetail::Determinant(MatrixDetail::Minors(matrix));
    }

    // Neither NaN nor an infinity.
    constexpr bool IsFinite(float value)
    {
        return value == value && value <= std::numeric_limits<float>::max() && value >= -std::numeric_limits<float>::max();
    }

    constexpr bool IsFinite(const SFloat4x4& matrix)
    {
        for (const auto& row : matrix.m)
            for (float value : row)
                if (!IsFinite(value))
                    return false;
        return true;
    }

    // The inverse by cofactors. A singular matrix (determinant 0), or one so nearly singular that its inverse
    // leaves the float range, has none: the result is then the zero matrix, so that no infinity or NaN reaches a
    // shader constant, and pInverted (when asked for) is false. The determinant is reported when asked for.
    constexpr SFloat4x4 MatrixInverse(const SFloat4x4& matrix, float* pDeterminant = nullptr, bool* pInverted = nullptr)
    {
        const MatrixDetail::SMinors minors = MatrixDetail::Minors(matrix);
        const float determinant = MatrixDetail::Determinant(minors);
        if (pDeterminant != nullptr)
            *pDeterminant = determinant;
        if (pInverted != nullptr)
            *pInverted = false;
        SFloat4x4 result;
        if (determinant == 0.0f || !IsFinite(determinant))
            return result;

        const auto& m = matrix.m;
        const float* s = minors.upper;
        const float* c = minors.lower;
        const float inverse[4][4] = {
            {m[1][1] * c[5] - m[1][2] * c[4] + m[1][3] * c[3], -m[0][1] * c[5] + m[0][2] * c[4] - m[0][3] * c[3],
             m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3], -m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3]},
            {-m[1][0] * c[5] + m[1][2] * c[2] - m[1][3] * c[1], m[0][0] * c[5] - m[0][2] * c[2] + m[0][3] * c[1],
             -m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1], m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1]},
            {m[1][0] * c[4] - m[1][1] * c[2] + m[1][3] * c[0], -m[0][0] * c[4] + m[0][1] * c[2] - m[0][3] * c[0],
             m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0], -m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0]},
            {-m[1][0] * c[3] + m[1][1] * c[1] - m[1][2] * c[0], m[0][0] * c[3] - m[0][1] * c[1] + m[0][2] * c[0],
             -m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0], m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0]}};
        const float reciprocal = 1.0f / determinant;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                result.m[i][j] = inverse[i][j] * reciprocal;
        if (!IsFinite(result))
            return SFloat4x4();
        if (pInverted != nullptr)
            *pInverted = true;
        return result;
    }

    // (v, 1) x M divided by the resulting w: a point through a transform or a projection.
    constexpr CVector3<float> Vector3TransformCoord(const CVector3<float>& v, const SFloat4x4& matrix)
    {
        const auto& m = matrix.m;
        const float x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
        const float y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
        const float z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2];
        const float w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
        return {x / w, y / w, z / w};
    }

    // (v, 0) x M: a direction, which the translation does not move.
    constexpr CVector3<float> Vector3TransformNormal(const CVector3<float>& v, const SFloat4x4& matrix)
    {
        const auto& m = matrix.m;
        return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
    }

    // Splits an affine matrix made as scale x rotation x translation back into its parts. The scale is the
    // length of each of the first three rows; a mirroring matrix (negative determinant) gets a negative x
    // scale. A row too short to give a direction takes one at right angles to the others, so the rotation
    // stays a rotation; when all three rows are that short there is none to recover: the rotation is the
    // identity and the result false.
    inline bool MatrixDecompose(const SFloat4x4& matrix, CVector3<float>& scale, CQuaternion<float>& rotation,
                                CVector3<float>& translation)
    {
        constexpr float kShortest = 1.0e-7f;
        translation = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
        CVector3<float> axes[3];
        float lengths[3];
        int longest = 0;
        for (int i = 0; i < 3; ++i)
        {
            axes[i] = {matrix.m[i][0], matrix.m[i][1], matrix.m[i][2]};
            lengths[i] = Length(axes[i]);
            if (lengths[i] > lengths[longest])
                longest = i;
        }
        scale = {lengths[0], lengths[1], lengths[2]};
        if (lengths[longest] < kShortest)
        {
            rotation = CQuaternion<float>::Identity();
            return false;
        }

        // Rows follow each other cyclically (row i x row i+1 = row i+2 for a rotation), which fixes how a
        // missing row is rebuilt from the other two.
        const int next = (longest + 1) % 3, last = (longest + 2) % 3;
        axes[longest] /= lengths[longest];
        if (lengths[next] < kShortest && lengths[last] < kShortest)
        {
            // Any direction at right angles to the one row left: cross it with the world axis it is least
            // aligned with.
            const CVector3<float>& a = axes[longest];
            const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
            const CVector3<float> helper = ax <= ay && ax <= az ? CVector3<float>(1.0f, 0.0f, 0.0f)
                                           : ay <= az         ? CVector3<float>(0.0f, 1.0f, 0.0f)
                                                              : CVector3<float>(0.0f, 0.0f, 1.0f);
            axes[next] = Normalize(Cross(a, helper));
            axes[last] = Cross(axes[longest], axes[next]);
        }
        else if (lengths[next] < kShortest)
        {
            axes[last] /= lengths[last];
            axes[next] = Normalize(Cross(axes[last], axes[longest]));
        }
        else if (lengths[last] < kShortest)
        {
            axes[next] /= lengths[next];
            axes[last] = Normalize(Cross(axes[longest], axes[next]));
        }
        else
        {
            axes[next] /= lengths[next];
            axes[last] /= lengths[last];
        }

        if (Dot(Cross(axes[0], axes[1]), axes[2]) < 0.0f)
        {
            scale.x = -scale.x;
            axes[0] = -axes[0];
        }

        SFloat4x4 pure = SFloat4x4::Identity();
        for (int i = 0; i < 3; ++i)
        {
            pure.m[i][0] = axes[i].x;
            pure.m[i][1] = axes[i].y;
            pure.m[i][2] = axes[i].z;
        }
        rotation = QuaternionRotationMatrix(pure);
        return true;
    }

    // A view from the eye looking along direction, with up giving the roll; neither direction needs to be of
    // unit length, but they must not be parallel.
    inline SFloat4x4 MatrixLookToLH(const CVector3<float>& eye, const CVector3<float>& direction,
                                    const CVector3<float>& up)
    {
        const CVector3<float> zAxis = Normalize(direction);
        const CVector3<float> xAxis = Normalize(Cross(up, zAxis));
        const CVector3<float> yAxis = Cross(zAxis, xAxis);
        SFloat4x4 result;
        const CVector3<float> axes[3] = {xAxis, yAxis, zAxis};
        for (int j = 0; j < 3; ++j)
        {
            result.m[0][j] = axes[j].x;
            result.m[1][j] = axes[j].y;
            result.m[2][j] = axes[j].z;
            result.m[3][j] = -Dot(axes[j], eye);
        }
        result.m[3][3] = 1.0f;
        return result;
    }

    // fovY must lie strictly between 0 and pi, aspect be above 0 and nearZ differ from farZ; callers hold
    // content's values inside. Depth goes from 0 at nearZ to 1 at farZ. The depth terms are range = far / (far - near) and
    // -range x near, in that order of operations: with near 0.1 and far 300000 they are exactly the floats
    // 1.0000004 (0x3F800003) and -0.10000004 (0xBDCCCCD2) that the renderer's shaders were tuned with.
    inline SFloat4x4 MatrixPerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ)
    {
        const float height = std::cos(0.5f * fovY) / std::sin(0.5f * fovY);
        const float range = farZ / (farZ - nearZ);
        SFloat4x4 result;
        result.m[0][0] = height / aspect;
        result.m[1][1] = height;
        result.m[2][2] = range;
        result.m[2][3] = 1.0f;
        result.m[3][2] = -range * nearZ;
        return result;
    }

    // Maps x from left..right to -1..1, y from bottom..top to -1..1 and z from nearZ..farZ to 0..1.
    constexpr SFloat4x4 MatrixOrthographicOffCenterLH(float left, float right, float bottom, float top, float nearZ,
                                                      float farZ)
    {
        SFloat4x4 result;
        result.m[0][0] = 2.0f / (right - left);
        result.m[1][1] = 2.0f / (top - bottom);
        result.m[2][2] = 1.0f / (farZ - nearZ);
        result.m[3][0] = (left + right) / (left - right);
        result.m[3][1] = (top + bottom) / (bottom - top);
        result.m[3][2] = nearZ / (nearZ - farZ);
        result.m[3][3] = 1.0f;
        return result;
    }
}
