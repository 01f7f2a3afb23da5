// Times one particle frame with the forces "gravity" and "integration" through the engine's particle updater
// against a plain loop over separate arrays doing the same arithmetic on the same counts. Prints the times and,
// last, their ratio. For reading the ratio it also times a plain loop over the engine's own records: the
// difference between the two plain loops is the record layout (the 96-byte records of the fields such a frame
// touches; the rest of each particle lies in a block of its own), not the engine's code. Before the ratio it
// prints the cost per particle of the "curl_noise" and "attraction" forces.
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleStrategyRegistry.h"
#include "Physics/kv_ParticleUpdater.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Korvane;

namespace
{
    constexpr double DT = 1.0 / 60.0;
    constexpr double GRAVITY_Y = -9.81;

    using CClock = std::chrono::steady_clock;

    // The same particles as separate arrays.
    struct SPlainParticles
    {
        explicit SPlainParticles(const CParticleState& state)
        {
            const uint32_t n = state.GetParticleCount();
            for (std::vector<double>* v : {&px, &py, &pz, &vx, &vy, &vz, &fx, &fy, &fz, &inverseMass, &age})
                v->resize(n);
            alive.resize(n);
            for (uint32_t i = 0; i < n; ++i)
            {
                const SParticleCpu& p = state.GetParticle(i);
                px[i] = p.m_Position.x;
                py[i] = p.m_Position.y;
                pz[i] = p.m_Position.z;
                inverseMass[i] = p.m_dInverseMass;
                alive[i] = p.m_bAlive;
            }
        }

        void Update(double dt)
        {
            const size_t n = alive.size();
            for (size_t i = 0; i < n; ++i)
            {
                if (alive[i] == 0)
                    continue;
                if (inverseMass[i] > 0.0)
                {
                    fx[i] += 0.0 / inverseMass[i];
                    fy[i] += GRAVITY_Y / inverseMass[i];
                    fz[i] += 0.0 / inverseMass[i];
                }
                const double k = inverseMass[i] * dt;
                vx[i] += fx[i] * k;
                vy[i] += fy[i] * k;
                vz[i] += fz[i] * k;
                fx[i] = fy[i] = fz[i] = 0.0;
                px[i] += vx[i] * dt;
                py[i] += vy[i] * dt;
                pz[i] += vz[i] * dt;
                age[i] += dt;
            }
        }

        double Checksum() const { return py.empty() ? 0.0 : py.front() + py.back() + px.back(); }

        std::vector<double> px, py, pz, vx, vy, vz, fx, fy, fz, inverseMass, age;
        std::vector<uint8_t> alive;
    };

    // The same arithmetic written out over the engine's records.
    void UpdateRecords(SParticleCpu* pParticles, uint32_t uiCount, double dt)
    {
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            SParticleCpu& p = pParticles[i];
            if (p.m_bAlive == 0)
                continue;
            if (p.m_dInverseMass > 0.0)
            {
                p.m_Force.x += 0.0 / p.m_dInverseMass;
                p.m_Force.y += GRAVITY_Y / p.m_dInverseMass;
                p.m_Force.z += 0.0 / p.m_dInverseMass;
            }
            const double k = p.m_dInverseMass * dt;
            p.m_Velocity.x += p.m_Force.x * k;
            p.m_Velocity.y += p.m_Force.y * k;
            p.m_Velocity.z += p.m_Force.z * k;
            p.m_Force = {};
            p.m_Position.x += p.m_Velocity.x * dt;
            p.m_Position.y += p.m_Velocity.y * dt;
            p.m_Position.z += p.m_Velocity.z * dt;
            p.m_dAge += dt;
        }
    }

    template <class TFrame>
    double BestFrameMilliseconds(int frames, TFrame frame)
    {
        double best = 1e30;
        for (int i = 0; i < frames; ++i)
        {
            const CClock::time_point start = CClock::now();
            frame();
            const std::chrono::duration<double, std::milli> elapsed = CClock::now() - start;
            best = std::min(best, elapsed.count());
        }
        return best;
    }
}

int main()
{
    RegisterParticleStrategies();
    CParticleEmitter emitter;
    emitter.SetPositionStrategy(6); // a line of particles 20 apart
    emitter.SetRotationStrategy(1);
    emitter.SetColorStrategy(1);

    double totalParticles = 0.0;
    double totalPlain = 0.0;
    double checksum = 0.0;
    for (const uint32_t uiCount : {100000u, 1000000u})
    {
        CParticleState state(uiCount, false, nullptr);
        state.Reset(&emitter);
        SPlainParticles plain(state);
        CParticleState records(uiCount, false, nullptr);
        records.Reset(&emitter);
        CParticleUpdater updater;
        updater.AddForceName("gravity");
        updater.AddForceName("integration");
        const CVector3<double> camera(0.0, 0.0, -500.0);
        const int frames = uiCount >= 1000000u ? 30 : 200;

        // Interleaved rounds, so that a busy moment on the machine hits both sides alike.
        double particleMs = 1e30;
        double plainMs = 1e30;
        double recordsMs = 1e30;
        for (int round = 0; round < 3; ++round)
        {
            particleMs = std::min(particleMs, BestFrameMilliseconds(frames, [&] { updater.Update(state, camera, DT); }));
            plainMs = std::min(plainMs, BestFrameMilliseconds(frames, [&] { plain.Update(DT); }));
            recordsMs = std::min(recordsMs, BestFrameMilliseconds(frames, [&] { UpdateRecords(records.GetParticles(), uiCount, DT); }));
        }
        checksum += state.GetParticle(uiCount - 1).m_Position.y + plain.Checksum() + records.GetParticle(0).m_Position.y;
        std::printf("%8u particles: particle state %8.3f ms, plain arrays %8.3f ms, plain loop over the records %8.3f ms"
                    " per frame (best of %d; ratio %.2f)\n",
                    uiCount, particleMs, plainMs, recordsMs, 3 * frames, particleMs / plainMs);
        totalParticles += particleMs;
        totalPlain += plainMs;
    }
    // The noise forces: one frame of each on 100,000 particles (they also steer, so the particles are
    // re-emitted before every frame and every frame does the same work), as the cost per particle.
    for (const char* szForce : {"curl_noise", "attraction"})
    {
        constexpr uint32_t NOISE_PARTICLES = 100000u;
        CParticleState state(NOISE_PARTICLES, false, nullptr);
        CParticleUpdater updater;
        updater.AddForceName(szForce);
        const CVector3<double> camera(0.0, 0.0, -500.0);
        double forceMs = 1e30;
        for (int frame = 0; frame < 10; ++frame)
        {
            state.Reset(&emitter);
            forceMs = std::min(forceMs, BestFrameMilliseconds(1, [&] { updater.Update(state, camera, DT); }));
        }
        checksum += state.GetParticle(NOISE_PARTICLES - 1).m_Velocity.x;
        std::printf("%-10s force: %8.3f ms per frame of %u particles, %.1f ns per particle (best of 10)\n", szForce, forceMs,
                    NOISE_PARTICLES, forceMs * 1e6 / NOISE_PARTICLES);
    }
    std::printf("particles: %.3f ms\nplain: %.3f ms\n(checksum %.3f)\n", totalParticles, totalPlain, checksum);
    std::printf("particles/plain ratio: %.2f\n", totalParticles / totalPlain);
    return 0;
}
