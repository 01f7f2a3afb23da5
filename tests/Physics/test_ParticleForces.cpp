/*
 * Steps small particle states through forces, solvers and noise, and compares the outcome with
 * numbers worked out in the tests. A state is first filled from an emitter; then a test either
 * calls the state's own force methods or lets a CParticleUpdater run named forces and solvers over
 * it. Solvers work on the same records, and two of them also share data with a position strategy.
 * Random values come from one shared generator, so a test that predicts them must reseed it and
 * draw in the same order as the code under test.
 */
#include "Physics/kv_Distribution.h"
#include "Physics/kv_ParticleNoise.h"
#include "Physics/kv_ParticleRandomEngine.h"
#include "Physics/kv_ParticleSolver.h"
#include "Physics/kv_ParticleTestSupport.h"
#include "Physics/kv_ParticleUpdater.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <limits>

using namespace Korvane;
using KorvaneTest::CParticleTest;

namespace {

// Particles on the worm line, at rest, with the identity rotation and white colour.
class ParticleForcesTest : public CParticleTest
{
protected:
    void Emit(CParticleState& state)
    {
        // Position key 6 puts particle i at (-20 i, 0, 0), so particles 1 and 2 start at x = -20
        // and x = -40. Expected positions below are built on that.
        KorvaneTest::SetStrategies(m_Emitter, 6, 1, 1);
        state.Reset(&m_Emitter);
    }

