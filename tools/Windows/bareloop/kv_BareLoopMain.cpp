// The frame-rate benchmark's reference: the least a Direct3D 11 program can do per frame on this machine.
// It opens a borderless window over the primary monitor as the player does, makes the same swap chain
// (flip-sequential, two R8G8B8A8 buffers, windowed) and, for the given seconds, only clears the back buffer
// and presents it with the given sync interval, taking window messages between frames as the player's
// loop does. At the end it writes, like the player at shutdown, "Presented <n> frames in <s> s" to stderr.
//
// With "present" after the sync interval it does per frame the least any player that renders into a canvas
// can do: it clears one canvas-sized RGBA8 target (1920 x 1080 unless a size follows), draws one full-screen
// textured pass from it into the back buffer and presents.
//
//     kv_bareloop.exe [seconds [sync interval [present [canvas width canvas height]]]]   (24 and 1 when not given)

#include <windows.h>

#include <d3d11.h>
#include <dxgi.h>

#include <d3dcompiler.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // Closing the window reaches this as WM_DESTROY. The WM_QUIT posted here is what main's frame
    // loop tests for, so a closed window ends the run before its time is up.
    LRESULT CALLBACK WindowProc(HWND hWnd, UINT uiMessage, WPARAM wParam, LPARAM lParam)
    {
        if (uiMessage == WM_DESTROY)
        {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(hWnd, uiMessage, wParam, lParam);
    }

    // Takes the pointer by reference and nulls it, so a pointer that was never filled, or was
    // already released, is passed over.
    template <class T>
    void Release(T*& pObject)
    {
        if (pObject != nullptr)
            pObject->Release();
        pObject = nullptr;
    }

    // A quad of two triangles over the viewport; the texture coordinates run
    // from the top-left corner.
    const char QUAD_VS[] = "struct VS_OUTPUT { float4 Position : SV_Position; float2 TexCoord : TEXCOORD0; };\n"
                           "VS_OUTPUT main(float2 position : POSITION) {\n"
                           "    VS_OUTPUT output;\n"
                           "    output.Position = float4(position, 0.0, 1.0);\n"
                           "    output.TexCoord = float2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);\n"
                           "    return output; }\n";
    // The alpha is set to 1.0 whatever the canvas holds; only its colour is sampled.
    const char QUAD_PS[] = "Texture2D Canvas : register(t0);\n"
                           "SamplerState CanvasSampler : register(s0);\n"
                           "float4 main(float4 position : SV_Position, float2 texCoord : TEXCOORD0) : SV_Target {\n"
                           "    return float4(Canvas.Sample(CanvasSampler, texCoord).rgb, 1.0); }\n";

    // Both shaders go through here with the entry point "main". The caller owns the returned blob
    // and must release it; null means the compile failed and the reason has gone to stderr. The
    // messages blob can also be filled on success, by warnings, so it is released on both paths.
    ID3DBlob* Compile(const char* szSource, size_t uiSize, const char* szProfile)
    {
        ID3DBlob* pCode = nullptr;
        ID3DBlob* pErrors = nullptr;
        if (FAILED(D3DCompile(szSource, uiSize, nullptr, nullptr, nullptr, "main", szProfile, 0, 0, &pCode, &pErrors)))
        {
            std::fprintf(stderr, "bare loop: %s does not compile: %s\n", szProfile,
                         pErrors != nullptr ? static_cast<const char*>(pErrors->GetBufferPointer()) : "no reason");
            Release(pCode);
        }
        Release(pErrors);
        return pCode;
    }

    // The canvas target and the pass that draws it into the back buffer.
    struct SCanvasPass
    {
        // The pass owns one reference to each object below. All start as null, so Destroy can run
        // after a Create that stopped halfway or was never called.
        ID3D11Texture2D* m_pTexture = nullptr;
        ID3D11RenderTargetView* m_pTarget = nullptr;
        ID3D11ShaderResourceView* m_pView = nullptr;
        ID3D11VertexShader* m_pVertexShader = nullptr;
        ID3D11PixelShader* m_pPixelShader = nullptr;
        ID3D11InputLayout* m_pLayout = nullptr;
        ID3D11Buffer* m_pQuad = nullptr;
        ID3D11SamplerState* m_pSampler = nullptr;
        D3D11_VIEWPORT m_CanvasViewport{};

        // Makes everything Draw needs, once, before the first frame. On false the objects made so
        // far stay in their fields for Destroy to release.
        bool Create(ID3D11Device* pDevice, UINT uiWidth, UINT uiHeight)
        {
            D3D11_TEXTURE2D_DESC desc{};
            desc.Width = uiWidth;
            desc.Height = uiHeight;
            desc.MipLevels = 1;
            desc.ArraySize = 1;
            desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            desc.SampleDesc.Count = 1;
            desc.Usage = D3D11_USAGE_DEFAULT;
            // Both flags are needed because the same texture is cleared as a target and then
            // sampled by the quad's pixel shader.
            desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
            // The || stops at the first failure, so neither view is asked for without a texture.
            if (FAILED(pDevice->CreateTexture2D(&desc, nullptr, &m_pTexture)) || FAILED(pDevice->CreateRenderTargetView(m_pTexture, nullptr, &m_pTarget)) ||
                FAILED(pDevice->CreateShaderResourceView(m_pTexture, nullptr, &m_pView)))
                return false;
            m_CanvasViewport = D3D11_VIEWPORT{0.0f, 0.0f, static_cast<float>(uiWidth), static_cast<float>(uiHeight), 0.0f, 1.0f};

            // The - 1 leaves the string literal's closing zero out of the source length.
            ID3DBlob* pVertexCode = Compile(QUAD_VS, sizeof(QUAD_VS) - 1, "vs_4_0");
            ID3DBlob* pPixelCode = Compile(QUAD_PS, sizeof(QUAD_PS) - 1, "ps_4_0");
            bool bMade = pVertexCode != nullptr && pPixelCode != nullptr;
            if (bMade)
            {
                // One float2 per vertex, matching the POSITION input of QUAD_VS; Draw's stride
                // must agree with it.
                const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
                // The input layout is checked against the vertex shader's bytecode, so the blobs
                // have to live until this is done. The made objects no longer need them, and they
                // are released on success and failure alike.
                bMade = SUCCEEDED(pDevice->CreateVertexShader(pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), nullptr, &m_pVertexShader)) &&
                        SUCCEEDED(pDevice->CreatePixelShader(pPixelCode->GetBufferPointer(), pPixelCode->GetBufferSize(), nullptr, &m_pPixelShader)) &&
                        SUCCEEDED(pDevice->CreateInputLayout(&element, 1, pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), &m_pLayout));
            }
            Release(pVertexCode);
            Release(pPixelCode);
            if (!bMade)
                return false;

            // Six corners in clip space, three per triangle, each triangle clockwise on screen: no
            // rasterizer state is set, and the default one culls counter-clockwise faces. QUAD_VS
            // turns (-1, 1) into texture coordinate (0, 0) and (1, -1) into (1, 1).
            const float corners[] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
            D3D11_BUFFER_DESC bufferDesc{};
            bufferDesc.ByteWidth = sizeof(corners);
            // An immutable buffer can't be written later, so the corners have to be handed over at
            // creation.
            bufferDesc.Usage = D3D11_USAGE_IMMUTABLE;
            bufferDesc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
            const D3D11_SUBRESOURCE_DATA data{corners, 0, 0};
            D3D11_SAMPLER_DESC samplerDesc{};
            samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
            // Clamping keeps the linear filter from blending in the opposite edge at the canvas
            // border.
            samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
            samplerDesc.MaxLOD = D3D11_FLOAT32_MAX;
            return SUCCEEDED(pDevice->CreateBuffer(&bufferDesc, &data, &m_pQuad)) && SUCCEEDED(pDevice->CreateSamplerState(&samplerDesc, &m_pSampler));
        }

        // The canvas cleared, then drawn over the back buffer's viewport.
        void Draw(ID3D11DeviceContext* pContext, ID3D11RenderTargetView* pBackBuffer, const D3D11_VIEWPORT& backBufferViewport)
        {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            ID3D11ShaderResourceView* const pNoView = nullptr;
            // The previous frame left the canvas bound as a shader input. It is unbound before
            // being written as a target, and bound again below once the clear is recorded.
            pContext->PSSetShaderResources(0, 1, &pNoView);
            pContext->ClearRenderTargetView(m_pTarget, black);
            // The back buffer needs no clear of its own, since the quad covers its whole viewport.
            pContext->OMSetRenderTargets(1, &pBackBuffer, nullptr);
            pContext->RSSetViewports(1, &backBufferViewport);
            // 8 bytes, the size of one R32G32_FLOAT position.
            const UINT uiStride = 2 * sizeof(float);
            const UINT uiOffset = 0;
            pContext->IASetVertexBuffers(0, 1, &m_pQuad, &uiStride, &uiOffset);
            pContext->IASetInputLayout(m_pLayout);
            pContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            pContext->VSSetShader(m_pVertexShader, nullptr, 0);
            pContext->PSSetShader(m_pPixelShader, nullptr, 0);
            pContext->PSSetShaderResources(0, 1, &m_pView);
            pContext->PSSetSamplers(0, 1, &m_pSampler);
            pContext->Draw(6, 0);
        }

        // Releases in the reverse order of creation. main also calls this in clear-only mode,
        // where every pointer is still null.
        void Destroy()
        {
            Release(m_pSampler);
            Release(m_pQuad);
            Release(m_pLayout);
            Release(m_pPixelShader);
            Release(m_pVertexShader);
            Release(m_pView);
            Release(m_pTarget);
            Release(m_pTexture);
        }
    };
}

