#include "Audio/kv_AssetsFactoryAudioBass.h"

#include "Audio/kv_AudioLayer.h"
#include "Audio/kv_BassSound.h"
#include "Content/kv_HostPath.h"

#include <new>

namespace Korvane
{
    namespace
    {
        void KeepStream(CBassSound& sound, uint32_t hStream)
        {
            if (hStream == 0)
                (void)BASS_ErrorGetCode(); // nothing is reported: the sound stays silent
            sound.SetStreamHandle(hStream);
        }
    }

    CSound* CAssetsFactoryAudioBass::CreateSoundFromBytes(std::vector<uint8_t>&& bytes)
    {
        CBassSound* pSound = new (std::nothrow) CBassSound();
        if (!pSound)
            return nullptr;
        pSound->GetBytes() = std::move(bytes);
        std::vector<uint8_t>& block = pSound->GetBytes();
        KeepStream(*pSound, BASS_StreamCreateFile(1, block.data(), 0, block.size(), BASS_STREAM_PRESCAN));
        // The layer decodes the whole file when it makes the stream and plays from the
        // decoded samples: the encoded copy is dead weight from here on.
        std::vector<uint8_t>().swap(block);
        return pSound;
    }

    CSound* CAssetsFactoryAudioBass::CreateSoundFromMemory(const void* pData, uint64_t ullLength)
    {
        CBassSound* pSound = new (std::nothrow) CBassSound();
        if (!pSound)
            return nullptr;
        KeepStream(*pSound, BASS_StreamCreateFile(1, pData, 0, ullLength, BASS_STREAM_PRESCAN));
        return pSound;
    }

    CSound* CAssetsFactoryAudioBass::CreateSoundFromFile(const std::string& strPath)
    {
        CBassSound* pSound = new (std::nothrow) CBassSound();
        if (!pSound)
            return nullptr;
        const std::string strHostPath = ToHostPath(strPath);
        KeepStream(*pSound, BASS_StreamCreateFile(0, strHostPath.c_str(), 0, 0, BASS_STREAM_PRESCAN));
        return pSound;
    }
}
