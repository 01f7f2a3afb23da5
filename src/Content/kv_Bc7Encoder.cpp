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
        constexpr int WEIGHTS2[4] = {0, 21, 43, 64};
        constexpr int WEIGHTS4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

        int Interpolate(int iE0, int iE1, int iWeight) { return ((64 - iWeight) * iE0 + iWeight * iE1 + 32) >> 6; }

        // 128 bits written and read from the lowest bit up, as the format lays them out.
        struct SBits
        {
            uint8_t m_aucBytes[16] = {};
            uint32_t m_uiPosition = 0;

            void Put(uint32_t uiValue, uint32_t uiCount)
            {
                for (uint32_t i = 0; i < uiCount; ++i, ++m_uiPosition)
                    if ((uiValue >> i) & 1u)
                        m_aucBytes[m_uiPosition >> 3] = static_cast<uint8_t>(m_aucBytes[m_uiPosition >> 3] | (1u << (m_uiPosition & 7)));
            }
            uint32_t Get(uint32_t uiCount)
            {
                uint32_t uiValue = 0;
                for (uint32_t i = 0; i < uiCount; ++i, ++m_uiPosition)
                    uiValue |= static_cast<uint32_t>((m_aucBytes[m_uiPosition >> 3] >> (m_uiPosition & 7)) & 1u) << i;
                return uiValue;
            }
        };

        struct SBlockTexels
        {
            float m_afTexels[16][4];
        };

        // The principal axis of the points (channels [0, iChannels)) through their mean.
        void PrincipalAxis(const SBlockTexels& block, const int* piChannels, int iChannels, float* pfMean, float* pfAxis)
        {
            for (int c = 0; c < iChannels; ++c)
            {
                float fSum = 0.0f;
                for (int i = 0; i < 16; ++i)
                    fSum += block.m_afTexels[i][piChannels[c]];
                pfMean[c] = fSum / 16.0f;
            }
            float afCov[4][4] = {};
            for (int i = 0; i < 16; ++i)
                for (int a = 0; a < iChannels; ++a)
                    for (int b = 0; b < iChannels; ++b)
                        afCov[a][b] += (block.m_afTexels[i][piChannels[a]] - pfMean[a]) * (block.m_afTexels[i][piChannels[b]] - pfMean[b]);
            // Power iteration from the diagonal's largest direction.
            float afAxis[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            int iLargest = 0;
            for (int c = 1; c < iChannels; ++c)
                if (afCov[c][c] > afCov[iLargest][iLargest])
                    iLargest = c;
            for (int c = 0; c < iChannels; ++c)
                afAxis[c] = afCov[iLargest][c];
            for (int iIteration = 0; iIteration < 8; ++iIteration)
            {
                float afNext[4] = {};
                for (int a = 0; a < iChannels; ++a)
                    for (int b = 0; b < iChannels; ++b)
                        afNext[a] += afCov[a][b] * afAxis[b];
                float fLength = 0.0f;
                for (int c = 0; c < iChannels; ++c)
                    fLength += afNext[c] * afNext[c];
                if (fLength <= 1e-12f)
                    break;
                fLength = std::sqrt(fLength);
                for (int c = 0; c < iChannels; ++c)
                    afAxis[c] = afNext[c] / fLength;
            }
            float fLength = 0.0f;
            for (int c = 0; c < iChannels; ++c)
                fLength += afAxis[c] * afAxis[c];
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
            float fMin = 0.0f;
            float fMax = 0.0f;
            for (int i = 0; i < 16; ++i)
            {
                float fT = 0.0f;
                for (int c = 0; c < iChannels; ++c)
                    fT += (block.m_afTexels[i][piChannels[c]] - pfMean[c]) * pfAxis[c];
                fMin = std::min(fMin, fT);
                fMax = std::max(fMax, fT);
            }
            for (int c = 0; c < iChannels; ++c)
            {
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
            float afDirection[4] = {};
            float fLength2 = 0.0f;
            for (int c = 0; c < iChannels; ++c)
            {
                afDirection[c] = static_cast<float>(piE1[c] - piE0[c]);
                fLength2 += afDirection[c] * afDirection[c];
            }
            float fError = 0.0f;
            for (int i = 0; i < 16; ++i)
            {
                int iIndex = 0;
                if (fLength2 > 0.0f)
                {
                    float fT = 0.0f;
                    for (int c = 0; c < iChannels; ++c)
                        fT += (block.m_afTexels[i][piChannels[c]] - static_cast<float>(piE0[c])) * afDirection[c];
                    const float fWeight = fT / fLength2 * 64.0f;
                    // The weights are not evenly spaced: pick the nearest of the two around the projection.
                    while (iIndex + 1 < N && static_cast<float>(aiWeights[iIndex + 1]) <= fWeight)
                        ++iIndex;
                    if (iIndex + 1 < N && fWeight - static_cast<float>(aiWeights[iIndex]) > static_cast<float>(aiWeights[iIndex + 1]) - fWeight)
                        ++iIndex;
                }
                // Rounding inside the palette can favour a neighbour; check both.
                float fBest = 1e30f;
                int iBest = iIndex;
                for (int iCandidate = std::max(0, iIndex - 1); iCandidate <= std::min(N - 1, iIndex + 1); ++iCandidate)
                {
                    float fDistance = 0.0f;
                    for (int c = 0; c < iChannels; ++c)
                    {
                        const float fDelta = static_cast<float>(Interpolate(piE0[c], piE1[c], aiWeights[iCandidate])) - block.m_afTexels[i][piChannels[c]];
                        fDistance += fDelta * fDelta;
                    }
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
            float fAA = 0.0f, fAB = 0.0f, fBB = 0.0f;
            float afAX[4] = {}, afBX[4] = {};
            for (int i = 0; i < 16; ++i)
            {
                const float fW = static_cast<float>(aiWeights[piIndices[i]]) / 64.0f;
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
            const float fDet = fAA * fBB - fAB * fAB;
            if (std::fabs(fDet) < 1e-6f)
                return false;
            for (int c = 0; c < iChannels; ++c)
            {
                pfLow[c] = std::clamp((afAX[c] * fBB - afBX[c] * fAB) / fDet, 0.0f, 255.0f);
                pfHigh[c] = std::clamp((afBX[c] * fAA - afAX[c] * fAB) / fDet, 0.0f, 255.0f);
            }
            return true;
        }

        // ---- mode 6 ------------------------------------------------------------------------------------

        struct SMode6
        {
            int m_aiE[2][4];   // 7-bit endpoints
            int m_aiP[2];      // p-bits
            int m_aiIndices[16];
            float m_fError = 1e30f;
        };

        constexpr int RGBA[4] = {0, 1, 2, 3};

        void QuantizeMode6(const float* pfLow, const float* pfHigh, int iP0, int iP1, SMode6& mode, int (&aiE0)[4], int (&aiE1)[4])
        {
            for (int c = 0; c < 4; ++c)
            {
                mode.m_aiE[0][c] = std::clamp(static_cast<int>(std::lround((pfLow[c] - static_cast<float>(iP0)) / 2.0f)), 0, 127);
                mode.m_aiE[1][c] = std::clamp(static_cast<int>(std::lround((pfHigh[c] - static_cast<float>(iP1)) / 2.0f)), 0, 127);
                aiE0[c] = (mode.m_aiE[0][c] << 1) | iP0;
                aiE1[c] = (mode.m_aiE[1][c] << 1) | iP1;
            }
            mode.m_aiP[0] = iP0;
            mode.m_aiP[1] = iP1;
        }

        void TryMode6Endpoints(const SBlockTexels& block, const float* pfLow, const float* pfHigh, SMode6& best)
        {
            for (int iP = 0; iP < 4; ++iP)
            {
                SMode6 candidate;
                int aiE0[4], aiE1[4];
                QuantizeMode6(pfLow, pfHigh, iP & 1, iP >> 1, candidate, aiE0, aiE1);
                candidate.m_fError = AssignIndices(block, RGBA, 4, aiE0, aiE1, WEIGHTS4, candidate.m_aiIndices);
                if (candidate.m_fError < best.m_fError)
                    best = candidate;
            }
        }

        SMode6 EncodeMode6(const SBlockTexels& block)
        {
            float afMean[4], afAxis[4], afLow[4], afHigh[4];
            PrincipalAxis(block, RGBA, 4, afMean, afAxis);
            AxisExtent(block, RGBA, 4, afMean, afAxis, afLow, afHigh);
            SMode6 best;
            TryMode6Endpoints(block, afLow, afHigh, best);
            for (int iRound = 0; iRound < 3 && best.m_fError > 0.0f; ++iRound)
            {
                const float fBefore = best.m_fError;
                if (!FitEndpoints(block, RGBA, 4, best.m_aiIndices, WEIGHTS4, afLow, afHigh))
                    break;
                TryMode6Endpoints(block, afLow, afHigh, best);
                if (best.m_fError >= fBefore)
                    break;
            }
            return best;
        }

        void WriteMode6(SMode6 mode, uint8_t* pBlock)
        {
            // The first index is stored without its top bit, so it must be below 8.
            if (mode.m_aiIndices[0] >= 8)
            {
                for (int c = 0; c < 4; ++c)
                    std::swap(mode.m_aiE[0][c], mode.m_aiE[1][c]);
                std::swap(mode.m_aiP[0], mode.m_aiP[1]);
                for (int& iIndex : mode.m_aiIndices)
                    iIndex = 15 - iIndex;
            }
            SBits bits;
            bits.Put(1u << 6, 7);
            for (int c = 0; c < 4; ++c)
            {
                bits.Put(static_cast<uint32_t>(mode.m_aiE[0][c]), 7);
                bits.Put(static_cast<uint32_t>(mode.m_aiE[1][c]), 7);
            }
            bits.Put(static_cast<uint32_t>(mode.m_aiP[0]), 1);
            bits.Put(static_cast<uint32_t>(mode.m_aiP[1]), 1);
            for (int i = 0; i < 16; ++i)
                bits.Put(static_cast<uint32_t>(mode.m_aiIndices[i]), i == 0 ? 3 : 4);
            std::memcpy(pBlock, bits.m_aucBytes, 16);
        }

        // ---- mode 5 ------------------------------------------------------------------------------------

        struct SMode5
        {
            int m_iRotation = 0;
            int m_aiColor[2][3];  // 7-bit
            int m_aiAlpha[2];     // 8-bit
            int m_aiColorIndices[16];
            int m_aiAlphaIndices[16];
            float m_fError = 1e30f;
        };

        int Expand7(int iValue) { return (iValue << 1) | (iValue >> 6); }

        // The channel that goes through the alpha line for each rotation, and the three colour channels.
        void RotationChannels(int iRotation, int (&aiColor)[3], int& iAlpha)
        {
            iAlpha = iRotation == 0 ? 3 : iRotation - 1;
            int n = 0;
            for (int c = 0; c < 4; ++c)
                if (c != iAlpha)
                    aiColor[n++] = c;
            // The colour part holds the channels in R, G, B order with alpha taking the rotated one's place.
            if (iRotation != 0)
            {
                aiColor[0] = 0;
                aiColor[1] = 1;
                aiColor[2] = 2;
                aiColor[iRotation - 1] = 3;
            }
        }

        float TryMode5Color(const SBlockTexels& block, const int (&aiChannels)[3], const float* pfLow, const float* pfHigh, SMode5& mode)
        {
            int aiE0[3], aiE1[3];
            for (int c = 0; c < 3; ++c)
            {
                mode.m_aiColor[0][c] = std::clamp(static_cast<int>(std::lround(pfLow[c] * 127.0f / 255.0f)), 0, 127);
                mode.m_aiColor[1][c] = std::clamp(static_cast<int>(std::lround(pfHigh[c] * 127.0f / 255.0f)), 0, 127);
                aiE0[c] = Expand7(mode.m_aiColor[0][c]);
                aiE1[c] = Expand7(mode.m_aiColor[1][c]);
            }
            return AssignIndices(block, aiChannels, 3, aiE0, aiE1, WEIGHTS2, mode.m_aiColorIndices);
        }

        float TryMode5Alpha(const SBlockTexels& block, int iChannel, float fLow, float fHigh, SMode5& mode)
        {
            mode.m_aiAlpha[0] = std::clamp(static_cast<int>(std::lround(fLow)), 0, 255);
            mode.m_aiAlpha[1] = std::clamp(static_cast<int>(std::lround(fHigh)), 0, 255);
            const int aiChannel[1] = {iChannel};
            return AssignIndices(block, aiChannel, 1, &mode.m_aiAlpha[0], &mode.m_aiAlpha[1], WEIGHTS2, mode.m_aiAlphaIndices);
        }

        SMode5 EncodeMode5(const SBlockTexels& block, int iRotation)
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
                SMode5 candidate = mode;
                if (!FitEndpoints(block, aiColor, 3, mode.m_aiColorIndices, WEIGHTS2, afLow, afHigh))
                    break;
                const float fError = TryMode5Color(block, aiColor, afLow, afHigh, candidate);
                if (fError >= fColorError)
                    break;
                fColorError = fError;
                std::memcpy(mode.m_aiColor, candidate.m_aiColor, sizeof(mode.m_aiColor));
                std::memcpy(mode.m_aiColorIndices, candidate.m_aiColorIndices, sizeof(mode.m_aiColorIndices));
            }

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
                fAlphaError = fError;
                std::memcpy(mode.m_aiAlpha, candidate.m_aiAlpha, sizeof(mode.m_aiAlpha));
                std::memcpy(mode.m_aiAlphaIndices, candidate.m_aiAlphaIndices, sizeof(mode.m_aiAlphaIndices));
            }
            mode.m_fError = fColorError + fAlphaError;
            return mode;
        }

        void WriteMode5(SMode5 mode, uint8_t* pBlock)
        {
            if (mode.m_aiColorIndices[0] >= 2)
            {
                for (int c = 0; c < 3; ++c)
                    std::swap(mode.m_aiColor[0][c], mode.m_aiColor[1][c]);
                for (int& iIndex : mode.m_aiColorIndices)
                    iIndex = 3 - iIndex;
            }
            if (mode.m_aiAlphaIndices[0] >= 2)
            {
                std::swap(mode.m_aiAlpha[0], mode.m_aiAlpha[1]);
                for (int& iIndex : mode.m_aiAlphaIndices)
                    iIndex = 3 - iIndex;
            }
            SBits bits;
            bits.Put(1u << 5, 6);
            bits.Put(static_cast<uint32_t>(mode.m_iRotation), 2);
            for (int c = 0; c < 3; ++c)
            {
                bits.Put(static_cast<uint32_t>(mode.m_aiColor[0][c]), 7);
                bits.Put(static_cast<uint32_t>(mode.m_aiColor[1][c]), 7);
            }
            bits.Put(static_cast<uint32_t>(mode.m_aiAlpha[0]), 8);
            bits.Put(static_cast<uint32_t>(mode.m_aiAlpha[1]), 8);
            for (int i = 0; i < 16; ++i)
                bits.Put(static_cast<uint32_t>(mode.m_aiColorIndices[i]), i == 0 ? 1 : 2);
            for (int i = 0; i < 16; ++i)
                bits.Put(static_cast<uint32_t>(mode.m_aiAlphaIndices[i]), i == 0 ? 1 : 2);
            std::memcpy(pBlock, bits.m_aucBytes, 16);
        }

        void EncodeBlock(const SBlockTexels& block, uint8_t* pBlock)
        {
            const SMode6 mode6 = EncodeMode6(block);
            bool bAlphaVaries = false;
            for (int i = 1; i < 16; ++i)
                bAlphaVaries = bAlphaVaries || block.m_afTexels[i][3] != block.m_afTexels[0][3];
            if (bAlphaVaries && mode6.m_fError > 0.0f)
            {
                SMode5 best;
                for (int iRotation = 0; iRotation < 4; ++iRotation)
                {
                    const SMode5 candidate = EncodeMode5(block, iRotation);
                    if (candidate.m_fError < best.m_fError)
                        best = candidate;
                }
                if (best.m_fError < mode6.m_fError)
                {
                    WriteMode5(best, pBlock);
                    return;
                }
            }
            WriteMode6(mode6, pBlock);
        }
    }

    void EncodeBc7Block(const uint8_t* pTexels, uint8_t* pBlock)
    {
        SBlockTexels block;
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 4; ++c)
                block.m_afTexels[i][c] = static_cast<float>(pTexels[i * 4 + c]);
        EncodeBlock(block, pBlock);
    }

    bool DecodeBc7Block(const uint8_t* pBlock, uint8_t* pTexels)
    {
        SBits bits;
        std::memcpy(bits.m_aucBytes, pBlock, 16);
        uint32_t uiMode = 0;
        while (uiMode < 8 && bits.Get(1) == 0)
            ++uiMode;
        if (uiMode == 6)
        {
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
                if (iRotation != 0)
                    std::swap(aiTexel[3], aiTexel[iRotation - 1]);
                for (int c = 0; c < 4; ++c)
                    pTexels[i * 4 + c] = static_cast<uint8_t>(aiTexel[c]);
            }
            return true;
        }
        std::memset(pTexels, 0, 64);
        return false;
    }

    std::vector<uint8_t> EncodeBc7Image(const uint8_t* pRgba, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiThreads)
    {
        const uint32_t uiBlocksAcross = Bc7BlockCount(uiWidth);
        const uint32_t uiBlocksDown = Bc7BlockCount(uiHeight);
        std::vector<uint8_t> blocks(static_cast<size_t>(uiBlocksAcross) * uiBlocksDown * BC7_BLOCK_SIZE);
        if (blocks.empty() || pRgba == nullptr)
            return blocks;

        std::atomic<uint32_t> nextRow{0};
        auto encodeRows = [&]() {
            for (uint32_t uiRow = nextRow++; uiRow < uiBlocksDown; uiRow = nextRow++)
            {
                for (uint32_t uiColumn = 0; uiColumn < uiBlocksAcross; ++uiColumn)
                {
                    SBlockTexels block;
                    for (uint32_t y = 0; y < 4; ++y)
                    {
                        const uint32_t uiY = std::min(uiRow * 4 + y, uiHeight - 1);
                        for (uint32_t x = 0; x < 4; ++x)
                        {
                            const uint32_t uiX = std::min(uiColumn * 4 + x, uiWidth - 1);
                            const uint8_t* pTexel = pRgba + (static_cast<size_t>(uiY) * uiWidth + uiX) * 4;
                            for (int c = 0; c < 4; ++c)
                                block.m_afTexels[y * 4 + x][c] = static_cast<float>(pTexel[c]);
                        }
                    }
                    EncodeBlock(block, blocks.data() + (static_cast<size_t>(uiRow) * uiBlocksAcross + uiColumn) * BC7_BLOCK_SIZE);
                }
            }
        };

        uint32_t uiThreadCount = uiThreads != 0 ? uiThreads : std::max(1u, std::thread::hardware_concurrency());
        uiThreadCount = std::min(uiThreadCount, uiBlocksDown);
        std::vector<std::thread> threads;
        for (uint32_t i = 1; i < uiThreadCount; ++i)
            threads.emplace_back(encodeRows);
        encodeRows();
        for (std::thread& thread : threads)
            thread.join();
        return blocks;
    }

    std::vector<uint8_t> DecodeBc7Image(const uint8_t* pBlocks, size_t uiSize, uint32_t uiWidth, uint32_t uiHeight)
    {
        const uint32_t uiBlocksAcross = Bc7BlockCount(uiWidth);
        const uint32_t uiBlocksDown = Bc7BlockCount(uiHeight);
        if (pBlocks == nullptr || uiSize < static_cast<size_t>(uiBlocksAcross) * uiBlocksDown * BC7_BLOCK_SIZE)
            return std::vector<uint8_t>();
        std::vector<uint8_t> image(static_cast<size_t>(uiWidth) * uiHeight * 4);
        for (uint32_t uiRow = 0; uiRow < uiBlocksDown; ++uiRow)
            for (uint32_t uiColumn = 0; uiColumn < uiBlocksAcross; ++uiColumn)
            {
                uint8_t aucTexels[64];
                DecodeBc7Block(pBlocks + (static_cast<size_t>(uiRow) * uiBlocksAcross + uiColumn) * BC7_BLOCK_SIZE, aucTexels);
                for (uint32_t y = 0; y < 4 && uiRow * 4 + y < uiHeight; ++y)
                    for (uint32_t x = 0; x < 4 && uiColumn * 4 + x < uiWidth; ++x)
                        std::memcpy(image.data() + ((static_cast<size_t>(uiRow) * 4 + y) * uiWidth + uiColumn * 4 + x) * 4,
                                    aucTexels + (y * 4 + x) * 4, 4);
            }
        return image;
    }
}
