/*
 * Measures the time between frames from a bound time source; without a source, Tick, Start and
 * Stop do nothing.
 */
#include "Application/kv_Clock.h"

#include "Application/kv_TimeSource.h"

namespace Korvane {

void SClock::Bind(ITimeSource* source)
{
    m_pSource = source;
    if (m_pSource)
    {
        const double t = m_pSource->GetTime();
        m_dTime = t;
        // Starting from the source's current time keeps the first Tick from counting time that
        // passed before Bind.
        m_dPreviousTime = t;
    }
    m_dDelta = 0.0;
}

void SClock::Tick()
{
    if (!m_pSource)
        return;
    const double t = m_pSource->GetTime();
    ++m_ullFrames;
    m_dTime = t;
    // A source that jumps back (restart, seek) gives one frame of 0.
    m_dDelta = t > m_dPreviousTime ? t - m_dPreviousTime : 0.0;
    m_dPreviousTime = t;
}

void SClock::Start()
{
    if (m_pSource)
        m_pSource->Start();
}

void SClock::Stop()
{
    if (m_pSource)
        m_pSource->Stop();
}

} // namespace Korvane
