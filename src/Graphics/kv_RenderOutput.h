#pragma once

#include "Graphics/kv_RenderGraphResourceManager.h"

#include <cstdint>

namespace Korvane
{
    class CGeometry;
    class CGraphicsDevice;
    class CRenderResource;
    class CSwapChain;
    class CTechniqueState;
    class CViewport;
    struct SApplicationSettings;

    // How the canvas is placed in the window.
    enum EPresentMode : int
    {
        PRESENT_MODE_STRETCH = 0,
        PRESENT_MODE_FIT = 1,
        PRESENT_MODE_FILL = 2,
    };

    // Where the canvas lands in the window, in window pixels.
    struct SPresentRect
    {
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        float m_fWidth = 0.0f;
        float m_fHeight = 0.0f;
    };

    // Stretch covers the window; fit scales the canvas to lie wholly inside it,
    // centred (bars stay black); fill scales it to cover the window, centred
    // (x or y negative, the canvas cropped). An unknown mode, or fit and fill of
    // an empty canvas, give the empty rectangle.
    SPresentRect ComputePresentRect(int iPresentMode, uint32_t uiWindowWidth, uint32_t uiWindowHeight, uint32_t uiRenderWidth, uint32_t uiRenderHeight);

    // What stands between the frame's rendering and the window: the swap chain,
    // the window (back-buffer) size read from it, the canvas size, the render
    // graph's targets, the present viewport and the two present techniques.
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
        // Takes over a swap chain made for the device (null gives none) and does
        // the rest of CreateSwapChain with it. False without a chain.
        bool UseSwapChain(CGraphicsDevice* pDevice, CSwapChain* pSwapChain);
        // Releases the render graph (its frame buffer wraps the chain's back
        // buffer), deletes the present viewport, then the swap chain.
        void DestroySwapChain();
        // Copies the present settings, stores the canvas size and builds the
        // render graph's targets (the swap chain must exist).
        void Initialize(const SApplicationSettings& settings, uint32_t uiRenderWidth, uint32_t uiRenderHeight);
        // The render graph's frame around the production's render.
        void BeginFrame();
        void EndFrame();
        // The render graph's targets go; the swap chain stays.
        void Release();

        // A canvas-sized RGBA8 render target with its shader-resource view, and
        // a depth buffer when asked.
        void CreateOffscreenRenderResource(CRenderResource& set, bool bWithDepth = true);

        // The quad the canvas is drawn on (the engine's screen-aligned quad).
        void SetPresentGeometry(CGeometry* pGeometry) { m_pPresentGeometry = pGeometry; }
        CGeometry* GetPresentGeometry() const { return m_pPresentGeometry; }
        void SetPresentTechniqueState(CTechniqueState* pState) { m_pPresentTechniqueState = pState; }
        void SetLetterboxTechniqueState(CTechniqueState* pState) { m_pLetterboxTechniqueState = pState; }
        void UsePresentTechnique() { m_bLetterbox = false; }
        // The name of the sequence section the frame shows (kept by the caller;
        // null for none), for the frame report.
        void SetFrameSection(const char* szName) { m_szFrameSection = szName; }
        const char* GetFrameSection() const { return m_szFrameSection; }
        void UseLetterboxTechnique() { m_bLetterbox = true; }
        // The technique Present draws with.
        CTechniqueState* GetActiveTechniqueState() const { return m_bLetterbox ? m_pLetterboxTechniqueState : m_pPresentTechniqueState; }

        // Draws the canvas into the back buffer at the present rectangle through
        // the active technique state; nothing without one or without the quad
        // (start-up refuses a production without both present techniques).
        void Present();
        // Presents the back buffer with the sync interval; false without a chain.
        bool PresentSwapChain();
        // How many frames were presented, and the seconds from the first present
        // to the last (0 before the second).
        uint32_t GetPresentedFrameCount() const { return m_uiPresentedFrames; }
        double GetPresentSeconds() const;

        CGraphicsDevice* GetDevice() const { return m_pDevice; }
        CSwapChain* GetSwapChain() const { return m_pSwapChain; }
        CViewport* GetPresentViewport() const { return m_pPresentViewport; }
        CRenderGraphResourceManager& GetRenderGraph() { return m_RenderGraph; }
        uint32_t GetRenderWidth() const { return m_uiRenderWidth; }
        uint32_t GetRenderHeight() const { return m_uiRenderHeight; }
        uint32_t GetWindowWidth() const { return m_uiWindowWidth; }
        uint32_t GetWindowHeight() const { return m_uiWindowHeight; }
        uint32_t GetPresentSyncInterval() const { return m_uiPresentSyncInterval; }
        int GetPresentMode() const { return m_iPresentMode; }
        bool IsLetterbox() const { return m_bLetterbox; }
        CTechniqueState* GetPresentTechniqueState() const { return m_pPresentTechniqueState; }
        CTechniqueState* GetLetterboxTechniqueState() const { return m_pLetterboxTechniqueState; }

    private:
        CSwapChain* m_pSwapChain = nullptr;
        uint32_t m_uiRenderWidth = 1920;
        uint32_t m_uiRenderHeight = 1080;
        uint32_t m_uiWindowWidth = 0;
        uint32_t m_uiWindowHeight = 0;
        uint32_t m_uiPresentSyncInterval = 1;
        bool m_bLetterbox = false;
        const char* m_szFrameSection = nullptr; // not owned
        CTechniqueState* m_pPresentTechniqueState = nullptr;   // not owned
        CTechniqueState* m_pLetterboxTechniqueState = nullptr; // not owned
        CViewport* m_pPresentViewport = nullptr;
        CGeometry* m_pPresentGeometry = nullptr; // not owned
        CRenderGraphResourceManager m_RenderGraph;
        int m_iPresentMode = PRESENT_MODE_FIT;
        // The device the swap chain was made for; null without a chain.
        CGraphicsDevice* m_pDevice = nullptr;
        uint32_t m_uiPresentedFrames = 0;
        int64_t m_iFirstPresent = 0; // performance-counter readings
        int64_t m_iLastPresent = 0;
    };
}
