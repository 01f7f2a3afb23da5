/*
 * Evaluates the sine and cosine drivers; with the default settings, time 0 gives 0 for sine and 1
 * for cosine.
 */
#include "Scene/kv_TrigonometricVariableDriver.h"

#include <cmath>

namespace Korvane
{
    float CSinusVariableDriver::Evaluate(double t)
    {
        return std::sin(static_cast<float>(t) * m_fOmega) * m_fAmplitude + m_fOffset;
    }

    float CCosinusVariableDriver::Evaluate(double t)
    {
        return std::cos(static_cast<float>(t) * m_fOmega) * m_fAmplitude + m_fOffset;
    }
}
