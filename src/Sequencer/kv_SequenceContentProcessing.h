#pragma once

#include "Graphics/kv_TechniqueStateUser.h"
#include "Sequencer/kv_SequenceContent.h"

namespace Korvane
{
    // The base of the post-processing effects: one technique state run over
    // the engine's "ScreenAlignedQuad" through the render graph, with the
    // block's progress written into its BlockAdvance variables each frame. A
    // block whose technique state is missing or inconsistent draws nothing.
    class CSequenceContentProcessing : public CSequenceContent, public CTechniqueStateUser
    {
    public:
        ~CSequenceContentProcessing() override = default;

        void Prepare(SSequenceBlockState& blockState) override;
        void Render(CRenderOutput* pOutput, SSequenceTrackState& trackState) override;
        bool IsVisible() const override { return true; }

    protected:
        explicit CSequenceContentProcessing(int iKind) : CSequenceContent(iKind, false) {}

        // Binds the first pass's PROPERTY variables (BindVariable).
        void OnTechniqueStateSet(CTechniqueState* pState) override;
    };
}
