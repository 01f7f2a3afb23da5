/*
 * Checks how an application starts, runs one idle turn and shuts down, and how a program path is
 * cut to its stem. A test subclass replaces the platform calls with counters and flags, and a
 * temporary folder serves as the working folder, so no real window is needed. The start tests
 * write their files, call Initialize and then compare the counters with the engine and content
 * that the global functions return.
 */
#include "Application/kv_Application.h"
#include "Application/kv_Engine.h"
#include "Application/kv_WindowUpdateMessageReceiver.h"
#include "Content/kv_Content.h"
#include "Core/kv_Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace Korvane;
namespace fs = std::filesystem;

namespace {

// A folder of its own under the temporary directory, removed afterwards.
class CTempFolder
{
public:
    CTempFolder()
    {
        // The counter keeps two folders of one process apart even when the second object gets the
        // address of the first, as locals of successive tests can.
        static std::atomic<int> s_Counter{0};
        m_Path = fs::temp_directory_path() /
                 ("kv_app_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" + std::to_string(s_Counter++));
        fs::create_directories(m_Path);
    }
    ~CTempFolder()
    {
        // The error_code overload reports a failed delete without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(m_Path, error);
    }

    void Write(const fs::path& relative, const std::string& text) const
    {
        fs::create_directories((m_Path / relative).parent_path());
        // Binary mode keeps each line feed a single byte on Windows. The temporary stream closes
        // at the end of the statement, so the file is complete before Initialize reads it.
        std::ofstream(m_Path / relative, std::ios::binary) << text;
    }

    // As the application gives it: with a trailing separator.
    std::string GetRoot() const { return m_Path.string() + static_cast<char>(fs::path::preferred_separator); }

private:
    fs::path m_Path;
};

// An application whose platform is a record of what was asked of it.
class CTestApplication : public CApplication
{
public:
    CTestApplication(const std::string& root, bool windowCreated)
        : CApplication("Quellory"), m_Root(root), m_bWindowCreated(windowCreated)
    {
    }
    // Shutdown has to run here and not be left to the base class: once this destructor has
    // finished, a virtual call no longer reaches the overrides that count and clear the flag.
    ~CTestApplication() override { Shutdown(); }

    std::string GetWorkingFolder() override { return m_Root; }
    std::string GetApplicationName() override { return "Quellory"; }
    bool CreateMainWindow() override
    {
        m_bWindowOnScreen = m_bWindowCreated;
        return m_bWindowCreated;
    }

    int m_iServicesCreated = 0;
    int m_iServicesDestroyed = 0;
    bool m_bWindowOnScreen = false;

protected:
    void CreatePlatformServices() override { ++m_iServicesCreated; }
    void DestroyPlatformServices() override
    {
        ++m_iServicesDestroyed;
        m_bWindowOnScreen = false; // the windows manager takes its windows down
    }

private:
    std::string m_Root;
    bool m_bWindowCreated;
};

// The failed starts write this script too, so a missing engine script is not what stops them.
const char* const ENGINE_SCRIPT = "ENGINE Test\n{\n\tCONTEXT = GAME\n\trender_canvas_width = 1280\n"
                                  "\trender_canvas_height = 720\n}\n";

struct SFailedStartCase
{
    const char* m_Name;
    bool m_bWindowCreated;
    // A plain int, so that a row can pass 7, a value the start has to refuse.
    int m_iContentKind;
    const char* m_PackageText; // written as "Quellory.dat" when not null
    // False leaves the message unchecked; it does not demand that there is none.
    bool m_bMessageExpected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of the
// row's type.
void PrintTo(const SFailedStartCase& row, std::ostream* out)
{
    *out << row.m_Name;
}

class FailedStart : public ::testing::TestWithParam<SFailedStartCase> {};

TEST_P(FailedStart, TearsDownEverythingAndReportsFailure)
{
    const SFailedStartCase& row = GetParam();
    CTempFolder folder;
    folder.Write(fs::path("Content") / "Engine.script", ENGINE_SCRIPT);
    if (row.m_PackageText)
        folder.Write("Quellory.dat", row.m_PackageText);
    // Sets a known text first, so that a message left by an earlier test is not taken for one from
    // this start.
    SetLastMessage("%s", "");

    CTestApplication application(folder.GetRoot(), row.m_bWindowCreated);
    EXPECT_FALSE(application.Initialize(row.m_iContentKind, true));

    // The test has not called Shutdown yet, so the failed Initialize itself has to match its one
    // creation with one destruction.
    EXPECT_EQ(application.m_iServicesCreated, 1);
    EXPECT_EQ(application.m_iServicesDestroyed, 1);
    EXPECT_FALSE(application.m_bWindowOnScreen);
    EXPECT_FALSE(EngineExists());
    EXPECT_EQ(GetContent(), nullptr);
    if (row.m_bMessageExpected)
    {
        EXPECT_STRNE(GetLastMessage(), "");
    }

    // A second shutdown (the destructor's) finds nothing left to take down.
    application.Shutdown();
    EXPECT_EQ(application.m_iServicesDestroyed, 1);
}

// WindowNotCreated uses loose scripts, which do start when the window is there, so the window is
// its only obstacle. The other rows allow the window; if it came up before the failure, the
// teardown has to bring its flag back to false.
INSTANTIATE_TEST_SUITE_P(
    Application, FailedStart,
    ::testing::Values(SFailedStartCase{"WindowNotCreated", false, CONTENT_KIND_SCRIPTS, nullptr, false},
                      SFailedStartCase{"PackageMissing", true, CONTENT_KIND_PAK, nullptr, true},
                      SFailedStartCase{"PackageGarbage", true, CONTENT_KIND_PAK, "not a package at all", true},
                      SFailedStartCase{"PackageEmpty", true, CONTENT_KIND_PAK, "", true},
                      SFailedStartCase{"UnknownContentKind", true, 7, nullptr, true}),
    [](const ::testing::TestParamInfo<SFailedStartCase>& info) { return std::string(info.param.m_Name); });

class CLoggingUpdateReceiver : public CWindowUpdateMessageReceiver
{
public:
    CLoggingUpdateReceiver(const char* name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}
    void OnWindowUpdate() override { m_Log.push_back(m_Name); }

private:
    std::string m_Name;
    // One list shared by reference shows the order of calls across receivers; it has to outlive
    // them.
    std::vector<std::string>& m_Log;
};

TEST(Application, LooseScriptsStartTheEngineWithTheScriptsCanvas)
{
    CTempFolder folder;
    folder.Write(fs::path("Content") / "Engine.script", ENGINE_SCRIPT);
    CTestApplication application(folder.GetRoot(), true);
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));

