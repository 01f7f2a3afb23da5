/*
 * Plays sounds made by the Bass factory, mainly on the null output, which runs in real time, and
 * checks what CBassSound and CTimeSourceBass report. The factory decodes the bytes into a stream
 * of the audio layer, the sound drives that stream by its handle, and the time source reads its
 * time from the sound bound to it. A failed decode leaves a silent sound with handle 0 rather than
 * a null pointer. Running positions are compared within a tolerance, and sounds are destroyed
 * before the layer is shut down.
 */
#include "Audio/kv_Audio.h"
#include "Audio/kv_AssetsFactoryAudioBass.h"
#include "Audio/kv_AudioLayer.h"
#include "Audio/kv_BassSound.h"
#include "Audio/kv_TimeSourceBass.h"

#include "Application/kv_Quit.h"
#include "kv_AudioTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace Korvane;
using namespace AudioTest;

namespace
{
    using Clock = std::chrono::steady_clock;

    double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
    void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    std::unique_ptr<CBassSound> MakeSound(std::vector<uint8_t> bytes)
    {
        CAssetsFactoryAudioBass factory;
        // The cast relies on this factory making CBassSound objects. The caller owns the result,
        // which outlives the local factory.
        return std::unique_ptr<CBassSound>(static_cast<CBassSound*>(factory.CreateSoundFromBytes(std::move(bytes))));
    }

    // Sounds on the null output, as the engine makes them.
    class BassSoundTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            InitAudioOnDevice(AUDIO_DEVICE_NONE);
            ASSERT_TRUE(IsAudioReady());
        }
        // A test's local sounds are gone by the time this runs, so their streams are freed while
        // the layer still exists.
        void TearDown() override { ShutdownAudio(); }
    };
}

TEST(AudioStartTest, FactoryExistsWhetherOrNotTheLayerStarts)
{
    // The layer fails to start with this device, yet the factory exists, so callers can make
    // sounds without asking whether audio works.
    InitAudioOnDevice(-5);
    EXPECT_FALSE(IsAudioReady());
    ASSERT_NE(GetAssetsFactoryAudio(), nullptr);
    std::unique_ptr<CSound> pSound(GetAssetsFactoryAudio()->CreateSoundFromBytes(ToneWave(48000, 2, 0.5, 440.0)));
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(static_cast<CBassSound*>(pSound.get())->GetStreamHandle(), 0u); // silent
    EXPECT_EQ(pSound->GetKind(), ASSET_KIND_SOUND);
    pSound.reset();
    ShutdownAudio();
    EXPECT_EQ(GetAssetsFactoryAudio(), nullptr);

    InitAudioOnDevice(AUDIO_DEVICE_NONE);
    EXPECT_TRUE(IsAudioReady());
    ShutdownAudio();
    EXPECT_FALSE(IsAudioReady());
    EXPECT_EQ(BASS_ChannelPlay(1, 0), 0);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_NOT_INITIALISED); // the layer is freed
}

// Starting audio again while it runs keeps it running: streams made before and after play.
TEST(AudioStartTest, SecondStartChangesNothing)
{
    InitAudioOnDevice(AUDIO_DEVICE_NONE);
    ASSERT_TRUE(IsAudioReady());
    CAssetsFactoryAudio* pFactory = GetAssetsFactoryAudio();
    auto pBefore = MakeSound(ToneWave(48000, 2, 0.5, 440.0));
    InitAudioOnDevice(AUDIO_DEVICE_NONE);
    EXPECT_TRUE(IsAudioReady());
    EXPECT_EQ(GetAssetsFactoryAudio(), pFactory);
    auto pAfter = MakeSound(ToneWave(48000, 2, 0.5, 440.0));
    EXPECT_NE(pAfter->GetStreamHandle(), 0u);
    // Made before the second start, so its handle would be dead here if that start had rebuilt the
    // layer.
    pBefore->Play();
    EXPECT_TRUE(pBefore->IsPlaying());
    pBefore.reset();
    pAfter.reset();
    // One shutdown ends audio after two starts: starts are not counted.
    ShutdownAudio();
    EXPECT_FALSE(IsAudioReady());
}

