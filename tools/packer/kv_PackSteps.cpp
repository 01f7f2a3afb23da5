#include "kv_PackSteps.h"

#include "Content/kv_TexturePacker.h"

namespace Korvane
{
    std::vector<SPackStep> GetPackSteps(CTexturePackPlan& texturePlan)
    {
        // One row per source extension that needs work before the player can
        // read it. A step receives the source file and appends what goes in.
        auto packPicture = [&texturePlan](const SPackFile& source, std::vector<SPackFile>& outputs, std::string& strError) {
            return texturePlan.PackPicture(source, outputs, strError);
        };
        return {
            {".png", packPicture},
        };
    }
}
