/*
 * Lets window input and events reach a receiver, which overrides just the handlers it needs and
 * inherits empty ones for the rest.
 */
#pragma once

#include <cstdint>

namespace Korvane {

class CWindow;

// Receives window notifications. Every handler does nothing by default.
class CMessagesReceiver
{
public:
    virtual ~CMessagesReceiver() = default;

    // The void casts keep compilers from warning about parameters that the empty handlers leave
    // unused.
    virtual void OnCommand(uint32_t commandId) { (void)commandId; }
    virtual void OnEscape() {}
    virtual void OnRightButtonDown(uint32_t x, uint32_t y) { (void)x, (void)y; }
    virtual void OnRightButtonUp(uint32_t x, uint32_t y) { (void)x, (void)y; }
    virtual void OnLeftButtonDown(CWindow* window, uint32_t x, uint32_t y) { (void)window, (void)x, (void)y; }
    virtual void OnLeftButtonUp(CWindow* window, uint32_t x, uint32_t y) { (void)window, (void)x, (void)y; }
    virtual void OnWindowEvent(CWindow* window, int event) { (void)window, (void)event; }
};

} // namespace Korvane
