// kv_capturecheck <raw-file> [rate] [gap-ms] [settle-seconds]
// Reads what a sound device played (raw 16-bit stereo, little-endian, at rate Hz, 48000 by
// default) and prints, one "key value" a line, how continuous the sound in it is:
//   seconds        the whole capture
//   sound_seconds  from the first frame that is not silent to the last one
//   gaps           runs of exact silence (both channels 0) longer than gap-ms (2 by default)
//                  between the first and the last sound, leaving out those that begin in
//                  the first settle-seconds of sound (0 by default)
//   gap_seconds    their total length
//   longest_gap_ms the longest run of silence among those counted, however short
// Exit code 0 when the file was read, 1 when it cannot be, 2 for a wrong call.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 5)
    {
        std::fprintf(stderr, "usage: kv_capturecheck <raw-file> [rate] [gap-ms] [settle-seconds]\n");
        return 2;
    }
    const double dRate = argc > 2 ? std::atof(argv[2]) : 48000.0;
    const double dGapMs = argc > 3 ? std::atof(argv[3]) : 2.0;
    const double dSettle = argc > 4 ? std::atof(argv[4]) : 0.0;
    if (!(dRate > 0.0) || !(dGapMs >= 0.0) || !(dSettle >= 0.0))
    {
        std::fprintf(stderr, "kv_capturecheck: the rate, the gap length and the settle time must be positive\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "kv_capturecheck: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t uiFrames = bytes.size() / 4;
    auto silent = [&](size_t i) {
        const char* p = &bytes[i * 4];
        return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
    };

    size_t uiFirst = 0;
    while (uiFirst < uiFrames && silent(uiFirst))
        ++uiFirst;
    size_t uiLast = uiFrames;
    while (uiLast > uiFirst && silent(uiLast - 1))
        --uiLast;

    const size_t uiGapFrames = static_cast<size_t>(dGapMs * dRate / 1000.0);
    const size_t uiSettled = uiFirst + static_cast<size_t>(dSettle * dRate);
    size_t uiGaps = 0;
    size_t uiGapTotal = 0;
    size_t uiLongest = 0;
    size_t uiRun = 0;
    for (size_t i = uiFirst; i < uiLast; ++i)
    {
        if (silent(i))
        {
            ++uiRun;
            continue;
        }
        const bool bCounted = i - uiRun >= uiSettled;
        if (bCounted && uiRun > uiGapFrames)
        {
            ++uiGaps;
            uiGapTotal += uiRun;
        }
        if (bCounted && uiRun > uiLongest)
            uiLongest = uiRun;
        uiRun = 0;
    }

    std::printf("seconds %.4f\n", uiFrames / dRate);
    std::printf("sound_seconds %.4f\n", (uiLast - uiFirst) / dRate);
    std::printf("gaps %zu\n", uiGaps);
    std::printf("gap_seconds %.4f\n", uiGapTotal / dRate);
    std::printf("longest_gap_ms %.2f\n", uiLongest * 1000.0 / dRate);
    return 0;
}
