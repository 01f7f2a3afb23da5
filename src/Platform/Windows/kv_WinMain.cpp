#include "Application/kv_FrameReport.h"
#include "Application/kv_PerformanceCounter.h"
#include "Platform/Windows/kv_ApplicationPlayerWinAPI.h"
#include "Platform/Windows/kv_DebugOutputWin.h"

#include <windows.h>

namespace
{
    // Seconds from the process's creation to now: what the loader took before
    // the entry point.
    double SecondsSinceProcessCreation()
    {
        FILETIME created{};
        FILETIME exited{};
        FILETIME kernel{};
        FILETIME user{};
        FILETIME now{};
        if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
            return 0.0;
        GetSystemTimeAsFileTime(&now);
        const auto ticks = [](const FILETIME& time) { return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; };
        return ticks(now) > ticks(created) ? static_cast<double>(ticks(now) - ticks(created)) * 1e-7 : 0.0;
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Korvane::GetFrameReport().SetLaunch(Korvane::ReadPerformanceCounter(), SecondsSinceProcessCreation());
    // Assertion reports also go to the debugger's output; nothing is shown to the user.
    Korvane::InstallDebugOutputHook();
    Korvane::CApplicationPlayerWinAPI application("Quellory", instance);
    return application.Run();
}
