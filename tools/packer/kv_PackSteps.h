#pragma once

#include "Content/kv_ContentPacker.h"

#include <vector>

namespace Korvane
{
    class CTexturePackPlan;

    // The packer's build steps by file extension. Files of any other
    // extension are stored as they are. The texture step turns the pictures
    // the plan knows into texture payloads; the plan must outlive the steps.
    std::vector<SPackStep> GetPackSteps(CTexturePackPlan& texturePlan);
}
