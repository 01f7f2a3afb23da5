#pragma once

namespace Korvane
{
    // Routes assertion reports and the messages meant for the user to
    // OutputDebugStringA as well as stderr.
    void InstallDebugOutputHook();
}
