/*
 * Maps keys to time sources and binds two clocks to the chosen ones. Sources are registered first,
 * then selected, then read by Tick.
 */
#include "Application/kv_TimeSourceRegistry.h"

namespace Korvane {

void STimeSourceRegistry::Register(int key, ITimeSource* source)
{
    m_Sources[key] = source;
}

ITimeSource* STimeSourceRegistry::Find(int key) const
{
    const auto found = m_Sources.find(key);
    return found != m_Sources.end() ? found->second : nullptr;
}

void STimeSourceRegistry::SelectApplicationSource(int key)
{
    // A key registered with a null source counts as missing too, so the clock keeps its binding.
    if (ITimeSource* source = Find(key))
        m_ClockA.Bind(source);
}

ITimeSource* STimeSourceRegistry::SelectSequenceSource(int key)
{
    ITimeSource* source = Find(key);
    if (source)
        m_ClockB.Bind(source);
    return source;
}

void STimeSourceRegistry::Tick()
{
    m_ClockA.Tick();
    m_ClockB.Tick();
}

void RegisterTimeSources(STimeSourceRegistry& registry, ITimeSource* systemSource,
                         ITimeSource* musicSource)
{
    registry.Register(TIME_SOURCE_KEY_SYSTEM, systemSource);
    registry.Register(TIME_SOURCE_KEY_MUSIC, musicSource ? musicSource : systemSource);
    // Selection looks the key up, so it must follow registration; otherwise both clocks would stay
    // unbound.
    registry.SelectApplicationSource(TIME_SOURCE_KEY_SYSTEM);
    registry.SelectSequenceSource(TIME_SOURCE_KEY_SYSTEM);
}

} // namespace Korvane
