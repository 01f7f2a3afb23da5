/*
 * Reads and writes single vertex elements in raw memory through one virtual interface, with a
 * class generated for each vertex format. A caller attaches a memory block, then addresses
 * vertices by index; the format class takes the element's offset from its layout row and copies
 * the bytes at index times stride plus offset. Whether a format has an element is decided at
 * compile time, and a missing one is routed to the base-class method, which reports it. The
 * attached pointer is the one piece of state, so it must be set before an accessor touches memory
 * and replaced when the memory moves.
 */
#pragma once

#include "Content/kv_Floats.h"
#include "Core/kv_Color.h"
#include "Core/kv_Vector3.h"
#include "Graphics/kv_VertexFormat.h"

#include <cstdint>
#include <cstring>

namespace Korvane
{
    // Typed access to raw vertex memory of one format. The memory is not owned
    // and nothing is bounds-checked: the owning vertex buffer keeps the count and
    // the memory together. An operation the format lacks leaves the memory
    // untouched, returns zero from a getter and records
    // "<operation>() IS UNSUPPORTED AT <format> VERTEX FORMAT" as the last message.
    class CVertexBufferManipulator
    {
    public:
        CVertexBufferManipulator() = default;
        // Virtual because vertex buffers hold their manipulator through a base-class pointer and
        // delete it that way.
        virtual ~CVertexBufferManipulator() = default;

        // A new manipulator of the same format attached to the same memory.
        virtual CVertexBufferManipulator* Clone() const = 0;

        // Every row of the layout table has a position at offset 0, so the format classes support
        // the three position methods without a check.
        virtual void SetPosition(uint32_t i, const CVector3<float>& position);
        virtual void SetPositionXYZ(uint32_t i, float x, float y, float z);
        virtual CVector3<float> GetPosition(uint32_t i) const;
        virtual void SetDiffuse(uint32_t i, uint32_t uiColor);
        // Does nothing in every format: the packed colour is what gets stored.
        virtual void SetDiffuseColor(uint32_t i, const CColor& color);
        // A returned 0 can be a stored colour or a format without one; the value alone does not
        // tell them apart.
        virtual uint32_t GetDiffuse(uint32_t i) const;
        virtual void SetNormal(uint32_t i, const CVector3<float>& normal);
        // Narrower than SetNormal: a format can have a normal and still refuse it as three floats.
        virtual void SetNormalXYZ(uint32_t i, float x, float y, float z);
        virtual CVector3<float> GetNormal(uint32_t i) const;
        // One-set formats ignore the set; two-set formats take set 1 for any
        // non-zero set.
        virtual void SetUV(uint32_t i, const SFloat2& uv, uint32_t uiSet = 0);
        // Default arguments are taken from the static type of the call, so the overrides must
        // repeat the same default of 0 or the set would depend on the pointer type used.
        virtual void SetUVComponents(uint32_t i, float u, float v, uint32_t uiSet = 0);
        virtual SFloat2 GetUV(uint32_t i, uint32_t uiSet = 0) const;

        // Replaces the pointer without freeing or checking anything. The block must start at
        // vertex 0 and stay valid until the next Attach; null leaves the manipulator without
        // memory.
        virtual void Attach(void* pMemory) { m_pMemory = static_cast<uint8_t*>(pMemory); }
        // Goes into the message for unsupported operations. The format classes return the name
        // from their layout row, a string literal that must not be freed.
        virtual const char* GetFormatName() const = 0;

        void* GetMemory() const { return m_pMemory; }

    protected:
        // The prefix is the start of the message, up to the place where the format name follows.
        void ReportUnsupported(const char* szOperationPrefix) const;

        // A byte pointer, so that strides and offsets can be added to it directly. Null until
        // Attach, and the accessors do not test for that.
        uint8_t* m_pMemory = nullptr;
    };

    // The manipulator of one format, driven by the format's layout row.
    template <int Code>
    class CVertexBufferManipulatorFormat final : public CVertexBufferManipulator
    {
        // Looked up at compile time, so a code without a layout row stops the build instead of
        // failing at run time.
        static constexpr int INDEX = FindVertexFormatIndex(Code);
        static_assert(INDEX >= 0, "no layout for this vertex format code");
        // A constexpr copy of the row, which lets the accessors branch on it with if constexpr.
        static constexpr SVertexFormatLayout L = VERTEX_FORMAT_LAYOUTS[INDEX];

