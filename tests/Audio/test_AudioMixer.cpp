/*
 * Drives a CAudioMixer through an output moved by hand and compares positions, states, end
 * callbacks and samples with exact frame counts. Fill renders mixed frames into the queue, PlayOut
 * lets queued frames be heard, and Step does both in one call. The gap between rendered and heard
 * is what the seek, pause and end cases turn on: position and end follow what is heard, not what
 * is rendered. The mixer takes ownership of the output, so a test keeps a raw pointer to it from
 * before Init.
 */
#include "Audio/kv_AudioMixer.h"

#include "kv_AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace Korvane;
using namespace AudioTest;

namespace
{
    constexpr uint32_t RATE = 48000;

    SDecodedAudio Constant(uint32_t uiRate, uint32_t uiChannels, uint64_t ullFrames, int16_t sValue)
    {
        SDecodedAudio audio;
        audio.m_uiSampleRate = uiRate;
        audio.m_uiChannels = uiChannels;
        // One value throughout lets a mix of such sounds be worked out by hand. The count is
        // frames times channels: 3000 stereo frames give 6000 samples.
        audio.m_Samples.assign(ullFrames * uiChannels, sValue);
        return audio;
    }

    // Each frame carries its own index (modulo 30000), so what is heard shows which
    // frames went out.
    SDecodedAudio Ramp(uint32_t uiRate, uint64_t ullFrames)
    {
        SDecodedAudio audio;
        audio.m_uiSampleRate = uiRate;
        audio.m_uiChannels = 2;
        // Both channels get the frame's index. Frame 30000 would read 0 again, so a ramp meant to
        // identify frames must be no longer than that; the longest here has 28000.
        for (uint64_t i = 0; i < ullFrames; ++i)
            audio.m_Samples.insert(audio.m_Samples.end(), 2, static_cast<int16_t>(i % 30000));
        return audio;
    }

    // The frame indices of the left channel, as heard.
    std::vector<int> HeardFrames(const std::vector<int16_t>& heard, size_t uiFirst, size_t uiCount)
    {
        std::vector<int> frames;
        // Samples are interleaved, so frame i has its left sample at 2 * i. If too little was
        // heard the result comes out short, and the comparison with the expected list fails
        // instead of reading past the end.
        for (size_t i = uiFirst; i < uiFirst + uiCount && 2 * i < heard.size(); ++i)
            frames.push_back(heard[2 * i]);
        return frames;
    }

    std::vector<int> Frames(int iFirst, int iCount)
    {
        std::vector<int> frames;
        for (int i = 0; i < iCount; ++i)
            frames.push_back(iFirst + i);
        return frames;
    }

    // A mixer on a hand-driven output: the test decides what is rendered and what is heard.
    class AudioMixerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            auto pOutput = std::make_unique<CManualAudioOutput>();
            // Taken before the move, as pOutput is null afterwards. The mixer owns the output, so
            // this pointer only borrows it.
            m_pOutput = pOutput.get();
            ASSERT_TRUE(m_Mixer.Init(std::move(pOutput), RATE));
        }
        void TearDown() override
        {
            if (m_Mixer.IsInitialised())
                m_Mixer.Free();
        }

        // GetPosition counts bytes of the stream's own 16-bit format, not of the output. A stereo
        // frame has 2 * 2 = 4 bytes, the default here; a mono stream would need 2.
        uint64_t FramePosition(uint32_t h, uint32_t uiBytesPerFrame = 4) { return m_Mixer.GetPosition(h) / uiBytesPerFrame; }

        CAudioMixer m_Mixer;
        CManualAudioOutput* m_pOutput = nullptr;
    };

    struct SCallLog
    {
        std::atomic<int> m_iCalls{0};
        std::atomic<uint32_t> m_uiChannel{0};
    };

    void CountCall(uint32_t, uint32_t uiChannel, uint32_t, void* pUser)
    {
        auto* pLog = static_cast<SCallLog*>(pUser);
        // Stored before the count goes up, so a reader on another thread that sees the new count
        // also sees the channel that caused it.
        pLog->m_uiChannel = uiChannel;
        ++pLog->m_iCalls;
    }
}

