/*
 * Exercises the DXGI swap chain directly on a local device and then through the global backend,
 * which takes its window from a process-wide record. A hidden window supplies a real handle, and
 * an override object points the record at it, or at no window, until the test ends. Objects made
 * from a device are released before it; the backend tests leave that to DestroyGraphicsDevice and
 * check that the global device and the output are empty afterwards.
 */
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_SwapChainDXGI.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/Dx11/kv_ViewDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderOutput.h"
#include "Platform/Windows/kv_MainWindowInfo.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

using namespace Korvane;

namespace
{
    constexpr UINT WIDTH = 320;
    constexpr UINT HEIGHT = 200;

    // A borderless window that is never shown, so its client area is its size.
    class CHiddenWindow
    {
    public:
        CHiddenWindow()
        {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"KvSwapChainTest";
            // The result is not examined: a second window in the same process finds the class
            // already registered, and creation below works with the existing class.
            RegisterClassW(&windowClass);
            m_hWnd = CreateWindowExW(0, L"KvSwapChainTest", L"swap chain", WS_POPUP, 0, 0, WIDTH, HEIGHT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        }
        ~CHiddenWindow()
        {
            if (m_hWnd != nullptr)
                DestroyWindow(m_hWnd);
        }
        HWND Get() const { return m_hWnd; }

    private:
        HWND m_hWnd = nullptr;
    };

    // Points the main-window record at a window for one test and restores it.
    class CMainWindowInfoOverride
    {
    public:
        // The record is copied in the initializer, before the body overwrites it.
        explicit CMainWindowInfoOverride(HWND hWnd) : m_Saved(GetMainWindowInfo())
        {
            GetMainWindowInfo().m_hWnd = hWnd;
            GetMainWindowInfo().m_uiWidth = WIDTH;
            GetMainWindowInfo().m_uiHeight = HEIGHT;
            GetMainWindowInfo().m_bFullScreen = 0;
        }
        // Runs on an early return from a failed ASSERT too, so later tests see the original
        // record.
        ~CMainWindowInfoOverride() { GetMainWindowInfo() = m_Saved; }

