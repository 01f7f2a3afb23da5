#pragma once

#include <cstdint>
#include <memory>

namespace Korvane
{
    // What an output pulls its samples from. Both calls come from the output's own thread.
    class IAudioRenderer
    {
    public:
        virtual ~IAudioRenderer() = default;
        // Fills uiFrames stereo 16-bit frames; they are the frames that follow every frame
        // rendered before, on the output's frame counter.
        virtual void Render(int16_t* pFrames, uint32_t uiFrames) = 0;
        // The output has now played ullPlayedFrames frames since it opened.
        virtual void OnPlayed(uint64_t ullPlayedFrames) = 0;
    };

    // A sound output: stereo 16-bit at a fixed rate, fed from its own thread.
    class IAudioOutput
    {
    public:
        virtual ~IAudioOutput() = default;
        // Opens the device and starts the thread that renders into it.
        virtual bool Open(uint32_t uiRate, IAudioRenderer* pRenderer) = 0;
        // Stops the thread (no renderer call after it returns) and closes the device.
        virtual void Close() = 0;
        // Frames actually played since Open, never more than were rendered; never decreases.
        // Callable from any thread.
        virtual uint64_t GetPlayedFrames() = 0;
        // Drops what is queued and not yet played, up to ullRendered (the renderer's count
        // of frames rendered so far): those frames are never heard and count as played
        // from now on, so the frame rendered next is the next one heard. Callable from
        // any thread; the renderer's lock may be held.
        virtual void DropQueued(uint64_t ullRendered) = 0;
    };

    // The output for a device number: 0 the null output; -1 the platform's default
    // device and n >= 1 its n-th device (the null output on a platform without one).
    // Null when there is no such device.
    std::unique_ptr<IAudioOutput> CreateAudioOutput(int iDevice);
}
