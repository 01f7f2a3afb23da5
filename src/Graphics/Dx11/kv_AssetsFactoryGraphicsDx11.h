#pragma once

#include "Graphics/kv_AssetsFactoryGraphics.h"

namespace Korvane
{
    // The factory of the Direct3D 11 back end: the native objects are made on
    // the back end's device (null before it exists).
    class CAssetsFactoryGraphicsDx11 : public CAssetsFactoryGraphics
    {
    public:
        CTexture2D* CreateTextureWithFormat(CGraphicsDevice* pContext, uint32_t uiWidth, uint32_t uiHeight, int iFormat) override;
        CTexture2D* CreateTextureFromData(CGraphicsDevice* pContext, const void* pData, uint32_t uiSize) override;
        CInputLayout* CreateInputLayout() override;
        CIndexBufferGPU* CreateIndexBufferWithData(CGraphicsDevice* pContext, uint32_t uiCount, const uint32_t* pIndices) override;
        CIndexBufferGPU* CreateIndexBuffer(CGraphicsDevice* pContext, uint32_t uiCount) override;
    };
}
