// The force steps of CParticleState, run by name each frame in the order the object script lists them.
#include "Physics/kv_ParticleNoise.h"
#include "Physics/kv_ParticleState.h"

#include <algorithm>
#include <cmath>

namespace Korvane
{
    namespace
    {
        constexpr CVector3<double> GRAVITY(0.0, -9.81, 0.0);
        // Squared so the test needs no square root: particles die within 10 units of the target.
        constexpr double KILL_DISTANCE_SQUARED = 100.0;
        constexpr double MAX_SPEED = 500.0;

        // Zero inverse mass marks a particle that forces do not move; the test also keeps
        // ApplyGravityTo from dividing by zero.
        bool IsLive(const SParticleCpu& particle) { return particle.m_bAlive != 0 && particle.m_dInverseMass > 0.0; }

        // Near the target a particle dies; true when it did.
        bool KillNearTarget(SParticleCpu& particle, const CVector3<double>& target)
        {
            if (LengthSquared(target - particle.m_Position) > KILL_DISTANCE_SQUARED)
                return false;
            particle.m_bAlive = 0;
            return true;
        }

        // The drifting sample point both noise forces start from.
        CVector3<double> NoiseSamplePoint(const SParticleCpu& particle, const CVector3<double>& camera)
        {
            // The offset grows with age, so even a particle at rest reads changing noise: at age 2
            // it is (4, 0, 0.8).
            return particle.m_Position - camera + CVector3<double>(2.0, 0.0, 0.4) * particle.m_dAge;
        }

        // Turns the velocity toward the flow direction, caps its speed, then damps it.
        void SteerAlong(CVector3<double>& velocity, const CVector3<double>& flow, double dt)
        {
            velocity += flow * (200.0 * dt);
            // The blend weight scales with the step: dt = 0.02 puts a tenth of the weight on the
            // flow.
            const CVector3<double> direction = Normalize(Lerp(Normalize(velocity), flow, 5.0 * dt));
            velocity = direction * std::min(Length(velocity), MAX_SPEED);
        }

        void ApplyGravityTo(SParticleCpu& particle)
        {
            // Adds the weight as a force, which IntegrateOne multiplies by the inverse mass again,
            // so all masses fall alike: inverse mass 0.5 adds -19.62 and accelerates by -9.81.
            if (IsLive(particle))
                particle.m_Force += GRAVITY / particle.m_dInverseMass;
        }

        void IntegrateOne(SParticleCpu& particle, double dt)
        {
            if (particle.m_bAlive == 0)
                return;
            // Velocity changes before position, so the move uses the new velocity (semi-implicit
            // Euler). From rest under gravity alone, dt = 0.1 gives a velocity of -0.981 and a
            // move of -0.0981 in the same step.
            particle.m_Velocity += particle.m_Force * (particle.m_dInverseMass * dt);
            // Forces count for one step only; left in place, gravity would pile up from frame to
            // frame.
            particle.m_Force = {};
            particle.m_Position += particle.m_Velocity * dt;
            particle.m_dAge += dt;
        }
    }

    void CParticleState::ApplyGravity()
    {
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
            ApplyGravityTo(m_pParticles[i]);
    }

    void CParticleState::Integrate(double dt)
    {
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
            IntegrateOne(m_pParticles[i], dt);
    }

    // Gives the same result as ApplyGravity followed by Integrate, in one pass, because neither
    // step reads another particle.
    void CParticleState::ApplyGravityThenIntegrate(double dt)
    {
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
        {
            ApplyGravityTo(m_pParticles[i]);
            IntegrateOne(m_pParticles[i], dt);
        }
    }

    void CParticleState::ApplyRotation(double dt)
    {
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
        {
            if (m_pParticles[i].m_bAlive == 0)
                continue;
            SParticleCpuCold& particle = m_pCold[i];
            particle.m_EulerAngles += particle.m_AngularVelocity * dt;
            const CVector3<double> half = particle.m_EulerAngles * 0.5;
            const CQuaternion<double> qX(std::sin(half.x), 0.0, 0.0, std::cos(half.x));
            const CQuaternion<double> qY(0.0, std::sin(half.y), 0.0, std::cos(half.y));
            const CQuaternion<double> qZ(0.0, 0.0, std::sin(half.z), std::cos(half.z));
            // The orientation is rebuilt from the summed angles, so rounding does not build up in
            // the quaternion. Quaternion products do not commute, so their order is part of the
            // result.
            particle.m_Rotation = qY * qX * qZ;
        }
    }

    void CParticleState::ApplyNoiseAttraction(const CVector3<double>& target, const CVector3<double>& camera, double dt)
    {
        const CVector3<double> up(0.0, 1.0, 0.0);
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
        {
            SParticleCpu& particle = m_pParticles[i];
            // The live test comes first, so a particle with zero inverse mass is not killed here.
            if (!IsLive(particle) || KillNearTarget(particle, target))
                continue;
            CVector3<double>& velocity = particle.m_Velocity;
            const CVector3<double> flow = Normalize(NoiseVector3(NoiseSamplePoint(particle, camera) * 0.8) * 0.2);
            SteerAlong(velocity, flow, dt);

            const CVector3<double> toTarget = target - particle.m_Position;
            const double distance = Length(toTarget);
            const CVector3<double> pull = Normalize(toTarget);
            // At right angles to both the pull and up, so it pushes particles sideways around the
            // target.
            const CVector3<double> swirl = Normalize(Cross(pull, up));
            velocity = (velocity + pull * (5000.0 / (distance + 10.0) * dt) + swirl * (200.0 * dt)) * (1.0 - 1.5 * dt);
            velocity = velocity - velocity * (2.0 * dt);
        }
    }

    void CParticleState::ApplyCurlNoise(const CVector3<double>& target, const CVector3<double>& camera, double dt)
    {
        for (uint32_t i = 0; i < m_uiParticleCount; ++i)
        {
            SParticleCpu& particle = m_pParticles[i];
            if (!IsLive(particle) || KillNearTarget(particle, target))
                continue;
            const CVector3<double> s = NoiseSamplePoint(particle, camera);
            CVector3<double> flow = CurlNoise3(s * 0.05);
            // Finer noise gets less weight, so the broad swirls lead and the small ones add
            // detail; normalising the sum leaves only its direction.
            flow += CurlNoise3(s * 0.2) * 0.5;
            flow += CurlNoise3(s * 0.8) * 0.2;
            flow += CurlNoise3(s * 1.5) * 0.05;
            flow = Normalize(flow);
            CVector3<double>& velocity = particle.m_Velocity;
            SteerAlong(velocity, flow, dt);
            velocity = velocity - velocity * (2.0 * dt);
        }
    }
}