    // A member rather than a local of Emit, because a test may hand the same emitter to the
    // updater later.
    CParticleEmitter m_Emitter;
    // Each Update needs a camera position, but no expected value in these tests is computed from
    // it.
    const CVector3<double> m_Camera{0.0, 0.0, -500.0};
};

TEST_F(ParticleForcesTest, ForcesRunBeforeSolversWhateverTheOrderGiven)
{
    CParticleState state(3, false, nullptr);
    Emit(state);
    CParticleUpdater updater;
    updater.AddSolver(new CParticleExplodeSolver()); // listed first
    updater.AddForceName("gravity");
    updater.AddForceName("integration");
    // Resets through the updater, since the solver is held there and not by the state.
    updater.ResetParticles(state, &m_Emitter);
    // One step of 0.1 stays well short of 0.95, the time up to which the explode solver holds
    // particles at rest.
    updater.Update(state, m_Camera, 0.1);
    // Integration moved the particle and gave it a velocity; the explode solver then put it back at rest.
    const SParticleCpu& particle = state.GetParticle(1);
    // 9.81 x 0.1 = 0.981. The solver rewrites the position but leaves this velocity alone.
    EXPECT_NEAR(-0.981, particle.m_Velocity.y, 1e-12);
    // Had the solver run first, integration would have left y at -0.0981 and this exact comparison
    // would fail.
    EXPECT_EQ(state.GetParticleCold(1).m_RestPosition, particle.m_Position);
}

TEST_F(ParticleForcesTest, GravityAndIntegrationFallAtNinePointEightOne)
{
    CParticleState state(2, false, nullptr);
    Emit(state);
    CParticleUpdater updater;
    updater.AddForceName("GRAVITY"); // names ignore case
    // An unknown name between two known ones must not disturb the result.
    updater.AddForceName("no such force");
    updater.AddForceName("Integration");
    // Ten steps of 0.1 add up to one second, hence a final speed of 9.81 and an age of 1.
    for (int i = 0; i < 10; ++i)
        updater.Update(state, m_Camera, 0.1);
    const SParticleCpu& particle = state.GetParticle(1);
    EXPECT_NEAR(-9.81, particle.m_Velocity.y, 1e-9);
    // Semi-implicit steps: 0.1^2 x 9.81 x (1 + 2 + ... + 10).
    EXPECT_NEAR(-0.0981 * 55.0, particle.m_Position.y, 1e-9);
    // Gravity acts along y alone, so x keeps its emitted value.
    EXPECT_NEAR(-20.0, particle.m_Position.x, 1e-12);
    EXPECT_NEAR(1.0, particle.m_dAge, 1e-12);
    // The force has to be back at zero after a step. If it were carried over, gravity would pile
    // up and the speed would grow faster than linearly.
    EXPECT_EQ(CVector3<double>(), particle.m_Force);
}

TEST_F(ParticleForcesTest, GravityThenIntegrationInOnePassMatchesTwoPasses)
{
    CParticleEmitter emitter;
    KorvaneTest::SetStrategies(emitter, 6, 3, 2);
    CParticleState twoPasses(64, false, nullptr);
    twoPasses.Reset(&emitter);
    // Kills particles 0, 5, 10 and so on; the next loop makes 1, 8, 15 and so on massless.
    // Particles 15 and 50 are both, so the comparison covers each combination of the two flags.
    for (uint32_t i = 0; i < 64; i += 5)
        twoPasses.GetParticle(i).m_bAlive = 0;
    for (uint32_t i = 1; i < 64; i += 7)
        twoPasses.GetParticle(i).m_dInverseMass = 0.0;
    CParticleState onePass(64, false, nullptr);
    // This state is never reset itself. Copying the records makes both runs start from identical
    // bytes, including the flags set above.
    std::memcpy(onePass.GetParticles(), twoPasses.GetParticles(), 64 * sizeof(SParticleCpu));

    CParticleUpdater updater; // merges the adjacent pair
    updater.AddForceName("gravity");
    updater.AddForceName("integration");
    // Merging affects how the pair is run, not the list of names, which still reports both.
    EXPECT_EQ(2u, updater.GetForceNames().size());
    for (int frame = 0; frame < 5; ++frame)
    {
        // Gravity must come first: integration uses the force gathered in the same step, so the
        // other order would lag one step behind.
        twoPasses.ApplyGravity();
        twoPasses.Integrate(1.0 / 60.0);
        updater.Update(onePass, m_Camera, 1.0 / 60.0);
    }
    // A comparison of bytes allows no tolerance, so the merged loop must round exactly as the two
    // separate loops do. An algebraically equal rewrite can already fail here.
    EXPECT_EQ(0, std::memcmp(onePass.GetParticles(), twoPasses.GetParticles(), 64 * sizeof(SParticleCpu)));
}

TEST_F(ParticleForcesTest, ForcesSkipParticlesTheyDoNotActOn)
{
    CParticleState state(3, false, nullptr);
    Emit(state);
    state.GetParticle(1).m_dInverseMass = 0.0; // massless: no gravity, but still integrated
    state.GetParticle(2).m_bAlive = 0;         // dead: nothing moves it
    // Both particles get the same velocity, so a difference in movement can come only from their
    // flags.
    state.GetParticle(1).m_Velocity = {1.0, 0.0, 0.0};
    state.GetParticle(2).m_Velocity = {1.0, 0.0, 0.0};
    state.ApplyGravity();
    state.Integrate(1.0);
    // -20 + 1 x 1 = -19, with y still 0 because gravity passed the massless particle by. The dead
    // one stays at -40 and does not age.
    EXPECT_EQ(CVector3<double>(-19.0, 0.0, 0.0), state.GetParticle(1).m_Position);
    EXPECT_EQ(CVector3<double>(-40.0, 0.0, 0.0), state.GetParticle(2).m_Position);
    EXPECT_EQ(0.0, state.GetParticle(2).m_dAge);
}

TEST_F(ParticleForcesTest, ParticleNearTheTargetDiesAtItsNextNoiseStep)
{
    // The three steering forces share the rule that a particle close to the target dies, so one
    // body checks them all.
    const char* names[] = {"attraction", "perlin_noise", "curl_noise"};
    for (const char* szName : names)
    {
        SCOPED_TRACE(szName);
        CParticleState state(2, false, nullptr);
        Emit(state);
        // A reference into the state's records, so the checks below read what each update wrote.
        SParticleCpu& near = state.GetParticle(0);
        near.m_Position = CParticleUpdater::TARGET + CVector3<double>(9.0, 0.0, 0.0);
        // With this velocity an integration step of 0.1 would shift y by 0.3, so a wrongly
        // integrated particle would show up.
        near.m_Velocity = {0.0, 3.0, 0.0};
        SParticleCpu& far = state.GetParticle(1);

        CParticleUpdater updater;
        updater.AddForceName(szName);
        // Listed after the steering force, so the particle is already dead when integration
        // reaches it in the same step.
        updater.AddForceName("integration");
        updater.Update(state, m_Camera, 0.1);
        EXPECT_EQ(0, near.m_bAlive);
        EXPECT_EQ(CVector3<double>(0.0, 3.0, 0.0), near.m_Velocity); // not steered
        // Integration of the same step passes it by too: it stays where it died.
        EXPECT_EQ(CParticleUpdater::TARGET + CVector3<double>(9.0, 0.0, 0.0), near.m_Position);
        EXPECT_EQ(1, far.m_bAlive);
        // This particle was emitted at rest, so any velocity it has now was given by the force.
        // The next check holds its speed to at most 500.
        EXPECT_NE(CVector3<double>(), far.m_Velocity);
        EXPECT_LE(Length(far.m_Velocity), 500.0);
        // A dead particle is neither steered nor integrated any more.
        const CVector3<double> deadPosition = near.m_Position;
        updater.Update(state, m_Camera, 0.1);
        EXPECT_EQ(deadPosition, near.m_Position);
    }
}

TEST_F(ParticleForcesTest, RotationTurnsByTheSpinAboutYThenXThenZ)
{
    CParticleState state(1, false, nullptr);
    Emit(state);
    SParticleCpuCold& particle = state.GetParticleCold(0);
    // A reset draws random Euler angles, so they are cleared to give the turn a known start.
    particle.m_EulerAngles = {0.0, 0.0, 0.0};
    particle.m_AngularVelocity = {1.0, 2.0, 3.0};
    state.ApplyRotation(0.5);
    EXPECT_EQ(CVector3<double>(0.5, 1.0, 1.5), particle.m_EulerAngles);
    // Half a second at spin (1, 2, 3) gives the angles (0.5, 1, 1.5). The stored rotation must
    // equal the quaternion made from those summed angles.
    const CQuaternion<double> expected = QuaternionRotationRollPitchYaw(0.5, 1.0, 1.5);
    EXPECT_NEAR(expected.x, particle.m_Rotation.x, 1e-12);
    EXPECT_NEAR(expected.y, particle.m_Rotation.y, 1e-12);
    EXPECT_NEAR(expected.z, particle.m_Rotation.z, 1e-12);
    EXPECT_NEAR(expected.w, particle.m_Rotation.w, 1e-12);
}

// --- Solvers -----------------------------------------------------------------------------------------------

TEST_F(ParticleForcesTest, ExplodeSolverRestsUntilItsDelayThenFollowsItsFormula)
{
    CParticleState state(20, false, nullptr);
    Emit(state);
    CParticleExplodeSolver solver;
    solver.Reset(state);

    // Reseeding with 20 and drawing a direction, then a speed, for each particle replays what
    // Reset stored. A swapped or additional draw in the solver would shift the values that follow.
    SeedParticleRandomEngine(20);
    CRandomNormalizedVectorDouble3 directions;
    CRandomDouble speeds(330.0, 370.0);
    for (uint32_t i = 0; i < state.GetParticleCount(); ++i)
    {
        const SParticleCpuCold& particle = state.GetParticleCold(i);
        EXPECT_EQ(directions.Generate(), particle.m_ExplodeDirection);
        EXPECT_EQ(speeds.Generate(), particle.m_dExplodeSpeed);
        EXPECT_GE(particle.m_dExplodeSpeed, 330.0);
        EXPECT_LT(particle.m_dExplodeSpeed, 370.0);
    }
    // A round speed replaces the drawn one so that the distances in the table can be written out.
    state.GetParticleCold(3).m_dExplodeSpeed = 350.0;
    state.GetParticle(3).m_bAlive = 0; // the solver moves dead particles too

    struct SRow
    {
        double m_dElapsed;
        double m_dDistance; // from rest, for speed 350
    };
    // The rows fit distance = speed x s x (1 + s / 2) with s = (t - 0.95) / 0.35, and zero before
    // 0.95. For t = 1.3, s is 1 and the distance 350 x 1.5 = 525. Times must rise from row to row,
    // as the loop passes differences.
    const SRow rows[] = {
        {0.5, 0.0},
        {0.94, 0.0},
        {0.95, 0.0},
        {1.125, 350.0 * 0.5 * 1.25},
        {1.3, 525.0},
        {1.65, 350.0 * 2.0 * 2.0},
    };
    double elapsed = 0.0;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_dElapsed);
        // The solver computes the position from the rest position and the elapsed time, so this
        // far-off value must leave no trace.
        state.GetParticle(3).m_Position = {1e6, 0.0, 0.0}; // wherever the forces left it
        // The solver adds up time itself, so it gets the gap since the last row, for example 0.94
        // - 0.5 = 0.44 for the second.
        solver.Update(state, row.m_dElapsed - elapsed);
        elapsed = row.m_dElapsed;
        const SParticleCpu& particle = state.GetParticle(3);
        const SParticleCpuCold& cold = state.GetParticleCold(3);
        EXPECT_NEAR(row.m_dDistance, Length(particle.m_Position - cold.m_RestPosition), 1e-9);
        const CVector3<double> expected = cold.m_RestPosition + cold.m_ExplodeDirection * row.m_dDistance;
        EXPECT_NEAR(expected.x, particle.m_Position.x, 1e-9);
        EXPECT_NEAR(expected.z, particle.m_Position.z, 1e-9);
    }
}

