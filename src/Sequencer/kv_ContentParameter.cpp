/*
 * Turns script text into a parameter and later writes its value into a float variable. Parsing
 * settles once whether the parameter is a constant or follows the block's progress, so evaluation
 * needs no text and can be repeated with each new progress value.
 */
#include "Sequencer/kv_ContentParameter.h"

#include "Content/kv_Entity.h"
#include "Core/kv_Number.h"
#include "Core/kv_String.h"
#include "Scene/kv_Variable.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* BLOCK_PROGRESS = "@BLOCK_PROGRESS";
        constexpr const char* BLOCK_PROGRESS_INVERSE = "@BLOCK_PROGRESS_INVERSE";
    }

    SContentParameter SContentParameter::Constant(float fValue)
    {
        SContentParameter parameter;
        parameter.m_fConstant = fValue;
        return parameter;
    }

    SContentParameter SContentParameter::Driven(int iDriver)
    {
        SContentParameter parameter;
        // The flag starts true and must be cleared, or evaluation would write the constant 0 and
        // ignore the driver.
        parameter.m_bConstant = false;
        parameter.m_iDriver = iDriver;
        return parameter;
    }

    SContentParameter ParseContentParameter(const std::string& strText)
    {
        // "inf" and "nan" are words to a script, not numbers; a number past
        // the float range is held at its end.
        if (IsWholeDouble(strText))
            return SContentParameter::Constant(ParseFloat(strText));
        if (EqualsNoCase(strText, BLOCK_PROGRESS))
            return SContentParameter::Driven(SContentParameter::DRIVER_BLOCK_PROGRESS);
        if (EqualsNoCase(strText, BLOCK_PROGRESS_INVERSE))
            return SContentParameter::Driven(SContentParameter::DRIVER_BLOCK_PROGRESS_INVERSE);
        return SContentParameter::Constant(0.0f);
    }

    void ReadContentParameter(const CEntity& entity, const std::string& strKey, SContentParameter& parameter)
    {
        // Without this check, whatever text a missing key yields would be parsed and replace the
        // caller's default.
        if (entity.HasProperty(strKey))
            parameter = ParseContentParameter(entity.GetPropertyValueAsString(strKey));
    }

    void EvaluateContentParameter(const SContentParameter& parameter, CVariableFloat* pVariable, float fProgress)
    {
        if (pVariable == nullptr)
            return;
        // The flag is tested first because a constant's driver field still holds its default,
        // which is a valid driver code.
        if (parameter.m_bConstant)
        {
            pVariable->SetValue(parameter.m_fConstant);
            return;
        }
        switch (parameter.m_iDriver)
        {
        case SContentParameter::DRIVER_BLOCK_PROGRESS:
            pVariable->SetValue(fProgress);
            break;
        case SContentParameter::DRIVER_BLOCK_PROGRESS_INVERSE:
            // Progress 0.25 gives 0.75, so the value falls from 1 to 0 as progress rises from 0 to
            // 1.
            pVariable->SetValue(1.0f - fProgress);
            break;
        default:
            break;
        }
    }
}
