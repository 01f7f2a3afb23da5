#pragma once

#include "Audio/kv_AudioDecoder.h"
#include "Audio/kv_AudioOutput.h"
#include "Audio/kv_AudioResampler.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Korvane
{
    // Called on the output's thread when a stream's end has been played.
    using AudioSyncProc = void (*)(uint32_t uiSync, uint32_t uiChannel, uint32_t uiData, void* pUser);

    enum EAudioChannelState : uint32_t
    {
        AUDIO_CHANNEL_STOPPED = 0,
        AUDIO_CHANNEL_PLAYING = 1,
        AUDIO_CHANNEL_PAUSED = 2,
    };

    constexpr uint64_t AUDIO_INVALID_POSITION = ~0ull;
    // A seek of a playing stream to within this of where it is heard changes nothing.
    constexpr double AUDIO_SEEK_KEEPS_QUEUE_SECONDS = 0.01;

    // The streams and their mixing. The main thread drives playback through the calls
    // below, the output's thread renders and reports what has been played; one mutex
    // guards all of it. Every call checks its handle and sets the calling thread's
    // error code. Positions are the frames actually played (as the output reports
    // them), not the frames rendered ahead into the output's queue. Setting the
    // position of a stream with frames in that queue drops the queue, so nothing is
    // heard twice and the position moves on from the new place at once.
    class CAudioMixer final : public IAudioRenderer
    {
    public:
        CAudioMixer() = default;
        ~CAudioMixer() override;

        CAudioMixer(const CAudioMixer&) = delete;
        CAudioMixer& operator=(const CAudioMixer&) = delete;

        bool Init(std::unique_ptr<IAudioOutput> pOutput, uint32_t uiRate);
        // Stops the output and frees every stream; not allowed from a sync callback.
        bool Free();
        bool IsInitialised() const;
        uint32_t GetRate() const;

        // Decodes the bytes (a copy is not kept). 0 when they cannot be decoded.
        uint32_t CreateStream(const uint8_t* pData, size_t uiSize);
        uint32_t CreateStream(SDecodedAudio&& audio);
        bool FreeStream(uint32_t uiStream);

        bool Play(uint32_t uiStream, bool bRestart);
        bool Pause(uint32_t uiStream);
        bool Stop(uint32_t uiStream);
        // AUDIO_CHANNEL_STOPPED for an unknown handle (with the handle error).
        uint32_t GetState(uint32_t uiStream);

        uint64_t GetPosition(uint32_t uiStream);
        bool SetPosition(uint32_t uiStream, uint64_t ullBytes);
        uint64_t GetLength(uint32_t uiStream);
        double BytesToSeconds(uint32_t uiStream, uint64_t ullBytes);
        uint64_t SecondsToBytes(uint32_t uiStream, double dSeconds);

        uint32_t SetEndSync(uint32_t uiStream, AudioSyncProc pProc, void* pUser);
        bool RemoveSync(uint32_t uiStream, uint32_t uiSync);

        // IAudioRenderer: the output's thread.
        void Render(int16_t* pFrames, uint32_t uiFrames) override;
        void OnPlayed(uint64_t ullPlayedFrames) override;

    private:
        // A run of output frames that carried a stream, and where in the stream it began.
        struct SSegment
        {
            uint64_t m_ullOutStart = 0;
            uint32_t m_uiFrames = 0;
            SResampleCursor m_Source;
        };

        struct SSync
        {
            uint32_t m_uiHandle = 0;
            AudioSyncProc m_pProc = nullptr;
            void* m_pUser = nullptr;
        };

        struct SStream
        {
            SDecodedAudio m_Audio;
            std::unique_ptr<CAudioResampler> m_pResampler;
            uint32_t m_eState = AUDIO_CHANNEL_STOPPED;
            SResampleCursor m_Cursor;        // next frame to render
            std::deque<SSegment> m_History; // rendered and not yet wholly played
            bool m_bEndPending = false;      // the end is rendered, not yet heard
            uint64_t m_ullEndOutFrame = 0;
            std::vector<SSync> m_Syncs;
        };

        struct SPendingCall
        {
            SSync m_Sync;
            uint32_t m_uiStream = 0;
        };

        SStream* Find(uint32_t uiStream);
        double PlayedSourceFrame(const SStream& stream, uint64_t ullPlayed) const;
        // True while some of the stream's rendered frames have not been played.
        static bool HasUnheardFrames(const SStream& stream, uint64_t ullPlayed);
        // Takes the stream back to its first frame not yet played, to be rendered again.
        void RewindToPlayed(SStream& stream, uint64_t ullPlayed) const;
        uint32_t NewHandle();

        mutable std::mutex m_Mutex;
        std::condition_variable m_CallbackDone;
        bool m_bInitialised = false;
        bool m_bChanging = false; // Init or Free under way
        uint32_t m_uiRate = 0;
        uint32_t m_uiGeneration = 0;
        uint32_t m_uiLastHandle = 0;
        std::unique_ptr<IAudioOutput> m_pOutput;
        std::unordered_map<uint32_t, std::unique_ptr<SStream>> m_Streams;
        uint64_t m_ullRendered = 0;
        std::vector<float> m_Mix;
        std::unordered_multiset<uint32_t> m_SyncsInFlight;
        std::unordered_multiset<uint32_t> m_StreamsInFlight;
    };
}
