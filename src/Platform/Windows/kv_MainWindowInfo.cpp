/*
 * Holds one window record, built on the first call and shared afterwards.
 */
#include "Platform/Windows/kv_MainWindowInfo.h"

namespace Korvane {

SMainWindowInfo& GetMainWindowInfo()
{
    static SMainWindowInfo info;
    return info;
}

} // namespace Korvane
