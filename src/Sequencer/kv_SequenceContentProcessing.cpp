/*
 * Runs an effect's technique state over the screen-aligned quad: Prepare hands it the block state,
 * Render draws it if the engine exists.
 */
#include "Sequencer/kv_SequenceContentProcessing.h"

#include "Application/kv_Engine.h"
#include "Sequencer/kv_SequenceContentDraw.h"

namespace Korvane
{
    void CSequenceContentProcessing::Prepare(SSequenceBlockState& blockState)
    {
        CSequenceContent::Prepare(blockState);
        PrepareContentTechniqueState(GetTechniqueState(), blockState);
    }

    void CSequenceContentProcessing::Render(CRenderOutput* pOutput, SSequenceTrackState& /*trackState*/)
    {
        if (!EngineExists())
            return;
        DrawContentTechniqueState(GetTechniqueState(), GetBuiltInResources().GetScreenAlignedQuad(), pOutput);
    }

    void CSequenceContentProcessing::OnTechniqueStateSet(CTechniqueState* /*pState*/)
    {
        // The stages go first, so that the variables given to BindVariable are in place when the
        // animation looks them up.
        BindAllStages();
        // The state's variables are what "<Effect>.<Param>" animation bindings drive.
        BindAnimation();
    }
}
