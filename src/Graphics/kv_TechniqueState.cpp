/*
 * Holds one user's values for the passes of a technique: a technique state owns pass states, and
 * each pass state keeps, per pipeline stage, the shader taken from its technique pass along with
 * constant-buffer values and shader-resource bindings. Resource bindings ask their resolver for a
 * view at the time of use. Pass states are meant to match the technique's passes one for one,
 * which the consistency check tests by count. A last check decides whether a technique state can
 * finish a frame in the back buffer and words the reason when it cannot.
 */
#include "Graphics/kv_TechniqueState.h"

#include "Core/kv_Assert.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_Technique.h"

#include <algorithm>
#include <vector>

namespace Korvane
{
    SPipelineStageStateConstantBuffers::~SPipelineStageStateConstantBuffers() { m_Buffers.DeleteAll(); }

    // Searches buffers in list order and states in creation order, so the first match wins when a
    // semantic occurs twice. SEMANTIC_NONE is compared like any other value: asking for it finds
    // the first variable that has no semantic.
    SShaderVariableState* SPipelineStageStateConstantBuffers::FindVariableStateBySemantic(int32_t iSemantic) const
    {
        for (const SPipelineStageStateConstantBuffer* pBuffer : m_Buffers)
        {
            if (pBuffer == nullptr)
                continue;
            for (SShaderVariableState* pState : pBuffer->GetStates())
                if (pState != nullptr && pState->GetShaderVariable() != nullptr && pState->GetShaderVariable()->GetSemantic() == iSemantic)
                    return pState;
        }
        return nullptr;
    }

    SShaderResourceState::SShaderResourceState(const std::string& name, const std::string& resourceName, SShaderResource* pResource)
        : CNamed(name), m_ResourceName(resourceName), m_pShaderResource(pResource)
    {
    }

    SShaderResourceState::~SShaderResourceState() { delete m_pResolver; }

    // Takes ownership; null drops the current resolver. Setting the resolver already held must not
    // delete it, or the member would be left pointing at freed memory.
    void SShaderResourceState::SetResolver(CShaderResourceResolver* pResolver)
    {
        if (pResolver != m_pResolver)
            delete m_pResolver;
        m_pResolver = pResolver;
    }

    CShaderResourceView* SShaderResourceState::Resolve() const { return m_pResolver != nullptr ? m_pResolver->Resolve() : nullptr; }

    // Register 0 is a real slot, so a missing resource is reported as -1; callers must test for a
    // negative value before binding.
    int32_t SShaderResourceState::GetRegister() const { return m_pShaderResource != nullptr ? m_pShaderResource->GetRegister() : -1; }

    // Null means the binding is usable. The order of the tests matters: the resolver is known to
    // exist before it is asked for its source, and only the first problem is reported.
    const char* SShaderResourceState::GetProblem() const
    {
        if (m_pShaderResource == nullptr)
            return "the shader has no resource of that name";
        if (m_pResolver == nullptr)
            return "its evaluator is neither TEXTURE nor SPRITE";
        if (!m_pResolver->HasSource())
            return "its texture or sprite state was not found";
        return nullptr;
    }

    SShaderResourceStateBuffer::~SShaderResourceStateBuffer() { m_States.DeleteAll(); }

    // The shaders and fixed-function states are copied as pointers once, here; a later change to
    // the technique pass does not reach this pass state. A null pass still gets its stages
    // numbered.
    CTechniqueStatePassState::CTechniqueStatePassState(CTechniquePass* pPass) : m_pTechniquePass(pPass)
    {
        for (uint32_t i = 0; i < PIPELINE_STAGE_COUNT; ++i)
            m_Pipeline.m_Stages[i].m_iStage = static_cast<int32_t>(i);
        if (pPass == nullptr)
            return;
        m_Pipeline.m_pRasterizerState = pPass->m_pRasterizerState;
        m_Pipeline.m_pDepthStencilState = pPass->m_pDepthStencilState;
        m_Pipeline.m_pBlendState = pPass->m_pBlendState;
        // Array index and stage number are the same thing. Index 0 gets the vertex shader and 4
        // the pixel shader, while a stage such as 1 gets null.
        for (uint32_t i = 0; i < PIPELINE_STAGE_COUNT; ++i)
            m_Pipeline.m_Stages[i].m_pShader = pPass->GetShader(static_cast<int32_t>(i));
    }

    SPipelineStageState* CTechniqueStatePassState::GetStage(int32_t iStage)
    {
        return IsValidPipelineStage(iStage) ? &m_Pipeline.m_Stages[iStage] : nullptr;
    }

    const SPipelineStageState* CTechniqueStatePassState::GetStage(int32_t iStage) const
    {
        return IsValidPipelineStage(iStage) ? &m_Pipeline.m_Stages[iStage] : nullptr;
    }

