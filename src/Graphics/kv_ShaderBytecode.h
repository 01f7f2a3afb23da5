#pragma once

#include <cstdint>
#include <vector>

namespace Korvane
{
    // One compiled shader's bytecode, held only until the device has made the
    // shader from it.
    struct SShaderBytecode
    {
        std::vector<uint8_t> m_Bytes;

        const void* GetData() const { return m_Bytes.data(); }
        uint32_t GetSize() const { return static_cast<uint32_t>(m_Bytes.size()); }
        bool IsEmpty() const { return m_Bytes.empty(); }
    };
}
