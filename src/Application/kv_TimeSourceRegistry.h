#pragma once

#include "Application/kv_Clock.h"

#include <unordered_map>

namespace Korvane {

class ITimeSource;

// Keys under which the engine registers its time sources.
enum ETimeSourceKey : int
{
    TIME_SOURCE_KEY_SYSTEM = 1,
    TIME_SOURCE_KEY_MUSIC = 2,
};

// The engine's time sources by key and the two clocks they drive: clock A
// (application) and clock B (sequence, whose delta is the frame delta).
struct STimeSourceRegistry
{
    std::unordered_map<int, ITimeSource*> m_Sources; // not owned
    SClock m_ClockA;
    SClock m_ClockB;

    // A key already present gets the new source.
    void Register(int key, ITimeSource* source);
    // Null for a key that was never registered.
    ITimeSource* Find(int key) const;

    // An unregistered key leaves the clock as it was, so it never reads a
    // source that does not exist; SelectSequenceSource then returns null.
    void SelectApplicationSource(int key);
    ITimeSource* SelectSequenceSource(int key);

    void Tick();

    SClock& GetApplicationClock() { return m_ClockA; }
    SClock& GetSequenceClock() { return m_ClockB; }
};

// Key 1 is the system counter; key 2 the music source when there is one
// (audio ready), else the system counter again. Both clocks start on key 1.
void RegisterTimeSources(STimeSourceRegistry& registry, ITimeSource* systemSource,
                         ITimeSource* musicSource);

} // namespace Korvane
