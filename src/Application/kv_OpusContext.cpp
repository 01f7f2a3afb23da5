/*
 * Forwards update and render to the production's current state, and does nothing while the engine,
 * the production or that state is missing.
 */
#include "Application/kv_OpusContext.h"

#include "Application/kv_Engine.h"
#include "Sequencer/kv_Opus.h"

namespace Korvane {

void COpusContext::Update(double delta)
{
    // GetOpus dereferences the engine, so its existence is tested first.
    COpus* opus = EngineExists() ? GetOpus() : nullptr;
    if (opus && opus->GetCurrentState())
        opus->GetCurrentState()->Update(opus->GetCurrentScene(), delta);
}

void COpusContext::Render(CRenderOutput* output)
{
    COpus* opus = EngineExists() ? GetOpus() : nullptr;
    if (opus && opus->GetCurrentState())
        opus->GetCurrentState()->Render(opus->GetCurrentScene(), output);
}

} // namespace Korvane
