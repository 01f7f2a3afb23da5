#include "Graphics/kv_View.h"

#include "Graphics/kv_Texture2D.h"

namespace Korvane
{
    CShaderResourceView::CShaderResourceView(CTexture2D* pTexture)
        : CResourceView(pTexture)
    {
    }

    CTexture2D* CShaderResourceView::GetTexture() const
    {
        // Only textures are ever remembered by a shader-resource view.
        return static_cast<CTexture2D*>(m_pResource);
    }
}
