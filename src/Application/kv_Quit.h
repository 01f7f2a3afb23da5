#pragma once

namespace Korvane {

// The one flag shared between threads: set once (from the main thread or the
// audio thread), never cleared; the main loop reads it every turn.
void RequestQuit();
bool IsQuitRequested();

} // namespace Korvane
