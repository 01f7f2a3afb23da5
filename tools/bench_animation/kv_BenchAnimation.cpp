// Times one animation frame of 10,000 envelope drivers of 1,000 linear keys each: every driver is evaluated
// once per frame, the frames spread over the whole span of the keys so that early and late keys are read
// alike. Prints the time per frame and, last, "per driver: X ns".
#include "Animation/kv_Envelope.h"
#include "Animation/kv_Key.h"
#include "Scene/kv_EnvelopeVariableDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Korvane;

namespace
{
    constexpr uint32_t DRIVERS = 10000;
    constexpr uint32_t KEYS = 1000;
    constexpr double KEY_STEP = 0.1; // seconds between keys
    constexpr int FRAMES = 20;

    using CClock = std::chrono::steady_clock;
}

int main()
{
    std::vector<std::unique_ptr<CEnvelopeVariableDriver>> drivers;
    drivers.reserve(DRIVERS);
    for (uint32_t d = 0; d < DRIVERS; ++d)
    {
        CEnvelope* pEnvelope = new CEnvelope();
        pEnvelope->SetPostBehaviour(ENVELOPE_BEHAVIOUR_HOLD);
        for (uint32_t k = 0; k < KEYS; ++k)
            pEnvelope->AddKey(new CKey(KEY_TYPE_LINEAR, k * KEY_STEP, static_cast<float>((k * 7 + d) % 13)));
        drivers.push_back(std::make_unique<CEnvelopeVariableDriver>(pEnvelope));
    }

    const double dSpan = (KEYS - 1) * KEY_STEP;
    double bestMs = 1e30;
    double totalMs = 0.0;
    double checksum = 0.0;
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        // Each driver at its own time in the frame, as drivers of different layers and offsets would be.
        const double t = dSpan * (frame + 0.5) / FRAMES;
        const CClock::time_point start = CClock::now();
        float sum = 0.0f;
        for (uint32_t d = 0; d < DRIVERS; ++d)
            sum += drivers[d]->Evaluate(t + (d % 16) * 0.013);
        const std::chrono::duration<double, std::milli> elapsed = CClock::now() - start;
        bestMs = std::min(bestMs, elapsed.count());
        totalMs += elapsed.count();
        checksum += sum;
    }
    std::printf("%u drivers of %u keys: %.3f ms per frame (mean of %d frames over the keys' span; best %.3f ms)\n", DRIVERS,
                KEYS, totalMs / FRAMES, FRAMES, bestMs);
    std::printf("(checksum %.3f)\n", checksum);
    std::printf("per driver: %.1f ns\n", totalMs / FRAMES * 1e6 / DRIVERS);
    return 0;
}
