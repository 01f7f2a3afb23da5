/*
 * Guards the use of a technique state by contents that draw over a whole piece of geometry.
 * Preparing and drawing both go through the same check, so a state that cannot run is neither
 * written to nor drawn.
 */
#include "Sequencer/kv_SequenceContentDraw.h"

#include "Assets/kv_Geometry.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateRuntime.h"
#include "Sequencer/kv_SequenceTrackState.h"

namespace Korvane
{
    bool CanRunContentTechniqueState(const CTechniqueState* pState)
    {
        // The null test must stay first, since the other two call through the pointer.
        return pState != nullptr && pState->PassCount() != 0 && pState->IsConsistent();
    }

    void PrepareContentTechniqueState(CTechniqueState* pState, SSequenceBlockState& blockState)
    {
        if (!CanRunContentTechniqueState(pState))
            return;
        SetTechniqueStateBlockAdvance(*pState, blockState);
    }

    bool DrawContentTechniqueState(CTechniqueState* pState, CGeometry* pGeometry, CRenderOutput* pOutput)
    {
        if (!CanRunContentTechniqueState(pState) || pGeometry == nullptr || pOutput == nullptr)
            return false;
        return DrawTechniqueState(*pState, *pGeometry, *pOutput) != 0;
    }
}
