/*
 * Checks on a real Direct3D 11 device that the render graph owns correctly sized targets, that a
 * new frame starts black, and that the present pass fits the canvas into the window. The fixture
 * builds window, device and output in that order, and the tests then compare the graph's wrapped
 * resources with what the native context reports as bound. Clears can be owed rather than done at
 * once, so a target goes through ResolveForReading before its texels are checked for black. The
 * last two tests go without the fixture and drive the whole engine, which makes its own device
 * from the global main window info.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/Dx11/kv_ViewDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_SwapChain.h"
#include "Platform/Windows/kv_MainWindowInfo.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace Korvane;

namespace
{
    constexpr UINT WINDOW_WIDTH = 320;
    constexpr UINT WINDOW_HEIGHT = 200;
    // The canvas differs from the window in size and in shape (2:1 against 1.6:1), so a target or
    // viewport that took the wrong one of the two sizes shows up in the checks.
    constexpr uint32_t CANVAS_WIDTH = 64;
    constexpr uint32_t CANVAS_HEIGHT = 32;
    // RGBA8 texels as they lie in memory, read as one little-endian word.
    constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
    // Red lies first in memory and so becomes the lowest byte of the word: 0x33, 0x66, 0xCC, 0xFF
    // reads back as 0xFFCC6633, while the clear call takes the same colour as 0x3366CC.
    constexpr uint32_t BACKDROP = 0xFFCC6633u; // 0x3366CC, opaque

    class CHiddenMainWindow : public Dx11Test::CHiddenMainWindow
    {
    public:
        CHiddenMainWindow() : Dx11Test::CHiddenMainWindow(L"KvRenderGraphTest", L"render graph", WINDOW_WIDTH, WINDOW_HEIGHT) {}
    };

    // The cast is unchecked, so this holds only for textures made by the Direct3D 11 device. Null
    // passes through as null, and callers here do not release the result.
    ID3D11Texture2D* NativeTexture(CTexture2D* pTexture)
    {
        return pTexture != nullptr ? static_cast<CTexture2DDx11*>(pTexture)->GetNative() : nullptr;
    }

    // The 32-bit texel (x, y) of a texture on the graphics device; 0 when it
    // cannot be read.
    uint32_t ReadTexel(ID3D11Texture2D* pTexture, uint32_t x, uint32_t y)
    {
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        // Zero has alpha 0, so a failed read can match neither OPAQUE_BLACK nor BACKDROP and fails
        // the comparison.
        if (pDevice == nullptr)
            return 0;
        return Dx11Test::ReadTexel(pDevice->GetNativeDevice(), pDevice->GetNativeContext(), pTexture, x, y);
    }

    // The device and the main window's swap chain on a hidden window, the
    // graph built at a small canvas.
    class RenderGraphDx11 : public ::testing::Test
    {
    protected:
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown, which
        // then meets an output that may never have been initialized.
        void SetUp() override
        {
            ASSERT_NE(m_Window.Get(), nullptr);
            ASSERT_TRUE(CreateGraphicsDevice(&m_Output));
            m_Output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);
            ASSERT_TRUE(Graph().IsInitialized());
        }
        void TearDown() override
        {
            // The output lets go of its resources while the device still exists. Direct3D 11 may
            // defer destruction, so the flush comes between the release and the end of the device.
            m_Output.Release();
            FlushGraphicsDevice();
            DestroyGraphicsDevice();
        }

        CRenderGraphResourceManager& Graph() { return m_Output.GetRenderGraph(); }
        CGraphicsDeviceDx11& Device() { return *GetGraphicsDeviceDx11(); }
        ID3D11DeviceContext* Context() { return Device().GetNativeContext(); }

        // Declared before the output so that it is destroyed after it: the window outlives the
        // swap chain made on it.
        CHiddenMainWindow m_Window;
        CRenderOutput m_Output;
    };

    TEST_F(RenderGraphDx11, TheSetsHaveRealTargetsOfTheCanvasAndTheWindowSize)
    {
        struct SRow
        {
            const char* m_szName;
            CRenderResource* m_pSet;
            UINT m_uiWidth;
            UINT m_uiHeight;
            bool m_bDepth; // until a draw needs one, only the ping-pong pair has a depth buffer
        };
        const SRow rows[] = {
            {"A", Graph().GetPingPongA(), CANVAS_WIDTH, CANVAS_HEIGHT, true},      {"B", Graph().GetPingPongB(), CANVAS_WIDTH, CANVAS_HEIGHT, true},
            {"X", Graph().GetAccumulationX(), CANVAS_WIDTH, CANVAS_HEIGHT, false}, {"Y", Graph().GetAccumulationY(), CANVAS_WIDTH, CANVAS_HEIGHT, false},
            {"FB", Graph().GetFrameBuffer(), WINDOW_WIDTH, WINDOW_HEIGHT, false},
        };
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(row.m_szName);
            ID3D11Texture2D* pColour = NativeTexture(row.m_pSet->GetTexture(0));
            // Fatal, because the description is read through this pointer next.
            ASSERT_NE(pColour, nullptr);
            D3D11_TEXTURE2D_DESC desc{};
            pColour->GetDesc(&desc);
            EXPECT_EQ(desc.Width, row.m_uiWidth);
            EXPECT_EQ(desc.Height, row.m_uiHeight);
            EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
            EXPECT_NE(desc.BindFlags & D3D11_BIND_RENDER_TARGET, 0u);
            EXPECT_NE(NativeOf(row.m_pSet->GetRenderTargetView(0)), nullptr);
            // The frame buffer is only drawn to, so it is expected to have no shader view, unlike
            // the four canvas-sized sets.
            if (row.m_pSet->IsFrameBuffer())
                EXPECT_EQ(row.m_pSet->GetShaderResourceView(0), nullptr);
            else
                EXPECT_NE(NativeOf(row.m_pSet->GetShaderResourceView(0)), nullptr);

            ID3D11Texture2D* pDepth = NativeTexture(row.m_pSet->GetDepthStencilTexture());
            if (!row.m_bDepth)
            {
                EXPECT_EQ(pDepth, nullptr);
                continue;
            }
            ASSERT_NE(pDepth, nullptr);
            pDepth->GetDesc(&desc);
            EXPECT_EQ(desc.Width, row.m_uiWidth);
            EXPECT_EQ(desc.Height, row.m_uiHeight);
            EXPECT_EQ(desc.Format, DXGI_FORMAT_D24_UNORM_S8_UINT);
            // An exact match, where the colour check masks one bit: the depth buffer may carry no
            // other bind flag, while a colour target may also be readable by shaders.
            EXPECT_EQ(desc.BindFlags, static_cast<UINT>(D3D11_BIND_DEPTH_STENCIL));
            EXPECT_NE(NativeOf(row.m_pSet->GetDepthStencilView()), nullptr);
        }

        // The frame buffer is the swap chain's own back buffer.
        D3D11_TEXTURE2D_DESC backBuffer{};
        EXPECT_EQ(m_Output.GetSwapChain()->GetBackBufferWidth(), WINDOW_WIDTH);
        NativeTexture(Graph().GetFrameBuffer()->GetTexture(0))->GetDesc(&backBuffer);
        EXPECT_NE(backBuffer.BindFlags & D3D11_BIND_RENDER_TARGET, 0u);
    }

    TEST_F(RenderGraphDx11, BeginFrameTurnsEveryTargetBlackAndBindsB)
    {
        CRenderResource* const sets[] = {Graph().GetPingPongA(), Graph().GetPingPongB(), Graph().GetAccumulationX(), Graph().GetAccumulationY(),
                                         Graph().GetFrameBuffer()};
        for (CRenderResource* pSet : sets)
        {
            // Painting the targets first, and reading the paint back, means that black found later
            // must come from BeginFrame and not from a fresh texture.
            ASSERT_TRUE(Device().ClearRenderTarget(pSet->GetRenderTargetView(0), 0x3366CCu));
            ASSERT_EQ(ReadTexel(NativeTexture(pSet->GetTexture(0)), 1, 1), BACKDROP);
        }

        m_Output.BeginFrame();
        // What a reader sees: the clears the frame's targets owe are paid on reading.
        for (CRenderResource* pSet : sets)
            Graph().ResolveForReading(pSet);

        ID3D11Texture2D* pBackBuffer = NativeTexture(Graph().GetFrameBuffer()->GetTexture(0));
        EXPECT_EQ(ReadTexel(pBackBuffer, 0, 0), OPAQUE_BLACK);
        EXPECT_EQ(ReadTexel(pBackBuffer, WINDOW_WIDTH - 1, WINDOW_HEIGHT - 1), OPAQUE_BLACK);
        // Texel (63, 31) is the last one of the canvas-sized sets and an inner one of the 320 x
        // 200 frame buffer, so one position is valid for all five.
        for (CRenderResource* pSet : sets)
            EXPECT_EQ(ReadTexel(NativeTexture(pSet->GetTexture(0)), CANVAS_WIDTH - 1, CANVAS_HEIGHT - 1), OPAQUE_BLACK);

        ID3D11RenderTargetView* pBound = nullptr;
        ID3D11DepthStencilView* pBoundDepth = nullptr;
        // The getter adds a reference to each view it returns, hence the releases after the
        // comparison.
        Context()->OMGetRenderTargets(1, &pBound, &pBoundDepth);
        EXPECT_EQ(pBound, NativeOf(Graph().GetPingPongB()->GetRenderTargetView(0)));
        EXPECT_EQ(pBoundDepth, NativeOf(Graph().GetPingPongB()->GetDepthStencilView()));
        if (pBound != nullptr)
            pBound->Release();
        if (pBoundDepth != nullptr)
            pBoundDepth->Release();
        D3D11_VIEWPORT viewport{};
        // In and out: the capacity of the array going in, the number of viewports coming back.
        UINT uiViewports = 1;
        Context()->RSGetViewports(&uiViewports, &viewport);
        ASSERT_EQ(uiViewports, 1u);
        EXPECT_EQ(viewport.Width, static_cast<float>(CANVAS_WIDTH));
        EXPECT_EQ(viewport.Height, static_cast<float>(CANVAS_HEIGHT));
    }

    TEST_F(RenderGraphDx11, APresentPassDrawsIntoTheBackBufferAtThePresentRectangleReadingTheCanvas)
    {
        m_Output.BeginFrame();
        m_Output.Present();
        // The pass is expected to read A as the final picture, although BeginFrame leaves B bound
        // as the target.
        Graph().PreparePass(false, {RENDER_GRAPH_BACKBUFFER}, {RENDER_GRAPH_FINAL});

        ID3D11RenderTargetView* pBound = nullptr;
        Context()->OMGetRenderTargets(1, &pBound, nullptr);
        EXPECT_EQ(pBound, NativeOf(Graph().GetFrameBuffer()->GetRenderTargetView(0)));
        if (pBound != nullptr)
            pBound->Release();
        ID3D11ShaderResourceView* pRead = nullptr;
        Context()->PSGetShaderResources(0, 1, &pRead);
        EXPECT_EQ(pRead, NativeOf(Graph().GetPingPongA()->GetShaderResourceView(0)));
        if (pRead != nullptr)
            pRead->Release();

        // Fit: the 2:1 canvas across the 320 x 200 window, 160 high, centred.
        D3D11_VIEWPORT viewport{};
        UINT uiViewports = 1;
        Context()->RSGetViewports(&uiViewports, &viewport);
        EXPECT_EQ(viewport.TopLeftX, 0.0f);
        // The scale is the smaller of 320 / 64 = 5 and 200 / 32 = 6.25, giving 320 x 160; the 40
        // rows left over are split into 20 above and 20 below.
        EXPECT_EQ(viewport.TopLeftY, 20.0f);
        EXPECT_EQ(viewport.Width, 320.0f);
        EXPECT_EQ(viewport.Height, 160.0f);
        EXPECT_TRUE(m_Output.PresentSwapChain());
    }

    TEST(EngineDx11, WithoutAMainWindowThereIsNoSwapChainAndStartUpFails)
    {
        // The window info is global, so it is copied and put back for later tests. The checks
        // between are non-fatal, as a fatal one would return before the restore.
        SMainWindowInfo saved = GetMainWindowInfo();
        GetMainWindowInfo() = SMainWindowInfo();
        EXPECT_FALSE(CreateEngine(nullptr, SApplicationSettings()));
        EXPECT_FALSE(EngineExists());
        EXPECT_EQ(GetGraphicsDevice(), nullptr);
        GetMainWindowInfo() = saved;
    }

    TEST(EngineDx11, EachFrameLeavesABlackBackBufferToPresent)
    {
        CHiddenMainWindow window;
        ASSERT_NE(window.Get(), nullptr);
        ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
        CRenderResource* pFrameBuffer = GetRenderOutput().GetRenderGraph().GetFrameBuffer();
        ASSERT_NE(pFrameBuffer, nullptr);
        ID3D11Texture2D* pBackBuffer = NativeTexture(pFrameBuffer->GetTexture(0));
        // Later rounds start from a buffer that has already been presented, which a single frame
        // would not cover.
        for (int iFrame = 0; iFrame < 3; ++iFrame)
        {
            SCOPED_TRACE(iFrame);
            // Painted again in each round, so black left from the round before cannot pass the
            // check.
            ASSERT_TRUE(GetGraphicsDevice()->ClearRenderTarget(pFrameBuffer->GetRenderTargetView(0), 0x3366CCu));
            RunEngineFrame();
            ComposeOutput();
            // What the swap chain's present reads.
            GetRenderOutput().GetRenderGraph().ResolveForReading(pFrameBuffer);
            // Read before the present, since presenting may discard what the back buffer holds.
            EXPECT_EQ(ReadTexel(pBackBuffer, WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2), OPAQUE_BLACK);
            PresentOutput();
        }
        DestroyEngine();
        EXPECT_EQ(GetGraphicsDevice(), nullptr);
    }
}
