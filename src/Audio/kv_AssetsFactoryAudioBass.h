#pragma once

#include "Audio/kv_AssetsFactoryAudio.h"

namespace Korvane
{
    // The audio layer's factory: every sound is a CBassSound over a stream made with
    // the prescan flag. A stream that cannot be made leaves the sound with handle 0;
    // the layer's error code is read and dropped.
    class CAssetsFactoryAudioBass : public CAssetsFactoryAudio
    {
    public:
        CSound* CreateSoundFromBytes(std::vector<uint8_t>&& bytes) override;
        CSound* CreateSoundFromMemory(const void* pData, uint64_t ullLength) override;
        CSound* CreateSoundFromFile(const std::string& strPath) override;
    };
}
