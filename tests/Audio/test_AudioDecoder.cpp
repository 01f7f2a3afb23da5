/*
 * Feeds DecodeAudio byte buffers and checks the error code together with the sample rate, channel
 * count and 16-bit samples it leaves behind. WAVE inputs are assembled in memory from chunks and
 * run as a parameterised table, so a new case is one more row. Vorbis inputs start from an encoded
 * fixture, which is decoded as it stands, cut short, or copied with a few header fields
 * overwritten. For a header the fixture can't be patched into, a bit writer and a small Ogg muxer
 * build the stream from nothing.
 */
#include "Audio/kv_AudioDecoder.h"

#include "kv_AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace Korvane;
using namespace AudioTest;

namespace
{
    // Takes int so that rows can write values such as 0xFF without a cast; a value outside 0 to
    // 255 would lose its high bits.
    std::vector<uint8_t> Bytes(std::initializer_list<int> values)
    {
        std::vector<uint8_t> v;
        for (int x : values)
            v.push_back(static_cast<uint8_t>(x));
        return v;
    }

    // Copies the bit pattern of each float instead of converting its value, so a NaN or an
    // out-of-range number reaches the decoder unchanged.
    std::vector<uint8_t> Floats32(std::initializer_list<float> values)
    {
        std::vector<uint8_t> v;
        for (float f : values)
        {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            Put32(v, u);
        }
        return v;
    }

    // The low word goes before the high one, the order of a little-endian 64-bit value. For 1.0,
    // whose pattern is 0x3FF0000000000000, Put32 gets 0 first and then 0x3FF00000.
    std::vector<uint8_t> Floats64(std::initializer_list<double> values)
    {
        std::vector<uint8_t> v;
        for (double d : values)
        {
            uint64_t u;
            std::memcpy(&u, &d, 8);
            Put32(v, static_cast<uint32_t>(u));
            Put32(v, static_cast<uint32_t>(u >> 32));
        }
        return v;
    }

