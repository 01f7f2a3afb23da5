/*
 * Measures seconds from the performance counter while running and reports 0 while stopped. Start
 * and Restart both take the current count as the new origin, so time does not resume after Stop
 * but begins again.
 */
#include "Application/kv_TimeSourceSoundQpc.h"

#include "Application/kv_PerformanceCounter.h"

namespace Korvane {

CTimeSourceSoundQpc::CTimeSourceSoundQpc()
    : m_dSecondsPerTick(1.0 / static_cast<double>(ReadPerformanceFrequency()))
{
}

double CTimeSourceSoundQpc::GetTime()
{
    if (!m_bRunning)
        return 0.0;
    const int64_t elapsed = ReadPerformanceCounter() - m_llStartCount;
    // With 10,000,000 ticks per second, 25,000,000 elapsed ticks give 2.5 seconds.
    return static_cast<double>(elapsed) * m_dSecondsPerTick + m_dOffset;
}

void CTimeSourceSoundQpc::Restart()
{
    m_llStartCount = ReadPerformanceCounter();
}

void CTimeSourceSoundQpc::Start()
{
    m_llStartCount = ReadPerformanceCounter();
    m_bRunning = true;
}

void CTimeSourceSoundQpc::Stop()
{
    m_bRunning = false;
}

CTimeSourceSoundQpc& GetTimeSourceSoundQpc()
{
    static CTimeSourceSoundQpc source;
    return source;
}

} // namespace Korvane
