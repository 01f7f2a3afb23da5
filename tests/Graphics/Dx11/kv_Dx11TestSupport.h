#pragma once

// Shared by the Direct3D 11 tests: a hidden main window and read-backs of
// buffers and textures through staging copies.

#include "Platform/Windows/kv_MainWindowInfo.h"

#include <windows.h>

#include <d3d11.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace Dx11Test
{
    // A hidden borderless window standing in for the main window for as long
    // as the object lives; the main window's record is restored after.
    class CHiddenMainWindow
    {
    public:
        CHiddenMainWindow(const wchar_t* szClassName, const wchar_t* szTitle, UINT uiWidth, UINT uiHeight)
            : m_Saved(Korvane::GetMainWindowInfo())
        {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = szClassName;
            RegisterClassW(&windowClass);
            m_hWnd = CreateWindowExW(0, szClassName, szTitle, WS_POPUP, 0, 0, uiWidth, uiHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                                     nullptr);
            Korvane::GetMainWindowInfo().m_hWnd = m_hWnd;
            Korvane::GetMainWindowInfo().m_uiWidth = uiWidth;
            Korvane::GetMainWindowInfo().m_uiHeight = uiHeight;
            Korvane::GetMainWindowInfo().m_bFullScreen = 0;
        }
        ~CHiddenMainWindow()
        {
            Korvane::GetMainWindowInfo() = m_Saved;
            if (m_hWnd != nullptr)
                DestroyWindow(m_hWnd);
        }
        CHiddenMainWindow(const CHiddenMainWindow&) = delete;
        CHiddenMainWindow& operator=(const CHiddenMainWindow&) = delete;

        HWND Get() const { return m_hWnd; }

    private:
        Korvane::SMainWindowInfo m_Saved;
        HWND m_hWnd = nullptr;
    };

    // The bytes of a buffer, read through a staging copy; empty when it cannot
    // be read.
    inline std::vector<uint8_t> ReadBack(ID3D11Device* pDevice, ID3D11DeviceContext* pContext, ID3D11Buffer* pBuffer)
    {
        std::vector<uint8_t> bytes;
        if (pBuffer == nullptr)
            return bytes;
        D3D11_BUFFER_DESC desc{};
        pBuffer->GetDesc(&desc);
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        desc.MiscFlags = 0;
        desc.StructureByteStride = 0;
        ID3D11Buffer* pStaging = nullptr;
        if (FAILED(pDevice->CreateBuffer(&desc, nullptr, &pStaging)))
            return bytes;
        pContext->CopyResource(pStaging, pBuffer);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (SUCCEEDED(pContext->Map(pStaging, 0, D3D11_MAP_READ, 0, &mapped)))
        {
            const uint8_t* pData = static_cast<const uint8_t*>(mapped.pData);
            bytes.assign(pData, pData + desc.ByteWidth);
            pContext->Unmap(pStaging, 0);
        }
        pStaging->Release();
        return bytes;
    }

    // A CPU-readable copy of a texture (the caller releases it), its
    // description in desc; null when it cannot be made.
    inline ID3D11Texture2D* StagingCopy(ID3D11Device* pDevice, ID3D11DeviceContext* pContext, ID3D11Texture2D* pTexture,
                                        D3D11_TEXTURE2D_DESC& desc)
    {
        pTexture->GetDesc(&desc);
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        desc.MiscFlags = 0;
        ID3D11Texture2D* pStaging = nullptr;
        if (FAILED(pDevice->CreateTexture2D(&desc, nullptr, &pStaging)))
            return nullptr;
        pContext->CopyResource(pStaging, pTexture);
        return pStaging;
    }

    // A texel's colour channels (8 bits each, red lowest; alpha left out).
    struct SRgb
    {
        int r, g, b;
    };

    inline SRgb Unpack(uint32_t uiTexel)
    {
        return {static_cast<int>(uiTexel & 0xFFu), static_cast<int>((uiTexel >> 8) & 0xFFu), static_cast<int>((uiTexel >> 16) & 0xFFu)};
    }

    inline std::ostream& operator<<(std::ostream& stream, const SRgb& c)
    {
        return stream << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }

    // Texel (x, y) of a texture with 4-byte texels, read as one little-endian
    // word through a staging copy; 0 when it cannot be read. *pbStaged, when
    // given, tells whether the staging copy could be made.
    inline uint32_t ReadTexel(ID3D11Device* pDevice, ID3D11DeviceContext* pContext, ID3D11Texture2D* pTexture, uint32_t x, uint32_t y,
                              bool* pbStaged = nullptr)
    {
        if (pbStaged != nullptr)
            *pbStaged = false;
        if (pTexture == nullptr)
            return 0;
        D3D11_TEXTURE2D_DESC desc{};
        ID3D11Texture2D* pStaging = StagingCopy(pDevice, pContext, pTexture, desc);
        if (pStaging == nullptr)
            return 0;
        if (pbStaged != nullptr)
            *pbStaged = true;
        uint32_t uiTexel = 0;
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (SUCCEEDED(pContext->Map(pStaging, 0, D3D11_MAP_READ, 0, &mapped)))
        {
            std::memcpy(&uiTexel, static_cast<const uint8_t*>(mapped.pData) + y * mapped.RowPitch + x * 4, 4);
            pContext->Unmap(pStaging, 0);
        }
        pStaging->Release();
        return uiTexel;
    }

    // Every texel of a texture with 4-byte texels, row by row, through one
    // staging copy; empty when it cannot be read.
    inline std::vector<uint32_t> ReadTexels(ID3D11Device* pDevice, ID3D11DeviceContext* pContext, ID3D11Texture2D* pTexture)
    {
        std::vector<uint32_t> texels;
        if (pTexture == nullptr)
            return texels;
        D3D11_TEXTURE2D_DESC desc{};
        ID3D11Texture2D* pStaging = StagingCopy(pDevice, pContext, pTexture, desc);
        if (pStaging == nullptr)
            return texels;
        D3D11_MAPPED_SUBRESOURCE mapped{};
        if (SUCCEEDED(pContext->Map(pStaging, 0, D3D11_MAP_READ, 0, &mapped)))
        {
            texels.resize(static_cast<size_t>(desc.Width) * desc.Height);
            for (uint32_t y = 0; y < desc.Height; ++y)
                std::memcpy(texels.data() + static_cast<size_t>(y) * desc.Width, static_cast<const uint8_t*>(mapped.pData) + y * mapped.RowPitch,
                            desc.Width * 4);
            pContext->Unmap(pStaging, 0);
        }
        pStaging->Release();
        return texels;
    }
}
