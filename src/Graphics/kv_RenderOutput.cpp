#include "Graphics/kv_RenderOutput.h"

#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Viewport.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_SwapChain.h"

namespace Korvane
{
    CRenderOutput::~CRenderOutput() { DestroySwapChain(); }

    bool CRenderOutput::CreateSwapChain(void* pWindowHandle, uint32_t /*uiWidth*/, uint32_t /*uiHeight*/, bool bWindowed)
    {
        CGraphicsDevice* pDevice = GetGraphicsDevice();
        DestroySwapChain();
        if (pDevice == nullptr)
            return false;
        m_pSwapChain = NewSwapChain(pWindowHandle, 0, 0, bWindowed);
        if (m_pSwapChain == nullptr)
            return false;
        m_uiWindowWidth = m_pSwapChain->GetBackBufferWidth();
        m_uiWindowHeight = m_pSwapChain->GetBackBufferHeight();
        m_pPresentViewport = pDevice->CreateViewport();
        return true;
    }

    void CRenderOutput::DestroySwapChain()
    {
        delete m_pPresentViewport;
        m_pPresentViewport = nullptr;
        delete m_pSwapChain;
        m_pSwapChain = nullptr;
    }

    void CRenderOutput::Initialize(const SApplicationSettings& settings, uint32_t uiRenderWidth, uint32_t uiRenderHeight)
    {
        m_uiPresentSyncInterval = settings.m_uiSyncInterval;
        m_iPresentMode = settings.m_iPresentMode;
        m_uiRenderWidth = uiRenderWidth;
        m_uiRenderHeight = uiRenderHeight;
    }

    bool CRenderOutput::PresentSwapChain()
    {
        if (m_pSwapChain == nullptr)
            return false;
        m_pSwapChain->Present(m_uiPresentSyncInterval);
        return true;
    }
}