TEST_F(AudioMixerTest, PositionIsWhatHasBeenPlayedNotWhatWasRendered)
{
    const uint32_t h = m_Mixer.CreateStream(Constant(RATE, 2, RATE, 1000));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(m_Mixer.Play(h, false));
    m_pOutput->Fill(2048);
    EXPECT_EQ(m_pOutput->GetRendered(), 2048u);
    EXPECT_EQ(FramePosition(h), 0u); // rendered, not yet heard
    m_pOutput->PlayOut(1000);
    EXPECT_EQ(FramePosition(h), 1000u);
    // 1048 of the first 2048 frames are still queued, so hearing 1500 more takes fresh rendering
    // within this step.
    m_pOutput->Step(1500, 2048);
    EXPECT_EQ(FramePosition(h), 2500u);
}

TEST_F(AudioMixerTest, ResampledStreamCountsItsOwnFrames)
{
    const uint32_t h = m_Mixer.CreateStream(Constant(44100, 1, 44100 * 2, 1000));
    ASSERT_TRUE(m_Mixer.Play(h, false));
    // 48 steps of 1000 output frames are one second at 48000 Hz. In that time the source advances
    // 44100 of its own frames, 88200 bytes in mono; its two seconds keep it from ending first.
    for (int i = 0; i < 48; ++i)
        m_pOutput->Step(1000);
    EXPECT_EQ(m_Mixer.GetPosition(h), 44100u * 2); // one second of mono 16-bit
    EXPECT_DOUBLE_EQ(m_Mixer.BytesToSeconds(h, m_Mixer.GetPosition(h)), 1.0);
}

// A seek on a playing stream drops what is queued: the frames after the old place are
// never heard, the new place is heard next, and the position moves on from it at once.
TEST_F(AudioMixerTest, SeekOnAPlayingStreamDropsTheQueueAndMovesOnAtOnce)
{
    const uint64_t ullTarget = 20000;
    const uint32_t h = m_Mixer.CreateStream(Ramp(RATE, 28000));
    ASSERT_TRUE(m_Mixer.Play(h, false));
    m_pOutput->Step(1000, 2048); // frames 0..2047 queued, 1000 heard
    ASSERT_TRUE(m_Mixer.SetPosition(h, ullTarget * 4));
    EXPECT_EQ(m_pOutput->m_iDrops, 1);
    EXPECT_EQ(FramePosition(h), ullTarget);
    m_pOutput->Step(500, 2048);
    EXPECT_EQ(FramePosition(h), ullTarget + 500);
    m_pOutput->Step(100, 2048);
    EXPECT_EQ(FramePosition(h), ullTarget + 600);
    ASSERT_EQ(m_pOutput->m_Heard.size(), 1600u * 2);
    EXPECT_EQ(HeardFrames(m_pOutput->m_Heard, 0, 1000), Frames(0, 1000));
    // Heard frame 1000 must carry index 20000. Any of the 1048 dropped frames, 1000 to 2047, would
    // show up here as a wrong index.
    EXPECT_EQ(HeardFrames(m_pOutput->m_Heard, 1000, 600), Frames(static_cast<int>(ullTarget), 600));
}

// A seek to where the stream is heard anyway keeps the queue (a drop would only leave a
// gap); a seek farther away drops it.
TEST_F(AudioMixerTest, SeekNearWhereTheStreamIsHeardKeepsTheQueue)
{
    // The rows bracket the tolerance: at 48000 Hz, 240 frames (5 ms) behind and 480 (10 ms) ahead
    // keep the queue, 960 (20 ms) either way drops it. A kept queue leaves the position counting
    // from the old place, 1000 + 500 = 1500, while a drop counts from the target: 40 + 500 = 540,
    // or 1960 + 500 = 2460.
    struct SRow
    {
        const char* m_szName;
        int m_iTarget; // frame; 1000 are heard when the seek comes
        int m_iDrops;
        uint64_t m_ullPositionAfter; // 500 frames later
    };
    const SRow rows[] = {{"ExactlyWhereItIsHeard", 1000, 0, 1500},
                         {"JustBehind", 1000 - 240, 0, 1500},
                         {"JustAhead", 1000 + 480, 0, 1500},
                         {"FartherBehind", 1000 - 960, 1, 540},
                         {"FartherAhead", 1000 + 960, 1, 2460}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CAudioMixer mixer;
        auto pOwned = std::make_unique<CManualAudioOutput>();
        CManualAudioOutput& output = *pOwned;
        ASSERT_TRUE(mixer.Init(std::move(pOwned), RATE));
        const uint32_t h = mixer.CreateStream(Ramp(RATE, 8000));
        ASSERT_TRUE(mixer.Play(h, false));
        output.Step(1000, 2048);
        ASSERT_TRUE(mixer.SetPosition(h, static_cast<uint64_t>(row.m_iTarget) * 4));
        EXPECT_EQ(output.m_iDrops, row.m_iDrops);
        output.Step(500, 2048);
        EXPECT_EQ(mixer.GetPosition(h) / 4, row.m_ullPositionAfter);
        if (row.m_iDrops == 0)
        {
            EXPECT_EQ(HeardFrames(output.m_Heard, 0, 1500), Frames(0, 1500));
        }
        mixer.Free();
    }
}

