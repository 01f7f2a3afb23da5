#pragma once

#include <cstdint>

namespace Korvane {

// Window modes.
enum EWindowMode : int
{
    WINDOW_MODE_CAPTIONED = 0,
    WINDOW_MODE_BORDERLESS = 1, // covers one monitor
    WINDOW_MODE_TOPMOST = 2,
};

// The player's compiled-in choices. The program reads no options, environment
// or settings files; everything else comes from the content.
struct SApplicationSettings
{
    int m_iWindowMode = WINDOW_MODE_BORDERLESS;
    int m_iPresentMode = 1;      // 0 stretch, 1 fit with bars, 2 fill and crop
    uint8_t m_bLooseScripts = 0; // non-zero reads loose script files instead of the package
    int m_iMonitor = -1;         // enumeration index; -1 the primary monitor
    uint32_t m_uiSyncInterval = 1;
    uint32_t m_uiWidth = 1920;
    uint32_t m_uiHeight = 1080;
};

} // namespace Korvane
