#pragma once

namespace Korvane
{
    // Error codes of the audio layer. Each thread sees the code of its own last
    // layer call, so the main thread never reads a code the output thread set.
    enum EAudioError : int
    {
        AUDIO_OK = 0,
        AUDIO_ERROR_NOT_INITIALISED = 1, // no init, or after free
        AUDIO_ERROR_ALREADY = 2,         // init twice
        AUDIO_ERROR_DEVICE = 3,          // no output device, or it cannot be opened
        AUDIO_ERROR_ARGUMENT = 4,        // a flag, mode, rate or value out of range
        AUDIO_ERROR_HANDLE = 5,          // a stream or sync handle that is unknown or freed
        AUDIO_ERROR_FILE_OPEN = 6,       // the file cannot be opened or read
        AUDIO_ERROR_FORMAT = 7,          // data the layer cannot decode
        AUDIO_ERROR_MEMORY = 8,          // the decoded sound does not fit
        AUDIO_ERROR_POSITION = 9,        // a position past the end
        AUDIO_ERROR_NOT_PLAYING = 10,    // pausing a channel that does not play
        AUDIO_ERROR_BUSY = 11,           // a call the layer's own thread may not make
    };

    void SetAudioError(EAudioError eError);
    EAudioError GetAudioError();
    // What the code means, for messages ("the data is no RIFF WAVE or Ogg Vorbis
    // stream the layer can decode", ...).
    const char* DescribeAudioError(EAudioError eError);
}
