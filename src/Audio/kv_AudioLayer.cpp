/*
 * Puts a C-style interface of handles over one process-wide CAudioMixer. Flags, modes and pointers
 * are checked here; the mixer then checks handles and ranges under its own lock, and its results
 * come back as numbers or handles. Files are read into memory before the mixer decodes them, so
 * both kinds of source end in the same CreateStream. BASS_Init or InitAudioLayerWithOutput must
 * succeed before a stream can be made.
 */
#include "Audio/kv_AudioLayer.h"

#include <fstream>
#include <new>
#include <vector>

namespace Korvane
{
    namespace
    {
        // Built on first use, which the language guarantees to happen once even with several
        // threads. Its destructor at exit frees a layer that still runs.
        CAudioMixer& GetMixer()
        {
            static CAudioMixer s_Mixer;
            return s_Mixer;
        }

        // The 0 serves both as the failed int result and, once cast, as the invalid stream or sync
        // handle.
        int Fail(EAudioError eError)
        {
            SetAudioError(eError);
            return 0;
        }

        bool ReadFileBytes(const char* pPath, uint64_t ullOffset, uint64_t ullLength, std::vector<uint8_t>& bytes)
        {
            std::ifstream file(pPath, std::ios::binary);
            if (!file)
                return false;
            file.seekg(0, std::ios::end);
            const std::streamoff size = file.tellg();
            // An offset equal to the size passes and gives no bytes; the decoder then rejects the
            // empty data.
            if (size < 0 || static_cast<uint64_t>(size) < ullOffset)
                return false;
            // A length past the end is cut: size 1000, offset 900 and length 500 give 100 bytes.
            uint64_t ullCount = static_cast<uint64_t>(size) - ullOffset;
            if (ullLength != 0 && ullLength < ullCount)
                ullCount = ullLength;
            // Tested before resize, so an oversized file costs no allocation. resize may still
            // throw bad_alloc, which BASS_StreamCreateFile turns into AUDIO_ERROR_MEMORY.
            if (ullCount > AUDIO_MAX_DECODED_BYTES)
                return false;
            bytes.resize(static_cast<size_t>(ullCount));
            file.seekg(static_cast<std::streamoff>(ullOffset), std::ios::beg);
            file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(ullCount));
            return static_cast<uint64_t>(file.gcount()) == ullCount;
        }
    }

    int BASS_Init(int iDevice, uint32_t uiFreq, uint32_t uiFlags, void*, const void*)
    {
        if (uiFlags != 0)
            return Fail(AUDIO_ERROR_ARGUMENT);
        // Spares creating an output that would be refused. Init tests again under its lock, since
        // another thread may start the layer in between.
        if (GetMixer().IsInitialised())
            return Fail(AUDIO_ERROR_ALREADY);
        std::unique_ptr<IAudioOutput> pOutput = CreateAudioOutput(iDevice);
        if (!pOutput)
            return Fail(AUDIO_ERROR_DEVICE);
        return GetMixer().Init(std::move(pOutput), uiFreq) ? 1 : 0;
    }

    int InitAudioLayerWithOutput(std::unique_ptr<IAudioOutput> pOutput, uint32_t uiFreq)
    {
        return GetMixer().Init(std::move(pOutput), uiFreq) ? 1 : 0;
    }

    int BASS_Free()
    {
        return GetMixer().Free() ? 1 : 0;
    }

    uint32_t BASS_StreamCreateFile(int bMem, const void* pFile, uint64_t ullOffset, uint64_t ullLength, uint32_t uiFlags)
    {
        if ((uiFlags & ~BASS_STREAM_PRESCAN) != 0)
            return static_cast<uint32_t>(Fail(AUDIO_ERROR_ARGUMENT));
        if (!GetMixer().IsInitialised())
            return static_cast<uint32_t>(Fail(AUDIO_ERROR_NOT_INITIALISED));
        if (!pFile)
            return static_cast<uint32_t>(Fail(bMem ? AUDIO_ERROR_ARGUMENT : AUDIO_ERROR_FILE_OPEN));
        if (bMem)
        {
            // For memory, 0 cannot mean "to the end", because the size of the block is not known
            // here.
            if (ullLength == 0)
                return static_cast<uint32_t>(Fail(AUDIO_ERROR_ARGUMENT));
            // ullLength counts from ullOffset, so the caller's block must hold the sum of both.
            return GetMixer().CreateStream(static_cast<const uint8_t*>(pFile) + ullOffset, static_cast<size_t>(ullLength));
        }
        std::vector<uint8_t> bytes;
        try
        {
            if (!ReadFileBytes(static_cast<const char*>(pFile), ullOffset, ullLength, bytes))
                return static_cast<uint32_t>(Fail(AUDIO_ERROR_FILE_OPEN));
        }
        catch (const std::bad_alloc&)
        {
            return static_cast<uint32_t>(Fail(AUDIO_ERROR_MEMORY));
        }
        // bytes may go when this returns, because the mixer decodes all of it before then.
        return GetMixer().CreateStream(bytes.data(), bytes.size());
    }

    int BASS_StreamFree(uint32_t uiStream)
    {
        return GetMixer().FreeStream(uiStream) ? 1 : 0;
    }

    int BASS_ChannelPlay(uint32_t uiChannel, int bRestart)
    {
        return GetMixer().Play(uiChannel, bRestart != 0) ? 1 : 0;
    }

    int BASS_ChannelPause(uint32_t uiChannel)
    {
        return GetMixer().Pause(uiChannel) ? 1 : 0;
    }

    int BASS_ChannelStop(uint32_t uiChannel)
    {
        return GetMixer().Stop(uiChannel) ? 1 : 0;
    }

    uint32_t BASS_ChannelIsActive(uint32_t uiChannel)
    {
        // An unknown handle also reads as stopped; only the error code tells the two apart.
        return GetMixer().GetState(uiChannel);
    }

    uint64_t BASS_ChannelGetPosition(uint32_t uiChannel, uint32_t uiMode)
    {
        if (uiMode != BASS_POS_BYTE)
        {
            SetAudioError(AUDIO_ERROR_ARGUMENT);
            // 0 is a valid position, so failure needs a value of its own.
            return AUDIO_INVALID_POSITION;
        }
        return GetMixer().GetPosition(uiChannel);
    }

    int BASS_ChannelSetPosition(uint32_t uiChannel, uint64_t ullPosition, uint32_t uiMode)
    {
        if (uiMode != BASS_POS_BYTE)
            return Fail(AUDIO_ERROR_ARGUMENT);
        return GetMixer().SetPosition(uiChannel, ullPosition) ? 1 : 0;
    }

    uint64_t BASS_ChannelGetLength(uint32_t uiChannel, uint32_t uiMode)
    {
        if (uiMode != BASS_POS_BYTE)
        {
            SetAudioError(AUDIO_ERROR_ARGUMENT);
            return AUDIO_INVALID_POSITION;
        }
        return GetMixer().GetLength(uiChannel);
    }

    double BASS_ChannelBytes2Seconds(uint32_t uiChannel, uint64_t ullPosition)
    {
        return GetMixer().BytesToSeconds(uiChannel, ullPosition);
    }

    uint64_t BASS_ChannelSeconds2Bytes(uint32_t uiChannel, double dSeconds)
    {
        return GetMixer().SecondsToBytes(uiChannel, dSeconds);
    }

    uint32_t BASS_ChannelSetSync(uint32_t uiChannel, uint32_t uiType, uint64_t, AudioSyncProc pProc, void* pUser)
    {
        if (uiType != BASS_SYNC_END)
            return static_cast<uint32_t>(Fail(AUDIO_ERROR_ARGUMENT));
        return GetMixer().SetEndSync(uiChannel, pProc, pUser);
    }

    int BASS_ChannelRemoveSync(uint32_t uiChannel, uint32_t uiSync)
    {
        return GetMixer().RemoveSync(uiChannel, uiSync) ? 1 : 0;
    }

    int BASS_ErrorGetCode()
    {
        return GetAudioError();
    }
}
