#pragma once

// The player's own audio layer: streams decoded from RIFF WAVE or Ogg Vorbis, mixed at
// the init rate on the output's thread. The calls take and return handles; each one
// checks its handle, and a failed call leaves its reason in BASS_ErrorGetCode
// (an EAudioError). Byte positions count the stream's 16-bit frames at the file's rate.

#include "Audio/kv_AudioError.h"
#include "Audio/kv_AudioMixer.h"

#include <cstdint>
#include <memory>

namespace Korvane
{
    // Stream flags: the only one accepted. Streams are always decoded in full when made,
    // so lengths and positions are exact with or without it.
    constexpr uint32_t BASS_STREAM_PRESCAN = 0x20000;

    // Position modes.
    constexpr uint32_t BASS_POS_BYTE = 0;

    // Sync types.
    constexpr uint32_t BASS_SYNC_END = 2;

    // Channel states.
    constexpr uint32_t BASS_ACTIVE_STOPPED = AUDIO_CHANNEL_STOPPED;
    constexpr uint32_t BASS_ACTIVE_PLAYING = AUDIO_CHANNEL_PLAYING;
    constexpr uint32_t BASS_ACTIVE_PAUSED = AUDIO_CHANNEL_PAUSED;

    // Device numbers for BASS_Init.
    constexpr int AUDIO_DEVICE_DEFAULT = -1; // the platform's default output
    constexpr int AUDIO_DEVICE_NONE = 0;     // no sound; the clock still runs in real time

    // Returns 1 on success, 0 on failure. The window and class identifier are not used.
    int BASS_Init(int iDevice, uint32_t uiFreq, uint32_t uiFlags, void* pWindow, const void* pClassId);
    int BASS_Free();
    // BASS_Init over an output the caller brings (a host's own device, or a test's
    // hand-driven one); the layer owns it from then on.
    int InitAudioLayerWithOutput(std::unique_ptr<IAudioOutput> pOutput, uint32_t uiFreq);

    // bMem non-zero: pFile is a block of ullLength bytes (from ullOffset on), decoded at
    // once and not kept. bMem zero: pFile is a path; ullLength 0 reads to the file's end.
    uint32_t BASS_StreamCreateFile(int bMem, const void* pFile, uint64_t ullOffset, uint64_t ullLength, uint32_t uiFlags);
    int BASS_StreamFree(uint32_t uiStream);

    int BASS_ChannelPlay(uint32_t uiChannel, int bRestart);
    int BASS_ChannelPause(uint32_t uiChannel);
    int BASS_ChannelStop(uint32_t uiChannel);
    uint32_t BASS_ChannelIsActive(uint32_t uiChannel);

    // (uint64_t)-1 on failure.
    uint64_t BASS_ChannelGetPosition(uint32_t uiChannel, uint32_t uiMode);
    int BASS_ChannelSetPosition(uint32_t uiChannel, uint64_t ullPosition, uint32_t uiMode);
    uint64_t BASS_ChannelGetLength(uint32_t uiChannel, uint32_t uiMode);
    // Negative on failure.
    double BASS_ChannelBytes2Seconds(uint32_t uiChannel, uint64_t ullPosition);
    // (uint64_t)-1 on failure (also for negative or non-finite seconds).
    uint64_t BASS_ChannelSeconds2Bytes(uint32_t uiChannel, double dSeconds);

    // The callback runs on the layer's thread once each time the end has been played.
    uint32_t BASS_ChannelSetSync(uint32_t uiChannel, uint32_t uiType, uint64_t ullParam, AudioSyncProc pProc, void* pUser);
    int BASS_ChannelRemoveSync(uint32_t uiChannel, uint32_t uiSync);

    int BASS_ErrorGetCode();
}
