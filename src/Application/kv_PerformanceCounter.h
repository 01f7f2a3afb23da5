#pragma once

#include <cstdint>

namespace Korvane {

// The high-resolution counter behind the system time sources. Each platform
// provides both functions; the frequency is in counts per second and never 0.
int64_t ReadPerformanceCounter();
int64_t ReadPerformanceFrequency();

} // namespace Korvane
