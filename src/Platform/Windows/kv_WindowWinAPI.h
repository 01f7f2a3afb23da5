/*
 * Pairs the stored creation settings of a window with its native handle. The window procedure
 * turns Win32 messages into virtual calls on this class; several of them do nothing by default, so
 * a derived class overrides just those it needs. A child is given its parent first and is then
 * created.
 */
#pragma once

#include "Application/kv_Window.h"

#include <windows.h>

#include <string>

namespace Korvane {

// A window on the Win32 user interface. Top-level windows register their own
// class (named by the class name); children share their parent's class.
class CWindowWinAPI : public CWindow
{
public:
    CWindowWinAPI(HMENU menu, const std::string& windowName, const std::string& className, int x, int y,
                  uint32_t width, uint32_t height, DWORD style, DWORD extendedStyle, bool fullMonitor);
    CWindowWinAPI(HMENU menu, const std::string& windowName, const std::string& className, int x, int y,
                  uint32_t width, uint32_t height, DWORD style, bool fullMonitor);
    ~CWindowWinAPI() override;

    void Update() override;
    void Show(int command) override;
    // Returns false when the system refused the window; the handle is then null.
    bool Create() override;

    virtual void SetButtonStates(WPARAM keyStateMask);
    void OnLeftButtonDown(uint32_t x, uint32_t y) override;
    void OnLeftButtonUp(uint32_t x, uint32_t y) override;
    void OnMiddleButtonDown(uint32_t x, uint32_t y) override;
    void OnMiddleButtonUp(uint32_t x, uint32_t y) override;
    void OnRightButtonDown(uint32_t x, uint32_t y) override;
    void OnRightButtonUp(uint32_t x, uint32_t y) override;
    // Receives the raw mouse messages. For buttons and the wheel it follows the specific handler;
    // for a mouse move it is the only call.
    virtual void OnMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
    {
        (void)handle, (void)message, (void)wParam, (void)lParam;
    }
    // Takes the client area's size. It is not called on minimising, nor while Create is still
    // running.
    virtual void OnSize(uint32_t width, uint32_t height) { (void)width, (void)height; }
    virtual void OnMouseWheel(int delta) { (void)delta; }
    virtual void OnCommand(uint32_t commandId) { (void)commandId; }
    // Called for the Escape key before the close request is posted.
    virtual void NotifyEscape();
    virtual void NotifyWindowEvent(int event);
    // The key is a virtual-key code. Escape does not arrive here, as it goes to NotifyEscape.
    virtual void OnKeyDown(uint32_t key) { (void)key; }
    virtual void OnKeyUp(uint32_t key) { (void)key; }

    // Makes the window a visible pop-up covering its nearest monitor.
    void MakeFullMonitor();
    // A child window is created under the parent's native handle and class.
    void SetParentWindow(CWindowWinAPI* parent, HWND parentHandle);

    // Null until CreateWindowExA has returned.
    HWND GetHandle() const { return m_hWnd; }
    // The style given at construction; MakeFullMonitor changes the native window's style without
    // updating it.
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExtendedStyle() const { return m_dwExtendedStyle; }
    const std::string& GetWindowName() const { return m_WindowName; }
    const std::string& GetClassName() const { return m_ClassName; }
    bool IsLeftButtonDown() const { return m_bLeftButtonDown; }
    bool IsMiddleButtonDown() const { return m_bMiddleButtonDown; }
    bool IsRightButtonDown() const { return m_bRightButtonDown; }

protected:
    HINSTANCE m_hInstance;
    WNDCLASSEXA m_WindowClass = {};
    DWORD m_dwStyle;
    DWORD m_dwExtendedStyle;
    // The same object as the base class's m_pParent, kept under its native type to spare casts.
    CWindowWinAPI* m_pParentWinAPI = nullptr;
    // Used in preference to the parent object's handle when set.
    HWND m_hParentHandle = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bLeftButtonDown = false;
    bool m_bMiddleButtonDown = false;
    bool m_bRightButtonDown = false;
    HMENU m_hMenu;
    std::string m_WindowName;
    std::string m_ClassName;
};

} // namespace Korvane
