/*
 * Resamples decoded 16-bit sound to the output rate and adds it to a float mix. The constructor
 * reduces the two rates to a step and a denominator and, when they differ, fills a table of
 * windowed-sinc weights, one row per fraction of a source frame. Mix weighs the source frames
 * around the cursor with those rows and then steps the cursor. The position functions use the same
 * integer step without touching samples, so they agree with where Mix arrives, though they do not
 * stop at the sound's end. The moving state lives in the caller's cursor.
 */
#include "Audio/kv_AudioResampler.h"

#include <cmath>
#include <numeric>

namespace Korvane
{
    namespace
    {
        constexpr double PI = 3.14159265358979323846;
        constexpr double KAISER_BETA = 8.0;
        // Fraction of the lower Nyquist frequency kept; the rest is the transition band.
        constexpr double PASS_FRACTION = 0.90;

        // Sums the power series of the modified Bessel function of order zero, each term being the
        // one before times (x / 2k) squared. For x = 8 the terms grow up to k = 3 and then shrink,
        // so the loop stops on a term's size relative to the sum.
        double BesselI0(double x)
        {
            double dSum = 1.0;
            double dTerm = 1.0;
            for (int k = 1; k < 40; ++k)
            {
                const double d = x / (2.0 * k);
                dTerm *= d * d;
                dSum += dTerm;
                if (dTerm < dSum * 1e-12)
                    break;
            }
            return dSum;
        }
    }

    CAudioResampler::CAudioResampler(uint32_t uiSourceRate, uint32_t uiOutputRate)
    {
        // A zero rate would leave a zero denominator, or a zero divisor when both are zero.
        if (uiSourceRate == 0)
            uiSourceRate = 1;
        if (uiOutputRate == 0)
            uiOutputRate = 1;
        const uint32_t uiGcd = std::gcd(uiSourceRate, uiOutputRate);
        // 44100 to 48000 has the divisor 300, giving step 147 and denominator 160: each output
        // frame advances 147/160 of a source frame.
        m_uiStep = uiSourceRate / uiGcd;
        m_uiDenominator = uiOutputRate / uiGcd;
        if (IsPassThrough())
            return;

        // Cut-off relative to the source Nyquist frequency: below the output's when downsampling.
        const double dRatio = static_cast<double>(uiOutputRate) / uiSourceRate;
        // 96000 to 48000 gives 0.45, while upsampling gives 0.90.
        const double dCutoff = PASS_FRACTION * (dRatio < 1.0 ? dRatio : 1.0);
        const double dI0Beta = BesselI0(KAISER_BETA);
        // The extra row, for fraction 1, gives the last phase an upper neighbour to blend with.
        m_Table.resize(static_cast<size_t>(PHASES + 1) * TAPS);
        for (int p = 0; p <= PHASES; ++p)
        {
            const double dFraction = static_cast<double>(p) / PHASES;
            float* pRow = &m_Table[static_cast<size_t>(p) * TAPS];
            double dSum = 0.0;
            for (int j = 0; j < TAPS; ++j)
            {
                // Tap 23 is the cursor's own frame; t runs from -23 to 24 at fraction 0 and from
                // -24 to 23 at fraction 1.
                const double t = (j - HALF_TAPS + 1) - dFraction; // distance from the wanted instant
                const double x = t / HALF_TAPS;
                const double dWindow = (x >= -1.0 && x <= 1.0) ? BesselI0(KAISER_BETA * std::sqrt(1.0 - x * x)) / dI0Beta : 0.0;
                const double a = PI * dCutoff * t;
                const double dSinc = std::fabs(a) < 1e-12 ? 1.0 : std::sin(a) / a;
                const double w = dCutoff * dSinc * dWindow;
                pRow[j] = static_cast<float>(w);
                dSum += w;
            }
            // Unity gain at DC for every phase, so a steady level does not ripple.
            for (int j = 0; j < TAPS; ++j)
                pRow[j] = static_cast<float>(pRow[j] / dSum);
        }
    }

    double CAudioResampler::GetSourcePosition(const SResampleCursor& cursor) const
    {
        return static_cast<double>(cursor.m_ullFrame) + static_cast<double>(cursor.m_ullFraction) / m_uiDenominator;
    }

