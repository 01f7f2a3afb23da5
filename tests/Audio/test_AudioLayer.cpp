/*
 * Exercises the BASS-style playback calls on the null output device, so no sound hardware is
 * needed. The layer is global state: it must be initialised before streams can be made, and freed
 * before it can be initialised again, which the fixture does around each of its tests. The tests
 * of initialisation itself stay outside that fixture. Failures are checked in pairs, first the
 * call's own failure value and then BASS_ErrorGetCode. The timing tests compare stream positions
 * with a steady clock, so their limits leave room for the output's queue and for scheduling
 * delays.
 */
#include "Audio/kv_AudioLayer.h"

#include "kv_AudioTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <thread>

using namespace Korvane;
using namespace AudioTest;

namespace
{
    using Clock = std::chrono::steady_clock;

    double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

    void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // The layer on the null output, whose clock runs in real time.
    class AudioLayerTest : public ::testing::Test
    {
    protected:
        // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on a layer
        // that didn't start.
        void SetUp() override { ASSERT_EQ(BASS_Init(AUDIO_DEVICE_NONE, 48000, 0, nullptr, nullptr), 1); }
        // Without this the next SetUp would fail with AUDIO_ERROR_ALREADY.
        void TearDown() override { BASS_Free(); }

        // The first argument 1 selects memory as the source. Tests pass temporaries whose bytes
        // are gone once the statement ends, so they count on the layer not needing them after this
        // call returns.
        uint32_t Stream(const std::vector<uint8_t>& bytes)
        {
            return BASS_StreamCreateFile(1, bytes.data(), 0, bytes.size(), BASS_STREAM_PRESCAN);
        }
        double Position(uint32_t h) { return BASS_ChannelBytes2Seconds(h, BASS_ChannelGetPosition(h, BASS_POS_BYTE)); }
    };

    // Shared between the test thread and the thread that runs the callback. m_Thread is a plain
    // field and may be read only after m_iCalls has been seen to change.
    struct SEndLog
    {
        std::atomic<int> m_iCalls{0};
        std::thread::id m_Thread;
    };

    void LogEnd(uint32_t, uint32_t, uint32_t, void* pUser)
    {
        auto* pLog = static_cast<SEndLog*>(pUser);
        // The thread id is stored before the atomic increment, which publishes it. In the reverse
        // order the test could see the count and read an id not yet written.
        pLog->m_Thread = std::this_thread::get_id();
        ++pLog->m_iCalls;
    }
}

TEST(AudioLayerInitTest, InitChecksItsArguments)
{
    struct SRow
    {
        const char* m_szName;
        int m_iDevice;
        uint32_t m_uiFreq;
        uint32_t m_uiFlags;
        int m_iError;
    };
    // Each row has one bad argument. A bad rate or flag gives an argument error, while an
    // impossible device number gives a device error.
    const SRow rows[] = {
        {"flags", AUDIO_DEVICE_NONE, 48000, 1, AUDIO_ERROR_ARGUMENT},
        {"rate 0", AUDIO_DEVICE_NONE, 0, 0, AUDIO_ERROR_ARGUMENT},
        {"rate too high", AUDIO_DEVICE_NONE, 10000000, 0, AUDIO_ERROR_ARGUMENT},
        {"device below -1", -2, 48000, 0, AUDIO_ERROR_DEVICE},
        {"device that does not exist", 1000, 48000, 0, AUDIO_ERROR_DEVICE},
    };
    for (const SRow& row : rows)
    {
        EXPECT_EQ(BASS_Init(row.m_iDevice, row.m_uiFreq, row.m_uiFlags, nullptr, nullptr), 0) << row.m_szName;
        EXPECT_EQ(BASS_ErrorGetCode(), row.m_iError) << row.m_szName;
    }
    // Free has to fail here, which shows that none of the refused Init calls left the layer
    // running.
    EXPECT_EQ(BASS_Free(), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_NOT_INITIALISED);

    ASSERT_EQ(BASS_Init(AUDIO_DEVICE_NONE, 44100, 0, nullptr, nullptr), 1);
    // A second Init is refused even with the same arguments. It isn't counted, so the single Free
    // below ends the layer.
    EXPECT_EQ(BASS_Init(AUDIO_DEVICE_NONE, 44100, 0, nullptr, nullptr), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_ALREADY);
    EXPECT_EQ(BASS_Free(), 1);
}

