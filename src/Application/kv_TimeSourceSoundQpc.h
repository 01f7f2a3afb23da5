#pragma once

#include "Application/kv_TimeSource.h"

namespace Korvane {

// A sound-kind source that runs on the performance counter. Restart only
// moves the origin; it does not start a stopped source.
class CTimeSourceSoundQpc : public CSoundTimeSource
{
public:
    CTimeSourceSoundQpc();

    double GetTime() override;
    void Restart() override;
    void Start() override;
    void Stop() override;
    void SetSound(CSound* sound) override { m_pSound = sound; }

    bool IsRunning() const { return m_bRunning; }
    CSound* GetSound() const { return m_pSound; }

private:
    int64_t m_llStartCount = 0;
    double m_dSecondsPerTick;
    double m_dOffset = 0.0;
    bool m_bRunning = false;
    CSound* m_pSound = nullptr;
};

CTimeSourceSoundQpc& GetTimeSourceSoundQpc();

} // namespace Korvane
