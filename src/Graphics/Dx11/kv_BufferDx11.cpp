/*
 * Creates, copies, locks and updates the native Direct3D 11 buffers behind the engine's buffer
 * types. CBufferDx11 holds the native reference, CBufferGPUDx11 joins it to an engine type and
 * sends map, unmap and update to the device, and the concrete classes choose descriptions and keep
 * the lock state. A failed creation does not throw: the object exists with a null native buffer,
 * and a later Map then fails. A successful Lock must be paired with Unlock before the GPU uses the
 * buffer.
 */
#include "Graphics/Dx11/kv_BufferDx11.h"

#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"

#include <cstring>

namespace Korvane
{
    // Usage and flags are carried over by value, so the engine's codes must equal the Direct3D
    // ones.
    D3D11_BUFFER_DESC ToD3D11(const SBufferDesc& desc)
    {
        D3D11_BUFFER_DESC native{};
        native.ByteWidth = desc.m_uiByteWidth;
        native.Usage = static_cast<D3D11_USAGE>(desc.m_uiUsage);
        native.BindFlags = desc.m_uiBindFlags;
        native.CPUAccessFlags = desc.m_uiCPUAccessFlags;
        native.MiscFlags = desc.m_uiMiscFlags;
        native.StructureByteStride = desc.m_uiStructureByteStride;
        return native;
    }

    // --- Native buffer -----------------------------------------------------------------------------------------

    CBufferDx11::CBufferDx11(CGraphicsDeviceDx11& device, const SBufferDesc& desc, const void* pInitialData) : m_pDevice(&device)
    {
        ID3D11Device* pNativeDevice = device.GetNativeDevice();
        // Direct3D refuses empty buffers; so do we, without asking it.
        if (pNativeDevice == nullptr || desc.m_uiByteWidth == 0)
            return;
        // Without initial data the whole data pointer must be null; a structure holding a null
        // pointer is not the same to Direct3D.
        const D3D11_BUFFER_DESC native = ToD3D11(desc);
        D3D11_SUBRESOURCE_DATA data{pInitialData, 0, 0};
        if (FAILED(pNativeDevice->CreateBuffer(&native, pInitialData != nullptr ? &data : nullptr, &m_pBuffer)))
            m_pBuffer = nullptr;
    }

    // If the source has no native buffer, or the device or context is gone, the copy has none
    // either.
    CBufferDx11::CBufferDx11(const CBufferDx11& other) : CResourceDx11(other), m_pDevice(other.m_pDevice)
    {
        ID3D11Device* pNativeDevice = m_pDevice->GetNativeDevice();
        ID3D11DeviceContext* pContext = m_pDevice->GetNativeContext();
        if (other.m_pBuffer == nullptr || pNativeDevice == nullptr || pContext == nullptr)
            return;

        D3D11_BUFFER_DESC desc{};
        other.m_pBuffer->GetDesc(&desc);
        if (desc.Usage != D3D11_USAGE_IMMUTABLE)
        {
            if (FAILED(pNativeDevice->CreateBuffer(&desc, nullptr, &m_pBuffer)))
                m_pBuffer = nullptr;
            else
                pContext->CopyResource(m_pBuffer, other.m_pBuffer);
            return;
        }

        // An immutable buffer takes its content at creation only: read the
        // source back through a staging buffer first.
        D3D11_BUFFER_DESC stagingDesc = desc;
        // A staging resource is one the CPU may read, and it cannot be bound to the pipeline, so
        // the bind flags must be cleared.
        stagingDesc.Usage = D3D11_USAGE_STAGING;
        stagingDesc.BindFlags = 0;
        stagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        ID3D11Buffer* pStaging = nullptr;
        if (FAILED(pNativeDevice->CreateBuffer(&stagingDesc, nullptr, &pStaging)))
            return;
        pContext->CopyResource(pStaging, other.m_pBuffer);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // Mapping for read waits until the GPU has finished the copy, so cloning an immutable
        // buffer can stall.
        if (SUCCEEDED(pContext->Map(pStaging, 0, D3D11_MAP_READ, 0, &mapped)))
        {
            D3D11_SUBRESOURCE_DATA data{mapped.pData, 0, 0};
            if (FAILED(pNativeDevice->CreateBuffer(&desc, &data, &m_pBuffer)))
                m_pBuffer = nullptr;
            // Unmapping comes after the creation because the initial data points straight into the
            // mapped memory.
            pContext->Unmap(pStaging, 0);
        }
        pStaging->Release();
    }

