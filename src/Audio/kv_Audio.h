#pragma once

namespace Korvane
{
    class CAssetsFactoryAudio;

    // Starts the audio layer on the default output at 48000 Hz and creates the audio
    // factory, which exists whether or not the layer started. Once it has started, a
    // further call changes nothing.
    void InitAudio();
    // The same on a given device (0: the null output; see BASS_Init).
    void InitAudioOnDevice(int iDevice);
    // True when the layer started.
    bool IsAudioReady();
    // Deletes the factory, then frees the layer. Sounds must be gone before.
    void ShutdownAudio();
    // Null outside InitAudio .. ShutdownAudio.
    CAssetsFactoryAudio* GetAssetsFactoryAudio();
}
