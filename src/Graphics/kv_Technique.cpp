/*
 * Fills technique passes from pipeline states and keeps a technique's passes in drawing order.
 * SetPass goes through SetPipelineState, so both leave the pass with its own pointers to the
 * shaders and states.
 */
#include "Graphics/kv_Technique.h"

#include "Core/kv_String.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_Shader.h"

namespace Korvane
{
    void CTechniquePass::SetPipelineState(CPipelineState* pState)
    {
        if (pState == nullptr)
            return;
        // The pointers are copied once: a later change to the pipeline state reaches this pass
        // only when it is set again.
        m_pPipelineState = pState;
        m_pVertexShader = pState->m_pVertexShader;
        m_pPixelShader = pState->m_pPixelShader;
        m_pGeometryShader = pState->m_pGeometryShader;
        m_pRasterizerState = pState->m_pRasterizerState;
        m_pBlendState = pState->m_pBlendState;
        m_pDepthStencilState = pState->m_pDepthStencilState;
    }

    void CTechniquePass::SetPass(CPass* pPass)
    {
        if (pPass == nullptr)
            return;
        m_pPass = pPass;
        // If the pass has no pipeline state, the shaders and states set earlier stay.
        SetPipelineState(pPass->GetPipelineState());
    }

    CShader* CTechniquePass::GetShader(int32_t iStage) const
    {
        switch (iStage)
        {
        case STAGE_VERTEX:
            return m_pVertexShader;
        case STAGE_GEOMETRY:
            return m_pGeometryShader;
        case STAGE_PIXEL:
            return m_pPixelShader;
        default:
            return nullptr;
        }
    }

    CTechnique::~CTechnique() { m_Passes.DeleteAll(); }

    void CTechnique::AddPass(CTechniquePass* pPass)
    {
        if (pPass == nullptr)
            return;
        // Node and list entry are added together so that both keep the same order.
        AddNode(pPass);
        m_Passes.Add(pPass);
    }

    CTechniquePass* CTechnique::FindPass(const std::string& name) const
    {
        for (CTechniquePass* pPass : m_Passes)
            if (pPass != nullptr && EqualsNoCase(pPass->GetName(), name))
                return pPass;
        return nullptr;
    }
}
