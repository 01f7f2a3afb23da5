// kv_bc7bench [width height [threads]]
// Times the packer's BC7 encoder on a generated picture (3840 x 2160 by default: gradients, noise, sharp
// edges and an alpha ramp) and prints the time and the PSNR of the decoded blocks against the source.

#include "Content/kv_Bc7Encoder.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

// Builds an RGBA picture in memory, encodes it to BC7, decodes the blocks again and compares the
// two byte by byte. Only the encode call is timed, and a poor PSNR does not change the exit code.
int main(int argc, char** argv)
{
    // Width and height count only as a pair: a lone argument is ignored and both defaults stay.
    const uint32_t uiWidth = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[1])) : 3840;
    const uint32_t uiHeight = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 2160;
    const uint32_t uiThreads = argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 0;
    // Text that is not a number parses as 0 and a negative side wraps to a huge unsigned value, so
    // this check rejects both.
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > 16384 || uiHeight > 16384)
    {
        std::fprintf(stderr, "usage: kv_bc7bench [width height [threads]] (sides 1..16384)\n");
        return 2;
    }

    std::vector<uint8_t> picture(static_cast<size_t>(uiWidth) * uiHeight * 4);
    // The fixed seed gives the same noise on each run, which keeps times and PSNR comparable
    // between runs.
    std::mt19937 random(7);
    for (uint32_t y = 0; y < uiHeight; ++y)
        for (uint32_t x = 0; x < uiWidth; ++x)
        {
            uint8_t* p = picture.data() + (static_cast<size_t>(y) * uiWidth + x) * 4;
            // At width 3840, x = 959 gives 3836 / 3840 = 0 and x = 960 gives 1.
            const uint32_t uiBand = (x * 4) / uiWidth; // four bands across
            switch (uiBand)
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
                // Cells of 7 by 5 pixels do not line up with BC7's 4 by 4 blocks, so edges cross
                // blocks at varying positions.
                p[0] = ((x / 7 + y / 5) & 1) ? 230 : 20;
                p[1] = ((x / 7 + y / 5) & 1) ? 40 : 200;
                p[2] = ((x / 7 + y / 5) & 1) ? 90 : 10;
                p[3] = 255;
                break;
            default: // alpha ramp over a gradient
                p[0] = static_cast<uint8_t>(y * 255 / uiHeight);
                p[1] = 100;
                p[2] = static_cast<uint8_t>(255 - y * 255 / uiHeight);
                // x runs over the full width, so at width 3840 alpha climbs only from 191 to 254
                // in this band.
                p[3] = static_cast<uint8_t>(x * 255 / uiWidth);
                break;
            }
        }

    const auto start = std::chrono::steady_clock::now();
    const std::vector<uint8_t> blocks = Korvane::EncodeBc7Image(picture.data(), uiWidth, uiHeight, uiThreads);
    const auto end = std::chrono::steady_clock::now();
    const double dSeconds = std::chrono::duration<double>(end - start).count();

    const std::vector<uint8_t> decoded = Korvane::DecodeBc7Image(blocks.data(), blocks.size(), uiWidth, uiHeight);
    double dSquared = 0.0;
    // Relies on the decoder returning as many bytes as the picture, in the same channel order;
    // alpha errors weigh as much as colour errors.
    for (size_t i = 0; i < picture.size(); ++i)
    {
        const double dDelta = static_cast<double>(picture[i]) - static_cast<double>(decoded[i]);
        dSquared += dDelta * dDelta;
    }
    const double dMse = dSquared / static_cast<double>(picture.size());
    // An exact match would divide by zero, so it reports 99; a mean squared error of 1 gives about
    // 48.13 dB.
    const double dPsnr = dMse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / dMse) : 99.0;
    std::printf("kv_bc7bench: %ux%u, %u threads (0: one per hardware thread): %.3f s, %.1f Mtexel/s, PSNR %.2f dB\n", uiWidth,
                uiHeight, uiThreads, dSeconds, static_cast<double>(uiWidth) * uiHeight / dSeconds / 1e6, dPsnr);
    return 0;
}
