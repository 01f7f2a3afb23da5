#include "Platform/Windows/kv_ApplicationPlayerWinAPI.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Korvane::CApplicationPlayerWinAPI application("Quellory", instance);
    return application.Run();
}
