#pragma once

namespace Korvane
{
    class CGeometry;
    class CRenderOutput;
    class CTechniqueState;
    struct SSequenceBlockState;

    // Whether a full-screen content can run its technique state: there is one,
    // it has a technique, and its pass states match the technique's passes.
    // A content whose state is missing or inconsistent skips its block.
    bool CanRunContentTechniqueState(const CTechniqueState* pState);

    // The block's progress into the state's BlockAdvance variables (one minus
    // it into BlockAdvanceInverse); nothing for a state that cannot run.
    void PrepareContentTechniqueState(CTechniqueState* pState, SSequenceBlockState& blockState);

    // Draws the state over the geometry through the output's render graph;
    // nothing (false) without a state that can run, a geometry or an output.
    bool DrawContentTechniqueState(CTechniqueState* pState, CGeometry* pGeometry, CRenderOutput* pOutput);
}
