/*
 * Passes a sequence's quit request to a replaceable function unless exit is suppressed.
 */
#include "Sequencer/kv_SequenceQuit.h"

#include "Application/kv_Engine.h"
#include "Application/kv_Quit.h"

namespace Korvane
{
    namespace
    {
        FQuitRequest g_pfnQuitRequest = &RequestQuit;
    }

    FQuitRequest SetSequenceQuitRequest(FQuitRequest pfnRequest)
    {
        const FQuitRequest pfnPrevious = g_pfnQuitRequest;
        // Null restores the default, so the pointer can be called without a test.
        g_pfnQuitRequest = pfnRequest != nullptr ? pfnRequest : &RequestQuit;
        return pfnPrevious;
    }

    void RequestSequenceQuit()
    {
        if (!IsExitSuppressed())
            g_pfnQuitRequest();
    }
}
