#include "Audio/kv_SoundReader.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_ScriptDocument.h"
#include "Audio/kv_Audio.h"
#include "Audio/kv_AssetsFactoryAudio.h"
#include "Audio/kv_AudioDecoder.h"
#include "Audio/kv_Sound.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Path.h"

#include <new>
#include <vector>

namespace Korvane
{
    namespace
    {
        constexpr const char* FILENAME_KEY = "FILENAME";

        // The entry's bytes; empty for a missing key or an entry that cannot be read whole.
        std::vector<uint8_t> ReadEntry(CPakReader& pakReader, const std::string& strKey)
        {
            std::vector<uint8_t> bytes;
            const uint64_t ullSize = pakReader.GetSize(strKey);
            if (!pakReader.Seek(strKey) || ullSize == 0 || ullSize > AUDIO_MAX_DECODED_BYTES)
                return bytes;
            try
            {
                pakReader.ReadBytes(bytes, ullSize);
            }
            catch (const std::bad_alloc&)
            {
                bytes.clear();
            }
            return bytes;
        }
    }

    CSound* ReadSound(const CScript& script, const CEntity* pEntity, const std::string& strKey, CPakReader* pPakReader)
    {
        CAssetsFactoryAudio* pFactory = GetAssetsFactoryAudio();
        if (!pEntity || !pFactory)
            return nullptr;
        const std::string strFileName = pEntity->GetPropertyValueAsString(FILENAME_KEY);

        CSound* pSound = nullptr;
        if (pPakReader)
        {
            CPath soundKey(strKey);
            soundKey.SetFileName(strFileName);
            pSound = pFactory->CreateSoundFromBytes(ReadEntry(*pPakReader, soundKey.GetFullPath()));
        }
        else
        {
            const std::string strPath = GetScriptFolder(script) + strFileName;
            pSound = pFactory->CreateSoundFromFile(strPath);
            if (pSound)
            {
                pSound->SetFileName(strFileName);
                pSound->SetFilePath(strPath);
            }
        }
        if (pSound)
            pSound->SetName(pEntity->GetName());
        return pSound;
    }

    CNamed* ReadSoundAsset(const SAssetReadContext& context)
    {
        if (!context.m_pScript)
            return nullptr;
        return ReadSound(*context.m_pScript, context.m_pEntity, context.m_strKey, context.m_pPakReader);
    }

    void RegisterSoundReader()
    {
        SetAssetReader("SOUND", &ReadSoundAsset);
    }
}
