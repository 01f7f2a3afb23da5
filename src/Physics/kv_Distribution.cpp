/*
 * Turns unit draws from the shared particle generator into points in a box or sphere, numbers in a
 * range and unit directions. For the primitives the mode picks the kind of sampling, and the
 * centre takes no draw. The generator is shared, so changing the number or order of draws in one
 * method shifts what later calls get.
 */
#include "Physics/kv_Distribution.h"

#include "Physics/kv_ParticleRandomEngine.h"

#include <cmath>

namespace Korvane
{
    float CoinChoice(float first, float second)
    {
        return ParticleUnitDouble() < 0.5 ? first : second;
    }

    CVector3<float> CDistributionBox::Generate()
    {
        const CVector3<float>& min = m_Box.m_Min;
        const CVector3<float>& max = m_Box.m_Max;
        if (m_iMode == DISTRIBUTION_VOLUME)
        {
            // Separate statements keep the draws in x, y, z order.
            const float x = min.x + ParticleUnitFloat() * (max.x - min.x);
            const float y = min.y + ParticleUnitFloat() * (max.y - min.y);
            const float z = min.z + ParticleUnitFloat() * (max.z - min.z);
            return {x, y, z};
        }
        if (m_iMode == DISTRIBUTION_SURFACE)
        {
            const float x = CoinChoice(min.x, max.x);
            const float y = CoinChoice(min.y, max.y);
            const float z = CoinChoice(min.z, max.z);
            return {x, y, z};
        }
        return min + (max - min) * 0.5f;
    }

    CVector3<float> CDistributionSphere::Generate()
    {
        if (m_iMode != DISTRIBUTION_VOLUME && m_iMode != DISTRIBUTION_SURFACE)
            return m_Sphere.m_Center;
        const float u1 = ParticleUnitFloat();
        const float u2 = ParticleUnitFloat();
        const float u3 = ParticleUnitFloat();
        // Equal steps in height cover equal areas of a sphere, so a uniform z gives a uniform
        // direction: u1 = 0.25 gives z = 0.5 and r of about 0.866.
        const float z = 1.0f - 2.0f * u1;
        const float r = std::sqrt(1.0f - z * z);
        const float phi = u2 * 6.2831855f;
        const CVector3<float> direction(std::cos(phi) * r, std::sin(phi) * r, z);
        // Volume grows with the cube of the radius, so the cube root keeps points from crowding
        // the centre: u3 = 0.125 gives half the radius.
        const float k = m_iMode == DISTRIBUTION_SURFACE ? 1.0f : std::cbrt(u3);
        return m_Sphere.m_Center + direction * k * m_Sphere.m_Radius;
    }

    double CRandomDouble::Generate()
    {
        return m_dMin + ParticleUnitDouble() * (m_dMax - m_dMin);
    }

    CVector3<double> CRandomNormalizedVectorDouble3::Generate()
    {
        const double u1 = m_Random.Generate();
        const double u2 = m_Random.Generate();
        // The first draw sets the angle and the second the height, the reverse of
        // CDistributionSphere.
        const double phi = 2.0 * u1 * 3.14159265358979323846;
        const double z = 2.0 * u2 - 1.0;
        const double r = std::sqrt(1.0 - z * z);
        return {std::cos(phi) * r, std::sin(phi) * r, z};
    }
}
