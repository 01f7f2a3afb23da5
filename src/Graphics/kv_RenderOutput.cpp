/*
 * Places the rendered canvas in the window and owns the swap chain that shows it. A swap chain is
 * taken on first and brings the device and window size with it; Initialize then stores the canvas
 * size and has the render graph build its targets. In a frame, BeginFrame starts the graph,
 * Present draws the canvas through the active technique, and PresentSwapChain shows the back
 * buffer and records the time. The graph and Present share one viewport object, so teardown
 * detaches it from the graph before deleting it.
 */
#include "Graphics/kv_RenderOutput.h"

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_PerformanceCounter.h"
#include "Application/kv_Viewport.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_SwapChain.h"
#include "Graphics/kv_TechniqueStateRuntime.h"
#include "Graphics/kv_Texture2D.h"

#include <algorithm>

namespace Korvane
{
    SPresentRect ComputePresentRect(int iPresentMode, uint32_t uiWindowWidth, uint32_t uiWindowHeight, uint32_t uiRenderWidth, uint32_t uiRenderHeight)
    {
        const float W = static_cast<float>(uiWindowWidth);
        const float H = static_cast<float>(uiWindowHeight);
        SPresentRect rect;
        if (iPresentMode == PRESENT_MODE_STRETCH)
        {
            rect.m_fWidth = W;
            rect.m_fHeight = H;
            return rect;
        }
        if (iPresentMode != PRESENT_MODE_FIT && iPresentMode != PRESENT_MODE_FILL)
            return rect;
        // A canvas without area has no scale to fit or fill with.
        if (uiRenderWidth == 0 || uiRenderHeight == 0)
            return rect;
        const float w = static_cast<float>(uiRenderWidth);
        const float h = static_cast<float>(uiRenderHeight);
        // With an 800x300 canvas in a 1600x1200 window the ratios are 2 and 4. Fit takes 2, giving
        // 1600x600 at y = 300; fill takes 4, giving 3200x1200 at x = -800.
        const float s = iPresentMode == PRESENT_MODE_FIT ? std::min(W / w, H / h) : std::max(W / w, H / h);
        rect.m_fWidth = w * s;
        rect.m_fHeight = h * s;
        rect.m_fX = (W - rect.m_fWidth) * 0.5f;
        rect.m_fY = (H - rect.m_fHeight) * 0.5f;
        return rect;
    }

    // Runs while m_RenderGraph is still alive, because members are destroyed only after this body.
    CRenderOutput::~CRenderOutput() { DestroySwapChain(); }

    bool CRenderOutput::CreateSwapChain(void* pWindowHandle, uint32_t /*uiWidth*/, uint32_t /*uiHeight*/, bool bWindowed)
    {
        CGraphicsDevice* pDevice = GetGraphicsDevice();
        // The old chain goes before a new one is requested, so this output never holds two; it is
        // gone even when the call then returns false.
        DestroySwapChain();
        if (pDevice == nullptr)
            return false;
        return UseSwapChain(pDevice, NewSwapChain(pWindowHandle, 0, 0, bWindowed));
    }

    bool CRenderOutput::UseSwapChain(CGraphicsDevice* pDevice, CSwapChain* pSwapChain)
    {
        // Does nothing more after CreateSwapChain, but a direct caller may still have a chain
        // here. The chain passed in must not be the one already held, which is deleted at this
        // point.
        DestroySwapChain();
        if (pDevice == nullptr || pSwapChain == nullptr)
        {
            // Ownership passes on failure too: a chain that came without a device is deleted here.
            delete pSwapChain;
            return false;
        }
        m_pDevice = pDevice;
        m_pSwapChain = pSwapChain;
        m_uiWindowWidth = m_pSwapChain->GetBackBufferWidth();
        m_uiWindowHeight = m_pSwapChain->GetBackBufferHeight();
        m_pPresentViewport = pDevice->CreateViewport();
        m_RenderGraph.SetBackBufferViewport(m_pPresentViewport);
        return true;
    }

