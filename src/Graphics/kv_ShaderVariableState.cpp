/*
 * Makes the values a user supplies for a shader's variables and collects them per constant buffer.
 * AddVariableState picks the semantic or the type route; both end in CreateVariableForType for the
 * value and AppendState for the bookkeeping, which keeps the byte total equal to the sum of the
 * value sizes.
 */
#include "Graphics/kv_ShaderVariableState.h"

#include "Core/kv_String.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"

namespace Korvane
{
    // The caller owns the result. A type without a case here yields null, and its variables then
    // count for no bytes.
    IVariable* CreateVariableForType(int iType)
    {
        switch (iType)
        {
        case VARIABLE_TYPE_FLOAT:
            return new CVariableFloat();
        case VARIABLE_TYPE_FLOAT2:
            return new CVariableFloat2();
        case VARIABLE_TYPE_FLOAT3:
            return new CVariableFloat3();
        case VARIABLE_TYPE_FLOAT4:
            return new CVariableFloat4();
        case VARIABLE_TYPE_FLOAT4X4:
            return new CVariableFloat4x4();
        case VARIABLE_TYPE_INTEGER:
            return new CVariableInteger();
        default:
            return nullptr;
        }
    }

    // SEMANTIC_ALBEDO, for example, maps to VARIABLE_TYPE_FLOAT3 and so gives a new
    // CVariableFloat3.
    IVariable* CreateVariableForSemantic(int32_t iSemantic)
    {
        // SEMANTIC_NONE and unknown ids have no value type in the table.
        return CreateVariableForType(GetSemanticValueType(iSemantic));
    }

    SShaderVariableState::SShaderVariableState(const std::string& name, const SShaderVariable* pVariable, IVariable* pValue)
        : CNamed(name), m_pShaderVariable(pVariable), m_pVariable(pValue)
    {
    }

    SShaderVariableState::~SShaderVariableState() { delete m_pVariable; }

    uint32_t SShaderVariableState::GetByteSize() const { return m_pVariable != nullptr ? m_pVariable->GetByteSize() : 0; }

    // Deleting a state also deletes the value it owns; the shader variable it points to stays.
    SShaderVariableStateBuffer::~SShaderVariableStateBuffer() { m_States.DeleteAll(); }

    SShaderVariableState* SShaderVariableStateBuffer::FindVariableState(const std::string& name) const
    {
        for (SShaderVariableState* pState : m_States)
            if (pState != nullptr && EqualsNoCase(pState->GetName(), name))
                return pState;
        return nullptr;
    }

    namespace
    {
        SShaderVariableState* AppendState(SPipelineStageStateConstantBuffer& buffer, const std::string& name,
                                          const SShaderVariable& variable, IVariable* pValue)
        {
            // The state keeps the address of the shader's record, so the shader must have all its
            // variables before states are made, and must outlive their use of it.
            SShaderVariableState* pState = new SShaderVariableState(name, &variable, pValue);
            buffer.m_States.Add(pState);
            // A state without a value is still appended, so positions match the order of the
            // calls, but it adds 0 here.
            buffer.m_uiByteTotal += pState->GetByteSize();
            return pState;
        }
    }

    SShaderVariableState* SPipelineStageStateConstantBuffer::AddVariableStateBySemantic(const std::string& name,
                                                                                       const SShaderVariable& variable)
    {
        return AppendState(*this, name, variable, CreateVariableForSemantic(variable.GetSemantic()));
    }

    SShaderVariableState* SPipelineStageStateConstantBuffer::AddVariableStateByType(const std::string& name,
                                                                                   const SShaderVariable& variable)
    {
        return AppendState(*this, name, variable, CreateVariableForType(variable.GetType()));
    }

    SShaderVariableState* SPipelineStageStateConstantBuffer::AddVariableState(const std::string& name, const SShaderVariable& variable)
    {
        // The semantic wins over the declared type: a variable declared FLOAT3 with SEMANTIC_COLOR
        // gets a Float4 value. The byte total here matches the shader buffer's byte size only when
        // the declared types agree with the table.
        if (variable.GetSemantic() != SEMANTIC_NONE)
            return AddVariableStateBySemantic(name, variable);
        return AddVariableStateByType(name, variable);
    }
}
