/*
 * Wraps one DXGI swap chain from creation to presentation. Create fills a description through
 * MakeDesc and passes it to CreateFromDesc, which finds the DXGI factory behind the Direct3D
 * device and hands out an object only once a native chain exists. Resizing, presenting and the
 * size queries then work on that single pointer, which the destructor releases. The size queries
 * ask back buffer 0 on each call instead of keeping a copy, so they follow a resize.
 */
#include "Graphics/Dx11/kv_SwapChainDXGI.h"

#include "Graphics/Dx11/kv_ResourceDx11.h"

namespace Korvane
{
    CSwapChainDXGI::~CSwapChainDXGI() { SafeRelease(m_pSwapChain); }

    DXGI_SWAP_CHAIN_DESC CSwapChainDXGI::MakeDesc(HWND hWnd, uint32_t uiWidth, uint32_t uiHeight, bool bWindowed)
    {
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc.Width = uiWidth;
        desc.BufferDesc.Height = uiHeight;
        desc.BufferDesc.RefreshRate.Numerator = 60;
        desc.BufferDesc.RefreshRate.Denominator = 1;
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
        desc.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
        // The flip-model swap effect set below accepts only a sample count of 1 and needs at least
        // two buffers, so these values must change together.
        desc.SampleDesc.Count = 1;
        desc.SampleDesc.Quality = 0;
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 2;
        desc.OutputWindow = hWnd;
        desc.Windowed = bWindowed ? TRUE : FALSE;
        desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
        desc.Flags = 0;
        return desc;
    }

    CSwapChainDXGI* CSwapChainDXGI::Create(ID3D11Device* pDevice, HWND hWnd, uint32_t uiWidth, uint32_t uiHeight, uint32_t /*uiSampleQuality*/,
                                           bool bWindowed)
    {
        DXGI_SWAP_CHAIN_DESC desc = MakeDesc(hWnd, uiWidth, uiHeight, bWindowed);
        return CreateFromDesc(pDevice, desc);
    }

    CSwapChainDXGI* CSwapChainDXGI::CreateFromDesc(ID3D11Device* pDevice, DXGI_SWAP_CHAIN_DESC& desc)
    {
        if (pDevice == nullptr || desc.OutputWindow == nullptr)
            return nullptr;

        IDXGIDevice* pDxgiDevice = nullptr;
        IDXGIAdapter* pAdapter = nullptr;
        IDXGIFactory* pFactory = nullptr;
        IDXGISwapChain* pSwapChain = nullptr;
        // The factory must be the one behind the device's own adapter, so the code climbs from
        // device to DXGI device to adapter to factory. The first failure ends the climb and leaves
        // the later pointers null.
        if (SUCCEEDED(pDevice->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&pDxgiDevice))) &&
            SUCCEEDED(pDxgiDevice->GetParent(__uuidof(IDXGIAdapter), reinterpret_cast<void**>(&pAdapter))) &&
            SUCCEEDED(pAdapter->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&pFactory))))
        {
            if (FAILED(pFactory->CreateSwapChain(pDevice, &desc, &pSwapChain)))
                pSwapChain = nullptr;
            else
                // Alt+Enter must not switch the show to exclusive full screen.
                pFactory->MakeWindowAssociation(desc.OutputWindow, DXGI_MWA_NO_ALT_ENTER);
        }
        // Reached on success and failure alike; the climb's references are temporary, and
        // SafeRelease skips those never filled.
        SafeRelease(pDxgiDevice);
        SafeRelease(pAdapter);
        SafeRelease(pFactory);

        if (pSwapChain == nullptr)
            return nullptr;
        CSwapChainDXGI* pChain = new CSwapChainDXGI();
        // The creation reference moves into the wrapper without an AddRef; the caller owns the
        // wrapper.
        pChain->m_pSwapChain = pSwapChain;
        return pChain;
    }

    void CSwapChainDXGI::ResizeBuffers()
    {
        // Zeros keep the buffer count and take the size from the window's client area. DXGI
        // refuses the call while a reference to a back buffer is still held, so textures and views
        // of it must be gone first.
        if (m_pSwapChain != nullptr)
            m_pSwapChain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0);
    }

    int32_t CSwapChainDXGI::Present(uint32_t uiSyncInterval)
    {
        if (m_pSwapChain == nullptr)
            return static_cast<int32_t>(DXGI_ERROR_INVALID_CALL);
        return static_cast<int32_t>(m_pSwapChain->Present(uiSyncInterval, 0));
    }

    bool CSwapChainDXGI::GetBackBufferDesc(D3D11_TEXTURE2D_DESC& desc) const
    {
        ID3D11Texture2D* pBackBuffer = nullptr;
        if (m_pSwapChain == nullptr || FAILED(m_pSwapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&pBackBuffer))))
            return false;
        pBackBuffer->GetDesc(&desc);
        // GetBuffer added a reference; keeping it would block a later ResizeBuffers.
        pBackBuffer->Release();
        return true;
    }

    uint32_t CSwapChainDXGI::GetBackBufferWidth()
    {
        D3D11_TEXTURE2D_DESC desc{};
        // A width of 0 means there is no chain or its buffer could not be read.
        return GetBackBufferDesc(desc) ? desc.Width : 0;
    }

    uint32_t CSwapChainDXGI::GetBackBufferHeight()
    {
        D3D11_TEXTURE2D_DESC desc{};
        return GetBackBufferDesc(desc) ? desc.Height : 0;
    }
}
