/*
 * Declares the base that platform windows derive from: they supply Create, while the base keeps
 * size, parent links, receivers and the last press. CWindowsManager::AddWindow reads the parent to
 * decide whether a window is top-level, so a child should be linked with AddChild before it is
 * added there.
 */
#pragma once

#include "Application/kv_Viewport.h"
#include "Core/kv_ArrayPtr.h"

#include <cstdint>
#include <memory>

namespace Korvane {

class CMessagesReceiver;

// A window of the platform's user interface. Input goes to its receivers
// (not owned); its children are not owned either.
class CWindow
{
public:
    CWindow(int x, int y, uint32_t width, uint32_t height, bool fullMonitor);
    // Virtual because CWindowsManager deletes its windows through CWindow pointers.
    virtual ~CWindow();

    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    virtual void Update() {}
    virtual void Show(int command) { (void)command; }
    // Makes the native window; returns whether it exists.
    virtual bool Create() = 0;

    virtual void OnLeftButtonDown(uint32_t x, uint32_t y);
    virtual void OnLeftButtonUp(uint32_t x, uint32_t y);
    virtual void OnMiddleButtonDown(uint32_t x, uint32_t y);
    virtual void OnMiddleButtonUp(uint32_t x, uint32_t y) { (void)x, (void)y; }
    virtual void OnRightButtonDown(uint32_t x, uint32_t y);
    virtual void OnRightButtonUp(uint32_t x, uint32_t y);

    void AddReceiver(CMessagesReceiver* receiver) { m_Receivers.Add(receiver); }
    void AddChild(CWindow* child);

    CWindow* GetParent() const { return m_pParent; }
    CArrayPtr<CMessagesReceiver>& GetReceivers() { return m_Receivers; }
    CArrayPtr<CWindow>& GetChildren() { return m_Children; }
    bool IsCreated() const { return m_bCreated; }
    bool IsFullMonitor() const { return m_bFullMonitor; }
    int GetX() const { return m_iX; }
    int GetY() const { return m_iY; }
    float GetAspect() const { return m_fAspect; }
    uint32_t GetWidth() const { return m_uiWidth; }
    uint32_t GetHeight() const { return m_uiHeight; }
    uint32_t GetLastButtonX() const { return m_uiLastButtonX; }
    uint32_t GetLastButtonY() const { return m_uiLastButtonY; }
    CViewport* GetViewport() const { return m_pViewport.get(); }

protected:
    // Null until AddChild sets it on the child.
    CWindow* m_pParent = nullptr;
    CArrayPtr<CMessagesReceiver> m_Receivers;
    CArrayPtr<CWindow> m_Children;
    int m_iX;
    int m_iY;
    // CWindowsManager::CreateWindows skips a window once this is true.
    bool m_bCreated = false;
    // Width / height as given to the constructor, or 0 for a zero height; 1280 by 720 gives about
    // 1.78.
    float m_fAspect;
    uint32_t m_uiWidth;
    uint32_t m_uiHeight;
    uint32_t m_uiLastButtonX = 0;
    uint32_t m_uiLastButtonY = 0;
    // Owned here, so a caller of GetViewport must neither delete the pointer nor keep it longer
    // than the window.
    std::unique_ptr<CViewport> m_pViewport;
    bool m_bFullMonitor;
};

} // namespace Korvane
