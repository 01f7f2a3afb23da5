#pragma once

#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_GraphicsDevice.h"

#include <d3d11.h>

namespace Korvane
{
    class CResourceDx11;

    // Engine topology code to Direct3D 11; unknown codes give the undefined topology.
    D3D11_PRIMITIVE_TOPOLOGY ToD3D11Topology(int32_t iTopology);
    // The stencil byte a clear writes: the low 8 bits of stencil x 255, truncated.
    uint8_t ToStencilByte(float fStencil);

    // The graphics device on Direct3D 11: the device and its immediate context on
    // the default adapter, every operation mapped onto the context with fixed
    // parameters.
    class CGraphicsDeviceDx11 : public CGraphicsDevice
    {
    public:
        // Takes the window handle, full-screen flag and size of the main window.
        CGraphicsDeviceDx11();
        // The native device and context are released by ReleaseNative first.
        ~CGraphicsDeviceDx11() override;

        // D3D11CreateDevice on the default adapter with the levels 11_1 down to
        // 9_1. False when no device could be made; a device below 11_1 is kept,
        // without the multisample quality query.
        bool CreateD3DDevice();
        void ReleaseNative();

        ID3D11Device* GetNativeDevice() const { return m_pDevice; }
        ID3D11DeviceContext* GetNativeContext() const { return m_pContext; }
        D3D_FEATURE_LEVEL GetFeatureLevel() const { return m_FeatureLevel; }
        HWND GetWindowHandle() const { return m_hWnd; }
        bool IsFullScreen() const { return m_bFullScreen; }
        uint32_t GetWindowWidth() const { return m_uiWidth; }
        uint32_t GetWindowHeight() const { return m_uiHeight; }

        // Resource access for the back-end buffers and textures. MapResource is
        // true only when Direct3D mapped the resource.
        bool MapResource(const CResourceDx11* pResource, uint32_t uiMapType, SMappedSubresource& mapped, uint32_t uiSubresource);
        void UnmapResource(const CResourceDx11* pResource, uint32_t uiSubresource);
        void UpdateResource(const CResourceDx11* pResource, const void* pSource);
        void ClearStateAndFlush();
        // A shader of stage 0 (vertex, without its input layout), 3 (geometry) or 4 (pixel) made from compiled
        // bytecode; null for any other stage and when Direct3D refuses the bytecode.
        CShader* CreateShaderFromBytecode(const void* pBytecode, uint32_t uiSize, int32_t iStage);

        void SetRenderTarget(CRenderTargetView* pColorView, CDepthStencilView* pDepthView) override;
        void SetDepthStencilOnly(CDepthStencilView* pDepthView) override;
        void SetViewport(CViewport* pViewport) override;

        bool ClearBackBuffer(uint32_t uiColor, float fDepth, float fStencil) override;
        bool ClearBackBuffer(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth, float fStencil) override;
        bool ClearBackBufferColorDepth(uint32_t uiColor, float fDepth) override;
        bool ClearBackBufferColorDepth(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth) override;
        bool ClearBackBufferColorStencil(uint32_t uiColor, float fStencil) override;
        bool ClearBackBufferColorStencil(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fStencil) override;
        bool ClearBackBufferColor(uint32_t uiColor) override;
        bool ClearBackBufferColor(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue) override;
        bool ClearBackBufferDepthStencil(float fDepth, float fStencil) override;
        bool ClearBackBufferDepth(float fDepth) override;
        bool ClearBackBufferStencil(float fStencil) override;

        bool ClearTargets(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiColor, float fDepth, float fStencil) override;
        bool ClearTargets(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth, float fStencil) override;
        bool ClearTargetsColorDepth(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiColor, float fDepth) override;
        bool ClearTargetsColorDepth(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth) override;
        bool ClearTargetsColorStencil(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiColor, float fStencil) override;
        bool ClearTargetsColorStencil(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fStencil) override;
        bool ClearRenderTarget(CRenderTargetView* pColorView, uint32_t uiColor) override;
        bool ClearRenderTarget(CRenderTargetView* pColorView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue) override;
        bool ClearDepthStencil(CDepthStencilView* pDepthView, float fDepth, float fStencil) override;
        bool ClearDepth(CDepthStencilView* pDepthView, float fDepth) override;
        bool ClearStencil(CDepthStencilView* pDepthView, float fStencil) override;

