/*
 * Keeps the text of the last failure in one static buffer and writes lines to standard error, then
 * to the hook if one is set. GetLastMessage hands out that buffer itself, so the text seen through
 * it changes with the next set or clear.
 */
#include "Core/kv_Message.h"

#include <cstdarg>
#include <cstdio>

namespace Korvane
{
    namespace
    {
        char m_szLastMessage[LAST_MESSAGE_SIZE] = {};
        MessageOutputHook g_pfnMessageOutputHook = nullptr;
    }

    void SetLastMessage(const char* format, ...)
    {
        if (format == nullptr)
        {
            m_szLastMessage[0] = '\0';
            return;
        }
        // No argument may point into m_szLastMessage, since vsnprintf must not read from the
        // buffer it writes.
        va_list args;
        va_start(args, format);
        // vsnprintf cuts to the buffer and always terminates.
        const int iWritten = std::vsnprintf(m_szLastMessage, sizeof(m_szLastMessage), format, args);
        va_end(args);
        if (iWritten < 0)
            m_szLastMessage[0] = '\0';
    }

    const char* GetLastMessage()
    {
        return m_szLastMessage;
    }

    void ClearLastMessage()
    {
        m_szLastMessage[0] = '\0';
    }

    void WriteMessage(const char* szText)
    {
        // 1023 characters, line feed and terminator need 1025 bytes, so a full last message keeps
        // its line feed.
        char szLine[LAST_MESSAGE_SIZE + 2];
        std::snprintf(szLine, sizeof(szLine), "%s\n", szText != nullptr ? szText : "");
        std::fputs(szLine, stderr);
        std::fflush(stderr);
        if (g_pfnMessageOutputHook != nullptr)
            g_pfnMessageOutputHook(szLine);
    }

    void ReportLastMessage()
    {
        WriteMessage(m_szLastMessage);
    }

    void SetMessageOutputHook(MessageOutputHook pfnHook)
    {
        g_pfnMessageOutputHook = pfnHook;
    }
}
