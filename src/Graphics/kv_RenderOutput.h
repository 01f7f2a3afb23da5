#pragma once

#include <cstdint>

namespace Korvane
{
    class CSwapChain;
    class CViewport;
    struct SApplicationSettings;

    // How the canvas is placed in the window.
    enum EPresentMode : int
    {
        PRESENT_MODE_STRETCH = 0,
        PRESENT_MODE_FIT = 1,
        PRESENT_MODE_FILL = 2,
    };

    // What stands between the frame's rendering and the window: the swap chain,
    // the window (back-buffer) size read from it, the canvas size, the present
    // viewport and the present settings.
    class CRenderOutput
    {
    public:
        CRenderOutput() = default;
        ~CRenderOutput();
        CRenderOutput(const CRenderOutput&) = delete;
        CRenderOutput& operator=(const CRenderOutput&) = delete;

        // Asks the back end for the window's swap chain (the size given is not
        // used: the chain takes the window's), reads the back-buffer size and
        // makes the present viewport. False when there is no chain.
        bool CreateSwapChain(void* pWindowHandle, uint32_t uiWidth, uint32_t uiHeight, bool bWindowed);
        // Deletes the present viewport, then the swap chain.
        void DestroySwapChain();
        // Copies the present settings and stores the canvas size.
        void Initialize(const SApplicationSettings& settings, uint32_t uiRenderWidth, uint32_t uiRenderHeight);

        // Presents the back buffer with the sync interval; false without a chain.
        bool PresentSwapChain();

        CSwapChain* GetSwapChain() const { return m_pSwapChain; }
        CViewport* GetPresentViewport() const { return m_pPresentViewport; }
        uint32_t GetRenderWidth() const { return m_uiRenderWidth; }
        uint32_t GetRenderHeight() const { return m_uiRenderHeight; }
        uint32_t GetWindowWidth() const { return m_uiWindowWidth; }
        uint32_t GetWindowHeight() const { return m_uiWindowHeight; }
        uint32_t GetPresentSyncInterval() const { return m_uiPresentSyncInterval; }
        int GetPresentMode() const { return m_iPresentMode; }

    private:
        CSwapChain* m_pSwapChain = nullptr;
        uint32_t m_uiRenderWidth = 1920;
        uint32_t m_uiRenderHeight = 1080;
        uint32_t m_uiWindowWidth = 0;
        uint32_t m_uiWindowHeight = 0;
        uint32_t m_uiPresentSyncInterval = 1;
        CViewport* m_pPresentViewport = nullptr;
        int m_iPresentMode = PRESENT_MODE_FIT;
    };
}
