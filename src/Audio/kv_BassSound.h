#pragma once

#include "Audio/kv_Sound.h"

#include <cstdint>
#include <vector>

namespace Korvane
{
    // A sound played by the audio layer. With stream handle 0 (the stream could not be
    // made) every operation does nothing and every query returns 0.
    class CBassSound : public CSound
    {
    public:
        // How long Play, PlayFrom and Resume wait at most for the position to leave 0.
        static constexpr int START_WAIT_LIMIT_MS = 1000;

        CBassSound() = default;
        // Stops the stream, removes its end sync and frees it.
        ~CBassSound() override;

        void Play() override;
        void PlayFrom(double dSeconds) override;
        void Stop() override;
        void Pause() override;
        void Resume() override;
        void Seek(double dSeconds) override;
        double GetPosition() override;
        double GetPositionSafe() override;
        // The end of the stream then requests the program's quit (unless exit is suppressed).
        void SetEndSync() override;
        double GetLength() override;
        bool IsPlaying() override;

        uint32_t GetStreamHandle() const { return m_hStream; }
        uint32_t GetSyncHandle() const { return m_hSync; }
        void SetStreamHandle(uint32_t hStream) { m_hStream = hStream; }
        // The sound's own copy of its encoded file while its stream is made from it;
        // empty once the stream has decoded it.
        std::vector<uint8_t>& GetBytes() { return m_Bytes; }

    private:
        // Returns once the layer has started to move the position, or after the limit,
        // or when the stream stops playing (an empty stream ends at once).
        void WaitForStart();

        uint32_t m_hSync = 0;
        uint32_t m_hStream = 0;
        std::vector<uint8_t> m_Bytes;
    };

    // The end-of-stream callback: runs on the audio layer's thread and only raises the
    // quit flag.
    void OnSoundEndOfStream(uint32_t uiSync, uint32_t uiChannel, uint32_t uiData, void* pUser);
}
