/*
 * Owns the render targets a frame is drawn through and decides, pass by pass, which one is written
 * and which are read. BeginFrame does not clear the ping-pong and frame buffer sets but marks
 * their clears as owed. PreparePass then binds a pass's output and inputs, SetPassDraw describes
 * the coming draw, and BeforeDraw settles what that draw needs, or drops a colour clear that would
 * be drawn over. The calls have to come in that order, as PreparePass resets the description. The
 * accumulation sets are kept from frame to frame and cleared only when a frame leaves them
 * unwritten.
 */
#include "Graphics/kv_RenderGraphResourceManager.h"

#include "Application/kv_Viewport.h"
#include "Assets/kv_Geometry.h"
#include "Core/kv_Assert.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_View.h"

namespace Korvane
{
    namespace
    {
        constexpr uint32_t CLEAR_COLOR = 0;
        constexpr float CLEAR_DEPTH = 1.0f;
        constexpr float CLEAR_STENCIL = 0.0f;
        // The engine has no multisampling setting; depth buffers are never multisampled.
        constexpr bool MULTISAMPLED = false;

        // True when the viewport reaches every texel of the texture (fill and
        // stretch do; fit leaves bars unless the shapes match).
        bool CoversTexture(const CViewport& viewport, const CTexture2D* pTexture)
        {
            if (pTexture == nullptr)
                return false;
            // The comparison is exact. On a 1920 x 1080 texture, a 1440 x 1080 viewport starting
            // at x = 240 fails the first test, so its side bars count as uncovered.
            return viewport.GetTopLeftX() <= 0.0f && viewport.GetTopLeftY() <= 0.0f &&
                   viewport.GetTopLeftX() + viewport.GetWidth() >= static_cast<float>(pTexture->GetWidth()) &&
                   viewport.GetTopLeftY() + viewport.GetHeight() >= static_cast<float>(pTexture->GetHeight());
        }
    }

    // The caller owns the set. It is returned even when nothing could be built into it, so users
    // must check ResourceCount before relying on a target.
    CRenderResource* NewRenderResource(ERenderTargetType type, CRenderOutput& renderOutput, bool bWithDepth)
    {
        CRenderResource* pSet = new CRenderResource();
        CreateRenderResourceOfType(type, renderOutput, *pSet, bWithDepth);
        return pSet;
    }

    void CreateRenderResourceOfType(ERenderTargetType RenderTargetType, CRenderOutput& renderOutput, CRenderResource& set, bool bWithDepth)
    {
        CGraphicsDevice* pDevice = renderOutput.GetDevice();
        if (pDevice == nullptr)
            return;
        switch (RenderTargetType)
        {
            case ERenderTargetType::Offscreen: renderOutput.CreateOffscreenRenderResource(set, bWithDepth); break;
            case ERenderTargetType::FrameBuffer:
                BuildRenderResource(*pDevice, pDevice->CreateBackBufferTexture(renderOutput.GetSwapChain()), nullptr, true, set, bWithDepth);
                break;
            default:
                KV_ASSERT(RenderTargetType == ERenderTargetType::Offscreen || RenderTargetType == ERenderTargetType::FrameBuffer);
                break;
        }
    }

    // Takes over the shader resource view: it is deleted when there is no texture, and otherwise
    // handed to the set with the texture.
    void BuildRenderResource(CGraphicsDevice& device, CTexture2D* pTexture, CShaderResourceView* pShaderResourceView, bool bFrameBuffer,
                             CRenderResource& set, bool bWithDepth)
    {
        KV_ASSERT(pTexture != nullptr);
        if (pTexture == nullptr)
        {
            delete pShaderResourceView;
            return;
        }
        CRenderTargetView* pViewRT = device.CreateRenderTargetView(pTexture);
        KV_ASSERT(pViewRT != nullptr);
        CViewport* pViewport = device.CreateViewport(pTexture->GetWidth(), pTexture->GetHeight());
        KV_ASSERT(pViewport != nullptr);

        set.SetViewport(pViewport);
        set.AddRenderTarget(pTexture, pViewRT, pShaderResourceView, bFrameBuffer);
        if (bWithDepth)
        {
            // AddDepthBuffer takes its size from the set's first texture, so the render target has
            // to be added before this.
            const bool bDepthMade = AddDepthBuffer(device, set);
            KV_ASSERT(bDepthMade);
        }
        set.SetFrameBuffer(bFrameBuffer);
    }

