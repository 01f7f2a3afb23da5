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
}
