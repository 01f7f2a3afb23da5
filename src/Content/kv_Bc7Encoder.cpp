/*
 * Compresses RGBA8 pixels into 16-byte BC7 blocks and decodes such blocks again, using modes 6, 5
 * and 1 of the format. The image encoder cuts the picture into 4x4 tiles, turns their bytes into
 * floats and passes each tile to the block encoder. That one runs mode 6 first, tries mode 5 when
 * alpha varies or mode 1 when the block is opaque and still has a large error, and keeps the
 * smallest squared error that leaves alpha 0 and 255 exact. The mode searches share one recipe:
 * fit a line through the texels, quantise its ends, assign indices, then refit the ends by least
 * squares while the error drops. Coding a block touches no shared mutable state, so the worker
 * threads share just a row counter and the output buffer.
 */
#include "Content/kv_Bc7Encoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace Korvane
{
    namespace
    {
        // Interpolation weights in 64ths. In each weight table entry i and entry N - 1 - i add up
        // to 64 (21 + 43 here), and the writers rely on this when they swap endpoints and mirror
        // the indices.
        constexpr int WEIGHTS2[4] = {0, 21, 43, 64};
        constexpr int WEIGHTS4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

        // The + 32 rounds to nearest before the shift. Weight 0 gives iE0 and weight 64 gives iE1
        // exactly; between 0 and 255, weight 21 gives (21 * 255 + 32) >> 6 = 84. Encoder and
        // decoder both use this function, so the errors measured while encoding are those of the
        // decoded block.
        int Interpolate(int iE0, int iE1, int iWeight) { return ((64 - iWeight) * iE0 + iWeight * iE1 + 32) >> 6; }

        // 128 bits written and read from the lowest bit up, as the format lays them out.
        struct SBits
        {
            // Must start zeroed, because Put sets bits and does not clear any.
            uint8_t m_aucBytes[16] = {};
            // One cursor serves both Put and Get, so an object is either filled from bit 0 or read
            // from bit 0. There is no bounds check: the field widths of each mode add up to
            // exactly 128.
            uint32_t m_uiPosition = 0;

            // Bits of uiValue above uiCount are ignored, so a value too large for its field loses
            // its top bits without notice.
            void Put(uint32_t uiValue, uint32_t uiCount)
            {
                for (uint32_t i = 0; i < uiCount; ++i, ++m_uiPosition)
                    if ((uiValue >> i) & 1u)
                        m_aucBytes[m_uiPosition >> 3] = static_cast<uint8_t>(m_aucBytes[m_uiPosition >> 3] | (1u << (m_uiPosition & 7)));
            }
            uint32_t Get(uint32_t uiCount)
            {
                // The first bit read becomes bit 0 of the result, the mirror of the order in Put.
                uint32_t uiValue = 0;
                for (uint32_t i = 0; i < uiCount; ++i, ++m_uiPosition)
                    uiValue |= static_cast<uint32_t>((m_aucBytes[m_uiPosition >> 3] >> (m_uiPosition & 7)) & 1u) << i;
                return uiValue;
            }
        };

        // A block's texels, or the texels of one subset of it (the first m_iCount rows).
        struct SBlockTexels
        {
            // One row per texel in row order (y * 4 + x for a whole block), the columns being R,
            // G, B, A in the range 0 to 255.
            float m_afTexels[16][4];
            // The fitting functions loop over this count, and the mean divides by it, so it must
            // be at least 1.
            int m_iCount = 16;
        };

        // The alpha a texel must decode to exactly: fully opaque and fully clear texels stay so
        // (-1: any alpha close to the source will do).
        struct SAlphaEnds
        {
            // 255, 0 or -1 for each texel of the whole block.
            int m_aiAlpha[16];
            // When false, the block encoder passes a null pointer on and the searches skip their
            // alpha checks.
            bool m_bAny = false;
        };

        // The exact float comparisons hold because the texels are converted from bytes. Alpha 254
        // is no end: it gets -1 and may drift.
        SAlphaEnds FindAlphaEnds(const SBlockTexels& block)
        {
            SAlphaEnds ends;
            for (int i = 0; i < 16; ++i)
            {
                const float fAlpha = block.m_afTexels[i][3];
                ends.m_aiAlpha[i] = fAlpha == 255.0f ? 255 : (fAlpha == 0.0f ? 0 : -1);
                ends.m_bAny = ends.m_bAny || ends.m_aiAlpha[i] >= 0;
            }
            return ends;
        }

        // Whether decoded texels (RGBA8) keep the ends.
        bool KeepsAlphaEnds(const SAlphaEnds& ends, const uint8_t* pTexels)
        {
            // The test is on exact equality of the alpha byte; texels marked -1 are passed over.
            for (int i = 0; i < 16; ++i)
                if (ends.m_aiAlpha[i] >= 0 && pTexels[i * 4 + 3] != ends.m_aiAlpha[i])
                    return false;
            return true;
        }

        // The principal axis of the points (channels [0, iChannels)) through their mean.
        void PrincipalAxis(const SBlockTexels& block, const int* piChannels, int iChannels, float* pfMean, float* pfAxis)
        {
            // The means come first, since the covariance below is built from the differences to
            // them. piChannels picks which columns take part, so the same code serves RGBA, RGB
            // and the rotated channel sets of mode 5.
            for (int c = 0; c < iChannels; ++c)
            {
                float fSum = 0.0f;
                for (int i = 0; i < block.m_iCount; ++i)
                    fSum += block.m_afTexels[i][piChannels[c]];
                pfMean[c] = fSum / static_cast<float>(block.m_iCount);
            }
            // The sums are not divided by the count: a common factor does not change the direction
            // being sought.
            float afCov[4][4] = {};
            for (int i = 0; i < block.m_iCount; ++i)
                for (int a = 0; a < iChannels; ++a)
                    for (int b = 0; b < iChannels; ++b)
                        afCov[a][b] += (block.m_afTexels[i][piChannels[a]] - pfMean[a]) * (block.m_afTexels[i][piChannels[b]] - pfMean[b]);
            // Power iteration from the diagonal's largest direction.
            float afAxis[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            // The start is the covariance row of the channel that varies most. As the matrix is
            // symmetric, this equals one multiplication applied to that channel's unit vector.
            int iLargest = 0;
            for (int c = 1; c < iChannels; ++c)
                if (afCov[c][c] > afCov[iLargest][iLargest])
                    iLargest = c;
            for (int c = 0; c < iChannels; ++c)
                afAxis[c] = afCov[iLargest][c];
            // Each multiplication by the covariance turns the vector further towards its dominant
            // direction, and dividing by the length keeps the numbers from growing.
            for (int iIteration = 0; iIteration < 8; ++iIteration)
            {
                float afNext[4] = {};
                for (int a = 0; a < iChannels; ++a)
                    for (int b = 0; b < iChannels; ++b)
                        afNext[a] += afCov[a][b] * afAxis[b];
                float fLength = 0.0f;
                for (int c = 0; c < iChannels; ++c)
                    fLength += afNext[c] * afNext[c];
                // A vanishing product leaves nothing to normalise; stopping here avoids a division
                // by zero.
                if (fLength <= 1e-12f)
                    break;
                fLength = std::sqrt(fLength);
                for (int c = 0; c < iChannels; ++c)
                    afAxis[c] = afNext[c] / fLength;
            }
            // Normalised again because the loop may have stopped before its first division, with
            // the raw covariance row still in place.
            float fLength = 0.0f;
            for (int c = 0; c < iChannels; ++c)
                fLength += afAxis[c] * afAxis[c];
            // Texels of one single colour have zero covariance. The zero axis returned for them
            // makes both ends of the extent fall on the mean.
            if (fLength <= 1e-12f)
            {
                for (int c = 0; c < iChannels; ++c)
                    pfAxis[c] = 0.0f;
                return;
            }
            fLength = std::sqrt(fLength);
            for (int c = 0; c < iChannels; ++c)
                pfAxis[c] = afAxis[c] / fLength;
        }

        // The ends of the points' extent along the axis.
        void AxisExtent(const SBlockTexels& block, const int* piChannels, int iChannels, const float* pfMean, const float* pfAxis,
                        float* pfLow, float* pfHigh)
        {
            // Starting from 0 is correct because the projections are taken relative to the mean
            // and sum to zero, so the extent includes 0. Greys 100 and 140 have mean 120 and
            // project to about -34.6 and +34.6 on the axis (0.577, 0.577, 0.577), which gives the
            // ends 100 and 140.
            float fMin = 0.0f;
            float fMax = 0.0f;
            for (int i = 0; i < block.m_iCount; ++i)
            {
                float fT = 0.0f;
                for (int c = 0; c < iChannels; ++c)
                    fT += (block.m_afTexels[i][piChannels[c]] - pfMean[c]) * pfAxis[c];
                fMin = std::min(fMin, fT);
                fMax = std::max(fMax, fT);
            }
            for (int c = 0; c < iChannels; ++c)
            {
                // The line may leave the colour cube. Each channel is clamped by itself, so
                // clamped ends need not lie on the axis any more.
                pfLow[c] = std::clamp(pfMean[c] + fMin * pfAxis[c], 0.0f, 255.0f);
                pfHigh[c] = std::clamp(pfMean[c] + fMax * pfAxis[c], 0.0f, 255.0f);
            }
        }

        // Nearest weight index of each point on the line between two decoded endpoints; exact for the
        // squared error, since every palette entry lies on that line. Returns the squared error.
        template <int N>
        float AssignIndices(const SBlockTexels& block, const int* piChannels, int iChannels, const int* piE0, const int* piE1,
                            const int (&aiWeights)[N], int* piIndices)
        {
            // Direction and squared length are taken from the decoded endpoints, after
            // quantisation, so the indices fit the line the decoder will really draw.
            float afDirection[4] = {};
            float fLength2 = 0.0f;
            for (int c = 0; c < iChannels; ++c)
            {
                afDirection[c] = static_cast<float>(piE1[c] - piE0[c]);
                fLength2 += afDirection[c] * afDirection[c];
            }
            float fError = 0.0f;
            for (int i = 0; i < block.m_iCount; ++i)
            {
                int iIndex = 0;
                // With equal endpoints the projection would divide by zero. The index then stays
                // 0, and the comparison below keeps it because all candidates tie.
                if (fLength2 > 0.0f)
                {
                    float fT = 0.0f;
                    for (int c = 0; c < iChannels; ++c)
                        fT += (block.m_afTexels[i][piChannels[c]] - static_cast<float>(piE0[c])) * afDirection[c];
                    // Scales the projection to the weights' range, 0 at E0 and 64 at E1. Texel 100
                    // between 0 and 255 gives 25.1; with the four weights that lies between 21 and
                    // 43 and is closer to 21, so index 1 is chosen and decodes to 84. Projections
                    // below 0 or above 64 end at the first or last index.
                    const float fWeight = fT / fLength2 * 64.0f;
                    // The weights are not evenly spaced: pick the nearest of the two around the projection.
                    while (iIndex + 1 < N && static_cast<float>(aiWeights[iIndex + 1]) <= fWeight)
                        ++iIndex;
                    // The loop stopped at the weight below the projection; step up when the one
                    // above is nearer.
                    if (iIndex + 1 < N && fWeight - static_cast<float>(aiWeights[iIndex]) > static_cast<float>(aiWeights[iIndex + 1]) - fWeight)
                        ++iIndex;
                }
                // Rounding inside the palette can favour a neighbour; check both.
                float fBest = 1e30f;
                int iBest = iIndex;
                // The range is cut at 0 and N - 1, so the first and last index have one neighbour.
                for (int iCandidate = std::max(0, iIndex - 1); iCandidate <= std::min(N - 1, iIndex + 1); ++iCandidate)
                {
                    float fDistance = 0.0f;
                    for (int c = 0; c < iChannels; ++c)
                    {
                        const float fDelta = static_cast<float>(Interpolate(piE0[c], piE1[c], aiWeights[iCandidate])) - block.m_afTexels[i][piChannels[c]];
                        fDistance += fDelta * fDelta;
                    }
                    // The strict comparison lets the lower index win a tie.
                    if (fDistance < fBest)
                    {
                        fBest = fDistance;
                        iBest = iCandidate;
                    }
                }
                piIndices[i] = iBest;
                fError += fBest;
            }
            return fError;
        }

        // Least-squares endpoints for the given weights; false when the weights cannot separate them.
        template <int N>
        bool FitEndpoints(const SBlockTexels& block, const int* piChannels, int iChannels, const int* piIndices,
                          const int (&aiWeights)[N], float* pfLow, float* pfHigh)
        {
            // Sums of the normal equations for texel = A * low + B * high, with B the texel's
            // weight over 64 and A = 1 - B. The three products are common to all channels; afAX
            // and afBX are the right-hand sides per channel.
            float fAA = 0.0f, fAB = 0.0f, fBB = 0.0f;
            float afAX[4] = {}, afBX[4] = {};
            for (int i = 0; i < block.m_iCount; ++i)
            {
                const float fW = static_cast<float>(aiWeights[std::min(piIndices[i], N - 1)]) / 64.0f;
                const float fA = 1.0f - fW;
                fAA += fA * fA;
                fAB += fA * fW;
                fBB += fW * fW;
                for (int c = 0; c < iChannels; ++c)
                {
                    afAX[c] += fA * block.m_afTexels[i][piChannels[c]];
                    afBX[c] += fW * block.m_afTexels[i][piChannels[c]];
                }
            }
            // The determinant is zero when all texels share one index: with all at weight 0, fBB
            // and fAB are 0. One point on the line cannot fix two ends, so the function returns
            // false and leaves pfLow and pfHigh as they were.
            const float fDet = fAA * fBB - fAB * fAB;
            if (std::fabs(fDet) < 1e-6f)
                return false;
            for (int c = 0; c < iChannels; ++c)
            {
                // Solved by Cramer's rule. Two texels of 10 and 200 at weights 0 and 64 give fAA =
                // fBB = 1 and fAB = 0, hence the ends 10 and 200. The clamp is needed because a
                // solution may extrapolate beyond the byte range.
                pfLow[c] = std::clamp((afAX[c] * fBB - afBX[c] * fAB) / fDet, 0.0f, 255.0f);
                pfHigh[c] = std::clamp((afBX[c] * fAA - afAX[c] * fAB) / fDet, 0.0f, 255.0f);
            }
            return true;
        }

        // ---- mode 6 ------------------------------------------------------------------------------------

        // The error of a mode that found no encoding within its constraints.
        constexpr float NO_CANDIDATE = 1e30f;

        // A mode 6 encoding before it is packed: one RGBA line with 16 weights. Each endpoint
        // channel decodes to eight bits, the seven stored ones followed by the p-bit that its
        // endpoint shares among all four channels.
        struct SMode6
        {
            int m_aiE[2][4] = {};  // 7-bit endpoints
            int m_aiP[2] = {};     // p-bits
            int m_aiIndices[16] = {};
            // Stays at NO_CANDIDATE when no encoding keeps the required alpha ends; the block
            // encoder tests for that.
            float m_fError = NO_CANDIDATE;
        };

        // Identity channel list, for searches over all four channels.
        constexpr int RGBA[4] = {0, 1, 2, 3};

        // Fills the stored fields in mode and the decoded 8-bit endpoints in aiE0 and aiE1, which
        // the index search needs.
        void QuantizeMode6(const float* pfLow, const float* pfHigh, int iP0, int iP1, SMode6& mode, int (&aiE0)[4], int (&aiE1)[4])
        {
            for (int c = 0; c < 4; ++c)
            {
                // Subtracting the p-bit first finds the nearest value of that parity: 100 becomes
                // 50 and decodes to 100 with p-bit 0, or to 101 with p-bit 1. The clamp matters at
                // the borders: 255 with p-bit 0 reaches only 254, and 0 with p-bit 1 gives 1.
                mode.m_aiE[0][c] = std::clamp(static_cast<int>(std::lround((pfLow[c] - static_cast<float>(iP0)) / 2.0f)), 0, 127);
                mode.m_aiE[1][c] = std::clamp(static_cast<int>(std::lround((pfHigh[c] - static_cast<float>(iP1)) / 2.0f)), 0, 127);
                aiE0[c] = (mode.m_aiE[0][c] << 1) | iP0;
                aiE1[c] = (mode.m_aiE[1][c] << 1) | iP1;
            }
            mode.m_aiP[0] = iP0;
            mode.m_aiP[1] = iP1;
        }

        // Every p-bit pair over the endpoints; with ends given, only encodings that keep them count
        // (so an opaque block gets odd alpha endpoints, 255, and a clear one even ones, 0).
        void TryMode6Endpoints(const SBlockTexels& block, const float* pfLow, const float* pfHigh, const SAlphaEnds* pEnds, SMode6& best)
        {
            // Bit 0 of iP is the p-bit of the first endpoint and bit 1 that of the second.
            for (int iP = 0; iP < 4; ++iP)
            {
                SMode6 candidate;
                int aiE0[4], aiE1[4];
                QuantizeMode6(pfLow, pfHigh, iP & 1, iP >> 1, candidate, aiE0, aiE1);
                candidate.m_fError = AssignIndices(block, RGBA, 4, aiE0, aiE1, WEIGHTS4, candidate.m_aiIndices);
                // Comparing errors first saves the alpha check for candidates that could not win
                // anyway. The strict improvement also means that best changes only when its error
                // drops, which the refit loop uses as its stop signal.
                if (candidate.m_fError >= best.m_fError)
                    continue;
                // Compares the decoded alpha, not the endpoints, because a texel in the middle of
                // the line can miss 0 or 255 as well. The 16 entries match since this mode works
                // on whole blocks; with a null pEnds the loop does not run.
                bool bKept = true;
                for (int i = 0; i < 16 && bKept && pEnds != nullptr; ++i)
                    bKept = pEnds->m_aiAlpha[i] < 0 || Interpolate(aiE0[3], aiE1[3], WEIGHTS4[candidate.m_aiIndices[i]]) == pEnds->m_aiAlpha[i];
                if (bKept)
                    best = candidate;
            }
        }

        // The first attempt takes the ends of the principal axis; each later round solves for the
        // ends that suit the current indices and then assigns the indices anew.
        SMode6 EncodeMode6(const SBlockTexels& block, const SAlphaEnds* pEnds)
        {
            float afMean[4], afAxis[4], afLow[4], afHigh[4];
            PrincipalAxis(block, RGBA, 4, afMean, afAxis);
            AxisExtent(block, RGBA, 4, afMean, afAxis, afLow, afHigh);
            SMode6 best;
            TryMode6Endpoints(block, afLow, afHigh, pEnds, best);
            // No refit is done after an exact result, nor when nothing was accepted, since best
            // then holds no indices to fit to.
            for (int iRound = 0; iRound < 3 && best.m_fError > 0.0f && best.m_fError < NO_CANDIDATE; ++iRound)
            {
                const float fBefore = best.m_fError;
                if (!FitEndpoints(block, RGBA, 4, best.m_aiIndices, WEIGHTS4, afLow, afHigh))
                    break;
                TryMode6Endpoints(block, afLow, afHigh, pEnds, best);
                // An unchanged error means that best was not replaced, so another round would
                // start from the same indices and repeat itself.
                if (best.m_fError >= fBefore)
                    break;
            }
            return best;
        }

        // Takes its argument by value because the encoding may be turned round before packing.
        void WriteMode6(SMode6 mode, uint8_t* pBlock)
        {
            // The first index is stored without its top bit, so it must be below 8.
            if (mode.m_aiIndices[0] >= 8)
            {
                // Swapping the endpoints together with their p-bits and mirroring the indices
                // decodes to the same texels. Index 12 (weight 51) becomes 3 (weight 13), and 51 +
                // 13 = 64 puts the texel at the same point seen from the other end.
                for (int c = 0; c < 4; ++c)
                    std::swap(mode.m_aiE[0][c], mode.m_aiE[1][c]);
                std::swap(mode.m_aiP[0], mode.m_aiP[1]);
                for (int& iIndex : mode.m_aiIndices)
                    iIndex = 15 - iIndex;
            }
            SBits bits;
            // The mode number is stored as that many zero bits followed by a one: six zeros and a
            // one for mode 6.
            bits.Put(1u << 6, 7);
            for (int c = 0; c < 4; ++c)
            {
                // Both endpoints of a channel are written before the next channel; the decoder
                // reads them in the same order.
                bits.Put(static_cast<uint32_t>(mode.m_aiE[0][c]), 7);
                bits.Put(static_cast<uint32_t>(mode.m_aiE[1][c]), 7);
            }
            bits.Put(static_cast<uint32_t>(mode.m_aiP[0]), 1);
            bits.Put(static_cast<uint32_t>(mode.m_aiP[1]), 1);
            // 7 mode bits, 56 endpoint bits, 2 p-bits and 63 index bits fill the 128.
            for (int i = 0; i < 16; ++i)
                bits.Put(static_cast<uint32_t>(mode.m_aiIndices[i]), i == 0 ? 3 : 4);
            std::memcpy(pBlock, bits.m_aucBytes, 16);
        }

        // ---- mode 5 ------------------------------------------------------------------------------------

        struct SMode5
        {
            // 0 leaves the channels in place; 1, 2 and 3 exchange alpha with red, green and blue.
            int m_iRotation = 0;
            int m_aiColor[2][3];  // 7-bit
            int m_aiAlpha[2];     // 8-bit
            // Colour and the separately coded channel each have their own set of 2-bit indices, so
            // the two can vary independently within the block.
            int m_aiColorIndices[16];
            int m_aiAlphaIndices[16];
            float m_fError = 1e30f;
        };

        // Repeats the top bit below the seven others so that the full range is reached: 127 gives
        // 255, 64 gives 129 and 0 stays 0.
        int Expand7(int iValue) { return (iValue << 1) | (iValue >> 6); }

        // The channel that goes through the alpha line for each rotation, and the three colour channels.
        void RotationChannels(int iRotation, int (&aiColor)[3], int& iAlpha)
        {
            // For rotation 2 this picks channel 1, green, and the colour list ends up as {0, 3,
            // 2}, with alpha in green's slot.
            iAlpha = iRotation == 0 ? 3 : iRotation - 1;
            int n = 0;
            for (int c = 0; c < 4; ++c)
                if (c != iAlpha)
                    aiColor[n++] = c;
            // The colour part holds the channels in R, G, B order with alpha taking the rotated one's place.
            if (iRotation != 0)
            {
                // The loop above would list the channels in ascending order, {0, 2, 3} for
                // rotation 2. The slots must instead match the decoder, which swaps alpha with
                // slot iRotation - 1 after interpolating.
                aiColor[0] = 0;
                aiColor[1] = 1;
                aiColor[2] = 2;
                aiColor[iRotation - 1] = 3;
            }
        }

        // Writes the quantised ends and the indices into mode but leaves its m_fError alone; the
        // caller adds up the two partial errors.
        float TryMode5Color(const SBlockTexels& block, const int (&aiChannels)[3], const float* pfLow, const float* pfHigh, SMode5& mode)
        {
            int aiE0[3], aiE1[3];
            for (int c = 0; c < 3; ++c)
            {
                // Scales 0..255 to 0..127 and rounds: 200 becomes 99.6, is stored as 100 and
                // decodes to 201.
                mode.m_aiColor[0][c] = std::clamp(static_cast<int>(std::lround(pfLow[c] * 127.0f / 255.0f)), 0, 127);
                mode.m_aiColor[1][c] = std::clamp(static_cast<int>(std::lround(pfHigh[c] * 127.0f / 255.0f)), 0, 127);
                aiE0[c] = Expand7(mode.m_aiColor[0][c]);
                aiE1[c] = Expand7(mode.m_aiColor[1][c]);
            }
            return AssignIndices(block, aiChannels, 3, aiE0, aiE1, WEIGHTS2, mode.m_aiColorIndices);
        }

        float TryMode5Alpha(const SBlockTexels& block, int iChannel, float fLow, float fHigh, SMode5& mode)
        {
            // Eight bits are stored, so whole values such as 0 and 255 are held exactly and need
            // no expansion.
            mode.m_aiAlpha[0] = std::clamp(static_cast<int>(std::lround(fLow)), 0, 255);
            mode.m_aiAlpha[1] = std::clamp(static_cast<int>(std::lround(fHigh)), 0, 255);
            const int aiChannel[1] = {iChannel};
            return AssignIndices(block, aiChannel, 1, &mode.m_aiAlpha[0], &mode.m_aiAlpha[1], WEIGHTS2, mode.m_aiAlphaIndices);
        }

        // The colour line and the single-channel line are searched one after the other. Their
        // channels do not overlap, so each can be optimised alone and the errors simply add.
        SMode5 EncodeMode5(const SBlockTexels& block, int iRotation, const SAlphaEnds* pEnds)
        {
            SMode5 mode;
            mode.m_iRotation = iRotation;
            int aiColor[3];
            int iAlpha = 3;
            RotationChannels(iRotation, aiColor, iAlpha);

            float afMean[3], afAxis[3], afLow[3], afHigh[3];
            PrincipalAxis(block, aiColor, 3, afMean, afAxis);
            AxisExtent(block, aiColor, 3, afMean, afAxis, afLow, afHigh);
            float fColorError = TryMode5Color(block, aiColor, afLow, afHigh, mode);
            for (int iRound = 0; iRound < 2 && fColorError > 0.0f; ++iRound)
            {
                // The trial goes into a copy, so a refit that turns out worse leaves mode
                // untouched.
                SMode5 candidate = mode;
                if (!FitEndpoints(block, aiColor, 3, mode.m_aiColorIndices, WEIGHTS2, afLow, afHigh))
                    break;
                const float fError = TryMode5Color(block, aiColor, afLow, afHigh, candidate);
                if (fError >= fColorError)
                    break;
                fColorError = fError;
                // Copies only the colour fields; the alpha fields are filled in by the second half
                // of the function.
                std::memcpy(mode.m_aiColor, candidate.m_aiColor, sizeof(mode.m_aiColor));
                std::memcpy(mode.m_aiColorIndices, candidate.m_aiColorIndices, sizeof(mode.m_aiColorIndices));
            }

            // A single channel needs no axis: its smallest and largest values are the ends. The
            // starting values are reversed so that the first texel replaces them.
            float fMin = 255.0f, fMax = 0.0f;
            for (int i = 0; i < 16; ++i)
            {
                fMin = std::min(fMin, block.m_afTexels[i][iAlpha]);
                fMax = std::max(fMax, block.m_afTexels[i][iAlpha]);
            }
            float fAlphaError = TryMode5Alpha(block, iAlpha, fMin, fMax, mode);
            const int aiAlphaChannel[1] = {iAlpha};
            for (int iRound = 0; iRound < 2 && fAlphaError > 0.0f; ++iRound)
            {
                SMode5 candidate = mode;
                float fLow = 0.0f, fHigh = 0.0f;
                if (!FitEndpoints(block, aiAlphaChannel, 1, mode.m_aiAlphaIndices, WEIGHTS2, &fLow, &fHigh))
                    break;
                const float fError = TryMode5Alpha(block, iAlpha, fLow, fHigh, candidate);
                if (fError >= fAlphaError)
                    break;
                // The alpha line's ends are the block's extremes: a refit may not move them off 0 or 255.
                bool bKept = true;
                // Only with rotation 0 does this line carry the real alpha. For the other
                // rotations alpha is part of the colour line, and the block encoder checks the
                // finished block by decoding it.
                for (int i = 0; i < 16 && bKept && pEnds != nullptr && iRotation == 0; ++i)
                    bKept = pEnds->m_aiAlpha[i] < 0 ||
                            Interpolate(candidate.m_aiAlpha[0], candidate.m_aiAlpha[1], WEIGHTS2[candidate.m_aiAlphaIndices[i]]) == pEnds->m_aiAlpha[i];
                if (!bKept)
                    break;
                fAlphaError = fError;
                std::memcpy(mode.m_aiAlpha, candidate.m_aiAlpha, sizeof(mode.m_aiAlpha));
                std::memcpy(mode.m_aiAlphaIndices, candidate.m_aiAlphaIndices, sizeof(mode.m_aiAlphaIndices));
            }
            // All four channels are covered, so the sum compares directly with a mode 6 error.
            mode.m_fError = fColorError + fAlphaError;
            return mode;
        }

        void WriteMode5(SMode5 mode, uint8_t* pBlock)
        {
            // Texel 0 stores one bit of its colour index, so that index must be 0 or 1. Turning
            // the line round maps 2 to 1 and 3 to 0 without changing the decoded colours.
            if (mode.m_aiColorIndices[0] >= 2)
            {
                for (int c = 0; c < 3; ++c)
                    std::swap(mode.m_aiColor[0][c], mode.m_aiColor[1][c]);
                for (int& iIndex : mode.m_aiColorIndices)
                    iIndex = 3 - iIndex;
            }
            // The alpha line has its own shortened first index and is turned round independently
            // of the colour line.
            if (mode.m_aiAlphaIndices[0] >= 2)
            {
                std::swap(mode.m_aiAlpha[0], mode.m_aiAlpha[1]);
                for (int& iIndex : mode.m_aiAlphaIndices)
                    iIndex = 3 - iIndex;
            }
            SBits bits;
            // Five zeros and a one mark mode 5.
            bits.Put(1u << 5, 6);
            bits.Put(static_cast<uint32_t>(mode.m_iRotation), 2);
            for (int c = 0; c < 3; ++c)
            {
                bits.Put(static_cast<uint32_t>(mode.m_aiColor[0][c]), 7);
                bits.Put(static_cast<uint32_t>(mode.m_aiColor[1][c]), 7);
            }
            bits.Put(static_cast<uint32_t>(mode.m_aiAlpha[0]), 8);
            bits.Put(static_cast<uint32_t>(mode.m_aiAlpha[1]), 8);
            // All the colour indices come before the alpha indices, 31 bits each. With 8 bits of
            // mode and rotation, 42 of colour and 16 of alpha, the block is full.
            for (int i = 0; i < 16; ++i)
                bits.Put(static_cast<uint32_t>(mode.m_aiColorIndices[i]), i == 0 ? 1 : 2);
            for (int i = 0; i < 16; ++i)
                bits.Put(static_cast<uint32_t>(mode.m_aiAlphaIndices[i]), i == 0 ? 1 : 2);
            std::memcpy(pBlock, bits.m_aucBytes, 16);
        }

        // ---- mode 1 ------------------------------------------------------------------------------------
        // Two subsets, each its own RGB line with 6-bit endpoints and one shared p-bit, 8 weights; alpha is
        // 255. Pays off for opaque blocks that hold two different colours or a gradient across both axes.

        constexpr int WEIGHTS3[8] = {0, 9, 18, 27, 37, 46, 55, 64};

        // The two-subset partitions: bit i set puts texel i in subset 1.
        constexpr uint16_t PARTITIONS2[64] = {
            0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
            0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
            0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
            0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
            0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
        };

        // The texel whose index is stored without its top bit in subset 1 (subset 0's is texel 0).
        constexpr uint8_t ANCHORS2[64] = {
            15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,  8,  15, 2, 8,  2, 2,
            8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6, 6,  2,  6,  8,  15, 15, 2, 2,
            15, 15, 15, 15, 15, 2,  2,  15,
        };

        // The alpha column is left out, as this mode does not store it.
        constexpr int RGB[3] = {0, 1, 2};
        // How many of the 64 partitions get the full endpoint search; the others are dropped on
        // the cheaper spread measure alone.
        constexpr int MODE1_CANDIDATES = 4;

        // The p-bit becomes the lowest of seven bits, and the top bit is then repeated to make
        // eight. Value 63 gives 255 with p-bit 1 but 253 with p-bit 0.
        int Expand6WithPBit(int iValue, int iPBit)
        {
            const int iSeven = (iValue << 1) | iPBit;
            return (iSeven << 1) | (iSeven >> 6);
        }

        // A mode 1 encoding before it is packed. The indices run from 0 to 7 and are kept in block
        // order, not in subset order.
        struct SMode1
        {
            int m_iPartition = 0;
            int m_aiE[2][2][3]; // subset, end, channel: 6-bit
            int m_aiP[2];       // one p-bit per subset
            int m_aiIndices[16];
            float m_fError = 1e30f;
        };

        // Copies the texels of one subset to the front of a new block and records in piTexels
        // where each came from. Mask 0xCCCC with subset 1 gives 2, 3, 6, 7, 10, 11, 14, 15, the
        // right half of the tile.
        SBlockTexels Subset(const SBlockTexels& block, uint16_t usMask, int iSubset, int* piTexels)
        {
            SBlockTexels subset;
            subset.m_iCount = 0;
            for (int i = 0; i < 16; ++i)
                if (((usMask >> i) & 1) == iSubset)
                {
                    piTexels[subset.m_iCount] = i;
                    std::memcpy(subset.m_afTexels[subset.m_iCount++], block.m_afTexels[i], sizeof(block.m_afTexels[i]));
                }
            return subset;
        }

        // How far the subsets lie from a line each: the variance off their principal axes.
        float PartitionSpread(const SBlockTexels& block, uint16_t usMask)
        {
            // A sum rather than an average, so a larger subset weighs more. It estimates how well
            // lines can fit before any quantisation, which is enough to rank the partitions.
            float fSpread = 0.0f;
            for (int iSubset = 0; iSubset < 2; ++iSubset)
            {
                int aiTexels[16];
                const SBlockTexels subset = Subset(block, usMask, iSubset, aiTexels);
                float afMean[3], afAxis[3];
                PrincipalAxis(subset, RGB, 3, afMean, afAxis);
                for (int i = 0; i < subset.m_iCount; ++i)
                {
                    float afDelta[3];
                    float fAlong = 0.0f;
                    for (int c = 0; c < 3; ++c)
                    {
                        // Splits the offset from the mean into a part along the axis, which the
                        // line can follow, and the remainder, which it cannot; only the remainder
                        // counts. A subset of one colour has a zero axis and zero offsets, so it
                        // adds nothing.
                        afDelta[c] = subset.m_afTexels[i][c] - afMean[c];
                        fAlong += afDelta[c] * afAxis[c];
                    }
                    for (int c = 0; c < 3; ++c)
                    {
                        const float fOff = afDelta[c] - fAlong * afAxis[c];
                        fSpread += fOff * fOff;
                    }
                }
            }
            return fSpread;
        }

        // One subset's best endpoints and indices for both p-bits; its squared error.
        float EncodeMode1Subset(const SBlockTexels& subset, int (&aiE)[2][3], int& iP, int* piIndices)
        {
            // aiE, iP and piIndices are written only when the error improves, so they hold the
            // best result over all rounds. piIndices follows the order of the subset's rows, and
            // the caller maps it back to the block.
            float afMean[3], afAxis[3], afLow[3], afHigh[3];
            PrincipalAxis(subset, RGB, 3, afMean, afAxis);
            AxisExtent(subset, RGB, 3, afMean, afAxis, afLow, afHigh);
            float fBest = 1e30f;
            for (int iRound = 0; iRound < 3; ++iRound)
            {
                bool bImproved = false;
                // Set only in a round that improves. The test at the end of the loop looks at
                // bImproved first, so the refit does not read it unset.
                int aiBestIndices[16];
                for (int iPBit = 0; iPBit < 2; ++iPBit)
                {
                    int aiQ[2][3], aiE0[3], aiE1[3], aiIndices[16];
                    for (int c = 0; c < 3; ++c)
                    {
                        // Works on the 7-bit scale, since the six stored bits and the p-bit form a
                        // 7-bit number. 100 scales to 49.8: p-bit 0 stores 25 and decodes to 100,
                        // p-bit 1 stores 24 and decodes to 98.
                        aiQ[0][c] = std::clamp(static_cast<int>(std::lround((afLow[c] * 127.0f / 255.0f - static_cast<float>(iPBit)) / 2.0f)), 0, 63);
                        aiQ[1][c] = std::clamp(static_cast<int>(std::lround((afHigh[c] * 127.0f / 255.0f - static_cast<float>(iPBit)) / 2.0f)), 0, 63);
                        aiE0[c] = Expand6WithPBit(aiQ[0][c], iPBit);
                        aiE1[c] = Expand6WithPBit(aiQ[1][c], iPBit);
                    }
                    const float fError = AssignIndices(subset, RGB, 3, aiE0, aiE1, WEIGHTS3, aiIndices);
                    if (fError < fBest)
                    {
                        fBest = fError;
                        bImproved = true;
                        std::memcpy(aiE, aiQ, sizeof(aiQ));
                        iP = iPBit;
                        // Only the first m_iCount entries were assigned, so no more than those are
                        // copied.
                        std::memcpy(aiBestIndices, aiIndices, sizeof(int) * static_cast<size_t>(subset.m_iCount));
                        std::memcpy(piIndices, aiIndices, sizeof(int) * static_cast<size_t>(subset.m_iCount));
                    }
                }
                // Stops when neither p-bit helped, when the fit is exact, or when the indices
                // cannot separate two ends; otherwise the next round starts from the refitted
                // ends.
                if (!bImproved || fBest == 0.0f || !FitEndpoints(subset, RGB, 3, aiBestIndices, WEIGHTS3, afLow, afHigh))
                    break;
            }
            return fBest;
        }

        SMode1 EncodeMode1(const SBlockTexels& block)
        {
            // Only the partitions whose subsets lie closest to lines are encoded in full.
            int aiCandidates[MODE1_CANDIDATES];
            float afSpread[MODE1_CANDIDATES];
            // The list is kept in ascending order of spread, and -1 marks a slot not taken yet.
            for (int i = 0; i < MODE1_CANDIDATES; ++i)
            {
                aiCandidates[i] = -1;
                afSpread[i] = 1e30f;
            }
            for (int iPartition = 0; iPartition < 64; ++iPartition)
            {
                const float fSpread = PartitionSpread(block, PARTITIONS2[iPartition]);
                for (int i = 0; i < MODE1_CANDIDATES; ++i)
                    if (fSpread < afSpread[i])
                    {
                        // Shifts the worse entries down one place and drops the last: a spread of
                        // 25 put into 10, 20, 30, 40 leaves 10, 20, 25, 30. Equal spreads keep the
                        // lower partition number in front.
                        for (int j = MODE1_CANDIDATES - 1; j > i; --j)
                        {
                            afSpread[j] = afSpread[j - 1];
                            aiCandidates[j] = aiCandidates[j - 1];
                        }
                        afSpread[i] = fSpread;
                        aiCandidates[i] = iPartition;
                        break;
                    }
            }

            SMode1 best;
            for (const int iPartition : aiCandidates)
            {
                if (iPartition < 0)
                    continue;
                SMode1 candidate;
                candidate.m_iPartition = iPartition;
                candidate.m_fError = 0.0f;
                for (int iSubset = 0; iSubset < 2; ++iSubset)
                {
                    int aiTexels[16], aiIndices[16];
                    const SBlockTexels subset = Subset(block, PARTITIONS2[iPartition], iSubset, aiTexels);
                    // Each subset has its own ends and p-bit, so they are encoded separately and
                    // their errors add up.
                    candidate.m_fError += EncodeMode1Subset(subset, candidate.m_aiE[iSubset], candidate.m_aiP[iSubset], aiIndices);
                    // Puts the indices back at the texels' places in the block, as the writer and
                    // decoder expect them.
                    for (int i = 0; i < subset.m_iCount; ++i)
                        candidate.m_aiIndices[aiTexels[i]] = aiIndices[i];
                }
                // The alpha the mode cannot hold counts too.
                for (int i = 0; i < 16; ++i)
                    candidate.m_fError += (255.0f - block.m_afTexels[i][3]) * (255.0f - block.m_afTexels[i][3]);
                if (candidate.m_fError < best.m_fError)
                    best = candidate;
            }
            return best;
        }

        void WriteMode1(SMode1 mode, uint8_t* pBlock)
        {
            // The mask and the anchor must come from the same partition number that is stored,
            // because the decoder looks both up again from it.
            const uint16_t usMask = PARTITIONS2[mode.m_iPartition];
            const int aiAnchors[2] = {0, ANCHORS2[mode.m_iPartition]};
            // Each subset's anchor texel stores two index bits instead of three, so its index must
            // be below 4. Only the subset concerned is turned round, each index i becoming 7 - i;
            // its p-bit is shared by both ends and needs no swap.
            for (int iSubset = 0; iSubset < 2; ++iSubset)
                if (mode.m_aiIndices[aiAnchors[iSubset]] >= 4)
                {
                    for (int c = 0; c < 3; ++c)
                        std::swap(mode.m_aiE[iSubset][0][c], mode.m_aiE[iSubset][1][c]);
                    for (int i = 0; i < 16; ++i)
                        if (((usMask >> i) & 1) == iSubset)
                            mode.m_aiIndices[i] = 7 - mode.m_aiIndices[i];
                }
            SBits bits;
            // One zero and a one mark mode 1.
            bits.Put(1u << 1, 2);
            bits.Put(static_cast<uint32_t>(mode.m_iPartition), 6);
            // The order is channel, then subset, then end: both red pairs come before the first
            // green one.
            for (int c = 0; c < 3; ++c)
                for (int iSubset = 0; iSubset < 2; ++iSubset)
                {
                    bits.Put(static_cast<uint32_t>(mode.m_aiE[iSubset][0][c]), 6);
                    bits.Put(static_cast<uint32_t>(mode.m_aiE[iSubset][1][c]), 6);
                }
            bits.Put(static_cast<uint32_t>(mode.m_aiP[0]), 1);
            bits.Put(static_cast<uint32_t>(mode.m_aiP[1]), 1);
            // 2 mode bits, 6 partition bits, 72 endpoint bits, 2 p-bits and 46 index bits make
            // 128.
            for (int i = 0; i < 16; ++i)
                bits.Put(static_cast<uint32_t>(mode.m_aiIndices[i]), (i == aiAnchors[0] || i == aiAnchors[1]) ? 2 : 3);
            std::memcpy(pBlock, bits.m_aucBytes, 16);
        }

        // Expects the mode bits to have been read already, so the cursor stands on the partition
        // number. Six bits cannot exceed 63, so the table lookups stay in range.
        bool DecodeMode1(SBits& bits, uint8_t* pTexels)
        {
            const int iPartition = static_cast<int>(bits.Get(6));
            int aiE[2][2][3];
            for (int c = 0; c < 3; ++c)
                for (int iSubset = 0; iSubset < 2; ++iSubset)
                {
                    aiE[iSubset][0][c] = static_cast<int>(bits.Get(6));
                    aiE[iSubset][1][c] = static_cast<int>(bits.Get(6));
                }
            // The elements of a braced list are evaluated from left to right, so subset 0 gets the
            // first p-bit.
            const int aiP[2] = {static_cast<int>(bits.Get(1)), static_cast<int>(bits.Get(1))};
            const uint16_t usMask = PARTITIONS2[iPartition];
            const int iAnchor = ANCHORS2[iPartition];
            for (int i = 0; i < 16; ++i)
            {
                const int iSubset = (usMask >> i) & 1;
                // The two anchor texels must be read with the shorter width; one wrong width would
                // shift every index after it.
                const int iIndex = static_cast<int>(bits.Get((i == 0 || i == iAnchor) ? 2 : 3));
                for (int c = 0; c < 3; ++c)
                    pTexels[i * 4 + c] = static_cast<uint8_t>(Interpolate(Expand6WithPBit(aiE[iSubset][0][c], aiP[iSubset]),
                                                                          Expand6WithPBit(aiE[iSubset][1][c], aiP[iSubset]), WEIGHTS3[iIndex]));
                pTexels[i * 4 + 3] = 255;
            }
            return true;
        }

        // Below this squared error over the block (about 1 per channel and texel) no other mode is tried.
        constexpr float GOOD_ENOUGH_ERROR = 64.0f;

        // Whether the written block decodes with the ends kept.
        bool WrittenKeepsAlphaEnds(const SAlphaEnds& ends, const uint8_t* pBlock)
        {
            // Runs the real decoder into 16 RGBA8 texels, so rotation, mirrored indices and
            // rounding are all covered by the check.
            uint8_t aucTexels[64];
            return DecodeBc7Block(pBlock, aucTexels) && KeepsAlphaEnds(ends, aucTexels);
        }

        // Opaque and clear texels decode exactly so: a mode that cannot keep them loses to one that
        // can, whatever its error.
        void EncodeBlock(const SBlockTexels& block, uint8_t* pBlock)
        {
            // The ends are found once, from the source texels, and apply to whichever mode is
            // tried.
            const SAlphaEnds ends = FindAlphaEnds(block);
            const SAlphaEnds* pEnds = ends.m_bAny ? &ends : nullptr;
            const SMode6 mode6 = EncodeMode6(block, pEnds);
            // Decides which second mode can help: varying alpha may need a line of its own, while
            // uniform alpha leaves room for two colour subsets.
            bool bAlphaVaries = false;
            for (int i = 1; i < 16; ++i)
                bAlphaVaries = bAlphaVaries || block.m_afTexels[i][3] != block.m_afTexels[0][3];
            if (bAlphaVaries && mode6.m_fError > 0.0f)
            {
                // Scratch space, because a rotation may still be rejected after it is written, and
                // pBlock must then keep the better block from an earlier one.
                uint8_t aucCandidate[BC7_BLOCK_SIZE];
                float fBest = mode6.m_fError;
                bool bFound = false;
                for (int iRotation = 0; iRotation < 4; ++iRotation)
                {
                    const SMode5 candidate = EncodeMode5(block, iRotation, pEnds);
                    // The cheap error test comes before packing and decoding. When mode 6 found
                    // nothing, its error is NO_CANDIDATE, so a rotation that keeps the ends can
                    // take over.
                    if (candidate.m_fError >= fBest)
                        continue;
                    WriteMode5(candidate, aucCandidate);
                    if (pEnds != nullptr && !WrittenKeepsAlphaEnds(ends, aucCandidate))
                        continue;
                    // Lowering the limit makes each later rotation beat the best one accepted so
                    // far, not just mode 6.
                    fBest = candidate.m_fError;
                    std::memcpy(pBlock, aucCandidate, BC7_BLOCK_SIZE);
                    bFound = true;
                }
                if (bFound)
                    return;
            }
            // Mode 1 decodes alpha as 255, so it is restricted to fully opaque blocks and needs no
            // check of the ends.
            if (!bAlphaVaries && block.m_afTexels[0][3] == 255.0f && mode6.m_fError > GOOD_ENOUGH_ERROR)
            {
                const SMode1 mode1 = EncodeMode1(block);
                // On equal errors mode 6 is kept.
                if (mode1.m_fError < mode6.m_fError)
                {
                    WriteMode1(mode1, pBlock);
                    return;
                }
            }
            // No mode kept the ends (not met so far): the closest encoding all the same.
            WriteMode6(mode6.m_fError < NO_CANDIDATE ? mode6 : EncodeMode6(block, nullptr), pBlock);
        }
    }

    // Reads 64 bytes, the 16 texels in row order as RGBA, and writes the 16 bytes of the block.
    void EncodeBc7Block(const uint8_t* pTexels, uint8_t* pBlock)
    {
        SBlockTexels block;
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 4; ++c)
                block.m_afTexels[i][c] = static_cast<float>(pTexels[i * 4 + c]);
        EncodeBlock(block, pBlock);
    }

    // Reads the three modes that the encoder writes. For any other mode it clears the texels and
    // returns false, so pTexels is filled in either case.
    bool DecodeBc7Block(const uint8_t* pBlock, uint8_t* pTexels)
    {
        SBits bits;
        std::memcpy(bits.m_aucBytes, pBlock, 16);
        // Counts the zero bits in front of the first one, which is consumed too. A first byte of
        // 0x40 gives mode 6. If the whole byte is zero the count ends at 8, which matches no mode.
        uint32_t uiMode = 0;
        while (uiMode < 8 && bits.Get(1) == 0)
            ++uiMode;
        if (uiMode == 1)
            return DecodeMode1(bits, pTexels);
        if (uiMode == 6)
        {
            // The p-bits are stored after all the endpoint bits, so these stay 7-bit values until
            // the interpolation appends them.
            int aiE[2][4];
            for (int c = 0; c < 4; ++c)
            {
                aiE[0][c] = static_cast<int>(bits.Get(7));
                aiE[1][c] = static_cast<int>(bits.Get(7));
            }
            const int iP0 = static_cast<int>(bits.Get(1));
            const int iP1 = static_cast<int>(bits.Get(1));
            for (int i = 0; i < 16; ++i)
            {
                const int iIndex = static_cast<int>(bits.Get(i == 0 ? 3 : 4));
                for (int c = 0; c < 4; ++c)
                    pTexels[i * 4 + c] = static_cast<uint8_t>(Interpolate((aiE[0][c] << 1) | iP0, (aiE[1][c] << 1) | iP1, WEIGHTS4[iIndex]));
            }
            return true;
        }
        if (uiMode == 5)
        {
            const int iRotation = static_cast<int>(bits.Get(2));
            int aiColor[2][3];
            for (int c = 0; c < 3; ++c)
            {
                aiColor[0][c] = Expand7(static_cast<int>(bits.Get(7)));
                aiColor[1][c] = Expand7(static_cast<int>(bits.Get(7)));
            }
            const int iA0 = static_cast<int>(bits.Get(8));
            const int iA1 = static_cast<int>(bits.Get(8));
            // The colour indices have to be buffered: all of them are stored ahead of the alpha
            // indices, and a texel needs one of each.
            int aiColorIndices[16];
            for (int i = 0; i < 16; ++i)
                aiColorIndices[i] = static_cast<int>(bits.Get(i == 0 ? 1 : 2));
            for (int i = 0; i < 16; ++i)
            {
                const int iAlphaIndex = static_cast<int>(bits.Get(i == 0 ? 1 : 2));
                int aiTexel[4];
                for (int c = 0; c < 3; ++c)
                    aiTexel[c] = Interpolate(aiColor[0][c], aiColor[1][c], WEIGHTS2[aiColorIndices[i]]);
                aiTexel[3] = Interpolate(iA0, iA1, WEIGHTS2[iAlphaIndex]);
                // Undoes the rotation: the separately coded channel moves to its real place and
                // alpha comes back from the colour slot. For rotation 2 this exchanges alpha and
                // green.
                if (iRotation != 0)
                    std::swap(aiTexel[3], aiTexel[iRotation - 1]);
                for (int c = 0; c < 4; ++c)
                    pTexels[i * 4 + c] = static_cast<uint8_t>(aiTexel[c]);
            }
            return true;
        }
        // Transparent black for a mode that is not handled.
        std::memset(pTexels, 0, 64);
        return false;
    }

    // The result does not depend on the number of threads, because each block is computed from the
    // source pixels alone and stored at a place fixed by its row and column.
    std::vector<uint8_t> EncodeBc7Image(const uint8_t* pRgba, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiThreads)
    {
        const uint32_t uiBlocksAcross = Bc7BlockCount(uiWidth);
        const uint32_t uiBlocksDown = Bc7BlockCount(uiHeight);
        std::vector<uint8_t> blocks(static_cast<size_t>(uiBlocksAcross) * uiBlocksDown * BC7_BLOCK_SIZE);
        // With a null source the buffer comes back at full size and filled with zeros.
        if (blocks.empty() || pRgba == nullptr)
            return blocks;

        // Each increment hands out one block row to exactly one thread. Rows are taken on demand,
        // so a thread with easy blocks just fetches more of them.
        std::atomic<uint32_t> nextRow{0};
        auto encodeRows = [&]() {
            for (uint32_t uiRow = nextRow++; uiRow < uiBlocksDown; uiRow = nextRow++)
            {
                for (uint32_t uiColumn = 0; uiColumn < uiBlocksAcross; ++uiColumn)
                {
                    SBlockTexels block;
                    for (uint32_t y = 0; y < 4; ++y)
                    {
                        // Tiles that reach past the picture repeat its last row and column. With a
                        // width of 6, the second tile of a row takes its texels from columns 4, 5,
                        // 5, 5.
                        const uint32_t uiY = std::min(uiRow * 4 + y, uiHeight - 1);
                        for (uint32_t x = 0; x < 4; ++x)
                        {
                            const uint32_t uiX = std::min(uiColumn * 4 + x, uiWidth - 1);
                            // The source rows are taken as tightly packed, four bytes per pixel
                            // and no padding.
                            const uint8_t* pTexel = pRgba + (static_cast<size_t>(uiY) * uiWidth + uiX) * 4;
                            for (int c = 0; c < 4; ++c)
                                block.m_afTexels[y * 4 + x][c] = static_cast<float>(pTexel[c]);
                        }
                    }
                    // Each block has its own 16 bytes in a buffer already at full size, so the
                    // threads write without a lock.
                    EncodeBlock(block, blocks.data() + (static_cast<size_t>(uiRow) * uiBlocksAcross + uiColumn) * BC7_BLOCK_SIZE);
                }
            }
        };

        // 0 asks for one thread per hardware thread; the standard lets that query return 0 as
        // well, hence the minimum of 1.
        uint32_t uiThreadCount = uiThreads != 0 ? uiThreads : std::max(1u, std::thread::hardware_concurrency());
        // More threads than block rows would find nothing to do.
        uiThreadCount = std::min(uiThreadCount, uiBlocksDown);
        std::vector<std::thread> threads;
        // Counts from 1 because the calling thread encodes rows too. With one thread none is
        // started.
        for (uint32_t i = 1; i < uiThreadCount; ++i)
            threads.emplace_back(encodeRows);
        encodeRows();
        // The lambda holds references to local variables, so all threads must have finished before
        // the function returns.
        for (std::thread& thread : threads)
            thread.join();
        return blocks;
    }

    std::vector<uint8_t> DecodeBc7Image(const uint8_t* pBlocks, size_t uiSize, uint32_t uiWidth, uint32_t uiHeight)
    {
        const uint32_t uiBlocksAcross = Bc7BlockCount(uiWidth);
        const uint32_t uiBlocksDown = Bc7BlockCount(uiHeight);
        // Data that is too short gives an empty image rather than a partly decoded one; bytes
        // beyond the last block are ignored.
        if (pBlocks == nullptr || uiSize < static_cast<size_t>(uiBlocksAcross) * uiBlocksDown * BC7_BLOCK_SIZE)
            return std::vector<uint8_t>();
        std::vector<uint8_t> image(static_cast<size_t>(uiWidth) * uiHeight * 4);
        for (uint32_t uiRow = 0; uiRow < uiBlocksDown; ++uiRow)
            for (uint32_t uiColumn = 0; uiColumn < uiBlocksAcross; ++uiColumn)
            {
                uint8_t aucTexels[64];
                // The result is not looked at: a block in an unhandled mode shows up as a
                // transparent black tile, and decoding goes on with the next.
                DecodeBc7Block(pBlocks + (static_cast<size_t>(uiRow) * uiBlocksAcross + uiColumn) * BC7_BLOCK_SIZE, aucTexels);
                // Drops the texels that were only padding at the right and bottom edges. With a
                // width of 6, the second tile of a row contributes its first two columns.
                for (uint32_t y = 0; y < 4 && uiRow * 4 + y < uiHeight; ++y)
                    for (uint32_t x = 0; x < 4 && uiColumn * 4 + x < uiWidth; ++x)
                        std::memcpy(image.data() + ((static_cast<size_t>(uiRow) * 4 + y) * uiWidth + uiColumn * 4 + x) * 4,
                                    aucTexels + (y * 4 + x) * 4, 4);
            }
        return image;
    }
}
