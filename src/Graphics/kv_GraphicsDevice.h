/*
 * Declares the single device interface through which code above the back end creates GPU objects,
 * binds them, clears and draws, along with the numbered preset tables for blend, depth-stencil and
 * rasterizer states. A preset number becomes a description, and the pure virtual creation methods
 * that a back end implements turn descriptions into objects. Ownership splits in two: objects in
 * the protected lists stay with the device until ReleaseAll, and everything else goes to the
 * caller. ReleaseAll must run before the device is destroyed. A listener can be told of a coming
 * draw, so that postponed clears still land ahead of it.
 */
#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"
#include "Graphics/kv_RenderState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    // Forward declarations are enough here because these types appear only as pointers, references
    // and template arguments. Code that deletes an object it got from the device must include that
    // class's own header, since deleting an incomplete type does not run its destructor properly.
    class CViewport;
    class CRenderTargetView;
    class CDepthStencilView;
    class CShaderResourceView;
    class CUnorderedAccessView;
    class CInputLayout;
    class CShader;
    class CVertexShader;
    class CConstantBufferGPU;
    class CStructuredBufferGPU;
    class CInstanceBufferGPU;
    class CVertexBufferGPU;
    class CIndexBufferGPU;
    class CTexture2D;
    class CTexture2DMask;
    class CSwapChain;
    struct SBufferDesc;
    struct STextureDesc;
    struct SSubresourceData;
    struct SShaderBytecode;
    struct SInputElementDesc;
    struct STextureImageHeader;
    struct STextureSubresourceData;

    // Stage codes travel as plain int32_t through the per-stage methods. The real stages must stay
    // contiguous from 0 to 5, because IsValidPipelineStage tests only the two ends.
    enum EPipelineStage : int32_t
    {
        STAGE_VERTEX = 0,
        STAGE_HULL = 1,
        STAGE_DOMAIN = 2,
        STAGE_GEOMETRY = 3,
        STAGE_PIXEL = 4,
        STAGE_COMPUTE = 5,
        STAGE_NONE = 7,
    };

    // "VERTEX_SHADER" ... "COMPUTE_SHADER", ignoring case; STAGE_NONE for anything else.
    EPipelineStage PipelineStageFromName(const std::string& name);
    // Both ends count as valid: 0 and 5 pass, while -1, 6 and STAGE_NONE (7) fail.
    inline bool IsValidPipelineStage(int32_t iStage) { return iStage >= STAGE_VERTEX && iStage <= STAGE_COMPUTE; }

    enum EPrimitiveTopology : int32_t
    {
        TOPOLOGY_POINT_LIST = 1,
        TOPOLOGY_LINE_LIST = 2,
        TOPOLOGY_LINE_STRIP = 3,
        TOPOLOGY_TRIANGLE_LIST = 4,
        TOPOLOGY_TRIANGLE_STRIP = 5,
        // Codes 1 to 5 equal Direct3D's own topology values, but this one does not: Direct3D
        // numbers the three-control-point patch list 35. A back end therefore has to translate it
        // and cannot simply cast the code.
        TOPOLOGY_PATCH_LIST_3 = 6,
    };

    // One row per preset number. Blend presets past the last row (and negative
    // numbers) fall back to the last row, "DepthOnly".
    struct SBlendPreset
    {
        const char* m_szName;
        int32_t m_bBlendEnable;
        EBlend m_SrcBlend;
        EBlend m_DestBlend;
        EBlendOp m_BlendOp;
        EBlend m_SrcBlendAlpha;
        EBlend m_DestBlendAlpha;
        EBlendOp m_BlendOpAlpha;
        uint8_t m_ucWriteMask;
    };

    // A row has no stencil columns, so the stencil fields of a description made from it stay zero.
    struct SDepthStencilPreset
    {
        const char* m_szName;
        int32_t m_bDepthEnable;
        EDepthWriteMask m_DepthWriteMask;
        EComparison m_DepthFunc;
    };

    struct SRasterizerPreset
    {
        const char* m_szName;
        EFillMode m_FillMode;
        ECullMode m_CullMode;
    };

    // Valid rows are 0 to 8, so 9 or -1 ends up at row 8. That fallback goes by position: a new
    // blend preset has to be inserted before "DepthOnly", or the new row becomes the fallback.
    // Raising a count without adding a row still compiles and leaves a zeroed row with a null
    // name.
    inline constexpr int32_t BLEND_PRESET_COUNT = 9;
    inline constexpr int32_t DEPTH_STENCIL_PRESET_COUNT = 3;
    inline constexpr int32_t RASTERIZER_PRESET_COUNT = 6;

    // The extern is needed because a const array at namespace scope is otherwise private to each
    // source file. The source file defining the tables must see these declarations too, or the
    // link fails.
    extern const SBlendPreset g_BlendPresets[BLEND_PRESET_COUNT];
    extern const SDepthStencilPreset g_DepthStencilPresets[DEPTH_STENCIL_PRESET_COUNT];
    extern const SRasterizerPreset g_RasterizerPresets[RASTERIZER_PRESET_COUNT];

    // The descriptions the presets are made from: every field zero but those the
    // preset row names.
    SBlendDesc MakeBlendPresetDesc(int32_t iPreset);
    SDepthStencilDesc MakeDepthStencilPresetDesc(int32_t iPreset);
    SRasterizerDesc MakeRasterizerPresetDesc(int32_t iPreset);
    // "" for a number outside the table.
    const char* GetDepthStencilPresetName(int32_t iPreset);
    // Valid numbers are 0 to 5; 6 or -1 gives the empty string, never null, so the result can go
    // straight into a std::string.
    const char* GetRasterizerPresetName(int32_t iPreset);

    // Told before every draw the geometry runtime issues, so that the render
    // graph can pay the clears it put off until something draws.
    class IDrawListener
    {
    public:
        virtual ~IDrawListener() = default;
        // Runs synchronously inside NotifyDraw, so whatever it clears or binds on the device is
        // already in effect when the draw follows.
        virtual void BeforeDraw() = 0;
    };

    class CDevice : public CNamed
    {
    public:
        CDevice() = default;
        ~CDevice() override = default;
    };

    // The one graphics device. Everything above the back end creates GPU objects
    // and issues state changes and draws through it. Samplers and the vertex,
    // index, instance and structured buffers it creates stay in its lists and are
    // deleted by ReleaseAll; every other object it returns belongs to the caller.
    class CGraphicsDevice : public CDevice
    {
    public:
        CGraphicsDevice() = default;
        // The owned objects must have gone through ReleaseAll before.
        ~CGraphicsDevice() override = default;

        // Two devices listing the same buffers and samplers would each try to delete them, so
        // copying is ruled out.
        CGraphicsDevice(const CGraphicsDevice&) = delete;
        CGraphicsDevice& operator=(const CGraphicsDevice&) = delete;

        // Lifetime and frame targets.
        virtual void ReleaseAll();
        virtual void SetRenderTarget(CRenderTargetView* pColorView, CDepthStencilView* pDepthView) = 0;
        virtual void SetDepthStencilOnly(CDepthStencilView* pDepthView) = 0;
        virtual void SetViewport(CViewport* pViewport) = 0;

        // Clears of the back end's own back-buffer views. Colours are 0xRRGGBB or
        // three 0-255 components; depth 1.0 is the far plane; stencil is 0..1 and
        // written as stencil x 255.
        virtual bool ClearBackBuffer(uint32_t uiColor, float fDepth, float fStencil) = 0;
        // The number of arguments picks the overload. 255, 128, 0 here is the same colour as
        // 0xFF8000 in the packed form.
        virtual bool ClearBackBuffer(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth, float fStencil) = 0;
        virtual bool ClearBackBufferColorDepth(uint32_t uiColor, float fDepth) = 0;
        virtual bool ClearBackBufferColorDepth(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth) = 0;
        // Takes the same argument types as the packed ClearBackBufferColorDepth, so mixing the two
        // up still compiles. The same 1.0 means the far plane there and a stencil value of 255
        // here.
        virtual bool ClearBackBufferColorStencil(uint32_t uiColor, float fStencil) = 0;
        virtual bool ClearBackBufferColorStencil(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fStencil) = 0;
        virtual bool ClearBackBufferColor(uint32_t uiColor) = 0;
        virtual bool ClearBackBufferColor(uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue) = 0;
        virtual bool ClearBackBufferDepthStencil(float fDepth, float fStencil) = 0;
        virtual bool ClearBackBufferDepth(float fDepth) = 0;
        virtual bool ClearBackBufferStencil(float fStencil) = 0;

        // Clears of given views; a null view is left alone.
        virtual bool ClearTargets(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiColor, float fDepth, float fStencil) = 0;
        virtual bool ClearTargets(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth, float fStencil) = 0;
        virtual bool ClearTargetsColorDepth(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiColor, float fDepth) = 0;
        virtual bool ClearTargetsColorDepth(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fDepth) = 0;
        virtual bool ClearTargetsColorStencil(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiColor, float fStencil) = 0;
        virtual bool ClearTargetsColorStencil(CRenderTargetView* pColorView, CDepthStencilView* pDepthView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue, float fStencil) = 0;
        virtual bool ClearRenderTarget(CRenderTargetView* pColorView, uint32_t uiColor) = 0;
        virtual bool ClearRenderTarget(CRenderTargetView* pColorView, uint32_t uiRed, uint32_t uiGreen, uint32_t uiBlue) = 0;
        virtual bool ClearDepthStencil(CDepthStencilView* pDepthView, float fDepth, float fStencil) = 0;
        virtual bool ClearDepth(CDepthStencilView* pDepthView, float fDepth) = 0;
        // Stencil values live in the depth view's texture, which is why a stencil clear takes a
        // depth view.
        virtual bool ClearStencil(CDepthStencilView* pDepthView, float fStencil) = 0;

        // These two have bodies, unlike the methods around them, so a back end need not override
        // them.
        virtual void Reserved0() {}
        virtual bool Reserved1() { return true; }

        // Pipeline state.
        virtual void SetBlendState(CBlendState* pState) = 0;
        virtual void SetRasterizerState(CRasterizerState* pState) = 0;
        virtual void SetDepthStencilState(CDepthStencilState* pState) = 0;
        virtual void SetPrimitiveTopology(int32_t iTopology) = 0;
        virtual void SetInputLayout(CInputLayout* pLayout) = 0;
        virtual int32_t SetIndexBuffer(CIndexBufferGPU* pBuffer) = 0;
        virtual void SetInstanceBuffer(CInstanceBufferGPU* pBuffer, uint32_t uiSlot) = 0;
        virtual void SetVertexBuffer(CVertexBufferGPU* pBuffer, uint32_t uiSlot) = 0;
        virtual void SetVertexBuffers(const CArrayPtr<CVertexBufferGPU>& buffers, uint32_t uiFirstSlot) = 0;

        // Per-stage bindings; a stage code outside 0-5 binds nothing.
        virtual void SetShader(int32_t iStage, CShader* pShader) = 0;
        // The result of PipelineStageFromName can be passed on unchecked: an unknown name gives 7,
        // which lies outside 0-5 and so touches no stage.
        virtual void ClearShader(int32_t iStage) = 0;
        virtual void SetShaderResource(int32_t iStage, CShaderResourceView* pView, uint32_t uiRegister) = 0;
        // Direct3D 11 does not keep a texture bound for reading and as an output at once, so a
        // shader input has to be unbound before its texture becomes a render target.
        virtual void ClearShaderResource(int32_t iStage, uint32_t uiRegister) = 0;
        virtual void SetShaderResources(int32_t iStage, const CArrayPtr<CShaderResourceView>& views, uint32_t uiFirstRegister) = 0;
        // The count comes before the first register, and swapping them still compiles. A count of
        // 4 with first register 2 means registers 2 to 5.
        virtual void ClearShaderResources(int32_t iStage, uint32_t uiCount, uint32_t uiFirstRegister) = 0;
        virtual void SetConstantBuffer(int32_t iStage, CConstantBufferGPU* pBuffer, uint32_t uiRegister) = 0;
        virtual void SetConstantBuffers(int32_t iStage, const CArrayPtr<CConstantBufferGPU>& buffers, uint32_t uiFirstRegister) = 0;
        virtual void SetSampler(int32_t iStage, CSamplerState* pSampler, uint32_t uiRegister) = 0;
        virtual void ClearSampler(int32_t iStage, uint32_t uiRegister) = 0;
        virtual void SetSamplers(int32_t iStage, const CArrayPtr<CSamplerState>& samplers, uint32_t uiFirstRegister) = 0;

        // Draws.
        virtual void Draw(uint32_t uiVertexCount, uint32_t uiFirstVertex) = 0;
        // The base vertex is added to each index after it is read, so index 5 with base 100
        // fetches vertex 105. It is signed because the offset may be negative. This lets several
        // meshes share one vertex buffer without rewriting their indices.
        virtual void DrawIndexed(uint32_t uiIndexCount, uint32_t uiFirstIndex, int32_t iBaseVertex) = 0;
        // The first instance offsets the fetch of per-instance data: 3 instances starting at 10
        // read elements 10 to 12. In Direct3D the shader's SV_InstanceID still counts from 0.
        virtual void DrawInstanced(uint32_t uiVerticesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstVertex, uint32_t uiFirstInstance) = 0;
        virtual void DrawIndexedInstanced(uint32_t uiIndicesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstIndex, int32_t iBaseVertex, uint32_t uiFirstInstance) = 0;
        virtual uint32_t GetMultisampleQuality() = 0;

        // Creation. A null result means the object could not be made.
        virtual CBlendState* CreateBlendState(const SBlendDesc& desc, const std::string& name) = 0;
        virtual CBlendState* CreateBlendState(const SBlendDesc& desc, int32_t iPreset, const std::string& name) = 0;
        virtual CDepthStencilState* CreateDepthStencilState(const SDepthStencilDesc& desc) = 0;
        virtual CDepthStencilState* CreateDepthStencilState(const SDepthStencilDesc& desc, int32_t iPreset) = 0;
        virtual CRasterizerState* CreateRasterizerState(const SRasterizerDesc& desc) = 0;
        virtual CRasterizerState* CreateRasterizerState(const SRasterizerDesc& desc, int32_t iPreset) = 0;
        // The bytecode is needed because Direct3D checks the elements against the vertex shader's
        // input signature and refuses a layout that does not match.
        virtual CInputLayout* CreateInputLayout(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements) = 0;
        virtual CShader* CreateShader(const SShaderBytecode& bytecode, int32_t iStage) = 0;
        virtual CVertexShader* CreateVertexShader(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements) = 0;
        // Not kept in a device list, unlike the other buffers, so the caller deletes it. Direct3D
        // wants the byte width to be a multiple of 16: 68 bytes of data need a width of 80.
        virtual CConstantBufferGPU* CreateConstantBuffer(const SBufferDesc& desc, const std::string& name) = 0;
        // DXGI can resize a swap chain only once every reference to its back buffers is gone, so
        // this texture and its views must be deleted before ResizeBuffers and made again
        // afterwards.
        virtual CTexture2D* CreateBackBufferTexture(CSwapChain* pSwapChain) = 0;
        virtual CTexture2D* CreateTexture(const STextureDesc& desc, const SSubresourceData* pInitialData, const std::string& name) = 0;
        virtual CTexture2D* CreateTexture(const STextureDesc& desc, const std::string& name) = 0;
        virtual CTexture2D* CreateTextureFromImage(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources, bool bSRGB, bool bCube) = 0;
        virtual CTexture2DMask* CreateMaskTexture(CTexture2D* pTexture) = 0;
        virtual CTexture2D* CreateRenderTargetTexture(uint32_t uiWidth, uint32_t uiHeight, int32_t iFormat) = 0;
        virtual CTexture2D* CreateRGBA8Texture(uint32_t uiWidth, uint32_t uiHeight) = 0;
        virtual CTexture2D* CreateDepthResourceTexture(uint32_t uiWidth, uint32_t uiHeight) = 0;
        // Direct3D requires the depth and colour targets bound together to have the same sample
        // count and quality. The DXGI swap chain's back buffers are never multisampled, so a depth
        // texture used with them must not be either.
        virtual CTexture2D* CreateDepthTexture(uint32_t uiWidth, uint32_t uiHeight, bool bMultisampled, uint32_t uiQuality) = 0;
        // Every sampler made joins the device's list and stays until ReleaseAll. Create it once
        // and keep the pointer, since creating one per frame grows the list without end.
        virtual CSamplerState* CreateSamplerState() = 0;
        virtual CSamplerState* CreateSamplerState(const SSamplerDesc& desc) = 0;
        virtual CStructuredBufferGPU* CreateStructuredBuffer(uint32_t uiStride, uint32_t uiCount, const std::string& name) = 0;
        // Stride and count describe the elements while the description carries the byte width.
        // Nothing here ties them together, so the caller keeps them in step: 100 elements of 64
        // bytes need 6400.
        virtual CInstanceBufferGPU* CreateInstanceBuffer(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc, const std::string& name) = 0;
        virtual CVertexBufferGPU* CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const std::string& name) = 0;
        virtual CVertexBufferGPU* CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const SBufferDesc& desc, const std::string& name) = 0;
        // This buffer belongs to the device, whereas index buffers from CAssetsFactoryGraphics
        // belong to the caller. Deleting this one by hand would leave a dangling pointer in the
        // list for ReleaseAll.
        virtual CIndexBufferGPU* CreateIndexBuffer(uint32_t uiCount, const std::string& name) = 0;
        // An explicit format matters when the texture's own is typeless. A depth texture that
        // shaders also read, for example, needs a colour-type format here and a depth format in
        // its depth view.
        virtual CShaderResourceView* CreateShaderResourceView(CTexture2D* pTexture, int32_t iFormat) = 0;
        virtual CShaderResourceView* CreateShaderResourceView(CTexture2D* pTexture) = 0;
        // Ownership is mixed here: the view is the caller's to delete, while the buffer behind it
        // stays with the device.
        virtual CShaderResourceView* CreateShaderResourceView(CStructuredBufferGPU* pBuffer) = 0;
        virtual CDepthStencilView* CreateDepthStencilView(CTexture2D* pTexture, int32_t iFormat) = 0;
        virtual CDepthStencilView* CreateDepthStencilView(CTexture2D* pTexture) = 0;
        virtual CRenderTargetView* CreateRenderTargetView(CTexture2D* pTexture, int32_t iFormat) = 0;
        virtual CRenderTargetView* CreateRenderTargetView(CTexture2D* pTexture) = 0;
        virtual CUnorderedAccessView* CreateUnorderedAccessView(CTexture2D* pTexture) = 0;
        virtual CViewport* CreateViewport() = 0;
        virtual CViewport* CreateViewport(uint32_t uiWidth, uint32_t uiHeight) = 0;

        // Named presets (the tables above). The blend preset takes the caller's
        // name; the others name themselves.
        CBlendState* CreateBlendStatePreset(int32_t iPreset, const std::string& name);
        // State objects are not in the device's lists, so ReleaseAll does not delete them; the
        // caller must.
        CDepthStencilState* CreateDepthStencilStatePreset(int32_t iPreset);
        CRasterizerState* CreateRasterizerStatePreset(int32_t iPreset);
        // The default sampler; the argument is not used. A new one on every call.
        CSamplerState* CreateSamplerStatePreset(int32_t iPreset);
        // A blank RGBA8 texture with one mip level that shaders can read.
        CTexture2D* CreateColorTexture(uint32_t uiWidth, uint32_t uiHeight, const std::string& name);

        // These getters return the live lists, not copies. Pointers taken from them dangle once
        // ReleaseAll has run.
        const CArrayPtr<CSamplerState>& GetSamplerStates() const { return m_SamplerStates; }
        const CArrayPtr<CInstanceBufferGPU>& GetInstanceBuffers() const { return m_InstanceBuffers; }
        const CArrayPtr<CVertexBufferGPU>& GetVertexBuffers() const { return m_VertexBuffers; }
        const CArrayPtr<CIndexBufferGPU>& GetIndexBuffers() const { return m_IndexBuffers; }
        const CArrayPtr<CStructuredBufferGPU>& GetStructuredBuffers() const { return m_StructuredBuffers; }

        // One listener (null for none), not owned.
        void SetDrawListener(IDrawListener* pListener) { m_pDrawListener = pListener; }
        IDrawListener* GetDrawListener() const { return m_pDrawListener; }
        void NotifyDraw()
        {
            // The listener is optional; without one the draw simply goes ahead. The call has to
            // come before the draw, because a postponed clear carried out afterwards would wipe
            // what was just drawn.
            if (m_pDrawListener != nullptr)
                m_pDrawListener->BeforeDraw();
        }

    protected:
        // The lists are protected so that a back end can add what it creates. An object of these
        // kinds that it does not add is missed by ReleaseAll.
        CArrayPtr<CSamplerState> m_SamplerStates;
        CArrayPtr<CInstanceBufferGPU> m_InstanceBuffers;
        CArrayPtr<CVertexBufferGPU> m_VertexBuffers;
        CArrayPtr<CIndexBufferGPU> m_IndexBuffers;
        CArrayPtr<CStructuredBufferGPU> m_StructuredBuffers;
        // Since the device does not own the listener, whoever set it must reset this to null
        // before the listener is destroyed, or the next NotifyDraw calls through a dangling
        // pointer.
        IDrawListener* m_pDrawListener = nullptr;
    };
}
