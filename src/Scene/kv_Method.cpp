/*
 * Sets up a method's base parts and, for a float function, turns its result into a driver's value.
 */
#include "Scene/kv_Method.h"

namespace Korvane
{
    CMethod::CMethod(int iMethodKind)
        : CProgramElement(ASSET_KIND_METHOD)
        , CTriggerable(TRIGGERABLE_EVENT_METHOD)
        , CVariableDriverNoParams(VARIABLE_DRIVER_KIND_OTHER)
        , m_iMethodKind(iMethodKind)
    {
    }

    CMethod::~CMethod() = default;

    float CFunctionFloat::Evaluate()
    {
        // An installed callback takes precedence, and Invoke is then not called.
        if (m_pfnEvaluate != nullptr)
            return m_pfnEvaluate(*this, m_pEvaluateUser);
        const CVariableFloat* pResult = Invoke();
        return pResult != nullptr ? pResult->GetValue() : 0.0f;
    }
}
