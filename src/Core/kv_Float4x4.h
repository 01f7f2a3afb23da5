#pragma once

namespace Korvane
{
    // A 4x4 float matrix stored row after row, the layout shader constants expect. Row vectors: a point p is
    // transformed as p x M, so the translation sits in the fourth row. Only 4-byte aligned on purpose: the
    // constant-block records embed matrices at offsets that are not multiples of 16.
    struct SFloat4x4
    {
        float m[4][4] = {};

        static constexpr SFloat4x4 Identity()
        {
            SFloat4x4 matrix;
            for (int i = 0; i < 4; ++i)
                matrix.m[i][i] = 1.0f;
            return matrix;
        }

        bool operator==(const SFloat4x4&) const = default;
    };
}
