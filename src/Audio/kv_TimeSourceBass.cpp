/*
 * Reads the music clock from a BASS stream: SetSound picks the stream, Start or Restart arms the
 * clock, and GetTime turns the stream's byte position into seconds.
 */
#include "Audio/kv_TimeSourceBass.h"

#include "Audio/kv_AudioLayer.h"
#include "Audio/kv_BassSound.h"

namespace Korvane
{
    double CTimeSourceBass::GetTime()
    {
        if (!m_bStarted || BASS_ChannelIsActive(m_hStream) == BASS_ACTIVE_STOPPED)
            return 0.0;
        const uint64_t ullBytes = BASS_ChannelGetPosition(m_hStream, BASS_POS_BYTE);
        if (ullBytes == AUDIO_INVALID_POSITION)
            return m_dLastTime;
        // Kept because a later position query can fail, and GetTime then repeats this value
        // instead of jumping.
        m_dLastTime = BASS_ChannelBytes2Seconds(m_hStream, ullBytes);
        return m_dLastTime;
    }

    void CTimeSourceBass::Restart()
    {
        BASS_ChannelSetPosition(m_hStream, 0, BASS_POS_BYTE);
        m_bStarted = true;
    }

    void CTimeSourceBass::SetSound(CSound* pSound)
    {
        const CBassSound* pBassSound = dynamic_cast<const CBassSound*>(pSound);
        m_hStream = pBassSound ? pBassSound->GetStreamHandle() : 0;
    }

    CTimeSourceBass& GetTimeSourceBass()
    {
        static CTimeSourceBass s_Source;
        return s_Source;
    }
}
