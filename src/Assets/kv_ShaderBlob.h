#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    struct SInputElementDesc;
    struct SShaderBytecode;

    // The two compiled-shader blobs of the content package, read from an
    // entry's bytes alone: nothing past the given size is ever touched.

    // Compiled shader blob (".cso"): u32 byte length n, then n bytes of
    // bytecode. False (and an empty bytecode) when n is 0 or runs past the
    // given bytes; the reason goes to strError.
    bool ReadShaderBytecodeBlob(const uint8_t* pData, size_t uiSize, SShaderBytecode& bytecode, std::string& strError);

    // Input-layout blob (".il"): u32 element count, then per element a u32 name
    // length, the name's bytes and six u32 (semantic index, format, input slot,
    // aligned byte offset, input slot class, instance step rate). False (and no
    // elements) when any count or length runs past the given bytes, when an
    // element names an input slot other than 0 (vertices) and 1 (instances),
    // or when it runs past the largest record its slot carries.
    bool ReadInputLayoutBlob(const uint8_t* pData, size_t uiSize, std::vector<SInputElementDesc>& elements, std::string& strError);
}