// The queue goes as a whole: another stream playing at the same time loses nothing of it.
TEST_F(AudioMixerTest, SeekKeepsTheOtherStreamsContinuous)
{
    SDecodedAudio other = Ramp(44100, 20000); // resampled, so its cursor has a fraction
    // Silent, so that the heard samples are those of the other stream alone and can be read as its
    // frame indices.
    const uint32_t hSeeked = m_Mixer.CreateStream(Constant(RATE, 2, RATE * 4, 0));
    const uint32_t hOther = m_Mixer.CreateStream(std::move(other));
    ASSERT_TRUE(m_Mixer.Play(hSeeked, false));
    ASSERT_TRUE(m_Mixer.Play(hOther, false));
    m_pOutput->Step(1000, 2048);
    const uint64_t ullOtherBefore = FramePosition(hOther);
    ASSERT_TRUE(m_Mixer.SetPosition(hSeeked, 96000 * 4));
    // The dropped queue held frames of this stream too. Its position counts what was heard, so it
    // must stay put, and those frames have to be rendered again.
    EXPECT_EQ(FramePosition(hOther), ullOtherBefore);
    for (int i = 0; i < 4; ++i)
        m_pOutput->Step(1000, 2048);
    // Continuous at the drop: the heard ramp climbs 44100/48000 a frame, without a jump.
    const std::vector<int> heard = HeardFrames(m_pOutput->m_Heard, 900, 200);
    ASSERT_EQ(heard.size(), 200u);
    // Each output frame advances the source by 44100 / 48000 = 0.91875, so neighbouring rounded
    // values differ by 0 or 1. A larger step would mean lost frames, a negative one repeated
    // frames. The range starts at heard frame 900 to take in the drop at 1000.
    for (size_t i = 1; i < heard.size(); ++i)
    {
        EXPECT_GE(heard[i] - heard[i - 1], 0) << "at heard frame " << 900 + i;
        EXPECT_LE(heard[i] - heard[i - 1], 1) << "at heard frame " << 900 + i;
    }
    EXPECT_NEAR(heard.back() - heard.front(), 199 * 44100.0 / 48000.0, 2.0);
    EXPECT_NEAR(static_cast<double>(FramePosition(hOther)), 5000.0 * 44100 / 48000, 1.0);
}

// Nothing was queued of a stream that does not play: moving it touches no other stream.
TEST_F(AudioMixerTest, SeekOfAStoppedStreamKeepsTheQueue)
{
    const uint32_t hStopped = m_Mixer.CreateStream(Ramp(RATE, 4096));
    const uint32_t hPlaying = m_Mixer.CreateStream(Ramp(RATE, 8192));
    ASSERT_TRUE(m_Mixer.Play(hPlaying, false));
    m_pOutput->Step(1000, 2048);
    ASSERT_TRUE(m_Mixer.SetPosition(hStopped, 2000 * 4));
    EXPECT_EQ(m_pOutput->m_iDrops, 0);
    EXPECT_EQ(FramePosition(hStopped), 2000u);
    m_pOutput->Step(1000, 2048);
    EXPECT_EQ(HeardFrames(m_pOutput->m_Heard, 0, 2000), Frames(0, 2000));
}

