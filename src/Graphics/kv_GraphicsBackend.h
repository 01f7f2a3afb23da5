#pragma once

#include <cstdint>

namespace Korvane
{
    class CGraphicsDevice;
    class CRenderOutput;
    class CSwapChain;

    // The back end's entry points, called by name from the engine. Each platform
    // build links exactly one back end.

    bool InitializeGraphicsBackend();
    // Creates the one device and, when a render output is given, the swap chain
    // of the main window through it. False when either cannot be made; nothing is
    // left behind then and GetGraphicsDevice stays null.
    bool CreateGraphicsDevice(CRenderOutput* pRenderOutput);
    // Releases the device's objects, the render output's swap chain and the device.
    void DestroyGraphicsDevice();
    // Unbinds everything and flushes the device's queue.
    void FlushGraphicsDevice();
    // Null before CreateGraphicsDevice and after DestroyGraphicsDevice.
    CGraphicsDevice* GetGraphicsDevice();
    // The swap chain of a window; width and height 0 take its client size. Null
    // without a device, or when the chain cannot be made.
    CSwapChain* NewSwapChain(void* pWindowHandle, uint32_t uiWidth, uint32_t uiHeight, bool bWindowed);
}
