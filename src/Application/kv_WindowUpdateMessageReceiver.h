#pragma once

#include "Core/kv_ArrayPtr.h"

namespace Korvane {

// Called on every idle turn of the main loop, before the frame.
class CWindowUpdateMessageReceiver
{
public:
    virtual ~CWindowUpdateMessageReceiver() = default;
    virtual void OnWindowUpdate() = 0;
};

// The receivers called on each idle turn, in order (not owned).
CArrayPtr<CWindowUpdateMessageReceiver>& GetWindowUpdateReceivers();

} // namespace Korvane
