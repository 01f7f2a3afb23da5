/*
 * Makes Direct3D 11 textures, index buffers and input layouts for callers that know only the
 * abstract factory. The context argument is ignored: the device comes from GetGraphicsDeviceDx11
 * at each call, so objects that need one come back as null until the back end has created it. The
 * caller receives a plain pointer to a new object.
 */
#include "Graphics/Dx11/kv_AssetsFactoryGraphicsDx11.h"

#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_InputLayoutDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"

namespace Korvane
{
    namespace
    {
        CAssetsFactoryGraphicsDx11 g_Factory;
    }

    // Points at a static object, so callers must not delete it.
    CAssetsFactoryGraphics* GetAssetsFactoryGraphics() { return &g_Factory; }

    CTexture2D* CAssetsFactoryGraphicsDx11::CreateTextureWithFormat(CGraphicsDevice* /*pContext*/, uint32_t uiWidth, uint32_t uiHeight,
                                                                    int /*iFormat*/)
    {
        // A staging texture is always RGBA8, whatever format is asked for.
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        return pDevice != nullptr ? new CTexture2DDx11(*pDevice, uiWidth, uiHeight, TEXTURE_KIND_STAGING) : nullptr;
    }

    CTexture2D* CAssetsFactoryGraphicsDx11::CreateTextureFromData(CGraphicsDevice* /*pContext*/, const void* /*pData*/, uint32_t /*uiSize*/)
    {
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        return pDevice != nullptr ? new CTexture2DDx11(*pDevice) : nullptr;
    }

    // Needs no device, as the layout starts without a native object.
    CInputLayout* CAssetsFactoryGraphicsDx11::CreateInputLayout()
    {
        return new CInputLayoutDx11();
    }

    // Missing indices or a zero count give null here, rather than an object without a native
    // buffer.
    CIndexBufferGPU* CAssetsFactoryGraphicsDx11::CreateIndexBufferWithData(CGraphicsDevice* /*pContext*/, uint32_t uiCount, const uint32_t* pIndices)
    {
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        if (pDevice == nullptr || pIndices == nullptr || uiCount == 0)
            return nullptr;
        return new CIndexBufferDx11(*pDevice, uiCount, pIndices);
    }

    CIndexBufferGPU* CAssetsFactoryGraphicsDx11::CreateIndexBuffer(CGraphicsDevice* /*pContext*/, uint32_t uiCount)
    {
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        return pDevice != nullptr ? new CIndexBufferDx11(*pDevice, uiCount) : nullptr;
    }
}