TEST_F(ParticleForcesTest, TentacleSolverWavesTheFirst1200ParticlesOnly)
{
    CParticleTentacleSolver solver;
    CParticleEmitter emitter;
    KorvaneTest::SetStrategies(emitter, 5, 1, 1);
    // The set is shared before the state is reset, so the strategy already has it when asked for
    // positions.
    ASSERT_TRUE(solver.ShareWith(emitter.GetPositionStrategy()));
    CParticleState state(1300, false, nullptr);
    state.Reset(&emitter);
    const STentacleSet& set = *solver.GetTentacleSet();
    solver.Update(state, 0.25);
    // The first particle, one inside the second tentacle and the last one that is waved.
    for (uint32_t i : {0u, 205u, 1199u})
    {
        SCOPED_TRACE(i);
        const STentacle& tentacle = set.m_Tentacles[i / 200];
        // Particle 205 is link 5 of tentacle 1, so its phase is 2.25 + 5 x 0.2 = 3.25.
        const double phase = 9.0 * 0.25 + (i % 200) * 0.2;
        const CVector3<double> expected =
            set.m_BasePoints[i] + tentacle.m_Tangent * (std::sin(phase) * 4.0) + tentacle.m_Bitangent * (std::cos(0.8 * phase) * 4.0);
        EXPECT_NEAR(0.0, Length(expected - state.GetParticle(i).m_Position), 1e-9);
    }
    // 6 tentacles of 200 links end at index 1199. Particles beyond that stay at the origin.
    EXPECT_EQ(CVector3<double>(), state.GetParticle(1200).m_Position);
    EXPECT_EQ(CVector3<double>(), state.GetParticle(1299).m_Position);
}

