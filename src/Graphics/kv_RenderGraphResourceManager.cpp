/*
 * Owns the render targets that passes draw into and chooses which one each pass writes and reads.
 * Initialize builds two ping-pong sets, two accumulation sets and the frame buffer set, each with
 * a colour target, depth buffer and viewport. BeginFrame flips the accumulation parity, clears the
 * per-frame targets and binds a first one. PreparePass must then run before each pass in drawing
 * order, because its choices depend on the selector and the last output code that earlier passes
 * left behind.
 */
#include "Graphics/kv_RenderGraphResourceManager.h"

#include "Core/kv_Assert.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_Technique.h"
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
    }

    CRenderResource* NewRenderResource(ERenderTargetType type, CRenderOutput& renderOutput)
    {
        // The caller owns the set and gets one even when nothing could be built into it, so it may
        // hold no resources.
        CRenderResource* pSet = new CRenderResource();
        CreateRenderResourceOfType(type, renderOutput, *pSet);
        return pSet;
    }

    void CreateRenderResourceOfType(ERenderTargetType RenderTargetType, CRenderOutput& renderOutput, CRenderResource& set)
    {
        CGraphicsDevice* pDevice = renderOutput.GetDevice();
        if (pDevice == nullptr)
            return;
        switch (RenderTargetType)
        {
            case ERenderTargetType::Offscreen: renderOutput.CreateOffscreenRenderResource(set); break;
            case ERenderTargetType::FrameBuffer:
                // The frame buffer gets no shader resource view, so passes can draw to it but not
                // sample it.
                BuildRenderResource(*pDevice, pDevice->CreateBackBufferTexture(renderOutput.GetSwapChain()), nullptr, true, set);
                break;
            default:
                KV_ASSERT(RenderTargetType == ERenderTargetType::Offscreen || RenderTargetType == ERenderTargetType::FrameBuffer);
                break;
        }
    }

    void BuildRenderResource(CGraphicsDevice& device, CTexture2D* pTexture, CShaderResourceView* pShaderResourceView, bool bFrameBuffer,
                             CRenderResource& set)
    {
        KV_ASSERT(pTexture != nullptr);
        if (pTexture == nullptr)
        {
            // The function takes over the shader resource view, so it has to free it when there is
            // no texture to go with it.
            delete pShaderResourceView;
            return;
        }
        CRenderTargetView* pViewRT = device.CreateRenderTargetView(pTexture);
        KV_ASSERT(pViewRT != nullptr);
        // The depth buffer copies the colour texture's size because Direct3D 11 wants the targets
        // bound together to match.
        CTexture2D* pTextureDS = device.CreateDepthTexture(pTexture->GetWidth(), pTexture->GetHeight(), MULTISAMPLED, device.GetMultisampleQuality());
        KV_ASSERT(pTextureDS != nullptr);
        CDepthStencilView* pViewDS = pTextureDS != nullptr ? device.CreateDepthStencilView(pTextureDS) : nullptr;
        KV_ASSERT(pViewDS != nullptr);
        CViewport* pViewport = device.CreateViewport(pTexture->GetWidth(), pTexture->GetHeight());
        KV_ASSERT(pViewport != nullptr);

        set.SetViewport(pViewport);
        set.AddRenderTarget(pTexture, pViewRT, pShaderResourceView, bFrameBuffer);
        set.SetDepthStencil(pTextureDS, pViewDS);
        set.SetFrameBuffer(bFrameBuffer);
    }

    CRenderGraphResourceManager::~CRenderGraphResourceManager() { Release(); }

    void CRenderGraphResourceManager::Initialize(CRenderOutput& renderOutput)
    {
        // Releasing first lets a second call rebuild the sets without leaking the old ones. It
        // must come before the device is stored, since Release sets it to null.
        Release();
        m_pDevice = renderOutput.GetDevice();
        if (m_pDevice == nullptr)
            return;
        m_pPingPongA = NewRenderResource(ERenderTargetType::Offscreen, renderOutput);
        m_pPingPongB = NewRenderResource(ERenderTargetType::Offscreen, renderOutput);
        m_pAccumulationX = NewRenderResource(ERenderTargetType::Offscreen, renderOutput);
        m_pAccumulationY = NewRenderResource(ERenderTargetType::Offscreen, renderOutput);
        m_pFrameBuffer = NewRenderResource(ERenderTargetType::FrameBuffer, renderOutput);
        // A pass may read history before any pass has written it, so both accumulation sets start
        // out cleared.
        ClearAccumulation();
    }

    void CRenderGraphResourceManager::DeleteSet(CRenderResource*& pSet)
    {
        if (pSet == nullptr)
            return;
        pSet->Release();
        delete pSet;
        // The pointer is passed by reference so that the member itself becomes null, which makes a
        // repeated Release harmless.
        pSet = nullptr;
    }

    void CRenderGraphResourceManager::Release()
    {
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
        // A null set is a quiet false, while an empty one also asserts. A missing depth view
        // asserts but does not make the set unusable.
        KV_ASSERT(pOutputRenderTargets->ResourceCount() != 0);
        KV_ASSERT(pOutputRenderTargets->GetDepthStencilView() != nullptr);
        return pOutputRenderTargets->ResourceCount() != 0;
    }

    void CRenderGraphResourceManager::ClearSet(CRenderResource* pSet)
    {
        // A missing depth view is left alone by the device's clear.
        if (IsUsable(pSet))
            m_pDevice->ClearTargets(pSet->GetRenderTargetView(0), pSet->GetDepthStencilView(), CLEAR_COLOR, CLEAR_DEPTH, CLEAR_STENCIL);
    }

    void CRenderGraphResourceManager::ClearAccumulation()
    {
        if (m_pDevice == nullptr)
            return;
        ClearSet(m_pAccumulationX);
        ClearSet(m_pAccumulationY);
    }

    void CRenderGraphResourceManager::BindRenderResource(CRenderResource* pOutputResources, bool bWithViewport)
    {
        if (m_pDevice == nullptr || pOutputResources == nullptr)
            return;
        KV_ASSERT(pOutputResources->ResourceCount() != 0);
        KV_ASSERT(pOutputResources->GetDepthStencilView() != nullptr);
        m_pDevice->SetRenderTarget(pOutputResources->GetRenderTargetView(0), pOutputResources->GetDepthStencilView());
        if (!bWithViewport)
            return;
        KV_ASSERT(pOutputResources->GetViewport() != nullptr);
        if (pOutputResources->GetViewport() != nullptr)
            m_pDevice->SetViewport(pOutputResources->GetViewport());
    }

    void CRenderGraphResourceManager::BeginFrame()
    {
        if (m_pDevice == nullptr)
            return;
        // Clears history once after a frame that wrote none. If frame 1 writes it, frame 2 keeps
        // it; if frame 2 writes none, frame 3 clears it, and frame 4 skips the clear because the
        // cleared flag is set.
        if (!m_bAccumulationWritten && !m_bAccumulationCleared)
        {
            ClearAccumulation();
            m_bAccumulationCleared = true;
        }
        // Flips once a frame, whereas the ping-pong selector flips with each advancing pass.
        m_bAccumulationParity = !m_bAccumulationParity;
        ClearSet(m_pPingPongA);
        ClearSet(m_pPingPongB);
        ClearSet(m_pFrameBuffer);
        BindRenderResource(PingPongWriteTarget(), true);
        // Reset only after the check above has used last frame's value; from here on it records
        // the new frame's writes.
        m_bAccumulationWritten = false;
    }

    void CRenderGraphResourceManager::PreparePass(bool bAdvancePingPong, const std::vector<int>& outputCodes, const std::vector<int>& inputCodes)
    {
        if (m_pDevice == nullptr)
            return;
        if (bAdvancePingPong)
            m_bPingPongSelector = !m_bPingPongSelector;

        // A pass without an output code (WRITES of no known word, reported when
        // its technique was read) binds nothing and leaves the last output code
        // as it was.
        const bool bHasOutput = !outputCodes.empty();
        // Only the first output code counts; -1 stands for none.
        const int iOutputCode = bHasOutput ? outputCodes[0] : -1;
        // The output is bound before the inputs because Direct3D 11 will not bind a texture for
        // reading while it is still bound as a render target.
        switch (iOutputCode)
        {
            case RENDER_GRAPH_COLOR: BindRenderResource(PingPongWriteTarget(), true); break;
            case RENDER_GRAPH_HISTORY:
                m_bAccumulationWritten = true;
                m_bAccumulationCleared = false;
                BindRenderResource(HistoryWriteTarget(), true);
                break;
            // The present step has set its own viewport.
            case RENDER_GRAPH_BACKBUFFER:
                BindRenderResource(m_pFrameBuffer, false);
                if (m_pBackBufferViewport != nullptr && m_pFrameBuffer != nullptr)
                    m_pDevice->SetViewport(m_pBackBufferViewport);
                break;
            default: break;
        }

        // The position in the list is the shader slot. A code that matches no case leaves its slot
        // as it was and does not shift the later ones, so a history code in second place still
        // goes to slot 1.
        for (uint32_t i = 0; i < inputCodes.size(); ++i)
        {
            CRenderResource* pInputResources = nullptr;
            switch (inputCodes[i])
            {
                case RENDER_GRAPH_HISTORY: pInputResources = HistoryReadTarget(); break;
                case RENDER_GRAPH_COLOR:
                case RENDER_GRAPH_FINAL:
                    // The last output code is still that of an earlier pass here. After a history
                    // pass, a colour input therefore reads the history target instead of the
                    // ping-pong one.
                    pInputResources = m_iLastOutputCode == RENDER_GRAPH_HISTORY ? HistoryReadTarget() : PingPongReadTarget();
                    break;
                default: continue;
            }
            if (pInputResources == nullptr)
                continue;
            KV_ASSERT(pInputResources->ResourceCount() != 0);
            m_pDevice->SetShaderResource(STAGE_PIXEL, pInputResources->GetShaderResourceView(0), i);
        }

        // Stored after the input loop, which needs the previous value. It also carries over into
        // the next frame, as BeginFrame does not reset it.
        if (bHasOutput)
            m_iLastOutputCode = iOutputCode;
    }

    void CRenderGraphResourceManager::PreparePass(const CTechniquePass& pass)
    {
        // A technique pass with no pass object behind it does not advance the ping-pong targets,
        // but its output and inputs are still bound.
        const bool bPingPong = pass.GetPass() != nullptr && pass.GetPass()->GetBuffering() == PASS_BUFFERING_PINGPONG;
        PreparePass(bPingPong, pass.GetOutputCodes(), pass.GetInputCodes());
    }
}
