/*
 * Tests the Win32 windows, their manager and the window procedure that connects them. Messages go
 * to real but hidden windows with SendMessageA, which runs the procedure at once and returns its
 * result; the procedure finds the window object through the installed manager, and the object or
 * its receivers write down what reached them. The manager therefore has to be installed before a
 * message can arrive, and a window has to be added to it before it is created. Since closing a
 * window works through the message queue, the queue is emptied between tests.
 */
#include "Application/kv_MessagesReceiver.h"
#include "Platform/Windows/kv_MainWindowInfo.h"
#include "Platform/Windows/kv_WindowWinAPI.h"
#include "Platform/Windows/kv_WindowsManagerWinAPI.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

// A window that records what the window procedure hands it.
class CRecordingWindow : public CWindowWinAPI
{
public:
    // The name serves as window name and class name alike, which is why each window gets a unique
    // one. WS_VISIBLE is absent, so creation leaves the window hidden.
    explicit CRecordingWindow(const std::string& name)
        : CWindowWinAPI(nullptr, name, name, 0, 0, 320, 240, WS_POPUP | WS_CLIPCHILDREN, 0, false)
    {
    }

    void OnSize(uint32_t width, uint32_t height) override
    {
        m_Log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void OnKeyDown(uint32_t key) override { m_Log.push_back("key down " + std::to_string(key)); }
    void OnKeyUp(uint32_t key) override { m_Log.push_back("key up " + std::to_string(key)); }
    void OnMouseWheel(int delta) override { m_Log.push_back("wheel " + std::to_string(delta)); }

    std::vector<std::string> m_Log;
};

class CRecordingReceiver : public CMessagesReceiver
{
public:
    void OnEscape() override { ++m_iEscapes; }
    void OnCommand(uint32_t id) override { m_Commands.push_back(id); }
    void OnLeftButtonDown(CWindow*, uint32_t x, uint32_t y) override
    {
        m_LeftDowns.push_back(std::to_string(x) + "," + std::to_string(y));
    }

    int m_iEscapes = 0;
    std::vector<uint32_t> m_Commands;
    std::vector<std::string> m_LeftDowns;
};

std::string UniqueName(const char* stem)
{
    static int s_Counter = 0;
    return std::string("kv_test_") + stem + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(s_Counter++);
}

// Removes every waiting message, WM_QUIT included; returns whether WM_QUIT was among them.
bool DrainMessages()
{
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
            quit = true;
        else
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return quit;
}

// A windows manager installed as the process's one manager. Windows made
// here are never shown, so nothing depends on what the display shows.
class WindowsManagerWinAPI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetMainWindowInfo().m_hInstance = GetModuleHandleA(nullptr);
        m_pManager = new CWindowsManagerWinAPI();
        SetWindowsManager(m_pManager);
    }

    void TearDown() override
    {
        // After a test that deleted the manager itself the pointer is null and the delete does
        // nothing. The queue is drained last, because windows going down may leave WM_QUIT behind,
        // which the next test would then find.
        delete m_pManager;
        SetWindowsManager(nullptr);
        DrainMessages();
    }

    CRecordingWindow* NewHiddenWindow()
    {
        auto* window = new CRecordingWindow(UniqueName("window"));
        m_pManager->AddWindow(window);
        // This covers the whole list, so a second call comes upon windows that already exist; they
        // must keep their handles.
        m_pManager->CreateWindows();
        return window;
    }

    CWindowsManagerWinAPI* m_pManager = nullptr;
};