    ASSERT_TRUE(EngineExists());
    EXPECT_EQ(GetCanvasWidth(), 1280u);
    EXPECT_EQ(GetCanvasHeight(), 720u);
    EXPECT_EQ(GetEngine()->GetSettings().m_iContextType, ENGINE_CONTEXT_GAME);
    EXPECT_EQ(GetContext(), &application.GetOpusContext());
    ASSERT_NE(GetContent(), nullptr);
    EXPECT_EQ(GetContent()->GetKind(), CONTENT_KIND_SCRIPTS);

    application.Shutdown();
    EXPECT_FALSE(EngineExists());
    EXPECT_EQ(GetContent(), nullptr);
    EXPECT_EQ(application.m_iServicesDestroyed, 1);
}

TEST(Application, IdleTurnCallsTheUpdateReceiversInOrderThenRunsAFrame)
{
    CTempFolder folder;
    CTestApplication application(folder.GetRoot(), true);
    ASSERT_TRUE(application.Initialize(CONTENT_KIND_SCRIPTS, true));

    std::vector<std::string> log;
    CLoggingUpdateReceiver first("first", log), second("second", log);
    CArrayPtr<CWindowUpdateMessageReceiver>& receivers = GetWindowUpdateReceivers();
    receivers.Add(&first);
    receivers.Add(&second);

    // Compared as a difference, so frames counted before this point do not matter.
    const uint64_t framesBefore = GetTimeSourceRegistry().GetSequenceClock().GetFrames();
    application.RunIdleTurn();
    // The registry holds pointers to the two local receivers, so it is emptied before they go out
    // of scope.
    receivers.Clear();

    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(GetTimeSourceRegistry().GetSequenceClock().GetFrames(), framesBefore + 1);

    // Without an engine the turn only calls the receivers.
    application.Shutdown();
    application.RunIdleTurn();
}

struct SStemCase
{
    const char* m_Name;
    const char* m_Path;
    const char* m_Stem;
};

void PrintTo(const SStemCase& row, std::ostream* out)
{
    *out << row.m_Name;
}

class FileNameStem : public ::testing::TestWithParam<SStemCase> {};

TEST_P(FileNameStem, FollowsThePathStemRules)
{
    EXPECT_EQ(GetFileNameStem(GetParam().m_Path), GetParam().m_Stem);
}

// Both separators count, and a dot in a folder's name cuts nothing. Quellory.v2.exe loses just
// .exe and gives Quellory.v2; in .hidden the only dot is the first character, so the name stays
// whole, while .hidden.exe still loses .exe.
INSTANTIATE_TEST_SUITE_P(
    Application, FileNameStem,
    ::testing::Values(SStemCase{"WindowsPath", "C:\\Games\\Quellory.exe", "Quellory"},
                      SStemCase{"ForwardSlashes", "Z:/build/bin/Quellory.exe", "Quellory"},
                      SStemCase{"MixedSeparators", "C:\\a/b\\Player.exe", "Player"},
                      SStemCase{"DotInFolderOnly", "C:\\my.folder\\Quellory", "Quellory"},
                      SStemCase{"LastDotOnly", "C:\\x\\Quellory.v2.exe", "Quellory.v2"},
                      SStemCase{"NoFolder", "Quellory.exe", "Quellory"},
                      SStemCase{"LeadingDotKept", "C:\\x\\.hidden", ".hidden"},
                      SStemCase{"LeadingDotWithExtension", "C:\\x\\.hidden.exe", ".hidden"},
                      SStemCase{"Dot", "C:\\x\\.", "."},
                      SStemCase{"DotDot", "C:\\x\\..", ".."},
                      SStemCase{"TrailingSeparator", "C:\\x\\", ""},
                      SStemCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<SStemCase>& info) { return std::string(info.param.m_Name); });

} // namespace
