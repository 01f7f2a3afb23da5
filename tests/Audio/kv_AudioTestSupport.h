#pragma once

// Shared by the audio tests: WAVE builders, tone analysis and an output that the
// test drives by hand.

#include "Audio/kv_AudioLayer.h"
#include "Audio/kv_AudioOutput.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace AudioTest
{
    constexpr double PI = 3.14159265358979323846;

    inline void Put16(std::vector<uint8_t>& v, uint16_t x)
    {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    inline void Put32(std::vector<uint8_t>& v, uint32_t x)
    {
        Put16(v, static_cast<uint16_t>(x));
        Put16(v, static_cast<uint16_t>(x >> 16));
    }
    inline void PutTag(std::vector<uint8_t>& v, const char* tag)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(tag[i]));
    }

    inline std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body, uint32_t uiClaimedSize)
    {
        std::vector<uint8_t> v;
        PutTag(v, tag);
        Put32(v, uiClaimedSize);
        v.insert(v.end(), body.begin(), body.end());
        if (body.size() & 1)
            v.push_back(0);
        return v;
    }
    inline std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body)
    {
        return Chunk(tag, body, static_cast<uint32_t>(body.size()));
    }

    // The 16-byte "fmt " body (plus the extensible tail when uiSubFormat is non-zero).
    inline std::vector<uint8_t> FormatBody(uint16_t usTag, uint16_t usChannels, uint32_t uiRate, uint16_t usBits,
                                           uint16_t usSubFormat = 0)
    {
        std::vector<uint8_t> v;
        const uint16_t usAlign = static_cast<uint16_t>(usChannels * usBits / 8);
        Put16(v, usTag);
        Put16(v, usChannels);
        Put32(v, uiRate);
        Put32(v, uiRate * usAlign);
        Put16(v, usAlign);
        Put16(v, usBits);
        if (usSubFormat)
        {
            Put16(v, 22);
            Put16(v, usBits);
            Put32(v, 3);
            Put16(v, usSubFormat);
            static const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            v.insert(v.end(), tail, tail + 14);
        }
        return v;
    }

    inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks)
    {
        std::vector<uint8_t> body;
        PutTag(body, "WAVE");
        for (const auto& c : chunks)
            body.insert(body.end(), c.begin(), c.end());
        std::vector<uint8_t> v;
        PutTag(v, "RIFF");
        Put32(v, static_cast<uint32_t>(body.size()));
        v.insert(v.end(), body.begin(), body.end());
        return v;
    }

    // 16-bit PCM samples, interleaved; fn(frame, channel) in [-1, 1].
    inline std::vector<uint8_t> Pcm16(uint32_t uiFrames, uint16_t usChannels, const std::function<double(uint32_t, int)>& fn)
    {
        std::vector<uint8_t> v;
        for (uint32_t i = 0; i < uiFrames; ++i)
            for (int c = 0; c < usChannels; ++c)
                Put16(v, static_cast<uint16_t>(static_cast<int16_t>(std::lround(fn(i, c) * 32767.0))));
        return v;
    }

    // A 16-bit PCM WAVE of a sine of the given frequency and level on every channel.
    inline std::vector<uint8_t> ToneWave(uint32_t uiRate, uint16_t usChannels, double dSeconds, double dFrequency,
                                         double dLevel = 0.5)
    {
        const uint32_t uiFrames = static_cast<uint32_t>(std::lround(dSeconds * uiRate));
        return Riff({Chunk("fmt ", FormatBody(1, usChannels, uiRate, 16)),
                     Chunk("data", Pcm16(uiFrames, usChannels, [&](uint32_t i, int) {
                               return dLevel * std::sin(2.0 * PI * dFrequency * i / uiRate);
                           }))});
    }

    // Amplitude of the frequency in samples [first, first + count) of one channel of
    // interleaved stereo 16-bit frames (Goertzel), full scale 1.0.
    inline double ToneLevel(const std::vector<int16_t>& frames, size_t uiFirst, size_t uiCount, int iChannel,
                            double dFrequency, double dRate)
    {
        const double w = 2.0 * PI * dFrequency / dRate;
        double s1 = 0.0, s2 = 0.0;
        const double coeff = 2.0 * std::cos(w);
        for (size_t i = 0; i < uiCount; ++i)
        {
            const double x = frames[(uiFirst + i) * 2 + iChannel] / 32768.0;
            const double s = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        return 2.0 * std::sqrt(power > 0 ? power : 0) / uiCount;
    }

    // An output without a thread: the test renders and plays frames by hand, and keeps
    // everything rendered and everything heard.
    class CManualAudioOutput : public Korvane::IAudioOutput
    {
    public:
        static constexpr uint32_t BLOCK = 256;

        bool m_bFailOpen = false;
        std::vector<int16_t> m_Captured; // rendered
        std::vector<int16_t> m_Heard;    // played, without what was dropped
        int m_iDrops = 0;

        bool Open(uint32_t, Korvane::IAudioRenderer* pRenderer) override
        {
            if (m_bFailOpen)
                return false;
            m_pRenderer = pRenderer;
            return true;
        }
        void Close() override { m_pRenderer = nullptr; }
        uint64_t GetPlayedFrames() override { return m_ullPlayed; }
        void DropQueued(uint64_t ullRendered) override
        {
            ++m_iDrops;
            if (ullRendered > m_ullPlayed)
                m_ullPlayed = ullRendered;
        }

        uint64_t GetRendered() const { return m_ullRendered; }

        // Renders until uiLead frames are queued beyond the played position.
        void Fill(uint64_t uiLead)
        {
            std::vector<int16_t> block(BLOCK * 2);
            while (m_ullRendered < m_ullPlayed + uiLead)
            {
                m_pRenderer->Render(block.data(), BLOCK);
                m_Captured.insert(m_Captured.end(), block.begin(), block.end());
                m_ullRendered += BLOCK;
            }
        }
        // Plays frames out of the queue (never past what was rendered) and reports it.
        void PlayOut(uint64_t uiFrames)
        {
            PlayUnreported(uiFrames);
            m_pRenderer->OnPlayed(m_ullPlayed);
        }
        // Plays frames whose report is still on its way: the next PlayOut reports them.
        void PlayUnreported(uint64_t uiFrames)
        {
            const uint64_t ullFrom = m_ullPlayed;
            m_ullPlayed = m_ullPlayed + uiFrames < m_ullRendered ? m_ullPlayed + uiFrames : m_ullRendered.load();
            m_Heard.insert(m_Heard.end(), m_Captured.begin() + static_cast<std::ptrdiff_t>(ullFrom * 2),
                           m_Captured.begin() + static_cast<std::ptrdiff_t>(m_ullPlayed * 2));
        }
        // A device step: keep the queue at uiLead, then play uiFrames.
        void Step(uint64_t uiFrames, uint64_t uiLead = 4 * BLOCK)
        {
            Fill(uiLead);
            PlayOut(uiFrames);
        }

    private:
        Korvane::IAudioRenderer* m_pRenderer = nullptr;
        std::atomic<uint64_t> m_ullPlayed{0};
        std::atomic<uint64_t> m_ullRendered{0};
    };

    struct SSeekContinuity
    {
        double m_dAtOnce = -1.0; // the position read just after the seek
        double m_dLag = -1.0;    // how far the position lags behind the time since the seek
    };

    // Plays the stream on the layer's output, seeks it while it plays, and reads how its
    // position moves on from the new place over the next dWindow seconds. Output that
    // keeps playing the frames queued before the seek holds the position for as long.
    inline SSeekContinuity MeasureSeekContinuity(uint32_t h, double dTarget, double dWindow = 0.15)
    {
        using Clock = std::chrono::steady_clock;
        auto position = [h] { return Korvane::BASS_ChannelBytes2Seconds(h, Korvane::BASS_ChannelGetPosition(h, Korvane::BASS_POS_BYTE)); };
        SSeekContinuity result;
        if (Korvane::BASS_ChannelPlay(h, 0) != 1)
            return result;
        const auto started = Clock::now();
        while (position() <= 0.0 && Clock::now() - started < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the output's queue is full
        if (Korvane::BASS_ChannelSetPosition(h, Korvane::BASS_ChannelSeconds2Bytes(h, dTarget), Korvane::BASS_POS_BYTE) != 1)
            return result;
        const auto seeked = Clock::now();
        result.m_dAtOnce = position();
        std::this_thread::sleep_for(std::chrono::duration<double>(dWindow));
        const double dMoved = position() - dTarget;
        result.m_dLag = std::chrono::duration<double>(Clock::now() - seeked).count() - dMoved;
        return result;
    }

    // A test data file of the source tree, as this platform opens it.
    inline std::string DataPath(const std::string& strName)
    {
        std::string strPath = std::string(KV_SOURCE_DIR) + "/tests/Audio/data/" + strName;
#ifdef _WIN32
        if (!strPath.empty() && strPath[0] == '/')
            strPath = "Z:" + strPath; // the host file system under Wine
#endif
        return strPath;
    }
}
