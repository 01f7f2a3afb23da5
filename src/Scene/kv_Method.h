#pragma once

#include "Scene/kv_EventLinkable.h"
#include "Scene/kv_ProgramElement.h"
#include "Scene/kv_Triggerable.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableDriver.h"

namespace Korvane
{
    // What a method does, as the events of a script name it.
    enum EMethodKind : int
    {
        METHOD_KIND_SET_BACKGROUND_IMAGE = 0,
        METHOD_KIND_SET_BACKGROUND_COLOR = 1,
        METHOD_KIND_PLAY_SOUND = 5,
        METHOD_KIND_STOP_SOUND = 6,
        METHOD_KIND_PLAY_ANIMATION = 7,
        METHOD_KIND_STOP_ANIMATION = 8,
        METHOD_KIND_FLOAT_FUNCTION = 11,
    };

    // A small function of a scene's events: an asset a scene files, a
    // triggerable a trigger can call, and a driver without parameters.
    class CMethod : public CProgramElement, public CTriggerable, public CVariableDriverNoParams, public IEventLinkable
    {
    public:
        explicit CMethod(int iMethodKind);
        ~CMethod() override;

        CMethod(const CMethod&) = delete;
        CMethod& operator=(const CMethod&) = delete;

        // Resolves the names the method refers to once its events section has
        // been read; most methods have none.
        void Link() override {}
        // Does what the method does; a float function returns its result
        // variable, the others null.
        virtual CVariableFloat* Invoke() = 0;

        // A trigger calls the method.
        void Trigger() override { Invoke(); }

        int GetMethodKind() const { return m_iMethodKind; }
        // The asset kind; the driver part's kind is asked of the driver.
        using CProgramElement::GetKind;

    private:
        int m_iMethodKind;
    };

    // A method without a result: as a driver it gives 0.
    class CFunctionVoid : public CMethod
    {
    public:
        explicit CFunctionVoid(int iMethodKind) : CMethod(iMethodKind) {}
        using CVariableDriver::Evaluate;
        float Evaluate() override { return 0.0f; }
    };

    // A method whose result is a float variable it owns.
    class CFunctionFloat : public CMethod
    {
    public:
        // Computes the driver's value in place of the method's own result.
        using FEvaluate = float (*)(CFunctionFloat& function, void* pUser);

        explicit CFunctionFloat(int iMethodKind = METHOD_KIND_FLOAT_FUNCTION) : CMethod(iMethodKind) {}

        CVariableFloat* Invoke() override { return &m_Result; }

        // As a driver: the installed callback's value, else the value of the
        // result the function holds once invoked.
        using CVariableDriver::Evaluate;
        float Evaluate() override;

        void SetEvaluator(FEvaluate pfnEvaluate, void* pUser = nullptr)
        {
            m_pfnEvaluate = pfnEvaluate;
            m_pEvaluateUser = pUser;
        }

        CVariableFloat& GetResult() { return m_Result; }
        const CVariableFloat& GetResult() const { return m_Result; }

    private:
        CVariableFloat m_Result;
        FEvaluate m_pfnEvaluate = nullptr;
        void* m_pEvaluateUser = nullptr;
    };
}
