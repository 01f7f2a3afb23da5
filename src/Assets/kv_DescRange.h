#pragma once

#include <cfloat>

namespace Korvane
{
    // A [min, max] range that starts empty (min above max) and grows as
    // values are recorded. -FLT_MAX, not FLT_MIN, is the empty maximum: FLT_MIN
    // is the smallest positive float, so a range of negative values recorded
    // against it would never lower its maximum below zero.
    struct SDescRange
    {
        double m_dMin = FLT_MAX;
        double m_dMax = -FLT_MAX;

        bool IsEmpty() const { return m_dMin > m_dMax; }
        void Include(double dValue)
        {
            if (dValue < m_dMin)
                m_dMin = dValue;
            if (dValue > m_dMax)
                m_dMax = dValue;
        }
    };
}
