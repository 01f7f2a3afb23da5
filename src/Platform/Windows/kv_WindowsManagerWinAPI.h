#pragma once

#include "Application/kv_WindowsManager.h"

#include <windows.h>

#include <string>

namespace Korvane {

class CMessagesReceiver;
class CWindowWinAPI;

class CWindowsManagerWinAPI : public CWindowsManager
{
public:
    // The first listed window with this native handle; null when none.
    CWindowWinAPI* FindWindowByHandle(HWND handle) const;

    void SetCommandReceiver(CMessagesReceiver* receiver) { m_pCommandReceiver = receiver; }
    CMessagesReceiver* GetCommandReceiver() const { return m_pCommandReceiver; }

    // A visible topmost pop-up of the full-screen work area, made to cover its
    // monitor when shown.
    CWindowWinAPI* NewTopmostWindow(const std::string& title);
    // A pop-up (borderless) or captioned window of the given size.
    CWindowWinAPI* NewWindow(const std::string& title, uint32_t width, uint32_t height, bool borderless);

private:
    CMessagesReceiver* m_pCommandReceiver = nullptr;
};

// The manager when the platform services are up; null otherwise.
CWindowsManagerWinAPI* GetWindowsManagerWinAPI();

// The window procedure of every window of the program.
LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace Korvane
