/*
 * Formats a printf-style reason into one shared buffer and sends texts out as single lines to
 * standard error and an optional hook. Setting a message formats and says it at once, while
 * recording one only fills the buffer until it is reported. Both ways of saying it pass through
 * the same filter, which drops texts whose hash is already listed. The buffer, hash list and hook
 * are shared without a lock, so calls must not overlap between threads.
 */
#include "Core/kv_Message.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace Korvane
{
    namespace
    {
        char m_szLastMessage[LAST_MESSAGE_SIZE] = {};
        MessageOutputHook g_pfnMessageOutputHook = nullptr;

        // The texts said in this run, by hash: a repeated text (a reason met
        // again on a later frame) costs a look-up, no allocation and no line.
        uint64_t g_uiSaidHashes[SAID_MESSAGE_LIMIT] = {};
        int g_iSaidCount = 0;
        bool g_bLimitSaid = false;

        uint64_t HashText(const char* szText)
        {
            uint64_t uiHash = 14695981039346656037ull;
            for (const char* p = szText; *p != '\0'; ++p)
                uiHash = (uiHash ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
            return uiHash;
        }

        void WriteLine(const char* szText)
        {
            // Room for the longest stored message: 1023 characters, the line feed and the
            // terminator take 1025 of the 1026 bytes.
            char szLine[LAST_MESSAGE_SIZE + 2];
            std::snprintf(szLine, sizeof(szLine), "%s\n", szText);
            std::fputs(szLine, stderr);
            std::fflush(stderr);
            if (g_pfnMessageOutputHook != nullptr)
                g_pfnMessageOutputHook(szLine);
        }

        // The arguments must not point into m_szLastMessage, since it is overwritten while they
        // are read.
        void FormatLastMessage(const char* format, va_list args)
        {
            // vsnprintf cuts to the buffer and always terminates.
            if (std::vsnprintf(m_szLastMessage, sizeof(m_szLastMessage), format, args) < 0)
                m_szLastMessage[0] = '\0';
        }
    }

    void SetLastMessage(const char* format, ...)
    {
        if (format == nullptr)
        {
            m_szLastMessage[0] = '\0';
            return;
        }
        va_list args;
        va_start(args, format);
        FormatLastMessage(format, args);
        va_end(args);
        if (m_szLastMessage[0] != '\0')
            WriteMessage(m_szLastMessage);
    }

    void RecordLastMessage(const char* format, ...)
    {
        if (format == nullptr)
        {
            m_szLastMessage[0] = '\0';
            return;
        }
        va_list args;
        va_start(args, format);
        FormatLastMessage(format, args);
        va_end(args);
    }

    void SetUnresolvedNameMessage(const char* szOwner, const char* szKey, const char* szName, const char* szInstead)
    {
        SetLastMessage("%s: %s \"%s\" resolves to nothing, %s", szOwner, szKey, szName, szInstead);
    }

    // The pointer is to the shared buffer, so the next set, record or clear changes the text
    // behind it; copy it to keep it.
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
        if (szText == nullptr)
            szText = "";
        const uint64_t uiHash = HashText(szText);
        for (int i = 0; i < g_iSaidCount; ++i)
            if (g_uiSaidHashes[i] == uiHash)
                return;
        // Tested after the look-up, so a repeat stays silent even when the list is full. The 257th
        // different text brings the notice, later ones nothing.
        if (g_iSaidCount == SAID_MESSAGE_LIMIT)
        {
            if (!g_bLimitSaid)
                WriteLine("More messages were not shown");
            g_bLimitSaid = true;
            return;
        }
        // Listed before it is written, so a hook that says the same text again returns at the
        // look-up instead of recursing.
        g_uiSaidHashes[g_iSaidCount++] = uiHash;
        WriteLine(szText);
    }

    void ReportLastMessage()
    {
        WriteMessage(m_szLastMessage);
    }

    void ForgetSaidMessages()
    {
        // Old hashes may stay in the array, as the look-up stops at the count.
        g_iSaidCount = 0;
        g_bLimitSaid = false;
    }

    void SetMessageOutputHook(MessageOutputHook pfnHook)
    {
        g_pfnMessageOutputHook = pfnHook;
    }
}
