#pragma once

#include <cstdint>
#include <string>

namespace Korvane
{
    // The engine binds two vertex streams: the vertices of a vertex format in slot 0 and the 40-byte particle
    // instances in slot 1.
    inline constexpr uint32_t INPUT_SLOT_COUNT = 2;
    inline constexpr uint32_t INSTANCE_STREAM_STRIDE = 40;
    // The aligned byte offset that places an element right after the one before it in its slot.
    inline constexpr uint32_t INPUT_ELEMENT_APPEND_ALIGNED = 0xFFFFFFFFu;

    // One vertex-shader input element, the fields of a Direct3D 11 input-element
    // description in its own order (the semantic name is held as text).
    struct SInputElementDesc
    {
        std::string m_SemanticName;
        uint32_t m_uiSemanticIndex = 0;
        uint32_t m_uiFormat = 0;             // a Direct3D 11 format code
        uint32_t m_uiInputSlot = 0;
        uint32_t m_uiAlignedByteOffset = 0;
        uint32_t m_uiInputSlotClass = 0;     // 0 per vertex, 1 per instance
        uint32_t m_uiInstanceDataStepRate = 0;
    };

    // The vertex-shader input description a vertex shader binds with itself;
    // the back end holds the native layout.
    class CInputLayout
    {
    public:
        CInputLayout() = default;
        virtual ~CInputLayout() = default;

        CInputLayout(const CInputLayout&) = delete;
        CInputLayout& operator=(const CInputLayout&) = delete;
    };
}
