#pragma once

#include "Graphics/kv_BufferCPU.h"
#include "Graphics/kv_BufferGPU.h"

#include <cstdint>

namespace Korvane
{
    // A shader constant buffer on the GPU and the register it binds to.
    class CConstantBufferGPU : public CBufferGPU
    {
    public:
        explicit CConstantBufferGPU(const SBufferDesc& desc) : CBufferGPU(RESOURCE_KIND_CONSTANT_BUFFER, desc) {}
        ~CConstantBufferGPU() override = default;

        uint32_t GetRegister() const { return m_uiRegister; }
        void SetRegister(uint32_t uiRegister) { m_uiRegister = uiRegister; }

    protected:
        uint32_t m_uiRegister = 0;
    };

    // The CPU copy of a constant buffer, filled before it is mapped across.
    class CConstantBufferCPU : public CBufferCPU
    {
    public:
        explicit CConstantBufferCPU(const SBufferDesc& desc) : CBufferCPU(desc.m_uiByteWidth) {}
        ~CConstantBufferCPU() override = default;
    };
}
