/*
 * Reads a device texture back into CPU memory: the source is copied to a temporary staging
 * texture, which is mapped, handed to CopyRows and released again.
 */
#include "Graphics/Dx11/kv_Texture2DMaskDx11.h"

#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"

namespace Korvane
{
    bool CTexture2DMaskDx11::CopyFrom(CTexture2D* pTexture)
    {
        // Drops the old size first, so a missing source or device leaves a mask of size 0.
        SetSize(0, 0);
        // The cast is unchecked: the argument must be a CTexture2DDx11.
        ID3D11Texture2D* pSource = pTexture != nullptr ? static_cast<CTexture2DDx11*>(pTexture)->GetNative() : nullptr;
        ID3D11Device* pNativeDevice = m_pDevice->GetNativeDevice();
        ID3D11DeviceContext* pContext = m_pDevice->GetNativeContext();
        if (pSource == nullptr || pNativeDevice == nullptr || pContext == nullptr)
            return false;

        D3D11_TEXTURE2D_DESC desc{};
        pSource->GetDesc(&desc);
        SetSize(desc.Width, desc.Height);
        // Only usage and flags change. CopyResource needs matching dimensions, format, mip count
        // and array size, so those stay as the source has them.
        desc.Usage = D3D11_USAGE_STAGING;
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        desc.MiscFlags = 0;
        ID3D11Texture2D* pStaging = nullptr;
        if (FAILED(pNativeDevice->CreateTexture2D(&desc, nullptr, &pStaging)) || pStaging == nullptr)
            return false;
        pContext->CopyResource(pStaging, pSource);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // Without the do-not-wait flag, Map blocks until the GPU has finished the copy.
        if (FAILED(pContext->Map(pStaging, 0, D3D11_MAP_READ, 0, &mapped)) || mapped.pData == nullptr)
        {
            pStaging->Release();
            return false;
        }
        // Mip 0 of slice 0, rows with their padding; a compressed format maps one row per block row.
        const uint64_t uiMapped = mapped.DepthPitch != 0 ? mapped.DepthPitch : static_cast<uint64_t>(mapped.RowPitch) * desc.Height;
        // Must run before Unmap, which ends the validity of mapped.pData.
        CopyRows(mapped.pData, mapped.RowPitch, uiMapped, static_cast<int>(desc.Format));
        pContext->Unmap(pStaging, 0);
        pStaging->Release();
        return true;
    }
}