    // Returns an address inside this pass state, so it is valid only as long as the pass state
    // lives; null for an invalid stage.
    SPipelineStageStateConstantBuffers* CTechniqueStatePassState::GetConstantBuffers(int32_t iStage)
    {
        SPipelineStageState* pStage = GetStage(iStage);
        return pStage != nullptr ? &pStage->m_ConstantBuffers : nullptr;
    }

    SShaderResourceStateBuffer* CTechniqueStatePassState::GetShaderResources(int32_t iStage)
    {
        SPipelineStageState* pStage = GetStage(iStage);
        return pStage != nullptr ? &pStage->m_ShaderResources : nullptr;
    }

    CTechniqueState::CTechniqueState() : CAsset(ASSET_KIND_TECHNIQUE_STATE)
    {
        // Main thread only, as every technique state is made.
        static uint64_t s_uiLastSerial = 0;
        // Incremented before use: the first state made gets 1, the second 2.
        m_uiSerial = ++s_uiLastSerial;
    }

    CTechniqueState::~CTechniqueState() { m_Passes.DeleteAll(); }

    void CTechniqueState::AddPass(CTechniqueStatePassState* pTechniqueStatePass)
    {
        KV_ASSERT(pTechniqueStatePass != nullptr);
        if (pTechniqueStatePass == nullptr)
            return;
        // The pass goes into both the graph and the owning list; adding to just one would make
        // IsConsistent fail.
        AddNode(pTechniqueStatePass);
        m_Passes.Add(pTechniqueStatePass);
    }

    CTechniqueStatePassState* CTechniqueState::GetPass(uint32_t uiIndex) const
    {
        // A state with fewer pass states than its technique comes from content (the reader says so at load):
        // its users find null.
        return uiIndex < m_Passes.GetSize() ? m_Passes.Get(uiIndex) : nullptr;
    }

    bool CTechniqueState::IsConsistent() const
    {
        // With three passes in the technique and two pass states here, the result is false. The
        // null test comes first because the technique is read right after it.
        return m_pTechnique != nullptr && PassCount() == m_pTechnique->PassCount() && PassCount() == GetNodeCount();
    }

    // strFault is written only on failure, as a phrase to follow the state's name. With
    // bShadersMade false, the tests that look at shaders are left out and only the structure is
    // judged.
    bool CanDrawToBackBuffer(const CTechniqueState& state, bool bShadersMade, std::string& strFault)
    {
        const CTechnique* pTechnique = state.GetTechnique();
        // The test for zero passes also protects the index of the last pass below, where 0 - 1
        // would wrap around in unsigned arithmetic.
        if (pTechnique == nullptr || !state.IsConsistent() || pTechnique->PassCount() == 0)
        {
            strFault = "does not match its technique";
            return false;
        }
        // When shaders are made, this loop also ensures that the last pass and its pixel shader
        // are not null, which the register test at the end relies on.
        for (uint32_t i = 0; i < pTechnique->PassCount() && bShadersMade; ++i)
        {
            const CTechniquePass* pPass = pTechnique->GetPass(i);
            if (pPass == nullptr || pPass->m_pVertexShader == nullptr || pPass->m_pPixelShader == nullptr)
            {
                strFault = "has a pass (" + (pPass != nullptr ? pPass->GetName() : std::string("?")) + ") without its vertex or pixel shader";
                return false;
            }
        }
        const CTechniquePass* pLast = pTechnique->GetPass(pTechnique->PassCount() - 1);
        const std::vector<int32_t>& outputs = pLast->GetOutputCodes();
        if (std::find(outputs.begin(), outputs.end(), int32_t{RENDER_GRAPH_BACKBUFFER}) == outputs.end())
        {
            strFault = "ends with a pass (" + pLast->GetName() + ") that does not write BACKBUFFER";
            return false;
        }
        const std::vector<int32_t>& inputs = pLast->GetInputCodes();
        if (inputs.empty())
        {
            strFault = "ends with a pass (" + pLast->GetName() + ") that READS no target";
            return false;
        }
        if (!bShadersMade)
            return true;
        // A target read into register r reaches the shader only through a texture the shader declares there.
        for (const SShaderResource* pResource : pLast->m_pPixelShader->GetShaderResources())
            if (pResource != nullptr && pResource->GetRegister() >= 0 && static_cast<size_t>(pResource->GetRegister()) < inputs.size())
                return true;
        strFault = "ends with a pass (" + pLast->GetName() + ") whose pixel shader " + pLast->m_pPixelShader->GetName() +
                   " declares no texture on a register the pass reads into";
        return false;
    }
}
