/*
 * Plain records that describe drivers: parameter class and kind say which driver is meant, and the
 * derived structs add its numbers in double precision. Those with a range answer GetMin and GetMax
 * from their own data, so the range is known without building a driver.
 */
#pragma once

#include "Animation/kv_EnvelopeData.h"
#include "Scene/kv_VariableDriver.h"

namespace Korvane
{
    // Descriptions of drivers as the animation description keeps them.
    struct SVariableDriverData
    {
        SVariableDriverData(int iParameterClass, int iKind) : m_iParameterClass(iParameterClass), m_iKind(iKind) {}
        // Virtual, so that deleting a record through a base pointer also destroys the derived
        // part, such as the envelope.
        virtual ~SVariableDriverData() = default;

        int m_iParameterClass;
        int m_iKind;
    };

    // Derives from the base directly, so a constant offers no GetMin or GetMax.
    struct SConstVariableDriverData : SVariableDriverData
    {
        SConstVariableDriverData() : SVariableDriverData(DRIVER_PARAMETER_CLASS_ONE, VARIABLE_DRIVER_KIND_CONST) {}

        double m_dValue = 0.0;
    };

    struct SVariableDriver1ParamData : SVariableDriverData
    {
        explicit SVariableDriver1ParamData(int iKind) : SVariableDriverData(DRIVER_PARAMETER_CLASS_ONE, iKind) {}

        virtual double GetMin() const = 0;
        virtual double GetMax() const = 0;
    };

    struct SEnvelopeVariableDriverData : SVariableDriver1ParamData
    {
        SEnvelopeVariableDriverData() : SVariableDriver1ParamData(VARIABLE_DRIVER_KIND_ENVELOPE) {}

        // The smallest and largest key values; 0 without keys.
        double GetMin() const override;
        double GetMax() const override;

        SEnvelopeData m_Envelope;
    };

    struct SVariableDriverTrigonometricData : SVariableDriver1ParamData
    {
        explicit SVariableDriverTrigonometricData(int iKind) : SVariableDriver1ParamData(iKind) {}

        // With amplitude 2 and offset 1 the range is -1 to 3.
        double GetMin() const override { return m_dOffset - m_dAmplitude; }
        double GetMax() const override { return m_dOffset + m_dAmplitude; }

        double m_dAmplitude = 1.0;
        double m_dOmega = 1.0;
        double m_dOffset = 0.0;
    };

    // Adds no data: the kind alone tells sine from cosine.
    struct SSinusVariableDriverData : SVariableDriverTrigonometricData
    {
        SSinusVariableDriverData() : SVariableDriverTrigonometricData(VARIABLE_DRIVER_KIND_SINUS) {}
    };

    struct SCosinusVariableDriverData : SVariableDriverTrigonometricData
    {
        SCosinusVariableDriverData() : SVariableDriverTrigonometricData(VARIABLE_DRIVER_KIND_COSINUS) {}
    };
}
