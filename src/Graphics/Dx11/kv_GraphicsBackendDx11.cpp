/*
 * Holds the one Direct3D 11 device of the program and implements the back end's entry points for
 * creating, flushing and destroying it. CreateGraphicsDevice makes the native device first and
 * then hands it to g_Device with the window's data; everything else reaches the device through
 * g_Device and copes with its absence.
 */
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_SwapChainDXGI.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceOwner.h"

namespace Korvane
{
    namespace
    {
        // The device and the render output whose swap chain it made; the output
        // gives the chain back at teardown.
        CGraphicsDeviceOwner g_Device;
    }

    // The cast holds because CreateGraphicsDevice puts only this device type into g_Device.
    CGraphicsDeviceDx11* GetGraphicsDeviceDx11() { return static_cast<CGraphicsDeviceDx11*>(g_Device.Get()); }

    CGraphicsDevice* GetGraphicsDevice() { return g_Device.Get(); }

    bool InitializeGraphicsBackend() { return true; }

    bool CreateGraphicsDevice(CRenderOutput* pRenderOutput)
    {
        // A second call fails and leaves the existing device alone; DestroyGraphicsDevice must
        // come first.
        if (g_Device.Get() != nullptr)
            return false;
        CGraphicsDeviceDx11* pDevice = new CGraphicsDeviceDx11();
        if (!pDevice->CreateD3DDevice())
        {
            delete pDevice;
            return false;
        }
        return g_Device.Adopt(pDevice, pRenderOutput, pDevice->GetWindowHandle(), pDevice->GetWindowWidth(), pDevice->GetWindowHeight(),
                              !pDevice->IsFullScreen());
    }

    void DestroyGraphicsDevice() { g_Device.Destroy(); }

    void FlushGraphicsDevice()
    {
        if (CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11())
            pDevice->ClearStateAndFlush();
    }

    CSwapChain* NewSwapChain(void* pWindowHandle, uint32_t /*uiWidth*/, uint32_t /*uiHeight*/, bool bWindowed)
    {
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        if (pDevice == nullptr)
            return nullptr;
        // The size asked for is not used: zeros are passed instead.
        return CSwapChainDXGI::Create(pDevice->GetNativeDevice(), static_cast<HWND>(pWindowHandle), 0, 0, pDevice->GetMultisampleQuality(), bWindowed);
    }
}
