#pragma once

#include <cstdint>

namespace Korvane
{
    class CGraphicsDevice;
    class CRenderOutput;

    // Holds a back end's one device and the render output whose swap chain it
    // made, so every back end builds and tears them down in the same order.
    class CGraphicsDeviceOwner
    {
    public:
        constexpr CGraphicsDeviceOwner() = default;
        CGraphicsDeviceOwner(const CGraphicsDeviceOwner&) = delete;
        CGraphicsDeviceOwner& operator=(const CGraphicsDeviceOwner&) = delete;

        CGraphicsDevice* Get() const { return m_pDevice; }

        // Takes a freshly made device as the one device, then (with a render
        // output) has the output make the window's swap chain through it. The
        // device is held first because the chain is made through the back end's
        // NewSwapChain. When the chain fails the device is deleted and nothing is
        // held.
        bool Adopt(CGraphicsDevice* pDevice, CRenderOutput* pRenderOutput, void* pWindowHandle, uint32_t uiWidth, uint32_t uiHeight,
                   bool bWindowed);
        // The device's objects go first, then the swap chain, then the device.
        void Destroy();

    private:
        CGraphicsDevice* m_pDevice = nullptr;
        CRenderOutput* m_pRenderOutput = nullptr;
    };
}
