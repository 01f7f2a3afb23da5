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
#include "Core/kv_Message.h"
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
        std::string strSource;
        const char* szMissing = nullptr;
        if (pPakReader)
        {
            CPath soundKey(strKey);
            soundKey.SetFileName(strFileName);
            strSource = soundKey.GetFullPath();
            if (!pPakReader->HasEntry(strSource))
                szMissing = "the package holds no such entry";
            SetAudioError(AUDIO_OK);
            pSound = pFactory->CreateSoundFromBytes(ReadEntry(*pPakReader, strSource));
        }
        else
        {
            strSource = GetScriptFolder(script) + strFileName;
            // A loose path must stay inside the content folder; the sound is
            // then made from nothing, so it stays silent like any unplayable one.
            const bool bSafe = IsSafeRelativeName(strFileName);
            if (!bSafe)
                szMissing = "the file name is empty or leaves the content folder";
            SetAudioError(AUDIO_OK);
            pSound = bSafe ? pFactory->CreateSoundFromFile(strSource) : pFactory->CreateSoundFromBytes({});
            if (pSound && bSafe)
            {
                pSound->SetFileName(strFileName);
                pSound->SetFilePath(strSource);
            }
        }
        if (!pSound)
            return nullptr;
        pSound->SetName(pEntity->GetName());
        // The show plays on without it (on the clock when it was the music);
        // the message says which sound and why. Without a running audio layer
        // no sound plays, whatever the content holds: nothing to say then.
        if (pSound->GetLength() <= 0.0 && IsAudioReady())
        {
            const char* szWhy = szMissing != nullptr ? szMissing : DescribeAudioError(GetAudioError());
            SetLastMessage("Can't play sound \"%s\" from %s: %s", pSound->GetName().c_str(), strSource.c_str(), szWhy);
            ReportLastMessage();
        }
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
