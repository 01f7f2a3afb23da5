/*
 * Runs the player on Windows, from start-up through the message loop to shutdown.
 * CreatePlatformServices installs the file and window services that the rest relies on, so it must
 * come before CreateMainWindow, which asks the windows manager for the window. That manager owns
 * the window, so destroying the services also clears the pointer and the shared handle to it.
 */
#include "Platform/Windows/kv_ApplicationPlayerWinAPI.h"

#include "Application/kv_Quit.h"
#include "Content/kv_Content.h"
#include "Core/kv_IO.h"
#include "Platform/Windows/kv_Cursor.h"
#include "Platform/Windows/kv_IOWin.h"
#include "Platform/Windows/kv_MainWindowInfo.h"
#include "Platform/Windows/kv_Monitors.h"
#include "Platform/Windows/kv_WindowWinAPI.h"
#include "Platform/Windows/kv_WindowsManagerWinAPI.h"

namespace Korvane {

CApplicationPlayerWinAPI::CApplicationPlayerWinAPI(const std::string& title, HINSTANCE instance)
    : CApplicationPlayer(title), m_hInstance(instance)
{
    GetMainWindowInfo().m_hInstance = instance;
}

// The call belongs in this destructor: once the base one runs, virtual calls no longer reach the
// overrides of this class.
CApplicationPlayerWinAPI::~CApplicationPlayerWinAPI()
{
    // A run that never reached its own shutdown still leaves nothing behind.
    Shutdown();
}

void CApplicationPlayerWinAPI::OnEscape()
{
    RequestQuit();
}

std::string CApplicationPlayerWinAPI::GetWorkingFolder()
{
    char buffer[MAX_PATH] = {};
    // When the buffer is too small the call returns the size it needs, terminator included, so a
    // result of MAX_PATH or more means there is no usable text.
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    // A folder longer than the buffer is not cut short: without a root,
    // content paths stay relative to the current directory itself.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string folder(buffer, length);
    // A drive's root already ends with its separator.
    if (folder.back() != '\\')
        folder += '\\';
    return folder;
}

std::string CApplicationPlayerWinAPI::GetApplicationName()
{
    char buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A path that does not fit is cut and the buffer size returned, so a length equal to MAX_PATH
    // counts as failure too.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    return GetFileNameStem(std::string(buffer, length));
}

void CApplicationPlayerWinAPI::CreatePlatformServices()
{
    CIO* io = new CIOWin();
    SetIO(io);
    io->Init();
    SetWindowsManager(new CWindowsManagerWinAPI());
}

void CApplicationPlayerWinAPI::DestroyPlatformServices()
{
    CWindowsManager* manager = GetWindowsManager();
    // The manager is unregistered before it is deleted, so code reached from its destructor finds
    // null instead of a half-destroyed object.
    SetWindowsManager(nullptr);
    delete manager;
    m_pMainWindow = nullptr;
    GetMainWindowInfo().m_hWnd = nullptr;

    // The services go in the reverse order of their creation. With no IO installed this block is
    // skipped, and deleting a null manager does nothing, so a second call is harmless.
    if (CIO* io = GetIO())
    {
        io->Shutdown();
        SetIO(nullptr);
        delete io;
    }
}

bool CApplicationPlayerWinAPI::CreateMainWindow()
{
    CWindowsManagerWinAPI* manager = GetWindowsManagerWinAPI();
    if (!manager)
        return false;
    // The receiver is set before CreateWindows, so it is in place for commands raised while the
    // windows are being made.
    manager->SetCommandReceiver(this);

    const int mode = m_Settings.m_iWindowMode;
    m_pMainWindow = mode == WINDOW_MODE_TOPMOST
                        ? manager->NewTopmostWindow(m_Title)
                        : manager->NewWindow(m_Title, m_Settings.m_uiWidth, m_Settings.m_uiHeight,
                                             mode == WINDOW_MODE_BORDERLESS);
    manager->CreateWindows();
    // Creation can fail, so the handle and size are read only after this test. On failure the
    // manager still owns the window object.
    if (!m_pMainWindow->IsCreated())
        return false;

    SMainWindowInfo& info = GetMainWindowInfo();
    info.m_hWnd = m_pMainWindow->GetHandle();
    info.m_uiWidth = m_pMainWindow->GetWidth();
    info.m_uiHeight = m_pMainWindow->GetHeight();

    if (mode == WINDOW_MODE_BORDERLESS)
        m_pMainWindow->MakeFullMonitor();

    SMonitorRect target;
    // Finding no target monitor is not an error: the window stays where it is and start-up goes
    // on.
    if (!ChooseTargetMonitor(EnumerateDisplayMonitors(), m_Settings.m_iMonitor, target))
        return true;

    HWND handle = m_pMainWindow->GetHandle();
    // A borderless window takes the monitor's whole rectangle, and SWP_FRAMECHANGED makes Windows
    // recalculate its frame. Other modes only move to the monitor's top left corner: the flags
    // make Windows ignore the zero size and the null z-order argument.
    if (mode == WINDOW_MODE_BORDERLESS)
        SetWindowPos(handle, HWND_TOP, target.m_iLeft, target.m_iTop, target.GetWidth(), target.GetHeight(),
                     SWP_FRAMECHANGED);
    else
        SetWindowPos(handle, nullptr, target.m_iLeft, target.m_iTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return true;
}

int CApplicationPlayerWinAPI::Run()
{
    const int contentKind = m_Settings.m_bLooseScripts == 0 ? CONTENT_KIND_PAK : CONTENT_KIND_SCRIPTS;
    // A failed start returns without calling Shutdown here; the destructor does that.
    if (!Initialize(contentKind, true))
        return EXIT_CODE_START_FAILED;

    m_pMainWindow->Show(SW_SHOWDEFAULT);
    m_pMainWindow->Update();
    ClearCursorShape();

    // Zeroed because the WM_QUIT test below reads it even on passes where no message has been
    // fetched yet.
    MSG message = {};
    while (!IsQuitRequested())
    {
        // One message is handled per pass and an idle turn runs only when the queue is empty, so a
        // burst of messages is drained before the next idle turn.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        else
        {
            RunIdleTurn();
        }
        // WM_QUIT ends the loop even if nothing called RequestQuit.
        if (message.message == WM_QUIT)
            break;
    }

    Shutdown();
    return EXIT_CODE_OK;
}

} // namespace Korvane
