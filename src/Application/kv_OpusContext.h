#pragma once

#include "Application/kv_EngineContext.h"

namespace Korvane {

// The application's engine context: each frame goes to the production's
// current opus state with the current scene.
class COpusContext : public CEngineContext
{
public:
    void Update(double delta) override;
    void Render(CRenderOutput* output) override;
};

} // namespace Korvane