    bool AddDepthBuffer(CGraphicsDevice& device, CRenderResource& set)
    {
        const CTexture2D* pTexture = set.GetTexture(0);
        // A set that already has a depth buffer gives false as well, so true always means a new
        // buffer whose contents still have to be cleared.
        if (pTexture == nullptr || set.GetDepthStencilView() != nullptr)
            return false;
        CTexture2D* pTextureDS = device.CreateDepthTexture(pTexture->GetWidth(), pTexture->GetHeight(), MULTISAMPLED, device.GetMultisampleQuality());
        CDepthStencilView* pViewDS = pTextureDS != nullptr ? device.CreateDepthStencilView(pTextureDS) : nullptr;
        if (pViewDS == nullptr)
        {
            // The set receives the texture and its view together or neither; a texture left
            // without a view is deleted here.
            delete pTextureDS;
            return false;
        }
        set.SetDepthStencil(pTextureDS, pViewDS);
        return true;
    }

    // Works out what a draw will touch, so that BeforeDraw can leave out clears. Whatever cannot
    // be shown from the states keeps the defaults of SPassDraw.
    SPassDraw DescribePassDraw(const SPassPipelineState& pipeline, const CGeometry& geometry)
    {
        SPassDraw draw;
        draw.m_bFullScreenQuad = geometry.IsFullScreenQuad();
        if (const CDepthStencilState* pDepth = pipeline.m_pDepthStencilState)
            draw.m_bWithoutDepth = pDepth->GetDesc().m_bDepthEnable == 0 && pDepth->GetDesc().m_bStencilEnable == 0;
        const CBlendState* pBlend = pipeline.m_pBlendState;
        const CRasterizerState* pRasterizer = pipeline.m_pRasterizerState;
        if (!draw.m_bFullScreenQuad || !draw.m_bWithoutDepth || pBlend == nullptr || pRasterizer == nullptr)
            return draw;
        const SRenderTargetBlendDesc& target = pBlend->GetDesc().m_RenderTarget[0];
        // Blending would mix in the old colour, and a partial write mask would keep some channels
        // of it, so either one makes the earlier clear visible.
        const bool bOpaque = pBlend->GetDesc().m_bAlphaToCoverageEnable == 0 && target.m_bBlendEnable == 0 &&
                             (target.m_ucRenderTargetWriteMask & COLOR_WRITE_ENABLE_ALL) == COLOR_WRITE_ENABLE_ALL;
        const SRasterizerDesc& raster = pRasterizer->GetDesc();
        // Wireframe, culling or a scissor rectangle could leave texels of the quad undrawn.
        const bool bWholeQuad = raster.m_FillMode == EFillMode::Solid && raster.m_CullMode == ECullMode::None && raster.m_bScissorEnable == 0;
        // Colour comes from a pixel shader, and a geometry shader could change the shape of the
        // quad, so the first is required and the second ruled out.
        const bool bShaded = pipeline.m_Stages[STAGE_PIXEL].m_pShader != nullptr && pipeline.m_Stages[STAGE_GEOMETRY].m_pShader == nullptr;
        draw.m_bOverwritesViewport = bOpaque && bWholeQuad && bShaded;
        return draw;
    }

    CRenderGraphResourceManager::~CRenderGraphResourceManager() { Release(); }

