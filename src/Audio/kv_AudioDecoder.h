#pragma once

#include "Audio/kv_AudioError.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Korvane
{
    // A sound decoded in full: interleaved signed 16-bit frames at the file's own
    // rate. Streams keep this form, so their byte positions count 16-bit frames.
    struct SDecodedAudio
    {
        uint32_t m_uiSampleRate = 0;
        uint32_t m_uiChannels = 0; // 1 or 2
        std::vector<int16_t> m_Samples;

        uint64_t GetFrameCount() const { return m_uiChannels ? m_Samples.size() / m_uiChannels : 0; }
        uint32_t GetBytesPerFrame() const { return m_uiChannels * 2; }
    };

    // Limits on what the decoders accept; larger claims are format errors.
    constexpr uint32_t AUDIO_MIN_SAMPLE_RATE = 1000;
    constexpr uint32_t AUDIO_MAX_SAMPLE_RATE = 384000;
    constexpr uint64_t AUDIO_MAX_DECODED_BYTES = 1ull << 30;

    // Picks the decoder by the data's signature ("RIFF"/"WAVE" or "OggS").
    // Anything else, and any broken header, is AUDIO_ERROR_FORMAT; out is then empty.
    EAudioError DecodeAudio(const uint8_t* pData, size_t uiSize, SDecodedAudio& out);

    // RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits, float of 32 or 64 bits,
    // plain or in the extensible header. A data chunk that claims more than the
    // file holds is cut to what is there (a truncated file still plays).
    EAudioError DecodeWave(const uint8_t* pData, size_t uiSize, SDecodedAudio& out);

    // Ogg Vorbis through stb_vorbis.
    EAudioError DecodeVorbis(const uint8_t* pData, size_t uiSize, SDecodedAudio& out);
}
