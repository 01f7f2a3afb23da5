/*
 * A driver that gives the same value at each evaluation until SetValue changes it.
 */
#pragma once

#include "Scene/kv_VariableDriver.h"

namespace Korvane
{
    class CConstVariableDriver : public CVariableDriverNoParams
    {
    public:
        explicit CConstVariableDriver(float fValue = 0.0f)
            : CVariableDriverNoParams(VARIABLE_DRIVER_KIND_CONST), m_fValue(fValue) {}

        using CVariableDriverNoParams::Evaluate;
        /* Overriding one overload would hide the base class's others, hence the using declaration. */
        float Evaluate() override { return m_fValue; }

        float GetValue() const { return m_fValue; }
        void SetValue(float fValue) { m_fValue = fValue; }

    private:
        float m_fValue;
    };
}
