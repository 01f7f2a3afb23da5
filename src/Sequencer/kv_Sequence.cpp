/*
 * Holds a sequence's tracks and markers, and tells a time controller it merely refers to from one
 * it must delete.
 */
#include "Sequencer/kv_Sequence.h"

#include "Assets/kv_ContentDesc.h"
#include "Sequencer/kv_SequenceTrack.h"

namespace Korvane
{
    CSequence::CSequence() : CAsset(ASSET_KIND_SEQUENCE) {}

    CSequence::~CSequence()
    {
        m_Tracks.DeleteAll();
        delete m_pOwnedTimeController;
    }

    SSequenceMarker& CSequence::AddMarker()
    {
        m_Markers.emplace_back();
        return m_Markers.back();
    }

    void CSequence::AddTrack(CSequenceTrack* pTrack)
    {
        if (pTrack != nullptr)
            m_Tracks.Add(pTrack);
    }

    void CSequence::AdoptTimeController(SSequenceData* pController)
    {
        // Adopting the record already held must not delete it, or both pointers would dangle.
        // Passing null deletes the held one and clears both.
        if (pController != m_pOwnedTimeController)
            delete m_pOwnedTimeController;
        m_pOwnedTimeController = pController;
        m_pTimeController = pController;
    }
}
