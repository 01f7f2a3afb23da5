#pragma once

#include "Sequencer/kv_SequenceContent.h"

namespace Korvane
{
    // A content drawn over what the earlier tracks drew, blended by its mode.
    class CSeqeunceContentAccumulative : public CSequenceContent
    {
    public:
        int GetBlendMode() const override { return m_iBlendMode; }

    protected:
        CSeqeunceContentAccumulative(int iKind, int iBlendMode) : CSequenceContent(iKind, true), m_iBlendMode(iBlendMode) {}

    private:
        int m_iBlendMode;
    };

    class CSeqeunceContentBlend : public CSeqeunceContentAccumulative
    {
    protected:
        using CSeqeunceContentAccumulative::CSeqeunceContentAccumulative;
    };

    // Blends within the frame (an image over the scene).
    class CSeqeunceContentSpatialBlend : public CSeqeunceContentBlend
    {
    protected:
        explicit CSeqeunceContentSpatialBlend(int iKind) : CSeqeunceContentBlend(iKind, SEQUENCE_BLEND_SPATIAL) {}
    };

    // Blends across frames (motion blur).
    class CSeqeunceContentTemporalBlend : public CSeqeunceContentBlend
    {
    protected:
        explicit CSeqeunceContentTemporalBlend(int iKind) : CSeqeunceContentBlend(iKind, SEQUENCE_BLEND_TEMPORAL) {}
    };
}