TEST(AudioLayerInitTest, NothingWorksBeforeInit)
{
    const std::vector<uint8_t> wave = ToneWave(48000, 2, 0.1, 440.0);
    EXPECT_EQ(BASS_StreamCreateFile(1, wave.data(), 0, wave.size(), BASS_STREAM_PRESCAN), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_NOT_INITIALISED);
    // The handle 1 was never made, yet the missing Init must be reported first, not the bad
    // handle.
    EXPECT_EQ(BASS_ChannelPlay(1, 0), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_NOT_INITIALISED);
    // This call has no separate failure value, so a layer that isn't running reads as stopped.
    EXPECT_EQ(BASS_ChannelIsActive(1), BASS_ACTIVE_STOPPED);
}

TEST_F(AudioLayerTest, EveryCallChecksItsHandle)
{
    const uint32_t hLive = Stream(ToneWave(48000, 2, 0.1, 440.0));
    const uint32_t hFreed = Stream(ToneWave(48000, 2, 0.1, 440.0));
    ASSERT_NE(hLive, 0u);
    ASSERT_NE(hFreed, 0u);
    ASSERT_EQ(BASS_StreamFree(hFreed), 1);
    // LogEnd would write through its null user pointer if it ran. That can't happen here because
    // hLive is never played.
    const uint32_t hSync = BASS_ChannelSetSync(hLive, BASS_SYNC_END, 0, &LogEnd, nullptr);
    ASSERT_NE(hSync, 0u);

    struct SCall
    {
        const char* m_szName;
        std::function<bool(uint32_t)> m_Fails; // true when the call returned its failure value
    };
    // Each lambda turns one function's own failure value into true: 0, STOPPED, a negative time or
    // all bits set. STOPPED is also a normal answer, so for ChannelIsActive the error code is what
    // tells the two apart. ChannelRemoveSync gets a valid sync handle, which leaves the channel
    // handle as the one wrong argument.
    const SCall calls[] = {
        {"StreamFree", [](uint32_t h) { return BASS_StreamFree(h) == 0; }},
        {"ChannelPlay", [](uint32_t h) { return BASS_ChannelPlay(h, 0) == 0; }},
        {"ChannelPause", [](uint32_t h) { return BASS_ChannelPause(h) == 0; }},
        {"ChannelStop", [](uint32_t h) { return BASS_ChannelStop(h) == 0; }},
        {"ChannelIsActive", [](uint32_t h) { return BASS_ChannelIsActive(h) == BASS_ACTIVE_STOPPED; }},
        {"ChannelGetPosition", [](uint32_t h) { return BASS_ChannelGetPosition(h, BASS_POS_BYTE) == ~0ull; }},
        {"ChannelSetPosition", [](uint32_t h) { return BASS_ChannelSetPosition(h, 0, BASS_POS_BYTE) == 0; }},
        {"ChannelGetLength", [](uint32_t h) { return BASS_ChannelGetLength(h, BASS_POS_BYTE) == ~0ull; }},
        {"ChannelBytes2Seconds", [](uint32_t h) { return BASS_ChannelBytes2Seconds(h, 100) < 0.0; }},
        {"ChannelSeconds2Bytes", [](uint32_t h) { return BASS_ChannelSeconds2Bytes(h, 1.0) == ~0ull; }},
        {"ChannelSetSync", [](uint32_t h) { return BASS_ChannelSetSync(h, BASS_SYNC_END, 0, &LogEnd, nullptr) == 0; }},
        {"ChannelRemoveSync", [hSync](uint32_t h) { return BASS_ChannelRemoveSync(h, hSync) == 0; }},
    };
    // The last two are numbers the layer did hand out: one is no longer valid, the other belongs
    // to a sync and must not pass for a stream.
    const struct
    {
        const char* m_szName;
        uint32_t m_h;
    } handles[] = {{"zero", 0}, {"never made", 0x7FFFFFF0u}, {"freed", hFreed}, {"a sync handle", hSync}};

    for (const auto& handle : handles)
        for (const SCall& call : calls)
        {
            EXPECT_TRUE(call.m_Fails(handle.m_h)) << call.m_szName << " on " << handle.m_szName;
            EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_HANDLE) << call.m_szName << " on " << handle.m_szName;
        }
    // The live stream was not disturbed.
    EXPECT_EQ(BASS_ChannelGetLength(hLive, BASS_POS_BYTE), 4800u * 4);
    // Removing the sync succeeds only if the 48 failed calls, among them StreamFree and
    // ChannelRemoveSync given hSync, left it in place.
    EXPECT_EQ(BASS_ChannelRemoveSync(hLive, hSync), 1);
}

