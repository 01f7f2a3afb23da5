#pragma once

#include "Core/kv_ArrayPtr.h"

namespace Korvane {

class CWindow;

// Owns every window (deleted in list order with the manager) and creates
// the top-level ones.
class CWindowsManager
{
public:
    CWindowsManager() = default;
    virtual ~CWindowsManager();

    CWindowsManager(const CWindowsManager&) = delete;
    CWindowsManager& operator=(const CWindowsManager&) = delete;

    // Creates each top-level window not created yet; while one is being
    // created it is the current window.
    virtual void CreateWindows();

    // Takes ownership. A pointer already listed is not added again.
    void AddWindow(CWindow* window);

    CArrayPtr<CWindow>& GetAllWindows() { return m_AllWindows; }
    CArrayPtr<CWindow>& GetTopLevelWindows() { return m_TopLevelWindows; }
    CWindow* GetCurrent() const { return m_pCurrent; }
    void SetCurrent(CWindow* window) { m_pCurrent = window; }

protected:
    CArrayPtr<CWindow> m_AllWindows;
    CArrayPtr<CWindow> m_TopLevelWindows;
    CWindow* m_pCurrent = nullptr;
};

// The one manager of the process, present while the platform services are.
CWindowsManager* GetWindowsManager();
void SetWindowsManager(CWindowsManager* manager);

} // namespace Korvane
