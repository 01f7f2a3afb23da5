#include "Sequencer/kv_SequenceTrack.h"

#include "Sequencer/kv_SequenceBlock.h"

namespace Korvane
{
    CSequenceTrack::CSequenceTrack() : CSpannable(SPANNABLE_TRACK_OR_ANIMATION) {}

    CSequenceTrack::~CSequenceTrack()
    {
        // The spans are the blocks' own parts: the list goes before them.
        GetSpans().Clear();
        m_ActiveBlocks.Clear();
        m_Blocks.DeleteAll();
    }

    void CSequenceTrack::AddBlock(CSequenceBlock* pBlock)
    {
        if (pBlock == nullptr)
            return;
        pBlock->SetIndex(static_cast<int>(m_Blocks.GetCount()));
        m_Blocks.Add(pBlock);
        AddSpan(pBlock);
    }
}