#ifndef _WIN32
// The host build has no sound device: its default output is the silent real-time one.
TEST(AudioStartTest, DefaultDeviceOnTheHostIsTheNullOutput)
{
    InitAudio();
    EXPECT_TRUE(IsAudioReady());
    ShutdownAudio();
}
#endif

// Whatever went wrong in making the stream, the sound exists, does nothing and reports 0.
TEST_F(BassSoundTest, SilentSoundDoesNothing)
{
    CAssetsFactoryAudioBass factory;
    AssetLoadingTest::CTempFolder folder;
    const std::vector<uint8_t> noise(64, 7);
    std::vector<std::unique_ptr<CSound>> sounds;
    // Four ways to fail: bytes in no known format, no bytes, the same noise borrowed from memory,
    // and a file that does not exist.
    sounds.emplace_back(factory.CreateSoundFromBytes(std::vector<uint8_t>(noise)));
    sounds.emplace_back(factory.CreateSoundFromBytes({}));
    sounds.emplace_back(factory.CreateSoundFromMemory(noise.data(), noise.size()));
    sounds.emplace_back(factory.CreateSoundFromFile((folder.Get() / "missing.ogg").string()));
    for (auto& pSound : sounds)
    {
        ASSERT_NE(pSound, nullptr);
        CBassSound& sound = static_cast<CBassSound&>(*pSound);
        EXPECT_EQ(sound.GetStreamHandle(), 0u);
        const auto start = Clock::now();
        sound.Play();
        sound.PlayFrom(1.0);
        sound.Resume();
        sound.Seek(2.0);
        sound.SetEndSync();
        sound.Pause();
        sound.Stop();
        // Play normally waits for the position to move. With no stream to wait for, none of these
        // calls may spend that time.
        EXPECT_LT(Seconds(Clock::now() - start), 0.1);
        EXPECT_EQ(sound.GetSyncHandle(), 0u);
        EXPECT_DOUBLE_EQ(sound.GetLength(), 0.0);
        EXPECT_DOUBLE_EQ(sound.GetPosition(), 0.0);
        EXPECT_DOUBLE_EQ(sound.GetPositionSafe(), 0.0);
        EXPECT_FALSE(sound.IsPlaying());
    }
}

TEST_F(BassSoundTest, PlayReturnsOnceThePositionMoves)
{
    auto pSound = MakeSound(ToneWave(44100, 2, 1.5, 440.0));
    ASSERT_NE(pSound->GetStreamHandle(), 0u);
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 1.5);
    pSound->Play();
    EXPECT_TRUE(pSound->IsPlaying());
    EXPECT_GT(pSound->GetPosition(), 0.0);
    EXPECT_LT(pSound->GetPosition(), 0.2);
}

TEST_F(BassSoundTest, PlayFromStartsAtTheGivenTime)
{
    auto pSound = MakeSound(ToneWave(48000, 2, 3.0, 440.0));
    const auto start = Clock::now();
    pSound->PlayFrom(2.0);
    EXPECT_LT(Seconds(Clock::now() - start), 0.05); // off 0, so no wait
    EXPECT_NEAR(pSound->GetPosition(), 2.0, 0.01);
    SleepMs(300);
    // The null output keeps real time, so the expected position is the start plus the time that
    // has passed; 0.15 s allows for scheduling.
    EXPECT_NEAR(pSound->GetPosition(), 2.0 + Seconds(Clock::now() - start), 0.15);
}

TEST_F(BassSoundTest, SeekWhilePausedThenResumeGoesOnFromThere)
{
    auto pSound = MakeSound(ToneWave(22050, 1, 12.0, 440.0));
    pSound->Play();
    SleepMs(100);
    pSound->Pause();
    EXPECT_FALSE(pSound->IsPlaying());
    pSound->Seek(10.0);
    // A seek shows at once even while paused, and exactly: 10 s are 220500 whole frames at 22050
    // Hz.
    EXPECT_DOUBLE_EQ(pSound->GetPosition(), 10.0);
    SleepMs(100);
    EXPECT_DOUBLE_EQ(pSound->GetPosition(), 10.0);
    const auto resumed = Clock::now();
    pSound->Resume();
    SleepMs(300);
    EXPECT_TRUE(pSound->IsPlaying());
    EXPECT_NEAR(pSound->GetPosition(), 10.0 + Seconds(Clock::now() - resumed), 0.15);
}