TEST_F(WindowsManagerWinAPI, HiddenWindowIsCreatedAndFoundByItsHandle)
{
    CRecordingWindow* window = NewHiddenWindow();
    ASSERT_TRUE(window->IsCreated());
    HWND handle = window->GetHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_FALSE(IsWindowVisible(handle));
    EXPECT_EQ(window->GetX(), 0);

    CRecordingWindow* other = NewHiddenWindow();
    EXPECT_EQ(m_pManager->FindWindowByHandle(handle), window);
    EXPECT_EQ(m_pManager->FindWindowByHandle(other->GetHandle()), other);
    EXPECT_EQ(m_pManager->FindWindowByHandle(GetDesktopWindow()), nullptr);

    // Adding a window again lists it once.
    m_pManager->AddWindow(window);
    EXPECT_EQ(m_pManager->GetAllWindows().GetCount(), 2u);
    EXPECT_EQ(m_pManager->GetTopLevelWindows().GetCount(), 2u);

    // Deleting the manager takes the native windows down.
    HWND otherHandle = other->GetHandle();
    delete m_pManager;
    // TearDown deletes this pointer too, so it has to be null by then.
    m_pManager = nullptr;
    SetWindowsManager(nullptr);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(IsWindow(otherHandle));
}

TEST_F(WindowsManagerWinAPI, WindowThatCannotBeCreatedStaysUncreated)
{
    // A child style without a parent cannot be created.
    auto* window = new CWindowWinAPI(nullptr, "", "", 0, 0, 10, 10, WS_CHILD, false);
    m_pManager->AddWindow(window);
    m_pManager->CreateWindows();
    EXPECT_FALSE(window->IsCreated());
    EXPECT_EQ(window->GetHandle(), nullptr);
}

struct SNewWindowCase
{
    const char* m_Name;
    int m_iKind; // 0 borderless, 1 captioned, 2 topmost
    DWORD m_dwStyle;
    DWORD m_dwExtendedStyle;
    bool m_bFullMonitor;
};

// GoogleTest finds this overload by the argument's namespace and prints the row's name on a
// failure in place of its raw bytes.
void PrintTo(const SNewWindowCase& row, std::ostream* out)
{
    *out << row.m_Name;
}

class NewWindowStyle : public ::testing::TestWithParam<SNewWindowCase> {};

TEST_P(NewWindowStyle, CarriesTheStylesOfItsMode)
{
    const SNewWindowCase& row = GetParam();
    CWindowsManagerWinAPI manager;
    CWindowWinAPI* window = row.m_iKind == 2 ? manager.NewTopmostWindow("Title")
                                             : manager.NewWindow("Title", 1920, 1080, row.m_iKind == 0);
    EXPECT_EQ(window->GetStyle(), row.m_dwStyle);
    EXPECT_EQ(window->GetExtendedStyle(), row.m_dwExtendedStyle);
    EXPECT_EQ(window->IsFullMonitor(), row.m_bFullMonitor);
    EXPECT_EQ(window->GetWindowName(), "Title");
    EXPECT_EQ(window->GetClassName(), "Title");
    EXPECT_FALSE(window->IsCreated());
    ASSERT_EQ(manager.GetTopLevelWindows().GetCount(), 1u);
}

// The Win32 style bits add up as follows: 0x82000000 is WS_POPUP with WS_CLIPCHILDREN, 0x02CA0000
// is WS_CLIPCHILDREN with caption, system menu and minimise box, and 0x90000000 is WS_POPUP with
// WS_VISIBLE. The extended style 8 is WS_EX_TOPMOST.
INSTANTIATE_TEST_SUITE_P(
    WindowsManagerWinAPI, NewWindowStyle,
    ::testing::Values(SNewWindowCase{"Borderless", 0, 0x82000000, 0, false},
                      SNewWindowCase{"Captioned", 1, 0x02CA0000, 0, false},
                      SNewWindowCase{"Topmost", 2, 0x90000000, 8, true}),
    [](const ::testing::TestParamInfo<SNewWindowCase>& info) { return std::string(info.param.m_Name); });

TEST_F(WindowsManagerWinAPI, SizeReachesTheWindowExceptOnMinimise)
{
    CRecordingWindow* window = NewHiddenWindow();
    ASSERT_TRUE(window->IsCreated());
    window->m_Log.clear();
    EXPECT_EQ(SendMessageA(window->GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)), 0);
    EXPECT_EQ(SendMessageA(window->GetHandle(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0)), 0);
    // MAKELPARAM puts the width in the low 16 bits and the height in the high 16. A width of 65535
    // has to be read unsigned, since as a signed 16-bit value it would be -1. The minimised size
    // before it is answered with 0 but not passed on.
    EXPECT_EQ(SendMessageA(window->GetHandle(), WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(65535, 1)), 0);
    EXPECT_EQ(window->m_Log, (std::vector<std::string>{"size 300x200", "size 65535x1"}));
}

