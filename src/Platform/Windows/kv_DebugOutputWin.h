#pragma once

namespace Korvane
{
    // Routes assertion reports to OutputDebugStringA as well as stderr.
    void InstallDebugOutputHook();
}
