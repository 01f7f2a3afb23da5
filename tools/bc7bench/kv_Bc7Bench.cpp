// kv_bc7bench [width height [threads]]
// Times the packer's BC7 encoder on a generated picture (3840 x 2160 by default) of five bands side by side:
// a smooth gradient, noise, sharp edges, an alpha ramp and a cut-out (opaque discs on clear texels). Prints
// the time, the PSNR of the decoded blocks against the source for each band and for the whole, and how many
// opaque or clear texels lost their exact alpha.

#include "Content/kv_Bc7Encoder.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
    // Paint fills the source picture texel by texel, and main hands it to the encoder, decodes the
    // blocks again and compares the two pictures byte by byte. BandOf links the two halves: Paint
    // picks its pattern with it and the comparison picks its totals with it, so each error lands
    // in the band that produced it. Psnr then turns the totals into decibels. BANDS, BAND_NAMES
    // and the cases in Paint must stay in the same order.
    constexpr uint32_t BANDS = 5;
    const char* const BAND_NAMES[BANDS] = {"gradient", "noise", "edges", "alpha ramp", "cut-out"};

    // Integer division gives 0 to 4 as long as x is below the width. At a width of 3840 each band
    // is 768 texels wide: x = 767 gives 3835 / 3840 = 0 and x = 768 gives 1. Below a width of 5
    // some bands get no texels.
    uint32_t BandOf(uint32_t x, uint32_t uiWidth) { return (x * BANDS) / uiWidth; }

    // Writes four bytes at p, alpha last. Only the noise band draws from random, so its content
    // depends on the order in which texels are painted.
    void Paint(uint8_t* p, uint32_t x, uint32_t y, uint32_t uiWidth, uint32_t uiHeight, std::mt19937& random)
    {
        switch (BandOf(x, uiWidth))
        {
        case 0: // smooth gradient
            p[0] = static_cast<uint8_t>(x * 255 / uiWidth);
            p[1] = static_cast<uint8_t>(y * 255 / uiHeight);
            p[2] = static_cast<uint8_t>(128 + 64 * std::sin(x * 0.01));
            p[3] = 255;
            break;
        case 1: // noise
            p[0] = static_cast<uint8_t>(random());
            p[1] = static_cast<uint8_t>(random());
            p[2] = static_cast<uint8_t>(random());
            p[3] = 255;
            break;
        case 2: // sharp edges: a checkerboard of two colours
            // Cells of 7 by 5 texels do not line up with BC7's 4 by 4 blocks, so edges cross the
            // blocks at varying places.
            p[0] = ((x / 7 + y / 5) & 1) ? 230 : 20;
            p[1] = ((x / 7 + y / 5) & 1) ? 40 : 200;
            p[2] = ((x / 7 + y / 5) & 1) ? 90 : 10;
            p[3] = 255;
            break;
        case 3: // alpha ramp over a gradient
            p[0] = static_cast<uint8_t>(y * 255 / uiHeight);
            p[1] = 100;
            p[2] = static_cast<uint8_t>(255 - y * 255 / uiHeight);
            // Band 3 guarantees x * BANDS >= 3 * uiWidth, so the unsigned subtraction cannot wrap.
            // At a width of 3840 alpha runs from 0 at x = 2304 to 3835 * 255 / 3840 = 254 at x =
            // 3071, never reaching 255.
            p[3] = static_cast<uint8_t>((x * BANDS - 3 * uiWidth) * 255 / uiWidth);
            break;
        default: // cut-out: discs of 24 texels' radius, every 64 texels, over clear black
        {
            const int dx = static_cast<int>(x % 64) - 32;
            const int dy = static_cast<int>(y % 64) - 32;
            const bool bInside = dx * dx + dy * dy <= 24 * 24;
            p[0] = bInside ? static_cast<uint8_t>(160 + dx) : 0;
            p[1] = bInside ? static_cast<uint8_t>(90 + dy) : 0;
            p[2] = bInside ? 40 : 0;
            p[3] = bInside ? 255 : 0;
            break;
        }
        }
    }

    // Without any error the division would be by zero, so 99 stands in, also for a band without
    // texels. An error of 1 in every sample gives about 48.13 dB.
    double Psnr(double dSquared, double dSamples) { return dSquared > 0.0 ? 10.0 * std::log10(255.0 * 255.0 * dSamples / dSquared) : 99.0; }
}

