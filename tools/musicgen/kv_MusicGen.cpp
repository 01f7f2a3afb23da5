// kv_musicgen <stage-folder> [seconds]
// Writes the sample production's music, "Assets\Sounds\Music.wav" under the stage folder:
// 60 seconds of simple tones (bass, arpeggio and pad over four chords), 44100 Hz, stereo,
// 16-bit; with seconds (1 to 60), only its first seconds, faded out, for short test shows.
// The same bytes on every run. Exit code 0 on success, 1 when the file cannot be written,
// 2 for a wrong call.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
    constexpr uint32_t RATE = 44100;
    constexpr double PI = 3.14159265358979323846;
    constexpr double BEAT = 0.5;           // seconds (120 beats a minute)
    constexpr int BEATS_PER_BAR = 4;
    constexpr int BARS = 30;               // 60 seconds
    constexpr double LENGTH = BARS * BEATS_PER_BAR * BEAT;
    constexpr double MASTER = 2.0; // the loudest chord reaches about 0.55 of full scale

    // Am, F, C, G as MIDI notes: root for the bass, then three chord tones.
    constexpr int CHORDS[4][4] = {{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {43, 55, 59, 62}};

    double NoteFrequency(int iNote) { return 440.0 * std::pow(2.0, (iNote - 69) / 12.0); }

    // Attack, then an exponential decay; a short release at the note's end avoids clicks.
    double Envelope(double t, double dLength, double dAttack, double dDecay)
    {
        if (t < 0.0 || t >= dLength)
            return 0.0;
        const double dRise = t < dAttack ? t / dAttack : 1.0;
        const double dFall = std::exp(-t / dDecay);
        const double dRelease = dLength - t < 0.01 ? (dLength - t) / 0.01 : 1.0;
        return dRise * dFall * dRelease;
    }

    struct SVoice
    {
        double m_dStart;
        double m_dLength;
        double m_dFrequency;
        double m_dLevel;
        double m_dPan;    // -1 left .. 1 right
        double m_dAttack;
        double m_dDecay;
        int m_iHarmonics; // 1 a sine; more adds odd harmonics for a softer square
    };

    std::vector<SVoice> Compose()
    {
        std::vector<SVoice> voices;
        for (int bar = 0; bar < BARS; ++bar)
        {
            const int* chord = CHORDS[bar == BARS - 1 ? 0 : bar % 4]; // ends on the home chord
            const double dBar = bar * BEATS_PER_BAR * BEAT;
            // Pad: the three chord tones held for the bar.
            for (int i = 1; i < 4; ++i)
                voices.push_back({dBar, BEATS_PER_BAR * BEAT, NoteFrequency(chord[i]), 0.06, (i - 2) * 0.5, 0.3, 4.0, 1});
            // Bass on every beat.
            for (int beat = 0; beat < BEATS_PER_BAR; ++beat)
                voices.push_back({dBar + beat * BEAT, BEAT, NoteFrequency(chord[0]), 0.22, 0.0, 0.005, 0.25, 3});
            // Arpeggio in eighths, an octave up, from the fourth bar on; the last two bars
            // (the closing) are bass and pad only.
            if (bar >= 3 && bar < BARS - 2)
                for (int step = 0; step < 2 * BEATS_PER_BAR; ++step)
                {
                    static const int ORDER[8] = {1, 2, 3, 2, 1, 3, 2, 3};
                    voices.push_back({dBar + step * BEAT / 2, BEAT / 2, NoteFrequency(chord[ORDER[step]] + 12), 0.08,
                                      step % 2 ? 0.6 : -0.6, 0.004, 0.12, 2});
                }
        }
        return voices;
    }

    void Put16(std::vector<uint8_t>& v, uint16_t x)
    {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    void Put32(std::vector<uint8_t>& v, uint32_t x)
    {
        Put16(v, static_cast<uint16_t>(x));
        Put16(v, static_cast<uint16_t>(x >> 16));
    }

    std::vector<uint8_t> Render(double dLength)
    {
        const uint32_t uiFrames = static_cast<uint32_t>(dLength * RATE);
        const double dFadeLength = std::fmin(0.5, dLength / 4.0);
        std::vector<double> mix(static_cast<size_t>(uiFrames) * 2, 0.0);
        for (const SVoice& voice : Compose())
        {
            const uint32_t uiFirst = static_cast<uint32_t>(voice.m_dStart * RATE);
            const uint32_t uiCount = static_cast<uint32_t>(voice.m_dLength * RATE);
            const double dLeft = voice.m_dLevel * std::sqrt((1.0 - voice.m_dPan) / 2.0);
            const double dRight = voice.m_dLevel * std::sqrt((1.0 + voice.m_dPan) / 2.0);
            for (uint32_t i = 0; i < uiCount && uiFirst + i < uiFrames; ++i)
            {
                const double t = static_cast<double>(i) / RATE;
                double dWave = 0.0;
                for (int h = 0; h < voice.m_iHarmonics; ++h)
                {
                    const int n = 2 * h + 1;
                    dWave += std::sin(2.0 * PI * voice.m_dFrequency * n * t) / n;
                }
                const double s = dWave * Envelope(t, voice.m_dLength, voice.m_dAttack, voice.m_dDecay);
                mix[2 * (uiFirst + i)] += s * dLeft;
                mix[2 * (uiFirst + i) + 1] += s * dRight;
            }
        }

        std::vector<uint8_t> wave;
        const uint32_t uiDataBytes = uiFrames * 4;
        wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
        Put32(wave, 36 + uiDataBytes);
        wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        Put32(wave, 16);
        Put16(wave, 1); // PCM
        Put16(wave, 2);
        Put32(wave, RATE);
        Put32(wave, RATE * 4);
        Put16(wave, 4);
        Put16(wave, 16);
        wave.insert(wave.end(), {'d', 'a', 't', 'a'});
        Put32(wave, uiDataBytes);
        for (uint32_t i = 0; i < uiFrames; ++i)
        {
            // Half a second of fade at each end (less for a short piece).
            const double t = static_cast<double>(i) / RATE;
            const double dFade = std::fmin(1.0, std::fmin(t, dLength - t) / dFadeLength);
            for (int c = 0; c < 2; ++c)
            {
                double s = mix[2 * i + c] * dFade * MASTER;
                s = s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s);
                Put16(wave, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0))));
            }
        }
        return wave;
    }
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: kv_musicgen <stage-folder> [seconds]\n");
        return 2;
    }
    const double dLength = argc == 3 ? std::atof(argv[2]) : LENGTH;
    if (!(dLength >= 1.0 && dLength <= LENGTH))
    {
        std::fprintf(stderr, "kv_musicgen: seconds must lie between 1 and %.0f\n", LENGTH);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Assets" / "Sounds";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / "Music.wav";
    const std::vector<uint8_t> wave = Render(dLength);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "kv_musicgen: cannot write %s\n", path.string().c_str());
        return 1;
    }
    std::printf("kv_musicgen: %s (%g s)\n", path.string().c_str(), dLength);
    return 0;
}
