#pragma once

#include "Application/kv_Application.h"

#include <string>

namespace KorvaneTest
{
    // The application over a production (loose scripts or a package) in a test folder, with no platform beyond
    // what the engine brings and no window.
    class CFolderApplication : public Korvane::CApplication
    {
    public:
        explicit CFolderApplication(const std::string& strRoot) : CApplication("Quellory"), m_strRoot(strRoot) {}
        ~CFolderApplication() override { Shutdown(); }

        std::string GetWorkingFolder() override { return m_strRoot; }
        std::string GetApplicationName() override { return "Quellory"; }
        bool CreateMainWindow() override { return true; }

    protected:
        void CreatePlatformServices() override {}
        void DestroyPlatformServices() override {}

    private:
        std::string m_strRoot;
    };
}
