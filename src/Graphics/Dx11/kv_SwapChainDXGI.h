#pragma once

#include "Graphics/kv_SwapChain.h"

#include <d3d11.h>
#include <dxgi.h>

namespace Korvane
{
    // A windowed flip-model DXGI swap chain of two RGBA8 back buffers.
    class CSwapChainDXGI : public CSwapChain
    {
    public:
        CSwapChainDXGI() = default;
        ~CSwapChainDXGI() override;
        CSwapChainDXGI(const CSwapChainDXGI&) = delete;
        CSwapChainDXGI& operator=(const CSwapChainDXGI&) = delete;

        // Width and height 0 take the window's client size; the sample quality is
        // not used (flip-model chains are never multisampled).
        static CSwapChainDXGI* Create(ID3D11Device* pDevice, HWND hWnd, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiSampleQuality, bool bWindowed);
        // Null when DXGI cannot make the chain.
        static CSwapChainDXGI* CreateFromDesc(ID3D11Device* pDevice, DXGI_SWAP_CHAIN_DESC& desc);
        static DXGI_SWAP_CHAIN_DESC MakeDesc(HWND hWnd, uint32_t uiWidth, uint32_t uiHeight, bool bWindowed);

        void ResizeBuffers() override;
        int32_t Present(uint32_t uiSyncInterval) override;
        uint32_t GetBackBufferWidth() override;
        uint32_t GetBackBufferHeight() override;

        IDXGISwapChain* GetNative() const { return m_pSwapChain; }

    private:
        bool GetBackBufferDesc(D3D11_TEXTURE2D_DESC& desc) const;

        IDXGISwapChain* m_pSwapChain = nullptr;
    };
}