// An empty stream ends as soon as it plays, so Play does not wait for a position that
// never comes.
TEST_F(BassSoundTest, EmptySoundDoesNotHoldPlay)
{
    // A well-formed WAV (format 1, stereo, 48000 Hz, 16 bits) with no samples. It decodes, so
    // unlike a broken file it has a stream.
    auto pSound = MakeSound(Riff({Chunk("fmt ", FormatBody(1, 2, 48000, 16)), Chunk("data", {})}));
    ASSERT_NE(pSound->GetStreamHandle(), 0u);
    const auto start = Clock::now();
    pSound->Play();
    EXPECT_LT(Seconds(Clock::now() - start), 0.5);
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.0);
}

TEST_F(BassSoundTest, DestructionFreesTheStreamAndItsSync)
{
    auto pSound = MakeSound(ToneWave(48000, 2, 1.0, 440.0));
    const uint32_t hStream = pSound->GetStreamHandle();
    pSound->SetEndSync();
    const uint32_t hFirstSync = pSound->GetSyncHandle();
    ASSERT_NE(hFirstSync, 0u);
    // A second call must give up the first sync, or the end would be reported twice.
    pSound->SetEndSync();
    EXPECT_NE(pSound->GetSyncHandle(), hFirstSync);
    EXPECT_EQ(BASS_ChannelRemoveSync(hStream, hFirstSync), 0); // arming again replaced it
    pSound->Play();
    pSound.reset();
    // Stopped is also the answer for an unknown handle, so the error code is what proves the
    // stream is gone.
    EXPECT_EQ(BASS_ChannelIsActive(hStream), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), AUDIO_ERROR_HANDLE);
}

// The stream decodes the file when it is made, so the sound keeps no copy of the encoded
// bytes it was given, whether they decoded or not, and still plays.
TEST_F(BassSoundTest, FactoryFreesTheEncodedCopyOnceDecoded)
{
    CAssetsFactoryAudioBass factory;
    const std::vector<uint8_t> wave = ToneWave(48000, 2, 0.25, 440.0);
    std::unique_ptr<CBassSound> pOwned(static_cast<CBassSound*>(factory.CreateSoundFromBytes(std::vector<uint8_t>(wave))));
    // Cut off inside the WAV header, so decoding fails.
    std::unique_ptr<CBassSound> pBroken(
        static_cast<CBassSound*>(factory.CreateSoundFromBytes(std::vector<uint8_t>(wave.begin(), wave.begin() + 20))));
    std::unique_ptr<CBassSound> pBorrowed(static_cast<CBassSound*>(factory.CreateSoundFromMemory(wave.data(), wave.size())));
    EXPECT_TRUE(pOwned->GetBytes().empty());
    // Capacity and not just size: a cleared vector is empty but may keep its memory.
    EXPECT_EQ(pOwned->GetBytes().capacity(), 0u);
    EXPECT_EQ(pBroken->GetBytes().capacity(), 0u);
    EXPECT_EQ(pBroken->GetStreamHandle(), 0u);
    EXPECT_TRUE(pBorrowed->GetBytes().empty());
    EXPECT_DOUBLE_EQ(pOwned->GetLength(), 0.25);
    EXPECT_DOUBLE_EQ(pBorrowed->GetLength(), 0.25);
    pOwned->Play();
    EXPECT_TRUE(pOwned->IsPlaying());
    EXPECT_GT(pOwned->GetPosition(), 0.0);
}

