#pragma once

namespace Korvane
{
    enum EPlayState : int
    {
        PLAY_STATE_PLAYING = 0,
        PLAY_STATE_PAUSED = 1,
        PLAY_STATE_STOPPED = 2,
    };

    // A time holder with a play state; time moves by frame deltas while playing.
    class CPlayable
    {
    public:
        CPlayable() = default;
        virtual ~CPlayable() = default;

        virtual void SetTime(double dTime);
        virtual double GetTime() const { return m_dTime; }
        virtual double GetTimeMs() const { return m_dTimeMs; }
        // Returns the time after the step. The milliseconds accumulate on their
        // own so that a clock in milliseconds does not pick up rounding of the
        // seconds.
        virtual double Advance(double dDelta);

        // Seeks through SetTime so that an override (one that also seeks music)
        // takes part, then plays.
        void PlayFrom(double dTime);
        void Play() { m_iState = PLAY_STATE_PLAYING; }
        void Pause() { m_iState = PLAY_STATE_PAUSED; }
        void Stop() { m_iState = PLAY_STATE_STOPPED; }
        bool IsPlaying() const { return m_iState == PLAY_STATE_PLAYING; }
        int GetState() const { return m_iState; }

    protected:
        int m_iState = PLAY_STATE_STOPPED;
        double m_dTime = 0.0;
        double m_dTimeMs = 0.0;
    };
}
