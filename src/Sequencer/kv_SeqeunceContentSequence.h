#pragma once

#include "Sequencer/kv_SequenceContent.h"

namespace Korvane
{
    class CSequence;

    // Names another sequence of the node. The nested sequence is held, not
    // played.
    class CSeqeunceContentSequence : public CSequenceContent
    {
    public:
        explicit CSeqeunceContentSequence(CSequence* pSequence = nullptr)
            : CSequenceContent(SEQUENCE_CONTENT_SEQUENCE, true)
            , m_pSequence(pSequence)
        {
        }

        void Prepare(SSequenceBlockState& /*blockState*/) override {}
        void Render(CRenderOutput* /*pOutput*/, SSequenceTrackState& /*trackState*/) override {}
        bool IsVisible() const override { return true; }
        void UpdateParameters(float /*fProgress*/) override {}

        CSequence* GetSequence() const { return m_pSequence; }

    private:
        CSequence* m_pSequence; // not owned: the asset manager's
    };
}
