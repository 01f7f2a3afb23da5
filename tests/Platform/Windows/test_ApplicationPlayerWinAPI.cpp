/*
 * Runs the player application through its whole life: working folder, package lookup, window, idle
 * loop and shutdown. The tests work from a temporary current folder, because the package is looked
 * up there under the executable's name, and they hook into the running loop through the shared
 * list of window update receivers. Run is checked to leave no engine, content or windows manager
 * behind, whether start-up fails, the window is closed or quit is requested. The quit case needs a
 * child process, since its flag stays raised for good.
 */
#include "Application/kv_Engine.h"
#include "Application/kv_Quit.h"
#include "Application/kv_WindowUpdateMessageReceiver.h"
#include "Application/kv_WindowsManager.h"
#include "Content/kv_Content.h"
#include "Content/kv_PakWriter.h"
#include "Platform/Windows/kv_ApplicationPlayerWinAPI.h"
#include "Platform/Windows/kv_WindowWinAPI.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Korvane;
namespace fs = std::filesystem;

namespace {

// Runs a test from a folder of its own and goes back afterwards.
class CWorkingFolder
{
public:
    CWorkingFolder()
    {
        static int s_Counter = 0;
        m_Previous = fs::current_path();
        m_Path = fs::temp_directory_path() /
                 ("kv_player_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(s_Counter++));
        fs::create_directories(m_Path);
        fs::current_path(m_Path);
    }
    ~CWorkingFolder()
    {
        std::error_code error;
        // Windows refuses to delete a process's current folder, so the old one is restored before
        // the removal. The overloads taking an error code keep a file system failure from throwing
        // out of the destructor.
        fs::current_path(m_Previous, error);
        fs::remove_all(m_Path, error);
    }
    const fs::path& GetPath() const { return m_Path; }

private:
    fs::path m_Previous;
    fs::path m_Path;
};

std::string UniqueTitle()
{
    static int s_Counter = 0;
    return "kv_test_player_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(s_Counter++);
}

void DrainMessages()
{
    // Takes out WM_QUIT without dispatching it, as it belongs to no window; left in the queue it
    // would end the loop of the next application run on this thread.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT)
            DispatchMessageA(&message);
}

TEST(ApplicationPlayerWinAPI, NameIsTheExecutableStemAndTheFolderTheCurrentOne)
{
    CWorkingFolder folder;
    CApplicationPlayerWinAPI application(UniqueTitle(), GetModuleHandleA(nullptr));
    EXPECT_EQ(application.GetApplicationName(), "kv_tests_windows");

    const std::string working = application.GetWorkingFolder();
    ASSERT_FALSE(working.empty());
    EXPECT_EQ(working.back(), '\\');
    EXPECT_TRUE(fs::equivalent(fs::path(working.substr(0, working.size() - 1)), folder.GetPath()));
}

TEST(ApplicationPlayerWinAPI, MissingPackageEndsStartUpWithoutAWindowLeft)
{
    CWorkingFolder folder; // holds no "kv_tests_windows.dat"
    const std::string title = UniqueTitle();
    {
        CApplicationPlayerWinAPI application(title, GetModuleHandleA(nullptr));
        EXPECT_EQ(application.Run(), EXIT_CODE_START_FAILED);
        // Looked up by class name, for which the title is used. The checks run while the
        // application object still lives, so the clean-up has to come from Run and not from the
        // destructor.
        EXPECT_EQ(FindWindowA(title.c_str(), nullptr), nullptr);
        EXPECT_EQ(application.GetMainWindow(), nullptr);
        EXPECT_FALSE(EngineExists());
        EXPECT_EQ(GetContent(), nullptr);
        EXPECT_EQ(GetWindowsManager(), nullptr);
    }
    DrainMessages();
}

// Closes the main window after a few idle turns, as Escape would.
class CCloseAfterTurns : public CWindowUpdateMessageReceiver
{
public:
    CCloseAfterTurns(const std::string& title, int turns) : m_Title(title), m_iTurnsLeft(turns) {}
    void OnWindowUpdate() override
    {
        ++m_iTurns;
        // Run has torn the engine down by the time it returns, so the canvas width is saved while
        // the loop is still turning.
        if (EngineExists())
            m_iCanvasWidth = static_cast<int>(GetCanvasWidth());
        // Testing for exactly zero posts one close even if further turns pass while the message
        // waits, as the counter then goes below zero.
        if (--m_iTurnsLeft == 0)
            PostMessageA(FindWindowA(m_Title.c_str(), nullptr), WM_CLOSE, 0, 0);
    }

