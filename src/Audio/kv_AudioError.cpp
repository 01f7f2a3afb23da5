/*
 * Keeps the last error code in a thread-local variable and maps codes to fixed English phrases;
 * SetAudioError overwrites the code, and GetAudioError reads it without clearing it.
 */
#include "Audio/kv_AudioError.h"

namespace Korvane
{
    namespace
    {
        thread_local EAudioError t_eLastError = AUDIO_OK;
    }

    void SetAudioError(EAudioError eError)
    {
        t_eLastError = eError;
    }

    EAudioError GetAudioError()
    {
        return t_eLastError;
    }

    // Returns string literals, so the caller must not free them. The result is never null, even
    // for a value outside the enum, which drops out of the switch.
    const char* DescribeAudioError(EAudioError eError)
    {
        switch (eError)
        {
        // Fits a decode that succeeds with no frames, such as a WAVE with an empty data chunk.
        case AUDIO_OK: return "it holds no sound";
        case AUDIO_ERROR_NOT_INITIALISED: return "the audio layer is not running";
        case AUDIO_ERROR_ALREADY: return "the audio layer was started twice";
        case AUDIO_ERROR_DEVICE: return "there is no sound output device";
        case AUDIO_ERROR_ARGUMENT: return "a value is out of range";
        case AUDIO_ERROR_HANDLE: return "the stream is unknown";
        case AUDIO_ERROR_FILE_OPEN: return "the file cannot be opened or read";
        case AUDIO_ERROR_FORMAT:
            return "the data is no RIFF WAVE or Ogg Vorbis stream the layer can decode (a broken header, no channels "
                   "or no sample rate)";
        case AUDIO_ERROR_MEMORY: return "the decoded sound is too large";
        case AUDIO_ERROR_POSITION: return "a position lies past the end";
        case AUDIO_ERROR_NOT_PLAYING: return "the channel does not play";
        case AUDIO_ERROR_BUSY: return "the call was made from the audio thread";
        }
        return "an unknown audio error";
    }
}