    // sub matters to the rows tagged 0xFFFE, where it names the real sample format: 1 for PCM, 3
    // for float.
    std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t sub = 0)
    {
        return Chunk("fmt ", FormatBody(tag, channels, rate, bits, sub));
    }

    // One input and the full result expected from it. Rows that expect an error also expect rate
    // 0, no channels and no samples, so a rejected file must not leave half-filled output.
    struct SWaveCase
    {
        const char* m_szName;
        std::vector<uint8_t> m_Bytes;
        EAudioError m_eError;
        uint32_t m_uiRate;
        uint32_t m_uiChannels;
        std::vector<int16_t> m_Samples; // all decoded samples
    };

    const float NOT_A_NUMBER = std::nanf("");

    std::vector<SWaveCase> WaveCases()
    {
        // Little-endian 16-bit values 1, -1, -32768 and 32767, so both ends of the range are
        // covered.
        const auto stereo16 = Bytes({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F});
        std::vector<uint8_t> badExtensible = FormatBody(0xFFFE, 1, 8000, 16, 1);
        badExtensible[16] = 10; // cbSize too small for the sub-format
        std::vector<uint8_t> alignMismatch = FormatBody(1, 2, 8000, 16);
        // Block align sits at offset 12 of the format body. Two channels of 16 bits need 4 bytes
        // per frame, so 2 contradicts the other fields.
        alignMismatch[12] = 2;
        std::vector<uint8_t> zeroRiffSize = Riff({Fmt(1, 1, 8000, 16), Chunk("data", Bytes({0x10, 0x00}))});
        // Bytes 4 to 7 hold the RIFF size. With 0 there, the decoder has to go by the real length
        // of the buffer to reach the sample 0x0010, which is 16.
        zeroRiffSize[4] = zeroRiffSize[5] = zeroRiffSize[6] = zeroRiffSize[7] = 0;
        std::vector<uint8_t> cutHeader = Riff({Fmt(1, 1, 8000, 16), Chunk("data", Bytes({0x10, 0x00}))});
        // The 12-byte RIFF header and one 8-byte chunk header fill 20 bytes, so the cut leaves a
        // format chunk without a body.
        cutHeader.resize(20);

        // Expected values follow the scaling to 16 bits. 8-bit samples are unsigned around 128:
        // 0x81 gives (129 - 128) * 256 = 256. Wider integers keep their top 16 bits: 0x7FFFFF
        // gives 0x7FFF. Floats are clamped to -1..1 and fit a factor of 32767 with rounding: 0.5
        // gives 16383.5, thus 16384, and -2.0 gives -32767, not -32768. A third argument to Chunk
        // states a size larger than the bytes supplied; a data chunk is then read as far as it
        // goes, while a format chunk is refused.
        return {
            {"Pcm16Stereo", Riff({Fmt(1, 2, 44100, 16), Chunk("data", stereo16)}), AUDIO_OK, 44100, 2, {1, -1, -32768, 32767}},
            {"Pcm8Mono", Riff({Fmt(1, 1, 8000, 8), Chunk("data", Bytes({0x00, 0x80, 0xFF, 0x81}))}), AUDIO_OK, 8000, 1, {-32768, 0, 32512, 256}},
            {"Pcm24Mono", Riff({Fmt(1, 1, 8000, 24), Chunk("data", Bytes({0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}))}), AUDIO_OK, 8000, 1, {32767, -32768}},
            {"Pcm32Mono", Riff({Fmt(1, 1, 8000, 32), Chunk("data", Bytes({0, 0, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}))}), AUDIO_OK, 8000, 1, {0x1234, -1}},
            {"Float32ClampsAndDropsNaN", Riff({Fmt(3, 1, 8000, 32), Chunk("data", Floats32({0.5f, -2.0f, 2.0f, NOT_A_NUMBER}))}), AUDIO_OK, 8000, 1, {16384, -32767, 32767, 0}},
            {"Float64", Riff({Fmt(3, 1, 8000, 64), Chunk("data", Floats64({-0.5, 1.0}))}), AUDIO_OK, 8000, 1, {-16384, 32767}},
            {"ExtensiblePcm16", Riff({Fmt(0xFFFE, 1, 8000, 16, 1), Chunk("data", Bytes({0x02, 0x00}))}), AUDIO_OK, 8000, 1, {2}},
            {"ExtensibleFloat", Riff({Fmt(0xFFFE, 1, 8000, 32, 3), Chunk("data", Floats32({0.25f}))}), AUDIO_OK, 8000, 1, {8192}},
            {"ExtensibleWithShortTail", Riff({Chunk("fmt ", badExtensible), Chunk("data", Bytes({0x02, 0x00}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"DataBeforeFormat", Riff({Chunk("data", Bytes({0x05, 0x00})), Fmt(1, 1, 8000, 16)}), AUDIO_OK, 8000, 1, {5}},
            {"OddChunkPaddedBeforeData", Riff({Fmt(1, 1, 8000, 16), Chunk("LIST", Bytes({1, 2, 3})), Chunk("data", Bytes({0x07, 0x00}))}), AUDIO_OK, 8000, 1, {7}},
            {"DataClaimsMoreThanFile", Riff({Fmt(1, 1, 8000, 16), Chunk("data", Bytes({0x01, 0x00, 0x02, 0x00}), 0xFFFFFFF0u)}), AUDIO_OK, 8000, 1, {1, 2}},
            {"PartialLastFrameDropped", Riff({Fmt(1, 2, 8000, 16), Chunk("data", Bytes({0x01, 0x00, 0x02, 0x00, 0x03, 0x00}))}), AUDIO_OK, 8000, 2, {1, 2}},
            {"EmptyDataIsAnEmptySound", Riff({Fmt(1, 2, 8000, 16), Chunk("data", {})}), AUDIO_OK, 8000, 2, {}},
            {"RiffSizeNotTrusted", zeroRiffSize, AUDIO_OK, 8000, 1, {16}},
            {"NoDataChunk", Riff({Fmt(1, 1, 8000, 16)}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"NoFormatChunk", Riff({Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"FormatTooShort", Riff({Chunk("fmt ", Bytes({1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 2, 0})), Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"FormatCutByEndOfFile", Riff({Chunk("fmt ", Bytes({1, 0, 1, 0, 0x40, 0x1F}), 16)}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"ZeroChannels", Riff({Fmt(1, 0, 8000, 16), Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"ThreeChannels", Riff({Fmt(1, 3, 8000, 16), Chunk("data", Bytes({1, 0, 2, 0, 3, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"ZeroRate", Riff({Fmt(1, 1, 0, 16), Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"RateTooHigh", Riff({Fmt(1, 1, 4000000, 16), Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"BlockAlignMismatch", Riff({Chunk("fmt ", alignMismatch), Chunk("data", Bytes({1, 0, 2, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"TwelveBits", Riff({Fmt(1, 1, 8000, 12), Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"Float16Bits", Riff({Fmt(3, 1, 8000, 16), Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"AdpcmTag", Riff({Fmt(2, 1, 8000, 16), Chunk("data", Bytes({1, 0}))}), AUDIO_ERROR_FORMAT, 0, 0, {}},
            {"HeaderCutShort", cutHeader, AUDIO_ERROR_FORMAT, 0, 0, {}},
        };
    }

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // SWaveCase. Without it a failing row would be printed as raw bytes.
    void PrintTo(const SWaveCase& row, std::ostream* os) { *os << row.m_szName; }

    class WaveHeaderTest : public ::testing::TestWithParam<SWaveCase>
    {
    };
}

// One body serves accepted and rejected rows. EXPECT instead of ASSERT lets a single run report
// each field that differs.
TEST_P(WaveHeaderTest, DecodesOrRejects)
{
    const SWaveCase& row = GetParam();
    SDecodedAudio audio;
    EXPECT_EQ(DecodeAudio(row.m_Bytes.data(), row.m_Bytes.size(), audio), row.m_eError);
    EXPECT_EQ(audio.m_uiSampleRate, row.m_uiRate);
    EXPECT_EQ(audio.m_uiChannels, row.m_uiChannels);
    EXPECT_EQ(audio.m_Samples, row.m_Samples);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores; a space would break the registration.
INSTANTIATE_TEST_SUITE_P(Cases, WaveHeaderTest, ::testing::ValuesIn(WaveCases()),
                         [](const ::testing::TestParamInfo<SWaveCase>& info) { return std::string(info.param.m_szName); });

TEST(AudioDecoderTest, DataOfNoKnownFormatIsRejected)
{
    struct SRow
    {
        const char* m_szName;
        std::vector<uint8_t> m_Bytes;
    };
    // The last two rows begin with a real container signature, so recognising the first four bytes
    // must not be enough for acceptance.
    const SRow rows[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"RIFF of another kind", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
        {"Ogg signature over garbage", {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const SRow& row : rows)
    {
        SDecodedAudio audio;
        EXPECT_EQ(DecodeAudio(row.m_Bytes.data(), row.m_Bytes.size(), audio), AUDIO_ERROR_FORMAT) << row.m_szName;
        EXPECT_TRUE(audio.m_Samples.empty()) << row.m_szName;
    }
    // A null pointer with a non-zero length has to give an error, not a read through the pointer.
    SDecodedAudio audio;
    EXPECT_EQ(DecodeAudio(nullptr, 100, audio), AUDIO_ERROR_FORMAT);
}

namespace
{
    // A file that can't be opened gives an empty vector, not an exception. Binary mode and the
    // stream buffer iterators keep the bytes as they are, with no newline translation or skipped
    // whitespace.
    std::vector<uint8_t> ReadFixture(const std::string& strName)
    {
        std::ifstream file(DataPath(strName), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Gives interleaved pairs whatever the channel count: mono {5, 6} becomes {5, 5, 6, 6}, and
    // channels after the second would be dropped.
    std::vector<int16_t> AsStereo(const SDecodedAudio& audio)
    {
        std::vector<int16_t> stereo;
        for (uint64_t i = 0; i < audio.GetFrameCount(); ++i)
        {
            stereo.push_back(audio.m_Samples[i * audio.m_uiChannels]);
            stereo.push_back(audio.m_Samples[i * audio.m_uiChannels + (audio.m_uiChannels > 1 ? 1 : 0)]);
        }
        return stereo;
    }
}

// The fixture: one second at 44100 Hz, 1000 Hz on the left and 500 Hz on the right, each at half scale.
TEST(AudioDecoderTest, VorbisDecodesToTheEncodedTones)
{
    const std::vector<uint8_t> bytes = ReadFixture("tone_1000_500.ogg");
    // Stops here when the fixture is missing, since ReadFixture would then have returned nothing.
    ASSERT_GT(bytes.size(), 1000u);
    SDecodedAudio audio;
    ASSERT_EQ(DecodeAudio(bytes.data(), bytes.size(), audio), AUDIO_OK);
    EXPECT_EQ(audio.m_uiSampleRate, 44100u);
    EXPECT_EQ(audio.m_uiChannels, 2u);
    EXPECT_NEAR(static_cast<double>(audio.GetFrameCount()), 44100.0, 64.0);

    const std::vector<int16_t> stereo = AsStereo(audio);
    // The window runs from frame 17640 (0.4 s) to 26460 (0.6 s), away from the edges of the sound.
    // It holds 200 whole periods of 1000 Hz and 100 of 500 Hz, so neither tone is cut in
    // mid-period.
    const size_t uiWindow = 8820; // 0.2 s from the middle
    EXPECT_NEAR(ToneLevel(stereo, 17640, uiWindow, 0, 1000.0, 44100.0), 0.5, 0.03);
    EXPECT_NEAR(ToneLevel(stereo, 17640, uiWindow, 1, 500.0, 44100.0), 0.5, 0.03);
    // The other channel's tone must be nearly absent, which catches channels that are swapped or
    // mixed together.
    EXPECT_LT(ToneLevel(stereo, 17640, uiWindow, 0, 500.0, 44100.0), 0.01);
    EXPECT_LT(ToneLevel(stereo, 17640, uiWindow, 1, 1000.0, 44100.0), 0.01);
}

TEST(AudioDecoderTest, TruncatedVorbisGivesWhatItHolds)
{
    std::vector<uint8_t> bytes = ReadFixture("tone_1000_500.ogg");
    ASSERT_GT(bytes.size(), 1000u);
    struct SRow
    {
        const char* m_szName;
        size_t m_uiKeep;
        EAudioError m_eError;
    };
    // The last row depends on the fixture's size, so the table can be built only after the file
    // has been read and checked.
    const SRow rows[] = {
        {"signature only", 4, AUDIO_ERROR_FORMAT},
        {"cut inside the headers", 200, AUDIO_ERROR_FORMAT},
        {"cut in the audio", bytes.size() / 2, AUDIO_OK},
    };
    for (const SRow& row : rows)
    {
        SDecodedAudio audio;
        // The buffer keeps its full length and just the stated size shrinks, so the decoder has to
        // go by the size it is given.
        EXPECT_EQ(DecodeAudio(bytes.data(), row.m_uiKeep, audio), row.m_eError) << row.m_szName;
        // The fixture's audio is one page, so a cut inside it leaves no frame at all.
        if (row.m_eError == AUDIO_OK)
        {
            EXPECT_LT(audio.GetFrameCount(), 44100u) << row.m_szName;
        }
    }
}

// Counts in the comment header that claim more than the header holds are refused before
// the Vorbis library reads them (it would write outside its buffers).
TEST(AudioDecoderTest, VorbisCommentHeaderThatLiesIsRejected)
{
    const std::vector<uint8_t> original = ReadFixture("tone_1000_500.ogg");
    const uint8_t signature[7] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto it = std::search(original.begin(), original.end(), signature, signature + 7);
    ASSERT_NE(it, original.end());
    // After the 7-byte signature come the vendor length (4 bytes), the vendor text, the comment
    // count (4 bytes) and the first comment's length. The offsets are counted in the file, which
    // works as long as no page header falls between these fields.
    const size_t uiVendorAt = static_cast<size_t>(it - original.begin()) + 7;
    uint32_t uiVendor = 0;
    // Copied with memcpy because the field may lie at an unaligned address. The bytes are taken in
    // host order, so this expects a little-endian machine.
    std::memcpy(&uiVendor, &original[uiVendorAt], 4);
    const size_t uiCountAt = uiVendorAt + 4 + uiVendor;
    const size_t uiFirstLengthAt = uiCountAt + 4;

    struct SRow
    {
        const char* m_szName;
        size_t m_uiAt;
        uint32_t m_uiValue;
    };
    // Each value exceeds what the packet can hold. 0xFFFFFFFF is also -1 when read as a signed
    // int, so a check that merely compares signed values with an upper limit would let it through.
    const SRow rows[] = {
        {"vendor length past the packet", uiVendorAt, 0x00FFFFFFu},
        {"vendor length of -1", uiVendorAt, 0xFFFFFFFFu},
        {"comment count past the packet", uiCountAt, 0x40000000u},
        {"comment count of -1", uiCountAt, 0xFFFFFFFFu},
        {"comment length past the packet", uiFirstLengthAt, 0x00100000u},
    };
    for (const SRow& row : rows)
    {
        // A fresh copy for each row keeps exactly one field wrong at a time.
        std::vector<uint8_t> bytes = original;
        std::memcpy(&bytes[row.m_uiAt], &row.m_uiValue, 4);
        SDecodedAudio audio;
        EXPECT_EQ(DecodeAudio(bytes.data(), bytes.size(), audio), AUDIO_ERROR_FORMAT) << row.m_szName;
    }
}

namespace
{
    // Bits of a Vorbis header, least significant first, as the format packs them.
    uint32_t GetBits(const std::vector<uint8_t>& bytes, size_t uiBit, uint32_t uiCount)
    {
        // Bit n of the stream is bit n % 8 of byte n / 8. The bytes 0x42, 0x43, 0x56 read as 24
        // bits therefore give 0x564342. uiCount may be at most 32, and the caller must keep the
        // range inside the vector, as nothing here checks it.
        uint32_t uiValue = 0;
        for (uint32_t i = 0; i < uiCount; ++i, ++uiBit)
            uiValue |= static_cast<uint32_t>((bytes[uiBit / 8] >> (uiBit % 8)) & 1) << i;
        return uiValue;
    }

    // The counterpart of GetBits: overwrites bits in place, clearing as well as setting them, so
    // the neighbouring fields and the packet length stay the same.
    void SetBits(std::vector<uint8_t>& bytes, size_t uiBit, uint32_t uiCount, uint32_t uiValue)
    {
        for (uint32_t i = 0; i < uiCount; ++i, ++uiBit)
        {
            const uint8_t ucMask = static_cast<uint8_t>(1u << (uiBit % 8));
            bytes[uiBit / 8] = static_cast<uint8_t>(((uiValue >> i) & 1) ? (bytes[uiBit / 8] | ucMask) : (bytes[uiBit / 8] & ~ucMask));
        }
    }

    // Appends bit fields after a byte-aligned prefix, lowest bit first. m_uiBit counts just the
    // bits added by Put, not those of the prefix; since the prefix is whole bytes, both have the
    // same alignment.
    class CBitWriter
    {
    public:
        explicit CBitWriter(std::vector<uint8_t> start) : m_Bytes(std::move(start)) {}
        void Put(uint32_t uiValue, uint32_t uiCount)
        {
            for (uint32_t i = 0; i < uiCount; ++i, ++m_uiBit)
            {
                // A new zero byte is opened at each byte boundary, also on the very first bit.
                // That keeps the prefix untouched and makes back() valid even if the prefix was
                // empty.
                if (m_uiBit % 8 == 0)
                    m_Bytes.push_back(0);
                m_Bytes.back() = static_cast<uint8_t>(m_Bytes.back() | (((uiValue >> i) & 1) << (m_uiBit % 8)));
            }
        }
        const std::vector<uint8_t>& Get() const { return m_Bytes; }

    private:
        std::vector<uint8_t> m_Bytes;
        size_t m_uiBit = 0;
    };

    // One Ogg page. The decoder checks neither the CRC nor the page sequence.
    std::vector<uint8_t> OggPage(uint8_t ucFlags, uint32_t uiSerial, const std::vector<uint8_t>& lacing,
                                 const std::vector<uint8_t>& body)
    {
        // Signature, version, flags and an 8-byte granule position make 14 bytes, so the serial
        // number lies at offset 14. The segment count lies at 26 and the lacing values start at
        // 27.
        std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, ucFlags, 0, 0, 0, 0, 0, 0, 0, 0};
        Put32(page, uiSerial);
        Put32(page, 0); // sequence
        Put32(page, 0); // CRC
        // The count is a single byte, so a page takes at most 255 lacing values. Their sum must
        // equal the size of the body.
        page.push_back(static_cast<uint8_t>(lacing.size()));
        page.insert(page.end(), lacing.begin(), lacing.end());
        page.insert(page.end(), body.begin(), body.end());
        return page;
    }

    // The packets laced into pages as a muxer does it: the first packet alone on the first page.
    std::vector<uint8_t> OggStream(const std::vector<std::vector<uint8_t>>& packets)
    {
        std::vector<uint8_t> stream, lacing, body;
        uint8_t ucFlags = 2; // first page
        auto flush = [&] {
            const std::vector<uint8_t> page = OggPage(ucFlags, 7, lacing, body);
            stream.insert(stream.end(), page.begin(), page.end());
            // A last lacing value of 255 means the packet isn't finished. This must be read before
            // lacing is cleared, and flush must not be called while lacing is empty.
            ucFlags = (lacing.back() == 255) ? 1 : 0; // the next page goes on with an open packet
            lacing.clear();
            body.clear();
        };
        for (size_t p = 0; p < packets.size(); ++p)
        {
            for (size_t uiAt = 0;;)
            {
                // A segment shorter than 255 closes the packet. One of 510 bytes is laced as 255,
                // 255, 0, and an empty packet as a single 0.
                const size_t uiSegment = std::min<size_t>(255, packets[p].size() - uiAt);
                lacing.push_back(static_cast<uint8_t>(uiSegment));
                body.insert(body.end(), packets[p].begin() + uiAt, packets[p].begin() + uiAt + uiSegment);
                uiAt += uiSegment;
                if (lacing.size() == 255)
                    flush();
                if (uiSegment < 255)
                    break;
            }
            if (p == 0 && !lacing.empty())
                flush();
        }
        if (!lacing.empty())
            flush();
        return stream;
    }

    // Type 1 and the signature, version 0, one channel, 44100 Hz (0xAC44), three bitrates left at
    // 0, block sizes 2^8 and 2^11 packed into 0xB8, and the framing bit.
    const std::vector<uint8_t> VORBIS_MONO_ID = {1,    'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0x44, 0xAC, 0, 0,
                                                 0,    0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0xB8, 1};
    // Vendor length 0, comment count 0 and the framing bit, so this header is valid and can't be
    // the reason for a rejection.
    const std::vector<uint8_t> VORBIS_EMPTY_COMMENT = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
}

// Codebooks of the setup header that the Vorbis library would read into undefined
// arithmetic or division are refused before it sees them.
TEST(AudioDecoderTest, VorbisSetupHeaderThatLiesIsRejected)
{
    const std::vector<uint8_t> original = ReadFixture("tone_1000_500.ogg");
    const uint8_t signature[7] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto it = std::search(original.begin(), original.end(), signature, signature + 7);
    ASSERT_NE(it, original.end());
    // The fixture's 28th codebook: lookup type 1, 2 dimensions, 81 entries (one page holds the packet).
    const size_t uiBookBit = static_cast<size_t>(it - original.begin()) * 8 + 19427;
    // A codebook opens with a 24-bit sync pattern, 16 bits of dimensions and 24 bits of entries.
    // If the fixture is ever encoded anew, these checks stop the test before withBook writes into
    // unrelated bits.
    ASSERT_EQ(GetBits(original, uiBookBit, 24), 0x564342u);
    ASSERT_EQ(GetBits(original, uiBookBit + 24, 16), 2u);
    ASSERT_EQ(GetBits(original, uiBookBit + 40, 24), 81u);
    // Both fields have a fixed width, so the bits after them keep their place. With 31 dimensions
    // and 81 entries the value count is 1, and finding that 2 is too many means computing 2^31,
    // one more than a 32-bit int holds.
    auto withBook = [&](uint32_t uiDimensions, uint32_t uiEntries) {
        std::vector<uint8_t> bytes = original;
        SetBits(bytes, uiBookBit + 24, 16, uiDimensions);
        SetBits(bytes, uiBookBit + 40, 24, uiEntries);
        return bytes;
    };

    // One sparse book of 2^23 entries (two of them coded) and 256 dimensions, lookup type 2:
    // the value count, entries times dimensions, is 2^31.
    CBitWriter setup({5, 'v', 'o', 'r', 'b', 'i', 's'});
    // The field stores the number of books less one.
    setup.Put(0, 8); // one book
    setup.Put(0x564342, 24);
    setup.Put(256, 16);
    setup.Put(1u << 23, 24);
    setup.Put(0, 1); // not ordered
    // In a sparse book each entry starts with a presence bit, so an unused entry costs one bit.
    // The 2^23 entries then need about 1 MiB.
    setup.Put(1, 1); // sparse
    // Two codewords of length 1 fill the code tree, so the book isn't refused for an incomplete
    // code. Lengths are stored less one.
    for (int i = 0; i < 2; ++i)
    {
        setup.Put(1, 1);
        setup.Put(0, 5); // length 1
    }
    for (uint32_t i = 2; i < (1u << 23); ++i)
        setup.Put(0, 1);
    // Lookup type, minimum and delta as 32-bit floats, value width less one (7 means 8 bits), the
    // sequence flag, and the first 32 bits of the values.
    setup.Put(2, 4);
    setup.Put(0, 32);
    setup.Put(0, 32);
    setup.Put(7, 4);
    setup.Put(0, 1);
    setup.Put(0, 32);

    // A page of another stream between the first two, holding a comment header that lies.
    const std::vector<uint8_t> lyingComment = {3, 'v', 'o', 'r', 'b', 'i', 's', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1};
    // The serial number is read from the first page so that adding 1 surely gives a different
    // stream.
    uint32_t uiSerial = 0;
    std::memcpy(&uiSerial, &original[14], 4);
    const std::vector<uint8_t> foreignPage = OggPage(0, uiSerial + 1, {static_cast<uint8_t>(lyingComment.size())}, lyingComment);
    // The first page is 27 header bytes, one lacing value and the 30-byte identification packet,
    // so the second starts at 58. The inserted page has to land exactly on that boundary.
    ASSERT_EQ(original[58], 'O'); // the fixture's second page
    std::vector<uint8_t> interleaved = original;
    interleaved.insert(interleaved.begin() + 58, foreignPage.begin(), foreignPage.end());

    struct SRow
    {
        const char* m_szName;
        std::vector<uint8_t> m_Bytes;
    };
    const SRow rows[] = {
        {"lookup-1 book of 1026 dimensions (found by fuzzing)", ReadFixture("vorbis_lookup1_book_of_1026_dimensions.ogg")},
        {"lookup-1 book whose value count to its dimensions leaves int", withBook(31, 81)},
        {"codeword of 31 bits (found by fuzzing)", ReadFixture("vorbis_codeword_of_31_bits.ogg")},
        {"lookup-1 book without dimensions", withBook(0, 81)},
        {"lookup-1 book without entries", withBook(2, 0)},
        {"lookup-2 book whose value count leaves int", OggStream({VORBIS_MONO_ID, VORBIS_EMPTY_COMMENT, setup.Get()})},
        {"header page of another stream", interleaved},
    };
    for (const SRow& row : rows)
    {
        SDecodedAudio audio;
        EXPECT_EQ(DecodeAudio(row.m_Bytes.data(), row.m_Bytes.size(), audio), AUDIO_ERROR_FORMAT) << row.m_szName;
        // A rejected setup header must not leave samples from an earlier stage behind.
        EXPECT_TRUE(audio.m_Samples.empty()) << row.m_szName;
    }
}
