/*
 * Picks a monitor rectangle by index or primary flag, writing the result only on success.
 */
#include "Application/kv_MonitorChoice.h"

namespace Korvane {

bool GetMonitorRect(const std::vector<SMonitorRect>& monitors, uint32_t index, SMonitorRect& out)
{
    if (index >= monitors.size())
        return false;
    out = monitors[index];
    return true;
}

bool ChooseTargetMonitor(const std::vector<SMonitorRect>& monitors, int monitorSetting, SMonitorRect& out)
{
    if (monitorSetting == -1)
    {
        for (const SMonitorRect& monitor : monitors)
        {
            if (monitor.m_bPrimary)
            {
                out = monitor;
                return true;
            }
        }
        return false;
    }
    // The cast turns -2 into 4294967294, beyond the list, so index 0 is tried next; with an empty
    // list both lookups fail.
    return GetMonitorRect(monitors, static_cast<uint32_t>(monitorSetting), out) || GetMonitorRect(monitors, 0, out);
}

} // namespace Korvane
