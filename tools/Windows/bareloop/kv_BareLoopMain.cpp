// The frame-rate benchmark's reference: the least a Direct3D 11 program can do per frame on this machine.
// It opens a borderless window over the primary monitor as the player does, makes the same swap chain
// (flip-sequential, two R8G8B8A8 buffers, windowed) and, for the given seconds, only clears the back buffer
// and presents it with the given sync interval, taking window messages between frames as the player's
// loop does. At the end it writes, like the player at shutdown, "Presented <n> frames in <s> s" to stderr.
//
//     kv_bareloop.exe [seconds [sync interval]]      (24 and 1 when not given)

#include <windows.h>

#include <d3d11.h>
#include <dxgi.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    LRESULT CALLBACK WindowProc(HWND hWnd, UINT uiMessage, WPARAM wParam, LPARAM lParam)
    {
        if (uiMessage == WM_DESTROY)
        {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(hWnd, uiMessage, wParam, lParam);
    }

    template <class T>
    void Release(T*& pObject)
    {
        if (pObject != nullptr)
            pObject->Release();
        pObject = nullptr;
    }
}

int main(int argc, char** argv)
{
    const double dSeconds = argc > 1 ? std::atof(argv[1]) : 24.0;
    const UINT uiSyncInterval = argc > 2 ? static_cast<UINT>(std::atoi(argv[2])) : 1u;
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
    desc.BufferDesc.Width = 0;
    desc.BufferDesc.Height = 0;
    desc.BufferDesc.RefreshRate = {60, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 2;
    desc.OutputWindow = hWnd;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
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
    ID3D11Texture2D* pBackBuffer = nullptr;
    ID3D11RenderTargetView* pView = nullptr;
    if (FAILED(pSwapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&pBackBuffer))) ||
        FAILED(pDevice->CreateRenderTargetView(pBackBuffer, nullptr, &pView)))
    {
        std::fprintf(stderr, "bare loop: no back-buffer view\n");
        return 1;
    }

    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER first{};
    LARGE_INTEGER last{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const LONGLONG iEnd = start.QuadPart + static_cast<LONGLONG>(dSeconds * static_cast<double>(frequency.QuadPart));
    unsigned uiFrames = 0;
    MSG message{};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    while (last.QuadPart < iEnd && message.message != WM_QUIT)
    {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        // Flip-model back buffers must be bound again after each present.
        pContext->OMSetRenderTargets(1, &pView, nullptr);
        pContext->ClearRenderTargetView(pView, black);
        pSwapChain->Present(uiSyncInterval, 0);
        QueryPerformanceCounter(&last);
        if (uiFrames++ == 0)
            first = last;
    }
    std::fprintf(stderr, "Presented %u frames in %.3f s\n", uiFrames,
                 static_cast<double>(last.QuadPart - first.QuadPart) / static_cast<double>(frequency.QuadPart));

    pContext->ClearState();
    Release(pView);
    Release(pBackBuffer);
    Release(pSwapChain);
    Release(pContext);
    Release(pDevice);
    DestroyWindow(hWnd);
    return 0;
}
