/*
 * Reads the system's high-resolution counter and its rate in counts per second.
 */
#include "Application/kv_PerformanceCounter.h"

#include <windows.h>

namespace Korvane {

int64_t ReadPerformanceCounter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

int64_t ReadPerformanceFrequency()
{
    LARGE_INTEGER frequency;
    // The fallback of 1 keeps a division by the frequency defined.
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return 1;
    return frequency.QuadPart;
}

} // namespace Korvane
