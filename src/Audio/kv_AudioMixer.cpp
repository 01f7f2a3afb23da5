/*
 * Mixes decoded streams into one stereo output and maps the output's clock back to positions in
 * each stream. Render runs ahead of what is heard: it advances a stream's cursor and records a
 * segment that links output frames to source positions. Queries and seeks read those segments
 * against the output's played count, while OnPlayed discards heard ones, stops finished streams
 * and runs their end callbacks. m_Mutex guards the shared state, but opening, closing, decoding
 * and callbacks run outside it; the in-flight sets let FreeStream and RemoveSync wait for
 * callbacks.
 */
#include "Audio/kv_AudioMixer.h"

#include <cmath>
#include <new>

namespace Korvane
{
    namespace
    {
        // Set while a sync callback runs, so that a callback that removes its own sync
        // or frees its stream does not wait for itself.
        thread_local bool t_bInSyncCallback = false;

        // The inverse of the decoders' 1/32768 scale, so a lone stream at its own rate
        // comes out bit for bit.
        int16_t ToSample(float v)
        {
            // Clamped because several loud streams can add up past full scale, and even a lone 1.0
            // gives 32768, which is held at 32767.
            const long lSample = std::lrint(v * 32768.0f);
            return static_cast<int16_t>(lSample > 32767 ? 32767 : (lSample < -32768 ? -32768 : lSample));
        }
    }

    CAudioMixer::~CAudioMixer()
    {
        // The output must be closed before the members go, since its thread calls into this
        // object. The test keeps an unstarted mixer from setting an error code.
        if (IsInitialised())
            Free();
    }

