#pragma once

#include <windows.h>

#include <cstdint>

namespace Korvane {

// What the graphics back end needs of the main window.
struct SMainWindowInfo
{
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_bFullScreen = 0; // the swap chain is always windowed
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
};

SMainWindowInfo& GetMainWindowInfo();

} // namespace Korvane
