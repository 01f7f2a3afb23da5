#pragma once

#include "Core/kv_File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    // Little-endian reader ("rb"). Values that are not all there read as 0 or
    // empty; lengths read from the file are bounded by the bytes left in it.
    class CBinaryReader : public CFile
    {
    public:
        CBinaryReader();
        ~CBinaryReader() override = default;

        uint8_t ReadUInt8();
        uint16_t ReadUInt16();
        uint32_t ReadUInt32();
        uint64_t ReadUInt64();
        int32_t ReadInt32();
        float ReadFloat();
        // A u32 byte count n, then n bytes; the text ends at the first zero byte
        // among them. A count beyond the end of the file consumes what is left
        // and gives the empty string.
        std::string ReadString();
        // Exactly n bytes, or false (and an empty vector) when fewer are left.
        bool ReadBytes(std::vector<uint8_t>& bytes, uint64_t n);
    };
}
