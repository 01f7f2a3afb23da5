#pragma once

#include "Core/kv_Named.h"
#include "Graphics/kv_BufferDesc.h"

#include <cstdint>

namespace Korvane
{
    // What a GPU resource is bound as. 2D textures share code 0 with vertex
    // buffers.
    enum EResourceKind : int
    {
        RESOURCE_KIND_VERTEX_BUFFER = 0,
        RESOURCE_KIND_TEXTURE_2D = 0,
        RESOURCE_KIND_INDEX_BUFFER = 1,
        RESOURCE_KIND_CONSTANT_BUFFER = 2,
        RESOURCE_KIND_INSTANCE_BUFFER = 3,
        RESOURCE_KIND_STRUCTURED_BUFFER = 4,
    };

    // A named GPU resource; the back end derives the native object holder.
    class CResourceGPU : public CNamed
    {
    public:
        explicit CResourceGPU(int iResourceKind) : m_iResourceKind(iResourceKind) {}
        ~CResourceGPU() override = default;

        int GetResourceKind() const { return m_iResourceKind; }

    protected:
        int m_iResourceKind;
    };

    // A GPU buffer and the description it was created from. Mapping and
    // updating belong to the back end.
    class CBufferGPU : public CResourceGPU
    {
    public:
        CBufferGPU(int iResourceKind, const SBufferDesc& desc) : CResourceGPU(iResourceKind), m_Desc(desc) {}
        ~CBufferGPU() override = default;

        const SBufferDesc& GetDesc() const { return m_Desc; }

        // True when the buffer was mapped; fills the record (map type: EMapType).
        virtual bool Map(uint32_t uiMapType, SMappedSubresource& mapped, uint32_t uiSubresource) = 0;
        virtual void Unmap(uint32_t uiSubresource) = 0;
        // Replaces the whole content with the description's byte width of bytes.
        virtual void Update(const void* pSource) = 0;

    protected:
        SBufferDesc m_Desc;
    };
}
