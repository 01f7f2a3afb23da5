/*
 * Plays one bound sequence: it keeps the position, picks the clock, moves blocks and triggers
 * along each frame and draws the active blocks. Update has to run before Render, because it leaves
 * behind the active lists and render modes that Render reads. With music as the time source the
 * shown time is the music's position, while the end is judged by the time accumulated in
 * CPlayable, so both are set together. Track and block states are matched to the sequence by index
 * and have to be rebuilt when its tracks or blocks change.
 */
#include "Sequencer/kv_SequenceState.h"

#include "Application/kv_Engine.h"
#include "Application/kv_TimeSource.h"
#include "Application/kv_TimeSourceRegistry.h"
#include "Assets/kv_ContentDesc.h"
#include "Audio/kv_Sound.h"
#include "Graphics/kv_RenderOutput.h"
#include "Production/kv_Production.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Trigger.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceBlock.h"
#include "Sequencer/kv_SequenceContent.h"
#include "Sequencer/kv_SequenceQuit.h"
#include "Sequencer/kv_SequenceTrack.h"

namespace Korvane
{
    namespace
    {
        // Null while no engine exists, so each caller tests the result and a sequence can be
        // stepped without an engine.
        STimeSourceRegistry* GetTimeSources()
        {
            return EngineExists() ? &GetTimeSourceRegistry() : nullptr;
        }
    }

    // Unlike Bind, this does not move the time to the sequence's start.
    CSequenceState::CSequenceState(CSequence* pSequence) : m_pSequence(pSequence)
    {
        RebuildTrackStates();
    }

    // The bound sequence belongs to a scene that may already be gone.
    CSequenceState::~CSequenceState() = default;

    SSequenceTrackState* CSequenceState::GetTrackState(uint32_t uiIndex) const
    {
        return uiIndex < m_TrackStates.size() ? m_TrackStates[uiIndex].get() : nullptr;
    }

    SSequenceData* CSequenceState::GetTimeController() const
    {
        return m_pSequence != nullptr ? m_pSequence->GetTimeController() : nullptr;
    }

    // Null means that time comes from CPlayable. The key is tested before the sound, so a sound in
    // the record has no effect under another key.
    CSound* CSequenceState::GetMusic() const
    {
        const SSequenceData* pController = GetTimeController();
        if (pController == nullptr || pController->m_iTimeSourceKey != TIME_SOURCE_KEY_MUSIC)
            return nullptr;
        return pController->m_pSound;
    }

    void CSequenceState::Bind(CSequence* pSequence)
    {
        // Binding the same sequence again keeps the time and the track states. Tracks added to it
        // since then need a call of RebuildTrackStates.
        if (pSequence == m_pSequence)
            return;
        m_pSequence = pSequence;
        // The new sequence has to be in place first, since SetTime seeks the music of whichever
        // sequence is bound.
        SetTime(pSequence != nullptr ? pSequence->GetStart() : 0.0);
        RebuildTrackStates();
    }

    void CSequenceState::RebuildTrackStates()
    {
        m_TrackStates.clear();
        if (m_pSequence == nullptr)
            return;
        for (CSequenceTrack* pTrack : m_pSequence->GetTracks())
        {
            std::unique_ptr<SSequenceTrackState> pState = std::make_unique<SSequenceTrackState>();
            pState->m_strTrackName = pTrack->GetName();
            // One state per block, at the block's index. UpdateTrack hands out pointers to these
            // elements, so the vector must not be resized while they are in the active list.
            pState->m_BlockStates.resize(pTrack->GetBlockCount());
            for (uint32_t i = 0; i < pTrack->GetBlockCount(); ++i)
                pState->m_BlockStates[i].m_strBlockName = pTrack->GetBlocks().Get(i)->GetName();
            m_TrackStates.push_back(std::move(pState));
        }
    }

    void CSequenceState::SetTime(double dTime)
    {
        // The base time is set even when music leads, because Advance measures the end of the show
        // by it.
        CPlayable::SetTime(dTime);
        if (CSound* pMusic = GetMusic())
            pMusic->Seek(dTime);
    }