int main(int argc, char** argv)
{
    // A width without a height is ignored and both defaults apply.
    const uint32_t uiWidth = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[1])) : 3840;
    const uint32_t uiHeight = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 2160;
    const uint32_t uiThreads = argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 0;
    // Text that is not a number arrives as 0, and a negative side wraps to a huge unsigned value,
    // so both are refused here.
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > 16384 || uiHeight > 16384)
    {
        std::fprintf(stderr, "usage: kv_bc7bench [width height [threads]] (sides 1..16384)\n");
        return 2;
    }

    std::vector<uint8_t> picture(static_cast<size_t>(uiWidth) * uiHeight * 4);
    // The fixed seed repeats the same noise on every run of the same size.
    std::mt19937 random(7);
    for (uint32_t y = 0; y < uiHeight; ++y)
        for (uint32_t x = 0; x < uiWidth; ++x)
            Paint(picture.data() + (static_cast<size_t>(y) * uiWidth + x) * 4, x, y, uiWidth, uiHeight, random);

    const auto start = std::chrono::steady_clock::now();
    const std::vector<uint8_t> blocks = Korvane::EncodeBc7Image(picture.data(), uiWidth, uiHeight, uiThreads);
    const auto end = std::chrono::steady_clock::now();
    const double dSeconds = std::chrono::duration<double>(end - start).count();

    const std::vector<uint8_t> decoded = Korvane::DecodeBc7Image(blocks.data(), blocks.size(), uiWidth, uiHeight);
    // The comparison below indexes both pictures with the same offset, so their sizes must match.
    if (decoded.size() != picture.size())
    {
        std::fprintf(stderr, "kv_bc7bench: the blocks did not decode\n");
        return 1;
    }
    double adSquared[BANDS] = {};
    double adSamples[BANDS] = {};
    uint64_t auiLostEnds[BANDS] = {};
    for (uint32_t y = 0; y < uiHeight; ++y)
        for (uint32_t x = 0; x < uiWidth; ++x)
        {
            const size_t i = (static_cast<size_t>(y) * uiWidth + x) * 4;
            const uint32_t uiBand = BandOf(x, uiWidth);
            for (size_t c = 0; c < 4; ++c)
            {
                const double dDelta = static_cast<double>(picture[i + c]) - static_cast<double>(decoded[i + c]);
                adSquared[uiBand] += dDelta * dDelta;
            }
            adSamples[uiBand] += 4.0;
            const uint8_t ucAlpha = picture[i + 3];
            // Partial alpha counts only towards the PSNR.
            if ((ucAlpha == 0 || ucAlpha == 255) && decoded[i + 3] != ucAlpha)
                ++auiLostEnds[uiBand];
        }

    std::printf("kv_bc7bench: %ux%u, %u threads (0: one per hardware thread): %.3f s, %.1f Mtexel/s\n", uiWidth, uiHeight, uiThreads,
                dSeconds, static_cast<double>(uiWidth) * uiHeight / dSeconds / 1e6);
    // The whole is computed from summed squared errors, not from averaged decibels: two equal
    // bands with mean squared errors of 1 and 100 give about 31.1 dB, not 38.1.
    double dSquared = 0.0, dSamples = 0.0;
    uint64_t uiLostEnds = 0;
    for (uint32_t b = 0; b < BANDS; ++b)
    {
        std::printf("  %-10s PSNR %6.2f dB, opaque or clear texels off their alpha: %llu\n", BAND_NAMES[b], Psnr(adSquared[b], adSamples[b]),
                    static_cast<unsigned long long>(auiLostEnds[b]));
        dSquared += adSquared[b];
        dSamples += adSamples[b];
        uiLostEnds += auiLostEnds[b];
    }
    std::printf("  %-10s PSNR %6.2f dB, opaque or clear texels off their alpha: %llu\n", "whole", Psnr(dSquared, dSamples),
                static_cast<unsigned long long>(uiLostEnds));
    return 0;
}
