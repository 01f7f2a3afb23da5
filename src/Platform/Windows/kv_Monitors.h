#pragma once

#include "Application/kv_MonitorChoice.h"

#include <vector>

namespace Korvane {

// All display monitors in enumeration order; monitors whose information
// cannot be read are left out.
std::vector<SMonitorRect> EnumerateDisplayMonitors();

} // namespace Korvane
