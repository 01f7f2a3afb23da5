/*
 * Plays 16-bit stereo sound through waveOut from a ring of blocks that a separate thread renders
 * and submits. Open starts the device and the thread, Run refills blocks and reports progress to
 * the renderer, and Close stops the thread before it takes the device down. The written, device
 * and wall-clock frame counts combine into a played position that does not fall while the device
 * stays open. One mutex guards these counts between the thread and its callers, and it is not held
 * while the renderer works.
 */
#include "Audio/Windows/kv_WaveOutAudioOutput.h"

namespace Korvane
{
    std::unique_ptr<IAudioOutput> CreateWaveOutAudioOutput(int iDevice)
    {
        if (iDevice == -1)
            return std::make_unique<CWaveOutAudioOutput>(WAVE_MAPPER);
        // Devices count from 1 here and from 0 in waveOut: with two devices, 1 and 2 become ids 0
        // and 1, while 0 and 3 give null.
        if (iDevice < 1 || static_cast<UINT>(iDevice - 1) >= waveOutGetNumDevs())
            return nullptr;
        return std::make_unique<CWaveOutAudioOutput>(static_cast<UINT>(iDevice - 1));
    }

    CWaveOutAudioOutput::CWaveOutAudioOutput(UINT uiDeviceId) : m_uiDeviceId(uiDeviceId)
    {
    }

    CWaveOutAudioOutput::~CWaveOutAudioOutput()
    {
        Close();
    }

    bool CWaveOutAudioOutput::Open(uint32_t uiRate, IAudioRenderer* pRenderer)
    {
        if (m_hWaveOut || uiRate == 0 || !pRenderer || waveOutGetNumDevs() == 0)
            return false;
        // An auto-reset event: each signal, from the device or from Close, releases one wait.
        m_hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!m_hEvent)
            return false;

        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = uiRate;
        format.wBitsPerSample = 16;
        // A frame is two samples of 2 bytes, so 44100 frames a second make 176400 bytes.
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = uiRate * 4;
        if (waveOutOpen(&m_hWaveOut, m_uiDeviceId, &format, reinterpret_cast<DWORD_PTR>(m_hEvent), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR)
        {
            m_hWaveOut = nullptr;
            CloseHandle(m_hEvent);
            m_hEvent = nullptr;
            return false;
        }
        for (uint32_t i = 0; i < BLOCK_COUNT; ++i)
        {
            // The header keeps a raw pointer into this vector, so it must not be resized while the
            // device is open. A block is 2048 samples, or 4096 bytes.
            m_Blocks[i].assign(BLOCK_FRAMES * 2, 0);
            m_Headers[i] = WAVEHDR{};
            m_Headers[i].lpData = reinterpret_cast<LPSTR>(m_Blocks[i].data());
            m_Headers[i].dwBufferLength = BLOCK_FRAMES * 4;
            waveOutPrepareHeader(m_hWaveOut, &m_Headers[i], sizeof(WAVEHDR));
            m_bSubmitted[i] = false;
        }
        m_uiRate = uiRate;
        m_pRenderer = pRenderer;
        m_ullWritten = 0;
        m_dwLastDeviceSamples = 0;
        m_ullDeviceFrames = 0;
        m_bAnchored = false;
        m_ullLastPlayed = 0;
        m_ullDroppedUpTo = 0;
        m_bStop = false;
        // The thread starts last because Run reads the fields set above.
        m_Thread = std::thread([this] { Run(); });
        return true;
    }

    void CWaveOutAudioOutput::Close()
    {
        if (!m_hWaveOut)
            return;
        // The flag goes first so that the woken thread sees it. The join must come before the
        // lock, since the thread takes the same mutex.
        m_bStop = true;
        SetEvent(m_hEvent);
        if (m_Thread.joinable())
            m_Thread.join();
        std::lock_guard<std::mutex> lock(m_DeviceMutex);
        // The reset returns the queued blocks; a header cannot be unprepared while the device
        // still holds it.
        waveOutReset(m_hWaveOut);
        for (uint32_t i = 0; i < BLOCK_COUNT; ++i)
            waveOutUnprepareHeader(m_hWaveOut, &m_Headers[i], sizeof(WAVEHDR));
        waveOutClose(m_hWaveOut);
        m_hWaveOut = nullptr;
        CloseHandle(m_hEvent);
        m_hEvent = nullptr;
    }