    CBufferDx11::~CBufferDx11() { SafeRelease(m_pBuffer); }

    template <class TEngineBuffer>
    bool CBufferGPUDx11<TEngineBuffer>::Map(uint32_t uiMapType, SMappedSubresource& mapped, uint32_t uiSubresource)
    {
        return m_pDevice->MapResource(this, uiMapType, mapped, uiSubresource);
    }

    template <class TEngineBuffer>
    void CBufferGPUDx11<TEngineBuffer>::Unmap(uint32_t uiSubresource)
    {
        m_pDevice->UnmapResource(this, uiSubresource);
    }

    template <class TEngineBuffer>
    void CBufferGPUDx11<TEngineBuffer>::Update(const void* pSource)
    {
        m_pDevice->UpdateResource(this, pSource);
    }

    // The template's members are defined in this source file, so other files can link only against
    // the engine types instantiated here.
    template class CBufferGPUDx11<CVertexBufferGPU>;
    template class CBufferGPUDx11<CIndexBufferGPU>;
    template class CBufferGPUDx11<CInstanceBufferGPU>;
    template class CBufferGPUDx11<CStructuredBufferGPU>;
    template class CBufferGPUDx11<CConstantBufferGPU>;

    // --- Vertex buffer -----------------------------------------------------------------------------------------

    CVertexBufferDx11::CVertexBufferDx11(CGraphicsDeviceDx11& device, int iFormat, uint32_t uiCount)
        : CVertexBufferDx11(device, iFormat, uiCount, MakeDynamicVertexBufferDesc(GetBufferByteSize(GetVertexFormatStride(iFormat), uiCount)))
    {
    }

    // The description is passed twice: first for the native buffer, then with format and count for
    // the engine part.
    CVertexBufferDx11::CVertexBufferDx11(CGraphicsDeviceDx11& device, int iFormat, uint32_t uiCount, const SBufferDesc& desc)
        : CBufferGPUDx11(device, desc, nullptr, iFormat, uiCount, desc)
    {
    }

    // The mapping must end here, because the base destructor that runs next releases the native
    // buffer.
    CVertexBufferDx11::~CVertexBufferDx11()
    {
        if (IsLocked())
            Unlock();
    }

    CVertexBufferGPU* CVertexBufferDx11::Clone() { return new CVertexBufferDx11(*this); }

    void* CVertexBufferDx11::Lock()
    {
        // Locks do not nest: a second Lock returns the same pointer, and one Unlock ends both.
        if (m_pLock != nullptr)
            return m_pLock;
        SMappedSubresource mapped;
        // No-overwrite keeps the old content, and the caller promises not to touch vertices the
        // GPU may still be reading.
        if (!Map(MAP_WRITE_NO_OVERWRITE, mapped, 0))
            mapped.m_pData = nullptr;
        m_pLock = mapped.m_pData;
        if (m_pManipulator)
            m_pManipulator->Attach(m_pLock);
        return m_pLock;
    }

    bool CVertexBufferDx11::Unlock()
    {
        if (m_pLock == nullptr)
            return false;
        Unmap(0);
        m_pLock = nullptr;
        // Detaches the manipulator so that it does not keep a pointer into unmapped memory.
        if (m_pManipulator)
            m_pManipulator->Attach(nullptr);
        return true;
    }

    // --- Index buffer ------------------------------------------------------------------------------------------