TEST_F(AudioMixerTest, PauseLetsTheQueueFinishThenHolds)
{
    const uint32_t h = m_Mixer.CreateStream(Constant(RATE, 2, RATE * 2, 1000));
    ASSERT_TRUE(m_Mixer.Play(h, false));
    m_pOutput->Step(1000, 2048);
    ASSERT_TRUE(m_Mixer.Pause(h));
    EXPECT_EQ(m_Mixer.GetState(h), AUDIO_CHANNEL_PAUSED);
    EXPECT_FALSE(m_Mixer.Pause(h));
    EXPECT_EQ(GetAudioError(), AUDIO_ERROR_NOT_PLAYING);
    EXPECT_EQ(FramePosition(h), 1000u);
    for (int i = 0; i < 10; ++i)
        m_pOutput->Step(1000, 2048);
    // The stream has 96000 frames, so it is the pause that holds it here, not its end. The ten
    // steps ask for 10000 frames, far beyond the 2048 rendered.
    EXPECT_EQ(FramePosition(h), 2048u); // what was queued before the pause, then nothing
    ASSERT_TRUE(m_Mixer.Play(h, false));
    for (int i = 0; i < 10; ++i)
        m_pOutput->Step(1000, 2048);
    EXPECT_GT(FramePosition(h), 2048u);
}

TEST_F(AudioMixerTest, EndSyncFiresOnceWhenTheEndIsHeard)
{
    SCallLog log;
    const uint32_t h = m_Mixer.CreateStream(Constant(RATE, 2, 3000, 1000));
    ASSERT_NE(m_Mixer.SetEndSync(h, &CountCall, &log), 0u);
    ASSERT_TRUE(m_Mixer.Play(h, false));
    m_pOutput->Fill(4096); // the end is rendered...
    m_pOutput->PlayOut(2999);
    EXPECT_EQ(log.m_iCalls, 0); // ...but not yet heard
    EXPECT_EQ(m_Mixer.GetState(h), AUDIO_CHANNEL_PLAYING);
    m_pOutput->PlayOut(1);
    EXPECT_EQ(log.m_iCalls, 1);
    EXPECT_EQ(log.m_uiChannel, h);
    EXPECT_EQ(m_Mixer.GetState(h), AUDIO_CHANNEL_STOPPED);
    EXPECT_EQ(m_Mixer.GetPosition(h), m_Mixer.GetLength(h));
    for (int i = 0; i < 5; ++i)
        m_pOutput->Step(1000);
    EXPECT_EQ(log.m_iCalls, 1);

    // Each end reached is reported once more.
    ASSERT_TRUE(m_Mixer.Play(h, true));
    for (int i = 0; i < 10; ++i)
        m_pOutput->Step(1000);
    // The sync stayed armed after the first end. Ten steps run well past the 3000 frames, yet the
    // second end adds one call, not several.
    EXPECT_EQ(log.m_iCalls, 2);
}

TEST_F(AudioMixerTest, StopAndRemovedSyncsReportNothing)
{
    SCallLog log;
    const uint32_t hStopped = m_Mixer.CreateStream(Constant(RATE, 2, 3000, 1000));
    const uint32_t hRemoved = m_Mixer.CreateStream(Constant(RATE, 2, 3000, 1000));
    m_Mixer.SetEndSync(hStopped, &CountCall, &log);
    const uint32_t uiSync = m_Mixer.SetEndSync(hRemoved, &CountCall, &log);
    m_Mixer.Play(hStopped, false);
    m_Mixer.Play(hRemoved, false);
    m_pOutput->Step(1000);
    EXPECT_TRUE(m_Mixer.Stop(hStopped));
    EXPECT_TRUE(m_Mixer.RemoveSync(hRemoved, uiSync));
    EXPECT_FALSE(m_Mixer.RemoveSync(hRemoved, uiSync));
    EXPECT_EQ(GetAudioError(), AUDIO_ERROR_HANDLE);
    for (int i = 0; i < 10; ++i)
        m_pOutput->Step(1000);
    EXPECT_EQ(log.m_iCalls, 0);
    EXPECT_EQ(m_Mixer.GetState(hRemoved), AUDIO_CHANNEL_STOPPED); // it did end
}

