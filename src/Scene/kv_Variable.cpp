/*
 * Moves matrices in and out of the variable as raw bytes, which relies on SFloat4x4 being exactly
 * 16 packed floats.
 */
#include "Scene/kv_Variable.h"

#include <cstring>

namespace Korvane
{
    static_assert(sizeof(SFloat4x4) == 16 * sizeof(float), "the matrix must be 16 packed floats");

    CVariableFloat4x4::CVariableFloat4x4()
        : CVariable(VARIABLE_TYPE_FLOAT4X4)
    {
        // The base class zeroes the values, so the identity has to be written here.
        SetValue(SFloat4x4::Identity());
    }

    void CVariableFloat4x4::SetValue(const float* pValues)
    {
        // A null source keeps the current matrix.
        if (pValues != nullptr)
            std::memcpy(m_Value, pValues, sizeof(m_Value));
    }

    void CVariableFloat4x4::SetValue(const SFloat4x4& value)
    {
        std::memcpy(m_Value, value.m, sizeof(m_Value));
    }

    SFloat4x4 CVariableFloat4x4::GetValue() const
    {
        SFloat4x4 value;
        std::memcpy(value.m, m_Value, sizeof(m_Value));
        return value;
    }
}
