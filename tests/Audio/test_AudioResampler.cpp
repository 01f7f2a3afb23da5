/*
 * Checks that CAudioResampler turns a source of one rate into stereo frames of another with the
 * right length, level and purity. Test sounds go through Convert, which calls Mix block after
 * block until one comes back short; the drift test calls Mix itself. The cursor carries the source
 * position from one call to the next, so a conversion must keep using the same one.
 */
#include "Audio/kv_AudioResampler.h"

#include "kv_AudioTestSupport.h"

#include <gtest/gtest.h>

using namespace Korvane;
using namespace AudioTest;

namespace
{
    // dLevel is a fraction of full scale and must not exceed 1, or the rounded value would not fit
    // 16 bits.
    SDecodedAudio Tone(uint32_t uiRate, double dSeconds, double dFrequency, double dLevel)
    {
        SDecodedAudio audio;
        audio.m_uiSampleRate = uiRate;
        audio.m_uiChannels = 1;
        const size_t uiFrames = static_cast<size_t>(dSeconds * uiRate);
        for (size_t i = 0; i < uiFrames; ++i)
            audio.m_Samples.push_back(static_cast<int16_t>(std::lround(dLevel * 32767.0 * std::sin(2.0 * PI * dFrequency * i / uiRate))));
        return audio;
    }

    // Mixes the whole sound at the output rate into stereo 16-bit frames.
    std::vector<int16_t> Convert(const SDecodedAudio& audio, uint32_t uiOutputRate, SResampleCursor* pCursor = nullptr)
    {
        CAudioResampler resampler(audio.m_uiSampleRate, uiOutputRate);
        SResampleCursor cursor;
        std::vector<int16_t> out;
        std::vector<float> mix(2 * 1000);
        for (;;)
        {
            std::fill(mix.begin(), mix.end(), 0.0f);
            const uint32_t uiDone = resampler.Mix(audio, cursor, mix.data(), 1000);
            // 1.0 would scale to 32768, one more than a 16-bit sample holds, so the upper limit is
            // 32767 / 32768; -1.0 gives -32768, which fits.
            for (uint32_t i = 0; i < 2 * uiDone; ++i)
                out.push_back(static_cast<int16_t>(std::lround(std::max(-1.0f, std::min(mix[i], 32767.0f / 32768.0f)) * 32768.0f)));
            // A short block marks the end. A sound that fills its last block exactly, such as 1000
            // frames at equal rates, takes one more pass that yields 0.
            if (uiDone < 1000)
                break;
        }
        if (pCursor)
            *pCursor = cursor;
        return out;
    }
}

TEST(AudioResamplerTest, EqualRatesCopyTheSamples)
{
    SDecodedAudio audio;
    audio.m_uiSampleRate = 48000;
    audio.m_uiChannels = 2;
    // Both extremes of 16 bits are included: the way through float and back must give each value
    // exactly.
    audio.m_Samples = {0, 1, -1, 32767, -32768, 12345, 7, -7};
    const std::vector<int16_t> out = Convert(audio, 48000);
    EXPECT_EQ(out, audio.m_Samples);
}

TEST(AudioResamplerTest, MonoGoesToBothSides)
{
    SDecodedAudio audio = Tone(48000, 0.01, 1000.0, 0.5);
    const std::vector<int16_t> out = Convert(audio, 48000);
    ASSERT_EQ(out.size(), audio.m_Samples.size() * 2);
    for (size_t i = 0; i < audio.m_Samples.size(); ++i)
    {
        EXPECT_EQ(out[2 * i], audio.m_Samples[i]);
        EXPECT_EQ(out[2 * i + 1], audio.m_Samples[i]);
    }
}

// A 5 kHz tone taken from 44.1 kHz to 48 kHz must match the ideal tone at the output's
// instants; linear interpolation misses by about 2 % here, a band-limited one by far less.
TEST(AudioResamplerTest, UpsampledToneMatchesTheIdealTone)
{
    const SDecodedAudio audio = Tone(44100, 0.5, 5000.0, 0.5);
    const std::vector<int16_t> out = Convert(audio, 48000);
    ASSERT_GE(out.size() / 2, 23000u);
    double dSquares = 0.0;
    size_t uiCount = 0;
    for (size_t i = 1000; i < 23000; ++i) // away from both ends
    {
        const double dIdeal = 0.5 * std::sin(2.0 * PI * 5000.0 * i / 48000.0);
        const double dError = out[2 * i] / 32768.0 - dIdeal;
        dSquares += dError * dError;
        ++uiCount;
    }
    // About 6.5 steps of a 16-bit sample as root mean square, so rounding and the 32767 scale in
    // Tone stay well inside it.
    EXPECT_LT(std::sqrt(dSquares / uiCount), 2e-4);
}

