#pragma once

#include "Core/kv_Named.h"

#include <cstdint>

namespace Korvane
{
    class CVertexShader;
    class CGeometryShader;
    class CPixelShader;
    class CRasterizerState;
    class CBlendState;
    class CDepthStencilState;

    // The shaders and fixed-function states one draw sets. Every reference
    // points into the device-children registry, which also owns the state.
    class CPipelineState : public CNamed
    {
    public:
        CPipelineState() = default;
        ~CPipelineState() override = default;

        CPipelineState(const CPipelineState&) = delete;
        CPipelineState& operator=(const CPipelineState&) = delete;

        CVertexShader* m_pVertexShader = nullptr;
        CPixelShader* m_pPixelShader = nullptr;
        CGeometryShader* m_pGeometryShader = nullptr; // null when the stage is unused
        CRasterizerState* m_pRasterizerState = nullptr;
        CBlendState* m_pBlendState = nullptr;
        CDepthStencilState* m_pDepthStencilState = nullptr;
    };

    enum EPassBuffering : int32_t
    {
        PASS_BUFFERING_NONE = 0,
        PASS_BUFFERING_PINGPONG = 1,
    };

    // A pipeline state and whether drawing it advances the ping-pong targets.
    // Owned by the device-children registry.
    class CPass : public CNamed
    {
    public:
        CPass() = default;
        ~CPass() override = default;

        CPass(const CPass&) = delete;
        CPass& operator=(const CPass&) = delete;

        int32_t GetBuffering() const { return m_iBuffering; }
        void SetBuffering(int32_t iBuffering) { m_iBuffering = iBuffering; }
        CPipelineState* GetPipelineState() const { return m_pPipelineState; }
        void SetPipelineState(CPipelineState* pState) { m_pPipelineState = pState; }

    private:
        int32_t m_iBuffering = PASS_BUFFERING_NONE;
        CPipelineState* m_pPipelineState = nullptr; // not owned
    };
}
