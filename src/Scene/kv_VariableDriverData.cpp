/*
 * Finds an envelope's value range by scanning its keys on each call; GetMin and GetMax differ only
 * in the comparison they pass.
 */
#include "Scene/kv_VariableDriverData.h"

namespace Korvane
{
    namespace
    {
        // The extreme key value by the given order; 0 without keys.
        template <class Better>
        double FindKeyValue(const SEnvelopeData& envelope, Better better)
        {
            bool bFound = false;
            double dResult = 0.0;
            for (const SKeyData* pKey : envelope.m_Keys)
            {
                if (pKey == nullptr)
                    continue;
                // The first key is taken whatever its value, so keys 3 and 5 give a minimum of 3
                // and not the starting 0.
                if (!bFound || better(static_cast<double>(pKey->m_fValue), dResult))
                    dResult = pKey->m_fValue;
                bFound = true;
            }
            return dResult;
        }
    }

    double SEnvelopeVariableDriverData::GetMin() const
    {
        return FindKeyValue(m_Envelope, [](double a, double b) { return a < b; });
    }

    double SEnvelopeVariableDriverData::GetMax() const
    {
        return FindKeyValue(m_Envelope, [](double a, double b) { return a > b; });
    }
}