int main(int argc, char** argv)
{
    // Text that isn't a number reads as 0, which still gives one frame because the loop tests the
    // time after a present.
    const double dSeconds = argc > 1 ? std::atof(argv[1]) : 24.0;
    const UINT uiSyncInterval = argc > 2 ? static_cast<UINT>(std::atoi(argv[2])) : 1u;
    const bool bPresentPass = argc > 3 && std::strcmp(argv[3], "present") == 0;
    // The canvas size counts only when both numbers are given; a width alone leaves 1920 x 1080.
    const UINT uiCanvasWidth = argc > 5 ? static_cast<UINT>(std::atoi(argv[4])) : 1920u;
    const UINT uiCanvasHeight = argc > 5 ? static_cast<UINT>(std::atoi(argv[5])) : 1080u;
    const HINSTANCE hInstance = GetModuleHandleW(nullptr);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = hInstance;
    windowClass.hCursor = nullptr;
    windowClass.lpszClassName = L"KvBareLoop";
    RegisterClassW(&windowClass);
    const int iWidth = GetSystemMetrics(SM_CXSCREEN);
    const int iHeight = GetSystemMetrics(SM_CYSCREEN);
    HWND hWnd = CreateWindowExW(0, windowClass.lpszClassName, L"bare loop", WS_POPUP | WS_VISIBLE, 0, 0, iWidth, iHeight, nullptr, nullptr,
                                hInstance, nullptr);
    if (hWnd == nullptr)
    {
        std::fprintf(stderr, "bare loop: no window\n");
        return 1;
    }

    DXGI_SWAP_CHAIN_DESC desc{};
    // Zero makes DXGI take the size from the window's client area; the size it chose is read back
    // below for the viewport.
    desc.BufferDesc.Width = 0;
    desc.BufferDesc.Height = 0;
    desc.BufferDesc.RefreshRate = {60, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // The flip model needs at least two buffers and no multisampling.
    desc.BufferCount = 2;
    desc.OutputWindow = hWnd;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
    // Tried in this order, highest first. The canvas pass compiles for vs_4_0 and ps_4_0, so it
    // needs level 10_0 or above; clearing alone does not.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0,
                                        D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
    ID3D11Device* pDevice = nullptr;
    ID3D11DeviceContext* pContext = nullptr;
    IDXGISwapChain* pSwapChain = nullptr;
    if (FAILED(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, levels,
                                             static_cast<UINT>(sizeof(levels) / sizeof(levels[0])), D3D11_SDK_VERSION, &desc, &pSwapChain, &pDevice,
                                             nullptr, &pContext)))
    {
        std::fprintf(stderr, "bare loop: no device or swap chain\n");
        return 1;
    }
    // In Direct3D 11 buffer 0 stands for the current back buffer after each flip, so this one view
    // serves every frame.
    ID3D11Texture2D* pBackBuffer = nullptr;
    ID3D11RenderTargetView* pView = nullptr;
    if (FAILED(pSwapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&pBackBuffer))) ||
        FAILED(pDevice->CreateRenderTargetView(pBackBuffer, nullptr, &pView)))
    {
        std::fprintf(stderr, "bare loop: no back-buffer view\n");
        return 1;
    }
    SCanvasPass canvas;
    // A zero size, which is also what unreadable text gives, is refused before Create is tried.
    if (bPresentPass && (uiCanvasWidth == 0 || uiCanvasHeight == 0 || !canvas.Create(pDevice, uiCanvasWidth, uiCanvasHeight)))
    {
        std::fprintf(stderr, "bare loop: no canvas pass\n");
        return 1;
    }
    D3D11_TEXTURE2D_DESC backBufferDesc{};
    pBackBuffer->GetDesc(&backBufferDesc);
    const D3D11_VIEWPORT backBufferViewport{0.0f, 0.0f, static_cast<float>(backBufferDesc.Width), static_cast<float>(backBufferDesc.Height), 0.0f, 1.0f};

    // last starts at zero and is set only after a present, so the loop is entered whatever the
    // duration.
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER first{};
    LARGE_INTEGER last{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // The end in counter ticks: at 10,000,000 ticks per second, 24 seconds is start + 240,000,000.
    // Setup is not counted, as start is taken after it.
    const LONGLONG iEnd = start.QuadPart + static_cast<LONGLONG>(dSeconds * static_cast<double>(frequency.QuadPart));
    unsigned uiFrames = 0;
    MSG message{};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    while (last.QuadPart < iEnd && message.message != WM_QUIT)
    {
        // One message per turn, then back to the loop test: the queue is emptied before the next
        // frame, and WM_QUIT ends the loop without another present.
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        if (bPresentPass)
            canvas.Draw(pContext, pView, backBufferViewport);
        else
        {
            // Flip-model back buffers must be bound again after each present.
            pContext->OMSetRenderTargets(1, &pView, nullptr);
            pContext->ClearRenderTargetView(pView, black);
        }
        pSwapChain->Present(uiSyncInterval, 0);
        QueryPerformanceCounter(&last);
        // Timing starts when the first present returns, which keeps the first frame's cost out.
        // The printed span therefore holds one interval fewer than the frames: 61 frames at a
        // steady 60 Hz print 1.000 s.
        if (uiFrames++ == 0)
            first = last;
    }
    std::fprintf(stderr, "Presented %u frames in %.3f s\n", uiFrames,
                 static_cast<double>(last.QuadPart - first.QuadPart) / static_cast<double>(frequency.QuadPart));

    // Unbinds everything from the context, so that it holds no references to the objects released
    // next.
    pContext->ClearState();
    canvas.Destroy();
    Release(pView);
    Release(pBackBuffer);
    Release(pSwapChain);
    Release(pContext);
    Release(pDevice);
    // Comes after the swap chain's release, because the swap chain presents into this window.
    DestroyWindow(hWnd);
    return 0;
}