    // Can be called again: the old sets are released first. Without a device it stops there, and
    // the frame methods then return early.
    void CRenderGraphResourceManager::Initialize(CRenderOutput& renderOutput)
    {
        Release();
        m_pDevice = renderOutput.GetDevice();
        if (m_pDevice == nullptr)
            return;
        // Scenes draw into the ping-pong pair; the other sets get a depth buffer
        // only if a draw into them ever may use one.
        m_pPingPongA = NewRenderResource(ERenderTargetType::Offscreen, renderOutput, true);
        m_pPingPongB = NewRenderResource(ERenderTargetType::Offscreen, renderOutput, true);
        m_pAccumulationX = NewRenderResource(ERenderTargetType::Offscreen, renderOutput, false);
        m_pAccumulationY = NewRenderResource(ERenderTargetType::Offscreen, renderOutput, false);
        m_pFrameBuffer = NewRenderResource(ERenderTargetType::FrameBuffer, renderOutput, false);
        m_pDevice->SetDrawListener(this);
        // BeginFrame never marks these two sets as owing a clear, so they are given defined
        // contents at once.
        ClearAccumulation();
    }

    // Takes the pointer by reference and nulls it, which lets Release run repeatedly, from
    // Initialize and again from the destructor.
    void CRenderGraphResourceManager::DeleteSet(CRenderResource*& pSet)
    {
        if (pSet == nullptr)
            return;
        pSet->Release();
        delete pSet;
        pSet = nullptr;
    }

    void CRenderGraphResourceManager::Release()
    {
        // Another listener may have been registered since; only this object's own registration is
        // withdrawn.
        if (m_pDevice != nullptr && m_pDevice->GetDrawListener() == this)
            m_pDevice->SetDrawListener(nullptr);
        // The bound set is one of those deleted below, so the pointer must not outlive them.
        m_pBoundSet = nullptr;
        m_NextDraw = SPassDraw();
        DeleteSet(m_pFrameBuffer);
        DeleteSet(m_pAccumulationY);
        DeleteSet(m_pAccumulationX);
        DeleteSet(m_pPingPongB);
        DeleteSet(m_pPingPongA);
        m_pDevice = nullptr;
    }

    bool CRenderGraphResourceManager::IsUsable(const CRenderResource* pOutputRenderTargets)
    {
        if (pOutputRenderTargets == nullptr)
            return false;
        KV_ASSERT(pOutputRenderTargets->ResourceCount() != 0);
        return pOutputRenderTargets->ResourceCount() != 0;
    }

    void CRenderGraphResourceManager::ClearSet(CRenderResource* pSet)
    {
        if (IsUsable(pSet))
            ClearOwed(*pSet, true, pSet->GetDepthStencilView() != nullptr);
    }

    // Carries out the clears asked for, counts them and strikes just those from what the set owes.
    // If a set owes both and only colour is cleared, depth stays owed for a later draw. The caller
    // makes sure that there is a device and, for a depth clear, a depth view.
    void CRenderGraphResourceManager::ClearOwed(CRenderResource& set, bool bColor, bool bDepth)
    {
        if (bColor && bDepth)
            m_pDevice->ClearTargets(set.GetRenderTargetView(0), set.GetDepthStencilView(), CLEAR_COLOR, CLEAR_DEPTH, CLEAR_STENCIL);
        else if (bColor)
            m_pDevice->ClearRenderTarget(set.GetRenderTargetView(0), CLEAR_COLOR);
        else if (bDepth)
            m_pDevice->ClearDepthStencil(set.GetDepthStencilView(), CLEAR_DEPTH, CLEAR_STENCIL);
        m_FrameWork.m_uiColorClears += bColor ? 1u : 0u;
        m_FrameWork.m_uiDepthClears += bDepth ? 1u : 0u;
        set.SetOwedClears(set.OwesColorClear() && !bColor, set.OwesDepthClear() && !bDepth);
    }

    void CRenderGraphResourceManager::ResolveForReading(CRenderResource* pSet)
    {
        // A pass may sample a set nothing was drawn into this frame; without this it would read
        // last frame's picture. Only colour is sampled, so a depth clear stays owed.
        if (m_pDevice != nullptr && pSet != nullptr && pSet->OwesColorClear() && IsUsable(pSet))
            ClearOwed(*pSet, true, false);
    }

    void CRenderGraphResourceManager::SetPassDraw(const SPassDraw& draw)
    {
        // Holds for one draw only, since BeforeDraw consumes it, and has to follow PreparePass,
        // which resets it.
        m_NextDraw = draw;
        if (m_pDevice != nullptr && draw.m_bFullScreenQuad)
            ++m_FrameWork.m_uiFullScreenPasses;
    }

