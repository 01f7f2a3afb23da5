#pragma once

#include "Core/kv_ArrayPtr.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CTexture2D;
    class CBlendState;
    class CDepthStencilState;
    class CRasterizerState;
    class CSamplerState;
    class CVertexShader;
    class CPixelShader;
    class CGeometryShader;
    class CPipelineState;
    class CPass;

    // The named device objects scripts refer to: shaders of the three used
    // stages, textures, render states, pipeline states and passes, plus the
    // default sampler every draw binds. Everything in the lists belongs to the
    // registry; the sampler is only referred to (the device owns samplers).
    class CGraphicsDeviceChildren
    {
    public:
        CGraphicsDeviceChildren() = default;
        // Deletes what is still held, also what was added after a ReleaseAll.
        ~CGraphicsDeviceChildren();

        CGraphicsDeviceChildren(const CGraphicsDeviceChildren&) = delete;
        CGraphicsDeviceChildren& operator=(const CGraphicsDeviceChildren&) = delete;

        // Each returns its argument. A texture, pipeline state or pass must not
        // be null; a null shader or state (a failed creation) is kept in its place
        // and never found.
        CVertexShader* AddVertexShader(CVertexShader* pShader);
        CPixelShader* AddPixelShader(CPixelShader* pShader);
        CGeometryShader* AddGeometryShader(CGeometryShader* pShader);
        CPipelineState* AddPipelineState(CPipelineState* pPipelineState);
        CPass* AddPass(CPass* pPassState);
        CTexture2D* AddTexture(CTexture2D* pTexture);
        CBlendState* AddBlendState(CBlendState* pState);
        CDepthStencilState* AddDepthStencilState(CDepthStencilState* pState);
        CRasterizerState* AddRasterizerState(CRasterizerState* pState);

        // The first object whose name equals the given one ignoring case; null
        // when none does. Textures are reached through their texture assets.
        CBlendState* FindBlendState(const std::string& name) const;
        CDepthStencilState* FindDepthStencilState(const std::string& name) const;
        CRasterizerState* FindRasterizerState(const std::string& name) const;
        CVertexShader* FindVertexShader(const std::string& name) const;
        CPixelShader* FindPixelShader(const std::string& name) const;
        CGeometryShader* FindGeometryShader(const std::string& name) const;
        CPipelineState* FindPipelineState(const std::string& name) const;
        CPass* FindPass(const std::string& name) const;

        void SetDefaultSamplerState(CSamplerState* pSampler) { m_pDefaultSamplerState = pSampler; }
        CSamplerState* GetDefaultSamplerState() const { return m_pDefaultSamplerState; }

        const CArrayPtr<CTexture2D>& GetTextures() const { return m_Textures; }
        const CArrayPtr<CBlendState>& GetBlendStates() const { return m_BlendStates; }
        const CArrayPtr<CDepthStencilState>& GetDepthStencilStates() const { return m_DepthStencilStates; }
        const CArrayPtr<CRasterizerState>& GetRasterizerStates() const { return m_RasterizerStates; }
        const CArrayPtr<CVertexShader>& GetVertexShaders() const { return m_VertexShaders; }
        const CArrayPtr<CPixelShader>& GetPixelShaders() const { return m_PixelShaders; }
        const CArrayPtr<CGeometryShader>& GetGeometryShaders() const { return m_GeometryShaders; }
        const CArrayPtr<CPipelineState>& GetPipelineStates() const { return m_PipelineStates; }
        const CArrayPtr<CPass>& GetPasses() const { return m_Passes; }

        // Deletes everything the lists hold and empties them, in the order
        // rasterizer, depth-stencil and blend states, pipeline states, passes,
        // pixel, geometry and vertex shaders, textures; the default sampler stays.
        // The lists may be filled again afterwards.
        void ReleaseAll();

    private:
        CArrayPtr<CVertexShader> m_VertexShaders;
        CArrayPtr<CPixelShader> m_PixelShaders;
        CArrayPtr<CGeometryShader> m_GeometryShaders;
        CArrayPtr<CTexture2D> m_Textures;
        CArrayPtr<CBlendState> m_BlendStates;
        CArrayPtr<CDepthStencilState> m_DepthStencilStates;
        CArrayPtr<CRasterizerState> m_RasterizerStates;
        CArrayPtr<CPipelineState> m_PipelineStates;
        CArrayPtr<CPass> m_Passes;
        CSamplerState* m_pDefaultSamplerState = nullptr; // not owned
    };
}