    double CAudioResampler::GetSourcePositionAfter(const SResampleCursor& cursor, uint64_t uiOutputFrames) const
    {
        const uint64_t ullTotal = cursor.m_ullFraction + uiOutputFrames * m_uiStep;
        return static_cast<double>(cursor.m_ullFrame + ullTotal / m_uiDenominator) +
               static_cast<double>(ullTotal % m_uiDenominator) / m_uiDenominator;
    }

    SResampleCursor CAudioResampler::GetCursorAfter(const SResampleCursor& cursor, uint64_t uiOutputFrames) const
    {
        // With step 147 and denominator 160, two frames on from frame 10, fraction 100 make 394 in
        // total: frame 12, fraction 74.
        const uint64_t ullTotal = cursor.m_ullFraction + uiOutputFrames * m_uiStep;
        SResampleCursor after;
        after.m_ullFrame = cursor.m_ullFrame + ullTotal / m_uiDenominator;
        after.m_ullFraction = ullTotal % m_uiDenominator;
        return after;
    }

    // Adds to what pMix already holds, so streams can share one buffer. A result below uiFrames
    // means the sound ended, and the rest of pMix is left as it was.
    uint32_t CAudioResampler::Mix(const SDecodedAudio& audio, SResampleCursor& cursor, float* pMix, uint32_t uiFrames) const
    {
        const uint64_t ullFrames = audio.GetFrameCount();
        const uint32_t uiChannels = audio.m_uiChannels;
        const int16_t* pSamples = audio.m_Samples.data();
        const float fScale = 1.0f / 32768.0f;
        uint32_t uiDone = 0;

        if (IsPassThrough())
        {
            for (; uiDone < uiFrames && cursor.m_ullFrame < ullFrames; ++uiDone, ++cursor.m_ullFrame)
            {
                const int16_t* s = pSamples + cursor.m_ullFrame * uiChannels;
                const float l = s[0] * fScale;
                // Mono goes to both sides; channels beyond the second are ignored.
                const float r = uiChannels > 1 ? s[1] * fScale : l;
                pMix[2 * uiDone] += l;
                pMix[2 * uiDone + 1] += r;
            }
            return uiDone;
        }

        for (; uiDone < uiFrames && cursor.m_ullFrame < ullFrames; ++uiDone)
        {
            // Fraction 74 of 160 gives phase 118.4: row 118 blended 0.4 of the way to row 119.
            const double dPhase = static_cast<double>(cursor.m_ullFraction) * PHASES / m_uiDenominator;
            int iPhase = static_cast<int>(dPhase);
            // Keeps pRow1 inside the table even if the fraction has reached the denominator.
            if (iPhase >= PHASES)
                iPhase = PHASES - 1;
            const float fBlend = static_cast<float>(dPhase - iPhase);
            const float* pRow0 = &m_Table[static_cast<size_t>(iPhase) * TAPS];
            const float* pRow1 = pRow0 + TAPS;

            // Signed, because near the start the first taps lie before frame 0.
            const int64_t llFirst = static_cast<int64_t>(cursor.m_ullFrame) - (HALF_TAPS - 1);
            float l = 0.0f;
            float r = 0.0f;
            for (int j = 0; j < TAPS; ++j)
            {
                const int64_t llIndex = llFirst + j;
                if (llIndex < 0 || static_cast<uint64_t>(llIndex) >= ullFrames)
                    continue; // silence outside the sound
                const float w = pRow0[j] + fBlend * (pRow1[j] - pRow0[j]);
                const int16_t* s = pSamples + static_cast<uint64_t>(llIndex) * uiChannels;
                l += w * s[0];
                r += w * (uiChannels > 1 ? s[1] : s[0]);
            }
            pMix[2 * uiDone] += l * fScale;
            pMix[2 * uiDone + 1] += r * fScale;

            cursor.m_ullFraction += m_uiStep;
            // The carry must be taken before the remainder overwrites the fraction; when
            // downsampling it can exceed one frame.
            cursor.m_ullFrame += cursor.m_ullFraction / m_uiDenominator;
            cursor.m_ullFraction %= m_uiDenominator;
        }
        return uiDone;
    }
}
