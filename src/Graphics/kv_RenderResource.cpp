/*
 * Keeps up to eight colour targets, each a texture with its two views, together with one depth
 * buffer and one viewport, and deletes them when the set is done. AddRenderTarget fills entries
 * from index 0 upwards, the getters read them and Release empties them. Release is meant to come
 * before the destructor, which asserts on a target still held.
 */
#include "Graphics/kv_RenderResource.h"

#include "Application/kv_Viewport.h"
#include "Core/kv_Assert.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_View.h"

namespace Korvane
{
    CRenderResource::~CRenderResource()
    {
        delete m_pDepthStencilView;
        m_pDepthStencilView = nullptr;
        delete m_pDepthStencilTexture;
        m_pDepthStencilTexture = nullptr;
        delete m_pViewport;
        m_pViewport = nullptr;
        // Walks all eight entries, not just the used ones; an entry never filled holds nulls and
        // passes.
        for (const auto& [Texture, RenderTargetView, ShaderResourceView, Owned] : m_Targets)
        {
            KV_ASSERT(Texture == nullptr);
            KV_ASSERT(RenderTargetView == nullptr);
            KV_ASSERT(ShaderResourceView == nullptr);
        }
        // Reported above; freed anyway so a missed Release costs no GPU memory.
        Release();
    }

    void CRenderResource::AddRenderTarget(CTexture2D* pTexture, CRenderTargetView* pRenderTargetView, CShaderResourceView* pShaderResourceView,
                                          bool bFrameBuffer)
    {
        KV_ASSERT(m_uiRenderTargetCount < MAX_RENDER_TARGETS);
        // The set already owns the three objects, so those of a ninth target are deleted here
        // instead of being left to the caller.
        if (m_uiRenderTargetCount >= MAX_RENDER_TARGETS)
        {
            delete pRenderTargetView;
            delete pShaderResourceView;
            delete pTexture;
            return;
        }
        STarget& target = m_Targets[m_uiRenderTargetCount];
        target.Texture = pTexture;
        target.RenderTargetView = pRenderTargetView;
        target.ShaderResourceView = pShaderResourceView;
        target.Owned = bFrameBuffer ? OWNED_BACK_BUFFER : OWNED_OFFSCREEN;
        ++m_uiRenderTargetCount;
    }

    // An index below eight but past the used entries gives the entry's default: with two targets,
    // index 5 returns null quietly, while index 8 asserts first.
    CRenderTargetView* CRenderResource::GetRenderTargetView(uint32_t uiIndex) const
    {
        KV_ASSERT(uiIndex < MAX_RENDER_TARGETS);
        return uiIndex < MAX_RENDER_TARGETS ? m_Targets[uiIndex].RenderTargetView : nullptr;
    }

    CShaderResourceView* CRenderResource::GetShaderResourceView(uint32_t uiIndex) const
    {
        KV_ASSERT(uiIndex < MAX_RENDER_TARGETS);
        return uiIndex < MAX_RENDER_TARGETS ? m_Targets[uiIndex].ShaderResourceView : nullptr;
    }

    CTexture2D* CRenderResource::GetTexture(uint32_t uiIndex) const
    {
        return uiIndex < MAX_RENDER_TARGETS ? m_Targets[uiIndex].Texture : nullptr;
    }

    // Out of range reads as OWNED_EMPTY, the same value an unused entry has.
    uint32_t CRenderResource::GetOwned(uint32_t uiIndex) const
    {
        return uiIndex < MAX_RENDER_TARGETS ? m_Targets[uiIndex].Owned : static_cast<uint32_t>(OWNED_EMPTY);
    }

    void CRenderResource::SetDepthStencil(CTexture2D* pTexture, CDepthStencilView* pView)
    {
        KV_ASSERT(m_pDepthStencilTexture == nullptr);
        KV_ASSERT(m_pDepthStencilView == nullptr);
        // The comparison keeps an object that is passed in again from being deleted just before it
        // is stored.
        if (m_pDepthStencilView != pView)
            delete m_pDepthStencilView;
        if (m_pDepthStencilTexture != pTexture)
            delete m_pDepthStencilTexture;
        m_pDepthStencilTexture = pTexture;
        m_pDepthStencilView = pView;
    }

    void CRenderResource::SetViewport(CViewport* pViewport)
    {
        KV_ASSERT(m_pViewport == nullptr);
        if (m_pViewport != pViewport)
            delete m_pViewport;
        m_pViewport = pViewport;
    }

    void CRenderResource::Release()
    {
        // Pointers are nulled after deletion, so a second call, such as the destructor's, deletes
        // nothing twice. The count and the Owned marks stay as they were.
        for (uint32_t i = 0; i < m_uiRenderTargetCount; ++i)
        {
            STarget& target = m_Targets[i];
            delete target.RenderTargetView;
            target.RenderTargetView = nullptr;
            delete target.ShaderResourceView;
            target.ShaderResourceView = nullptr;
            delete target.Texture;
            target.Texture = nullptr;
        }
    }
}
