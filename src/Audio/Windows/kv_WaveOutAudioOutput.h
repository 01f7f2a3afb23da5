#pragma once

#include "Audio/kv_AudioOutput.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace Korvane
{
    // The waveOut back end: a ring of blocks refilled from its own thread as the device
    // returns them. The played position is the device's own (waveOutGetPosition), capped
    // by the wall clock from the first block on, so a device that swallows samples
    // faster than real time (a null sink) neither races the music ahead nor makes the
    // thread render faster than real time.
    class CWaveOutAudioOutput : public IAudioOutput
    {
    public:
        static constexpr uint32_t BLOCK_FRAMES = 1024;
        static constexpr uint32_t BLOCK_COUNT = 8;

        explicit CWaveOutAudioOutput(UINT uiDeviceId);
        ~CWaveOutAudioOutput() override;

        bool Open(uint32_t uiRate, IAudioRenderer* pRenderer) override;
        void Close() override;
        uint64_t GetPlayedFrames() override;
        // Resets the device (it hands every block back) and skips a block rendered before
        // the drop that has not been written yet.
        void DropQueued(uint64_t ullRendered) override;

    private:
        void Run();
        uint64_t WallFrames(std::chrono::steady_clock::time_point now) const;

        UINT m_uiDeviceId;
        uint32_t m_uiRate = 0;
        IAudioRenderer* m_pRenderer = nullptr;
        HWAVEOUT m_hWaveOut = nullptr;
        HANDLE m_hEvent = nullptr;
        WAVEHDR m_Headers[BLOCK_COUNT] = {};
        std::vector<int16_t> m_Blocks[BLOCK_COUNT];
        bool m_bSubmitted[BLOCK_COUNT] = {};
        std::thread m_Thread;
        std::atomic<bool> m_bStop{false};

        // Guards the device calls and the position state below.
        std::mutex m_DeviceMutex;
        uint64_t m_ullWritten = 0;
        DWORD m_dwLastDeviceSamples = 0;
        uint64_t m_ullDeviceFrames = 0;
        bool m_bAnchored = false;
        std::chrono::steady_clock::time_point m_Anchor;
        uint64_t m_ullLastPlayed = 0;
        uint64_t m_ullDroppedUpTo = 0; // frames before this one are never written
    };
}
