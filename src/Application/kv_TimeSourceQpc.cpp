/*
 * Reports the seconds since the last restart from the difference of two counter readings.
 */
#include "Application/kv_TimeSourceQpc.h"

#include "Application/kv_PerformanceCounter.h"

namespace Korvane {

CTimeSourceQpc::CTimeSourceQpc()
    : ITimeSource(TIME_SOURCE_SYSTEM),
      m_llFrequency(ReadPerformanceFrequency()),
      m_llStartCount(ReadPerformanceCounter())
{
}

double CTimeSourceQpc::GetTime()
{
    if (!m_bRunning)
        return 0.0;
    const int64_t elapsed = ReadPerformanceCounter() - m_llStartCount;
    // Converting before dividing keeps the fraction: 5,000,000 counts at 10,000,000 per second
    // give 0.5, not 0.
    return static_cast<double>(elapsed) / static_cast<double>(m_llFrequency);
}

void CTimeSourceQpc::Restart()
{
    m_llStartCount = ReadPerformanceCounter();
    m_bRunning = true;
}

void CTimeSourceQpc::Start()
{
    // Starting again does not resume: time counts from 0 once more.
    Restart();
}

void CTimeSourceQpc::Stop()
{
    m_bRunning = false;
}

CTimeSourceQpc& GetTimeSourceQpc()
{
    static CTimeSourceQpc source;
    return source;
}

} // namespace Korvane
