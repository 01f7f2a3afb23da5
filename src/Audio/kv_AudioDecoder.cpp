/*
 * Turns a WAVE file held in memory into interleaved 16-bit samples, and routes Ogg data to
 * DecodeVorbis. DecodeWave walks the chunks, lets ParseFormat read the header fields, and asks
 * IsSupported before any of those fields is used in arithmetic. Only then does it size the output
 * and run the stored samples through ConvertSample. The functions share no state, and DecodeWave
 * leaves out empty whenever it returns an error.
 */
#include "Audio/kv_AudioDecoder.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Korvane
{
    namespace
    {
        constexpr uint16_t WAVE_FORMAT_PCM = 1;
        constexpr uint16_t WAVE_FORMAT_FLOAT = 3;
        constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

        // Both readers build the value from bytes, low byte first, so p needs no alignment and the
        // host's byte order does not matter: 34 12 gives 0x1234.
        uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
        uint32_t ReadU32(const uint8_t* p)
        {
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        }

        // Clamps before scaling, because values beyond full scale would overflow int16_t: 1.5
        // gives 32767, -1.0 gives -32767, and 0.5 gives 16383.5, which lround takes to 16384.
        int16_t FloatToSample(double v)
        {
            if (!(v == v)) // NaN
                return 0;
            if (v > 1.0)
                v = 1.0;
            if (v < -1.0)
                v = -1.0;
            return static_cast<int16_t>(std::lround(v * 32767.0));
        }

        struct SWaveFormat
        {
            uint16_t m_usTag = 0;
            uint16_t m_usChannels = 0;
            uint32_t m_uiRate = 0;
            uint16_t m_usBlockAlign = 0;
            uint16_t m_usBits = 0;
        };

        bool ParseFormat(const uint8_t* p, uint32_t uiSize, SWaveFormat& fmt)
        {
            if (uiSize < 16)
                return false;
            fmt.m_usTag = ReadU16(p);
            fmt.m_usChannels = ReadU16(p + 2);
            fmt.m_uiRate = ReadU32(p + 4);
            fmt.m_usBlockAlign = ReadU16(p + 12);
            fmt.m_usBits = ReadU16(p + 14);
            if (fmt.m_usTag == WAVE_FORMAT_EXTENSIBLE)
            {
                // cbSize (2), valid bits (2), channel mask (4), then the sub-format GUID
                // whose first two bytes are the plain format tag.
                if (uiSize < 40 || ReadU16(p + 16) < 22)
                    return false;
                fmt.m_usTag = ReadU16(p + 24);
            }
            return true;
        }

        bool IsSupported(const SWaveFormat& fmt)
        {
            if (fmt.m_usChannels < 1 || fmt.m_usChannels > 2)
                return false;
            if (fmt.m_uiRate < AUDIO_MIN_SAMPLE_RATE || fmt.m_uiRate > AUDIO_MAX_SAMPLE_RATE)
                return false;
            bool bBitsOk = false;
            if (fmt.m_usTag == WAVE_FORMAT_PCM)
                bBitsOk = fmt.m_usBits == 8 || fmt.m_usBits == 16 || fmt.m_usBits == 24 || fmt.m_usBits == 32;
            else if (fmt.m_usTag == WAVE_FORMAT_FLOAT)
                bBitsOk = fmt.m_usBits == 32 || fmt.m_usBits == 64;
            if (!bBitsOk)
                return false;
            // The block size must match packed samples exactly, so stereo at 24 bits needs 2 * 3 =
            // 6. This also keeps the divisor in DecodeWave above zero and lets it step from sample
            // to sample by byte size alone.
            return fmt.m_usBlockAlign == fmt.m_usChannels * (fmt.m_usBits / 8);
        }

        int16_t ConvertSample(const SWaveFormat& fmt, const uint8_t* p)
        {
            if (fmt.m_usTag == WAVE_FORMAT_FLOAT)
            {
                if (fmt.m_usBits == 32)
                {
                    float f;
                    // Copied, because a sample in the file may lie at an address that is not
                    // aligned for a float.
                    std::memcpy(&f, p, 4);
                    return FloatToSample(f);
                }
                double d;
                std::memcpy(&d, p, 8);
                return FloatToSample(d);
            }
            switch (fmt.m_usBits)
            {
            // 8-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0, and 255 gives
            // 127 * 256 = 32512.
            case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
            case 16: return static_cast<int16_t>(ReadU16(p));
            // Wider integers keep their top 16 bits without rounding: the offset skips the low
            // byte here and the low two bytes at 32 bits.
            case 24: return static_cast<int16_t>(ReadU16(p + 1));
            default: return static_cast<int16_t>(ReadU16(p + 2));
            }
        }
    }

    EAudioError DecodeAudio(const uint8_t* pData, size_t uiSize, SDecodedAudio& out)
    {
        out = SDecodedAudio();
        if (pData && uiSize >= 12 && std::memcmp(pData, "RIFF", 4) == 0 && std::memcmp(pData + 8, "WAVE", 4) == 0)
            return DecodeWave(pData, uiSize, out);
        if (pData && uiSize >= 4 && std::memcmp(pData, "OggS", 4) == 0)
            return DecodeVorbis(pData, uiSize, out);
        return AUDIO_ERROR_FORMAT;
    }

    EAudioError DecodeWave(const uint8_t* pData, size_t uiSize, SDecodedAudio& out)
    {
        out = SDecodedAudio();
        if (!pData || uiSize < 12 || std::memcmp(pData, "RIFF", 4) != 0 || std::memcmp(pData + 8, "WAVE", 4) != 0)
            return AUDIO_ERROR_FORMAT;

        // Walk the chunks of the file as it really is; the RIFF size field is not trusted.
        SWaveFormat fmt;
        bool bHaveFormat = false;
        const uint8_t* pSamples = nullptr;
        size_t uiSampleBytes = 0;
        size_t uiPos = 12;
        while (uiSize - uiPos >= 8)
        {
            const uint8_t* pChunk = pData + uiPos;
            const uint32_t uiChunkSize = ReadU32(pChunk + 4);
            const size_t uiAvailable = uiSize - uiPos - 8;
            const size_t uiBody = uiChunkSize < uiAvailable ? uiChunkSize : uiAvailable;
            if (std::memcmp(pChunk, "fmt ", 4) == 0 && !bHaveFormat)
            {
                if (!ParseFormat(pChunk + 8, static_cast<uint32_t>(uiBody), fmt))
                    return AUDIO_ERROR_FORMAT;
                bHaveFormat = true;
            }
            else if (std::memcmp(pChunk, "data", 4) == 0 && !pSamples)
            {
                // Only the place is noted, so the data chunk may come before the format chunk. An
                // empty one still counts as found and gives a valid sound of no frames.
                pSamples = pChunk + 8;
                uiSampleBytes = uiBody;
            }
            if (uiChunkSize >= uiAvailable)
                break; // the last chunk, possibly cut short
            // A chunk of odd size is followed by a pad byte: size 5 moves on by 8 + 5 + 1 = 14.
            // uiChunkSize is below uiAvailable here, so uiPos stays within uiSize and the unsigned
            // subtraction in the loop condition cannot wrap.
            const size_t uiNext = uiPos + 8 + uiChunkSize + (uiChunkSize & 1u);
            if (uiNext > uiSize)
                break;
            uiPos = uiNext;
        }
        if (!bHaveFormat || !pSamples || !IsSupported(fmt))
            return AUDIO_ERROR_FORMAT;

        // A partial last frame is dropped: 10 bytes at a block size of 4 give 2 frames. The limit
        // below applies to the 16-bit result, which for 8-bit input is twice the stored size.
        const size_t uiFrames = uiSampleBytes / fmt.m_usBlockAlign;
        const uint64_t ullBytes = static_cast<uint64_t>(uiFrames) * fmt.m_usChannels * 2;
        if (ullBytes > AUDIO_MAX_DECODED_BYTES)
            return AUDIO_ERROR_MEMORY;
        try
        {
            out.m_Samples.resize(uiFrames * fmt.m_usChannels);
        }
        catch (const std::bad_alloc&)
        {
            out = SDecodedAudio();
            return AUDIO_ERROR_MEMORY;
        }
        const uint32_t uiBytesPerSample = fmt.m_usBits / 8u;
        for (size_t i = 0; i < out.m_Samples.size(); ++i)
            out.m_Samples[i] = ConvertSample(fmt, pSamples + i * uiBytesPerSample);
        out.m_uiSampleRate = fmt.m_uiRate;
        out.m_uiChannels = fmt.m_usChannels;
        return AUDIO_OK;
    }
}
