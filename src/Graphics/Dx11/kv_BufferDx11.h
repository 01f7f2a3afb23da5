#pragma once

#include "Graphics/Dx11/kv_ResourceDx11.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_InstanceBuffer.h"
#include "Graphics/kv_StructuredBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <d3d11.h>

#include <cstdint>
#include <vector>

namespace Korvane
{
    class CGraphicsDeviceDx11;

    D3D11_BUFFER_DESC ToD3D11(const SBufferDesc& desc);

    // The native buffer of a back-end buffer: one reference, null when Direct3D
    // refused the description.
    class CBufferDx11 : public CResourceDx11
    {
    public:
        CBufferDx11(CGraphicsDeviceDx11& device, const SBufferDesc& desc, const void* pInitialData = nullptr);
        // A buffer with the other's description and content. An immutable source
        // is read back through a staging copy, anything else is copied on the GPU.
        CBufferDx11(const CBufferDx11& other);
        CBufferDx11& operator=(const CBufferDx11&) = delete;
        ~CBufferDx11() override;

        ID3D11Resource* GetResource() const override { return m_pBuffer; }
        ID3D11Buffer* GetNative() const { return m_pBuffer; }

    protected:
        CGraphicsDeviceDx11* m_pDevice;
        ID3D11Buffer* m_pBuffer = nullptr;
    };

    // The engine's map, unmap and update of a GPU buffer, done by the device on
    // the native buffer.
    template <class TEngineBuffer>
    class CBufferGPUDx11 : public TEngineBuffer, public CBufferDx11
    {
    public:
        template <class... TArgs>
        CBufferGPUDx11(CGraphicsDeviceDx11& device, const SBufferDesc& nativeDesc, const void* pInitialData, TArgs&&... args)
            : TEngineBuffer(static_cast<TArgs&&>(args)...), CBufferDx11(device, nativeDesc, pInitialData)
        {
        }
        CBufferGPUDx11(const CBufferGPUDx11& other) : TEngineBuffer(other), CBufferDx11(other) {}

        bool Map(uint32_t uiMapType, SMappedSubresource& mapped, uint32_t uiSubresource) override;
        void Unmap(uint32_t uiSubresource) override;
        void Update(const void* pSource) override;
    };

    class CVertexBufferDx11 : public CBufferGPUDx11<CVertexBufferGPU>
    {
    public:
        // Dynamic and CPU-writable.
        CVertexBufferDx11(CGraphicsDeviceDx11& device, int iFormat, uint32_t uiCount);
        CVertexBufferDx11(CGraphicsDeviceDx11& device, int iFormat, uint32_t uiCount, const SBufferDesc& desc);
        CVertexBufferDx11(const CVertexBufferDx11& other) = default;
        ~CVertexBufferDx11() override;

        CVertexBufferGPU* Clone() override;
        // Maps without discarding and points the manipulator at the memory.
        void* Lock() override;
        bool Unlock() override;
    };

    class CIndexBufferDx11 : public CBufferGPUDx11<CIndexBufferGPU>
    {
    public:
        // Dynamic 4-byte indices.
        CIndexBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiCount);
        // A default-usage buffer made from the indices, which must hold count values.
        CIndexBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiCount, const uint32_t* pIndices);
        CIndexBufferDx11(const CIndexBufferDx11& other) = default;
        ~CIndexBufferDx11() override;

        CIndexBufferGPU* Clone() override;
        // Maps with discard.
        void* Lock() override;
        void Unlock() override;
    };

    class CInstanceBufferDx11 : public CBufferGPUDx11<CInstanceBufferGPU>
    {
    public:
        CInstanceBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc);
        ~CInstanceBufferDx11() override;

        bool IsLocked() const override { return m_bLocked; }
        void* Lock() override;
        void Unlock() override;

    private:
        bool m_bLocked = false;
    };

    class CStructuredBufferDx11 : public CBufferGPUDx11<CStructuredBufferGPU>
    {
    public:
        CStructuredBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiStride, uint32_t uiCount);
    };

    // Direct3D 11 takes constant buffers in multiples of 16 bytes: the native width rounds up (a 12-byte block
    // gets a 16-byte buffer).
    SBufferDesc MakeNativeConstantBufferDesc(const SBufferDesc& desc);

    // The engine part keeps the description as asked for, so the CPU copy and what the runtime copies across
    // keep the tight size; the native buffer has the rounded width.
    class CConstantBufferDx11 : public CBufferGPUDx11<CConstantBufferGPU>
    {
    public:
        CConstantBufferDx11(CGraphicsDeviceDx11& device, const SBufferDesc& desc);

        // Replaces the content from the asked-for number of bytes (Direct3D reads the whole native width: the
        // padding comes from a block of that width kept for this).
        void Update(const void* pSource) override;

    private:
        std::vector<uint8_t> m_Padded;
    };
}
