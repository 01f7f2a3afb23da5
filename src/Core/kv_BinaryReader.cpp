/*
 * Decodes little-endian numbers, counted strings and raw blocks from a file opened through CFile.
 * The number reads share one helper that builds the value byte by byte, so the result doesn't
 * depend on the host's byte order. A number cut off by the end of the file reads as 0, just like a
 * stored zero, so callers that must tell them apart have to check the position.
 */
#include "Core/kv_BinaryReader.h"

#include <cstring>

namespace Korvane
{
    namespace
    {
        // Little-endian value of the first n bytes; bytes not read stay zero.
        uint64_t ReadLittleEndian(CFile& file, uint32_t n)
        {
            // n must not exceed 8. A short read gives 0 for the whole value, yet the position has
            // moved past the bytes that were there.
            uint8_t bytes[8] = {};
            if (file.Read(bytes, n) != n)
                return 0;
            uint64_t uiValue = 0;
            // Starts at the last, most significant byte: 34 12 gives 0x12 first, then 0x1234.
            for (uint32_t i = n; i > 0; --i)
                uiValue = (uiValue << 8) | bytes[i - 1];
            return uiValue;
        }
    }

    CBinaryReader::CBinaryReader() : CFile("rb") {}

    uint8_t CBinaryReader::ReadUInt8() { return static_cast<uint8_t>(ReadLittleEndian(*this, 1)); }
    uint16_t CBinaryReader::ReadUInt16() { return static_cast<uint16_t>(ReadLittleEndian(*this, 2)); }
    uint32_t CBinaryReader::ReadUInt32() { return static_cast<uint32_t>(ReadLittleEndian(*this, 4)); }
    uint64_t CBinaryReader::ReadUInt64() { return ReadLittleEndian(*this, 8); }
    int32_t CBinaryReader::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

    float CBinaryReader::ReadFloat()
    {
        const uint32_t uiBits = ReadUInt32();
        float fValue = 0.0f;
        // Copies the bit pattern, where a cast would convert the number: 0x3F800000 becomes 1.0.
        std::memcpy(&fValue, &uiBits, sizeof(fValue));
        return fValue;
    }

    std::string CBinaryReader::ReadString()
    {
        const uint64_t uiRemainingBeforeCount = GetRemaining();
        if (uiRemainingBeforeCount < 4)
        {
            // Consume the stray bytes so that a loop over records ends.
            uint8_t stray[4];
            Read(stray, static_cast<uint32_t>(uiRemainingBeforeCount));
            return std::string();
        }
        const uint32_t uiLength = ReadUInt32();
        // Measured again because the count itself took 4 bytes: with 10 left before it, a count of
        // 6 passes and 7 skips to the end.
        const uint64_t uiRemaining = GetRemaining();
        if (uiLength > uiRemaining)
        {
            // A count beyond the file: skip to the end rather than trust it.
            Seek(0, SEEK_END);
            return std::string();
        }
        std::string text(uiLength, '\0');
        if (uiLength > 0 && Read(text.data(), uiLength) != uiLength)
            return std::string();
        // The position is already past all uiLength bytes, so cutting the text here doesn't shift
        // the next record.
        const size_t uiZero = text.find('\0');
        if (uiZero != std::string::npos)
            text.resize(uiZero);
        return text;
    }

    bool CBinaryReader::ReadBytes(std::vector<uint8_t>& bytes, uint64_t n)
    {
        bytes.clear();
        if (n > GetRemaining())
            return false;
        bytes.resize(static_cast<size_t>(n));
        // Read takes 32-bit counts; large payloads go in chunks.
        uint64_t uiDone = 0;
        while (uiDone < n)
        {
            const uint64_t uiLeft = n - uiDone;
            // For example, n = 0x50000000 is read as 0x40000000 bytes and then 0x10000000.
            const uint32_t uiChunk = uiLeft > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(uiLeft);
            if (Read(bytes.data() + uiDone, uiChunk) != uiChunk)
            {
                bytes.clear();
                return false;
            }
            uiDone += uiChunk;
        }
        return true;
    }
}
