#pragma once

#include "Assets/kv_AssetsFactory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    class CSound;

    // Makes sounds. None of the operations starts playback; each returns a new sound
    // (silent when its data cannot be played), or null when memory cannot be had.
    class CAssetsFactoryAudio : public CAssetsFactory
    {
    public:
        CAssetsFactoryAudio() = default;
        ~CAssetsFactoryAudio() override = default;

        // The bytes move into the sound, which plays from them.
        virtual CSound* CreateSoundFromBytes(std::vector<uint8_t>&& bytes) = 0;
        // The caller keeps the block alive for the sound's life.
        virtual CSound* CreateSoundFromMemory(const void* pData, uint64_t ullLength) = 0;
        virtual CSound* CreateSoundFromFile(const std::string& strPath) = 0;
    };
}
