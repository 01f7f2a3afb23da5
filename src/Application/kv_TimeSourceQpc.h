#pragma once

#include "Application/kv_TimeSource.h"

namespace Korvane {

// System time from the performance counter. Reads 0 until started and again
// once stopped: a stopped source does not hold its last time.
class CTimeSourceQpc : public ITimeSource
{
public:
    CTimeSourceQpc();

    double GetTime() override;
    void Restart() override;
    void Start() override;
    void Stop() override;

    bool IsRunning() const { return m_bRunning; }

private:
    bool m_bRunning = false;
    int64_t m_llFrequency;
    int64_t m_llStartCount;
};

// The one process-wide system time source (time-source key 1).
CTimeSourceQpc& GetTimeSourceQpc();

} // namespace Korvane
