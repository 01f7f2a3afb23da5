/*
 * Keeps seconds and milliseconds side by side: a seek derives the milliseconds afresh from the
 * seconds, while a playing step adds to each separately.
 */
#include "Scene/kv_Playable.h"

namespace Korvane
{
    void CPlayable::SetTime(double dTime)
    {
        m_dTime = dTime;
        m_dTimeMs = dTime * 1000.0;
    }

    double CPlayable::Advance(double dDelta)
    {
        if (m_iState != PLAY_STATE_PLAYING)
            return m_dTime;
        m_dTime += dDelta;
        m_dTimeMs += dDelta * 1000.0;
        return m_dTime;
    }

    void CPlayable::PlayFrom(double dTime)
    {
        SetTime(dTime);
        m_iState = PLAY_STATE_PLAYING;
    }
}
