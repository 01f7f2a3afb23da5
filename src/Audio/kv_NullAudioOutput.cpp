/*
 * Plays to no device: a thread renders blocks and discards them, while the steady clock decides
 * how many frames count as played. A shift corrects that clock when rendering runs late or queued
 * frames are dropped. The mutex guards the shift, the stop flag and the last reported count, and
 * is released around renderer calls because the renderer may call back holding its own lock.
 */
#include "Audio/kv_NullAudioOutput.h"

namespace Korvane
{
    CNullAudioOutput::~CNullAudioOutput()
    {
        Close();
    }

    bool CNullAudioOutput::Open(uint32_t uiRate, IAudioRenderer* pRenderer)
    {
        if (m_Thread.joinable() || uiRate == 0 || !pRenderer)
            return false;
        m_uiRate = uiRate;
        m_pRenderer = pRenderer;
        m_bStop = false;
        m_llClockShift = 0;
        m_ullRendered = 0;
        m_ullLastPlayed = 0;
        m_Start = std::chrono::steady_clock::now();
        // Started last, so the thread sees all the fields set above.
        m_Thread = std::thread([this] { Run(); });
        return true;
    }

    void CNullAudioOutput::Close()
    {
        if (!m_Thread.joinable())
            return;
        {
            // Setting the flag under the mutex keeps Run from missing the wake between its check
            // and its sleep.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }

    uint64_t CNullAudioOutput::WallFrames(std::chrono::steady_clock::time_point now) const
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_Start).count();
        // At 48000, 10 ms is 480 frames before the shift. Callers hold the mutex, which guards the
        // shift.
        const int64_t llFrames = static_cast<int64_t>(static_cast<long double>(ns) * m_uiRate / 1e9L) - m_llClockShift;
        return llFrames > 0 ? static_cast<uint64_t>(llFrames) : 0;
    }

    void CNullAudioOutput::DropQueued(uint64_t ullRendered)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint64_t ullWall = WallFrames(std::chrono::steady_clock::now());
        // With 2000 rendered and the clock at 1500, the shift falls by 500 and the clock reads
        // 2000.
        if (ullRendered > ullWall)
            m_llClockShift -= static_cast<int64_t>(ullRendered - ullWall);
    }

    uint64_t CNullAudioOutput::GetPlayedFrames()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        uint64_t ullPlayed = WallFrames(std::chrono::steady_clock::now());
        const uint64_t ullRendered = m_ullRendered.load();
        if (ullPlayed > ullRendered)
            ullPlayed = ullRendered;
        if (ullPlayed < m_ullLastPlayed)
            ullPlayed = m_ullLastPlayed;
        m_ullLastPlayed = ullPlayed;
        return ullPlayed;
    }

    void CNullAudioOutput::Run()
    {
        std::vector<int16_t> block(BLOCK_FRAMES * 2);
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_bStop)
        {
            const uint64_t ullWall = WallFrames(std::chrono::steady_clock::now());
            const uint64_t ullRendered = m_ullRendered.load();
            // With 960 rendered and the clock at 1000, the shift grows by 40, so lateness delays
            // frames instead of skipping them.
            if (ullWall > ullRendered)
                m_llClockShift += static_cast<int64_t>(ullWall - ullRendered); // late: the clock waits for the samples
            // GetPlayedFrames takes this mutex itself, and it is not recursive.
            lock.unlock();

            const uint64_t ullPlayed = GetPlayedFrames();
            while (m_ullRendered.load() < ullPlayed + static_cast<uint64_t>(BLOCK_FRAMES) * LEAD_BLOCKS)
            {
                m_pRenderer->Render(block.data(), BLOCK_FRAMES);
                // Counted only after rendering, so an unfinished block is never reported as
                // played.
                m_ullRendered += BLOCK_FRAMES;
            }
            m_pRenderer->OnPlayed(ullPlayed);

            lock.lock();
            m_Wake.wait_for(lock, std::chrono::milliseconds(2), [this] { return m_bStop; });
        }
    }
}
