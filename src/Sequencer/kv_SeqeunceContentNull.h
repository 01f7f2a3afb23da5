#pragma once

#include "Sequencer/kv_SequenceContent.h"

namespace Korvane
{
    // A content that shows nothing and counts as visible. It also stands in
    // for a block whose content could not be made.
    class CSeqeunceContentNull : public CSequenceContent
    {
    public:
        CSeqeunceContentNull() : CSequenceContent(SEQUENCE_CONTENT_NULL, false) {}

        void Prepare(SSequenceBlockState& /*blockState*/) override {}
        void Render(CRenderOutput* /*pOutput*/, SSequenceTrackState& /*trackState*/) override {}
        bool IsVisible() const override { return true; }
        SSequenceContentData* GetData() const override { return nullptr; }
        void UpdateParameters(float /*fProgress*/) override {}
    };
}
