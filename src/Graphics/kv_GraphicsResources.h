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

    // The named device objects scripts refer to: textures and render states, plus
    // the default sampler every draw binds. Everything in the lists belongs to the
    // registry; the sampler is only referred to (the device owns samplers).
    // Shaders, pipeline states and passes get their lists with their classes.
    class CGraphicsDeviceChildren
    {
    public:
        CGraphicsDeviceChildren() = default;
        // Deletes what is still held, also what was added after a ReleaseAll.
        ~CGraphicsDeviceChildren();

        CGraphicsDeviceChildren(const CGraphicsDeviceChildren&) = delete;
        CGraphicsDeviceChildren& operator=(const CGraphicsDeviceChildren&) = delete;

        // Each returns its argument. Only a texture must not be null; a null
        // state (a failed creation) is kept in its place and never found.
        CTexture2D* AddTexture(CTexture2D* pTexture);
        CBlendState* AddBlendState(CBlendState* pState);
        CDepthStencilState* AddDepthStencilState(CDepthStencilState* pState);
        CRasterizerState* AddRasterizerState(CRasterizerState* pState);

        // The first object whose name equals the given one ignoring case; null
        // when none does. Textures are reached through their texture assets.
        CBlendState* FindBlendState(const std::string& name) const;
        CDepthStencilState* FindDepthStencilState(const std::string& name) const;
        CRasterizerState* FindRasterizerState(const std::string& name) const;

        void SetDefaultSamplerState(CSamplerState* pSampler) { m_pDefaultSamplerState = pSampler; }
        CSamplerState* GetDefaultSamplerState() const { return m_pDefaultSamplerState; }

        const CArrayPtr<CTexture2D>& GetTextures() const { return m_Textures; }
        const CArrayPtr<CBlendState>& GetBlendStates() const { return m_BlendStates; }
        const CArrayPtr<CDepthStencilState>& GetDepthStencilStates() const { return m_DepthStencilStates; }
        const CArrayPtr<CRasterizerState>& GetRasterizerStates() const { return m_RasterizerStates; }

        // Deletes everything the lists hold and empties them; the default sampler
        // stays. The lists may be filled again afterwards.
        void ReleaseAll();

    private:
        CArrayPtr<CTexture2D> m_Textures;
        CArrayPtr<CBlendState> m_BlendStates;
        CArrayPtr<CDepthStencilState> m_DepthStencilStates;
        CArrayPtr<CRasterizerState> m_RasterizerStates;
        CSamplerState* m_pDefaultSamplerState = nullptr; // not owned
    };
}