TEST_F(ParticleForcesTest, WormSolverLeadsWithTheHeadAndKeepsLinksEighteenLong)
{
    CParticleState state(5, false, nullptr);
    Emit(state);
    CParticleWormSolver solver;
    solver.Update(state, 0.5);
    const double t = 0.5;
    // At t = 0.5 the angle is about 1.049, the radius about 157.4 and the height 30.
    const double angle = std::sin(3.0 * t) * 0.3 + t * 1.5;
    const double radius = (std::sin(0.5 * t) * 0.2 + 1.0) * 150.0;
    const CVector3<double> head(radius * std::cos(angle), radius * std::sin(angle), t * 60.0);
    EXPECT_NEAR(0.0, Length(head - state.GetParticle(0).m_Position), 1e-9);
    // Neighbours were emitted 20 apart, so a distance of 18 shows that the solver pulled each link
    // up to the one before it.
    for (uint32_t i = 1; i < 5; ++i)
        EXPECT_NEAR(18.0, Length(state.GetParticle(i).m_Position - state.GetParticle(i - 1).m_Position), 1e-9);
}

TEST(ParticleSolvers, SharedDataGoesOnlyToTheStrategyOfTheSolversClass)
{
    // Worm and tentacle strategies report the same type code; the hand-over tells them apart by class.
    CPositionStrategyTentacle tentacle;
    CPositionStrategyWorm worm;
    CMengerSpongePositionStrategy sponge;
    CParticleWormSolver wormSolver;
    CParticleTentacleSolver tentacleSolver;
    // The premise of the test: if the type codes differed, the refusals below would not prove that
    // the class is what decides.
    ASSERT_EQ(tentacle.GetType(), worm.GetType());

    // A refused hand-over returns false and must also leave the strategy without data.
    EXPECT_FALSE(wormSolver.ShareWith(&tentacle));
    EXPECT_EQ(nullptr, tentacle.GetSharedData());
    EXPECT_FALSE(tentacleSolver.ShareWith(&worm));
    EXPECT_EQ(nullptr, worm.GetSharedData());
    EXPECT_FALSE(tentacleSolver.ShareWith(&sponge));
    EXPECT_FALSE(wormSolver.ShareWith(nullptr));

    EXPECT_TRUE(wormSolver.ShareWith(&worm));
    // The pointers are equal: solver and strategy look at one object, not at two copies.
    EXPECT_EQ(wormSolver.GetSharedData(), worm.GetSharedData());
    EXPECT_TRUE(tentacleSolver.ShareWith(&tentacle));
    EXPECT_EQ(tentacleSolver.GetTentacleSet(), tentacle.GetSharedData());
}

