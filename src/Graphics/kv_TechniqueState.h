#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Graph.h"
#include "Core/kv_Named.h"
#include "Graphics/kv_ShaderVariableState.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CShader;
    class CShaderResourceResolver;
    class CShaderResourceView;
    class CTechnique;
    class CTechniquePass;
    class CRasterizerState;
    class CDepthStencilState;
    class CBlendState;
    struct SShaderResource;

    inline constexpr uint32_t PIPELINE_STAGE_COUNT = 6;

    // The constant-buffer states of one stage; the i-th fills the stage shader's
    // i-th constant buffer. Owns them.
    struct SPipelineStageStateConstantBuffers : public CNamed
    {
        SPipelineStageStateConstantBuffers() = default;
        ~SPipelineStageStateConstantBuffers() override;

        SPipelineStageStateConstantBuffers(const SPipelineStageStateConstantBuffers&) = delete;
        SPipelineStageStateConstantBuffers& operator=(const SPipelineStageStateConstantBuffers&) = delete;

        void AddBuffer(SPipelineStageStateConstantBuffer* pBuffer) { m_Buffers.Add(pBuffer); }
        // Null past the last buffer.
        SPipelineStageStateConstantBuffer* GetBuffer(uint32_t i) const { return i < m_Buffers.GetCount() ? m_Buffers.Get(i) : nullptr; }
        uint32_t GetBufferCount() const { return m_Buffers.GetCount(); }
        const CArrayPtr<SPipelineStageStateConstantBuffer>& GetBuffers() const { return m_Buffers; }

        // The first variable state, over the buffers in order, whose shader
        // variable has the semantic; null when none has.
        SShaderVariableState* FindVariableStateBySemantic(int32_t iSemantic) const;

        CArrayPtr<SPipelineStageStateConstantBuffer> m_Buffers;
    };

    // One texture binding of a stage: the shader's resource it binds (null when
    // the shader has none of that name) and the resolver that finds the view
    // (owned; null for an unknown evaluator).
    struct SShaderResourceState : public CNamed
    {
        SShaderResourceState(const std::string& name, const std::string& resourceName, SShaderResource* pResource);
        ~SShaderResourceState() override;

        SShaderResourceState(const SShaderResourceState&) = delete;
        SShaderResourceState& operator=(const SShaderResourceState&) = delete;

        const std::string& GetResourceName() const { return m_ResourceName; }
        SShaderResource* GetShaderResource() const { return m_pShaderResource; }
        CShaderResourceResolver* GetResolver() const { return m_pResolver; }
        // Takes ownership; a resolver held before is deleted.
        void SetResolver(CShaderResourceResolver* pResolver);

        // The view to bind: null (bind nothing) without a resolver or when the
        // resolver has nothing.
        CShaderResourceView* Resolve() const;
        // The register to bind at; -1 when the shader has no such resource, so
        // there is no slot to bind.
        int32_t GetRegister() const;
        // Null when the state can bind, else what keeps it from binding a view
        // (for the load report).
        const char* GetProblem() const;

        std::string m_ResourceName; // upper-cased
        CShaderResourceResolver* m_pResolver = nullptr;
        SShaderResource* m_pShaderResource; // not owned
    };

    // The resource states of one stage, in script order. Owns them.
    struct SShaderResourceStateBuffer
    {
        SShaderResourceStateBuffer() = default;
        ~SShaderResourceStateBuffer();

        SShaderResourceStateBuffer(const SShaderResourceStateBuffer&) = delete;
        SShaderResourceStateBuffer& operator=(const SShaderResourceStateBuffer&) = delete;

        void AddState(SShaderResourceState* pState) { m_States.Add(pState); }
        uint32_t GetStateCount() const { return m_States.GetCount(); }
        SShaderResourceState* GetState(uint32_t i) const { return i < m_States.GetCount() ? m_States.Get(i) : nullptr; }
        const CArrayPtr<SShaderResourceState>& GetStates() const { return m_States; }

        CArrayPtr<SShaderResourceState> m_States;
    };

    // What one pass state sets on one stage.
    struct SPipelineStageState
    {
        SShaderVariableState* FindVariableStateBySemantic(int32_t iSemantic) const
        {
            return m_ConstantBuffers.FindVariableStateBySemantic(iSemantic);
        }

        int32_t m_iStage = 0;
        CShader* m_pShader = nullptr; // the pass's shader of the stage; not owned
        SPipelineStageStateConstantBuffers m_ConstantBuffers;
        SShaderResourceStateBuffer m_ShaderResources;
    };

    // The fixed-function states (copied from the technique pass; any may be
    // null) and one record per stage code 0-5.
    struct SPassPipelineState
    {
        CRasterizerState* m_pRasterizerState = nullptr;
        CDepthStencilState* m_pDepthStencilState = nullptr;
        CBlendState* m_pBlendState = nullptr;
        SPipelineStageState m_Stages[PIPELINE_STAGE_COUNT];
    };

    // One pass of a technique state: the values and bindings for one technique
    // pass, stage by stage.
    class CTechniqueStatePassState : public CGraphNode, public CNamed
    {
    public:
        // Copies the pass's three states and puts its shaders at stages 0, 3 and
        // 4. A null pass leaves every record empty.
        explicit CTechniqueStatePassState(CTechniquePass* pPass);
        ~CTechniqueStatePassState() override = default;

        CTechniqueStatePassState(const CTechniqueStatePassState&) = delete;
        CTechniqueStatePassState& operator=(const CTechniqueStatePassState&) = delete;

        CTechniquePass* GetTechniquePass() const { return m_pTechniquePass; }
        const SPassPipelineState& GetPipeline() const { return m_Pipeline; }
        SPassPipelineState& GetPipeline() { return m_Pipeline; }

        // Null for a code outside 0-5 (a script's STAGE naming no stage).
        SPipelineStageState* GetStage(int32_t iStage);
        const SPipelineStageState* GetStage(int32_t iStage) const;
        SPipelineStageStateConstantBuffers* GetConstantBuffers(int32_t iStage);
        SShaderResourceStateBuffer* GetShaderResources(int32_t iStage);

    private:
        SPassPipelineState m_Pipeline;
        CTechniquePass* m_pTechniquePass; // not owned
    };

    // One drawable instance of a technique: per technique pass, the values of
    // its shaders' variables and the resolvers of its textures. An asset; the
    // technique (and its effect) must outlive it.
    class CTechniqueState : public CAsset, public CGraph
    {
    public:
        CTechniqueState();
        ~CTechniqueState() override;

        CTechniqueState(const CTechniqueState&) = delete;
        CTechniqueState& operator=(const CTechniqueState&) = delete;

        void SetTechnique(CTechnique* pTechnique) { m_pTechnique = pTechnique; }
        CTechnique* GetTechnique() const { return m_pTechnique; }

        // Takes ownership; appends the pass state and its graph node. A null
        // pass state is reported and not added.
        void AddPass(CTechniqueStatePassState* pTechniqueStatePass);
        // Null past the last pass state.
        CTechniqueStatePassState* GetPass(uint32_t uiIndex) const;
        uint32_t PassCount() const { return m_Passes.GetSize(); }
        // Pass count, the technique's pass count and the node count agree.
        bool IsConsistent() const;
        // A number no other technique state of the process ever had: what a
        // user caches may be keyed on it, never on the state's address, which
        // a later state can reuse.
        uint64_t GetSerial() const { return m_uiSerial; }

        CArrayPtr<CTechniqueStatePassState> m_Passes;

    private:
        CTechnique* m_pTechnique = nullptr; // not owned
        uint64_t m_uiSerial = 0;
    };

    // Whether the technique state can draw the canvas into the window: its passes consistent with the technique,
    // the last pass writing BACKBUFFER and reading a target. With bShadersMade (content from which shaders are
    // made) every pass must also have its vertex and pixel shaders, and the last pass's pixel shader must declare
    // a texture on a register the pass reads into. False with the fault in strFault.
    bool CanDrawToBackBuffer(const CTechniqueState& state, bool bShadersMade, std::string& strFault);
}
