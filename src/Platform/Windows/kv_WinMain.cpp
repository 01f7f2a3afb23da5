#include "Platform/Windows/kv_ApplicationPlayerWinAPI.h"
#include "Platform/Windows/kv_DebugOutputWin.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Assertion reports also go to the debugger's output; nothing is shown to the user.
    Korvane::InstallDebugOutputHook();
    Korvane::CApplicationPlayerWinAPI application("Quellory", instance);
    return application.Run();
}