    bool CAudioMixer::Init(std::unique_ptr<IAudioOutput> pOutput, uint32_t uiRate)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_bInitialised || m_bChanging)
            {
                SetAudioError(AUDIO_ERROR_ALREADY);
                return false;
            }
            if (!pOutput)
            {
                SetAudioError(AUDIO_ERROR_DEVICE);
                return false;
            }
            if (uiRate < AUDIO_MIN_SAMPLE_RATE || uiRate > AUDIO_MAX_SAMPLE_RATE)
            {
                SetAudioError(AUDIO_ERROR_ARGUMENT);
                return false;
            }
            // Holds off another Init or a Free while the lock is released for Open. Rate and frame
            // count are set before that, because Render may already add to m_ullRendered.
            m_bChanging = true;
            m_uiRate = uiRate;
            m_ullRendered = 0;
        }
        // Not under the lock: the output's thread may already call Render.
        const bool bOpened = pOutput->Open(uiRate, this);
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bChanging = false;
        if (!bOpened)
        {
            SetAudioError(AUDIO_ERROR_DEVICE);
            return false;
        }
        m_pOutput = std::move(pOutput);
        m_bInitialised = true;
        // Lets CreateStream notice that the layer was freed and started again while it worked
        // without the lock.
        ++m_uiGeneration;
        SetAudioError(AUDIO_OK);
        return true;
    }

    bool CAudioMixer::Free()
    {
        if (t_bInSyncCallback)
        {
            SetAudioError(AUDIO_ERROR_BUSY);
            return false;
        }
        std::unique_ptr<IAudioOutput> pOutput;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!m_bInitialised || m_bChanging)
            {
                SetAudioError(AUDIO_ERROR_NOT_INITIALISED);
                return false;
            }
            // From here Find refuses every handle, while m_bChanging keeps a new Init out until
            // the old thread is gone.
            m_bInitialised = false;
            m_bChanging = true;
            // Taken out so that Close runs without m_Mutex: Render and OnPlayed lock it, so
            // joining their thread while holding it would deadlock.
            pOutput = std::move(m_pOutput);
        }
        // Joining the thread also waits for a callback that is running.
        pOutput->Close();
        pOutput.reset();
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Streams.clear();
        m_ullRendered = 0;
        m_bChanging = false;
        SetAudioError(AUDIO_OK);
        return true;
    }

    bool CAudioMixer::IsInitialised() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_bInitialised;
    }

    uint32_t CAudioMixer::GetRate() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_bInitialised ? m_uiRate : 0;
    }

    // The caller holds m_Mutex. Streams and syncs share the counter, and 0 is skipped on
    // wrap-around because it means failure.
    uint32_t CAudioMixer::NewHandle()
    {
        // Handles are never reused, so a stale one stays unknown.
        if (++m_uiLastHandle == 0)
            ++m_uiLastHandle;
        return m_uiLastHandle;
    }

    // The caller must hold m_Mutex, and the pointer is good only as long as the lock is held.
    // Success sets AUDIO_OK, so callers set a code only for later failures.
    CAudioMixer::SStream* CAudioMixer::Find(uint32_t uiStream)
    {
        if (!m_bInitialised)
        {
            SetAudioError(AUDIO_ERROR_NOT_INITIALISED);
            return nullptr;
        }
        auto it = m_Streams.find(uiStream);
        if (it == m_Streams.end())
        {
            SetAudioError(AUDIO_ERROR_HANDLE);
            return nullptr;
        }
        SetAudioError(AUDIO_OK);
        return it->second.get();
    }

    uint32_t CAudioMixer::CreateStream(const uint8_t* pData, size_t uiSize)
    {
        if (!IsInitialised())
        {
            SetAudioError(AUDIO_ERROR_NOT_INITIALISED);
            return 0;
        }
        SDecodedAudio audio;
        // Decoding can take long, so it runs without the lock and does not hold up Render. The
        // check above only spares the work when the layer is down.
        const EAudioError eError = DecodeAudio(pData, uiSize, audio);
        if (eError != AUDIO_OK)
        {
            SetAudioError(eError);
            return 0;
        }
        return CreateStream(std::move(audio));
    }

    uint32_t CAudioMixer::CreateStream(SDecodedAudio&& audio)
    {
        uint32_t uiRate = 0;
        uint32_t uiGeneration = 0;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!m_bInitialised)
            {
                SetAudioError(AUDIO_ERROR_NOT_INITIALISED);
                return 0;
            }
            uiRate = m_uiRate;
            uiGeneration = m_uiGeneration;
        }
        // Needed here too, because this overload also takes samples that did not come through
        // DecodeAudio. The channel test comes first, so the modulo never divides by zero.
        if (audio.m_uiChannels < 1 || audio.m_uiChannels > 2 || audio.m_uiSampleRate < AUDIO_MIN_SAMPLE_RATE ||
            audio.m_uiSampleRate > AUDIO_MAX_SAMPLE_RATE || audio.m_Samples.size() % audio.m_uiChannels != 0)
        {
            SetAudioError(AUDIO_ERROR_FORMAT);
            return 0;
        }
        std::unique_ptr<SStream> pStream(new (std::nothrow) SStream);
        if (!pStream)
        {
            SetAudioError(AUDIO_ERROR_MEMORY);
            return 0;
        }
        try
        {
            pStream->m_pResampler = std::make_unique<CAudioResampler>(audio.m_uiSampleRate, uiRate);
        }
        catch (const std::bad_alloc&)
        {
            SetAudioError(AUDIO_ERROR_MEMORY);
            return 0;
        }
        pStream->m_Audio = std::move(audio);

        std::lock_guard<std::mutex> lock(m_Mutex);
        // If Free and Init both ran in between, the layer is up but the resampler may be built for
        // the old rate, say 48000 when the mixer now runs at 44100. The changed generation catches
        // this.
        if (!m_bInitialised || uiGeneration != m_uiGeneration)
        {
            SetAudioError(AUDIO_ERROR_NOT_INITIALISED);
            return 0;
        }
        const uint32_t uiHandle = NewHandle();
        m_Streams.emplace(uiHandle, std::move(pStream));
        SetAudioError(AUDIO_OK);
        return uiHandle;
    }

    bool CAudioMixer::FreeStream(uint32_t uiStream)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!Find(uiStream))
            return false;
        // Waits until no callback batch holds this stream, so that data behind pUser can be
        // deleted after the call. The caller must not hold a lock that a callback needs.
        if (!t_bInSyncCallback)
            m_CallbackDone.wait(lock, [&] { return m_StreamsInFlight.count(uiStream) == 0; });
        // The wait gives up the lock, so the stream is looked up again by handle instead of
        // through an earlier pointer.
        if (m_Streams.erase(uiStream) == 0)
        {
            SetAudioError(AUDIO_ERROR_HANDLE); // freed by someone else while waiting
            return false;
        }
        SetAudioError(AUDIO_OK);
        return true;
    }

    bool CAudioMixer::Play(uint32_t uiStream, bool bRestart)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return false;
        // Without a restart the stream goes on from its cursor. With one, the history goes too, or
        // GetPosition would report the old place until those segments had played.
        if (bRestart)
        {
            pStream->m_Cursor = SResampleCursor();
            pStream->m_History.clear();
            pStream->m_bEndPending = false;
        }
        pStream->m_eState = AUDIO_CHANNEL_PLAYING;
        return true;
    }

    bool CAudioMixer::Pause(uint32_t uiStream)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return false;
        if (pStream->m_eState != AUDIO_CHANNEL_PLAYING)
        {
            SetAudioError(AUDIO_ERROR_NOT_PLAYING);
            return false;
        }
        pStream->m_eState = AUDIO_CHANNEL_PAUSED;
        // Withdraws an end that was rendered but not reported, so OnPlayed will not stop the
        // paused stream or call its syncs. After a resume, Render marks it again when Mix falls
        // short.
        pStream->m_bEndPending = false;
        return true;
    }

    bool CAudioMixer::Stop(uint32_t uiStream)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return false;
        // The cursor stays, so Play without a restart continues from it. With an end at output
        // frame 5000, stopping at 4800 played withdraws the end, and stopping at 5000 leaves it
        // for OnPlayed.
        pStream->m_eState = AUDIO_CHANNEL_STOPPED;
        // A stream stopped once its end has been heard has ended: the output's thread
        // still reports that end.
        if (pStream->m_bEndPending && m_pOutput->GetPlayedFrames() < pStream->m_ullEndOutFrame)
            pStream->m_bEndPending = false;
        return true;
    }

    uint32_t CAudioMixer::GetState(uint32_t uiStream)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        // A stream whose last frame is rendered but not yet heard still counts as playing;
        // OnPlayed changes the state.
        return pStream ? pStream->m_eState : static_cast<uint32_t>(AUDIO_CHANNEL_STOPPED);
    }

    // Finds the source position heard at output frame ullPlayed. The history runs from oldest to
    // newest, so the first segment not wholly played decides. A segment from 1000 with 480 frames
    // is skipped at 1480; at 1240 the resampler is asked for the position 240 output frames after
    // its start.
    double CAudioMixer::PlayedSourceFrame(const SStream& stream, uint64_t ullPlayed) const
    {
        const CAudioResampler& resampler = *stream.m_pResampler;
        for (const SSegment& segment : stream.m_History)
        {
            if (segment.m_ullOutStart + segment.m_uiFrames <= ullPlayed)
                continue; // wholly played
            if (segment.m_ullOutStart >= ullPlayed)
                return resampler.GetSourcePosition(segment.m_Source); // not heard yet: hold at its start
            return resampler.GetSourcePositionAfter(segment.m_Source, ullPlayed - segment.m_ullOutStart);
        }
        return resampler.GetSourcePosition(stream.m_Cursor); // all that was rendered has been played
    }

    uint64_t CAudioMixer::GetPosition(uint32_t uiStream)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return AUDIO_INVALID_POSITION;
        const uint64_t ullPlayed = m_pOutput->GetPlayedFrames();
        const uint64_t ullFrames = pStream->m_Audio.GetFrameCount();
        // Floored to a whole frame and capped at the length: 100.7 in stereo gives 100 * 4 = 400
        // bytes.
        uint64_t ullFrame = static_cast<uint64_t>(std::floor(PlayedSourceFrame(*pStream, ullPlayed)));
        if (ullFrame > ullFrames)
            ullFrame = ullFrames;
        return ullFrame * pStream->m_Audio.GetBytesPerFrame();
    }

    bool CAudioMixer::SetPosition(uint32_t uiStream, uint64_t ullBytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return false;
        // Rounds down to a whole frame: 4003 bytes in stereo mean frame 1000. A position equal to
        // the length is accepted.
        const uint64_t ullFrame = ullBytes / pStream->m_Audio.GetBytesPerFrame();
        if (ullFrame > pStream->m_Audio.GetFrameCount())
        {
            SetAudioError(AUDIO_ERROR_POSITION);
            return false;
        }
        // Read once, so that all streams are measured against the same moment. bQueued must be
        // known before the history is cleared below.
        const uint64_t ullPlayed = m_pOutput->GetPlayedFrames();
        const bool bQueued = HasUnheardFrames(*pStream, ullPlayed);
        if (bQueued && pStream->m_eState == AUDIO_CHANNEL_PLAYING)
        {
            // A stream that is heard at the new place already (a block restarting its
            // music where the music is) keeps its queue: dropping it would only put a
            // gap into the sound.
            const double dHeard = PlayedSourceFrame(*pStream, ullPlayed);
            const double dNear = AUDIO_SEEK_KEEPS_QUEUE_SECONDS * pStream->m_Audio.m_uiSampleRate;
            if (std::fabs(dHeard - static_cast<double>(ullFrame)) <= dNear)
                return true;
        }
        pStream->m_Cursor = SResampleCursor();
        pStream->m_Cursor.m_ullFrame = ullFrame;
        pStream->m_History.clear();
        pStream->m_bEndPending = false;
        if (bQueued)
        {
            // The old frames must not be heard after the new place. The output's queue
            // goes as a whole, so the other streams go back to what has been heard of
            // them and render their dropped frames again.
            for (auto& entry : m_Streams)
            {
                SStream& other = *entry.second;
                if (&other != pStream && HasUnheardFrames(other, ullPlayed))
                    RewindToPlayed(other, ullPlayed);
            }
            // m_ullRendered is not turned back: the next Render numbers its frames after the
            // dropped ones. Until then the emptied histories make GetPosition read the cursors.
            m_pOutput->DropQueued(m_ullRendered);
        }
        return true;
    }

    bool CAudioMixer::HasUnheardFrames(const SStream& stream, uint64_t ullPlayed)
    {
        for (const SSegment& segment : stream.m_History)
            if (segment.m_ullOutStart + segment.m_uiFrames > ullPlayed)
                return true;
        return false;
    }

    // Searches like PlayedSourceFrame, but moves the cursor to the first unheard frame: with a
    // segment from 1000 and 1240 played, rendering resumes 240 output frames into it. A pending
    // end is cleared because Render will come to it again.
    void CAudioMixer::RewindToPlayed(SStream& stream, uint64_t ullPlayed) const
    {
        for (const SSegment& segment : stream.m_History)
        {
            if (segment.m_ullOutStart + segment.m_uiFrames <= ullPlayed)
                continue;
            stream.m_Cursor = segment.m_ullOutStart >= ullPlayed
                                  ? segment.m_Source
                                  : stream.m_pResampler->GetCursorAfter(segment.m_Source, ullPlayed - segment.m_ullOutStart);
            break;
        }
        stream.m_History.clear();
        stream.m_bEndPending = false;
    }

    uint64_t CAudioMixer::GetLength(uint32_t uiStream)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return AUDIO_INVALID_POSITION;
        return pStream->m_Audio.GetFrameCount() * pStream->m_Audio.GetBytesPerFrame();
    }

    double CAudioMixer::BytesToSeconds(uint32_t uiStream, uint64_t ullBytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return -1.0;
        // Divides to whole frames first and does not check against the length: 88202 bytes at
        // 44100 Hz stereo are 22050 frames, or 0.5 seconds.
        return static_cast<double>(ullBytes / pStream->m_Audio.GetBytesPerFrame()) / pStream->m_Audio.m_uiSampleRate;
    }

    uint64_t CAudioMixer::SecondsToBytes(uint32_t uiStream, double dSeconds)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return AUDIO_INVALID_POSITION;
        // The negated comparison also catches NaN, and the 1e15 limit keeps the cast and the byte
        // product well inside 64 bits.
        if (!(dSeconds >= 0.0) || !std::isfinite(dSeconds) || dSeconds * pStream->m_Audio.m_uiSampleRate > 1e15)
        {
            SetAudioError(AUDIO_ERROR_ARGUMENT);
            return AUDIO_INVALID_POSITION;
        }
        // The small bias keeps a whole number of frames from landing one frame short.
        const uint64_t ullFrame = static_cast<uint64_t>(std::floor(dSeconds * pStream->m_Audio.m_uiSampleRate + 1e-6));
        // At 1000 Hz mono, 1.005 seconds multiplies to 1004.9999999999999; the bias lifts it over
        // 1005, which gives 2010 bytes.
        return ullFrame * pStream->m_Audio.GetBytesPerFrame();
    }

    uint32_t CAudioMixer::SetEndSync(uint32_t uiStream, AudioSyncProc pProc, void* pUser)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return 0;
        if (!pProc)
        {
            SetAudioError(AUDIO_ERROR_ARGUMENT);
            return 0;
        }
        SSync sync;
        sync.m_uiHandle = NewHandle();
        sync.m_pProc = pProc;
        sync.m_pUser = pUser;
        // The sync stays registered after it fires, so it reports later ends too. What pUser
        // points to must last until the sync or its stream is gone.
        pStream->m_Syncs.push_back(sync);
        return sync.m_uiHandle;
    }

    bool CAudioMixer::RemoveSync(uint32_t uiStream, uint32_t uiSync)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        SStream* pStream = Find(uiStream);
        if (!pStream)
            return false;
        for (auto it = pStream->m_Syncs.begin(); it != pStream->m_Syncs.end(); ++it)
        {
            if (it->m_uiHandle != uiSync)
                continue;
            // Erased before the wait: OnPlayed looks for the sync right before calling it, so a
            // call not yet begun is dropped. pStream must not be used after the wait, which
            // releases the lock.
            pStream->m_Syncs.erase(it);
            // Once this returns, the callback is not running and will not run.
            if (!t_bInSyncCallback)
                m_CallbackDone.wait(lock, [&] { return m_SyncsInFlight.count(uiSync) == 0; });
            SetAudioError(AUDIO_OK);
            return true;
        }
        SetAudioError(AUDIO_ERROR_HANDLE);
        return false;
    }

    // pFrames must have room for uiFrames stereo pairs. Streams are summed as floats and become
    // 16-bit only at the end, so clamping acts on the finished mix and not on single streams.
    void CAudioMixer::Render(int16_t* pFrames, uint32_t uiFrames)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Mix.assign(static_cast<size_t>(uiFrames) * 2, 0.0f);
        const uint64_t ullOutStart = m_ullRendered;
        for (auto& entry : m_Streams)
        {
            SStream& stream = *entry.second;
            if (stream.m_eState != AUDIO_CHANNEL_PLAYING || stream.m_bEndPending)
                continue;
            SSegment segment;
            segment.m_ullOutStart = ullOutStart;
            // Saved before Mix moves the cursor on, since the segment must hold where its first
            // frame came from.
            segment.m_Source = stream.m_Cursor;
            segment.m_uiFrames = stream.m_pResampler->Mix(stream.m_Audio, stream.m_Cursor, m_Mix.data(), uiFrames);
            if (segment.m_uiFrames > 0)
                stream.m_History.push_back(segment);
            // Fewer frames than asked means the source ran out: 200 of 480 from output frame 9600
            // put the end at 9800. With 0 frames no segment is stored, but the end is still
            // marked.
            if (segment.m_uiFrames < uiFrames)
            {
                stream.m_bEndPending = true;
                stream.m_ullEndOutFrame = ullOutStart + segment.m_uiFrames;
            }
        }
        m_ullRendered += uiFrames;
        for (size_t i = 0; i < m_Mix.size(); ++i)
            pFrames[i] = ToSample(m_Mix[i]);
    }

    // Collects the due calls under the lock and makes them after releasing it, since a callback
    // may call back into the mixer and one thread cannot lock m_Mutex twice.
    void CAudioMixer::OnPlayed(uint64_t ullPlayedFrames)
    {
        std::vector<SPendingCall> calls;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (auto& entry : m_Streams)
            {
                SStream& stream = *entry.second;
                while (!stream.m_History.empty() &&
                       stream.m_History.front().m_ullOutStart + stream.m_History.front().m_uiFrames <= ullPlayedFrames)
                    stream.m_History.pop_front();
                if (!stream.m_bEndPending || ullPlayedFrames < stream.m_ullEndOutFrame)
                    continue;
                stream.m_bEndPending = false;
                // Set before the callbacks run, so that one which calls Play again is not
                // overridden.
                stream.m_eState = AUDIO_CHANNEL_STOPPED;
                for (const SSync& sync : stream.m_Syncs)
                {
                    calls.push_back({sync, entry.first});
                    // Marked under the same lock that ends the stream, so no FreeStream or
                    // RemoveSync on another thread can slip in before the calls.
                    m_SyncsInFlight.insert(sync.m_uiHandle);
                    m_StreamsInFlight.insert(entry.first);
                }
            }
        }
        if (calls.empty())
            return;
        t_bInSyncCallback = true;
        for (const SPendingCall& call : calls)
        {
            {
                // A sync removed by an earlier callback of this batch is skipped.
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Another thread may still remove the sync after this check, but it then waits on
                // the in-flight entry until the whole batch is over.
                auto it = m_Streams.find(call.m_uiStream);
                bool bLive = false;
                if (it != m_Streams.end())
                    for (const SSync& sync : it->second->m_Syncs)
                        bLive = bLive || sync.m_uiHandle == call.m_Sync.m_uiHandle;
                if (!bLive)
                    continue;
            }
            call.m_Sync.m_pProc(call.m_Sync.m_uiHandle, call.m_uiStream, 0, call.m_Sync.m_pUser);
        }
        t_bInSyncCallback = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const SPendingCall& call : calls)
            {
                // Erasing by iterator takes out one entry per call, to match the one insert per
                // call; several syncs can share a stream handle.
                m_SyncsInFlight.erase(m_SyncsInFlight.find(call.m_Sync.m_uiHandle));
                m_StreamsInFlight.erase(m_StreamsInFlight.find(call.m_uiStream));
            }
        }
        m_CallbackDone.notify_all();
    }
}
