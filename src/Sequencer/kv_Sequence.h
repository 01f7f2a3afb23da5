#pragma once

#include <cstdint>
#include <vector>

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"

namespace Korvane
{
    class CSequenceTrack;
    struct SSequenceData;

    // A section of the sequence's time that switches the present step's
    // letterbox: it covers start <= t < start + length.
    struct SSequenceMarker
    {
        std::string m_strName;
        double m_dStart = 0.0;
        double m_dLength = 0.0;
        bool m_bLetterbox = false;

        bool Contains(double dTime) const { return m_dStart <= dTime && dTime < m_dStart + m_dLength; }
    };

    // A timeline of tracks played by the sequence state, with its duration,
    // its start time, its time controller and its letterbox sections.
    class CSequence : public CAsset
    {
    public:
        CSequence();
        // Deletes the tracks, and the time controller when the sequence holds
        // it itself.
        ~CSequence() override;

        // Appends an empty section and returns it for filling; the reference
        // holds until the next section is added.
        SSequenceMarker& AddMarker();
        // Takes ownership.
        void AddTrack(CSequenceTrack* pTrack);

        std::vector<SSequenceMarker>& GetMarkers() { return m_Markers; }
        const std::vector<SSequenceMarker>& GetMarkers() const { return m_Markers; }
        CArrayPtr<CSequenceTrack>& GetTracks() { return m_Tracks; }
        const CArrayPtr<CSequenceTrack>& GetTracks() const { return m_Tracks; }
        uint32_t GetTrackCount() const { return m_Tracks.GetCount(); }

        double GetDuration() const { return m_dDuration; }
        void SetDuration(double dDuration) { m_dDuration = dDuration; }
        double GetStart() const { return m_dStart; }
        void SetStart(double dStart) { m_dStart = dStart; }

        // The description record that tells the time source and the music; the
        // content description owns it, and the sequence does not.
        SSequenceData* GetTimeController() const { return m_pTimeController; }
        void SetTimeController(SSequenceData* pController) { m_pTimeController = pController; }
        // The same, for a record no description collects: the sequence owns it.
        void AdoptTimeController(SSequenceData* pController);

    private:
        std::vector<SSequenceMarker> m_Markers;
        CArrayPtr<CSequenceTrack> m_Tracks;
        double m_dDuration = 0.0;
        double m_dStart = 0.0;
        SSequenceData* m_pTimeController = nullptr;
        SSequenceData* m_pOwnedTimeController = nullptr;
    };
}
