#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Graph.h"
#include "Graphics/kv_RenderGraphResourceManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    class CShader;
    class CVertexShader;
    class CGeometryShader;
    class CPixelShader;
    class CRasterizerState;
    class CBlendState;
    class CDepthStencilState;
    class CSamplerState;
    class CPipelineState;
    class CPass;

    enum EPassBlendMode : int32_t
    {
        PASS_BLEND_NONE = 0,
        PASS_BLEND_OPAQUE = 1,
        PASS_BLEND_ALPHA = 2,
        PASS_BLEND_ADDITIVE = 3,
        PASS_BLEND_ACCUMULATE = 4,
    };

    // One pass of a technique: its shaders and states (references into the
    // device-children registry), the targets it reads and writes, its blend
    // mode and the passes it takes input from. Deleted by its technique.
    class CTechniquePass : public CAsset, public CGraphNode
    {
    public:
        CTechniquePass() : CAsset(ASSET_KIND_TECHNIQUE_PASS) {}
        // The samplers belong to the device: only the list's block goes.
        ~CTechniquePass() override = default;

        CTechniquePass(const CTechniquePass&) = delete;
        CTechniquePass& operator=(const CTechniquePass&) = delete;

        void AddInput(int32_t iCode) { m_InputCodes.push_back(iCode); }
        void AddOutput(int32_t iCode) { m_OutputCodes.push_back(iCode); }
        const std::vector<int32_t>& GetInputCodes() const { return m_InputCodes; }
        const std::vector<int32_t>& GetOutputCodes() const { return m_OutputCodes; }
        void SetBlendMode(int32_t iMode) { m_iBlendMode = iMode; }
        int32_t GetBlendMode() const { return m_iBlendMode; }
        void AddSamplerState(CSamplerState* pSampler) { m_Samplers.Add(pSampler); }
        const CArrayPtr<CSamplerState>& GetSamplers() const { return m_Samplers; }

        // Both copy the state's three shaders and three fixed-function states into
        // the pass. SetPass also remembers the pass; a null argument (a name the
        // registry does not know) changes nothing.
        void SetPipelineState(CPipelineState* pState);
        void SetPass(CPass* pPass);
        CPass* GetPass() const { return m_pPass; }
        CPipelineState* GetPipelineState() const { return m_pPipelineState; }

        // Stage 0 the vertex shader, 3 the geometry shader, 4 the pixel shader;
        // null for every other stage.
        CShader* GetShader(int32_t iStage) const;
        // A pass without a vertex shader (unknown, or not made from its blobs)
        // cannot draw and is skipped.
        bool IsDrawable() const { return m_pVertexShader != nullptr; }

        CVertexShader* m_pVertexShader = nullptr;
        CPixelShader* m_pPixelShader = nullptr;
        CGeometryShader* m_pGeometryShader = nullptr;
        CRasterizerState* m_pRasterizerState = nullptr;
        CBlendState* m_pBlendState = nullptr;
        CDepthStencilState* m_pDepthStencilState = nullptr;

    private:
        std::vector<int32_t> m_InputCodes;
        std::vector<int32_t> m_OutputCodes;
        int32_t m_iBlendMode = PASS_BLEND_NONE;
        CPass* m_pPass = nullptr;
        CPipelineState* m_pPipelineState = nullptr;
        CArrayPtr<CSamplerState> m_Samplers;
    };

    // An ordered list of technique passes, also kept as graph nodes (the same
    // order). Drawing runs the passes in list order. Owns its passes.
    class CTechnique : public CGraph, public CNamed
    {
    public:
        CTechnique() = default;
        ~CTechnique() override;

        CTechnique(const CTechnique&) = delete;
        CTechnique& operator=(const CTechnique&) = delete;

        // Takes ownership; appends the pass and its graph node.
        void AddPass(CTechniquePass* pPass);
        // The first pass whose name equals the given one ignoring case.
        CTechniquePass* FindPass(const std::string& name) const;
        // Null past the last pass.
        CTechniquePass* GetPass(uint32_t i) const { return i < m_Passes.GetCount() ? m_Passes.Get(i) : nullptr; }
        uint32_t PassCount() const { return m_Passes.GetCount(); }
        const CArrayPtr<CTechniquePass>& GetPasses() const { return m_Passes; }

    private:
        CArrayPtr<CTechniquePass> m_Passes;
    };
}