TEST(AudioResamplerTest, DownsamplingKeepsThePassBandAndRemovesWhatWouldAlias)
{
    struct SRow
    {
        const char* m_szName;
        double m_dInput;
        double m_dMeasured; // where the output is measured (an alias lands at out - in)
        double m_dMin;
        double m_dMax;
    };
    // The output can carry up to 22050 Hz. A 23000 Hz tone lies above that and would reappear at
    // 44100 - 23000 = 21100 Hz, where a level of at most 0.001 is allowed.
    const SRow rows[] = {
        {"1 kHz passes", 1000.0, 1000.0, 0.49, 0.51},
        {"15 kHz passes", 15000.0, 15000.0, 0.48, 0.52},
        {"23 kHz does not fold to 21.1 kHz", 23000.0, 44100.0 - 23000.0, 0.0, 0.001},
    };
    for (const SRow& row : rows)
    {
        const SDecodedAudio audio = Tone(48000, 0.5, row.m_dInput, 0.5);
        const std::vector<int16_t> out = Convert(audio, 44100);
        const double dLevel = ToneLevel(out, 2000, 16000, 0, row.m_dMeasured, 44100.0);
        EXPECT_GE(dLevel, row.m_dMin) << row.m_szName;
        EXPECT_LE(dLevel, row.m_dMax) << row.m_szName;
    }
}

TEST(AudioResamplerTest, StepsExactlyWithoutDrift)
{
    // Ten seconds of output at 48 kHz take exactly ten seconds of a 44.1 kHz source.
    SDecodedAudio audio;
    audio.m_uiSampleRate = 44100;
    audio.m_uiChannels = 1;
    // 480000 output frames use 441000 source frames; the 100 spare ones keep the last block from
    // coming back short.
    audio.m_Samples.assign(441000 + 100, 0);
    CAudioResampler resampler(44100, 48000);
    SResampleCursor cursor;
    std::vector<float> mix(2 * 4800);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(resampler.Mix(audio, cursor, mix.data(), 4800), 4800u);
    EXPECT_EQ(cursor.m_ullFrame, 441000u);
    // A step that was rounded would leave a remainder here after 480000 frames.
    EXPECT_EQ(cursor.m_ullFraction, 0u);
    EXPECT_DOUBLE_EQ(resampler.GetSourcePositionAfter(SResampleCursor(), 480000), 441000.0);
}

TEST(AudioResamplerTest, StopsWhereTheSoundEnds)
{
    struct SRow
    {
        uint32_t m_uiSource;
        uint32_t m_uiOutput;
        size_t m_uiSourceFrames;
        size_t m_uiOutputFrames; // output frames whose instant lies inside the sound
    };
    // Output frames are source frames times the rate ratio, rounded up, since frame 0 counts: 1001
    // / 2 = 500.5 gives 501, and 1 * 48000 / 22050 = 2.18 gives 3, at source positions 0, 0.46 and
    // 0.92.
    const SRow rows[] = {
        {48000, 48000, 1000, 1000},
        {44100, 48000, 441, 480},
        {48000, 24000, 1001, 501},
        {22050, 48000, 1, 3},
        {22050, 48000, 0, 0},
    };
    for (const SRow& row : rows)
    {
        SDecodedAudio audio;
        audio.m_uiSampleRate = row.m_uiSource;
        audio.m_uiChannels = 1;
        audio.m_Samples.assign(row.m_uiSourceFrames, 100);
        SResampleCursor cursor;
        const std::vector<int16_t> out = Convert(audio, row.m_uiOutput, &cursor);
        EXPECT_EQ(out.size() / 2, row.m_uiOutputFrames) << row.m_uiSource << " -> " << row.m_uiOutput;
        EXPECT_GE(cursor.m_ullFrame, row.m_uiSourceFrames);
    }
}
