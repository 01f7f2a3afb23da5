/*
 * Checks window registration and creation, mouse button forwarding, viewport arithmetic and the
 * choice of a target monitor. CRecordingWindow replaces Create with a version that only writes to
 * a log, and it also logs its deletion, so the manager tests can compare the exact sequence of
 * calls. That log belongs to the test and is held by reference, so it has to be declared before
 * the manager or window that will write to it on destruction. The viewport and monitor tests are
 * driven by tables whose rows hold the input next to the expected result.
 */
#include "Application/kv_MessagesReceiver.h"
#include "Application/kv_MonitorChoice.h"
#include "Application/kv_Viewport.h"
#include "Application/kv_Window.h"
#include "Application/kv_WindowsManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

// A window that records its creation and its deletion.
class CRecordingWindow : public CWindow
{
public:
    // The fixed position 5,7 and size 640 by 480 are what the construction test below expects. The
    // manager is optional and is only asked about the current window during Create.
    CRecordingWindow(std::vector<std::string>& log, const char* name, CWindowsManager* manager = nullptr)
        : CWindow(5, 7, 640, 480, false), m_Log(log), m_Name(name), m_pManager(manager)
    {
    }
    // Writes to the caller's log, so the log must still be alive when the window is deleted.
    ~CRecordingWindow() override { m_Log.push_back("delete " + m_Name); }

    bool Create() override
    {
        m_Log.push_back("create " + m_Name);
        // Has to be sampled here, while Create runs, because the manager's current window is null
        // again once CreateWindows returns. With no manager the result is false.
        m_bCurrentDuringCreate = m_pManager && m_pManager->GetCurrent() == this;
        // Replaces the constructor's 5,7, which lets a test see from GetX() that this override
        // ran.
        m_iX = 0;
        m_iY = 0;
        // Marks the window as created, so that a second CreateWindows passes over it.
        m_bCreated = true;
        return true;
    }

    bool m_bCurrentDuringCreate = false;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    CWindowsManager* m_pManager;
};

TEST(WindowsManager, AddWindowListsEachWindowOnceAndChildrenOnlyInAllWindows)
{
    // Declared outside the inner block, because the deletions are logged when the manager goes out
    // of scope and are checked after that.
    std::vector<std::string> log;
    {
        CWindowsManager manager;
        // Allocated with new and never deleted by the test: the manager's destructor deletes the
        // windows it lists.
        auto* top = new CRecordingWindow(log, "top");
        auto* child = new CRecordingWindow(log, "child");
        top->AddChild(child);

        // Five calls leave two windows: the repeated pointers and the null add nothing.
        manager.AddWindow(top);
        manager.AddWindow(top);
        manager.AddWindow(child);
        manager.AddWindow(child);
        manager.AddWindow(nullptr);

        ASSERT_EQ(manager.GetAllWindows().GetCount(), 2u);
        EXPECT_EQ(manager.GetAllWindows()[0], top);
        EXPECT_EQ(manager.GetAllWindows()[1], child);
        // The child already had a parent when it was added, so it appears in the full list but not
        // among the top-level windows.
        ASSERT_EQ(manager.GetTopLevelWindows().GetCount(), 1u);
        EXPECT_EQ(manager.GetTopLevelWindows()[0], top);
        EXPECT_EQ(child->GetParent(), top);
    }
    // Each window is deleted once, in list order.
    EXPECT_EQ(log, (std::vector<std::string>{"delete top", "delete child"}));
}

TEST(WindowsManager, CreateWindowsCreatesOnlyTopLevelWindowsNotYetCreated)
{
    std::vector<std::string> log;
    CWindowsManager manager;
    auto* first = new CRecordingWindow(log, "first", &manager);
    auto* second = new CRecordingWindow(log, "second", &manager);
    auto* child = new CRecordingWindow(log, "child", &manager);
    // The child is registered between the two top-level windows, so skipping it must not disturb
    // their creation order.
    first->AddChild(child);
    manager.AddWindow(first);
    manager.AddWindow(child);
    manager.AddWindow(second);

    manager.CreateWindows();
    // The repeated call must log nothing, as both windows are already created.
    manager.CreateWindows();

    // The child is absent from the log: CreateWindows leaves children alone even though they are
    // in the manager's full list.
    EXPECT_EQ(log, (std::vector<std::string>{"create first", "create second"}));
    EXPECT_TRUE(first->m_bCurrentDuringCreate);
    EXPECT_TRUE(second->m_bCurrentDuringCreate);
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    EXPECT_EQ(first->GetX(), 0);
    log.clear();
}

TEST(WindowsManager, GlobalIsClearedWhenItsManagerIsDeleted)
{
    auto* manager = new CWindowsManager();
    SetWindowsManager(manager);
    EXPECT_EQ(GetWindowsManager(), manager);
    // The destructor itself has to reset the global; otherwise GetWindowsManager() would go on
    // returning a pointer to freed memory.
    delete manager;
    EXPECT_EQ(GetWindowsManager(), nullptr);
}

