#pragma once

#include <cstdint>

namespace Korvane
{
    // Buffer descriptions and mapped records in the Direct3D 11 layout (same
    // fields, order and values), so the back end passes them through unchanged.

    enum EResourceUsage : uint32_t
    {
        USAGE_DEFAULT = 0,
        USAGE_IMMUTABLE = 1,
        USAGE_DYNAMIC = 2,
        USAGE_STAGING = 3,
    };

    enum EBindFlag : uint32_t
    {
        BIND_VERTEX_BUFFER = 0x1,
        BIND_INDEX_BUFFER = 0x2,
        BIND_CONSTANT_BUFFER = 0x4,
        BIND_SHADER_RESOURCE = 0x8,
        BIND_RENDER_TARGET = 0x20,
        BIND_DEPTH_STENCIL = 0x40,
    };

    enum ECpuAccessFlag : uint32_t
    {
        CPU_ACCESS_WRITE = 0x10000,
        CPU_ACCESS_READ = 0x20000,
    };

    enum EResourceMiscFlag : uint32_t
    {
        RESOURCE_MISC_TEXTURECUBE = 0x4,
        RESOURCE_MISC_BUFFER_STRUCTURED = 0x40,
    };

    enum EMapType : uint32_t
    {
        MAP_READ = 1,
        MAP_WRITE = 2,
        MAP_READ_WRITE = 3,
        MAP_WRITE_DISCARD = 4,
        MAP_WRITE_NO_OVERWRITE = 5,
    };

    struct SBufferDesc
    {
        uint32_t m_uiByteWidth = 0;
        uint32_t m_uiUsage = USAGE_DEFAULT;
        uint32_t m_uiBindFlags = 0;
        uint32_t m_uiCPUAccessFlags = 0;
        uint32_t m_uiMiscFlags = 0;
        uint32_t m_uiStructureByteStride = 0;

        bool operator==(const SBufferDesc&) const = default;
    };

    struct SMappedSubresource
    {
        void* m_pData = nullptr;
        uint32_t m_uiRowPitch = 0;
        uint32_t m_uiDepthPitch = 0;
    };

    // All four are dynamic and CPU-writable; n is the byte width.
    SBufferDesc MakeConstantBufferDesc(uint32_t n);
    SBufferDesc MakeIndexBufferDesc(uint32_t n);
    SBufferDesc MakeStructuredBufferDesc(uint32_t n, uint32_t uiStride);
    SBufferDesc MakeDynamicVertexBufferDesc(uint32_t n);

    // Byte size of count elements of the given size; 0 (with an assertion) when
    // the product does not fit a buffer's 32-bit size.
    uint32_t GetBufferByteSize(uint32_t uiElementSize, uint32_t uiCount);
}