// --- Noise -------------------------------------------------------------------------------------------------

TEST(ParticleNoise, FadeFixesZeroHalfAndOne)
{
    // Exact comparisons, as rounding at the ends would keep a blend from landing exactly on one of
    // its two values.
    EXPECT_EQ(0.0f, Fade(0.0f));
    EXPECT_EQ(0.5f, Fade(0.5f));
    EXPECT_EQ(1.0f, Fade(1.0f));
}

TEST(ParticleNoise, LatticeHashWrapsAt32BitsAndStaysInRange)
{
    // The extremes overflow every product: in 32-bit unsigned arithmetic that is defined (UBSan watches).
    const int32_t values[] = {0, 1, -1, 7, -12345, 1 << 20, INT32_MAX, INT32_MIN};
    // Eight values on each axis make 512 triples, including those where all three coordinates are
    // extremes.
    for (int32_t x : values)
        for (int32_t y : values)
            for (int32_t z : values)
            {
                const float h = LatticeHash(x, y, z);
                ASSERT_GE(h, -1.0f) << x << " " << y << " " << z;
                ASSERT_LE(h, 1.0f) << x << " " << y << " " << z;
            }
    // The hash must depend on its arguments alone, yet a step of one along an axis has to change
    // it.
    EXPECT_EQ(LatticeHash(3, -4, 5), LatticeHash(3, -4, 5));
    EXPECT_NE(LatticeHash(3, -4, 5), LatticeHash(3, -4, 6));
}

