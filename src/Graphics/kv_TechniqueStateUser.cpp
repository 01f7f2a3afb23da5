/*
 * Offers the named shader variables of pass state 0 to a virtual hook, so that a derived class can
 * attach its own values to them. Setting a different technique state stores it and fires
 * OnTechniqueStateSet, but no variable is offered until BindAllStages or BindStage runs. The walk
 * then goes from stage to constant buffer to variable state, skipping null entries at each level.
 * The base hooks are empty, so a class that overrides neither simply ignores its state.
 */
#include "Graphics/kv_TechniqueStateUser.h"

#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_TechniqueState.h"

namespace Korvane
{
    void CTechniqueStateUser::OnTechniqueStateSet(CTechniqueState* /*pState*/) {}

    void CTechniqueStateUser::BindVariable(const std::string& /*property*/, IVariable* /*pVariable*/) {}

    void CTechniqueStateUser::SetTechniqueState(CTechniqueState* pState)
    {
        // The comparison is by pointer: setting the same state again does not repeat the hook,
        // even if its contents have changed since.
        if (pState == m_pTechniqueState)
            return;
        // Stored before the hook runs, because BindAllStages called from inside the hook reads
        // this member. Null is stored and announced like any other state.
        m_pTechniqueState = pState;
        OnTechniqueStateSet(pState);
    }

    void CTechniqueStateUser::BindAllStages()
    {
        if (m_pTechniqueState == nullptr || m_pTechniqueState->PassCount() == 0)
            return;
        CTechniqueStatePassState* pPassState = m_pTechniqueState->GetPass(0);
        if (pPassState == nullptr)
            return;
        for (uint32_t i = 0; i < PIPELINE_STAGE_COUNT; ++i)
            BindStage(*pPassState, static_cast<int32_t>(i));
    }

    void CTechniqueStateUser::BindStage(CTechniqueStatePassState& passState, int32_t iStage)
    {
        const SPipelineStageStateConstantBuffers* pBuffers = passState.GetConstantBuffers(iStage);
        if (pBuffers == nullptr)
            return;
        for (const SPipelineStageStateConstantBuffer* pBuffer : pBuffers->GetBuffers())
        {
            if (pBuffer == nullptr)
                continue;
            for (SShaderVariableState* pState : pBuffer->GetStates())
            {
                if (pState == nullptr || pState->GetShaderVariable() == nullptr)
                    continue;
                const std::string& property = pState->GetShaderVariable()->m_Property;
                // A state without a value has nothing a user could write.
                if (!property.empty() && pState->GetVariable() != nullptr)
                    BindVariable(property, pState->GetVariable());
            }
        }
    }
}
