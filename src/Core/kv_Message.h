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
}