    public:
        static constexpr int FORMAT = Code;

        // The caller owns the clone. Both objects then write to the same bytes, so a clone meant
        // for other memory has to be attached again.
        CVertexBufferManipulator* Clone() const override
        {
            auto* pClone = new CVertexBufferManipulatorFormat();
            pClone->Attach(m_pMemory);
            return pClone;
        }

        void SetPosition(uint32_t i, const CVector3<float>& position) override { WriteVector(i, L.iPosition, position); }
        void SetPositionXYZ(uint32_t i, float x, float y, float z) override { WriteVector(i, L.iPosition, {x, y, z}); }
        CVector3<float> GetPosition(uint32_t i) const override { return ReadVector(i, L.iPosition); }

        // With XYZ_DIF, vertex 2 has its colour at byte 2 * 16 + 12 = 44. The branch matters
        // because a missing element has offset -1, which would address the byte before the vertex.
        void SetDiffuse(uint32_t i, uint32_t uiColor) override
        {
            if constexpr (L.HasDiffuse())
                Write(i, L.iDiffuse, &uiColor, sizeof(uiColor));
            else
                CVertexBufferManipulator::SetDiffuse(i, uiColor);
        }

        uint32_t GetDiffuse(uint32_t i) const override
        {
            if constexpr (L.HasDiffuse())
            {
                uint32_t uiColor = 0;
                Read(i, L.iDiffuse, &uiColor, sizeof(uiColor));
                return uiColor;
            }
            else
                return CVertexBufferManipulator::GetDiffuse(i);
        }

        void SetNormal(uint32_t i, const CVector3<float>& normal) override
        {
            if constexpr (L.HasNormal())
                WriteVector(i, L.iNormal, normal);
            else
                CVertexBufferManipulator::SetNormal(i, normal);
        }

        void SetNormalXYZ(uint32_t i, float x, float y, float z) override
        {
            // XYZ_NOR and XYZ_NOR_DIF have a normal but a false flag, so they report this call as
            // unsupported while SetNormal works on them. The two formats with both a normal and a
            // UV set accept it.
            if constexpr (L.HasNormal() && L.bSetNormalXYZ)
                WriteVector(i, L.iNormal, {x, y, z});
            else
                CVertexBufferManipulator::SetNormalXYZ(i, x, y, z);
        }

        CVector3<float> GetNormal(uint32_t i) const override
        {
            if constexpr (L.HasNormal())
                return ReadVector(i, L.iNormal);
            else
                return CVertexBufferManipulator::GetNormal(i);
        }

        void SetUV(uint32_t i, const SFloat2& uv, uint32_t uiSet = 0) override
        {
            // UVOffset is used only behind this check, since without a UV set it would return -1.
            if constexpr (L.HasUV())
                WritePair(i, UVOffset(uiSet), uv);
            else
                CVertexBufferManipulator::SetUV(i, uv, uiSet);
        }

        void SetUVComponents(uint32_t i, float u, float v, uint32_t uiSet = 0) override
        {
            if constexpr (L.HasUV())
                WritePair(i, UVOffset(uiSet), {u, v});
            else
                CVertexBufferManipulator::SetUVComponents(i, u, v, uiSet);
        }

        SFloat2 GetUV(uint32_t i, uint32_t uiSet = 0) const override
        {
            if constexpr (L.HasUV())
                return ReadPair(i, UVOffset(uiSet));
            else
                return CVertexBufferManipulator::GetUV(i, uiSet);
        }

        const char* GetFormatName() const override { return L.szName; }