// Stopped in the moment between hearing its end and reporting it, a stream still reports
// its end; stopped before its end is heard, it reports nothing.
TEST(AudioMixerEndTest, StopOnceTheEndIsHeardStillReportsTheEnd)
{
    struct SRow
    {
        const char* m_szName;
        uint64_t m_ullHeardBeforeStop;
        int m_iCalls;
    };
    const SRow rows[] = {{"StoppedExactlyAtItsEnd", 3000, 1}, {"StoppedOneFrameBeforeItsEnd", 2999, 0}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CAudioMixer mixer;
        auto pOwned = std::make_unique<CManualAudioOutput>();
        CManualAudioOutput& output = *pOwned;
        ASSERT_TRUE(mixer.Init(std::move(pOwned), RATE));
        SCallLog log;
        const uint32_t h = mixer.CreateStream(Constant(RATE, 2, 3000, 1000));
        mixer.SetEndSync(h, &CountCall, &log);
        ASSERT_TRUE(mixer.Play(h, false));
        output.Fill(4096);
        // One frame is left for PlayUnreported, which makes it heard but not yet reported. 2999 +
        // 1 = 3000 puts the stop just after the end, 2998 + 1 = 2999 just before it.
        output.PlayOut(row.m_ullHeardBeforeStop - 1);
        output.PlayUnreported(1);
        ASSERT_TRUE(mixer.Stop(h));
        for (int i = 0; i < 5; ++i)
            output.Step(1000);
        EXPECT_EQ(log.m_iCalls, row.m_iCalls);
        EXPECT_EQ(mixer.GetState(h), AUDIO_CHANNEL_STOPPED);
        mixer.Free();
    }
}

TEST_F(AudioMixerTest, EmptyStreamEndsAtOnce)
{
    SCallLog log;
    const uint32_t h = m_Mixer.CreateStream(Constant(RATE, 2, 0, 0));
    // A sound without frames still gets a handle, as 0 stands for failure. There is no last frame
    // to wait for, so one step of output is enough to report its end.
    ASSERT_NE(h, 0u);
    EXPECT_EQ(m_Mixer.GetLength(h), 0u);
    m_Mixer.SetEndSync(h, &CountCall, &log);
    m_Mixer.Play(h, false);
    m_pOutput->Step(256);
    EXPECT_EQ(log.m_iCalls, 1);
    EXPECT_EQ(m_Mixer.GetPosition(h), 0u);
}

TEST_F(AudioMixerTest, StreamsAreSummedAndClipped)
{
    // The first and third streams make 20000 - 5000 = 15000 on both sides. The second is mono and
    // goes to both sides as well, which takes the sum to 35000, beyond 16 bits, so it must stop at
    // 32767 rather than wrap to a negative value.
    const uint32_t a = m_Mixer.CreateStream(Constant(RATE, 2, 4096, 20000));
    const uint32_t b = m_Mixer.CreateStream(Constant(RATE, 1, 4096, 20000));
    const uint32_t c = m_Mixer.CreateStream(Constant(RATE, 2, 4096, -5000));
    m_Mixer.Play(a, false);
    m_Mixer.Play(c, false);
    m_pOutput->Fill(256);
    EXPECT_EQ(m_pOutput->m_Captured[0], 15000);
    EXPECT_EQ(m_pOutput->m_Captured[1], 15000);
    m_Mixer.Play(b, false);
    m_pOutput->Fill(512);
    EXPECT_EQ(m_pOutput->m_Captured[2 * 256], 32767);
    EXPECT_EQ(m_pOutput->m_Captured[2 * 256 + 1], 32767);
}

// A callback may free its own stream and remove its own sync without waiting for itself.
TEST_F(AudioMixerTest, CallbackMayFreeItsOwnStream)
{
    struct SContext
    {
        CAudioMixer* m_pMixer;
        bool m_bRemoved = false;
        bool m_bFreed = false;
    } context{&m_Mixer};
    const uint32_t h = m_Mixer.CreateStream(Constant(RATE, 2, 100, 1000));
    m_Mixer.SetEndSync(h, [](uint32_t uiSync, uint32_t uiChannel, uint32_t, void* pUser) {
        auto* p = static_cast<SContext*>(pUser);
        // The sync goes first, while its channel still exists; once the stream is freed the handle
        // is no longer valid.
        p->m_bRemoved = p->m_pMixer->RemoveSync(uiChannel, uiSync);
        p->m_bFreed = p->m_pMixer->FreeStream(uiChannel);
    }, &context);
    m_Mixer.Play(h, false);
    m_pOutput->Step(1000);
    EXPECT_TRUE(context.m_bRemoved);
    EXPECT_TRUE(context.m_bFreed);
    EXPECT_EQ(m_Mixer.GetState(h), AUDIO_CHANNEL_STOPPED);
    // A finished stream and an unknown handle both read as stopped; the error code tells them
    // apart.
    EXPECT_EQ(GetAudioError(), AUDIO_ERROR_HANDLE);
}

