/*
 * Makes windows, finds them by native handle and routes Win32 messages to them. WindowProc looks
 * up the target for each message, but a window still inside CreateWindowExA has not stored its
 * handle, so WM_CREATE works through the manager's current window instead. The window being
 * created must therefore be the current one if its children are to be made. Closing runs from
 * WM_CLOSE through DestroyWindow to WM_DESTROY, which posts the quit message.
 */
#include "Platform/Windows/kv_WindowsManagerWinAPI.h"

#include "Application/kv_MessagesReceiver.h"
#include "Platform/Windows/kv_Cursor.h"
#include "Platform/Windows/kv_WindowWinAPI.h"

namespace Korvane {

CWindowWinAPI* CWindowsManagerWinAPI::FindWindowByHandle(HWND handle) const
{
    for (CWindow* window : m_AllWindows)
    {
        // The cast is unchecked and relies on the list holding CWindowWinAPI objects; a null entry
        // stays null and is skipped.
        auto* native = static_cast<CWindowWinAPI*>(window);
        if (native && native->GetHandle() == handle)
            return native;
    }
    return nullptr;
}

CWindowWinAPI* CWindowsManagerWinAPI::NewTopmostWindow(const std::string& title)
{
    // The title doubles as the class name, so windows with different titles register different
    // classes.
    auto* window = new CWindowWinAPI(nullptr, title, title, 0, 0,
                                     static_cast<uint32_t>(GetSystemMetrics(SM_CXFULLSCREEN)),
                                     static_cast<uint32_t>(GetSystemMetrics(SM_CYFULLSCREEN)), WS_POPUP | WS_VISIBLE,
                                     WS_EX_TOPMOST, true);
    // Listing the window lets messages find it later; the native window does not exist until
    // Create is called.
    AddWindow(window);
    return window;
}

CWindowWinAPI* CWindowsManagerWinAPI::NewWindow(const std::string& title, uint32_t width, uint32_t height,
                                                bool borderless)
{
    // Neither style contains WS_VISIBLE, so the window stays hidden until Show. The captioned one
    // has no sizing border or maximise box, so the user cannot drag it to another size.
    const DWORD style =
        borderless ? (WS_POPUP | WS_CLIPCHILDREN) : (WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    auto* window = new CWindowWinAPI(nullptr, title, title, 0, 0, width, height, style, 0, false);
    AddWindow(window);
    return window;
}

CWindowsManagerWinAPI* GetWindowsManagerWinAPI()
{
    // Only the Windows manager is ever installed in the Windows build.
    return static_cast<CWindowsManagerWinAPI*>(GetWindowsManager());
}

namespace {

// Widening through an unsigned 16-bit type gives 0 to 65535. For a WM_SIZE value of 0x01E00280
// this returns 0x0280 = 640, the width, and HighWord returns 0x01E0 = 480, the height.
uint32_t LowWord(LPARAM value)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(value & 0xFFFF));
}

uint32_t HighWord(LPARAM value)
{
    return static_cast<uint32_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF));
}

// Children of the window being created are created with it, under its new handle.
void CreateChildrenOfCurrent(CWindowsManagerWinAPI& manager, HWND handle)
{
    CWindow* current = manager.GetCurrent();
    if (!current)
        return;
    auto* parent = static_cast<CWindowWinAPI*>(current);
    for (CWindow* child : current->GetChildren())
    {
        auto* nativeChild = static_cast<CWindowWinAPI*>(child);
        // Creating the child sends it a WM_CREATE of its own, which reads the current window to
        // find the grandchildren. The parent becomes current again once the child is done.
        manager.SetCurrent(nativeChild);
        // The parent's own handle is not stored until its creation returns.
        nativeChild->SetParentWindow(parent, handle);
        nativeChild->Create();
        manager.SetCurrent(current);
    }
}

} // namespace

LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowsManagerWinAPI* manager = GetWindowsManagerWinAPI();
    // Null during creation, for an unlisted window or without a manager, so each use below tests
    // it.
    CWindowWinAPI* window = manager ? manager->FindWindowByHandle(handle) : nullptr;

    switch (message)
    {
    case WM_CREATE:
        if (manager)
            CreateChildrenOfCurrent(*manager, handle);
        break;
    case WM_DESTROY:
        // The cursor may have been hidden by WM_ACTIVATEAPP, so it is brought back before the
        // program ends.
        SetCursorVisible(true);
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // Minimising reports a size of 0 by 0, which is kept from the window.
        if (wParam != SIZE_MINIMIZED && window)
            window->OnSize(LowWord(lParam), HighWord(lParam));
        return 0;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_ACTIVATEAPP:
        // wParam is TRUE when the program gains activation: the cursor is hidden while it is
        // active and shown when another program takes over.
        SetCursorVisible(wParam != TRUE);
        return 0;
    case WM_SETCURSOR:
        // Returning TRUE ends the cursor handling here; the default procedure could otherwise set
        // a shape again.
        ClearCursorShape();
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
        {
            if (window)
                window->NotifyEscape();
            // Posting rather than sending lets this key message finish before the window is
            // destroyed.
            PostMessageA(handle, WM_CLOSE, 0, 0);
            return 0;
        }
        if (window)
            window->OnKeyDown(static_cast<uint32_t>(wParam));
        break;
    case WM_KEYUP:
        if (window)
            window->OnKeyUp(static_cast<uint32_t>(wParam));
        break;
    case WM_SYSKEYDOWN:
        // Alt+Enter must not switch display modes.
        if (wParam == VK_RETURN)
            return 0;
        break;
    case WM_COMMAND:
        // The manager's receiver gets the command first and does not need a matching window; the
        // window then gets it too.
        if (manager && manager->GetCommandReceiver())
            manager->GetCommandReceiver()->OnCommand(LOWORD(wParam));
        if (window)
            window->OnCommand(LOWORD(wParam));
        break;
    // The system uses the low four bits of wParam itself, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
        // The Alt key alone must not open the system menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_MOUSEMOVE:
        if (window)
            window->OnMessage(handle, message, wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (window)
        {
            const uint32_t x = LowWord(lParam);
            const uint32_t y = HighWord(lParam);
            switch (message)
            {
            case WM_LBUTTONDOWN: window->OnLeftButtonDown(x, y); break;
            case WM_LBUTTONUP: window->OnLeftButtonUp(x, y); break;
            case WM_MBUTTONDOWN: window->OnMiddleButtonDown(x, y); break;
            case WM_MBUTTONUP: window->OnMiddleButtonUp(x, y); break;
            case WM_RBUTTONDOWN: window->OnRightButtonDown(x, y); break;
            // The outer labels admit six messages, so only WM_RBUTTONUP is left for the default.
            default: window->OnRightButtonUp(x, y); break;
            }
            window->OnMessage(handle, message, wParam, lParam);
        }
        break;
    case WM_MOUSEWHEEL:
        if (window)
        {
            window->OnMouseWheel(static_cast<int>(wParam >> 16));
            window->OnMessage(handle, message, wParam, lParam);
        }
        break;
    default:
        break;
    }
    // Cases that break still get the system's standard handling, while those that return have
    // replaced it.
    return DefWindowProcA(handle, message, wParam, lParam);
}

} // namespace Korvane