TEST_F(AudioLayerTest, StreamsThatCannotBeMadeGiveZeroAndAReason)
{
    AssetLoadingTest::CTempFolder folder;
    const std::string strGarbage = folder.Write("garbage.wav", "RIFF\x10\0\0\0WAVEjunkjunk").string();
    const std::vector<uint8_t> noise = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<uint8_t> wave = ToneWave(48000, 2, 0.1, 440.0);
    const std::string strMissing = (folder.Get() / "missing.wav").string();

    struct SRow
    {
        const char* m_szName;
        // The call is deferred so that it runs just before its error code is read; made while the
        // table is built, later rows would overwrite the code.
        std::function<uint32_t()> m_Create;
        int m_iError;
    };
    // Length 0 is an argument error for memory, but with a file it is accepted and the call goes
    // on to open or decode. An offset past the end counts as a failure to open, not as a bad
    // format.
    const SRow rows[] = {
        {"memory of no known format", [&] { return BASS_StreamCreateFile(1, noise.data(), 0, noise.size(), BASS_STREAM_PRESCAN); }, AUDIO_ERROR_FORMAT},
        {"memory of length 0", [&] { return BASS_StreamCreateFile(1, wave.data(), 0, 0, BASS_STREAM_PRESCAN); }, AUDIO_ERROR_ARGUMENT},
        {"null memory", [&] { return BASS_StreamCreateFile(1, nullptr, 0, 100, BASS_STREAM_PRESCAN); }, AUDIO_ERROR_ARGUMENT},
        {"unknown flags", [&] { return BASS_StreamCreateFile(1, wave.data(), 0, wave.size(), 0x4); }, AUDIO_ERROR_ARGUMENT},
        {"missing file", [&] { return BASS_StreamCreateFile(0, strMissing.c_str(), 0, 0, BASS_STREAM_PRESCAN); }, AUDIO_ERROR_FILE_OPEN},
        {"null path", [&] { return BASS_StreamCreateFile(0, nullptr, 0, 0, BASS_STREAM_PRESCAN); }, AUDIO_ERROR_FILE_OPEN},
        {"file offset past its end", [&] { return BASS_StreamCreateFile(0, strGarbage.c_str(), 1000, 0, BASS_STREAM_PRESCAN); }, AUDIO_ERROR_FILE_OPEN},
        {"broken file", [&] { return BASS_StreamCreateFile(0, strGarbage.c_str(), 0, 0, BASS_STREAM_PRESCAN); }, AUDIO_ERROR_FORMAT},
    };
    for (const SRow& row : rows)
    {
        EXPECT_EQ(row.m_Create(), 0u) << row.m_szName;
        EXPECT_EQ(BASS_ErrorGetCode(), row.m_iError) << row.m_szName;
    }
}

