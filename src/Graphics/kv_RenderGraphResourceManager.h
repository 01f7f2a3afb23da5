#pragma once

#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_RenderResource.h"

#include <cstdint>
#include <vector>

namespace Korvane
{
    class CGeometry;
    class CGraphicsDevice;
    class CRenderOutput;
    class CShaderResourceView;
    class CTechniquePass;
    class CViewport;
    struct SPassPipelineState;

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
    CRenderResource* NewRenderResource(ERenderTargetType type, CRenderOutput& renderOutput, bool bWithDepth = true);
    // Off-screen: a canvas-sized colour target of the render output. Frame
    // buffer: the back buffer of the render output's swap chain. Any other type
    // is reported and leaves the set empty.
    void CreateRenderResourceOfType(ERenderTargetType type, CRenderOutput& renderOutput, CRenderResource& set, bool bWithDepth = true);
    // Completes a set around a colour texture: its render-target view, a
    // viewport of the texture's size and, when asked, a depth buffer. Takes over
    // the texture and the shader-resource view (which may be null).
    void BuildRenderResource(CGraphicsDevice& device, CTexture2D* pTexture, CShaderResourceView* pShaderResourceView, bool bFrameBuffer,
                             CRenderResource& set, bool bWithDepth = true);
    // A depth buffer of the set's colour size for a set that has none; false
    // when the device makes none.
    bool AddDepthBuffer(CGraphicsDevice& device, CRenderResource& set);

    // What one pass's draw does to the target it writes, as far as its states
    // and its geometry tell.
    struct SPassDraw
    {
        // Drawn over one of the engine's full-screen quads.
        bool m_bFullScreenQuad = false;
        // Writes every pixel of its viewport without reading the target: a
        // full-screen quad with a pixel shader and no geometry shader, without
        // blending, alpha to coverage, culling, scissor or depth and stencil,
        // writing every colour channel. The pass names each of its states.
        bool m_bOverwritesViewport = false;
        // Neither tests nor writes depth or stencil (the pass names a
        // depth-stencil state with both off).
        bool m_bWithoutDepth = false;
    };
    SPassDraw DescribePassDraw(const SPassPipelineState& pipeline, const CGeometry& geometry);

    // The surface work of one frame, counted by the render graph from one
    // BeginFrame to the next.
    struct SFrameWork
    {
        uint32_t m_uiColorClears = 0;
        uint32_t m_uiDepthClears = 0;
        uint32_t m_uiDraws = 0;
        uint32_t m_uiFullScreenPasses = 0;
    };

    // The five target sets every pass draws into: ping-pong A and B, which
    // alternate between passes; accumulation X and Y, which alternate between
    // frames and keep the previous frame's history image; and the frame buffer.
    // A pass names codes (ERenderGraphTarget); PreparePass turns them into sets.
    //
    // Every read of a set sees what clearing A, B and the frame buffer at each
    // BeginFrame would give (black, depth at the far plane, wherever nothing
    // drew this frame), but a clear is only made where it changes a picture: a
    // set owes its clears from BeginFrame on and pays them when a pass reads it,
    // when the swap chain presents it, or at the first draw into it that does
    // not overwrite all of it (colour) or that may test depth (depth). Sets
    // that nothing depth-tests (the frame buffer, the accumulation pair) get
    // their depth buffer at their first draw that may use one.
    class CRenderGraphResourceManager : public IDrawListener
    {
    public:
        CRenderGraphResourceManager() = default;
        ~CRenderGraphResourceManager() override;
        CRenderGraphResourceManager(const CRenderGraphResourceManager&) = delete;
        CRenderGraphResourceManager& operator=(const CRenderGraphResourceManager&) = delete;

        // Builds A, B, X and Y off-screen and the frame buffer, in that order,
        // through the render output's device, then clears the accumulation pair.
        // A second call first releases what the first one built.
        void Initialize(CRenderOutput& renderOutput);
        // Frame buffer, Y, X, B, then A: each set released and deleted.
        void Release();
        // X then Y to black, and their depth buffers (if made) to depth 1,
        // stencil 0.
        void ClearAccumulation();
        // Binds target 0 of the set with its depth buffer, and its viewport when
        // asked.
        void BindRenderResource(CRenderResource* pSet, bool bWithViewport);

        // Once per frame before anything renders: the accumulation clear when no
        // pass wrote the history since the last one, the parity flip, A, B and
        // the frame buffer owing their clears, the ping-pong write target bound.
        void BeginFrame();
        // What the next draw into the bound set does (DrawTechniqueState tells
        // it after PreparePass); EndPassDraw forgets it, so a draw that nobody
        // described pays every clear its set owes.
        void SetPassDraw(const SPassDraw& draw);
        void EndPassDraw() { m_NextDraw = SPassDraw(); }
        // Pays the colour clear the set owes before something outside the
        // passes reads it (the swap chain's present, a copy to the CPU).
        void ResolveForReading(CRenderResource* pSet);
        // Pays the owed clears of the bound set that the coming draw needs.
        void BeforeDraw() override;
        // The work of the frame since the last BeginFrame.
        const SFrameWork& GetFrameWork() const { return m_FrameWork; }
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
        void ClearOwed(CRenderResource& set, bool bColor, bool bDepth);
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
        // The set the last bind made current, and whether the viewport bound
        // with it covers all of it.
        CRenderResource* m_pBoundSet = nullptr;
        bool m_bBoundViewportCovers = false;
        SPassDraw m_NextDraw;
        SFrameWork m_FrameWork;
    };
}
