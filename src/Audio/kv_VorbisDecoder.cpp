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

        // The first packets of the stream, joined across segments and pages, as the
        // library reads them: it takes the pages in order, whatever stream they belong
        // to, and on a page without segments reuses the lacing of the page before. So
        // that what is checked here is what it reads, a page of another stream or one
        // without segments ends the headers. Fewer than asked when the data ends or a
        // page is broken.
        std::vector<std::vector<uint8_t>> ReadFirstPackets(const uint8_t* pData, size_t uiSize, size_t uiCount)
        {
            std::vector<std::vector<uint8_t>> packets(1);
            size_t uiPos = 0;
            while (packets.size() <= uiCount && uiSize - uiPos >= 27)
            {
                const uint8_t* pPage = pData + uiPos;
                if (pPage[0] != 'O' || pPage[1] != 'g' || pPage[2] != 'g' || pPage[3] != 'S')
                    break;
                const size_t uiSegments = pPage[26];
                if (uiSegments == 0 || uiSize - uiPos < 27 + uiSegments)
                    break;
                if (uiPos != 0 && ReadLittleU32(pPage + 14) != ReadLittleU32(pData + 14))
                    break;
                size_t uiBody = 0;
                for (size_t i = 0; i < uiSegments; ++i)
                    uiBody += pPage[27 + i];
                if (uiSize - uiPos - 27 - uiSegments < uiBody)
                    break;
                const uint8_t* pBody = pPage + 27 + uiSegments;
                for (size_t i = 0; i < uiSegments && packets.size() <= uiCount; ++i)
                {
                    const size_t uiLacing = pPage[27 + i];
                    packets.back().insert(packets.back().end(), pBody, pBody + uiLacing);
                    pBody += uiLacing;
                    if (uiLacing < 255)
                        packets.emplace_back(); // the packet ends here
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

        // The bits of a header packet, least significant first. A read past the end
        // fails and reads nothing.
        class CPacketBits
        {
        public:
            CPacketBits(const std::vector<uint8_t>& packet, size_t uiFirstByte)
                : m_Packet(packet), m_ullPos(static_cast<uint64_t>(std::min(uiFirstByte, packet.size())) * 8)
            {
            }

            uint64_t GetLeft() const { return static_cast<uint64_t>(m_Packet.size()) * 8 - m_ullPos; }

            bool Read(uint32_t uiBits, uint32_t& uiValue) // at most 32
            {
                if (uiBits > GetLeft())
                    return false;
                uiValue = 0;
                for (uint32_t i = 0; i < uiBits; ++i, ++m_ullPos)
                    uiValue |= static_cast<uint32_t>((m_Packet[static_cast<size_t>(m_ullPos >> 3)] >> (m_ullPos & 7)) & 1) << i;
                return true;
            }

            bool Skip(uint64_t ullBits)
            {
                if (ullBits > GetLeft())
                    return false;
                m_ullPos += ullBits;
                return true;
            }

        private:
            const std::vector<uint8_t>& m_Packet;
            uint64_t m_ullPos;
        };

        // Bits needed to hold n (0 for 0).
        uint32_t BitsFor(uint32_t n)
        {
            uint32_t uiBits = 0;
            for (; n != 0; n >>= 1)
                ++uiBits;
            return uiBits;
        }

        // ullBase to the uiExponent, or ullCap + 1 when that is more than ullCap.
        uint64_t PowerUpTo(uint64_t ullBase, uint32_t uiExponent, uint64_t ullCap)
        {
            uint64_t ullPower = 1;
            for (uint32_t i = 0; i < uiExponent; ++i)
            {
                ullPower *= ullBase;
                if (ullPower > ullCap)
                    return ullCap + 1;
            }
            return ullPower;
        }

        // The multiplicand count of a lookup-1 book: the largest r with r^dimensions <=
        // entries. Both at least 1.
        uint32_t Lookup1Values(uint32_t uiEntries, uint32_t uiDimensions)
        {
            if (uiDimensions == 1)
                return uiEntries;
            uint32_t uiRoot = 1; // at most 4096 here, as entries < 2^24
            while (PowerUpTo(uiRoot + 1, uiDimensions, uiEntries) <= uiEntries)
                ++uiRoot;
            return uiRoot;
        }

        // The codebooks of the setup header must be all there, and within what the
        // library computes safely: it finds a lookup-1 book's multiplicand count in floats
        // and casts powers of it to int (undefined once they leave int: a book of many
        // dimensions, or none), multiplies entries by dimensions in int for a lookup-2
        // book, and masks codewords in int.
        bool CodebooksAreSound(const std::vector<uint8_t>& packet)
        {
            static const uint8_t SIGNATURE[7] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
            if (packet.size() < 7 || !std::equal(SIGNATURE, SIGNATURE + 7, packet.begin()))
                return false;
            CPacketBits bits(packet, 7);
            uint32_t uiBooks = 0;
            if (!bits.Read(8, uiBooks))
                return false;
            for (uint32_t uiBook = 0; uiBook <= uiBooks; ++uiBook)
            {
                uint32_t uiSync = 0, uiDimensions = 0, uiEntries = 0, uiOrdered = 0;
                if (!bits.Read(24, uiSync) || uiSync != 0x564342 || !bits.Read(16, uiDimensions) ||
                    !bits.Read(24, uiEntries) || !bits.Read(1, uiOrdered))
                    return false;
                // A book without entries or dimensions codes nothing; the library divides by
                // the dimensions when a residue uses one.
                if (uiDimensions == 0 || uiEntries == 0)
                    return false;

                // The codeword lengths, stored less one. The library masks a codeword in
                // int, which overflows for 31 bits (it refuses 32 itself); encoders stay
                // far below.
                constexpr uint32_t LONGEST_CODEWORD = 30;
                if (uiOrdered)
                {
                    uint32_t uiLength = 0;
                    if (!bits.Read(5, uiLength))
                        return false;
                    for (uint32_t uiEntry = 0; uiEntry < uiEntries; ++uiLength)
                    {
                        uint32_t uiRun = 0;
                        if (uiLength + 1 > LONGEST_CODEWORD || !bits.Read(BitsFor(uiEntries - uiEntry), uiRun) ||
                            uiRun > uiEntries - uiEntry)
                            return false;
                        uiEntry += uiRun;
                    }
                }
                else
                {
                    uint32_t uiSparse = 0;
                    if (!bits.Read(1, uiSparse))
                        return false;
                    for (uint32_t uiEntry = 0; uiEntry < uiEntries; ++uiEntry)
                    {
                        uint32_t uiPresent = 1, uiLength = 0;
                        if ((uiSparse && !bits.Read(1, uiPresent)) || (uiPresent && !bits.Read(5, uiLength)) ||
                            uiLength + 1 > LONGEST_CODEWORD)
                            return false;
                    }
                }

                // The vector lookup table.
                uint32_t uiLookup = 0;
                if (!bits.Read(4, uiLookup) || uiLookup > 2)
                    return false;
                if (uiLookup == 0)
                    continue;
                uint32_t uiValueBits = 0;
                if (!bits.Skip(32 + 32) || !bits.Read(4, uiValueBits) || !bits.Skip(1))
                    return false;
                uint64_t ullValues = uint64_t(uiEntries) * uiDimensions;
                if (uiLookup == 1)
                {
                    ullValues = Lookup1Values(uiEntries, uiDimensions);
                    // The library's float guess may be one above the true count; the powers
                    // it casts must still fit in int.
                    if (PowerUpTo(ullValues + 2, uiDimensions, INT_MAX) > INT_MAX)
                        return false;
                }
                if (ullValues > INT_MAX || !bits.Skip(ullValues * (uiValueBits + 1)))
                    return false;
            }
            return true;
        }
    }

    EAudioError DecodeVorbis(const uint8_t* pData, size_t uiSize, SDecodedAudio& out)
    {
        out = SDecodedAudio();
        if (!pData || uiSize == 0 || uiSize > static_cast<size_t>(INT_MAX))
            return AUDIO_ERROR_FORMAT;
        const std::vector<std::vector<uint8_t>> headers = ReadFirstPackets(pData, uiSize, 3);
        if (headers.size() < 3 || !CommentHeaderIsSound(headers[1]) || !CodebooksAreSound(headers[2]))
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
