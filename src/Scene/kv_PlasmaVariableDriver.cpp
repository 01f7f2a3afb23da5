/*
 * Computes plasma values from sines of pixel coordinates, divided by 256: one pattern adds waves
 * along x and y, the other follows the distance from the centre.
 */
#include "Scene/kv_PlasmaVariableDriver.h"

#include <cmath>

namespace Korvane
{
    float CPlasmaStructuralVariableDriver::Evaluate(uint32_t x, uint32_t y)
    {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        // At (0, 0) both sines are 0, giving 256 / 256 = 1.
        return (128.0f * std::sin(fx / 32.0f) + 128.0f + 128.0f + 64.0f * std::sin(fy / 32.0f)) / 256.0f;
    }

    float CPlasmaCircularVariableDriver::Evaluate(uint32_t x, uint32_t y)
    {
        const float dx = static_cast<float>(x) - static_cast<float>(GetWidth()) * 0.5f;
        const float dy = static_cast<float>(y) - static_cast<float>(GetHeight()) * 0.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        return (128.0f * std::sin(d / 8.0f) + 128.0f) / 256.0f;
    }
}
