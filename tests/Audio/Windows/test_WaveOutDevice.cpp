// The waveOut back end under the system's sound output. What these tests may expect comes
// from the environment of the run:
//   KV_AUDIO_EXPECT   "device": a sound device must exist; "none": none may exist; unset: either.
//   KV_AUDIO_CAPTURE  the raw file (16-bit, 48000 Hz, stereo) into which the device writes what
//                     it plays, as the ALSA "file" device of tests/e2e/audio_device.sh does.

#include "Application/kv_TimeSourceQpc.h"
#include "Application/kv_TimeSourceRegistry.h"
#include "Audio/kv_AssetsFactoryAudio.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_AudioLayer.h"
#include "Audio/kv_BassSound.h"
#include "Audio/kv_SoundReader.h"
#include "Audio/kv_TimeSourceBass.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"

#include "../kv_AudioTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"
#include "support/kv_BuiltPackage.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

using namespace Korvane;
using namespace AudioTest;

namespace
{
    using Clock = std::chrono::steady_clock;

    double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

    std::string Env(const char* szName)
    {
        const char* sz = std::getenv(szName);
        return sz ? sz : "";
    }

    // A host path handed in by the run, as a path this process can open.
    std::string WindowsPath(std::string strPath)
    {
        if (!strPath.empty() && strPath[0] == '/')
            strPath = "Z:" + strPath;
        return strPath;
    }

    std::vector<int16_t> ReadCapture(const std::string& strPath)
    {
        std::ifstream file(strPath, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<int16_t> frames(bytes.size() / 4 * 2);
        std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
        return frames;
    }

    struct SEnd
    {
        std::atomic<bool> m_bEnded{false};
        std::atomic<double> m_dAt{0.0};
        Clock::time_point m_Start;
    };

    void OnEnd(uint32_t, uint32_t, uint32_t, void* pUser)
    {
        auto* p = static_cast<SEnd*>(pUser);
        p->m_dAt = Seconds(Clock::now() - p->m_Start);
        p->m_bEnded = true;
    }
}

TEST(WaveOutDeviceTest, InitFollowsTheDevicesThereAreAndTheEngineFallsBack)
{
    const UINT uiDevices = waveOutGetNumDevs();
    const std::string strExpect = Env("KV_AUDIO_EXPECT");
    if (strExpect == "device")
    {
        ASSERT_GT(uiDevices, 0u) << "the run defines a sound device";
    }
    if (strExpect == "none")
    {
        ASSERT_EQ(uiDevices, 0u) << "the run defines no sound device";
    }

    InitAudio();
    const int iError = BASS_ErrorGetCode();
    EXPECT_EQ(IsAudioReady(), uiDevices > 0);
    ASSERT_NE(GetAssetsFactoryAudio(), nullptr); // made either way

    // Key 2 is the music when audio is ready, else the performance counter.
    STimeSourceRegistry registry;
    RegisterTimeSources(registry, &GetTimeSourceQpc(), IsAudioReady() ? &GetTimeSourceBass() : nullptr);
    if (IsAudioReady())
    {
        EXPECT_EQ(registry.Find(TIME_SOURCE_KEY_MUSIC), &GetTimeSourceBass());
    }
    else
    {
        EXPECT_EQ(iError, AUDIO_ERROR_DEVICE);
        EXPECT_EQ(registry.Find(TIME_SOURCE_KEY_MUSIC), &GetTimeSourceQpc());
        // Sounds are still made, silent.
        std::unique_ptr<CSound> pSound(GetAssetsFactoryAudio()->CreateSoundFromBytes(ToneWave(48000, 2, 0.5, 1000.0)));
        ASSERT_NE(pSound, nullptr);
        const auto start = Clock::now();
        pSound->Play();
        EXPECT_LT(Seconds(Clock::now() - start), 0.1);
        EXPECT_FALSE(pSound->IsPlaying());
        EXPECT_DOUBLE_EQ(pSound->GetLength(), 0.0);
    }
    ShutdownAudio();
}

// A one-second 1 kHz tone read from a package plays through the device: its position
// follows real time, its end is reported once it has been played, and (with a capture
// file) the tone is in what went out, at 1 kHz although the file is 44.1 kHz and the
// device 48 kHz.
TEST(WaveOutDeviceTest, PackagedToneGoesOutInRealTime)
{
    if (waveOutGetNumDevs() == 0)
        GTEST_SKIP() << "no sound device in this run";

    AssetLoadingTest::CTempFolder folder;
    const std::vector<uint8_t> wave = ToneWave(44100, 2, 1.0, 1000.0, 0.5);
    const auto pakPath = folder.Write("Tone.dat", AssetLoadingTest::MakePackage(
                                                      {{"Assets\\Sounds\\Tone.script", "SOUND Tone\n{\n FILENAME = tone.wav\n}\n"},
                                                       {"Assets\\Sounds\\tone.wav", std::string(wave.begin(), wave.end())}}));
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(pakPath.string()));

