#include "Platform/Windows/kv_Cursor.h"

#include <windows.h>

namespace Korvane {

void SetCursorVisible(bool show)
{
    // The count moves by one per call; the bound only guards against a
    // system that never reports the wanted count.
    constexpr int MAX_CALLS = 256;
    for (int i = 0; i < MAX_CALLS; ++i)
    {
        const int count = ShowCursor(show ? TRUE : FALSE);
        if (show ? count >= 0 : count < 0)
            return;
    }
}

void ClearCursorShape()
{
    SetCursor(nullptr);
}

} // namespace Korvane
