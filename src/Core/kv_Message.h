#pragma once

#include "Core/kv_Format.h"

namespace Korvane
{
    inline constexpr int LAST_MESSAGE_SIZE = 1024;

    // Records the text of the last failure (printf-style, cut to 1023
    // characters). Pass outside text such as paths as "%s" arguments, never as
    // the format.
    void SetLastMessage(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
    const char* GetLastMessage();
    void ClearLastMessage();

    // Messages the user should see (why start-up failed, why nothing plays, a
    // sound that cannot play) go out as one line to standard error and to the
    // output hook; the player routes the hook to the debugger's output.
    void WriteMessage(const char* szText);
    // WriteMessage of the last message.
    void ReportLastMessage();
    using MessageOutputHook = void (*)(const char* szLine);
    // The line passed ends with a line feed. Null removes the hook.
    void SetMessageOutputHook(MessageOutputHook pfnHook);
}
