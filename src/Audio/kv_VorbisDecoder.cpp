// Ogg Vorbis decoding through stb_vorbis (the implementation is compiled in this unit only).
#include "Audio/kv_AudioDecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#define STB_VORBIS_NO_STDIO
#if __has_include(<stb_vorbis.h>)
#include <stb_vorbis.h>
#else
#include <stb/stb_vorbis.h> // a build without the stb folder on its include path
#endif

namespace Korvane
{
    namespace
    {
        constexpr size_t ARENA_FIRST = 256 * 1024;
        constexpr size_t ARENA_LIMIT = 32 * 1024 * 1024;

        uint32_t ReadLittleU32(const uint8_t* p)
        {
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        }

        int16_t VorbisToSample(float v)
        {
            if (!(v == v))
                return 0;
            const float f = v * 32768.0f;
            if (f >= 32767.0f)
                return 32767;
            if (f <= -32768.0f)
                return -32768;
            return static_cast<int16_t>(std::lrint(f));
        }

        // The first packets of the stream's first logical bitstream, joined across
        // segments and pages. Fewer than asked when the data ends or a page is broken.
        std::vector<std::vector<uint8_t>> ReadFirstPackets(const uint8_t* pData, size_t uiSize, size_t uiCount)
        {
            std::vector<std::vector<uint8_t>> packets(1);
            size_t uiPos = 0;
            bool bHaveSerial = false;
            uint32_t uiSerial = 0;
            while (packets.size() <= uiCount && uiSize - uiPos >= 27)
            {
                const uint8_t* pPage = pData + uiPos;
                if (pPage[0] != 'O' || pPage[1] != 'g' || pPage[2] != 'g' || pPage[3] != 'S')
                    break;
                const size_t uiSegments = pPage[26];
                if (uiSize - uiPos < 27 + uiSegments)
                    break;
                size_t uiBody = 0;
                for (size_t i = 0; i < uiSegments; ++i)
                    uiBody += pPage[27 + i];
                if (uiSize - uiPos - 27 - uiSegments < uiBody)
                    break;
                const uint32_t uiPageSerial = ReadLittleU32(pPage + 14);
                if (!bHaveSerial)
                {
                    bHaveSerial = true;
                    uiSerial = uiPageSerial;
                }
                if (uiPageSerial == uiSerial)
                {
                    const uint8_t* pBody = pPage + 27 + uiSegments;
                    for (size_t i = 0; i < uiSegments && packets.size() <= uiCount; ++i)
                    {
                        const size_t uiLacing = pPage[27 + i];
                        packets.back().insert(packets.back().end(), pBody, pBody + uiLacing);
                        pBody += uiLacing;
                        if (uiLacing < 255)
                            packets.emplace_back(); // the packet ends here
                    }
                }
                uiPos += 27 + uiSegments + uiBody;
            }
            packets.pop_back(); // the one still open
            return packets;
        }

        // The comment header must hold what its counts claim. stb_vorbis trusts them and,
        // on a header that lies, writes before its buffers or walks a list it never made.
        bool CommentHeaderIsSound(const std::vector<uint8_t>& packet)
        {
            static const uint8_t SIGNATURE[7] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
            if (packet.size() < 7 + 4 + 4 + 1 || !std::equal(SIGNATURE, SIGNATURE + 7, packet.begin()))
                return false;
            size_t uiPos = 7;
            auto take = [&](uint64_t ullBytes) {
                if (ullBytes > packet.size() - uiPos)
                    return false;
                uiPos += static_cast<size_t>(ullBytes);
                return true;
            };
            if (packet.size() - uiPos < 4)
                return false;
            const uint32_t uiVendor = ReadLittleU32(&packet[uiPos]);
            if (!take(4) || uiVendor > INT_MAX || !take(uiVendor) || packet.size() - uiPos < 4)
                return false;
            const uint32_t uiComments = ReadLittleU32(&packet[uiPos]);
            if (!take(4) || uiComments > (packet.size() - uiPos) / 4)
                return false;
            for (uint32_t i = 0; i < uiComments; ++i)
            {
                if (packet.size() - uiPos < 4)
                    return false;
                const uint32_t uiLength = ReadLittleU32(&packet[uiPos]);
                if (!take(4) || uiLength > INT_MAX || !take(uiLength))
                    return false;
            }
            return packet.size() - uiPos >= 1 && (packet[uiPos] & 1) != 0; // the framing bit
        }
    }

    EAudioError DecodeVorbis(const uint8_t* pData, size_t uiSize, SDecodedAudio& out)
    {
        out = SDecodedAudio();
        if (!pData || uiSize == 0 || uiSize > static_cast<size_t>(INT_MAX))
            return AUDIO_ERROR_FORMAT;
        const std::vector<std::vector<uint8_t>> headers = ReadFirstPackets(pData, uiSize, 2);
        if (headers.size() < 2 || !CommentHeaderIsSound(headers[1]))
            return AUDIO_ERROR_FORMAT;

        // The decoder allocates everything out of an arena of ours: no allocation of its
        // own can then be lost when it gives up on a broken header, and a header that asks
        // for absurd tables fails instead of exhausting memory.
        std::vector<char> arena;
        stb_vorbis* pVorbis = nullptr;
        // Room for the comments from the first try, so that running out of the arena never
        // happens inside them (stb_vorbis cannot clean up there).
        for (size_t uiArena = ARENA_FIRST + 4 * headers[1].size(); !pVorbis; uiArena *= 2)
        {
            if (uiArena > ARENA_LIMIT)
                return AUDIO_ERROR_FORMAT;
            try
            {
                arena.assign(uiArena, 0);
            }
            catch (const std::bad_alloc&)
            {
                return AUDIO_ERROR_MEMORY;
            }
            stb_vorbis_alloc alloc;
            alloc.alloc_buffer = arena.data();
            alloc.alloc_buffer_length_in_bytes = static_cast<int>(arena.size());
            int iError = 0;
            pVorbis = stb_vorbis_open_memory(pData, static_cast<int>(uiSize), &iError, &alloc);
            if (!pVorbis && iError != VORBIS_outofmem)
                return AUDIO_ERROR_FORMAT;
        }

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
            // Floats, converted here: the library's own conversion to 16 bits overflows on
            // the wild values a damaged stream decodes to.
            std::vector<float> block(4096 * 2);
            try
            {
                for (;;)
                {
                    const int iFrames = stb_vorbis_get_samples_float_interleaved(pVorbis, iChannels, block.data(), 4096 * iChannels);
                    if (iFrames <= 0)
                        break;
                    if ((out.m_Samples.size() + static_cast<size_t>(iFrames) * iChannels) * 2 > AUDIO_MAX_DECODED_BYTES)
                    {
                        eResult = AUDIO_ERROR_MEMORY;
                        break;
                    }
                    for (int i = 0; i < iFrames * iChannels; ++i)
                        out.m_Samples.push_back(VorbisToSample(block[static_cast<size_t>(i)]));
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
