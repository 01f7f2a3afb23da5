#pragma once

#include "Content/kv_ContentPacker.h"

#include <vector>

namespace Korvane
{
    // The packer's build steps by file extension. Files of any other
    // extension are stored as they are.
    std::vector<SPackStep> GetPackSteps();
}