    CIndexBufferDx11::CIndexBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiCount)
        : CBufferGPUDx11(device, MakeIndexBufferDesc(GetBufferByteSize(4, uiCount)), nullptr, 4u, uiCount)
    {
    }

    namespace
    {
        // Default usage cannot be mapped with discard, so Lock on a buffer made from this
        // description returns null.
        SBufferDesc MakeIndexDataDesc(uint32_t uiCount)
        {
            SBufferDesc desc;
            desc.m_uiByteWidth = GetBufferByteSize(4, uiCount);
            desc.m_uiUsage = USAGE_DEFAULT;
            desc.m_uiBindFlags = BIND_INDEX_BUFFER;
            return desc;
        }
    }

    // Null indices turn the count into 0 for the native description, while the engine part still
    // records the count asked for.
    CIndexBufferDx11::CIndexBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiCount, const uint32_t* pIndices)
        : CBufferGPUDx11(device, MakeIndexDataDesc(pIndices != nullptr ? uiCount : 0), pIndices, 4u, uiCount)
    {
    }

    CIndexBufferDx11::~CIndexBufferDx11()
    {
        if (IsLocked())
            Unlock();
    }

    CIndexBufferGPU* CIndexBufferDx11::Clone() { return new CIndexBufferDx11(*this); }

    void* CIndexBufferDx11::Lock()
    {
        if (m_pLock != nullptr)
            return m_pLock;
        SMappedSubresource mapped;
        // Discard makes the previous content undefined: the caller must rewrite every index it
        // will draw, not just the changed ones.
        if (!Map(MAP_WRITE_DISCARD, mapped, 0))
            mapped.m_pData = nullptr;
        m_pLock = mapped.m_pData;
        return m_pLock;
    }

    void CIndexBufferDx11::Unlock()
    {
        if (m_pLock == nullptr)
            return;
        Unmap(0);
        m_pLock = nullptr;
    }

    // --- Instance, structured and constant buffers ------------------------------------------------------------

    CInstanceBufferDx11::CInstanceBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc)
        : CBufferGPUDx11(device, desc, nullptr, uiStride, uiCount, desc)
    {
    }

    CInstanceBufferDx11::~CInstanceBufferDx11()
    {
        if (m_bLocked)
            Unlock();
    }

    void* CInstanceBufferDx11::Lock()
    {
        SMappedSubresource mapped;
        // Counts as locked only when the map succeeded and gave memory, so Unlock does nothing
        // after a failed Lock.
        m_bLocked = Map(MAP_WRITE_NO_OVERWRITE, mapped, 0) && mapped.m_pData != nullptr;
        return m_bLocked ? mapped.m_pData : nullptr;
    }

    void CInstanceBufferDx11::Unlock()
    {
        if (!m_bLocked)
            return;
        Unmap(0);
        m_bLocked = false;
    }

    CStructuredBufferDx11::CStructuredBufferDx11(CGraphicsDeviceDx11& device, uint32_t uiStride, uint32_t uiCount)
        : CBufferGPUDx11(device, MakeStructuredBufferDesc(GetBufferByteSize(uiStride, uiCount), uiStride), nullptr, uiStride, uiCount)
    {
    }

    SBufferDesc MakeNativeConstantBufferDesc(const SBufferDesc& desc)
    {
        SBufferDesc native = desc;
        // Widened to 64 bits so that adding 15 cannot wrap. 20 bytes give 35 / 16 = 2, hence 32. A
        // width whose rounding would pass 32 bits is left as it is.
        const uint64_t uiRounded = (static_cast<uint64_t>(desc.m_uiByteWidth) + 15) / 16 * 16;
        native.m_uiByteWidth = uiRounded <= UINT32_MAX ? static_cast<uint32_t>(uiRounded) : desc.m_uiByteWidth;
        return native;
    }

    CConstantBufferDx11::CConstantBufferDx11(CGraphicsDeviceDx11& device, const SBufferDesc& desc)
        : CBufferGPUDx11(device, MakeNativeConstantBufferDesc(desc), nullptr, desc)
    {
        const uint32_t uiNativeWidth = MakeNativeConstantBufferDesc(desc).m_uiByteWidth;
        // The block exists only when rounding changed the width; empty means Update can pass the
        // source straight on.
        if (uiNativeWidth != desc.m_uiByteWidth)
            m_Padded.assign(uiNativeWidth, 0);
    }

    void CConstantBufferDx11::Update(const void* pSource)
    {
        if (m_Padded.empty() || pSource == nullptr)
        {
            CBufferGPUDx11::Update(pSource);
            return;
        }
        // Copies only the asked-for bytes, so the source is not read past its end. For a 20-byte
        // block in a 32-byte buffer the last 12 bytes stay zero.
        std::memcpy(m_Padded.data(), pSource, GetDesc().m_uiByteWidth);
        CBufferGPUDx11::Update(m_Padded.data());
    }
}
