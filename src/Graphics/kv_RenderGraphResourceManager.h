#pragma once

#include "Graphics/kv_RenderResource.h"

#include <cstdint>
#include <vector>

namespace Korvane
{
    class CGraphicsDevice;
    class CRenderOutput;
    class CShaderResourceView;
    class CTechniquePass;
    class CViewport;

    // What a technique pass reads and writes. BACKBUFFER is only written, FINAL
    // only read.
    enum ERenderGraphTarget : int
    {
        RENDER_GRAPH_COLOR = 0,
        RENDER_GRAPH_HISTORY = 1,
        RENDER_GRAPH_BACKBUFFER = 2,
        RENDER_GRAPH_FINAL = 3,
    };

    // A new set of the given type, filled by CreateRenderResourceOfType.
    CRenderResource* NewRenderResource(ERenderTargetType type, CRenderOutput& renderOutput);
    // Off-screen: a canvas-sized colour target of the render output. Frame
    // buffer: the back buffer of the render output's swap chain. Any other type
    // is reported and leaves the set empty.
    void CreateRenderResourceOfType(ERenderTargetType type, CRenderOutput& renderOutput, CRenderResource& set);
    // Completes a set around a colour texture: its render-target view, a depth
    // buffer and a viewport of the texture's size. Takes over the texture and the
    // shader-resource view (which may be null).
    void BuildRenderResource(CGraphicsDevice& device, CTexture2D* pTexture, CShaderResourceView* pShaderResourceView, bool bFrameBuffer,
                             CRenderResource& set);

    // The five target sets every pass draws into: ping-pong A and B, which
    // alternate between passes; accumulation X and Y, which alternate between
    // frames and keep the previous frame's history image; and the frame buffer.
    // A pass names codes (ERenderGraphTarget); PreparePass turns them into sets.
    class CRenderGraphResourceManager
    {
    public:
        CRenderGraphResourceManager() = default;
        ~CRenderGraphResourceManager();
        CRenderGraphResourceManager(const CRenderGraphResourceManager&) = delete;
        CRenderGraphResourceManager& operator=(const CRenderGraphResourceManager&) = delete;

        // Builds A, B, X and Y off-screen and the frame buffer, in that order,
        // through the render output's device, then clears the accumulation pair.
        // A second call first releases what the first one built.
        void Initialize(CRenderOutput& renderOutput);
        // Frame buffer, Y, X, B, then A: each set released and deleted.
        void Release();
        // X then Y to black, depth 1, stencil 0.
        void ClearAccumulation();
        // Binds target 0 of the set with its depth buffer, and its viewport when
        // asked.
        void BindRenderResource(CRenderResource* pSet, bool bWithViewport);

        // Once per frame before anything renders: the accumulation clear when no
        // pass wrote the history since the last one, the parity flip, A, B and
        // the frame buffer cleared, the ping-pong write target bound.
        void BeginFrame();
        // Before each pass draws: binds the set of its first output code and,
        // for each input code, a set's shader resource at pixel register i (i
        // counting every input). bAdvancePingPong is the pass's ping-pong
        // buffering. Before Initialize, or after Release, nothing happens.
        void PreparePass(bool bAdvancePingPong, const std::vector<int>& outputCodes, const std::vector<int>& inputCodes);
        // The same with the pass's codes; its CPass's BUFFERING PINGPONG advances
        // the ping-pong pair.
        void PreparePass(const CTechniquePass& pass);
        // The viewport a BACKBUFFER pass draws with (the present rectangle, kept
        // by the render output); null leaves the viewport as it is. A present
        // technique whose first passes draw into the canvas thus still lands
        // in the rectangle.
        void SetBackBufferViewport(CViewport* pViewport) { m_pBackBufferViewport = pViewport; }

        bool IsInitialized() const { return m_pDevice != nullptr; }
        CRenderResource* GetPingPongA() const { return m_pPingPongA; }
        CRenderResource* GetPingPongB() const { return m_pPingPongB; }
        CRenderResource* GetAccumulationX() const { return m_pAccumulationX; }
        CRenderResource* GetAccumulationY() const { return m_pAccumulationY; }
        CRenderResource* GetFrameBuffer() const { return m_pFrameBuffer; }
        bool GetPingPongSelector() const { return m_bPingPongSelector; }
        bool GetAccumulationParity() const { return m_bAccumulationParity; }
        int GetLastOutputCode() const { return m_iLastOutputCode; }
        bool IsAccumulationWritten() const { return m_bAccumulationWritten; }
        bool IsAccumulationCleared() const { return m_bAccumulationCleared; }

    private:
        // True when the set can be cleared or bound; reports a set without
        // targets or depth view.
        static bool IsUsable(const CRenderResource* pSet);
        void ClearSet(CRenderResource* pSet);
        static void DeleteSet(CRenderResource*& pSet);
        CRenderResource* PingPongWriteTarget() const { return m_bPingPongSelector ? m_pPingPongA : m_pPingPongB; }
        CRenderResource* PingPongReadTarget() const { return m_bPingPongSelector ? m_pPingPongB : m_pPingPongA; }
        CRenderResource* HistoryWriteTarget() const { return m_bAccumulationParity ? m_pAccumulationX : m_pAccumulationY; }
        CRenderResource* HistoryReadTarget() const { return m_bAccumulationParity ? m_pAccumulationY : m_pAccumulationX; }

        CRenderResource* m_pPingPongA = nullptr;
        CRenderResource* m_pPingPongB = nullptr;
        bool m_bPingPongSelector = false;
        CRenderResource* m_pAccumulationX = nullptr;
        CRenderResource* m_pAccumulationY = nullptr;
        bool m_bAccumulationParity = false;
        CRenderResource* m_pFrameBuffer = nullptr;
        int m_iLastOutputCode = RENDER_GRAPH_COLOR;
        bool m_bAccumulationWritten = false;
        bool m_bAccumulationCleared = false;
        // The render output's device, held from Initialize to Release.
        CGraphicsDevice* m_pDevice = nullptr;
        CViewport* m_pBackBufferViewport = nullptr; // not owned
    };
}
