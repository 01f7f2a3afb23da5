/*
 * Implements a graphics device that does no GPU work: calls that would set state, clear or draw
 * become text entries in a call list, and the create calls return plain engine objects. Buffers
 * and textures keep their contents in CPU memory, so code that maps, locks or reads them still
 * works. Record builds each entry and does nothing while m_pCalls is null. Label gives new objects
 * readable names, which later entries print in place of addresses. Buffers get a weak link to the
 * device through Owned, and use it to report each recorded map and the byte range that changed by
 * the unmap.
 */
#include "Graphics/kv_GraphicsDeviceNull.h"

#include "Application/kv_Viewport.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_InputLayout.h"
#include "Graphics/kv_InstanceBuffer.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderBytecode.h"
#include "Graphics/kv_StructuredBuffer.h"
#include "Graphics/kv_TexelAccess.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_Texture2DMask.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_TextureImage.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_View.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Korvane
{
    namespace
    {
        // The buffer's bytes in CPU memory; mapping hands them out.
        template <class TEngineBuffer>
        class CBufferGPUNull : public TEngineBuffer
        {
        public:
            // The engine base is built first and fills in m_Desc, so its byte width can size the
            // storage here. The bytes start at zero. The derived classes inherit this constructor,
            // so it forwards whatever arguments their engine type takes.
            template <class... TArgs>
            explicit CBufferGPUNull(TArgs&&... args) : TEngineBuffer(static_cast<TArgs&&>(args)...), m_Bytes(this->m_Desc.m_uiByteWidth, 0)
            {
            }
            // A copy has its own storage with the same contents and keeps the same owner, so maps
            // of a clone are reported to the same device.
            CBufferGPUNull(const CBufferGPUNull& other) = default;

            bool Map(uint32_t uiMapType, SMappedSubresource& mapped, uint32_t uiSubresource) override
            {
                // Reset first, so that a failed map leaves the caller with a default structure and
                // not with values from an earlier map.
                mapped = SMappedSubresource();
                // A buffer has a single subresource, number 0; any other index fails, as does a
                // buffer of zero bytes.
                if (m_Bytes.empty() || uiSubresource != 0)
                    return false;
                // The snapshot has to be taken before the pointer is handed out, or the caller's
                // writes would already be in it and no difference would be found.
                BeginWrite(uiMapType);
                mapped.m_pData = m_Bytes.data();
                // A buffer counts as one row, so both pitches are the whole size: a 256-byte
                // buffer reports 256 for each.
                mapped.m_uiRowPitch = static_cast<uint32_t>(m_Bytes.size());
                mapped.m_uiDepthPitch = mapped.m_uiRowPitch;
                return true;
            }
            // Does nothing more than EndWrite, which returns at once if the map was not recorded.
            // The bytes stay where they are, and the next map sees them.
            void Unmap(uint32_t /*uiSubresource*/) override { EndWrite(); }
            // Replaces the whole contents, so pSource must point to at least as many bytes as the
            // buffer holds. A null source leaves the buffer as it was. No Map or Unmap entry is
            // made for this path.
            void Update(const void* pSource) override
            {
                if (pSource != nullptr && !m_Bytes.empty())
                    std::memcpy(m_Bytes.data(), pSource, m_Bytes.size());
            }

            // The owner is held weakly: a buffer may outlive the device that made it.
            void SetOwner(const std::weak_ptr<CGraphicsDeviceNull*>& owner) { m_Owner = owner; }

        protected:
            // Gives null for an empty buffer, because data() of an empty vector may be non-null
            // and the Lock methods treat null as "not locked".
            void* Data() { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }

            // What a map or lock of the given type writes is recorded by the owner
            // as the range of bytes that differ at the unmap.
            void BeginWrite(uint32_t uiMapType)
            {
                // Three cases go unrecorded: the device is gone, it is not recording maps, or the
                // buffer is empty. m_bWriting then stays as it was, so a map that was not recorded
                // does not produce an Unmap entry later.
                const std::shared_ptr<CGraphicsDeviceNull*> pOwner = m_Owner.lock();
                if (pOwner == nullptr || !(*pOwner)->IsRecordingMaps() || m_Bytes.empty())
                    return;
                (*pOwner)->RecordMap(this, uiMapType);
                // Copies the whole buffer, so a recorded map costs time and memory in proportion
                // to its size. This is skipped when maps are not recorded.
                m_Before = m_Bytes;
                m_bWriting = true;
            }
            void EndWrite()
            {
                // Also covers an unmap whose map was not recorded, even if recording was switched
                // on in between.
                if (!m_bWriting)
                    return;
                m_bWriting = false;
                // Scans inwards from both ends to find the changed range, with uiEnd one past the
                // last changed byte. In a 16-byte buffer where bytes 4 to 7 changed, the first
                // loop stops at 4 and the second at 8. Separate changes merge into one range:
                // bytes 2 and 9 give 2 to 10. Writing a value that was already there does not
                // count as a change.
                size_t uiFirst = 0;
                size_t uiEnd = m_Bytes.size();
                while (uiFirst < uiEnd && m_Bytes[uiFirst] == m_Before[uiFirst])
                    ++uiFirst;
                // Compares the byte before uiEnd, and stops at uiFirst so that the index cannot
                // run below the start of the range.
                while (uiEnd > uiFirst && m_Bytes[uiEnd - 1] == m_Before[uiEnd - 1])
                    --uiEnd;
                // With no change the first loop runs to the end, so a 16-byte buffer would report
                // 16 to 16. An empty range is written as 0 0 whatever the buffer's size.
                if (uiFirst == uiEnd)
                    uiFirst = uiEnd = 0;
                // The owner is looked up again because the device may have been destroyed between
                // the map and the unmap.
                if (const std::shared_ptr<CGraphicsDeviceNull*> pOwner = m_Owner.lock())
                    (*pOwner)->RecordUnmap(this, static_cast<uint32_t>(uiFirst), static_cast<uint32_t>(uiEnd));
            }

        private:
            std::vector<uint8_t> m_Bytes;
            // The contents as they were at BeginWrite, meaningful only while m_bWriting is set. It
            // is not freed afterwards, so the next snapshot can reuse its memory.
            std::vector<uint8_t> m_Before;
            std::weak_ptr<CGraphicsDeviceNull*> m_Owner;
            // Set while a recorded map or lock is open; EndWrite uses it to pair each Unmap entry
            // with a Map entry.
            bool m_bWriting = false;
        };

        // Adds locking on top of mapping. m_pLock is both the locked address and the flag that a
        // lock is open, and the manipulator, if there is one, is pointed at the memory for as long
        // as the lock lasts.
        class CVertexBufferNull : public CBufferGPUNull<CVertexBufferGPU>
        {
        public:
            using CBufferGPUNull::CBufferGPUNull;
            CVertexBufferNull(const CVertexBufferNull& other) = default;
            // Closes a lock left open, so that its Unmap entry is still made and the manipulator
            // lets go of the memory. The bytes belong to the base class, which is destroyed after
            // this body, so they can still be compared here.
            ~CVertexBufferNull() override
            {
                if (m_pLock != nullptr)
                    Unlock();
            }

            // The new object is not labelled or added to the device's list here, unlike a buffer
            // made by CreateVertexBuffer.
            CVertexBufferGPU* Clone() override { return new CVertexBufferNull(*this); }
            // Locks map as the Direct3D 11 back end's do: without discarding.
            void* Lock() override
            {
                // Only the first of several nested locks takes a snapshot. A second one would
                // replace it with half-written contents and lose the earlier changes from the
                // reported range. Locks are not counted: one Unlock ends them all.
                if (m_pLock == nullptr)
                    BeginWrite(MAP_WRITE_NO_OVERWRITE);
                m_pLock = Data();
                if (m_pManipulator)
                    m_pManipulator->Attach(m_pLock);
                return m_pLock;
            }
            bool Unlock() override
            {
                // Remembered before m_pLock is cleared, since it is also the result: false means
                // there was no lock to end, which is also the case after locking an empty buffer.
                const bool bWasLocked = m_pLock != nullptr;
                if (bWasLocked)
                    EndWrite();
                m_pLock = nullptr;
                if (m_pManipulator)
                    m_pManipulator->Attach(nullptr);
                return bWasLocked;
            }
        };

        // Locks like the vertex buffer but has no manipulator to attach, and its Unlock reports
        // nothing back.
        class CIndexBufferNull : public CBufferGPUNull<CIndexBufferGPU>
        {
        public:
            using CBufferGPUNull::CBufferGPUNull;
            CIndexBufferNull(const CIndexBufferNull& other) = default;
            // Clears the pointer without going through Unlock, so a lock still open at this point
            // ends without an Unmap entry.
            ~CIndexBufferNull() override { m_pLock = nullptr; }

            CIndexBufferGPU* Clone() override { return new CIndexBufferNull(*this); }
            void* Lock() override
            {
                // The map type goes into the log but does not touch the memory: the old indices
                // are still there after a discarding lock, and the changed range is measured
                // against them.
                if (m_pLock == nullptr)
                    BeginWrite(MAP_WRITE_DISCARD);
                return m_pLock = Data();
            }
            void Unlock() override
            {
                if (m_pLock != nullptr)
                    EndWrite();
                m_pLock = nullptr;
            }
        };

        // Keeps its lock state in a flag of its own, which IsLocked reports, where the vertex and
        // index buffers use the m_pLock pointer.
        class CInstanceBufferNull : public CBufferGPUNull<CInstanceBufferGPU>
        {
        public:
            using CBufferGPUNull::CBufferGPUNull;

            bool IsLocked() const override { return m_bLocked; }
            void* Lock() override
            {
                if (!m_bLocked)
                    BeginWrite(MAP_WRITE_NO_OVERWRITE);
                void* pData = Data();
                // An empty buffer gives null and does not count as locked, so the Unlock that
                // follows has nothing to end.
                m_bLocked = pData != nullptr;
                return pData;
            }
            void Unlock() override
            {
                if (m_bLocked)
                    EndWrite();
                m_bLocked = false;
            }

        private:
            bool m_bLocked = false;
        };

        using CStructuredBufferNull = CBufferGPUNull<CStructuredBufferGPU>;
        using CConstantBufferNull = CBufferGPUNull<CConstantBufferGPU>;

        // Links a new buffer to its device and returns it with its concrete type, so it can wrap
        // the new expression in the create methods. A buffer without this link works the same but
        // leaves no Map or Unmap entries.
        template <class TBuffer>
        TBuffer* Owned(TBuffer* pBuffer, const std::weak_ptr<CGraphicsDeviceNull*>& pOwner)
        {
            pBuffer->SetOwner(pOwner);
            return pBuffer;
        }

        // Texels in CPU memory (four bytes each, rows without padding), made on
        // the first lock.
        class CTexture2DNull : public CTexture2D
        {
        public:
            CTexture2DNull(uint32_t uiWidth, uint32_t uiHeight, int iTextureKind, int iFormat, uint32_t uiMiscFlags = 0)
                : CTexture2D(uiWidth, uiHeight, iTextureKind, iFormat), m_uiMiscFlags(uiMiscFlags)
            {
                // The rectangle covers the full texture, from 0, 0 to its width and height.
                m_Rect = CRect<uint32_t>(0, 0, uiWidth, uiHeight);
            }

            // Answered from the creation flags alone; the texel storage is the same for a cube as
            // for a flat texture.
            bool IsCube() const override { return (m_uiMiscFlags & RESOURCE_MISC_TEXTURECUBE) != 0; }
            bool Lock() override
            {
                // Widened to 64 bits before multiplying: 1073741824 pixels times 4 is 4294967296,
                // which would wrap to 0 in 32 bits. A texture without pixels, or one above the
                // limit, fails to lock and allocates nothing.
                const uint64_t uiBytes = static_cast<uint64_t>(m_uiPixelCount) * 4;
                if (uiBytes == 0 || uiBytes > MAX_BYTES)
                    return false;
                // Zero-fills on the first lock. Later locks ask for the same size, so resize
                // changes nothing and the earlier texels survive.
                m_Texels.resize(static_cast<size_t>(uiBytes), 0);
                m_bLocked = true;
                return true;
            }
            // Hides the texels but does not free them; GetMappedData and GetRowPitch answer null
            // and 0 until the next lock.
            void Unlock() override { m_bLocked = false; }
            // The const_cast is needed because the vector is const inside a const method, while
            // callers write through the returned pointer.
            void* GetMappedData() const override { return m_bLocked ? const_cast<uint8_t*>(m_Texels.data()) : nullptr; }
            // Four bytes per texel whatever the format, so a width of 100 gives a pitch of 400.
            uint32_t GetRowPitch() const override { return m_bLocked ? m_uiWidth * 4 : 0; }
            // The write is dropped when Address finds no place for it. The 2 is the size in bytes
            // of the value to be stored; the 32-bit versions pass 4.
            void SetTexel16(uint32_t x, uint32_t y, uint16_t usValue) override
            {
                if (uint8_t* pTexel = Address(x, y, 2))
                    WriteTexel16(pTexel, usValue);
            }
            void SetTexel32(uint32_t x, uint32_t y, uint32_t uiValue) override
            {
                if (uint8_t* pTexel = Address(x, y, 4))
                    WriteTexel32(pTexel, uiValue);
            }
            // Returns 0 when there is no address to read, which a caller cannot tell from a texel
            // that holds 0.
            uint32_t GetTexel32(uint32_t x, uint32_t y) const override
            {
                const uint8_t* pTexel = Address(x, y, 4);
                return pTexel != nullptr ? ReadTexel32(pTexel) : 0;
            }
            uint16_t GetTexel16(uint32_t x, uint32_t y) const override
            {
                const uint8_t* pTexel = Address(x, y, 2);
                return pTexel != nullptr ? ReadTexel16(pTexel) : 0;
            }

        private:
            // The largest texel store a lock will allocate, 256 MiB. The limit itself is allowed:
            // 8192 by 8192 texels at four bytes each comes to exactly 268435456 bytes.
            static constexpr uint64_t MAX_BYTES = 256ull * 1024 * 1024;

            // The texel accessors get their addresses here, from the mapped pointer and pitch.
            // Both are null and 0 while the texture is unlocked.
            uint8_t* Address(uint32_t x, uint32_t y, uint32_t uiBytes) const
            {
                return GetTexelAddress(GetMappedData(), GetRowPitch(), m_uiWidth, m_uiHeight, x, y, uiBytes);
            }

            uint32_t m_uiMiscFlags;
            std::vector<uint8_t> m_Texels;
        };

        // The CPU copy of a null texture: its texels as the last lock left them (zero before any).
        class CTexture2DMaskNull : public CTexture2DMask
        {
        public:
            bool CopyFrom(CTexture2D* pTexture) override
            {
                // Emptied first, so a null texture leaves a mask of size 0 by 0 and not the
                // previous picture.
                SetSize(0, 0);
                if (pTexture == nullptr)
                    return false;
                SetSize(pTexture->GetWidth(), pTexture->GetHeight());
                // A lock that the caller already holds is used as it is and left in place; one
                // taken here is released again below. Without this check the copy would end the
                // caller's lock.
                const bool bWasLocked = pTexture->IsLocked();
                if (!bWasLocked && !pTexture->Lock())
                    return false;
                // The number of bytes that can be read from the mapping, passed along with the
                // rows. A 64 by 32 texture has a pitch of 256, so 8192 bytes. The cast keeps the
                // product in 64 bits.
                const uint64_t uiMapped = static_cast<uint64_t>(pTexture->GetRowPitch()) * pTexture->GetHeight();
                CopyRows(pTexture->GetMappedData(), pTexture->GetRowPitch(), uiMapped, pTexture->GetFormat());
                if (!bWasLocked)
                    pTexture->Unlock();
                return true;
            }
        };

        // Numbers from the DXGI_FORMAT enumeration, given to the two kinds of depth texture
        // created below.
        constexpr int DXGI_FORMAT_R24G8_TYPELESS = 44;
        constexpr int DXGI_FORMAT_D24_UNORM_S8_UINT = 45;
    }

    // --- Recording ---------------------------------------------------------------------------------------------

    std::string CGraphicsDeviceNull::Arg(float fValue) const
    {
        // %g keeps six significant digits and drops trailing zeros, so 1.0f prints as 1 and 0.5f
        // as 0.5. Even a long result such as -1.17549e-38 fits easily in 32 characters.
        char szText[32];
        std::snprintf(szText, sizeof(szText), "%g", static_cast<double>(fValue));
        return szText;
    }

    // Prints an object's label, since a raw address would differ from run to run. An object with
    // no label, such as one made while no call list was set, prints as "?".
    std::string CGraphicsDeviceNull::Arg(const void* pObject) const
    {
        if (pObject == nullptr)
            return "null";
        const auto it = m_Labels.find(pObject);
        return it != m_Labels.end() ? it->second : "?";
    }

    template <class... TArgs>
    void CGraphicsDeviceNull::Record(const char* szOperation, const TArgs&... args)
    {
        // Leaves before any text is built, so a device that is not recording does not pay for the
        // formatting.
        if (m_pCalls == nullptr)
            return;
        // The fold adds a space and then the text of each argument, in order. ClearDepth with a
        // null view and a depth of 1.0f becomes "ClearDepth null 1".
        std::string entry = szOperation;
        ((entry += ' ', entry += Arg(args)), ...);
        m_pCalls->push_back(entry);
    }

    // The buffers call this and RecordUnmap through their owner link when a recorded map begins
    // and ends.
    void CGraphicsDeviceNull::RecordMap(const void* pBuffer, uint32_t uiMapType) { Record("Map", pBuffer, uiMapType); }

    // The range is half open: uiEnd is one past the last changed byte, and 0 0 means that nothing
    // changed.
    void CGraphicsDeviceNull::RecordUnmap(const void* pBuffer, uint32_t uiFirst, uint32_t uiEnd) { Record("Unmap", pBuffer, uiFirst, uiEnd); }

    template <class T>
    T* CGraphicsDeviceNull::Label(T* pObject, const char* szKind, const std::string& name)
    {
        // A named object becomes "Texture:name", an unnamed one "Texture#3". The number comes from
        // one counter shared by all kinds, so a PixelShader#1 may be followed by a Texture#2;
        // named objects do not use up a number. Assigning through the map replaces an old label
        // when a new object gets the address of a destroyed one.
        if (m_pCalls != nullptr)
            m_Labels[pObject] = name.empty() ? std::string(szKind) + "#" + std::to_string(++m_uiSerial) : std::string(szKind) + ":" + name;
        return pObject;
    }

    // Callers name the engine type for T explicitly, so the null class is converted to it before
    // it is listed and returned. Naming, listing and labelling happen together here, so the four
    // kinds of listed buffer are treated alike.
    template <class T, class TList>
    T* CGraphicsDeviceNull::FileBuffer(T* pBuffer, TList& list, const char* szKind, const std::string& name)
    {
        pBuffer->SetName(name);
        list.Add(pBuffer);
        return Label(pBuffer, szKind, name);
    }

    // --- Lifetime and frame targets ----------------------------------------------------------------------------

    void CGraphicsDeviceNull::ReleaseAll()
    {
        // Recorded before the base class does its work, so entries caused by the release itself
        // come after this one.
        Record("ReleaseAll");
        CGraphicsDevice::ReleaseAll();
    }

    void CGraphicsDeviceNull::SetRenderTarget(CRenderTargetView* pColorView, CDepthStencilView* pDepthView)
    {
        // The views are written to the log and not stored, so the device keeps no current target.
        Record("SetRenderTarget", pColorView, pDepthView);
    }

    void CGraphicsDeviceNull::SetDepthStencilOnly(CDepthStencilView* pDepthView) { Record("SetDepthStencilOnly", pDepthView); }

    void CGraphicsDeviceNull::SetViewport(CViewport* pViewport)
    {
        // A viewport is logged by its position and size, not its label, so the entry keeps the
        // values of this moment even if the object changes later. A null one must take the other
        // branch, as it has no values to read.
        if (pViewport == nullptr)
            Record("SetViewport", pViewport);
        else
            Record("SetViewport", pViewport->GetTopLeftX(), pViewport->GetTopLeftY(), pViewport->GetWidth(), pViewport->GetHeight());
    }

    // --- Clears ------------------------------------------------------------------------------------------------

    // clang-format off
    bool CGraphicsDeviceNull::ClearBackBuffer(uint32_t c, float d, float s) { Record("ClearBackBuffer", c, d, s); return true; }
    // The overloads share an operation name, so their entries differ in the number of values:
    // three for the one above, five here. The clears return true because they do nothing that
    // could fail.
    bool CGraphicsDeviceNull::ClearBackBuffer(uint32_t r, uint32_t g, uint32_t b, float d, float s) { Record("ClearBackBuffer", r, g, b, d, s); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferColorDepth(uint32_t c, float d) { Record("ClearBackBufferColorDepth", c, d); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferColorDepth(uint32_t r, uint32_t g, uint32_t b, float d) { Record("ClearBackBufferColorDepth", r, g, b, d); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferColorStencil(uint32_t c, float s) { Record("ClearBackBufferColorStencil", c, s); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferColorStencil(uint32_t r, uint32_t g, uint32_t b, float s) { Record("ClearBackBufferColorStencil", r, g, b, s); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferColor(uint32_t c) { Record("ClearBackBufferColor", c); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferColor(uint32_t r, uint32_t g, uint32_t b) { Record("ClearBackBufferColor", r, g, b); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferDepthStencil(float d, float s) { Record("ClearBackBufferDepthStencil", d, s); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferDepth(float d) { Record("ClearBackBufferDepth", d); return true; }
    bool CGraphicsDeviceNull::ClearBackBufferStencil(float s) { Record("ClearBackBufferStencil", s); return true; }

    // The two views come first in the entry, each as its label or as "null", followed by the clear
    // values in parameter order.
    bool CGraphicsDeviceNull::ClearTargets(CRenderTargetView* v, CDepthStencilView* dv, uint32_t c, float d, float s) { Record("ClearTargets", v, dv, c, d, s); return true; }
    bool CGraphicsDeviceNull::ClearTargets(CRenderTargetView* v, CDepthStencilView* dv, uint32_t r, uint32_t g, uint32_t b, float d, float s) { Record("ClearTargets", v, dv, r, g, b, d, s); return true; }
    bool CGraphicsDeviceNull::ClearTargetsColorDepth(CRenderTargetView* v, CDepthStencilView* dv, uint32_t c, float d) { Record("ClearTargetsColorDepth", v, dv, c, d); return true; }
    bool CGraphicsDeviceNull::ClearTargetsColorDepth(CRenderTargetView* v, CDepthStencilView* dv, uint32_t r, uint32_t g, uint32_t b, float d) { Record("ClearTargetsColorDepth", v, dv, r, g, b, d); return true; }
    bool CGraphicsDeviceNull::ClearTargetsColorStencil(CRenderTargetView* v, CDepthStencilView* dv, uint32_t c, float s) { Record("ClearTargetsColorStencil", v, dv, c, s); return true; }
    bool CGraphicsDeviceNull::ClearTargetsColorStencil(CRenderTargetView* v, CDepthStencilView* dv, uint32_t r, uint32_t g, uint32_t b, float s) { Record("ClearTargetsColorStencil", v, dv, r, g, b, s); return true; }
    bool CGraphicsDeviceNull::ClearRenderTarget(CRenderTargetView* v, uint32_t c) { Record("ClearRenderTarget", v, c); return true; }
    bool CGraphicsDeviceNull::ClearRenderTarget(CRenderTargetView* v, uint32_t r, uint32_t g, uint32_t b) { Record("ClearRenderTarget", v, r, g, b); return true; }
    bool CGraphicsDeviceNull::ClearDepthStencil(CDepthStencilView* dv, float d, float s) { Record("ClearDepthStencil", dv, d, s); return true; }
    bool CGraphicsDeviceNull::ClearDepth(CDepthStencilView* dv, float d) { Record("ClearDepth", dv, d); return true; }
    bool CGraphicsDeviceNull::ClearStencil(CDepthStencilView* dv, float s) { Record("ClearStencil", dv, s); return true; }
    // clang-format on

    // --- Pipeline state, bindings and draws ----------------------------------------------------------------------

    void CGraphicsDeviceNull::SetBlendState(CBlendState* pState) { Record("SetBlendState", pState); }
    // The state setters do not compare with an earlier call, so setting the same state twice gives
    // two entries.
    void CGraphicsDeviceNull::SetRasterizerState(CRasterizerState* pState) { Record("SetRasterizerState", pState); }
    void CGraphicsDeviceNull::SetDepthStencilState(CDepthStencilState* pState) { Record("SetDepthStencilState", pState); }
    void CGraphicsDeviceNull::SetPrimitiveTopology(int32_t iTopology) { Record("SetPrimitiveTopology", iTopology); }
    void CGraphicsDeviceNull::SetInputLayout(CInputLayout* pLayout) { Record("SetInputLayout", pLayout); }

    // The result is a constant 0, whatever buffer is passed, null included.
    int32_t CGraphicsDeviceNull::SetIndexBuffer(CIndexBufferGPU* pBuffer)
    {
        Record("SetIndexBuffer", pBuffer);
        return 0;
    }

    void CGraphicsDeviceNull::SetInstanceBuffer(CInstanceBufferGPU* pBuffer, uint32_t uiSlot) { Record("SetInstanceBuffer", pBuffer, uiSlot); }
    void CGraphicsDeviceNull::SetVertexBuffer(CVertexBufferGPU* pBuffer, uint32_t uiSlot) { Record("SetVertexBuffer", pBuffer, uiSlot); }

    // The array setters log how many objects were passed and the first slot, not which objects
    // they were. The single setters log the object's label.
    void CGraphicsDeviceNull::SetVertexBuffers(const CArrayPtr<CVertexBufferGPU>& buffers, uint32_t uiFirstSlot)
    {
        Record("SetVertexBuffers", buffers.GetCount(), uiFirstSlot);
    }

    // The cast to const void* selects the Arg overload that prints the label.
    void CGraphicsDeviceNull::SetShader(int32_t iStage, CShader* pShader) { Record("SetShader", iStage, static_cast<const void*>(pShader)); }
    void CGraphicsDeviceNull::ClearShader(int32_t iStage) { Record("ClearShader", iStage); }

    void CGraphicsDeviceNull::SetShaderResource(int32_t iStage, CShaderResourceView* pView, uint32_t uiRegister)
    {
        Record("SetShaderResource", iStage, pView, uiRegister);
    }

    void CGraphicsDeviceNull::ClearShaderResource(int32_t iStage, uint32_t uiRegister) { Record("ClearShaderResource", iStage, uiRegister); }

    void CGraphicsDeviceNull::SetShaderResources(int32_t iStage, const CArrayPtr<CShaderResourceView>& views, uint32_t uiFirstRegister)
    {
        Record("SetShaderResources", iStage, views.GetCount(), uiFirstRegister);
    }

    void CGraphicsDeviceNull::ClearShaderResources(int32_t iStage, uint32_t uiCount, uint32_t uiFirstRegister)
    {
        Record("ClearShaderResources", iStage, uiCount, uiFirstRegister);
    }

    void CGraphicsDeviceNull::SetConstantBuffer(int32_t iStage, CConstantBufferGPU* pBuffer, uint32_t uiRegister)
    {
        Record("SetConstantBuffer", iStage, pBuffer, uiRegister);
    }

    void CGraphicsDeviceNull::SetConstantBuffers(int32_t iStage, const CArrayPtr<CConstantBufferGPU>& buffers, uint32_t uiFirstRegister)
    {
        Record("SetConstantBuffers", iStage, buffers.GetCount(), uiFirstRegister);
    }

    void CGraphicsDeviceNull::SetSampler(int32_t iStage, CSamplerState* pSampler, uint32_t uiRegister) { Record("SetSampler", iStage, pSampler, uiRegister); }
    void CGraphicsDeviceNull::ClearSampler(int32_t iStage, uint32_t uiRegister) { Record("ClearSampler", iStage, uiRegister); }

    void CGraphicsDeviceNull::SetSamplers(int32_t iStage, const CArrayPtr<CSamplerState>& samplers, uint32_t uiFirstRegister)
    {
        Record("SetSamplers", iStage, samplers.GetCount(), uiFirstRegister);
    }

    // Draws are logged with their arguments in parameter order; no vertices are read, and the
    // bindings are not checked.
    void CGraphicsDeviceNull::Draw(uint32_t uiVertexCount, uint32_t uiFirstVertex) { Record("Draw", uiVertexCount, uiFirstVertex); }

    void CGraphicsDeviceNull::DrawIndexed(uint32_t uiIndexCount, uint32_t uiFirstIndex, int32_t iBaseVertex)
    {
        Record("DrawIndexed", uiIndexCount, uiFirstIndex, iBaseVertex);
    }

    void CGraphicsDeviceNull::DrawInstanced(uint32_t uiVerticesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstVertex, uint32_t uiFirstInstance)
    {
        Record("DrawInstanced", uiVerticesPerInstance, uiInstanceCount, uiFirstVertex, uiFirstInstance);
    }

    void CGraphicsDeviceNull::DrawIndexedInstanced(uint32_t uiIndicesPerInstance, uint32_t uiInstanceCount, uint32_t uiFirstIndex, int32_t iBaseVertex,
                                                   uint32_t uiFirstInstance)
    {
        Record("DrawIndexedInstanced", uiIndicesPerInstance, uiInstanceCount, uiFirstIndex, iBaseVertex, uiFirstInstance);
    }

    // A constant, and the query leaves no entry in the log.
    uint32_t CGraphicsDeviceNull::GetMultisampleQuality() { return 0; }

    // --- Creation ----------------------------------------------------------------------------------------------

    CBlendState* CGraphicsDeviceNull::CreateBlendState(const SBlendDesc& desc, const std::string& name)
    {
        // The preset count is passed as the preset number, which marks a state that comes from no
        // preset. The other overload does the recording, so there is one entry per creation.
        return CreateBlendState(desc, BLEND_PRESET_COUNT, name);
    }

    CBlendState* CGraphicsDeviceNull::CreateBlendState(const SBlendDesc& desc, int32_t iPreset, const std::string& name)
    {
        // The entry holds the preset number and the name but not the description, so two custom
        // states with the same name look alike in the log.
        Record("CreateBlendState", iPreset, name);
        CBlendState* pState = new CBlendState(desc, iPreset);
        pState->SetName(name);
        return Label(pState, "BlendState", name);
    }

    CDepthStencilState* CGraphicsDeviceNull::CreateDepthStencilState(const SDepthStencilDesc& desc)
    {
        return CreateDepthStencilState(desc, DEPTH_STENCIL_PRESET_COUNT);
    }

    CDepthStencilState* CGraphicsDeviceNull::CreateDepthStencilState(const SDepthStencilDesc& desc, int32_t iPreset)
    {
        Record("CreateDepthStencilState", iPreset);
        // The label uses the preset's name, so the same preset reads the same in each log. Were
        // that name empty, Label would number the state instead.
        return Label(new CDepthStencilState(desc, iPreset), "DepthStencilState", GetDepthStencilPresetName(iPreset));
    }

    CRasterizerState* CGraphicsDeviceNull::CreateRasterizerState(const SRasterizerDesc& desc)
    {
        return CreateRasterizerState(desc, RASTERIZER_PRESET_COUNT);
    }

    CRasterizerState* CGraphicsDeviceNull::CreateRasterizerState(const SRasterizerDesc& desc, int32_t iPreset)
    {
        Record("CreateRasterizerState", iPreset);
        return Label(new CRasterizerState(desc, iPreset), "RasterizerState", GetRasterizerPresetName(iPreset));
    }

    CInputLayout* CGraphicsDeviceNull::CreateInputLayout(const SShaderBytecode& /*bytecode*/, const std::vector<SInputElementDesc>& /*elements*/)
    {
        // Neither the bytecode nor the elements are looked at, so a layout that does not match its
        // shader is accepted here.
        Record("CreateInputLayout");
        return Label(new CInputLayout(), "InputLayout");
    }

    // Shaders of the stages the engine uses; any other stage gives null, as a
    // failed creation would.
    CShader* CGraphicsDeviceNull::CreateShader(const SShaderBytecode& bytecode, int32_t iStage)
    {
        // Recorded before the stage is checked, so a request that ends in null still shows in the
        // log. Vertex shaders have their own method, CreateVertexShader, because they also need a
        // layout.
        Record("CreateShader", bytecode.GetSize(), iStage);
        if (iStage == STAGE_GEOMETRY)
            return Label(new CGeometryShader(), "GeometryShader");
        if (iStage == STAGE_PIXEL)
            return Label(new CPixelShader(), "PixelShader");
        return nullptr;
    }

    CVertexShader* CGraphicsDeviceNull::CreateVertexShader(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements)
    {
        Record("CreateVertexShader", bytecode.GetSize(), static_cast<uint32_t>(elements.size()));
        CVertexShader* pShader = new CVertexShader();
        // The layout is created with the shader and labelled before it, so it gets the lower
        // number: InputLayout#1, then VertexShader#2. No CreateInputLayout entry is made for it.
        pShader->SetInputLayout(Label(new CInputLayout(), "InputLayout"));
        return Label(pShader, "VertexShader");
    }

    CConstantBufferGPU* CGraphicsDeviceNull::CreateConstantBuffer(const SBufferDesc& desc, const std::string& name)
    {
        Record("CreateConstantBuffer", desc.m_uiByteWidth, name);
        // Unlike the structured, instance, vertex and index buffers, a constant buffer is not
        // added to a device list, so it is named and labelled here without FileBuffer.
        CConstantBufferGPU* pBuffer = Owned(new CConstantBufferNull(desc), m_pSelf);
        pBuffer->SetName(name);
        return Label(pBuffer, "ConstantBuffer", name);
    }

    CTexture2D* CGraphicsDeviceNull::CreateBackBufferTexture(CSwapChain* pSwapChain)
    {
        Record("CreateBackBufferTexture");
        // Without a swap chain the result is a 0 by 0 texture, not null.
        const uint32_t uiWidth = pSwapChain != nullptr ? pSwapChain->GetBackBufferWidth() : 0;
        const uint32_t uiHeight = pSwapChain != nullptr ? pSwapChain->GetBackBufferHeight() : 0;
        return Label(new CTexture2DNull(uiWidth, uiHeight, TEXTURE_KIND_RENDER_TARGET, TEXTURE_FORMAT_R8G8B8A8_UNORM), "BackBuffer");
    }

    CTexture2D* CGraphicsDeviceNull::CreateTexture(const STextureDesc& desc, const SSubresourceData* pInitialData, const std::string& name)
    {
        // For the initial data, only whether it was given is recorded. The texels are not taken
        // from it; they start at zero on the first lock.
        Record("CreateTexture", desc.m_uiWidth, desc.m_uiHeight, desc.m_iFormat, pInitialData != nullptr, name);
        CTexture2D* pTexture = new CTexture2DNull(desc.m_uiWidth, desc.m_uiHeight, TEXTURE_KIND_STAGING, desc.m_iFormat, desc.m_uiMiscFlags);
        pTexture->SetName(name);
        return Label(pTexture, "Texture", name);
    }

    CTexture2D* CGraphicsDeviceNull::CreateTexture(const STextureDesc& desc, const std::string& name) { return CreateTexture(desc, nullptr, name); }

    // As on the real device: refused unless every sub-resource it would read lies in the given data.
    CTexture2D* CGraphicsDeviceNull::CreateTextureFromImage(const STextureImageHeader& header, const std::vector<STextureSubresourceData>& subresources,
                                                            bool bSRGB, bool bCube)
    {
        // The braces convert the header fields to uint32_t, so that they match an Arg overload,
        // and would not compile if a field could lose bits. The entry comes before the check
        // below, so refused images are logged too.
        Record("CreateTextureFromImage", uint32_t{header.m_uiWidth}, uint32_t{header.m_uiHeight}, uint32_t{header.m_uiMipCount},
               uint32_t{header.m_uiArraySize}, static_cast<uint32_t>(subresources.size()), bSRGB, bCube);
        if (!IsTextureImageUsable(header, subresources, bSRGB, bCube))
            return nullptr;
        // Carries the cube flag into the texture, where IsCube reads it back.
        const uint32_t uiMisc = bCube ? static_cast<uint32_t>(RESOURCE_MISC_TEXTURECUBE) : 0u;
        return Label(new CTexture2DNull(header.m_uiWidth, header.m_uiHeight, TEXTURE_KIND_STAGING, GetTextureImageFormat(bSRGB), uiMisc), "Texture");
    }

    CTexture2DMask* CGraphicsDeviceNull::CreateMaskTexture(CTexture2D* pTexture)
    {
        Record("CreateMaskTexture", pTexture);
        CTexture2DMask* pMask = new CTexture2DMaskNull();
        // The copy locks the texture for a moment if it is not locked yet. A mask is returned
        // whether or not the copy succeeds; for a null texture it is 0 by 0.
        pMask->CopyFrom(pTexture);
        return pMask;
    }

    CTexture2D* CGraphicsDeviceNull::CreateRenderTargetTexture(uint32_t uiWidth, uint32_t uiHeight, int32_t iFormat)
    {
        Record("CreateRenderTargetTexture", uiWidth, uiHeight, iFormat);
        return Label(new CTexture2DNull(uiWidth, uiHeight, TEXTURE_KIND_RENDER_TARGET, iFormat), "RenderTargetTexture");
    }

    CTexture2D* CGraphicsDeviceNull::CreateRGBA8Texture(uint32_t uiWidth, uint32_t uiHeight)
    {
        Record("CreateRGBA8Texture", uiWidth, uiHeight);
        return Label(new CTexture2DNull(uiWidth, uiHeight, TEXTURE_KIND_STAGING, TEXTURE_FORMAT_R8G8B8A8_UNORM), "Texture");
    }

    CTexture2D* CGraphicsDeviceNull::CreateDepthResourceTexture(uint32_t uiWidth, uint32_t uiHeight)
    {
        Record("CreateDepthResourceTexture", uiWidth, uiHeight);
        // A typeless format, which in Direct3D lets a depth view and a shader view each read the
        // same memory in a format of their own. CreateDepthTexture uses the fully typed one.
        return Label(new CTexture2DNull(uiWidth, uiHeight, TEXTURE_KIND_DEPTH, DXGI_FORMAT_R24G8_TYPELESS), "DepthTexture");
    }

    CTexture2D* CGraphicsDeviceNull::CreateDepthTexture(uint32_t uiWidth, uint32_t uiHeight, bool bMultisampled, uint32_t uiQuality)
    {
        // The multisampling arguments go no further than this entry; the texture has one sample
        // per pixel either way.
        Record("CreateDepthTexture", uiWidth, uiHeight, bMultisampled, uiQuality);
        return Label(new CTexture2DNull(uiWidth, uiHeight, TEXTURE_KIND_DEPTH, DXGI_FORMAT_D24_UNORM_S8_UINT), "DepthTexture");
    }

    // Passes through the other overload, so a default sampler is recorded and listed like any
    // other.
    CSamplerState* CGraphicsDeviceNull::CreateSamplerState() { return CreateSamplerState(MakeDefaultSamplerDesc()); }

    CSamplerState* CGraphicsDeviceNull::CreateSamplerState(const SSamplerDesc& desc)
    {
        Record("CreateSamplerState");
        CSamplerState* pSampler = Label(new CSamplerState(desc), "SamplerState");
        // Samplers are kept in a list of the device, as the buffers handled by FileBuffer are.
        m_SamplerStates.Add(pSampler);
        return pSampler;
    }

    CStructuredBufferGPU* CGraphicsDeviceNull::CreateStructuredBuffer(uint32_t uiStride, uint32_t uiCount, const std::string& name)
    {
        Record("CreateStructuredBuffer", uiStride, uiCount, name);
        // Owned runs first, while the concrete null type is still known: SetOwner belongs to that
        // type, and FileBuffer sees the buffer as its engine type.
        return FileBuffer<CStructuredBufferGPU>(Owned(new CStructuredBufferNull(uiStride, uiCount), m_pSelf), m_StructuredBuffers, "StructuredBuffer", name);
    }

    CInstanceBufferGPU* CGraphicsDeviceNull::CreateInstanceBuffer(uint32_t uiStride, uint32_t uiCount, const SBufferDesc& desc, const std::string& name)
    {
        Record("CreateInstanceBuffer", uiStride, uiCount, name);
        return FileBuffer<CInstanceBufferGPU>(Owned(new CInstanceBufferNull(uiStride, uiCount, desc), m_pSelf), m_InstanceBuffers, "InstanceBuffer", name);
    }

    CVertexBufferGPU* CGraphicsDeviceNull::CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const std::string& name)
    {
        Record("CreateVertexBuffer", iFormat, uiCount, name);
        return FileBuffer<CVertexBufferGPU>(Owned(new CVertexBufferNull(iFormat, uiCount), m_pSelf), m_VertexBuffers, "VertexBuffer", name);
    }

    CVertexBufferGPU* CGraphicsDeviceNull::CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const SBufferDesc& desc, const std::string& name)
    {
        // Gives the same entry as the overload without a description, so the log does not show
        // which of the two was called.
        Record("CreateVertexBuffer", iFormat, uiCount, name);
        return FileBuffer<CVertexBufferGPU>(Owned(new CVertexBufferNull(iFormat, uiCount, desc), m_pSelf), m_VertexBuffers, "VertexBuffer", name);
    }

    CIndexBufferGPU* CGraphicsDeviceNull::CreateIndexBuffer(uint32_t uiCount, const std::string& name)
    {
        Record("CreateIndexBuffer", uiCount, name);
        return FileBuffer<CIndexBufferGPU>(Owned(new CIndexBufferNull(4u, uiCount), m_pSelf), m_IndexBuffers, "IndexBuffer", name);
    }

    CShaderResourceView* CGraphicsDeviceNull::CreateShaderResourceView(CTexture2D* pTexture, int32_t iFormat)
    {
        // The format appears in this entry but is not given to the view, which is built from the
        // texture alone.
        Record("CreateShaderResourceView", pTexture, iFormat);
        return Label(new CShaderResourceView(pTexture), "ShaderResourceView");
    }

    CShaderResourceView* CGraphicsDeviceNull::CreateShaderResourceView(CTexture2D* pTexture)
    {
        Record("CreateShaderResourceView", pTexture);
        return Label(new CShaderResourceView(pTexture), "ShaderResourceView");
    }

    CShaderResourceView* CGraphicsDeviceNull::CreateShaderResourceView(CStructuredBufferGPU* pBuffer)
    {
        Record("CreateShaderResourceView", pBuffer);
        // The view is made without a link to the buffer; the entry above is where the two are
        // connected.
        return Label(new CShaderResourceView(), "ShaderResourceView");
    }

    CDepthStencilView* CGraphicsDeviceNull::CreateDepthStencilView(CTexture2D* pTexture, int32_t iFormat)
    {
        Record("CreateDepthStencilView", pTexture, iFormat);
        // Depth, render target and unordered access views are empty objects that serve as
        // something to bind and to name in the log. Their texture and format are found only in the
        // creation entry.
        return Label(new CDepthStencilView(), "DepthStencilView");
    }

    CDepthStencilView* CGraphicsDeviceNull::CreateDepthStencilView(CTexture2D* pTexture)
    {
        Record("CreateDepthStencilView", pTexture);
        return Label(new CDepthStencilView(), "DepthStencilView");
    }

    CRenderTargetView* CGraphicsDeviceNull::CreateRenderTargetView(CTexture2D* pTexture, int32_t iFormat)
    {
        Record("CreateRenderTargetView", pTexture, iFormat);
        return Label(new CRenderTargetView(), "RenderTargetView");
    }

    CRenderTargetView* CGraphicsDeviceNull::CreateRenderTargetView(CTexture2D* pTexture)
    {
        Record("CreateRenderTargetView", pTexture);
        return Label(new CRenderTargetView(), "RenderTargetView");
    }

    CUnorderedAccessView* CGraphicsDeviceNull::CreateUnorderedAccessView(CTexture2D* pTexture)
    {
        Record("CreateUnorderedAccessView", pTexture);
        return Label(new CUnorderedAccessView(), "UnorderedAccessView");
    }

    // The default size goes through the other overload, so it is recorded as 1920 by 1080.
    CViewport* CGraphicsDeviceNull::CreateViewport() { return CreateViewport(1920, 1080); }

    CViewport* CGraphicsDeviceNull::CreateViewport(uint32_t uiWidth, uint32_t uiHeight)
    {
        Record("CreateViewport", uiWidth, uiHeight);
        return Label(new CViewport(static_cast<float>(uiWidth), static_cast<float>(uiHeight)), "Viewport");
    }
}