TEST_F(AudioLayerTest, FileStreamsReadTheGivenRange)
{
    AssetLoadingTest::CTempFolder folder;
    const std::vector<uint8_t> wave = ToneWave(22050, 1, 0.5, 440.0);
    const std::string strPrefix = "some leading bytes";
    // The wave lies between 18 leading bytes and some trailing ones, so a read from offset 0
    // wouldn't find a RIFF signature.
    const std::string strPath =
        folder.Write("tone.bin", strPrefix + std::string(wave.begin(), wave.end()) + "trailing").string();

    const uint32_t h = BASS_StreamCreateFile(0, strPath.c_str(), strPrefix.size(), wave.size(), BASS_STREAM_PRESCAN);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    // 11025 mono frames at 22050 Hz are exactly 0.5 s, so no tolerance is needed.
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, BASS_ChannelGetLength(h, BASS_POS_BYTE)), 0.5);
}

TEST_F(AudioLayerTest, ConversionsCountFramesOfTheStream)
{
    const uint32_t h = Stream(ToneWave(44100, 2, 1.0, 440.0));
    ASSERT_NE(h, 0u);
    // A frame is two 16-bit samples, 4 bytes, and half a second holds 22050 of them.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 0.5), 22050u * 4);
    // 0.1 has no exact binary form, yet the result must be a whole 4410 frames and not one less.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 0.1), 4410u * 4);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 2.0), 88200u * 4); // past the end is still a number
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, 44100u * 4), 1.0);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(h, 44100u * 4 + 3), 1.0); // part of a frame
    // Negative, NaN and infinite times have no byte position, so they give the failure value and
    // not a converted number.
    for (double dBad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, dBad), ~0ull) << dBad;
        EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_ARGUMENT);
    }
    // One frame past the end is refused, while the end itself, tried below, is a valid place to
    // seek to.
    EXPECT_EQ(BASS_ChannelSetPosition(h, BASS_ChannelGetLength(h, BASS_POS_BYTE) + 4, BASS_POS_BYTE), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_POSITION);
    EXPECT_EQ(BASS_ChannelSetPosition(h, ~0ull, BASS_POS_BYTE), 0);
    EXPECT_EQ(BASS_ChannelSetPosition(h, BASS_ChannelGetLength(h, BASS_POS_BYTE), BASS_POS_BYTE), 1);
    EXPECT_EQ(BASS_ChannelGetPosition(h, 77), ~0ull); // unknown mode
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_ARGUMENT);
    EXPECT_EQ(BASS_ChannelSetSync(h, 77, 0, &LogEnd, nullptr), 0u); // unknown sync type
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_ARGUMENT);
}

// The null output's clock is the wall clock: the position follows it while playing
// (behind it by the output's short queue), stops while paused, and a seek lands exactly.
TEST_F(AudioLayerTest, PlaybackFollowsRealTime)
{
    const uint32_t h = Stream(ToneWave(44100, 2, 5.0, 440.0));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_DOUBLE_EQ(Position(h), 0.0);

    // The clock starts before Play and is read again after Position. The elapsed time is thus
    // never shorter than the playing time, which the strict upper limit below depends on.
    const auto start = Clock::now();
    ASSERT_EQ(BASS_ChannelPlay(h, 0), 1);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PLAYING);
    SleepMs(300);
    const double dFirst = Position(h);
    const double dFirstElapsed = Seconds(Clock::now() - start);
    SleepMs(500);
    const double dSecond = Position(h);
    const double dSecondElapsed = Seconds(Clock::now() - start);
    EXPECT_NEAR(dFirst, dFirstElapsed, 0.15);
    EXPECT_LE(dFirst, dFirstElapsed); // never ahead of what can have been heard
    // Comparing two readings cancels the constant delay of the queue, so this checks the speed
    // alone.
    EXPECT_NEAR((dSecond - dFirst) / (dSecondElapsed - dFirstElapsed), 1.0, 0.15);

    ASSERT_EQ(BASS_ChannelPause(h), 1);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_PAUSED);
    SleepMs(150); // the queue plays out
    const double dPaused = Position(h);
    SleepMs(300);
    EXPECT_DOUBLE_EQ(Position(h), dPaused);

    // 3.0 s is exactly frame 132300, so the position can be compared without a tolerance while the
    // stream is paused.
    ASSERT_EQ(BASS_ChannelSetPosition(h, BASS_ChannelSeconds2Bytes(h, 3.0), BASS_POS_BYTE), 1);
    EXPECT_DOUBLE_EQ(Position(h), 3.0);
    const auto resumed = Clock::now();
    // With 0 as its second argument Play goes on from the position just set and doesn't start
    // over.
    ASSERT_EQ(BASS_ChannelPlay(h, 0), 1);
    SleepMs(400);
    EXPECT_NEAR(Position(h), 3.0 + Seconds(Clock::now() - resumed), 0.15);

    ASSERT_EQ(BASS_ChannelStop(h), 1);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    // A stopped stream has nothing to pause, unlike a bad handle, so the error is a different one.
    EXPECT_EQ(BASS_ChannelPause(h), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_NOT_PLAYING);
}