// The end of the music raises the quit flag from the layer's thread. Run apart, as the
// flag is never lowered again in a process.
TEST(BassSoundEndTest, EndOfStreamRequestsQuit)
{
    // The child process runs the binary anew instead of going on from a fork of a process that may
    // have had audio threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The 0.2 s tone should raise the flag well within the 5 s limit. The exit code is 0 only if
    // the flag was down after Play and up after the wait, so a flag set too early fails as well.
    // _Exit ends the child without running exit handlers or destructors of static objects.
    EXPECT_EXIT(
        {
            InitAudioOnDevice(AUDIO_DEVICE_NONE);
            auto pSound = MakeSound(ToneWave(48000, 2, 0.2, 440.0));
            pSound->SetEndSync();
            pSound->Play();
            const bool bBefore = IsQuitRequested();
            const auto start = Clock::now();
            while (!IsQuitRequested() && Clock::now() - start < std::chrono::seconds(5))
                SleepMs(5);
            const bool bAfter = IsQuitRequested();
            pSound.reset();
            ShutdownAudio();
            std::_Exit(!bBefore && bAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A stream whose position never moves (its output never plays) holds Play only up to the limit.
TEST(BassSoundStartWaitTest, WaitIsBounded)
{
    // Nothing drives this output, so no frame is heard and the position stays at 0.
    auto pOutput = std::make_unique<CManualAudioOutput>();
    ASSERT_EQ(InitAudioLayerWithOutput(std::move(pOutput), 48000), 1);
    {
        // Kept in a scope of its own, so the sound frees its stream before BASS_Free.
        auto pSound = MakeSound(ToneWave(48000, 2, 1.0, 440.0));
        ASSERT_NE(pSound->GetStreamHandle(), 0u);
        const auto start = Clock::now();
        pSound->Play();
        const double dWaited = Seconds(Clock::now() - start);
        // The 10 percent below the limit allow for timer rounding, the extra second above it for a
        // busy machine.
        EXPECT_GE(dWaited, CBassSound::START_WAIT_LIMIT_MS / 1000.0 * 0.9);
        EXPECT_LT(dWaited, CBassSound::START_WAIT_LIMIT_MS / 1000.0 + 1.0);
        // Running out of time ends the wait, not the playback.
        EXPECT_TRUE(pSound->IsPlaying());
    }
    BASS_Free();
}

class TimeSourceBassTest : public BassSoundTest
{
};

TEST_F(TimeSourceBassTest, FollowsTheBoundSoundOnlyWhileStarted)
{
    CTimeSourceBass source;
    EXPECT_EQ(source.GetKind(), TIME_SOURCE_SOUND);
    auto pSound = MakeSound(ToneWave(48000, 2, 0.6, 440.0));
    source.SetSound(pSound.get());
    EXPECT_EQ(source.GetStreamHandle(), pSound->GetStreamHandle());

    pSound->Play();
    SleepMs(150);
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0); // not started
    source.Start();
    const double dPlaying = source.GetTime();
    EXPECT_GT(dPlaying, 0.05);
    // The two positions are read one after the other while the sound plays, so they may differ
    // slightly.
    EXPECT_NEAR(dPlaying, pSound->GetPosition(), 0.02);

    pSound->Pause();
    SleepMs(100);
    const double dPaused = source.GetTime();
    EXPECT_GT(dPaused, 0.0); // a paused stream gives its paused position
    SleepMs(100);
    EXPECT_DOUBLE_EQ(source.GetTime(), dPaused);

    source.Stop();
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0);

    // Restart moves the sound itself back to 0. It is still paused, so the time reads exactly 0
    // although the source is started.
    source.Restart(); // back to the start, and started
    EXPECT_TRUE(source.IsStarted());
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0);
    pSound->Resume();
    const auto start = Clock::now();
    while (pSound->IsPlaying() && Clock::now() - start < std::chrono::seconds(5))
        SleepMs(5);
    EXPECT_FALSE(pSound->IsPlaying());
    // Unlike a pause, the end makes the source read 0 and not the last position.
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0); // stopped at its end
}

TEST_F(TimeSourceBassTest, WithoutAPlayableSoundItReadsZero)
{
    CTimeSourceBass source;
    source.Start();
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0);
    // A sound of the base class has no stream, so binding it must count as having none instead of
    // being used as a CBassSound.
    CSound plainSound;
    source.SetSound(&plainSound);
    EXPECT_EQ(source.GetStreamHandle(), 0u);
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0);
    auto pSilent = MakeSound({1, 2, 3});
    source.SetSound(pSilent.get());
    source.Restart();
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0);
    source.SetSound(nullptr);
    EXPECT_DOUBLE_EQ(source.GetTime(), 0.0);
}

TEST(TimeSourceBassGlobalTest, OneInstanceForTheProcess)
{
    EXPECT_EQ(&GetTimeSourceBass(), &GetTimeSourceBass());
    // The instance is shared by the whole process, so this holds as long as no earlier test starts
    // it; the tests above use sources of their own.
    EXPECT_FALSE(GetTimeSourceBass().IsStarted());
}