    double CSequenceState::GetTime() const
    {
        if (CSound* pMusic = GetMusic())
            return pMusic->GetPosition();
        return CPlayable::GetTime();
    }

    double CSequenceState::GetTimeMs() const
    {
        if (CSound* pMusic = GetMusic())
            return pMusic->GetPosition() * 1000.0;
        return CPlayable::GetTimeMs();
    }

    double CSequenceState::Advance(double dDelta)
    {
        // Taken before the base call, so a show that was already stopped cannot finish and ask to
        // quit a second time. A paused show counts as running here.
        const bool bRunning = GetState() != PLAY_STATE_STOPPED;
        const double dTime = CPlayable::Advance(dDelta);
        if (m_pSequence == nullptr || !bRunning)
            return dTime;
        const double dDuration = m_pSequence->GetDuration();
        if (dTime < dDuration)
            return dTime;
        // With a duration of 60, a step from 59.99 by 0.016 reaches 60.006: the show finishes and
        // the answer is 60, without the overshoot. A duration of 0 ends at the first step.
        Finish();
        RequestSequenceQuit();
        return dDuration;
    }

    void CSequenceState::Play(double dTime)
    {
        PlayFrom(dTime);

        // A key the registry does not hold, and the music key without music,
        // play on the system counter.
        const SSequenceData* pController = GetTimeController();
        CSound* pMusic = GetMusic();
        int iKey = pController != nullptr ? pController->m_iTimeSourceKey : TIME_SOURCE_KEY_SYSTEM;
        if (iKey == TIME_SOURCE_KEY_MUSIC && pMusic == nullptr)
            iKey = TIME_SOURCE_KEY_SYSTEM;
        STimeSourceRegistry* pTimeSources = GetTimeSources();
        ITimeSource* pSource = nullptr;
        if (pTimeSources != nullptr)
        {
            pSource = pTimeSources->SelectSequenceSource(iKey);
            if (pSource == nullptr)
                pSource = pTimeSources->SelectSequenceSource(TIME_SOURCE_KEY_SYSTEM);
        }
        // The kind makes the cast valid. When the selection fell back to the system source, this
        // is passed over and the music is not started.
        if (pSource != nullptr && pSource->GetKind() == TIME_SOURCE_SOUND)
        {
            static_cast<CSoundTimeSource*>(pSource)->SetSound(pMusic);
            if (pMusic != nullptr)
                pMusic->PlayFrom(dTime);
        }

        if (CScene* pScene = GetCurrentScene())
            pScene->BeginSequence(this);

        // When starting partway, triggers that lie behind are marked as fired without being fired.
        // At a time of 20 a trigger at 12 is marked, while one at exactly 20 stays open and fires
        // in the next update.
        if (m_pSequence != nullptr)
        {
            for (CSequenceTrack* pTrack : m_pSequence->GetTracks())
                for (CTrigger* pTrigger : pTrack->GetTriggers())
                    if (GetTime() > pTrigger->GetTime())
                        pTrigger->SetFired(true);
        }

        if (pTimeSources != nullptr)
        {
            SClock& clock = pTimeSources->GetSequenceClock();
            clock.Start();
            // The clock was bound before its source ran: a music source reads 0
            // until started and then jumps to the start time. Measuring from
            // here keeps the first frame's delta to the frame, so that the
            // accumulated time agrees with the music's.
            clock.Bind(clock.GetSource());
        }
    }

    double CSequenceState::FrameDelta(double dDelta) const
    {
        // Pause is tested first, so that music which does not play during a pause cannot move the
        // show on through the application clock.
        if (IsPaused())
            return 0.0;
        // Music that has stopped (at its end, or stopped by a block) reads 0 and so
        // gives a delta of 0 from then on: the show's own time then runs on the
        // application clock, so that it still reaches its duration and ends.
        CSound* pMusic = GetMusic();
        if (pMusic != nullptr && !pMusic->IsPlaying())
        {
            STimeSourceRegistry* pTimeSources = GetTimeSources();
            return pTimeSources != nullptr ? pTimeSources->GetApplicationClock().GetDelta() : 0.0;
        }
        return dDelta;
    }

