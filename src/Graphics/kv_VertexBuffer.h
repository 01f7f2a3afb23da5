#pragma once

#include "Graphics/kv_Buffer.h"
#include "Graphics/kv_BufferCPU.h"
#include "Graphics/kv_BufferGPU.h"
#include "Graphics/kv_VertexBufferManipulator.h"

#include <cstdint>
#include <memory>

namespace Korvane
{
    // A vertex buffer's format and the manipulator that reads and writes its
    // vertices. A code without a layout gives stride 0 and no manipulator.
    class CVertexBuffer : public CBuffer
    {
    public:
        CVertexBuffer(int iFormat, uint32_t uiCount);
        ~CVertexBuffer() override;

        CVertexBuffer& operator=(const CVertexBuffer&) = delete;

        int GetFormat() const { return m_iFormat; }
        uint32_t GetVertexCount() const { return m_uiElementCount; }
        // Null for a format without a layout.
        CVertexBufferManipulator* GetManipulator() const { return m_pManipulator.get(); }

    protected:
        // Same shape and format, the other's manipulator cloned (it still points
        // at the other's memory until re-attached).
        CVertexBuffer(const CVertexBuffer& other);

        std::unique_ptr<CVertexBufferManipulator> m_pManipulator;
        int m_iFormat;
    };

    // Vertices in CPU memory. The accessors check the index against the count
    // and do nothing (getters return zero) for a format without a manipulator.
    class CVertexBufferCPU : public CVertexBuffer, public CBufferCPU
    {
    public:
        CVertexBufferCPU(int iFormat, uint32_t uiCount);
        ~CVertexBufferCPU() override;

        CVector3<float> GetPosition(uint32_t i) const;
        void SetPosition(uint32_t i, const CVector3<float>& position);
        void SetPositionXYZ(uint32_t i, float x, float y, float z);
        void SetDiffuse(uint32_t i, uint32_t uiColor);
        void SetDiffuseColor(uint32_t i, const CColor& color);
        void SetNormal(uint32_t i, const CVector3<float>& normal);
        void SetUV(uint32_t i, const SFloat2& uv, uint32_t uiSet = 0);
        void SetUVComponents(uint32_t i, float u, float v, uint32_t uiSet = 0);

        // A new buffer of the same format and count with a copy of the bytes.
        CVertexBufferCPU* Clone() const;

    private:
        CVertexBufferManipulator* Checked(uint32_t i) const;
    };

    // Vertices in GPU memory. Lock, Unlock and Clone belong to the back end;
    // the manipulator addresses the mapped memory only while locked.
    class CVertexBufferGPU : public CVertexBuffer, public CBufferGPU
    {
    public:
        CVertexBufferGPU(int iFormat, uint32_t uiCount);
        CVertexBufferGPU(int iFormat, uint32_t uiCount, const SBufferDesc& desc);
        CVertexBufferGPU(const CVertexBufferGPU& other);
        ~CVertexBufferGPU() override;

        virtual CVertexBufferGPU* Clone() = 0;
        virtual bool HasUV() const;
        virtual bool HasDiffuse() const;
        virtual bool HasNormal() const;
        // The mapped memory (the manipulator attached to it), or null.
        virtual void* Lock() = 0;
        // Unmaps and detaches the manipulator; true when the buffer was locked.
        virtual bool Unlock() = 0;
        virtual bool IsLocked() const { return m_pLock != nullptr; }
        // Moves every vertex position; false (nothing changed) when the buffer
        // cannot be locked, else Unlock's result.
        virtual bool Translate(float dx, float dy, float dz);

    protected:
        void* m_pLock = nullptr;
    };
}
