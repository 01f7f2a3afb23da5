#pragma once

#include <cstdint>

namespace Korvane
{
    class CTexture2D;
    class CRenderTargetView;
    class CShaderResourceView;
    class CDepthStencilView;
    class CViewport;

    enum class ERenderTargetType : int
    {
        FrameBuffer = 0,
        Offscreen = 1,
    };

    inline constexpr uint32_t MAX_RENDER_TARGETS = 8;

    // One set of render targets with a shared depth buffer and a viewport of the
    // set's size. The set owns everything it is given; its colour targets must
    // go through Release before the set is deleted (the destructor frees only the
    // depth buffer and the viewport, and reports targets still held).
    class CRenderResource
    {
    public:
        // How an entry came to be: empty, wrapping the swap chain's back buffer,
        // or an off-screen target of its own.
        enum EOwned : uint32_t
        {
            OWNED_BACK_BUFFER = 0,
            OWNED_OFFSCREEN = 1,
            OWNED_EMPTY = 2,
        };

        CRenderResource() = default;
        ~CRenderResource();
        CRenderResource(const CRenderResource&) = delete;
        CRenderResource& operator=(const CRenderResource&) = delete;

        // Takes over the three objects as the next entry. A full set reports it
        // and deletes them, so nothing is written past the last entry.
        void AddRenderTarget(CTexture2D* pTexture, CRenderTargetView* pRenderTargetView, CShaderResourceView* pShaderResourceView, bool bFrameBuffer);
        // Null for an index past the last entry; the index is not compared with
        // the count.
        CRenderTargetView* GetRenderTargetView(uint32_t uiIndex) const;
        CShaderResourceView* GetShaderResourceView(uint32_t uiIndex) const;
        CTexture2D* GetTexture(uint32_t uiIndex) const;
        uint32_t GetOwned(uint32_t uiIndex) const;

        CDepthStencilView* GetDepthStencilView() const { return m_pDepthStencilView; }
        CTexture2D* GetDepthStencilTexture() const { return m_pDepthStencilTexture; }
        CViewport* GetViewport() const { return m_pViewport; }
        uint32_t ResourceCount() const { return m_uiRenderTargetCount; }
        bool IsFrameBuffer() const { return m_bFrameBuffer; }
        void SetFrameBuffer(bool bFrameBuffer) { m_bFrameBuffer = bFrameBuffer; }

        // Each is set once; setting it again reports it and replaces (and
        // deletes) what was there.
        void SetDepthStencil(CTexture2D* pTexture, CDepthStencilView* pView);
        void SetViewport(CViewport* pViewport);

        // Deletes each used entry's render-target view, shader-resource view and
        // texture, in that order. The depth buffer and the viewport stay.
        void Release();

        // The clears to black (colour) and to the far plane (depth) that the set
        // owes since the frame began: the render graph pays them when something
        // first reads the set or draws into it without covering it.
        bool OwesColorClear() const { return m_bColorClearOwed; }
        bool OwesDepthClear() const { return m_bDepthClearOwed; }
        void SetOwedClears(bool bColor, bool bDepth)
        {
            m_bColorClearOwed = bColor;
            m_bDepthClearOwed = bDepth;
        }

    private:
        struct STarget
        {
            CTexture2D* Texture = nullptr;
            CRenderTargetView* RenderTargetView = nullptr;
            CShaderResourceView* ShaderResourceView = nullptr;
            uint32_t Owned = OWNED_EMPTY;
        };

        bool m_bFrameBuffer = false;
        uint32_t m_uiRenderTargetCount = 0;
        STarget m_Targets[MAX_RENDER_TARGETS];
        CTexture2D* m_pDepthStencilTexture = nullptr;
        CDepthStencilView* m_pDepthStencilView = nullptr;
        CViewport* m_pViewport = nullptr;
        bool m_bColorClearOwed = false;
        bool m_bDepthClearOwed = false;
    };
}
