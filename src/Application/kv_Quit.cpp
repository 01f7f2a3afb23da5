/*
 * Keeps the quit flag in an atomic, so threads can set and read it without a lock.
 */
#include "Application/kv_Quit.h"

#include <atomic>

namespace Korvane {

namespace {
std::atomic<bool> g_bQuitRequested{false};
}

void RequestQuit()
{
    g_bQuitRequested.exchange(true);
}

bool IsQuitRequested()
{
    return g_bQuitRequested.load();
}

} // namespace Korvane
