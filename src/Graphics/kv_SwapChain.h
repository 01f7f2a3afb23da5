#pragma once

#include <cstdint>

namespace Korvane
{
    // The chain of back buffers the render output presents into; one per window.
    class CSwapChain
    {
    public:
        virtual ~CSwapChain() = default;

        virtual void ResizeBuffers() = 0;
        // Returns the back end's result code (0 on success); callers may ignore it.
        virtual int32_t Present(uint32_t uiSyncInterval) = 0;
        // 0 when the back buffer cannot be obtained.
        virtual uint32_t GetBackBufferWidth() = 0;
        virtual uint32_t GetBackBufferHeight() = 0;
    };
}
