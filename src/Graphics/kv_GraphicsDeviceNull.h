/*
 * Runs engine code without a GPU or a window and can leave a text trace of what was asked of the
 * device. An operation hands its name and arguments to Record, the Arg overload chosen by each
 * argument's type supplies the text, and the finished line goes to the caller's vector. Create
 * methods label new objects by address, and later operations look those labels up to name the
 * object. Buffers reach back to the device through m_pSelf to report maps and unmaps. The swap
 * chain shares none of this: it counts presents and writes nothing to the record.
 */
#pragma once

#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_SwapChain.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Korvane
{
    // A device without a GPU: creation always succeeds and gives engine objects
    // whose buffers and textures live in CPU memory, so everything above the
    // device runs, maps and locks as usual. Binds and draws do nothing. With a
    // recorder attached, every operation appends one line naming itself and its
    // arguments (objects by their label, e.g. "BlendState:Additive" or
    // "RenderTargetView#2").
    class CGraphicsDeviceNull : public CGraphicsDevice
    {
    public:
        CGraphicsDeviceNull() = default;
        // m_pSelf is declared last, so it is destroyed before the label table and the other
        // members here. Its count governs only the small cell that holds the device pointer: a
        // std::weak_ptr to it expires with the device, while a std::shared_ptr copy keeps the cell
        // alive but not the device.
        ~CGraphicsDeviceNull() override = default;

        // The vector stays the caller's and must outlive its use here; pass null to detach it
        // first. Only the pointer changes: labels, the serial and the map switch carry over from
        // one recorder to the next.
        void SetRecorder(std::vector<std::string>* pCalls) { m_pCalls = pCalls; }
        // The label the record gives an object this device made ("null", "?" for others).
        std::string GetLabel(const void* pObject) const { return Arg(pObject); }
        // With maps recorded, every map and lock of a buffer this device made leaves
        // "Map <buffer> <map type>", and its unmap "Unmap <buffer> <first> <end>":
        // the bytes [first, end) that changed while it was mapped ("0 0" for none).
        void SetMapRecording(bool bRecordMaps) { m_bRecordMaps = bRecordMaps; }
        // Both conditions are needed, so SetMapRecording may be called before or after
        // SetRecorder, and detaching the recorder silences maps without clearing the switch.
        bool IsRecordingMaps() const { return m_pCalls != nullptr && m_bRecordMaps; }
        void RecordMap(const void* pBuffer, uint32_t uiMapType);
        // The end lies one past the last changed byte: if bytes 16 to 31 changed, the line ends in
        // "16 32", and end minus first is the length, 16.
        void RecordUnmap(const void* pBuffer, uint32_t uiFirst, uint32_t uiEnd);

        void ReleaseAll() override;
        void SetRenderTarget(CRenderTargetView* pColorView, CDepthStencilView* pDepthView) override;
        void SetDepthStencilOnly(CDepthStencilView* pDepthView) override;
        void SetViewport(CViewport* pViewport) override;

        // Declaring one overload here hides the base class's others of that name for calls through
        // this type, so the single-value and the three-channel forms are both overridden. The same
        // holds for the other overloaded names below.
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
        // The one bind that returns a value; DrawGeometryIndexed and DrawGeometryInstanced ignore
        // it.
        int32_t SetIndexBuffer(CIndexBufferGPU* pBuffer) override;
        // DrawGeometryInstanced binds the geometry's vertices at slot 0 after the caller has bound
        // the per-instance data, so an instance buffer meant for it needs a slot other than 0.
        void SetInstanceBuffer(CInstanceBufferGPU* pBuffer, uint32_t uiSlot) override;
        void SetVertexBuffer(CVertexBufferGPU* pBuffer, uint32_t uiSlot) override;
        void SetVertexBuffers(const CArrayPtr<CVertexBufferGPU>& buffers, uint32_t uiFirstSlot) override;

        void SetShader(int32_t iStage, CShader* pShader) override;
        void ClearShader(int32_t iStage) override;
        void SetShaderResource(int32_t iStage, CShaderResourceView* pView, uint32_t uiRegister) override;
        void ClearShaderResource(int32_t iStage, uint32_t uiRegister) override;
        void SetShaderResources(int32_t iStage, const CArrayPtr<CShaderResourceView>& views, uint32_t uiFirstRegister) override;
        // The count comes before the first register. Both are uint32_t, so swapped arguments still
        // compile.
        void ClearShaderResources(int32_t iStage, uint32_t uiCount, uint32_t uiFirstRegister) override;
        void SetConstantBuffer(int32_t iStage, CConstantBufferGPU* pBuffer, uint32_t uiRegister) override;
        void SetConstantBuffers(int32_t iStage, const CArrayPtr<CConstantBufferGPU>& buffers, uint32_t uiFirstRegister) override;
        void SetSampler(int32_t iStage, CSamplerState* pSampler, uint32_t uiRegister) override;
        void ClearSampler(int32_t iStage, uint32_t uiRegister) override;
        void SetSamplers(int32_t iStage, const CArrayPtr<CSamplerState>& samplers, uint32_t uiFirstRegister) override;

        void Draw(uint32_t uiVertexCount, uint32_t uiFirstVertex) override;
        // The count precedes the first index, the reverse of DrawGeometryIndexed, and the compiler
        // cannot catch a swap. Six indices starting at index 30 are DrawIndexed(6, 30, base).
        void DrawIndexed(uint32_t uiIndexCount, uint32_t uiFirstIndex, int32_t iBaseVertex) override;
        void DrawInstanced(uint32_t uiVerticesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstVertex, uint32_t uiFirstInstance) override;
        // The first count is per instance: 36 indices drawn for 10 instances are passed as 36 and
        // 10, not as 360. The signed base vertex sits between the two unsigned start values.
        void DrawIndexedInstanced(uint32_t uiIndicesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstIndex, int32_t iBaseVertex, uint32_t uiFirstInstance) override;
        uint32_t GetMultisampleQuality() override;

        CBlendState* CreateBlendState(const SBlendDesc& desc, const std::string& name) override;
        CBlendState* CreateBlendState(const SBlendDesc& desc, int32_t iPreset, const std::string& name) override;
        CDepthStencilState* CreateDepthStencilState(const SDepthStencilDesc& desc) override;
        CDepthStencilState* CreateDepthStencilState(const SDepthStencilDesc& desc, int32_t iPreset) override;
        CRasterizerState* CreateRasterizerState(const SRasterizerDesc& desc) override;
        CRasterizerState* CreateRasterizerState(const SRasterizerDesc& desc, int32_t iPreset) override;
        CInputLayout* CreateInputLayout(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements) override;
        CShader* CreateShader(const SShaderBytecode& bytecode, int32_t iStage) override;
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
        // With this overload next to the texture one, a bare nullptr argument is ambiguous and
        // does not compile; a null has to be passed as a typed pointer.
        CShaderResourceView* CreateShaderResourceView(CStructuredBufferGPU* pBuffer) override;
        CDepthStencilView* CreateDepthStencilView(CTexture2D* pTexture, int32_t iFormat) override;
        CDepthStencilView* CreateDepthStencilView(CTexture2D* pTexture) override;
        CRenderTargetView* CreateRenderTargetView(CTexture2D* pTexture, int32_t iFormat) override;
        CRenderTargetView* CreateRenderTargetView(CTexture2D* pTexture) override;
        CUnorderedAccessView* CreateUnorderedAccessView(CTexture2D* pTexture) override;
        CViewport* CreateViewport() override;
        CViewport* CreateViewport(uint32_t uiWidth, uint32_t uiHeight) override;

    private:
        // Takes any number of arguments by reference, keeping their static types so that overload
        // resolution can pick the text form. The body is not in the class, so a source file that
        // calls this must also see its definition.
        template <class... TArgs>
        void Record(const char* szOperation, const TArgs&... args);
        // The overloads cover the exact types the device methods take. A double or a 64-bit
        // integer converts equally well to several of them and is rejected as ambiguous, so a new
        // argument type needs an overload of its own.
        std::string Arg(uint32_t uiValue) const { return std::to_string(uiValue); }
        // Kept apart from the unsigned form so that a base vertex of -4 reads "-4" and not
        // "4294967292".
        std::string Arg(int32_t iValue) const { return std::to_string(iValue); }
        std::string Arg(bool bValue) const { return bValue ? "true" : "false"; }
        std::string Arg(float fValue) const;
        // Without this overload a literal would convert to const void* and be looked up as an
        // object. The text goes in without quotes and must not be null, since a std::string is
        // built directly from it.
        std::string Arg(const char* szText) const { return szText; }
        // The quotes set free text apart from labels and plain words. Quotes inside the text are
        // not escaped.
        std::string Arg(const std::string& text) const { return "\"" + text + "\""; }
        // Receives pointers of every object type, because the language prefers converting a
        // pointer to const void* over converting it to bool.
        std::string Arg(const void* pObject) const;
        // Labels an object for the record: its kind, then its name or a serial.
        template <class T>
        T* Label(T* pObject, const char* szKind, const std::string& name = std::string());
        // Names a new buffer, files it in the list that owns it and labels it.
        template <class T, class TList>
        T* FileBuffer(T* pBuffer, TList& list, const char* szKind, const std::string& name);

        std::vector<std::string>* m_pCalls = nullptr;
        // The key is the bare address, which the table neither owns nor can read through. The
        // allocator may give a deleted object's address to a new one, so a label is meaningful
        // only while its object lives.
        std::unordered_map<const void*, std::string> m_Labels;
        // One counter for the whole device, not one per kind, so "RenderTargetView#2" need not be
        // the second render target view.
        uint32_t m_uiSerial = 0;
        bool m_bRecordMaps = false;
        // What the buffers this device made hold of it.
        std::shared_ptr<CGraphicsDeviceNull*> m_pSelf = std::make_shared<CGraphicsDeviceNull*>(this);
    };

    // A swap chain without a window: a fixed back-buffer size, presents counted.
    class CSwapChainNull : public CSwapChain
    {
    public:
        // The size is set here and nowhere else; zero is accepted as it is.
        CSwapChainNull(uint32_t uiWidth, uint32_t uiHeight) : m_uiWidth(uiWidth), m_uiHeight(uiHeight) {}

        // Leaves the size alone, so both getters return the constructor's values after a resize
        // too.
        void ResizeBuffers() override {}
        int32_t Present(uint32_t uiSyncInterval) override
        {
            // Only the latest interval is kept: Present(1) followed by Present(0) leaves a count
            // of 2 and an interval of 0.
            m_uiLastSyncInterval = uiSyncInterval;
            ++m_uiPresentCount;
            return 0;
        }
        uint32_t GetBackBufferWidth() override { return m_uiWidth; }
        uint32_t GetBackBufferHeight() override { return m_uiHeight; }

        uint32_t GetPresentCount() const { return m_uiPresentCount; }
        // Zero before the first present as well as after Present(0); GetPresentCount tells the two
        // apart.
        uint32_t GetLastSyncInterval() const { return m_uiLastSyncInterval; }

    private:
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        uint32_t m_uiPresentCount = 0;
        uint32_t m_uiLastSyncInterval = 0;
    };
}
