#pragma once

#include <cstdint>

namespace Korvane {

class ITimeSource;

// A clock over a time source: the last time read, the delta since the
// previous tick (never negative) and the number of ticks.
struct SClock
{
    ITimeSource* m_pSource = nullptr; // not owned
    double m_dTime = 0.0;
    double m_dDelta = 0.0;
    uint64_t m_ullFrames = 0;
    double m_dPreviousTime = 0.0;

    // The first tick after a bind measures only the time since the bind.
    void Bind(ITimeSource* source);
    void Tick();
    void Start();
    void Stop();

    ITimeSource* GetSource() const { return m_pSource; }
    double GetTime() const { return m_dTime; }
    double GetDelta() const { return m_dDelta; }
    uint64_t GetFrames() const { return m_ullFrames; }
};

} // namespace Korvane
