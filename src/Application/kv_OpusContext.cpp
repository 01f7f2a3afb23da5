#include "Application/kv_OpusContext.h"

namespace Korvane {

// The production (opus states, scenes) is not part of the player yet: until it
// is, a frame has nothing to update or draw beyond the engine's own work.
void COpusContext::Update(double delta)
{
    (void)delta;
}

void COpusContext::Render(CRenderOutput* output)
{
    (void)output;
}

} // namespace Korvane
