#pragma once

namespace Korvane
{
    // Plain float tuples handed out by the property getters.
    struct SFloat2
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    struct SFloat3
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    struct SFloat4
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float w = 0.0f;
    };
}