// A receiver that records the notifications it gets.
class CRecordingReceiver : public CMessagesReceiver
{
public:
    // The right-button hooks receive only the position, while the left-button hooks also receive
    // the window, which is ignored here. An entry reads like "right down 30,40".
    void OnRightButtonDown(uint32_t x, uint32_t y) override { m_Log.push_back("right down " + Point(x, y)); }
    void OnRightButtonUp(uint32_t x, uint32_t y) override { m_Log.push_back("right up " + Point(x, y)); }
    void OnLeftButtonDown(CWindow*, uint32_t x, uint32_t y) override { m_Log.push_back("left down " + Point(x, y)); }
    void OnLeftButtonUp(CWindow*, uint32_t x, uint32_t y) override { m_Log.push_back("left up " + Point(x, y)); }

    std::vector<std::string> m_Log;

private:
    static std::string Point(uint32_t x, uint32_t y) { return std::to_string(x) + "," + std::to_string(y); }
};

TEST(Window, ButtonsReachTheReceiversAndPressesKeepTheirPosition)
{
    std::vector<std::string> log;
    CRecordingWindow window(log, "w");
    CRecordingReceiver first, second;
    // Both receivers are local variables registered by address, so the window must not delete
    // them.
    window.AddReceiver(&first);
    window.AddReceiver(&second);

    window.OnLeftButtonDown(10, 20);
    window.OnLeftButtonUp(11, 21);
    window.OnRightButtonDown(30, 40);
    window.OnRightButtonUp(31, 41);
    // The position is that of the press at 30,40; the release at 31,41 must not overwrite it.
    EXPECT_EQ(window.GetLastButtonX(), 30u);
    EXPECT_EQ(window.GetLastButtonY(), 40u);
    // The middle button has no entry in the expected log and is visible only through the stored
    // position, which again keeps the press at 50,60 and not the release.
    window.OnMiddleButtonDown(50, 60);
    window.OnMiddleButtonUp(51, 61);
    EXPECT_EQ(window.GetLastButtonX(), 50u);
    EXPECT_EQ(window.GetLastButtonY(), 60u);

    const std::vector<std::string> expected = {"left down 10,20", "left up 11,21", "right down 30,40",
                                               "right up 31,41"};
    // Both receivers must get the same four notifications in the same order, so one receiver
    // cannot consume a button event before the next sees it.
    EXPECT_EQ(first.m_Log, expected);
    EXPECT_EQ(second.m_Log, expected);
}

TEST(Window, ConstructionKeepsSizeAspectAndAViewportOfThatSize)
{
    std::vector<std::string> log;
    CRecordingWindow window(log, "w");
    EXPECT_EQ(window.GetX(), 5);
    EXPECT_EQ(window.GetY(), 7);
    EXPECT_FALSE(window.IsCreated());
    // 640 / 480 is about 1.333; the cast-free float division matters, since integers would give 1.
    EXPECT_FLOAT_EQ(window.GetAspect(), 640.0f / 480.0f);
    ASSERT_NE(window.GetViewport(), nullptr);
    EXPECT_EQ(window.GetViewport()->GetWidth(), 640.0f);
    EXPECT_EQ(window.GetViewport()->GetHeight(), 480.0f);
}

// One size with the values derived from it: 2 / width, 2 / height and width / height. For 1920 by
// 1080 these are about 0.00104, 0.00185 and 1.778. The name labels the case in test names and
// failure output.
struct SViewportCase
{
    const char* m_Name;
    float m_fWidth;
    float m_fHeight;
    float m_fTwoOverWidth;
    float m_fTwoOverHeight;
    float m_fAspect;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const SViewportCase& row, std::ostream* out)
{
    *out << row.m_Name;
}

class ViewportSize : public ::testing::TestWithParam<SViewportCase> {};

TEST_P(ViewportSize, DerivedValuesFollowTheSize)
{
    const SViewportCase& row = GetParam();
    // The same size is reached in two ways, by construction and by resizing a 100 by 50 viewport,
    // and both must end with the same derived values.
    const CViewport built(row.m_fWidth, row.m_fHeight);
    CViewport resized(100.0f, 50.0f);
    // The two setters return different things: SetWidth gives 2 / width, SetHeight gives the new
    // aspect. The order therefore matters: for 600 by 800 the aspect is 0.75 only because the
    // width was set first; with the old width of 100 it would be 0.125.
    EXPECT_FLOAT_EQ(resized.SetWidth(row.m_fWidth), row.m_fTwoOverWidth);
    EXPECT_FLOAT_EQ(resized.SetHeight(row.m_fHeight), row.m_fAspect);

    // The cast gives both list elements the type const CViewport*, without which the type of the
    // braced list could not be deduced.
    for (const CViewport* viewport : {&built, static_cast<const CViewport*>(&resized)})
    {
        EXPECT_FLOAT_EQ(viewport->GetTwoOverWidth(), row.m_fTwoOverWidth);
        EXPECT_FLOAT_EQ(viewport->GetTwoOverHeight(), row.m_fTwoOverHeight);
        EXPECT_FLOAT_EQ(viewport->GetAspect(), row.m_fAspect);
    }
    EXPECT_EQ(built.GetTopLeftX(), 0.0f);
    EXPECT_EQ(built.GetTopLeftY(), 0.0f);
    EXPECT_EQ(built.GetMinDepth(), 0.0f);
    EXPECT_EQ(built.GetMaxDepth(), 1.0f);
}