    void CSequenceState::Update(double dDelta)
    {
        dDelta = FrameDelta(dDelta);
        Advance(dDelta);
        // Finished (in this frame or before): nothing may start again.
        if (GetState() == PLAY_STATE_STOPPED || m_pSequence == nullptr)
            return;

        // Read once after the step, so the blocks of all tracks are placed at the same moment even
        // if the music runs on meanwhile.
        const double dTime = GetTime();
        const uint32_t uiTracks = m_pSequence->GetTrackCount();
        // A track added since the last rebuild has no state and is passed over.
        for (uint32_t i = 0; i < uiTracks && i < m_TrackStates.size(); ++i)
            UpdateTrack(i, dTime, dDelta);
        // Has to wait for all tracks, as a track's mode depends on the flags of those after it.
        UpdateRenderModes();
    }

    void CSequenceState::UpdateTrack(uint32_t uiTrack, double dTime, double dDelta)
    {
        CSequenceTrack* pTrack = m_pSequence->GetTracks().Get(uiTrack);
        SSequenceTrackState& state = *m_TrackStates[uiTrack];
        state.m_bTemporal = false;
        state.m_bVisible = false;
        state.m_bProcessing = false;
        pTrack->ClearActiveBlocks();
        state.m_ActiveBlockStates.Clear();

        for (CTrigger* pTrigger : pTrack->GetTriggers())
        {
            if (pTrigger->IsFired() || pTrigger->GetTime() > GetTime())
                continue;
            // Marked before firing, so that code reached from Fire already finds it fired. A
            // trigger at 5.0 is skipped at 4.99 and fires at 5.006, then not again until it is
            // reset.
            pTrigger->SetFired(true);
            pTrigger->Fire();
        }

        const uint32_t uiBlocks = pTrack->GetBlockCount();
        for (uint32_t j = 0; j < uiBlocks && j < state.m_BlockStates.size(); ++j)
        {
            CSequenceBlock* pBlock = pTrack->GetBlocks().Get(j);
            // A block from 10 lasting 4 has, at show time 11, a local time of 1 and a progress of
            // 0.25.
            const double dLocal = dTime - pBlock->GetStart();
            const bool bInside = pBlock->Contains(dTime);
            // Begin and End are called on the change, not each frame. Begin gets the local time,
            // which tells how late the block starts, while End gets the show's time.
            if (bInside && !pBlock->IsActive())
                pBlock->Begin(dLocal);
            else if (!bInside && pBlock->IsActive())
                pBlock->End(dTime);
            if (!pBlock->IsActive())
                continue;

            SSequenceBlockState& blockState = state.m_BlockStates[j];
            pTrack->AddActiveBlock(pBlock);
            state.m_ActiveBlockStates.Add(&blockState);
            const double dProgress = (dTime - pBlock->GetStart()) / pBlock->GetDuration();
            blockState.m_dProgress = dProgress;
            pBlock->Update(dLocal, dDelta, dProgress);

            CSequenceContent* pContent = pBlock->GetContent();
            if (pContent == nullptr)
                continue;
            // Runs before visibility is asked, so the answer can reflect this frame's progress.
            pContent->Prepare(blockState);
            if (!pContent->IsVisible())
                continue;
            state.m_bVisible = true;
            // Content that is not accumulative counts as processing whatever its blend mode; the
            // temporal flag is for accumulative content alone.
            if (!pContent->IsAccumulative())
                state.m_bProcessing = true;
            else if (pContent->GetBlendMode() == SEQUENCE_BLEND_TEMPORAL)
                state.m_bTemporal = true;
        }
    }

