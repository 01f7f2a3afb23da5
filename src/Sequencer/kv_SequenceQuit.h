#pragma once

namespace Korvane
{
    using FQuitRequest = void (*)();

    // The end of a sequence and its Exit action ask the application to quit
    // through here: nothing happens while exit is suppressed. Tests put a
    // recorder in place of the application's quit flag, which cannot be
    // cleared; the previous request function is returned.
    FQuitRequest SetSequenceQuitRequest(FQuitRequest pfnRequest);
    void RequestSequenceQuit();
}