// The zero rows fix the rule for division by zero: a zero width or height gives 0 for its 2 / size
// value, and a zero height gives an aspect of 0, never infinity or NaN.
INSTANTIATE_TEST_SUITE_P(
    Viewport, ViewportSize,
    ::testing::Values(SViewportCase{"FullHd", 1920.0f, 1080.0f, 2.0f / 1920.0f, 2.0f / 1080.0f, 1920.0f / 1080.0f},
                      SViewportCase{"Portrait", 600.0f, 800.0f, 2.0f / 600.0f, 2.0f / 800.0f, 0.75f},
                      SViewportCase{"ZeroWidth", 0.0f, 1080.0f, 0.0f, 2.0f / 1080.0f, 0.0f},
                      SViewportCase{"ZeroSize", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<SViewportCase>& info) { return std::string(info.param.m_Name); });

TEST(Viewport, SettersChangeOnlyTheirField)
{
    CViewport viewport(1920.0f, 1080.0f);
    // A negative origin is kept as given, not clamped to 0. The values used here are exact in
    // binary floating point, so plain equality is enough.
    viewport.SetTopLeftX(-106.5f);
    viewport.SetTopLeftY(60.0f);
    viewport.SetMinDepth(0.25f);
    viewport.SetMaxDepth(0.75f);
    EXPECT_EQ(viewport.GetTopLeftX(), -106.5f);
    EXPECT_EQ(viewport.GetTopLeftY(), 60.0f);
    EXPECT_EQ(viewport.GetMinDepth(), 0.25f);
    EXPECT_EQ(viewport.GetMaxDepth(), 0.75f);
    EXPECT_EQ(viewport.GetWidth(), 1920.0f);
    EXPECT_EQ(viewport.GetHeight(), 1080.0f);
}

// Edges are left, top, right, bottom, followed by the primary flag. The three monitors touch side
// by side: LEFT covers x from -1280 to 0, MAIN from 0 to 1920 and RIGHT from 1920 to 4480.
const SMonitorRect LEFT = {-1280, 0, 0, 1024, false};
const SMonitorRect MAIN = {0, 0, 1920, 1080, true};
const SMonitorRect RIGHT = {1920, 0, 4480, 1440, false};

// A setting of -1 asks for the primary monitor, other values are taken as an index into the list.
// m_Expected is only read when m_bFound is true.
struct SMonitorCase
{
    const char* m_Name;
    std::vector<SMonitorRect> m_Monitors;
    int m_iSetting;
    bool m_bFound;
    SMonitorRect m_Expected;
};

void PrintTo(const SMonitorCase& row, std::ostream* out)
{
    *out << row.m_Name;
}

class MonitorChoice : public ::testing::TestWithParam<SMonitorCase> {};

TEST_P(MonitorChoice, PicksTheTargetRectangle)
{
    const SMonitorCase& row = GetParam();
    // Prefilled with edges that match no expected rectangle, so a choice that reports success
    // without writing its result is caught.
    SMonitorRect chosen = {7, 7, 7, 7, false};
    ASSERT_EQ(ChooseTargetMonitor(row.m_Monitors, row.m_iSetting, chosen), row.m_bFound);
    // When nothing is found, the contents of the output rectangle are not part of what is tested.
    if (!row.m_bFound)
        return;
    EXPECT_EQ(chosen.m_iLeft, row.m_Expected.m_iLeft);
    EXPECT_EQ(chosen.m_iTop, row.m_Expected.m_iTop);
    EXPECT_EQ(chosen.m_iRight, row.m_Expected.m_iRight);
    EXPECT_EQ(chosen.m_iBottom, row.m_Expected.m_iBottom);
}

// With three monitors the valid indices are 0 to 2, so 3 falls back to the first, and so does -2.
// The setting -1 has no such fallback: without a flagged primary it finds nothing. An empty list
// finds nothing for either kind of setting.
INSTANTIATE_TEST_SUITE_P(
    Monitors, MonitorChoice,
    ::testing::Values(SMonitorCase{"PrimaryIsNotFirst", {LEFT, MAIN, RIGHT}, -1, true, MAIN},
                      SMonitorCase{"NoPrimaryFlaggedFindsNothing", {LEFT, RIGHT}, -1, false, {}},
                      SMonitorCase{"IndexInRange", {LEFT, MAIN, RIGHT}, 2, true, RIGHT},
                      SMonitorCase{"IndexBeyondCountFallsBackToFirst", {LEFT, MAIN, RIGHT}, 3, true, LEFT},
                      SMonitorCase{"MinusTwoCountsAsTooLarge", {LEFT, MAIN, RIGHT}, -2, true, LEFT},
                      SMonitorCase{"NoMonitorsAtAll", {}, 0, false, {}},
                      SMonitorCase{"NoMonitorsPrimaryWanted", {}, -1, false, {}}),
    [](const ::testing::TestParamInfo<SMonitorCase>& info) { return std::string(info.param.m_Name); });

} // namespace
