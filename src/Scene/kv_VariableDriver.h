#pragma once

#include <cstdint>

namespace Korvane
{
    // How a driver is called: without argument, with a time, or with two grid
    // coordinates.
    enum EDriverParameterClass : int
    {
        DRIVER_PARAMETER_CLASS_NONE = 1,
        DRIVER_PARAMETER_CLASS_ONE = 2,
        DRIVER_PARAMETER_CLASS_TWO = 3,
    };

    enum EVariableDriverKind : int
    {
        VARIABLE_DRIVER_KIND_OTHER = 0, // event methods, shader-resource resolvers
        VARIABLE_DRIVER_KIND_CONST = 1,
        VARIABLE_DRIVER_KIND_ENVELOPE = 3,
        VARIABLE_DRIVER_KIND_PLASMA_STRUCTURAL = 4,
        VARIABLE_DRIVER_KIND_PLASMA_CIRCULAR = 5,
        VARIABLE_DRIVER_KIND_SINUS = 7,
        VARIABLE_DRIVER_KIND_COSINUS = 8,
    };

    // A small value generator. Each class answers the form of Evaluate that its
    // parameter class names; the other forms give 0.
    class CVariableDriver
    {
    public:
        CVariableDriver(int iParameterClass, int iKind) : m_iParameterClass(iParameterClass), m_iKind(iKind) {}
        virtual ~CVariableDriver() = default;

        CVariableDriver(const CVariableDriver&) = delete;
        CVariableDriver& operator=(const CVariableDriver&) = delete;

        virtual float Evaluate() { return 0.0f; }
        virtual float Evaluate(double t)
        {
            static_cast<void>(t);
            return 0.0f;
        }
        virtual float Evaluate(uint32_t x, uint32_t y)
        {
            static_cast<void>(x);
            static_cast<void>(y);
            return 0.0f;
        }

        int GetParameterClass() const { return m_iParameterClass; }
        int GetKind() const { return m_iKind; }

    protected:
        int m_iParameterClass;
        int m_iKind;
    };

    class CVariableDriverNoParams : public CVariableDriver
    {
    public:
        explicit CVariableDriverNoParams(int iKind) : CVariableDriver(DRIVER_PARAMETER_CLASS_NONE, iKind) {}
        using CVariableDriver::Evaluate;
    };

    // A driver over time with a known range.
    class CVariableDriver1Param : public CVariableDriver
    {
    public:
        explicit CVariableDriver1Param(int iKind) : CVariableDriver(DRIVER_PARAMETER_CLASS_ONE, iKind) {}
        using CVariableDriver::Evaluate;

        virtual float GetMin() const = 0;
        virtual float GetMax() const = 0;
    };

    // A pattern over a pixel grid.
    class CVariableDriver2Params : public CVariableDriver
    {
    public:
        explicit CVariableDriver2Params(int iKind) : CVariableDriver(DRIVER_PARAMETER_CLASS_TWO, iKind) {}
        using CVariableDriver::Evaluate;
    };
}
