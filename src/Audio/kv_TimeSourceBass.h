#pragma once

#include "Application/kv_TimeSource.h"

#include <cstdint>

namespace Korvane
{
    // The music clock: the playing position of one stream, in seconds.
    class CTimeSourceBass : public CSoundTimeSource
    {
    public:
        CTimeSourceBass() = default;

        // 0.0 unless started and the stream is not stopped; the last value read when the
        // position query fails; a paused stream gives its paused position.
        double GetTime() override;
        // Back to the stream's start, and started.
        void Restart() override;
        void Start() override { m_bStarted = true; }
        void Stop() override { m_bStarted = false; }
        // Follows the sound's stream (none for null or a sound of another kind).
        void SetSound(CSound* pSound) override;

        bool IsStarted() const { return m_bStarted; }
        uint32_t GetStreamHandle() const { return m_hStream; }

    private:
        bool m_bStarted = false;
        uint32_t m_hStream = 0;
        double m_dLastTime = 0.0;
    };

    CTimeSourceBass& GetTimeSourceBass();
}
