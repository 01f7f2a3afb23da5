#pragma once

#include "Audio/kv_AudioOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Korvane
{
    // An output without a device: it discards what it renders, but its clock runs in real
    // time and it renders ahead of that clock by a fixed lead, like a sound card with a
    // small queue. When its thread falls behind, the clock stalls as a starved card does.
    class CNullAudioOutput : public IAudioOutput
    {
    public:
        static constexpr uint32_t BLOCK_FRAMES = 256;
        static constexpr uint32_t LEAD_BLOCKS = 8;

        CNullAudioOutput() = default;
        ~CNullAudioOutput() override;

        bool Open(uint32_t uiRate, IAudioRenderer* pRenderer) override;
        void Close() override;
        uint64_t GetPlayedFrames() override;
        // The clock jumps ahead to ullRendered.
        void DropQueued(uint64_t ullRendered) override;

    private:
        void Run();
        uint64_t WallFrames(std::chrono::steady_clock::time_point now) const;

        uint32_t m_uiRate = 0;
        IAudioRenderer* m_pRenderer = nullptr;
        std::thread m_Thread;
        std::mutex m_Mutex;
        std::condition_variable m_Wake;
        bool m_bStop = false;
        std::chrono::steady_clock::time_point m_Start;
        // Frames the clock is behind the wall clock: lost while the thread was late, less
        // what a drop of the queue skipped ahead.
        int64_t m_llClockShift = 0;
        std::atomic<uint64_t> m_ullRendered{0};
        std::atomic<uint64_t> m_ullLastPlayed{0};
    };
}
