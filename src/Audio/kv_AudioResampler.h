#pragma once

#include "Audio/kv_AudioDecoder.h"

#include <cstdint>
#include <vector>

namespace Korvane
{
    // Where a stream's next output frame lies in its source: frame + fraction / denominator,
    // the denominator being the resampler's reduced output rate. Stepping is exact integer
    // arithmetic, so a long track never drifts against the output clock.
    struct SResampleCursor
    {
        uint64_t m_ullFrame = 0;
        uint64_t m_ullFraction = 0;
    };

    // Converts a decoded sound to the output rate with a band-limited (Kaiser-windowed sinc)
    // interpolator; when the rates match, frames are copied unchanged.
    class CAudioResampler
    {
    public:
        static constexpr int HALF_TAPS = 24;
        static constexpr int TAPS = 2 * HALF_TAPS;
        static constexpr int PHASES = 256;

        CAudioResampler(uint32_t uiSourceRate, uint32_t uiOutputRate);

        bool IsPassThrough() const { return m_uiStep == m_uiDenominator; }
        uint64_t GetDenominator() const { return m_uiDenominator; }
        uint64_t GetStep() const { return m_uiStep; }

        // Source position of the cursor in frames.
        double GetSourcePosition(const SResampleCursor& cursor) const;
        // Source position uiOutputFrames output frames after the cursor.
        double GetSourcePositionAfter(const SResampleCursor& cursor, uint64_t uiOutputFrames) const;
        // The cursor uiOutputFrames output frames after the given one.
        SResampleCursor GetCursorAfter(const SResampleCursor& cursor, uint64_t uiOutputFrames) const;

        // Adds up to uiFrames stereo frames (interleaved, full scale 1.0) into pMix and moves
        // the cursor; stops where the sound ends. Returns the frames produced.
        uint32_t Mix(const SDecodedAudio& audio, SResampleCursor& cursor, float* pMix, uint32_t uiFrames) const;

    private:
        uint64_t m_uiStep;        // source rate / gcd
        uint64_t m_uiDenominator; // output rate / gcd
        std::vector<float> m_Table; // (PHASES + 1) rows of TAPS weights
    };
}
