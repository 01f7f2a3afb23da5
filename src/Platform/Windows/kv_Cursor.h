#pragma once

namespace Korvane {

// Drives the cursor's display count to shown (>= 0) or hidden (< 0).
void SetCursorVisible(bool show);
// Removes the cursor shape (the cursor is set to none).
void ClearCursorShape();

} // namespace Korvane
