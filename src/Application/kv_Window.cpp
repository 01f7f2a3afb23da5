/*
 * Holds a window's shared state and passes left and right button events to its receivers in list
 * order. A press is recorded as the last button position first, so a receiver that asks the window
 * for it already sees the current press. Releases leave that position alone, and a middle press is
 * only recorded.
 */
#include "Application/kv_Window.h"

#include "Application/kv_MessagesReceiver.h"

namespace Korvane {

CWindow::CWindow(int x, int y, uint32_t width, uint32_t height, bool fullMonitor)
    : m_iX(x),
      m_iY(y),
      m_fAspect(height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f),
      m_uiWidth(width),
      m_uiHeight(height),
      m_pViewport(std::make_unique<CViewport>(static_cast<float>(width), static_cast<float>(height))),
      m_bFullMonitor(fullMonitor)
{
}

CWindow::~CWindow() = default;

// Links both ways: the child enters the list and gets this window as its parent. Null or an
// already listed child changes nothing.
void CWindow::AddChild(CWindow* child)
{
    if (!child || m_Children.Contains(child))
        return;
    m_Children.Add(child);
    child->m_pParent = this;
}

void CWindow::OnLeftButtonDown(uint32_t x, uint32_t y)
{
    m_uiLastButtonX = x;
    m_uiLastButtonY = y;
    for (CMessagesReceiver* receiver : m_Receivers)
        receiver->OnLeftButtonDown(this, x, y);
}

void CWindow::OnLeftButtonUp(uint32_t x, uint32_t y)
{
    for (CMessagesReceiver* receiver : m_Receivers)
        receiver->OnLeftButtonUp(this, x, y);
}

void CWindow::OnMiddleButtonDown(uint32_t x, uint32_t y)
{
    m_uiLastButtonX = x;
    m_uiLastButtonY = y;
}

void CWindow::OnRightButtonDown(uint32_t x, uint32_t y)
{
    m_uiLastButtonX = x;
    m_uiLastButtonY = y;
    for (CMessagesReceiver* receiver : m_Receivers)
        receiver->OnRightButtonDown(x, y);
}

void CWindow::OnRightButtonUp(uint32_t x, uint32_t y)
{
    for (CMessagesReceiver* receiver : m_Receivers)
        receiver->OnRightButtonUp(x, y);
}

} // namespace Korvane