    // Walks from the last track to the first, so that each one knows whether a later track
    // processes the picture. With three visible tracks and processing in the middle one, the last
    // and the middle are FINAL and the first is PROCESSED. The flag is raised after the track's
    // own mode is set, so a track does not affect itself.
    void CSequenceState::UpdateRenderModes()
    {
        bool bLaterProcessing = false;
        for (size_t i = m_TrackStates.size(); i-- > 0;)
        {
            SSequenceTrackState& state = *m_TrackStates[i];
            if (state.m_bVisible)
                state.m_iRenderMode = bLaterProcessing ? SEQUENCE_RENDER_MODE_PROCESSED : SEQUENCE_RENDER_MODE_FINAL;
            else
                state.m_iRenderMode = SEQUENCE_RENDER_MODE_HIDDEN;
            if (state.m_bProcessing || state.m_bTemporal)
                bLaterProcessing = true;
        }
    }

    void CSequenceState::Render(CRenderOutput* pOutput)
    {
        if (m_pSequence == nullptr)
            return;

        // The first marker containing the time wins. Outside all markers the output's section and
        // technique are left as they are.
        for (const SSequenceMarker& marker : m_pSequence->GetMarkers())
        {
            if (pOutput == nullptr)
                break;
            if (!marker.Contains(GetTime()))
                continue;
            pOutput->SetFrameSection(marker.m_strName.c_str());
            if (marker.m_bLetterbox)
                pOutput->UseLetterboxTechnique();
            else
                pOutput->UsePresentTechnique();
            break;
        }

        // Tracks draw in index order from the lists the last update filled. A null output is
        // passed on to the contents as it is.
        const uint32_t uiTracks = m_pSequence->GetTrackCount();
        for (uint32_t i = 0; i < uiTracks && i < m_TrackStates.size(); ++i)
        {
            for (CSequenceBlock* pBlock : m_pSequence->GetTracks().Get(i)->GetActiveBlocks())
            {
                if (CSequenceContent* pContent = pBlock->GetContent())
                    pContent->Render(pOutput, *m_TrackStates[i]);
            }
        }
    }

    void CSequenceState::Stop()
    {
        if (STimeSourceRegistry* pTimeSources = GetTimeSources())
            pTimeSources->GetSequenceClock().Stop();
        if (CSound* pMusic = GetMusic())
            pMusic->Stop();
        if (m_pSequence == nullptr)
            return;
        // Blocks and triggers return to their initial state, so the sequence can be played again;
        // Play then marks the triggers before its start time anew.
        for (CSequenceTrack* pTrack : m_pSequence->GetTracks())
        {
            for (CSequenceBlock* pBlock : pTrack->GetBlocks())
                pBlock->Reset();
            for (CTrigger* pTrigger : pTrack->GetTriggers())
                pTrigger->Reset();
            pTrack->ClearActiveBlocks();
        }
        for (const std::unique_ptr<SSequenceTrackState>& pState : m_TrackStates)
            pState->m_ActiveBlockStates.Clear();
    }

    void CSequenceState::Finish()
    {
        // The base is stopped first: the stopped state is what makes Update return right after
        // Advance instead of beginning the reset blocks again.
        CPlayable::Stop();
        Stop();
        CScene* pScene = GetCurrentScene();
        // The scene may by now hold another state, whose sequence must not be ended from here.
        if (pScene != nullptr && pScene->GetSequenceState() == this)
            pScene->EndSequence();
    }

    // The frame's entry point: it forwards to the scene's current state while a sequence plays,
    // and the last call runs even without a scene or a sequence.
    void CSequenceState::Update(CScene* pScene, double dDelta)
    {
        if (pScene != nullptr && pScene->IsSequencePlaying())
        {
            if (CSequenceState* pState = pScene->GetSequenceState())
                pState->Update(dDelta);
        }
        UpdateOpusRuntime();
    }

    void CSequenceState::Render(CScene* pScene, CRenderOutput* pOutput)
    {
        if (pScene != nullptr && pScene->IsSequencePlaying())
        {
            if (CSequenceState* pState = pScene->GetSequenceState())
                pState->Render(pOutput);
        }
        RenderOpusRuntime();
    }
}
