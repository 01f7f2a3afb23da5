/*
 * Creates and drives one native window. The constructor only stores settings; Create makes the
 * native window, and Show displays it and, if asked for, stretches it over its monitor. The button
 * handlers take the keyboard focus and keep the button flags, while the notify methods pass events
 * to the receivers in list order.
 */
#include "Platform/Windows/kv_WindowWinAPI.h"

#include "Application/kv_MessagesReceiver.h"
#include "Platform/Windows/kv_MainWindowInfo.h"
#include "Platform/Windows/kv_WindowsManagerWinAPI.h"

namespace Korvane {

// The instance handle is copied from the main window record here, so that record must be filled in
// before a window is constructed.
CWindowWinAPI::CWindowWinAPI(HMENU menu, const std::string& windowName, const std::string& className, int x,
                             int y, uint32_t width, uint32_t height, DWORD style, DWORD extendedStyle,
                             bool fullMonitor)
    : CWindow(x, y, width, height, fullMonitor),
      m_hInstance(GetMainWindowInfo().m_hInstance),
      m_dwStyle(style),
      m_dwExtendedStyle(extendedStyle),
      m_hMenu(menu),
      m_WindowName(windowName),
      m_ClassName(className)
{
}

CWindowWinAPI::CWindowWinAPI(HMENU menu, const std::string& windowName, const std::string& className, int x,
                             int y, uint32_t width, uint32_t height, DWORD style, bool fullMonitor)
    : CWindowWinAPI(menu, windowName, className, x, y, width, height, style, 0, fullMonitor)
{
}

// Closing through the window procedure leaves m_hWnd set, which is why IsWindow is asked as well
// as the null test.
CWindowWinAPI::~CWindowWinAPI()
{
    // Normally the window is gone already (closed before shutdown); a window
    // still on screen at teardown is taken down here.
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

void CWindowWinAPI::Update()
{
    UpdateWindow(m_hWnd);
}

void CWindowWinAPI::Show(int command)
{
    ShowWindow(m_hWnd, command);
    if (m_bFullMonitor)
        MakeFullMonitor();
    // A one-pixel nudge makes the system refresh the cursor over the new window.
    POINT position;
    if (GetCursorPos(&position))
    {
        SetCursorPos(position.x + 1, position.y);
        SetCursorPos(position.x, position.y);
    }
}

bool CWindowWinAPI::Create()
{
    if ((m_dwStyle & WS_CHILD) == 0)
    {
        m_WindowClass = {};
        m_WindowClass.cbSize = sizeof(WNDCLASSEXA);
        m_WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        m_WindowClass.lpfnWndProc = &WindowProc;
        m_WindowClass.hInstance = m_hInstance;
        m_WindowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        // Without a class cursor the system does not bring back a shape of its own as the mouse
        // moves, so the shape is left to the program.
        m_WindowClass.hCursor = nullptr;
        m_WindowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        m_WindowClass.lpszMenuName = nullptr;
        m_WindowClass.lpszClassName = m_ClassName.c_str();
        m_WindowClass.hIconSm = nullptr;
        // Registering a class twice fails harmlessly; creation below tells.
        RegisterClassExA(&m_WindowClass);
    }
    else if (m_ClassName.empty() && m_pParentWinAPI)
    {
        // Only a child with an empty class name takes over its parent's class; a name given at
        // construction is kept.
        m_ClassName = m_pParentWinAPI->GetClassName();
    }

    // The stored position is set to match the 0, 0 passed to CreateWindowExA below.
    m_iX = 0;
    m_iY = 0;
    // An explicit parent handle wins over the parent object's own, which is still null while the
    // parent is being created.
    HWND parent = m_hParentHandle;
    if (!parent && m_pParentWinAPI)
        parent = m_pParentWinAPI->GetHandle();
    // WM_CREATE is sent from inside this call. WindowProc therefore creates the child windows
    // before m_hWnd is assigned here, and a lookup by handle cannot find this object until then.
    m_hWnd = CreateWindowExA(m_dwExtendedStyle, m_ClassName.c_str(), m_WindowName.c_str(), m_dwStyle, 0, 0,
                             static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight), parent, m_hMenu,
                             m_hInstance, nullptr);
    m_bCreated = m_hWnd != nullptr;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return m_bCreated;
}

// Replaces all three flags from the MK_ bits of a mouse message: MK_LBUTTON | MK_RBUTTON sets left
// and right and clears middle.
void CWindowWinAPI::SetButtonStates(WPARAM keyStateMask)
{
    m_bLeftButtonDown = (keyStateMask & MK_LBUTTON) != 0;
    m_bMiddleButtonDown = (keyStateMask & MK_MBUTTON) != 0;
    m_bRightButtonDown = (keyStateMask & MK_RBUTTON) != 0;
}

// The base class runs first, so whatever it calls still sees the button flag from before the
// press. Taking the focus directs later key messages to this window.
void CWindowWinAPI::OnLeftButtonDown(uint32_t x, uint32_t y)
{
    CWindow::OnLeftButtonDown(x, y);
    SetFocus(m_hWnd);
    m_bLeftButtonDown = true;
}

void CWindowWinAPI::OnLeftButtonUp(uint32_t x, uint32_t y)
{
    CWindow::OnLeftButtonUp(x, y);
    SetFocus(m_hWnd);
    m_bLeftButtonDown = false;
}

void CWindowWinAPI::OnMiddleButtonDown(uint32_t x, uint32_t y)
{
    CWindow::OnMiddleButtonDown(x, y);
    SetFocus(m_hWnd);
    m_bMiddleButtonDown = true;
}

void CWindowWinAPI::OnMiddleButtonUp(uint32_t, uint32_t)
{
    SetFocus(m_hWnd);
    m_bMiddleButtonDown = false;
}

void CWindowWinAPI::OnRightButtonDown(uint32_t x, uint32_t y)
{
    CWindow::OnRightButtonDown(x, y);
    SetFocus(m_hWnd);
    m_bRightButtonDown = true;
}

void CWindowWinAPI::OnRightButtonUp(uint32_t x, uint32_t y)
{
    CWindow::OnRightButtonUp(x, y);
    SetFocus(m_hWnd);
    m_bRightButtonDown = false;
}

void CWindowWinAPI::NotifyEscape()
{
    for (CMessagesReceiver* receiver : m_Receivers)
        receiver->OnEscape();
}

// The window passes itself along, so a receiver attached to several windows can tell them apart.
void CWindowWinAPI::NotifyWindowEvent(int event)
{
    for (CMessagesReceiver* receiver : m_Receivers)
        receiver->OnWindowEvent(this, event);
}

void CWindowWinAPI::MakeFullMonitor()
{
    // The nearest monitor is used even when the window lies outside all of them.
    HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(monitor, &info))
        return;
    // The old style is replaced outright, which drops caption and border. The system only
    // recalculates the frame because SWP_FRAMECHANGED is passed below.
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    const RECT& rect = info.rcMonitor;
    // The rectangle is in virtual-screen coordinates, so the size comes from subtraction: left
    // 1920 and right 3840 give a width of 1920 at x = 1920.
    SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

// Has to be called before Create, which reads the parent object and handle only while making the
// window.
void CWindowWinAPI::SetParentWindow(CWindowWinAPI* parent, HWND parentHandle)
{
    m_pParentWinAPI = parent;
    m_pParent = parent;
    m_hParentHandle = parentHandle;
}

} // namespace Korvane
