/*
 * Produces start colours for new particles, either as a random point in the unit cube or by
 * blending the keys of a ramp. The ramp's keys are fetched when the strategy is built or given a
 * name, so a draw needs no lookup by name. Both kinds draw from the shared particle generator, so
 * each call moves its sequence on.
 */
#include "Physics/kv_ColorStrategy.h"

#include "Physics/kv_Distribution.h"
#include "Physics/kv_ParticleRandomEngine.h"

#include <algorithm>

namespace Korvane
{
    CVector3<float> CRandomColorStrategy::Generate()
    {
        static CDistributionBox s_UnitCube(CBox<float>({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}), DISTRIBUTION_VOLUME);
        return s_UnitCube.Generate();
    }

    CGradientColorStrategy::CGradientColorStrategy()
        : CColorStrategy(COLOR_STRATEGY_GRADIENT)
        , m_Keys(GetGradientByName("BLACK_AND_WHITE"))
    {
    }

    void CGradientColorStrategy::SetGradient(const std::string& name)
    {
        m_strGradient = name;
        m_Keys = GetGradientByName(name);
    }

    CVector3<float> CGradientColorStrategy::Generate()
    {
        return Evaluate(m_Keys, ParticleUnitFloat());
    }

    CVector3<float> CGradientColorStrategy::Evaluate(const std::vector<SGradientKey>& keys, float u)
    {
        if (keys.empty())
            return {};
        // Finds the first key strictly above u, so p lies at or below u and q above it, which
        // keeps the divisor above zero. With keys at 0.2 and 0.6, u = 0.3 gives t = 0.25.
        const auto next = std::upper_bound(keys.begin(), keys.end(), u,
                                           [](float value, const SGradientKey& key) { return value < key.m_fPosition; });
        const SGradientKey& last = keys.back();
        if (next == keys.end())
            return {last.m_fRed, last.m_fGreen, last.m_fBlue};
        if (next == keys.begin())
            return {next->m_fRed, next->m_fGreen, next->m_fBlue};
        const SGradientKey& p = *(next - 1);
        const SGradientKey& q = *next;
        const float t = (u - p.m_fPosition) / (q.m_fPosition - p.m_fPosition);
        return {p.m_fRed + (q.m_fRed - p.m_fRed) * t, p.m_fGreen + (q.m_fGreen - p.m_fGreen) * t,
                p.m_fBlue + (q.m_fBlue - p.m_fBlue) * t};
    }
}
