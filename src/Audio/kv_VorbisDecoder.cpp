// Ogg Vorbis decoding through stb_vorbis (the implementation is compiled in this unit only).
#include "Audio/kv_AudioDecoder.h"

#include <climits>
#include <new>

#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

namespace Korvane
{
    EAudioError DecodeVorbis(const uint8_t* pData, size_t uiSize, SDecodedAudio& out)
    {
        out = SDecodedAudio();
        if (!pData || uiSize == 0 || uiSize > static_cast<size_t>(INT_MAX))
            return AUDIO_ERROR_FORMAT;
        int iError = 0;
        stb_vorbis* pVorbis = stb_vorbis_open_memory(pData, static_cast<int>(uiSize), &iError, nullptr);
        if (!pVorbis)
            return AUDIO_ERROR_FORMAT;

        const stb_vorbis_info info = stb_vorbis_get_info(pVorbis);
        EAudioError eResult = AUDIO_OK;
        if (info.channels < 1 || info.channels > 2 || info.sample_rate < AUDIO_MIN_SAMPLE_RATE ||
            info.sample_rate > AUDIO_MAX_SAMPLE_RATE)
        {
            eResult = AUDIO_ERROR_FORMAT;
        }
        else
        {
            const int iChannels = info.channels;
            short aBlock[4096 * 2];
            try
            {
                for (;;)
                {
                    const int iFrames = stb_vorbis_get_samples_short_interleaved(pVorbis, iChannels, aBlock, 4096 * iChannels);
                    if (iFrames <= 0)
                        break;
                    if ((out.m_Samples.size() + static_cast<size_t>(iFrames) * iChannels) * 2 > AUDIO_MAX_DECODED_BYTES)
                    {
                        eResult = AUDIO_ERROR_MEMORY;
                        break;
                    }
                    out.m_Samples.insert(out.m_Samples.end(), aBlock, aBlock + iFrames * iChannels);
                }
            }
            catch (const std::bad_alloc&)
            {
                eResult = AUDIO_ERROR_MEMORY;
            }
            out.m_uiSampleRate = info.sample_rate;
            out.m_uiChannels = static_cast<uint32_t>(iChannels);
        }
        stb_vorbis_close(pVorbis);
        if (eResult != AUDIO_OK)
            out = SDecodedAudio();
        return eResult;
    }
}
