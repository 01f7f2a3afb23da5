#include "Graphics/kv_TechniqueState.h"

#include "Core/kv_Assert.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_Technique.h"

namespace Korvane
{
    SPipelineStageStateConstantBuffers::~SPipelineStageStateConstantBuffers() { m_Buffers.DeleteAll(); }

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

    void SShaderResourceState::SetResolver(CShaderResourceResolver* pResolver)
    {
        if (pResolver != m_pResolver)
            delete m_pResolver;
        m_pResolver = pResolver;
    }

    CShaderResourceView* SShaderResourceState::Resolve() const { return m_pResolver != nullptr ? m_pResolver->Resolve() : nullptr; }

    int32_t SShaderResourceState::GetRegister() const { return m_pShaderResource != nullptr ? m_pShaderResource->GetRegister() : -1; }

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

    CTechniqueStatePassState::CTechniqueStatePassState(CTechniquePass* pPass) : m_pTechniquePass(pPass)
    {
        for (uint32_t i = 0; i < PIPELINE_STAGE_COUNT; ++i)
            m_Pipeline.m_Stages[i].m_iStage = static_cast<int32_t>(i);
        if (pPass == nullptr)
            return;
        m_Pipeline.m_pRasterizerState = pPass->m_pRasterizerState;
        m_Pipeline.m_pDepthStencilState = pPass->m_pDepthStencilState;
        m_Pipeline.m_pBlendState = pPass->m_pBlendState;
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
        m_uiSerial = ++s_uiLastSerial;
    }

    CTechniqueState::~CTechniqueState() { m_Passes.DeleteAll(); }

    void CTechniqueState::AddPass(CTechniqueStatePassState* pTechniqueStatePass)
    {
        KV_ASSERT(pTechniqueStatePass != nullptr);
        if (pTechniqueStatePass == nullptr)
            return;
        AddNode(pTechniqueStatePass);
        m_Passes.Add(pTechniqueStatePass);
    }

    CTechniqueStatePassState* CTechniqueState::GetPass(uint32_t uiIndex) const
    {
        KV_ASSERT(uiIndex < m_Passes.GetSize());
        return uiIndex < m_Passes.GetSize() ? m_Passes.Get(uiIndex) : nullptr;
    }

    bool CTechniqueState::IsConsistent() const
    {
        return m_pTechnique != nullptr && PassCount() == m_pTechnique->PassCount() && PassCount() == GetNodeCount();
    }
}