        // Direct access to each set of the two-set formats.
        void SetUV0(uint32_t i, const SFloat2& uv) requires(L.HasTwoUVSets()) { WritePair(i, L.iUV0, uv); }
        // The requires clause limits these accessors to XYZ_TEX2 and XYZ_DIF_TEX2; calling one on
        // another format does not compile. They are not virtual, so they need the concrete type
        // rather than a base-class pointer.
        void SetUV0Components(uint32_t i, float u, float v) requires(L.HasTwoUVSets()) { WritePair(i, L.iUV0, {u, v}); }
        void SetUV1(uint32_t i, const SFloat2& uv) requires(L.HasTwoUVSets()) { WritePair(i, L.iUV1, uv); }
        void SetUV1Components(uint32_t i, float u, float v) requires(L.HasTwoUVSets()) { WritePair(i, L.iUV1, {u, v}); }
        SFloat2 GetUV0(uint32_t i) const requires(L.HasTwoUVSets()) { return ReadPair(i, L.iUV0); }
        SFloat2 GetUV1(uint32_t i) const requires(L.HasTwoUVSets()) { return ReadPair(i, L.iUV1); }

    private:
        // For XYZ_TEX2, set 0 gives offset 12, and sets 1 and 7 both give 20. For XYZ_TEX1 each
        // set gives 12.
        static constexpr int UVOffset([[maybe_unused]] uint32_t uiSet)
        {
            if constexpr (L.HasTwoUVSets())
                return uiSet != 0 ? L.iUV1 : L.iUV0;
            else
                return L.iUV0;
        }

        // memcpy: vertex memory may come from a mapped GPU buffer with no
        // alignment promise beyond 4 bytes.
        void Write(uint32_t i, int iOffset, const void* pSource, std::size_t uiBytes)
        {
            // The index is widened before the multiplication because both factors are 32-bit:
            // vertex 200,000,000 at stride 32 lies at byte 6,400,000,000, which would wrap in 32
            // bits.
            std::memcpy(m_pMemory + static_cast<std::size_t>(i) * L.uiStride + iOffset, pSource, uiBytes);
        }
        void Read(uint32_t i, int iOffset, void* pTarget, std::size_t uiBytes) const
        {
            std::memcpy(pTarget, m_pMemory + static_cast<std::size_t>(i) * L.uiStride + iOffset, uiBytes);
        }
        void WriteVector(uint32_t i, int iOffset, const CVector3<float>& v)
        {
            // Going through a plain float array fixes the stored form at 12 bytes in x, y, z
            // order, whatever the layout of CVector3.
            const float values[3] = {v.x, v.y, v.z};
            Write(i, iOffset, values, sizeof(values));
        }
        CVector3<float> ReadVector(uint32_t i, int iOffset) const
        {
            // Left uninitialised because Read fills all 12 bytes.
            float values[3];
            Read(i, iOffset, values, sizeof(values));
            return {values[0], values[1], values[2]};
        }
        void WritePair(uint32_t i, int iOffset, const SFloat2& uv)
        {
            // The same approach as WriteVector, with 8 bytes for a UV pair.
            const float values[2] = {uv.x, uv.y};
            Write(i, iOffset, values, sizeof(values));
        }
        SFloat2 ReadPair(uint32_t i, int iOffset) const
        {
            float values[2];
            Read(i, iOffset, values, sizeof(values));
            return {values[0], values[1]};
        }
    };

    using CVertexBufferManipulator_XYZ = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ>;
    using CVertexBufferManipulator_XYZ_DIF = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_DIF>;
    using CVertexBufferManipulator_XYZ_NOR = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_NOR>;
    using CVertexBufferManipulator_XYZ_NOR_DIF = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_NOR_DIF>;
    using CVertexBufferManipulator_XYZ_TEX1 = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_TEX1>;
    using CVertexBufferManipulator_XYZ_TEX2 = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_TEX2>;
    using CVertexBufferManipulator_XYZ_DIF_TEX1 = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_DIF_TEX1>;
    using CVertexBufferManipulator_XYZ_DIF_TEX2 = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_DIF_TEX2>;
    using CVertexBufferManipulator_XYZ_NOR_TEX1 = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_NOR_TEX1>;
    using CVertexBufferManipulator_XYZ_NOR_DIF_TEX1 = CVertexBufferManipulatorFormat<VERTEX_FORMAT_XYZ_NOR_DIF_TEX1>;

    // A new, unattached manipulator for a format code; null for a code without
    // a layout.
    CVertexBufferManipulator* CreateVertexBufferManipulator(int iFormat);
}
