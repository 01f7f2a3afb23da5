/*
 * Two drivers over time, sine and cosine, share amplitude, omega and offset in a common base. The
 * base derives the range from amplitude and offset without evaluating, and the subclasses supply
 * the wave.
 */
#pragma once

#include "Scene/kv_VariableDriver.h"

namespace Korvane
{
    // amplitude x f(float(t) x omega) + offset, in single precision.
    class CVariableDriverTrigonometric : public CVariableDriver1Param
    {
    public:
        explicit CVariableDriverTrigonometric(int iKind) : CVariableDriver1Param(iKind) {}
        using CVariableDriver1Param::Evaluate;

        // Sine and cosine stay within -1 to 1, so amplitude 2 and offset 3 give the range 1 to 5.
        float GetMin() const override { return m_fOffset - m_fAmplitude; }
        float GetMax() const override { return m_fOffset + m_fAmplitude; }

        float GetAmplitude() const { return m_fAmplitude; }
        float GetOmega() const { return m_fOmega; }
        float GetOffset() const { return m_fOffset; }
        void SetAmplitude(float fAmplitude) { m_fAmplitude = fAmplitude; }
        void SetOmega(float fOmega) { m_fOmega = fOmega; }
        void SetOffset(float fOffset) { m_fOffset = fOffset; }

    protected:
        float m_fAmplitude = 1.0f;
        float m_fOmega = 1.0f;
        float m_fOffset = 0.0f;
    };

    class CSinusVariableDriver : public CVariableDriverTrigonometric
    {
    public:
        CSinusVariableDriver() : CVariableDriverTrigonometric(VARIABLE_DRIVER_KIND_SINUS) {}
        using CVariableDriverTrigonometric::Evaluate;
        // Declaring this override alone would hide the other Evaluate forms; the using declaration
        // keeps them callable on this class.
        float Evaluate(double t) override;
    };

    class CCosinusVariableDriver : public CVariableDriverTrigonometric
    {
    public:
        CCosinusVariableDriver() : CVariableDriverTrigonometric(VARIABLE_DRIVER_KIND_COSINUS) {}
        using CVariableDriverTrigonometric::Evaluate;
        float Evaluate(double t) override;
    };
}
