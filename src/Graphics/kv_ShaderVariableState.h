#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class IVariable;
    struct SShaderVariable;
    struct SPipelineStageConstantBuffer;

    // A new value holder for a semantic: Float4x4 for the matrices, Float4 for
    // Color, Float3 for LightDir, Position and Albedo, Float for the material
    // scalars and the block advances. Null for SEMANTIC_NONE and unknown ids.
    IVariable* CreateVariableForSemantic(int32_t iSemantic);
    // A new value holder of the type's variable class; null for type 0 and
    // unknown codes.
    IVariable* CreateVariableForType(int iType);

    // One user's value of one shader variable. The value is owned. A variable
    // with neither a known type nor a semantic has no value: it takes no bytes
    // and uploads nothing.
    struct SShaderVariableState : public CNamed
    {
        SShaderVariableState(const std::string& name, const SShaderVariable* pVariable, IVariable* pValue);
        ~SShaderVariableState() override;

        SShaderVariableState(const SShaderVariableState&) = delete;
        SShaderVariableState& operator=(const SShaderVariableState&) = delete;

        const SShaderVariable* GetShaderVariable() const { return m_pShaderVariable; }
        IVariable* GetVariable() const { return m_pVariable; }
        uint32_t GetByteSize() const;

        const SShaderVariable* m_pShaderVariable; // the shader's record; not owned
        IVariable* m_pVariable;                   // owned; null when no value can be made
    };

    // Variable states in creation order and the sum of their value sizes: at
    // upload the values are copied one after another in this order.
    struct SShaderVariableStateBuffer
    {
        SShaderVariableStateBuffer() = default;
        virtual ~SShaderVariableStateBuffer();

        SShaderVariableStateBuffer(const SShaderVariableStateBuffer&) = delete;
        SShaderVariableStateBuffer& operator=(const SShaderVariableStateBuffer&) = delete;

        // The first state whose name equals the given one ignoring case.
        SShaderVariableState* FindVariableState(const std::string& name) const;
        uint32_t GetByteTotal() const { return m_uiByteTotal; }
        uint32_t GetStateCount() const { return m_States.GetCount(); }
        SShaderVariableState* GetState(uint32_t i) const { return i < m_States.GetCount() ? m_States.Get(i) : nullptr; }
        const CArrayPtr<SShaderVariableState>& GetStates() const { return m_States; }

        uint32_t m_uiByteTotal = 0;
        CArrayPtr<SShaderVariableState> m_States;
    };

    // The states that fill one shader constant buffer (not owned).
    struct SPipelineStageStateConstantBuffer : public SShaderVariableStateBuffer
    {
        explicit SPipelineStageStateConstantBuffer(SPipelineStageConstantBuffer* pBuffer) : m_pBuffer(pBuffer) {}
        ~SPipelineStageStateConstantBuffer() override = default;

        SPipelineStageConstantBuffer* GetBuffer() const { return m_pBuffer; }

        // Appends a state named `name` for the shader variable, its value made
        // for the variable's semantic (or, in the second form, its type), and
        // adds the value's size to the byte total.
        SShaderVariableState* AddVariableStateBySemantic(const std::string& name, const SShaderVariable& variable);
        SShaderVariableState* AddVariableStateByType(const std::string& name, const SShaderVariable& variable);
        // The semantic form when the variable has a semantic, else the type form.
        SShaderVariableState* AddVariableState(const std::string& name, const SShaderVariable& variable);

        SPipelineStageConstantBuffer* m_pBuffer;
    };
}
