#pragma once

namespace Korvane
{
    // A 4x4 float matrix stored row after row, the layout shader constants expect.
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