    void CRenderOutput::DestroySwapChain()
    {
        m_RenderGraph.Release();
        m_RenderGraph.SetBackBufferViewport(nullptr);
        delete m_pPresentViewport;
        m_pPresentViewport = nullptr;
        delete m_pSwapChain;
        m_pSwapChain = nullptr;
        m_pDevice = nullptr;
    }

    void CRenderOutput::Initialize(const SApplicationSettings& settings, uint32_t uiRenderWidth, uint32_t uiRenderHeight)
    {
        m_uiPresentSyncInterval = settings.m_uiSyncInterval;
        m_iPresentMode = settings.m_iPresentMode;
        // Must be set before the graph initializes, since its off-screen targets take their size
        // from these two fields.
        m_uiRenderWidth = uiRenderWidth;
        m_uiRenderHeight = uiRenderHeight;
        // Without a swap chain there is no device to build the targets with and
        // the graph stays empty.
        m_RenderGraph.Initialize(*this);
    }

    void CRenderOutput::BeginFrame() { m_RenderGraph.BeginFrame(); }

    void CRenderOutput::EndFrame() {}

    void CRenderOutput::Release() { m_RenderGraph.Release(); }

    void CRenderOutput::CreateOffscreenRenderResource(CRenderResource& set, bool bWithDepth)
    {
        if (m_pDevice == nullptr)
            return;
        CTexture2D* pTexture = m_pDevice->CreateRenderTargetTexture(m_uiRenderWidth, m_uiRenderHeight, TEXTURE_FORMAT_R8G8B8A8_UNORM);
        CShaderResourceView* pView = pTexture != nullptr ? m_pDevice->CreateShaderResourceView(pTexture) : nullptr;
        BuildRenderResource(*m_pDevice, pTexture, pView, false, set, bWithDepth);
    }

    void CRenderOutput::Present()
    {
        if (m_pDevice == nullptr || m_pPresentViewport == nullptr)
            return;
        const SPresentRect rect = ComputePresentRect(m_iPresentMode, m_uiWindowWidth, m_uiWindowHeight, m_uiRenderWidth, m_uiRenderHeight);
        // The graph holds this same viewport, so changing it in place also moves the rectangle its
        // BACKBUFFER passes use.
        m_pPresentViewport->SetTopLeftX(rect.m_fX);
        m_pPresentViewport->SetTopLeftY(rect.m_fY);
        m_pPresentViewport->SetWidth(rect.m_fWidth);
        m_pPresentViewport->SetHeight(rect.m_fHeight);
        m_pDevice->SetViewport(m_pPresentViewport);
        // The present pass writes BACKBUFFER, which keeps this rectangle.
        CTechniqueState* pState = GetActiveTechniqueState();
        if (pState != nullptr && m_pPresentGeometry != nullptr)
            DrawTechniqueState(*pState, *m_pPresentGeometry, *this);
    }

    bool CRenderOutput::PresentSwapChain()
    {
        if (m_pSwapChain == nullptr)
            return false;
        // A frame whose present pass drew nothing shows black.
        m_RenderGraph.ResolveForReading(m_RenderGraph.GetFrameBuffer());
        m_pSwapChain->Present(m_uiPresentSyncInterval);
        m_iLastPresent = ReadPerformanceCounter();
        // The first present sets both stamps to the same reading, so the measured span starts at
        // 0.
        if (m_uiPresentedFrames++ == 0)
            m_iFirstPresent = m_iLastPresent;
        return true;
    }

    double CRenderOutput::GetPresentSeconds() const
    {
        // Subtracting as integers before converting keeps small differences between large readings
        // exact. 61 presents spaced 1/60 s apart give 1 second, not 61/60, because they enclose 60
        // intervals.
        return static_cast<double>(m_iLastPresent - m_iFirstPresent) / static_cast<double>(ReadPerformanceFrequency());
    }
}
