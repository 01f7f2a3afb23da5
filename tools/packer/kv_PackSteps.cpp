#include "kv_PackSteps.h"

#include "Content/kv_TexturePacker.h"

namespace Korvane
{
    std::vector<SPackStep> GetPackSteps(CTexturePackPlan& texturePlan)
    {
        // One row per source extension that needs work before the player can
        // read it. A step receives the source file and appends what goes in.
        return {
            texturePlan.MakePackStep(), // ".png": the pictures the TEXTURE scripts name become texture payloads
        };
    }
}