        void SetBlendState(CBlendState* pState) override;
        void SetRasterizerState(CRasterizerState* pState) override;
        void SetDepthStencilState(CDepthStencilState* pState) override;
        void SetPrimitiveTopology(int32_t iTopology) override;
        void SetInputLayout(CInputLayout* pLayout) override;
        int32_t SetIndexBuffer(CIndexBufferGPU* pBuffer) override;
        void SetInstanceBuffer(CInstanceBufferGPU* pBuffer, uint32_t uiSlot) override;
        void SetVertexBuffer(CVertexBufferGPU* pBuffer, uint32_t uiSlot) override;
        void SetVertexBuffers(const CArrayPtr<CVertexBufferGPU>& buffers, uint32_t uiFirstSlot) override;

        void SetShader(int32_t iStage, CShader* pShader) override;
        void ClearShader(int32_t iStage) override;
        void SetShaderResource(int32_t iStage, CShaderResourceView* pView, uint32_t uiRegister) override;
        void ClearShaderResource(int32_t iStage, uint32_t uiRegister) override;
        void SetShaderResources(int32_t iStage, const CArrayPtr<CShaderResourceView>& views, uint32_t uiFirstRegister) override;
        void ClearShaderResources(int32_t iStage, uint32_t uiCount, uint32_t uiFirstRegister) override;
        void SetConstantBuffer(int32_t iStage, CConstantBufferGPU* pBuffer, uint32_t uiRegister) override;
        void SetConstantBuffers(int32_t iStage, const CArrayPtr<CConstantBufferGPU>& buffers, uint32_t uiFirstRegister) override;
        void SetSampler(int32_t iStage, CSamplerState* pSampler, uint32_t uiRegister) override;
        void ClearSampler(int32_t iStage, uint32_t uiRegister) override;
        void SetSamplers(int32_t iStage, const CArrayPtr<CSamplerState>& samplers, uint32_t uiFirstRegister) override;

        void Draw(uint32_t uiVertexCount, uint32_t uiFirstVertex) override;
        void DrawIndexed(uint32_t uiIndexCount, uint32_t uiFirstIndex, int32_t iBaseVertex) override;
        void DrawInstanced(uint32_t uiVerticesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstVertex, uint32_t uiFirstInstance) override;
        void DrawIndexedInstanced(uint32_t uiIndicesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstIndex, int32_t iBaseVertex, uint32_t uiFirstInstance) override;
        uint32_t GetMultisampleQuality() override { return m_uiMultisampleQuality; }

