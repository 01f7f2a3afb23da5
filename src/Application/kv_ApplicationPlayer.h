#pragma once

#include "Application/kv_Application.h"

namespace Korvane {

// The player: an application that plays one production.
class CApplicationPlayer : public CApplication
{
public:
    using CApplication::CApplication;
};

} // namespace Korvane
