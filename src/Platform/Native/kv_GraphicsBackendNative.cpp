#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_GraphicsDeviceOwner.h"

// Without a GPU the engine runs on the null device: every creation succeeds,
// nothing is drawn, and the one "window" is a fixed-size swap chain.
namespace Korvane
{
    namespace
    {
        constexpr uint32_t WINDOW_WIDTH = 1920;
        constexpr uint32_t WINDOW_HEIGHT = 1080;

        CGraphicsDeviceOwner g_Device;
    }

    CGraphicsDevice* GetGraphicsDevice() { return g_Device.Get(); }

    bool InitializeGraphicsBackend() { return true; }

    bool CreateGraphicsDevice(CRenderOutput* pRenderOutput)
    {
        if (g_Device.Get() != nullptr)
            return false;
        return g_Device.Adopt(new CGraphicsDeviceNull(), pRenderOutput, nullptr, WINDOW_WIDTH, WINDOW_HEIGHT, true);
    }

    void DestroyGraphicsDevice() { g_Device.Destroy(); }

    void FlushGraphicsDevice() {}

    CSwapChain* NewSwapChain(void* /*pWindowHandle*/, uint32_t /*uiWidth*/, uint32_t /*uiHeight*/, bool /*bWindowed*/)
    {
        if (g_Device.Get() == nullptr)
            return nullptr;
        return new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT);
    }
}
