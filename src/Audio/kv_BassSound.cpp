/*
 * Drives one audio layer stream through its handle, converting between seconds and the stream's
 * byte positions at each call. Starting playback blocks until the position has left 0, so a caller
 * that reads the time next finds it running. The handle has to be set before the calls have an
 * effect, and the destructor frees it.
 */
#include "Audio/kv_BassSound.h"

#include "Application/kv_Engine.h"
#include "Application/kv_Quit.h"
#include "Audio/kv_AudioLayer.h"

#include <chrono>
#include <thread>

namespace Korvane
{
    void OnSoundEndOfStream(uint32_t, uint32_t, uint32_t, void*)
    {
        // Suppression is read when the end arrives, not when the sync is armed.
        if (!IsExitSuppressed())
            RequestQuit();
    }

    CBassSound::~CBassSound()
    {
        Stop();
        if (m_hStream)
        {
            // The sync goes first, while the stream handle it belongs to is still valid.
            if (m_hSync)
                BASS_ChannelRemoveSync(m_hStream, m_hSync);
            BASS_StreamFree(m_hStream);
        }
    }

    // Polls every millisecond and blocks the caller meanwhile. A stream that starts or resumes
    // away from 0 passes at once.
    void CBassSound::WaitForStart()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_WAIT_LIMIT_MS);
        while (BASS_ChannelGetPosition(m_hStream, BASS_POS_BYTE) == 0)
        {
            if (std::chrono::steady_clock::now() >= deadline || BASS_ChannelIsActive(m_hStream) != BASS_ACTIVE_PLAYING)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void CBassSound::Play()
    {
        if (!m_hStream)
            return;
        BASS_ChannelSetPosition(m_hStream, 0, BASS_POS_BYTE);
        // The 0 asks for no restart, as the position has just been set; a failed start skips the
        // wait.
        if (BASS_ChannelPlay(m_hStream, 0))
            WaitForStart();
    }

    void CBassSound::PlayFrom(double dSeconds)
    {
        if (!m_hStream)
            return;
        // The seek comes before the start, so playback begins at the requested place.
        BASS_ChannelSetPosition(m_hStream, BASS_ChannelSeconds2Bytes(m_hStream, dSeconds), BASS_POS_BYTE);
        if (BASS_ChannelPlay(m_hStream, 0))
            WaitForStart();
    }

    void CBassSound::Stop()
    {
        if (m_hStream)
            BASS_ChannelStop(m_hStream);
    }

    void CBassSound::Pause()
    {
        if (m_hStream)
            BASS_ChannelPause(m_hStream);
    }

    void CBassSound::Resume()
    {
        if (m_hStream && BASS_ChannelPlay(m_hStream, 0))
            WaitForStart();
    }

    void CBassSound::Seek(double dSeconds)
    {
        if (m_hStream)
            BASS_ChannelSetPosition(m_hStream, BASS_ChannelSeconds2Bytes(m_hStream, dSeconds), BASS_POS_BYTE);
    }

    double CBassSound::GetPosition()
    {
        if (!m_hStream)
            return 0.0;
        return BASS_ChannelBytes2Seconds(m_hStream, BASS_ChannelGetPosition(m_hStream, BASS_POS_BYTE));
    }

    double CBassSound::GetPositionSafe()
    {
        if (!m_hStream)
            return 0.0;
        const uint64_t ullBytes = BASS_ChannelGetPosition(m_hStream, BASS_POS_BYTE);
        // The error value must be caught before conversion, or it would be taken for a huge byte
        // count. A result of 0.0 can therefore also mean a failed query.
        if (ullBytes == AUDIO_INVALID_POSITION)
            return 0.0;
        return BASS_ChannelBytes2Seconds(m_hStream, ullBytes);
    }

    void CBassSound::SetEndSync()
    {
        if (!m_hStream)
            return;
        // Arming twice keeps one sync, so the end is reported once.
        if (m_hSync)
            BASS_ChannelRemoveSync(m_hStream, m_hSync);
        // Replaces the handle removed above, so the destructor does not remove a stale one.
        m_hSync = BASS_ChannelSetSync(m_hStream, BASS_SYNC_END, 0, &OnSoundEndOfStream, this);
    }

    double CBassSound::GetLength()
    {
        if (!m_hStream)
            return 0.0;
        const uint64_t ullBytes = BASS_ChannelGetLength(m_hStream, BASS_POS_BYTE);
        if (ullBytes == AUDIO_INVALID_POSITION)
            return 0.0;
        return BASS_ChannelBytes2Seconds(m_hStream, ullBytes);
    }

    bool CBassSound::IsPlaying()
    {
        // A paused stream counts as not playing.
        return m_hStream && BASS_ChannelIsActive(m_hStream) == BASS_ACTIVE_PLAYING;
    }
}