// The curl at a few points, to the bit: the flow of every noise force, and so every particle path, rests on it.
TEST(ParticleNoise, CurlNoiseKeepsItsValuesToTheBit)
{
    struct SCase
    {
        const char* m_szName;
        CVector3<double> m_Point;
        CVector3<double> m_Curl;
    };
    // Hexadecimal floats state an exact binary value, so no decimal rounding gets in: 0x1.4p+1 is
    // 1.25 x 2 = 2.5.
    const SCase cases[] = {
        {"origin", {0x0p+0, 0x0p+0, 0x0p+0}, {-0x1.4a31c8p-1, 0x1.08e6cap-3, -0x1.163856p-2}},
        {"fractions", {0x1.7ae147ae147aep-2, -0x1.4p+0, 0x1.4p+1}, {0x1.4fb3dep-1, -0x1.ff7fd6p-3, 0x1.852354p-2}},
        {"halves and eighths", {0x1.98p+3, 0x1.9p+1, -0x1.ep+2}, {0x1.06347p-3, 0x1.21015ep-1, -0x1.13ffecp-3}},
        {"negative and tiny", {-0x1.9133333333333p+6, 0x1.bc66666666666p+5, 0x1.0624dd2f1a9fcp-10}, {0x1.2eaee2p-2, 0x1.21466p-5, -0x1.49df54p-2}},
        {"far", {0x1.34ap+10, -0x1.8p-1, 0x1.884p+6}, {-0x1.060206p-5, -0x1.69952ep-1, 0x1.40cc24p-3}},
    };
    for (const SCase& c : cases)
    {
        const CVector3<double> curl = CurlNoise3(c.m_Point);
        // Compared without tolerance, so even reordering a sum inside the noise can fail this
        // test.
        EXPECT_EQ(c.m_Curl.x, curl.x) << c.m_szName;
        EXPECT_EQ(c.m_Curl.y, curl.y) << c.m_szName;
        EXPECT_EQ(c.m_Curl.z, curl.z) << c.m_szName;
    }
}

TEST(ParticleNoise, ValueNoiseMeetsTheLatticeAtWholeCoordinates)
{
    EXPECT_EQ(static_cast<double>(LatticeHash(2, -3, 7)), ValueNoise3({2.0, -3.0, 7.0}));
    EXPECT_EQ(static_cast<double>(LatticeHash(-1, 0, 0)), ValueNoise3({-1.0, 0.0, 0.0}));
    // Far away, and not a number at all: still finite, no undefined conversion.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 4.0e9 is already beyond a signed 32-bit integer and 1e300 beyond a 64-bit one. Converting
    // such a double, or a NaN, straight to an integer is undefined in C++.
    const CVector3<double> points[] = {{1e12, -1e15, 3.5}, {4.0e9, -3.0e9, 1.0}, {nan, 0.0, 0.0}, {1e300, 0.0, -1e300}};
    for (const CVector3<double>& p : points)
    {
        const double v = ValueNoise3(p);
        // For the NaN point any result is accepted; that row is there to exercise the conversion.
        EXPECT_TRUE(std::isfinite(v) || std::isnan(p.x));
        const CVector3<double> curl = CurlNoise3(p);
        EXPECT_TRUE(std::isfinite(curl.x) || std::isnan(p.x));
    }
    for (double x = -3.0; x < 3.0; x += 0.37)
    {
        // The three coordinates move together, so the samples fall between lattice points on
        // several axes at once. The result must keep the -1 to 1 range of the lattice hash.
        const double v = FractalNoise3({x, 0.5 * x, 1.0 - x});
        EXPECT_LE(std::fabs(v), 1.0);
    }
}

}
