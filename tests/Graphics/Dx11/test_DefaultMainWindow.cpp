#include "Platform/Windows/kv_MainWindowInfo.h"

#include <gtest/gtest.h>

#include <windows.h>

// In the player the engine, and with it the device and the swap chain, is
// only ever made once the main window exists. The Windows test exe stands in
// a hidden borderless window for it: every test starts with that window as
// the main window unless the main-window record already names a live window.
// Tests that need no main window clear the record themselves and restore it.
namespace
{
    constexpr UINT WIDTH = 320;
    constexpr UINT HEIGHT = 200;

    class CDefaultMainWindow : public ::testing::EmptyTestEventListener
    {
    public:
        ~CDefaultMainWindow() override
        {
            if (m_hWnd != nullptr)
                DestroyWindow(m_hWnd);
        }

        void OnTestStart(const ::testing::TestInfo& /*info*/) override
        {
            Korvane::SMainWindowInfo& info = Korvane::GetMainWindowInfo();
            if (info.m_hWnd != nullptr && IsWindow(info.m_hWnd))
                return;
            if (m_hWnd == nullptr)
                m_hWnd = Create();
            info.m_hWnd = m_hWnd;
            info.m_uiWidth = WIDTH;
            info.m_uiHeight = HEIGHT;
            info.m_bFullScreen = 0;
        }

        HWND Get() const { return m_hWnd; }

    private:
        static HWND Create()
        {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"KvDefaultMainWindow";
            RegisterClassW(&windowClass);
            return CreateWindowExW(0, L"KvDefaultMainWindow", L"default main window", WS_POPUP, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        }

        HWND m_hWnd = nullptr;
    };

    // Owned by the listener list from here on.
    CDefaultMainWindow* const g_pDefaultMainWindow = [] {
        auto* pListener = new CDefaultMainWindow();
        ::testing::UnitTest::GetInstance()->listeners().Append(pListener);
        return pListener;
    }();
}

TEST(DefaultMainWindow, EachTestStartsWithAHiddenMainWindow)
{
    const Korvane::SMainWindowInfo& info = Korvane::GetMainWindowInfo();
    ASSERT_NE(info.m_hWnd, nullptr);
    EXPECT_TRUE(IsWindow(info.m_hWnd));
    EXPECT_FALSE(IsWindowVisible(info.m_hWnd));
    RECT client{};
    ASSERT_TRUE(GetClientRect(info.m_hWnd, &client));
    EXPECT_EQ(client.right - client.left, static_cast<LONG>(WIDTH));
    EXPECT_EQ(client.bottom - client.top, static_cast<LONG>(HEIGHT));
}

TEST(DefaultMainWindow, AClearedOrDeadRecordGetsTheWindowBackAtTheNextTest)
{
    const ::testing::TestInfo& current = *::testing::UnitTest::GetInstance()->current_test_info();
    Korvane::SMainWindowInfo& info = Korvane::GetMainWindowInfo();
    const HWND hDefault = info.m_hWnd;
    ASSERT_EQ(hDefault, g_pDefaultMainWindow->Get());

    info.m_hWnd = nullptr;
    g_pDefaultMainWindow->OnTestStart(current);
    EXPECT_EQ(info.m_hWnd, hDefault);

    // A window a test made and destroyed again is not kept.
    info.m_hWnd = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(info.m_hWnd, nullptr);
    DestroyWindow(info.m_hWnd);
    g_pDefaultMainWindow->OnTestStart(current);
    EXPECT_EQ(info.m_hWnd, hDefault);
}