    // Frames due since the anchor: 250 ms at 48000 gives 12000. Callers hold the mutex, which
    // guards the anchor.
    uint64_t CWaveOutAudioOutput::WallFrames(std::chrono::steady_clock::time_point now) const
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_Anchor).count();
        return ns > 0 ? static_cast<uint64_t>(static_cast<long double>(ns) * m_uiRate / 1e9L) : 0;
    }

    uint64_t CWaveOutAudioOutput::GetPlayedFrames()
    {
        std::lock_guard<std::mutex> lock(m_DeviceMutex);
        if (!m_hWaveOut)
            return m_ullLastPlayed;
        MMTIME time = {};
        time.wType = TIME_SAMPLES;
        if (waveOutGetPosition(m_hWaveOut, &time, sizeof(time)) == MMSYSERR_NOERROR)
        {
            // The device counter is 32 bits wide; extend it across wraps.
            const DWORD dwSamples = time.wType == TIME_BYTES ? time.u.cb / 4 : time.u.sample;
            // Unsigned subtraction survives the wrap: from 4294967290 to 10 adds 16.
            m_ullDeviceFrames += static_cast<DWORD>(dwSamples - m_dwLastDeviceSamples);
            m_dwLastDeviceSamples = dwSamples;
        }
        uint64_t ullPlayed = m_ullDeviceFrames < m_ullWritten ? m_ullDeviceFrames : m_ullWritten;
        if (m_bAnchored)
        {
            const auto now = std::chrono::steady_clock::now();
            uint64_t ullWall = WallFrames(now);
            // A device far behind the wall clock has stalled (or buffers deeply): let the
            // clock follow it, so the cap below only ever holds back a device that runs fast.
            if (ullWall > m_ullDeviceFrames + m_uiRate / 5)
            {
                // Moves the anchor back so that the wall count equals the device count. At 48000
                // this happens beyond a lag of 9600 frames.
                m_Anchor = now - std::chrono::nanoseconds(static_cast<long long>(static_cast<long double>(m_ullDeviceFrames) * 1e9L / m_uiRate));
                ullWall = m_ullDeviceFrames;
            }
            if (ullPlayed > ullWall)
                ullPlayed = ullWall;
        }
        if (ullPlayed < m_ullLastPlayed)
            ullPlayed = m_ullLastPlayed;
        m_ullLastPlayed = ullPlayed;
        return ullPlayed;
    }

    void CWaveOutAudioOutput::DropQueued(uint64_t ullRendered)
    {
        std::lock_guard<std::mutex> lock(m_DeviceMutex);
        if (!m_hWaveOut)
            return;
        waveOutReset(m_hWaveOut);
        // The device counts on from wherever the reset left its counter; everything
        // rendered so far counts as played.
        MMTIME time = {};
        time.wType = TIME_SAMPLES;
        if (waveOutGetPosition(m_hWaveOut, &time, sizeof(time)) == MMSYSERR_NOERROR)
            m_dwLastDeviceSamples = time.wType == TIME_BYTES ? time.u.cb / 4 : time.u.sample;
        if (ullRendered > m_ullDeviceFrames)
            m_ullDeviceFrames = ullRendered;
        // Marks a block that is rendered but not yet written as stale. With 4096 rendered and 3072
        // written, Run counts the block ending at 4096 without sending it, and the next one plays.
        if (ullRendered > m_ullDroppedUpTo)
            m_ullDroppedUpTo = ullRendered;
        if (m_bAnchored)
            m_Anchor = std::chrono::steady_clock::now() -
                       std::chrono::nanoseconds(static_cast<long long>(static_cast<long double>(m_ullDeviceFrames) * 1e9L / m_uiRate));
    }

    void CWaveOutAudioOutput::Run()
    {
        // A refill that comes late is heard as a gap: this thread goes before the frame's work.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        uint32_t uiNext = 0;
        while (!m_bStop)
        {
            // Refill the blocks in the order the device plays them, never more than the
            // ring's length ahead of the wall clock.
            for (;;)
            {
                WAVEHDR& header = m_Headers[uiNext];
                // Blocks are queued in ring order, so if this one is still pending, the later ones
                // are too.
                if (m_bSubmitted[uiNext] && !(header.dwFlags & WHDR_DONE))
                    break;
                {
                    std::lock_guard<std::mutex> lock(m_DeviceMutex);
                    // At wall count 0 the eighth block still passes (8192 is not above 8192), and
                    // the ninth waits.
                    if (m_bAnchored &&
                        m_ullWritten + BLOCK_FRAMES > WallFrames(std::chrono::steady_clock::now()) + BLOCK_FRAMES * BLOCK_COUNT)
                        break;
                }
                // Rendering runs without the lock, so position queries and drops need not wait for
                // it.
                m_pRenderer->Render(m_Blocks[uiNext].data(), BLOCK_FRAMES);
                std::lock_guard<std::mutex> lock(m_DeviceMutex);
                // The frames count as written even if the device refuses them or a drop
                // made them stale, so the renderer's frame counter and this one stay in step.
                if (m_ullWritten + BLOCK_FRAMES <= m_ullDroppedUpTo)
                {
                    m_bSubmitted[uiNext] = false;
                }
                else
                {
                    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
                    // A refused block is left unsubmitted; otherwise the ring would wait for a
                    // completion that never comes.
                    m_bSubmitted[uiNext] = waveOutWrite(m_hWaveOut, &header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
                }
                m_ullWritten += BLOCK_FRAMES;
                if (!m_bAnchored)
                {
                    m_bAnchored = true;
                    m_Anchor = std::chrono::steady_clock::now();
                }
                uiNext = (uiNext + 1) % BLOCK_COUNT;
            }
            // GetPlayedFrames takes the mutex itself, so it must be called with the lock released.
            m_pRenderer->OnPlayed(GetPlayedFrames());
            // The 5 ms limit keeps the loop turning when the wall clock, not the device, holds
            // back the refill.
            WaitForSingleObject(m_hEvent, 5);
        }
    }
}
