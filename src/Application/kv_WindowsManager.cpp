#include "Application/kv_WindowsManager.h"

#include "Application/kv_Window.h"

namespace Korvane {

namespace {
CWindowsManager* g_pWindowsManager = nullptr;
}

CWindowsManager::~CWindowsManager()
{
    m_TopLevelWindows.Clear();
    // Each window leaves the list before it is deleted, so a native message sent
    // while it is torn down never finds a half-destroyed window.
    for (uint32_t i = 0; i < m_AllWindows.GetCount(); ++i)
    {
        CWindow* window = m_AllWindows[i];
        m_AllWindows[i] = nullptr;
        delete window;
    }
    m_AllWindows.Clear();
    if (g_pWindowsManager == this)
        g_pWindowsManager = nullptr;
}

void CWindowsManager::CreateWindows()
{
    for (CWindow* window : m_TopLevelWindows)
    {
        if (window->IsCreated())
            continue;
        m_pCurrent = window;
        window->Create();
        m_pCurrent = nullptr;
    }
}

void CWindowsManager::AddWindow(CWindow* window)
{
    if (!window)
        return;
    if (!m_AllWindows.Contains(window))
        m_AllWindows.Add(window);
    if (!window->GetParent() && !m_TopLevelWindows.Contains(window))
        m_TopLevelWindows.Add(window);
}

CWindowsManager* GetWindowsManager()
{
    return g_pWindowsManager;
}

void SetWindowsManager(CWindowsManager* manager)
{
    g_pWindowsManager = manager;
}

} // namespace Korvane
