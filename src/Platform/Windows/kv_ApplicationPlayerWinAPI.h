#pragma once

#include "Application/kv_ApplicationPlayer.h"

#include <windows.h>

#include <string>

namespace Korvane {

class CWindowWinAPI;

// Exit codes of the player.
enum EExitCode : int
{
    EXIT_CODE_OK = 0,
    EXIT_CODE_START_FAILED = 1,
};

// The player on Windows: its main window and its message loop.
class CApplicationPlayerWinAPI : public CApplicationPlayer
{
public:
    CApplicationPlayerWinAPI(const std::string& title, HINSTANCE instance);
    ~CApplicationPlayerWinAPI() override;

    void OnEscape() override;
    std::string GetWorkingFolder() override;
    std::string GetApplicationName() override;
    bool CreateMainWindow() override;

    // The whole life of the program; returns the process exit code.
    int Run();

    CWindowWinAPI* GetMainWindow() const { return m_pMainWindow; }

protected:
    void CreatePlatformServices() override;
    void DestroyPlatformServices() override;

private:
    HINSTANCE m_hInstance;
    CWindowWinAPI* m_pMainWindow = nullptr; // owned by the windows manager
};

} // namespace Korvane
