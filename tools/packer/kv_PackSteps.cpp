#include "kv_PackSteps.h"

namespace Korvane
{
    std::vector<SPackStep> GetPackSteps()
    {
        // One row per source extension that needs work before it can be read
        // by the player, e.g. { ".hlsl", &CompileShader } writing the ".cso"
        // and ".il" blobs, or { ".png", &PackTexture } writing a texture
        // payload. A step receives the source file and appends what goes in.
        return {};
    }
}