// A seek on a playing stream drops the null output's queue (about 43 ms): the position
// reads the new place at once and moves on from it in real time.
TEST_F(AudioLayerTest, SeekWhilePlayingMovesOnFromTheNewPlaceAtOnce)
{
    // The tone lasts 12 s, which leaves 2 s to play after the seek to 10 s.
    const uint32_t h = Stream(ToneWave(48000, 2, 12.0, 440.0));
    ASSERT_NE(h, 0u);
    const SSeekContinuity seek = MeasureSeekContinuity(h, 10.0);
    EXPECT_GE(seek.m_dAtOnce, 10.0);
    // 5 ms are 240 frames at 48000 Hz, the most the position may have moved by the first reading.
    EXPECT_LT(seek.m_dAtOnce, 10.005);
    EXPECT_GT(seek.m_dLag, -0.005); // never ahead of what can have been heard
    // The limit lies below the length of the queue, so a seek that waited for the old queue to
    // play out would show up here.
    EXPECT_LT(seek.m_dLag, 0.025);
}

TEST_F(AudioLayerTest, EndSyncRunsOnceOnTheLayersThread)
{
    SEndLog log;
    const uint32_t h = Stream(ToneWave(48000, 1, 0.2, 440.0));
    ASSERT_NE(BASS_ChannelSetSync(h, BASS_SYNC_END, 0, &LogEnd, &log), 0u);
    const auto start = Clock::now();
    ASSERT_EQ(BASS_ChannelPlay(h, 0), 1);
    // Polls with a limit of 5 s, so a callback that never comes fails the test and doesn't hang
    // it.
    while (log.m_iCalls == 0 && Clock::now() - start < std::chrono::seconds(5))
        SleepMs(2);
    const double dElapsed = Seconds(Clock::now() - start);
    ASSERT_EQ(log.m_iCalls, 1);
    // The sound lasts 0.2 s; 10 ms are allowed for rounding in the layer's timing.
    EXPECT_GE(dElapsed, 0.19); // not before the end can have been heard
    EXPECT_LT(dElapsed, 0.6);
    EXPECT_NE(log.m_Thread, std::this_thread::get_id());
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    // Waits for the length of the sound once more, to catch a callback that repeats.
    SleepMs(200);
    EXPECT_EQ(log.m_iCalls, 1);
}

TEST_F(AudioLayerTest, FreeEndsEveryStream)
{
    const uint32_t h = Stream(ToneWave(48000, 2, 1.0, 440.0));
    ASSERT_EQ(BASS_ChannelPlay(h, 0), 1);
    // Frees the layer while the stream is still playing, without stopping it first.
    ASSERT_EQ(BASS_Free(), 1);
    EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    // Started again so that the old handle meets a running layer. The error must then be about the
    // handle: handles don't stay valid from one Init to the next. It also gives TearDown a layer
    // to free.
    ASSERT_EQ(BASS_Init(AUDIO_DEVICE_NONE, 48000, 0, nullptr, nullptr), 1);
    EXPECT_EQ(BASS_ChannelPlay(h, 0), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_HANDLE);
}
