#include "Graphics/kv_GraphicsResources.h"

#include "Core/kv_Assert.h"
#include "Core/kv_String.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_Texture2D.h"

namespace Korvane
{
    namespace
    {
        // Null entries are skipped: a state whose creation failed is still added.
        template <class T>
        T* FindFirstNoCase(const CArrayPtr<T>& list, const std::string& name)
        {
            for (T* pItem : list)
                if (pItem != nullptr && EqualsNoCase(pItem->GetName(), name))
                    return pItem;
            return nullptr;
        }
    }

    CGraphicsDeviceChildren::~CGraphicsDeviceChildren()
    {
        // After a ReleaseAll the lists are empty and nothing more is deleted.
        ReleaseAll();
    }

    CTexture2D* CGraphicsDeviceChildren::AddTexture(CTexture2D* pTexture)
    {
        KV_ASSERT(pTexture != nullptr);
        m_Textures.Add(pTexture);
        return pTexture;
    }

    CBlendState* CGraphicsDeviceChildren::AddBlendState(CBlendState* pState)
    {
        m_BlendStates.Add(pState);
        return pState;
    }

    CDepthStencilState* CGraphicsDeviceChildren::AddDepthStencilState(CDepthStencilState* pState)
    {
        m_DepthStencilStates.Add(pState);
        return pState;
    }

    CRasterizerState* CGraphicsDeviceChildren::AddRasterizerState(CRasterizerState* pState)
    {
        m_RasterizerStates.Add(pState);
        return pState;
    }

    CBlendState* CGraphicsDeviceChildren::FindBlendState(const std::string& name) const
    {
        return FindFirstNoCase(m_BlendStates, name);
    }

    CDepthStencilState* CGraphicsDeviceChildren::FindDepthStencilState(const std::string& name) const
    {
        return FindFirstNoCase(m_DepthStencilStates, name);
    }

    CRasterizerState* CGraphicsDeviceChildren::FindRasterizerState(const std::string& name) const
    {
        return FindFirstNoCase(m_RasterizerStates, name);
    }

    void CGraphicsDeviceChildren::ReleaseAll()
    {
        // States first, textures last: pipeline states, passes and shaders (once
        // they are registered here) go between the two.
        m_RasterizerStates.DeleteAll();
        m_DepthStencilStates.DeleteAll();
        m_BlendStates.DeleteAll();
        m_Textures.DeleteAll();
    }
}
