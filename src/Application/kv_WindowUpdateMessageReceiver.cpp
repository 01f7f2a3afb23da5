/*
 * Holds the shared receiver list, built on the first call and the same one afterwards.
 */
#include "Application/kv_WindowUpdateMessageReceiver.h"

namespace Korvane {

CArrayPtr<CWindowUpdateMessageReceiver>& GetWindowUpdateReceivers()
{
    static CArrayPtr<CWindowUpdateMessageReceiver> receivers;
    return receivers;
}

} // namespace Korvane
