#pragma once

#include <cstdint>
#include <vector>

namespace Korvane {

// A display monitor's rectangle in desktop coordinates.
struct SMonitorRect
{
    int32_t m_iLeft = 0;
    int32_t m_iTop = 0;
    int32_t m_iRight = 0;
    int32_t m_iBottom = 0;
    bool m_bPrimary = false;

    int32_t GetWidth() const { return m_iRight - m_iLeft; }
    int32_t GetHeight() const { return m_iBottom - m_iTop; }
};

// The monitor at an index of the enumeration; false when there is none.
bool GetMonitorRect(const std::vector<SMonitorRect>& monitors, uint32_t index, SMonitorRect& out);

// The monitor a window goes to: -1 is the first primary one; any other
// setting is an index (negative ones count as too large), falling back to
// the first monitor. False when nothing fits.
bool ChooseTargetMonitor(const std::vector<SMonitorRect>& monitors, int monitorSetting, SMonitorRect& out);

} // namespace Korvane