    std::string m_Title;
    int m_iTurnsLeft;
    int m_iTurns = 0;
    int m_iCanvasWidth = 0;
};

TEST(ApplicationPlayerWinAPI, ClosingTheWindowEndsTheLoopWithCodeZeroAndAFullShutdown)
{
    CWorkingFolder folder;
    CPakWriter writer;
    const std::string engine = "ENGINE Test\n{\n\tCONTEXT = DEMO\n\trender_canvas_width = 640\n"
                               "\trender_canvas_height = 360\n}\n";
    writer.AddEntry("Engine.script", "Engine.script", std::vector<uint8_t>(engine.begin(), engine.end()));
    std::string error;
    ASSERT_TRUE(writer.WriteFile((folder.GetPath() / "kv_tests_windows.dat").string(), error)) << error;

    const std::string title = UniqueTitle();
    CCloseAfterTurns closer(title, 5);
    // The list gets the address of a local object, so it is cleared below before that object goes
    // away.
    GetWindowUpdateReceivers().Add(&closer);
    int exitCode = -1;
    {
        CApplicationPlayerWinAPI application(title, GetModuleHandleA(nullptr));
        exitCode = application.Run();
        EXPECT_FALSE(EngineExists());
        EXPECT_EQ(GetContent(), nullptr);
        EXPECT_EQ(GetWindowsManager(), nullptr);
        EXPECT_EQ(FindWindowA(title.c_str(), nullptr), nullptr);
    }
    GetWindowUpdateReceivers().Clear();
    DrainMessages();

    EXPECT_EQ(exitCode, EXIT_CODE_OK);
    EXPECT_GE(closer.m_iTurns, 5);
    EXPECT_EQ(closer.m_iCanvasWidth, 640);
}

} // namespace

namespace {

// A Unix path of the build machine as Wine sees it (its Z: drive is the root).
std::string FromHostPath(const std::string& hostPath)
{
    // For example, /work/build becomes Z:\work\build.
    std::string path = "Z:" + hostPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

TEST(ApplicationPlayerWinAPI, SamplePackageCanvasReachesTheEngine)
{
    const char* buildDir = std::getenv("KV_BUILD_DIR");
    if (!buildDir)
        GTEST_SKIP() << "KV_BUILD_DIR is not set";
    const std::string binFolder = FromHostPath(buildDir) + "\\bin\\";
    if (!fs::exists(binFolder + "Quellory.dat"))
        GTEST_SKIP() << "the sample package is not built";

    // The loose script gives the expected values, so the test compares the packed copy with its
    // source and needs no numbers of its own.
    const SEngineSettings expected =
        LoadEngineSettingsFromFile(FromHostPath(KV_SOURCE_DIR) + "\\content\\Quellory\\Engine.script");
    ASSERT_NE(expected.m_uiRenderCanvasWidth, SEngineSettings::DEFAULT_CANVAS_WIDTH)
        << "the sample must set its own canvas for this test to tell it from the default";

    ASSERT_TRUE(CreateContent(binFolder, "Quellory", "Quellory", CONTENT_KIND_PAK));
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    EXPECT_EQ(GetCanvasWidth(), expected.m_uiRenderCanvasWidth);
    EXPECT_EQ(GetCanvasHeight(), expected.m_uiRenderCanvasHeight);
    EXPECT_EQ(GetEngine()->GetSettings().m_iContextType, expected.m_iContextType);
    DestroyEngine();
    DestroyContent();
}

} // namespace

namespace {

// Raises the quit flag during the given idle turn and counts the turns.
class CQuitOnTurn : public CWindowUpdateMessageReceiver
{
public:
    explicit CQuitOnTurn(int turn) : m_iQuitTurn(turn) {}
    void OnWindowUpdate() override
    {
        // Counting goes on past the quit turn, so a loop that failed to stop would show up as a
        // larger count.
        if (++m_iTurns == m_iQuitTurn)
            RequestQuit();
    }

    int m_iQuitTurn;
    int m_iTurns = 0;
};

// The quit flag is never cleared, so this runs in a process of its own: the
// exit code carries the turn count, shutdown's outcome and the run's code.
[[noreturn]] void RunUntilQuitRequested(const std::string& packageFolder)
{
    std::error_code error;
    fs::current_path(packageFolder, error);
    CQuitOnTurn quitter(3);
    GetWindowUpdateReceivers().Add(&quitter);
    int code = 0;
    {
        CApplicationPlayerWinAPI application(UniqueTitle(), GetModuleHandleA(nullptr));
        code = application.Run();
    }
    const bool clean = !EngineExists() && !GetContent() && !GetWindowsManager();
    // Three turns, a complete shutdown and code 0 give 3 * 100 + 10 + 0 = 310; anything left alive
    // would give 300. Windows keeps such exit codes whole, and _Exit leaves without running static
    // destructors, which could disturb the result.
    std::_Exit(quitter.m_iTurns * 100 + (clean ? 10 : 0) + code);
}

TEST(ApplicationPlayerWinAPIDeathTest, QuitRequestEndsTheLoopAfterTheFrameUnderWay)
{
    // This style starts the test program again for the child, which runs this test from its top
    // and so builds its own folder and package before it reaches the statement below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CWorkingFolder folder;
    CPakWriter writer;
    const std::string engine = "ENGINE Test\n{\n}\n";
    writer.AddEntry("Engine.script", "Engine.script", std::vector<uint8_t>(engine.begin(), engine.end()));
    std::string error;
    ASSERT_TRUE(writer.WriteFile((folder.GetPath() / "kv_tests_windows.dat").string(), error)) << error;

    // Three turns, a full shutdown, exit code 0.
    EXPECT_EXIT(RunUntilQuitRequested(folder.GetPath().string()), ::testing::ExitedWithCode(310), "");
}

} // namespace
