/*
 * Installs one function that writes to OutputDebugStringA as the output hook of both the assertion
 * and the message code.
 */
#include <windows.h>

#include "Platform/Windows/kv_DebugOutputWin.h"

#include "Core/kv_Assert.h"
#include "Core/kv_Message.h"

namespace Korvane
{
    namespace
    {
        void WriteToDebugger(const char* szText)
        {
            OutputDebugStringA(szText);
        }
    }

    void InstallDebugOutputHook()
    {
        SetAssertionOutputHook(&WriteToDebugger);
        SetMessageOutputHook(&WriteToDebugger);
    }
}