        CBlendState* CreateBlendState(const SBlendDesc& desc, const std::string& name) override;
        CBlendState* CreateBlendState(const SBlendDesc& desc, int32_t iPreset, const std::string& name) override;
        CDepthStencilState* CreateDepthStencilState(const SDepthStencilDesc& desc) override;
        CDepthStencilState* CreateDepthStencilState(const SDepthStencilDesc& desc, int32_t iPreset) override;
        CRasterizerState* CreateRasterizerState(const SRasterizerDesc& desc) override;
        CRasterizerState* CreateRasterizerState(const SRasterizerDesc& desc, int32_t iPreset) override;
        // The layout holds a null native layout when Direct3D refuses the elements for this bytecode.
        CInputLayout* CreateInputLayout(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements) override;
        // Null for a stage other than 3 and 4, and when the bytecode is refused: a shader that exists can be drawn with.
        CShader* CreateShader(const SShaderBytecode& bytecode, int32_t iStage) override;
        // With its input layout from the same bytecode and elements; null when either is refused.
        CVertexShader* CreateVertexShader(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements) override;
        CConstantBufferGPU* CreateConstantBuffer(const SBufferDesc& desc, const std::string& name) override;
        CTexture2D* CreateBackBufferTexture(CSwapChain* pSwapChain) override;
        CTexture2D* CreateTexture(const STextureDesc& desc, const SSubresourceData* pInitialData, const std::string& name) override;
        CTexture2D* CreateTexture(const STextureDesc& desc, const std::string& name) override;
        CTexture2D* CreateTextureFromImage(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources, bool bSRGB, bool bCube) override;
        CTexture2DMask* CreateMaskTexture(CTexture2D* pTexture) override;
        CTexture2D* CreateRenderTargetTexture(uint32_t uiWidth, uint32_t uiHeight, int32_t iFormat) override;
        CTexture2D* CreateRGBA8Texture(uint32_t uiWidth, uint32_t uiHeight) override;
        CTexture2D* CreateDepthResourceTexture(uint32_t uiWidth, uint32_t uiHeight) override;
        CTexture2D* CreateDepthTexture(uint32_t uiWidth, uint32_t uiHeight, bool bMultisampled, uint32_t uiQuality) override;
        CSamplerState* CreateSamplerState() override;
        CSamplerState* CreateSamplerState(const SSamplerDesc& desc) override;
        CStructuredBufferGPU* CreateStructuredBuffer(uint32_t uiStride, uint32_t uiCount, const std::string& name) override;
        CInstanceBufferGPU* CreateInstanceBuffer(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc, const std::string& name) override;
        CVertexBufferGPU* CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const std::string& name) override;
        CVertexBufferGPU* CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const SBufferDesc& desc, const std::string& name) override;
        CIndexBufferGPU* CreateIndexBuffer(uint32_t uiCount, const std::string& name) override;
        CShaderResourceView* CreateShaderResourceView(CTexture2D* pTexture, int32_t iFormat) override;
        CShaderResourceView* CreateShaderResourceView(CTexture2D* pTexture) override;
        CShaderResourceView* CreateShaderResourceView(CStructuredBufferGPU* pBuffer) override;
        CDepthStencilView* CreateDepthStencilView(CTexture2D* pTexture, int32_t iFormat) override;
        CDepthStencilView* CreateDepthStencilView(CTexture2D* pTexture) override;
        CRenderTargetView* CreateRenderTargetView(CTexture2D* pTexture, int32_t iFormat) override;
        CRenderTargetView* CreateRenderTargetView(CTexture2D* pTexture) override;
        CUnorderedAccessView* CreateUnorderedAccessView(CTexture2D* pTexture) override;
        CViewport* CreateViewport() override;
        CViewport* CreateViewport(uint32_t uiWidth, uint32_t uiHeight) override;

    private:
        // One clear of a colour view (when given a colour) and a depth-stencil
        // view (when given flags); null views are left alone.
        struct SClearColor
        {
            bool m_bSet = false;
            float m_fRed = 0.0f;
            float m_fGreen = 0.0f;
            float m_fBlue = 0.0f;
        };
        static SClearColor Packed(uint32_t uiColor);
        static SClearColor Components(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue);
        bool Clear(ID3D11RenderTargetView* pColorView, const SClearColor& color, float fAlpha, ID3D11DepthStencilView* pDepthView,
                   UINT uiDepthFlags, float fDepth, float fStencil);
        bool ClearBack(const SClearColor& color, UINT uiDepthFlags, float fDepth, float fStencil);

        ID3D11Device* m_pDevice = nullptr;
        // What the context has bound, so that binding the same again costs no
        // call: the frame path binds every pass's states and shaders, most of
        // them the same from pass to pass. A fresh or cleared context has
        // nothing bound.
        struct SBoundState
        {
            const void* m_pShaders[6] = {};
            const void* m_pBlendState = nullptr;
            const void* m_pRasterizerState = nullptr;
            const void* m_pDepthStencilState = nullptr;
            const void* m_pInputLayout = nullptr;
            int m_iTopology = 0; // D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED
        };
        SBoundState m_Bound;
        void BindShader(int32_t iStage, const void* pNative);
        void BindInputLayout(ID3D11InputLayout* pLayout);
        ID3D11DeviceContext* m_pContext = nullptr;
        // Never filled: the frame buffer is cleared through the given-view clears.
        ID3D11RenderTargetView* m_pBackBufferView = nullptr;
        ID3D11DepthStencilView* m_pBackBufferDepthView = nullptr;
        HWND m_hWnd = nullptr;
        bool m_bFullScreen = false;
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        uint32_t m_uiMultisampleQuality = 0;
        D3D_FEATURE_LEVEL m_FeatureLevel = D3D_FEATURE_LEVEL_9_1;
    };

    // The global device as the back end sees it; null outside its lifetime.
    CGraphicsDeviceDx11* GetGraphicsDeviceDx11();
}