// Once RemoveSync returns, its callback neither runs nor will run, so the user data may go.
TEST_F(AudioMixerTest, RemoveSyncWaitsForARunningCallback)
{
    struct SGate
    {
        std::promise<void> m_Entered;
        std::promise<void> m_Release;
        // Must stay below m_Release: members are initialised in order of declaration, and this one
        // takes its future from it.
        std::shared_future<void> m_ReleaseFuture = m_Release.get_future().share();
        std::atomic<bool> m_bDone{false};
    } gate;
    const uint32_t h = m_Mixer.CreateStream(Constant(RATE, 2, 100, 1000));
    const uint32_t uiSync = m_Mixer.SetEndSync(h, [](uint32_t, uint32_t, uint32_t, void* pUser) {
        auto* p = static_cast<SGate*>(pUser);
        p->m_Entered.set_value();
        // The callback is held here until the test lets it go. The limit keeps a failed test from
        // hanging for good.
        p->m_ReleaseFuture.wait_for(std::chrono::seconds(10));
        p->m_bDone = true;
    }, &gate);
    m_Mixer.Play(h, false);
    m_pOutput->Fill(1024);
    std::thread device([this] { m_pOutput->PlayOut(1000); }); // the callback runs here
    ASSERT_EQ(gate.m_Entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    std::atomic<bool> bRemoved{false};
    std::thread remover([&] { bRemoved = m_Mixer.RemoveSync(h, uiSync); });
    // Time for a RemoveSync that does not wait to return and set the flag. A thread that starts
    // late cannot fail the check, as the flag is false until then.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(bRemoved); // still waiting for the callback
    EXPECT_EQ(m_Mixer.GetState(h), AUDIO_CHANNEL_STOPPED); // other calls go on meanwhile
    // Has to come before the joins: the remover waits for the callback, and the callback waits for
    // this.
    gate.m_Release.set_value();
    remover.join();
    device.join();
    EXPECT_TRUE(bRemoved);
    EXPECT_TRUE(gate.m_bDone);
}

TEST_F(AudioMixerTest, HandlesAreNotReusedAfterFree)
{
    const uint32_t h = m_Mixer.CreateStream(Constant(RATE, 2, 100, 1000));
    ASSERT_TRUE(m_Mixer.Free());
    EXPECT_FALSE(m_Mixer.Play(h, false));
    EXPECT_EQ(GetAudioError(), AUDIO_ERROR_NOT_INITIALISED);
    // The restarted mixer has a new output while m_pOutput was set for the first, so nothing below
    // may use it.
    ASSERT_TRUE(m_Mixer.Init(std::make_unique<CManualAudioOutput>(), RATE));
    const uint32_t hNew = m_Mixer.CreateStream(Constant(RATE, 2, 100, 1000));
    EXPECT_NE(hNew, h);
    // The old handle must fail as unknown instead of reaching the new stream, which it would do if
    // numbers were given out again after Free.
    EXPECT_FALSE(m_Mixer.Play(h, false));
    EXPECT_EQ(GetAudioError(), AUDIO_ERROR_HANDLE);
}

TEST(AudioMixerInitTest, OutputThatDoesNotOpenLeavesTheMixerDown)
{
    CAudioMixer mixer;
    auto pOutput = std::make_unique<CManualAudioOutput>();
    pOutput->m_bFailOpen = true;
    EXPECT_FALSE(mixer.Init(std::move(pOutput), RATE));
    EXPECT_EQ(GetAudioError(), AUDIO_ERROR_DEVICE);
    EXPECT_FALSE(mixer.IsInitialised());
    // After a failed Init the mixer answers like a freed one: no handle, and the same error.
    EXPECT_EQ(mixer.CreateStream(Constant(RATE, 2, 100, 1000)), 0u);
    EXPECT_EQ(GetAudioError(), AUDIO_ERROR_NOT_INITIALISED);
}
