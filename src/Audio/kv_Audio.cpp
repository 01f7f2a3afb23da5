#include "Audio/kv_Audio.h"

#include "Audio/kv_AssetsFactoryAudioBass.h"
#include "Audio/kv_AudioLayer.h"

namespace Korvane
{
    namespace
    {
        constexpr uint32_t AUDIO_RATE = 48000;

        int g_iAudioReady = 0;
        CAssetsFactoryAudio* g_pAudioFactory = nullptr;
    }

    void InitAudio()
    {
        InitAudioOnDevice(AUDIO_DEVICE_DEFAULT);
    }

    void InitAudioOnDevice(int iDevice)
    {
        // Started already: the layer would refuse a second start, and that refusal must
        // not mark working audio as down.
        if (g_iAudioReady != 1)
            g_iAudioReady = BASS_Init(iDevice, AUDIO_RATE, 0, nullptr, nullptr);
        if (!g_pAudioFactory)
            g_pAudioFactory = new CAssetsFactoryAudioBass();
    }

    bool IsAudioReady()
    {
        return g_iAudioReady == 1;
    }

    void ShutdownAudio()
    {
        delete g_pAudioFactory;
        g_pAudioFactory = nullptr;
        BASS_Free();
        g_iAudioReady = 0;
    }

    CAssetsFactoryAudio* GetAssetsFactoryAudio()
    {
        return g_pAudioFactory;
    }
}
