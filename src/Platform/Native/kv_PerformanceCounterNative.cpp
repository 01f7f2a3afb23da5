/*
 * Reads a monotonic clock in ticks; the difference of two readings divided by the frequency gives
 * seconds.
 */
#include "Application/kv_PerformanceCounter.h"

#include <chrono>

namespace Korvane {

int64_t ReadPerformanceCounter()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

int64_t ReadPerformanceFrequency()
{
    using Period = std::chrono::steady_clock::period;
    // A period of 1/1000000000 second gives 1000000000 ticks per second.
    return static_cast<int64_t>(Period::den / Period::num);
}

} // namespace Korvane