    // Settles the owed clears of the bound set at the last moment, when it is known what the
    // coming draw will use and overwrite.
    void CRenderGraphResourceManager::BeforeDraw()
    {
        if (m_pDevice == nullptr)
            return;
        ++m_FrameWork.m_uiDraws;
        const SPassDraw draw = m_NextDraw;
        // Reset at once, so a second draw without its own description is not taken for the same
        // full-screen pass.
        m_NextDraw = SPassDraw();
        CRenderResource* pSet = m_pBoundSet;
        if (pSet == nullptr || pSet->ResourceCount() == 0)
            return;
        bool bColor = pSet->OwesColorClear();
        // Both conditions are needed: the quad fills the viewport, and the viewport fills the
        // texture. With bars at the sides the clear still runs, because the bars would otherwise
        // show old contents.
        if (bColor && draw.m_bOverwritesViewport && m_bBoundViewportCovers)
        {
            // What the clear would have written is drawn over before anything
            // reads it.
            pSet->SetOwedClears(false, pSet->OwesDepthClear());
            bColor = false;
        }
        bool bDepth = false;
        // A draw that leaves depth alone neither creates a depth buffer nor pays for its clear;
        // the clear remains owed until a draw uses depth.
        if (!draw.m_bWithoutDepth)
        {
            if (pSet->GetDepthStencilView() == nullptr)
            {
                // A new depth buffer starts at the far plane, as a cleared one.
                bDepth = AddDepthBuffer(*m_pDevice, *pSet);
                // The set was bound without a depth view, so it is bound again for this draw to
                // see the new one. If the buffer could not be made, the draw goes ahead without
                // depth.
                if (bDepth)
                    m_pDevice->SetRenderTarget(pSet->GetRenderTargetView(0), pSet->GetDepthStencilView());
            }
            else
                bDepth = pSet->OwesDepthClear();
        }
        if (bColor || bDepth)
            ClearOwed(*pSet, bColor, bDepth);
    }

    void CRenderGraphResourceManager::ClearAccumulation()
    {
        if (m_pDevice == nullptr)
            return;
        ClearSet(m_pAccumulationX);
        ClearSet(m_pAccumulationY);
    }

    // Binding clears nothing; it records the set so that BeforeDraw knows whose clears to settle.
    void CRenderGraphResourceManager::BindRenderResource(CRenderResource* pOutputResources, bool bWithViewport)
    {
        if (m_pDevice == nullptr || pOutputResources == nullptr)
            return;
        KV_ASSERT(pOutputResources->ResourceCount() != 0);
        m_pDevice->SetRenderTarget(pOutputResources->GetRenderTargetView(0), pOutputResources->GetDepthStencilView());
        m_pBoundSet = pOutputResources;
        // Coverage is assumed false until a viewport is known. The worst outcome is then a clear
        // that was not needed, never one that is missing.
        m_bBoundViewportCovers = false;
        if (!bWithViewport)
            return;
        KV_ASSERT(pOutputResources->GetViewport() != nullptr);
        if (pOutputResources->GetViewport() != nullptr)
        {
            m_pDevice->SetViewport(pOutputResources->GetViewport());
            // BuildRenderResource gives a set a viewport the size of its texture, so it covers
            // every texel.
            m_bBoundViewportCovers = true;
        }
    }

    void CRenderGraphResourceManager::BeginFrame()
    {
        if (m_pDevice == nullptr)
            return;
        m_FrameWork = SFrameWork();
        // Drops history once a frame has passed without writing it. If frame 1 writes history and
        // frame 2 does not, frame 3 clears both sets here, and frame 4 skips the clear because the
        // cleared flag is still set.
        if (!m_bAccumulationWritten && !m_bAccumulationCleared)
        {
            ClearAccumulation();
            m_bAccumulationCleared = true;
        }
        // Flips once a frame, unlike the ping-pong selector, which flips for each pass that asks
        // for it.
        m_bAccumulationParity = !m_bAccumulationParity;
        // Only a note is made here, so a set that is neither drawn into nor read this frame costs
        // no clear. The accumulation sets are left out because their contents must last into the
        // next frame.
        for (CRenderResource* pSet : {m_pPingPongA, m_pPingPongB, m_pFrameBuffer})
            if (IsUsable(pSet))
                pSet->SetOwedClears(true, true);
        m_NextDraw = SPassDraw();
        // Draws made before the first PreparePass land in the ping-pong write target.
        BindRenderResource(PingPongWriteTarget(), true);
        // Reset only after the test above, which needs the previous frame's answer.
        m_bAccumulationWritten = false;
    }

