#include "Audio/kv_AudioOutput.h"

#include "Audio/kv_NullAudioOutput.h"

namespace Korvane
{
#ifdef _WIN32
    // The waveOut back end (Audio/Windows): -1 the wave mapper, n >= 1 device n - 1.
    std::unique_ptr<IAudioOutput> CreateWaveOutAudioOutput(int iDevice);
#endif

    std::unique_ptr<IAudioOutput> CreateAudioOutput(int iDevice)
    {
        if (iDevice == 0)
            return std::make_unique<CNullAudioOutput>();
        if (iDevice < -1)
            return nullptr;
#ifdef _WIN32
        return CreateWaveOutAudioOutput(iDevice);
#else
        // No sound device on the host build: the default device is the silent real-time one.
        if (iDevice == -1)
            return std::make_unique<CNullAudioOutput>();
        return nullptr;
#endif
    }
}
