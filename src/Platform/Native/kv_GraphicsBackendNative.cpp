#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_RenderOutput.h"

// Without a GPU the engine runs on the null device: every creation succeeds,
// nothing is drawn, and the one "window" is a fixed-size swap chain.
namespace Korvane
{
    namespace
    {
        constexpr uint32_t WINDOW_WIDTH = 1920;
        constexpr uint32_t WINDOW_HEIGHT = 1080;

        CGraphicsDeviceNull* g_pDevice = nullptr;
        CRenderOutput* g_pRenderOutput = nullptr;
    }

    CGraphicsDevice* GetGraphicsDevice() { return g_pDevice; }

    bool InitializeGraphicsBackend() { return true; }

    bool CreateGraphicsDevice(CRenderOutput* pRenderOutput)
    {
        if (g_pDevice != nullptr)
            return false;
        g_pDevice = new CGraphicsDeviceNull();
        if (pRenderOutput != nullptr)
        {
            if (!pRenderOutput->CreateSwapChain(nullptr, WINDOW_WIDTH, WINDOW_HEIGHT, true))
            {
                delete g_pDevice;
                g_pDevice = nullptr;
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
        delete g_pDevice;
        g_pDevice = nullptr;
    }

    void FlushGraphicsDevice() {}

    CSwapChain* NewSwapChain(void* /*pWindowHandle*/, uint32_t /*uiWidth*/, uint32_t /*uiHeight*/, bool /*bWindowed*/)
    {
        if (g_pDevice == nullptr)
            return nullptr;
        return new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT);
    }
}
