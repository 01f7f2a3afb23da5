/*
 * Collects the monitor rectangles through a Win32 callback. The address of a local vector travels
 * as the LPARAM, which works because the enumeration finishes before EnumDisplayMonitors returns.
 */
#include "Platform/Windows/kv_Monitors.h"

#include <windows.h>

namespace Korvane {

namespace {

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto* monitors = reinterpret_cast<std::vector<SMonitorRect>*>(data);
    MONITORINFO info = {};
    // GetMonitorInfoA needs the structure size set beforehand.
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info))
    {
        SMonitorRect rect;
        rect.m_iLeft = info.rcMonitor.left;
        rect.m_iTop = info.rcMonitor.top;
        rect.m_iRight = info.rcMonitor.right;
        rect.m_iBottom = info.rcMonitor.bottom;
        rect.m_bPrimary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        monitors->push_back(rect);
    }
    // TRUE continues the enumeration, even after a monitor that could not be read.
    return TRUE;
}

} // namespace

std::vector<SMonitorRect> EnumerateDisplayMonitors()
{
    std::vector<SMonitorRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

} // namespace Korvane