    InitAudio();
    ASSERT_TRUE(IsAudioReady());
    CScript script;
    OpenScript(&pak, "Assets\\Sounds\\Tone.script", script, std::string());
    std::unique_ptr<CSound> pSound(ReadSound(script, script.GetEntity("SOUND", 0), "Assets\\Sounds\\Tone.script", &pak));
    ASSERT_NE(pSound, nullptr);
    ASSERT_DOUBLE_EQ(pSound->GetLength(), 1.0);
    const uint32_t hStream = static_cast<CBassSound*>(pSound.get())->GetStreamHandle();

    SEnd end;
    ASSERT_NE(BASS_ChannelSetSync(hStream, BASS_SYNC_END, 0, &OnEnd, &end), 0u);
    end.m_Start = Clock::now();
    pSound->Play();
    const double dStarted = Seconds(Clock::now() - end.m_Start);
    EXPECT_LT(dStarted, 0.5);
    EXPECT_GT(pSound->GetPosition(), 0.0);

    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const double dFirst = pSound->GetPosition();
    const double dFirstAt = Seconds(Clock::now() - end.m_Start);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double dSecond = pSound->GetPosition();
    const double dSecondAt = Seconds(Clock::now() - end.m_Start);
    EXPECT_LE(dFirst, dFirstAt);
    EXPECT_NEAR(dFirst, dFirstAt - dStarted, 0.15);
    EXPECT_NEAR((dSecond - dFirst) / (dSecondAt - dFirstAt), 1.0, 0.15);

    while (!end.m_bEnded && Clock::now() - end.m_Start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(end.m_bEnded);
    EXPECT_GE(end.m_dAt, 0.95);
    EXPECT_LT(end.m_dAt, 2.0);
    EXPECT_FALSE(pSound->IsPlaying());
    pSound.reset();
    ShutdownAudio();

    const std::string strCapture = Env("KV_AUDIO_CAPTURE");
    if (strCapture.empty())
        return;
    std::vector<int16_t> frames;
    for (int i = 0; i < 50; ++i) // the device may close a moment after the layer
    {
        frames = ReadCapture(WindowsPath(strCapture));
        if (frames.size() / 2 > 48000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The tone in 10 ms windows. A device that takes samples faster than real time gets
    // short runs of silence between them, so a few windows are cut. A tone left at the
    // file's rate would sound at 1088 Hz and measure under 0.07 here.
    const size_t uiWindow = 480;
    int iToneWindows = 0;
    double dToneSum = 0.0;
    for (size_t first = 0; first + uiWindow <= frames.size() / 2; first += uiWindow)
    {
        const double dLevel = ToneLevel(frames, first, uiWindow, 0, 1000.0, 48000.0);
        if (dLevel < 0.4)
            continue;
        ++iToneWindows;
        dToneSum += dLevel;
        EXPECT_NEAR(ToneLevel(frames, first, uiWindow, 1, 1000.0, 48000.0), dLevel, 0.05);
    }
    EXPECT_GE(iToneWindows, 80);
    EXPECT_LE(iToneWindows, 101);
    if (iToneWindows > 0)
    {
        EXPECT_NEAR(dToneSum / iToneWindows, 0.5, 0.05);
    }
}

// A seek on a playing stream drops the device's queue (four blocks, about 85 ms): the
// position reads the new place at once and moves on from it in real time.
TEST(WaveOutDeviceTest, SeekWhilePlayingMovesOnFromTheNewPlaceAtOnce)
{
    if (waveOutGetNumDevs() == 0)
        GTEST_SKIP() << "no sound device in this run";
    InitAudio();
    ASSERT_TRUE(IsAudioReady());
    const std::vector<uint8_t> wave = ToneWave(48000, 2, 12.0, 440.0);
    const uint32_t h = BASS_StreamCreateFile(1, wave.data(), 0, wave.size(), BASS_STREAM_PRESCAN);
    ASSERT_NE(h, 0u);
    const SSeekContinuity seek = MeasureSeekContinuity(h, 10.0, 0.2);
    EXPECT_GE(seek.m_dAtOnce, 10.0);
    EXPECT_LT(seek.m_dAtOnce, 10.005);
    EXPECT_GT(seek.m_dLag, -0.005);
    EXPECT_LT(seek.m_dLag, 0.04);
    BASS_StreamFree(h);
    ShutdownAudio();
}

// The sample production's package carries the generated music under its SOUND script.
TEST(SamplePackageMusicTest, MusicIsInThePackageAndPlays)
{
    CPakReader pak;
    if (!pak.OpenPackage(KorvaneTest::SamplePackagePath()))
        GTEST_SKIP() << "the sample package is not built";

    InitAudioOnDevice(AUDIO_DEVICE_NONE);
    CScript script;
    OpenScript(&pak, "Assets\\Sounds\\Music.script", script, std::string());
    std::unique_ptr<CSound> pSound(ReadSound(script, script.GetEntity("SOUND", 0), "Assets\\Sounds\\Music.script", &pak));
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pSound->GetName(), "Music");
    EXPECT_DOUBLE_EQ(pSound->GetLength(), 60.0);
    pSound->PlayFrom(12.0);
    EXPECT_TRUE(pSound->IsPlaying());
    EXPECT_GE(pSound->GetPosition(), 12.0);
    pSound.reset();
    ShutdownAudio();
}