TEST_F(WindowsManagerWinAPI, KeysMenuKeysAndCursorAreHandledAsThePlayerWants)
{
    CRecordingWindow* window = NewHiddenWindow();
    HWND handle = window->GetHandle();
    window->m_Log.clear();
    SendMessageA(handle, WM_KEYDOWN, 'A', 0);
    SendMessageA(handle, WM_KEYUP, 'A', 0);
    // Alt+Enter and the menu key command are answered with 0 and add nothing to the log; default
    // processing of SC_KEYMENU would put the window into menu mode. TRUE for WM_SETCURSOR ends the
    // cursor handling there.
    EXPECT_EQ(SendMessageA(handle, WM_SYSKEYDOWN, VK_RETURN, 0), 0);
    EXPECT_EQ(SendMessageA(handle, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    EXPECT_EQ(SendMessageA(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), 0), TRUE);
    SendMessageA(handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(window->m_Log, (std::vector<std::string>{"key down 65", "key up 65", "wheel 120"}));
    EXPECT_TRUE(IsWindow(handle));
}

TEST_F(WindowsManagerWinAPI, ButtonsAndCommandsReachTheReceivers)
{
    CRecordingWindow* window = NewHiddenWindow();
    CRecordingReceiver receiver;
    window->AddReceiver(&receiver);
    m_pManager->SetCommandReceiver(&receiver);

    SendMessageA(window->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34));
    EXPECT_EQ(receiver.m_LeftDowns, (std::vector<std::string>{"12,34"}));
    EXPECT_TRUE(window->IsLeftButtonDown());
    EXPECT_EQ(window->GetLastButtonX(), 12u);
    SendMessageA(window->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(12, 34));
    EXPECT_FALSE(window->IsLeftButtonDown());

    // Commands go to the receiver set on the manager, not to those added to the window. The low
    // word of wParam, 42, is the id.
    SendMessageA(window->GetHandle(), WM_COMMAND, MAKEWPARAM(42, 0), 0);
    EXPECT_EQ(receiver.m_Commands, (std::vector<uint32_t>{42}));
}

TEST_F(WindowsManagerWinAPI, EscapeNotifiesThenClosesTheWindowAndPostsQuit)
{
    CRecordingWindow* window = NewHiddenWindow();
    CRecordingReceiver receiver;
    window->AddReceiver(&receiver);
    HWND handle = window->GetHandle();
    // Empties the queue so that a WM_QUIT found further down can only come from closing this
    // window.
    DrainMessages();

    EXPECT_EQ(SendMessageA(handle, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_EQ(receiver.m_iEscapes, 1);
    EXPECT_TRUE(IsWindow(handle)); // closed through the queue, not at once
    // Dispatching the waiting close message destroys the window, and the WM_QUIT this posts is
    // picked up by the same drain.
    EXPECT_TRUE(DrainMessages());
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowsManagerWinAPI, UnknownHandleGetsDefaultProcessing)
{
    // No listed window: the procedure must neither crash nor claim the message.
    CRecordingWindow* window = NewHiddenWindow();
    window->m_Log.clear();
    EXPECT_EQ(WindowProc(GetDesktopWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(1, 1)), 0);
    // With no manager installed the window's own handle cannot be matched either, so a valid size
    // message still leaves the log empty. The manager is put back afterwards, as TearDown expects
    // to find it.
    SetWindowsManager(nullptr);
    EXPECT_EQ(WindowProc(window->GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(1, 1)), 0);
    EXPECT_EQ(window->m_Log.size(), 0u);
    SetWindowsManager(m_pManager);
}

} // namespace
