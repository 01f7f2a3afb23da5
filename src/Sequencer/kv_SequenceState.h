#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Scene/kv_Playable.h"
#include "Sequencer/kv_OpusState.h"
#include "Sequencer/kv_SequenceTrackState.h"

namespace Korvane
{
    class CSequence;
    class CSound;
    struct SSequenceData;

    // The sequencer: plays one sequence on the system counter or on the
    // music's position. Each frame it advances the time, fires the triggers
    // that have come, starts, updates and stops the blocks as the time crosses
    // them, and at the sequence's duration stops everything and asks the
    // application to quit. It reaches the engine's clocks and the opus's
    // current scene through the global accessors.
    class CSequenceState : public CPlayable, public COpusState
    {
    public:
        explicit CSequenceState(CSequence* pSequence = nullptr);
        ~CSequenceState() override;

        // No effect for the sequence already bound; otherwise the time moves to
        // the sequence's start and the track states are made anew.
        void Bind(CSequence* pSequence);
        void RebuildTrackStates();

        // With the music driving the time, setting it also seeks the music and
        // reading it reads the music.
        void SetTime(double dTime) override;
        double GetTime() const override;
        double GetTimeMs() const override;
        // Finishes the sequence once its own accumulated time reaches the
        // duration, and then returns the duration.
        double Advance(double dDelta) override;

        // Starts playing at t: the music, the sequence clock and the scene's
        // sequence mode; triggers strictly before t will not fire.
        void Play(double dTime);
        // One frame with the sequence clock's delta.
        void Update(double dDelta);
        // The render output's letterbox switch, then every active content.
        void Render(CRenderOutput* pOutput);
        // The clock and the music stop, every block stops, every trigger re-arms.
        void Stop();
        // Stopped for good: the scene leaves sequence mode.
        void Finish();
        bool IsPaused() const { return GetState() == PLAY_STATE_PAUSED; }

        // The play-state side: runs the sequence bound to the scene while the
        // scene is in sequence mode, and the production's runtime hooks always.
        void Update(CScene* pScene, double dDelta) override;
        void Render(CScene* pScene, CRenderOutput* pOutput) override;

        CSequence* GetSequence() const { return m_pSequence; }
        uint32_t GetTrackStateCount() const { return static_cast<uint32_t>(m_TrackStates.size()); }
        SSequenceTrackState* GetTrackState(uint32_t uiIndex) const;

    private:
        SSequenceData* GetTimeController() const;
        // The music drives the time only when the controller says so and has it.
        CSound* GetMusic() const;
        // The frame's delta: 0 while paused, the application clock's while the
        // music that drives the time is not playing, else the sequence clock's.
        double FrameDelta(double dDelta) const;
        void UpdateTrack(uint32_t uiTrack, double dTime, double dDelta);
        void UpdateRenderModes();

        CSequence* m_pSequence;
        std::vector<std::unique_ptr<SSequenceTrackState>> m_TrackStates;
    };
}
