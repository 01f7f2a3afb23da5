/*
 * Passes a block's playback calls on to its sound, each time after the base class has handled
 * them, so that a content without a sound still keeps its playback state.
 */
#include "Sequencer/kv_SeqeunceContentSound.h"

#include "Audio/kv_Sound.h"

namespace Korvane
{
    CSeqeunceContentSound::CSeqeunceContentSound(CSound* pSound)
        : CSequenceContent(SEQUENCE_CONTENT_SOUND, false)
        , m_pSound(pSound)
    {
    }

    void CSeqeunceContentSound::Start(double dLocalTime)
    {
        CSequenceContent::Start(dLocalTime);
        if (m_pSound == nullptr)
            return;
        // The comparison is exact: a start at 0.25 goes through PlayFrom, and so does a rounding
        // remainder as small as 1e-9.
        if (dLocalTime == 0.0)
            m_pSound->Play();
        else
            m_pSound->PlayFrom(dLocalTime);
    }

    void CSeqeunceContentSound::Stop()
    {
        CSequenceContent::Stop();
        if (m_pSound != nullptr)
            m_pSound->Stop();
    }

    void CSeqeunceContentSound::Pause()
    {
        CSequenceContent::Pause();
        if (m_pSound != nullptr)
            m_pSound->Pause();
    }

    void CSeqeunceContentSound::Resume()
    {
        CSequenceContent::Resume();
        if (m_pSound != nullptr)
            m_pSound->Resume();
    }
}
