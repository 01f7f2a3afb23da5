#pragma once

#include "Core/kv_Format.h"

namespace Korvane
{
    inline constexpr int LAST_MESSAGE_SIZE = 1024;
    // The most different lines said in one run; a damaged production cannot
    // flood the output with lines that differ only in a name or a number.
    inline constexpr int SAID_MESSAGE_LIMIT = 256;

    // Records the reason for something the player skipped, refused or could
    // not find (printf-style, cut to 1023 characters) and says it at once on
    // the message path below, once per text. Pass outside text such as paths
    // as "%s" arguments, never as the format.
    void SetLastMessage(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
    // Records the text without saying it: for a failure its caller reports
    // in its own words (why start-up failed, why nothing plays).
    void RecordLastMessage(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
    // The reason for a name in a script that resolves to nothing, said as
    // "OWNER: KEY "NAME" resolves to nothing, INSTEAD" (owner: the entity's
    // category and name; instead: what the player does in its place).
    void SetUnresolvedNameMessage(const char* szOwner, const char* szKey, const char* szName, const char* szInstead);
    const char* GetLastMessage();
    void ClearLastMessage();

    // Messages the user should see (why start-up failed, why nothing plays, a
    // sound that cannot play, a name that resolves to nothing) go out as one
    // line to standard error and to the output hook; the player routes the
    // hook to the debugger's output. A text already said in this run is not
    // said again.
    void WriteMessage(const char* szText);
    // WriteMessage of the last message.
    void ReportLastMessage();
    // A new run (an application's start-up) says again what an earlier one said.
    void ForgetSaidMessages();
    using MessageOutputHook = void (*)(const char* szLine);
    // The line passed ends with a line feed. Null removes the hook.
    void SetMessageOutputHook(MessageOutputHook pfnHook);
}