    private:
        SMainWindowInfo m_Saved;
    };
}

TEST(SwapChainDXGI, PresentsTheBackBufferOfAHiddenWindow)
{
    CHiddenWindow window;
    ASSERT_NE(window.Get(), nullptr);
    CGraphicsDeviceDx11 device;
    ASSERT_TRUE(device.CreateD3DDevice());
    {
        // No size is given here, yet the back buffer is expected to match the window's 320 x 200
        // client area. The surrounding block ends the lives of chain, texture and view before the
        // device is flushed and released.
        std::unique_ptr<CSwapChainDXGI> pChain(CSwapChainDXGI::Create(device.GetNativeDevice(), window.Get(), 0, 0, 0, true));
        ASSERT_NE(pChain, nullptr);

        DXGI_SWAP_CHAIN_DESC desc{};
        ASSERT_TRUE(SUCCEEDED(pChain->GetNative()->GetDesc(&desc)));
        EXPECT_EQ(desc.BufferCount, 2u);
        // Flip presentation needs at least two buffers, which agrees with the count checked above.
        EXPECT_EQ(desc.SwapEffect, DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL);
        EXPECT_EQ(desc.BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
        EXPECT_TRUE(desc.Windowed);
        EXPECT_EQ(desc.OutputWindow, window.Get());
        EXPECT_EQ(pChain->GetBackBufferWidth(), WIDTH);
        EXPECT_EQ(pChain->GetBackBufferHeight(), HEIGHT);

        std::unique_ptr<CTexture2D> pBackBuffer(device.CreateBackBufferTexture(pChain.get()));
        EXPECT_EQ(pBackBuffer->GetWidth(), WIDTH);
        EXPECT_EQ(pBackBuffer->GetFormat(), DXGI_FORMAT_R8G8B8A8_UNORM);
        std::unique_ptr<CRenderTargetView> pView(device.CreateRenderTargetView(pBackBuffer.get()));
        ASSERT_NE(NativeOf(pView.get()), nullptr);
        // Interval 0 presents without waiting and 1 waits for a vertical blank. The same view
        // serves both rounds, because in Direct3D 11 buffer 0 keeps standing for the current back
        // buffer after a flip.
        for (uint32_t uiSyncInterval : {0u, 1u})
        {
            EXPECT_TRUE(device.ClearRenderTarget(pView.get(), 0x204080u));
            EXPECT_EQ(pChain->Present(uiSyncInterval), S_OK) << uiSyncInterval;
        }
    }
    // Direct3D 11 may defer destroying released objects, so the flush completes that while the
    // context still exists.
    device.ClearStateAndFlush();
    device.ReleaseNative();
}

TEST(SwapChainDXGI, NoWindowGivesNoChain)
{
    CGraphicsDeviceDx11 device;
    ASSERT_TRUE(device.CreateD3DDevice());
    EXPECT_EQ(CSwapChainDXGI::Create(device.GetNativeDevice(), nullptr, 0, 0, 0, true), nullptr);
    EXPECT_EQ(CSwapChainDXGI::Create(nullptr, nullptr, 0, 0, 0, true), nullptr);
    device.ReleaseNative();
}

TEST(GraphicsBackendDx11, CreatesTheDeviceAndTheMainWindowsSwapChain)
{
    CHiddenWindow window;
    ASSERT_NE(window.Get(), nullptr);
    // Declared after the window, so the record is restored before the window is destroyed.
    CMainWindowInfoOverride mainWindow(window.Get());
    CRenderOutput output;

    ASSERT_TRUE(InitializeGraphicsBackend());
    ASSERT_TRUE(CreateGraphicsDevice(&output));
    ASSERT_NE(GetGraphicsDevice(), nullptr);
    EXPECT_EQ(GetGraphicsDeviceDx11(), GetGraphicsDevice());
    EXPECT_FALSE(CreateGraphicsDevice(&output)) << "there is one device";
    ASSERT_NE(output.GetSwapChain(), nullptr);
    EXPECT_EQ(output.GetWindowWidth(), WIDTH);
    EXPECT_EQ(output.GetWindowHeight(), HEIGHT);
    ASSERT_NE(output.GetPresentViewport(), nullptr);
    EXPECT_TRUE(output.PresentSwapChain());

    // The returned buffer is deliberately not kept: destroying the device must also cope with a
    // resource it still has.
    GetGraphicsDevice()->CreateVertexBuffer(1, 3, "owned");
    FlushGraphicsDevice();
    DestroyGraphicsDevice();
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
    EXPECT_EQ(output.GetSwapChain(), nullptr);
    EXPECT_EQ(output.GetPresentViewport(), nullptr);
    // Without a chain, presenting reports failure instead of reaching for one.
    EXPECT_FALSE(output.PresentSwapChain());
}

TEST(GraphicsBackendDx11, AMissingSwapChainFailsTheWholeCreation)
{
    // The record keeps a valid size but has no window handle, so the device can be made while the
    // swap chain cannot.
    CMainWindowInfoOverride noWindow(nullptr);
    CRenderOutput output;
    EXPECT_FALSE(CreateGraphicsDevice(&output));
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
    EXPECT_EQ(output.GetSwapChain(), nullptr);
    // Nothing was left behind: a later creation starts afresh.
    ASSERT_TRUE(CreateGraphicsDevice(nullptr));
    // Passing no output asks for no swap chain, so creation succeeds although the record still has
    // no window.
    EXPECT_NE(GetGraphicsDevice(), nullptr);
    DestroyGraphicsDevice();
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
    EXPECT_EQ(NewSwapChain(nullptr, 0, 0, true), nullptr);
}
