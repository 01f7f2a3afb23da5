/*
 * Keeps a device's named objects in one list per type and owns what the lists hold. The Add
 * methods append, the Find methods share one linear search over their own list, and ReleaseAll
 * deletes the contents list by list in a fixed order. Pointers handed out by Add or Find are
 * borrowed: they stay usable only until ReleaseAll or the destructor runs.
 */
#include "Graphics/kv_GraphicsResources.h"

#include "Core/kv_Assert.h"
#include "Core/kv_String.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_Texture2D.h"

namespace Korvane
{
    namespace
    {
        // Null entries are skipped: a state whose creation failed is still added.
        template <class T>
        T* FindFirstNoCase(const CArrayPtr<T>& list, const std::string& name)
        {
            // Searches in the order of adding, so the earliest of several equal names wins. With
            // "Additive" added before "ADDITIVE", a search for "additive" returns the first, and
            // the second can be reached only through the list. The cost grows with the list, so
            // callers that need an object often should keep the pointer.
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

    CVertexShader* CGraphicsDeviceChildren::AddVertexShader(CVertexShader* pShader)
    {
        // Appends without a null check, so the list can contain null entries and code that walks
        // GetVertexShaders must test each one. The pixel and geometry shader lists work the same
        // way.
        m_VertexShaders.Add(pShader);
        return pShader;
    }

    CPixelShader* CGraphicsDeviceChildren::AddPixelShader(CPixelShader* pShader)
    {
        m_PixelShaders.Add(pShader);
        return pShader;
    }

    CGeometryShader* CGraphicsDeviceChildren::AddGeometryShader(CGeometryShader* pShader)
    {
        m_GeometryShaders.Add(pShader);
        return pShader;
    }

    CPipelineState* CGraphicsDeviceChildren::AddPipelineState(CPipelineState* pPipelineState)
    {
        KV_ASSERT(pPipelineState != nullptr);
        // Keeps null out of the list even if execution goes on after the assertion; the caller
        // then gets the null back.
        if (pPipelineState != nullptr)
            m_PipelineStates.Add(pPipelineState);
        return pPipelineState;
    }

    CPass* CGraphicsDeviceChildren::AddPass(CPass* pPassState)
    {
        KV_ASSERT(pPassState != nullptr);
        if (pPassState != nullptr)
            m_Passes.Add(pPassState);
        return pPassState;
    }

    CBlendState* CGraphicsDeviceChildren::AddBlendState(CBlendState* pState)
    {
        // Adding hands the state over to this registry, which deletes it in ReleaseAll, so the
        // caller must not delete it as well.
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
        // Null covers both an unknown name and a state whose creation failed, since the search
        // skips null entries.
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

    CVertexShader* CGraphicsDeviceChildren::FindVertexShader(const std::string& name) const
    {
        return FindFirstNoCase(m_VertexShaders, name);
    }

    CPixelShader* CGraphicsDeviceChildren::FindPixelShader(const std::string& name) const
    {
        return FindFirstNoCase(m_PixelShaders, name);
    }

    CGeometryShader* CGraphicsDeviceChildren::FindGeometryShader(const std::string& name) const
    {
        return FindFirstNoCase(m_GeometryShaders, name);
    }

    CPipelineState* CGraphicsDeviceChildren::FindPipelineState(const std::string& name) const
    {
        return FindFirstNoCase(m_PipelineStates, name);
    }

    CPass* CGraphicsDeviceChildren::FindPass(const std::string& name) const
    {
        return FindFirstNoCase(m_Passes, name);
    }

    void CGraphicsDeviceChildren::ReleaseAll()
    {
        // What refers to others goes before what it refers to: states, then the
        // pipeline states and passes, then shaders, textures last.
        m_RasterizerStates.DeleteAll();
        m_DepthStencilStates.DeleteAll();
        m_BlendStates.DeleteAll();
        // Pipeline states and passes are deleted while the shaders are still alive; moving the
        // shader lists up would leave them pointing at deleted objects in between.
        m_PipelineStates.DeleteAll();
        m_Passes.DeleteAll();
        m_PixelShaders.DeleteAll();
        m_GeometryShaders.DeleteAll();
        m_VertexShaders.DeleteAll();
        m_Textures.DeleteAll();
    }
}
