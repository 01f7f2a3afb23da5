#pragma once

#include "Graphics/kv_Texture2DMask.h"

namespace Korvane
{
    class CGraphicsDeviceDx11;

    // The CPU copy of a device texture's top mip, read back through a staging texture.
    class CTexture2DMaskDx11 : public CTexture2DMask
    {
    public:
        explicit CTexture2DMaskDx11(CGraphicsDeviceDx11& device) : m_pDevice(&device) {}

        // False when the source has no native texture or the staging copy cannot be made or mapped.
        bool CopyFrom(CTexture2D* pTexture) override;

    private:
        CGraphicsDeviceDx11* m_pDevice;
    };
}
