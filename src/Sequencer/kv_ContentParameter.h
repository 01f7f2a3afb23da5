#pragma once

#include <string>

namespace Korvane
{
    class CEntity;
    class CVariableFloat;

    // A content parameter as a block script writes it: a number, or the
    // block's progress ("@BLOCK_PROGRESS") or one minus it
    // ("@BLOCK_PROGRESS_INVERSE").
    struct SContentParameter
    {
        enum EDriver : int
        {
            DRIVER_BLOCK_PROGRESS = 0,
            DRIVER_BLOCK_PROGRESS_INVERSE = 1,
        };

        static SContentParameter Constant(float fValue);
        static SContentParameter Driven(int iDriver);

        bool m_bConstant = true;
        float m_fConstant = 0.0f;
        int m_iDriver = DRIVER_BLOCK_PROGRESS;
    };

    // The parameter a value text gives: a whole number text its constant, the
    // two progress words (ignoring case) their driver, any other text the
    // constant 0.
    SContentParameter ParseContentParameter(const std::string& strText);
    // An absent key keeps the parameter as it is.
    void ReadContentParameter(const CEntity& entity, const std::string& strKey, SContentParameter& parameter);

    // Writes the parameter into the variable; a driver of another value writes
    // nothing, and so does a parameter without a variable.
    void EvaluateContentParameter(const SContentParameter& parameter, CVariableFloat* pVariable, float fProgress);
}
