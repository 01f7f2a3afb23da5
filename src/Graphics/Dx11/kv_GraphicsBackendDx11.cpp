#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_SwapChainDXGI.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderOutput.h"

namespace Korvane
{
    namespace
    {
        CGraphicsDeviceDx11* g_pDevice = nullptr;
        // The render output whose swap chain the device made; it gives it back at teardown.
        CRenderOutput* g_pRenderOutput = nullptr;
    }

    CGraphicsDeviceDx11* GetGraphicsDeviceDx11() { return g_pDevice; }

    CGraphicsDevice* GetGraphicsDevice() { return g_pDevice; }

    bool InitializeGraphicsBackend() { return true; }

    bool CreateGraphicsDevice(CRenderOutput* pRenderOutput)
    {
        if (g_pDevice != nullptr)
            return false;
        CGraphicsDeviceDx11* pDevice = new CGraphicsDeviceDx11();
        if (!pDevice->CreateD3DDevice())
        {
            delete pDevice;
            return false;
        }
        g_pDevice = pDevice;
        if (pRenderOutput != nullptr)
        {
            if (!pRenderOutput->CreateSwapChain(pDevice->GetWindowHandle(), pDevice->GetWindowWidth(), pDevice->GetWindowHeight(), !pDevice->IsFullScreen()))
            {
                g_pDevice = nullptr;
                delete pDevice;
                return false;
            }
            g_pRenderOutput = pRenderOutput;
        }
        return true;
    }

    void DestroyGraphicsDevice()
    {
        if (g_pDevice == nullptr)
            return;
        g_pDevice->ReleaseAll();
        if (g_pRenderOutput != nullptr)
            g_pRenderOutput->DestroySwapChain();
        g_pRenderOutput = nullptr;
        g_pDevice->ReleaseNative();
        delete g_pDevice;
        g_pDevice = nullptr;
    }

    void FlushGraphicsDevice()
    {
        if (g_pDevice != nullptr)
            g_pDevice->ClearStateAndFlush();
    }

    CSwapChain* NewSwapChain(void* pWindowHandle, uint32_t /*uiWidth*/, uint32_t /*uiHeight*/, bool bWindowed)
    {
        if (g_pDevice == nullptr)
            return nullptr;
        return CSwapChainDXGI::Create(g_pDevice->GetNativeDevice(), static_cast<HWND>(pWindowHandle), 0, 0, g_pDevice->GetMultisampleQuality(), bWindowed);
    }
}