    void CRenderGraphResourceManager::PreparePass(bool bAdvancePingPong, const std::vector<int>& outputCodes, const std::vector<int>& inputCodes)
    {
        if (m_pDevice == nullptr)
            return;
        // Comes before any target is picked, so that the output and the inputs below follow the
        // same selector value.
        if (bAdvancePingPong)
            m_bPingPongSelector = !m_bPingPongSelector;

        // A pass without an output code (WRITES of no known word, reported when
        // its technique was read) binds nothing and leaves the last output code
        // as it was.
        const bool bHasOutput = !outputCodes.empty();
        // Only the first output code counts; any further ones are ignored.
        const int iOutputCode = bHasOutput ? outputCodes[0] : -1;
        switch (iOutputCode)
        {
            case RENDER_GRAPH_COLOR: BindRenderResource(PingPongWriteTarget(), true); break;
            case RENDER_GRAPH_HISTORY:
                // These flags keep the next BeginFrame from clearing what is written here, and let
                // a later frame without history clear it again.
                m_bAccumulationWritten = true;
                m_bAccumulationCleared = false;
                BindRenderResource(HistoryWriteTarget(), true);
                break;
            // The present step has set its own viewport.
            case RENDER_GRAPH_BACKBUFFER:
                BindRenderResource(m_pFrameBuffer, false);
                if (m_pBackBufferViewport != nullptr && m_pFrameBuffer != nullptr)
                {
                    m_pDevice->SetViewport(m_pBackBufferViewport);
                    // Here the viewport can be smaller than the target, so coverage is measured.
                    // With no viewport given, the flag stays false and an owed colour clear is
                    // carried out.
                    m_bBoundViewportCovers = CoversTexture(*m_pBackBufferViewport, m_pFrameBuffer->GetTexture(0));
                }
                break;
            default: break;
        }
        m_NextDraw = SPassDraw();

        // The position in the list is also the shader slot. A skipped input leaves its slot as it
        // was and does not shift the others: an unknown code followed by RENDER_GRAPH_COLOR still
        // binds the colour to slot 1.
        for (uint32_t i = 0; i < inputCodes.size(); ++i)
        {
            CRenderResource* pInputResources = nullptr;
            switch (inputCodes[i])
            {
                case RENDER_GRAPH_HISTORY: pInputResources = HistoryReadTarget(); break;
                case RENDER_GRAPH_COLOR:
                case RENDER_GRAPH_FINAL:
                    // m_iLastOutputCode still names the output of an earlier pass at this point,
                    // which decides where the latest colour is looked for.
                    pInputResources = m_iLastOutputCode == RENDER_GRAPH_HISTORY ? HistoryReadTarget() : PingPongReadTarget();
                    break;
                default: continue;
            }
            if (pInputResources == nullptr)
                continue;
            KV_ASSERT(pInputResources->ResourceCount() != 0);
            ResolveForReading(pInputResources);
            m_pDevice->SetShaderResource(STAGE_PIXEL, pInputResources->GetShaderResourceView(0), i);
        }

        // Stored only after the inputs are bound, because they depend on the earlier value.
        if (bHasOutput)
            m_iLastOutputCode = iOutputCode;
    }

    void CRenderGraphResourceManager::PreparePass(const CTechniquePass& pass)
    {
        // A technique pass without a pass object counts as unbuffered and does not flip the
        // ping-pong pair.
        const bool bPingPong = pass.GetPass() != nullptr && pass.GetPass()->GetBuffering() == PASS_BUFFERING_PINGPONG;
        PreparePass(bPingPong, pass.GetOutputCodes(), pass.GetInputCodes());
    }
}
