/*
 * Builds a random orientation from three draws of the particle random engine, one half angle per
 * axis.
 */
#include "Physics/kv_RotationStrategy.h"

#include "Physics/kv_ParticleRandomEngine.h"

#include <cmath>

namespace Korvane
{
    namespace
    {
        float RandomHalfAngle()
        {
            // Quaternions take the sine and cosine of half the angle: a draw of 0.5 gives 180
            // degrees and returns about 1.5708.
            const float degrees = ParticleUnitFloat() * 360.0f;
            return degrees * 3.1415927f / 180.0f * 0.5f;
        }
    }

    CQuaternion<float> CRandomRotationStrategy::Generate()
    {
        // Separate statements fix the draw order as x, y, z; as arguments of one call the order
        // would be unspecified, and a seeded run could differ.
        const float hx = RandomHalfAngle();
        const float hy = RandomHalfAngle();
        const float hz = RandomHalfAngle();
        const CQuaternion<float> qX(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
        const CQuaternion<float> qY(0.0f, std::sin(hy), 0.0f, std::cos(hy));
        const CQuaternion<float> qZ(0.0f, 0.0f, std::sin(hz), std::cos(hz));
        return qY * qX * qZ;
    }
}
