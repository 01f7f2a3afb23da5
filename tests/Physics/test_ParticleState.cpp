/*
 * Follows particle records from a count in text to the buffers a draw call reads. An emitter's
 * three strategies fill the state on Reset, which seeds the shared random generator itself; trails
 * copy points from the records into one ring per particle, and the uploads convert records and
 * trail points into float instances. A state can do without a graphics device, and most record
 * tests pass null for it. Counts are checked against a memory budget, both when the text is parsed
 * and when a state is built.
 */
#include "Core/kv_ContentBudget.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_InstanceBuffer.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_StructuredBuffer.h"
#include "Physics/kv_ColorStrategy.h"
#include "Physics/kv_ParticleRandomEngine.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Korvane;
using KorvaneTest::CParticleTest;

namespace {

// Gradient colour (one draw), a box in volume mode (three draws) and a random rotation (three draws).
void MakeDrawingEmitter(CParticleEmitter& emitter)
{
    // The casts here and in later tests depend on these keys: position key 4 must give the
    // primitive strategy, or the static_cast below is undefined behaviour.
    KorvaneTest::SetStrategies(emitter, 4, 3, 5);
    CPrimitivePositionStrategy* pPrimitive = static_cast<CPrimitivePositionStrategy*>(emitter.GetPositionStrategy());
    pPrimitive->SetShape(PRIMITIVE_SHAPE_BOX);
    pPrimitive->SetDistributionMode(DISTRIBUTION_VOLUME);
    // Shape and mode are set before this, because the cast to the box distribution holds only once
    // the box has been chosen.
    CBox<float>& box = static_cast<CDistributionBox*>(pPrimitive->GetDistribution())->GetBox();
    // The sides are 20, 40 and 60 long, all different, so mixed-up axes would show in the
    // positions.
    box.m_Min = {-10.0f, -20.0f, -30.0f};
    box.m_Max = {10.0f, 20.0f, 30.0f};
}

using ParticleStateTest = CParticleTest;

TEST_F(ParticleStateTest, TwoResetsGiveIdenticalRecords)
{
    CParticleEmitter emitter;
    MakeDrawingEmitter(emitter);
    CParticleState state(50, false, nullptr);
    state.Reset(&emitter);
    // Covers the records behind GetParticles; the cold records are kept apart and are not part of
    // this comparison.
    const size_t uiBytes = state.GetParticleCount() * sizeof(SParticleCpu);
    std::vector<uint8_t> first(uiBytes);
    std::memcpy(first.data(), state.GetParticles(), uiBytes);

    // Move the particles and disturb the generator; the next reset must not care.
    state.ApplyGravity();
    state.Integrate(0.5);
    // A single extra draw shifts the random stream. Without a fresh seed inside Reset, the second
    // set of positions would differ.
    ParticleUnitDouble();
    state.Reset(&emitter);
    EXPECT_EQ(0, std::memcmp(first.data(), state.GetParticles(), uiBytes));
    // Guards against an empty success: if all particles were the same, the comparison above would
    // say little about the draws.
    EXPECT_NE(state.GetParticle(0).m_Position, state.GetParticle(1).m_Position);
}

// Colour, position and rotation strategies draw first, then the three Euler angles and the three angular
// velocities, particle after particle, all after the reset seed 12345.
TEST_F(ParticleStateTest, DrawsComeInTheirFixedOrder)
{
    CParticleEmitter emitter;
    MakeDrawingEmitter(emitter);
    CParticleState state(3, false, nullptr);
    state.Reset(&emitter);

    // Starts the same stream again after the reset has used it, so the test can replay the draws
    // one by one.
    SeedParticleRandomEngine(12345);
    // The emitter was given no gradient, so this is the one the strategy uses by default.
    const std::vector<SGradientKey> ramp = GetGradientByName("BLACK_AND_WHITE");
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // One value for the colour, three each for position, rotation, Euler angles and spin: 13
        // per particle. The second particle therefore starts at the 14th value.
        const CVector3<float> color = CGradientColorStrategy::Evaluate(ramp, ParticleUnitFloat());
        // Each draw has a statement of its own, because C++ leaves the evaluation order of
        // function arguments open and x, y and z could otherwise swap values.
        const float x = -10.0f + ParticleUnitFloat() * 20.0f;
        const float y = -20.0f + ParticleUnitFloat() * 40.0f;
        const float z = -30.0f + ParticleUnitFloat() * 60.0f;
        // Quaternions take half the angle. A draw of 0.5 means 180 degrees, so the stored half
        // angle is about 1.5708. The constants and the order of the products matter, as the result
        // is compared exactly.
        float half[3];
        for (float& h : half)
            h = ParticleUnitFloat() * 360.0f * 3.1415927f / 180.0f * 0.5f;
        // The product of a turn about y, one about x and one about z. Quaternion products do not
        // commute, so this order is part of what is tested.
        const CQuaternion<float> rotation = CQuaternion<float>(0.0f, std::sin(half[1]), 0.0f, std::cos(half[1])) *
                                            CQuaternion<float>(std::sin(half[0]), 0.0f, 0.0f, std::cos(half[0])) *
                                            CQuaternion<float>(0.0f, 0.0f, std::sin(half[2]), std::cos(half[2]));
        // Euler angles run from 0 to a full turn. The spin is centred on zero: a draw of 0 gives
        // about -2.18 and a draw of 0.5 about 0.
        float euler[3], spin[3];
        for (float& e : euler)
            e = ParticleUnitFloat() * 6.2831855f;
        for (float& s : spin)
            s = ParticleUnitFloat() * 4.363323f - 2.1816616f;

        const SParticleCpu& particle = state.GetParticle(i);
        const SParticleCpuCold& cold = state.GetParticleCold(i);
        EXPECT_EQ(color, cold.m_Color);
        // The strategy works in floats and the record holds doubles. Widening is exact, so
        // equality can be asked for.
        EXPECT_EQ(CVector3<double>(x, y, z), particle.m_Position);
        EXPECT_EQ(particle.m_Position, cold.m_RestPosition);
        EXPECT_EQ(CQuaternion<double>(rotation.x, rotation.y, rotation.z, rotation.w), cold.m_Rotation);
        EXPECT_EQ(CVector3<double>(euler[0], euler[1], euler[2]), cold.m_EulerAngles);
        EXPECT_EQ(CVector3<double>(spin[0], spin[1], spin[2]), cold.m_AngularVelocity);
        EXPECT_EQ(0.0025, particle.m_dInverseMass);
        EXPECT_EQ(1, particle.m_bAlive);
        EXPECT_EQ(1.0f, cold.m_fAlpha);
        EXPECT_EQ(0.0, particle.m_dAge);
    }
}

TEST_F(ParticleStateTest, ResetNeedsAllThreeStrategies)
{
    struct SRow
    {
        const char* m_szName;
        int m_iPosition, m_iRotation, m_iColor;
    };
    // Each row leaves out one strategy by a key that yields none, such as 9 for the rotation,
    // while the other two are valid.
    const SRow rows[] = {
        {"no position", 0, 1, 1},
        {"no rotation", 1, 9, 1},
        {"no colour", 1, 1, 0},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CParticleEmitter emitter;
        KorvaneTest::SetStrategies(emitter, row.m_iPosition, row.m_iRotation, row.m_iColor);
        CParticleState state(4, false, nullptr);
        state.Reset(&emitter);
        // A reset that cannot run leaves the particles dead and massless, the state in which the
        // forces pass them by.
        EXPECT_EQ(0, state.GetParticle(0).m_bAlive);
        EXPECT_EQ(0.0, state.GetParticle(0).m_dInverseMass);
    }
    CParticleState state(4, false, nullptr);
    // A null emitter is allowed and ends the same way.
    state.Reset(nullptr);
    EXPECT_EQ(0, state.GetParticle(3).m_bAlive);
}

TEST_F(ParticleStateTest, TrailRingKeepsMinimumDistanceAndWrapsAt320)
{
    CParticleEmitter emitter;
    KorvaneTest::SetStrategies(emitter, 4, 1, 1); // every particle at the origin
    CParticleState state(2, true, nullptr);
    state.Reset(&emitter);
    // The second particle's ring is used, so an error in the offset into the shared block would be
    // noticed.
    SParticleTrail& trail = state.GetTrails()[1];
    SParticleCpu& particle = state.GetParticle(1);
    // One block holds the rings back to back: particle i owns the 320 points from index 320 i.
    ASSERT_EQ(state.GetTrailBufferCPU()->GetData(), static_cast<void*>(state.GetTrails()[0].m_pPoints));
    EXPECT_EQ(state.GetTrails()[0].m_pPoints + 320, trail.m_pPoints);
    EXPECT_EQ(1, trail.m_iParticle);
    // The head is the slot that the next point goes into, not the last one written.
    EXPECT_EQ(0u, trail.m_uiHead);

    particle.m_Position = {5.0, 0.0, 0.0};
    trail.AddPoint(particle, state.GetParticleCold(1), 0.2f); // first point: no distance test
    EXPECT_EQ(1u, trail.m_uiHead);
    EXPECT_EQ(5.0, trail.m_pPoints[0].m_Position.x);

    particle.m_Position = {5.1, 0.0, 0.0};
    trail.AddPoint(particle, state.GetParticleCold(1), 0.2f); // 0.1 from the last point: skipped
    EXPECT_EQ(1u, trail.m_uiHead);

    // 0.25 from the stored point at 5.0, but only 0.15 from the skipped one at 5.1. Distance is
    // measured from the last stored point, so slow movement still leaves a trail.
    particle.m_Position = {5.25, 0.0, 0.0};
    trail.AddPoint(particle, state.GetParticleCold(1), 0.2f);
    EXPECT_EQ(2u, trail.m_uiHead);
    EXPECT_EQ(5.25, trail.m_pPoints[1].m_Position.x);

    // Two points are stored already, and 318 more fill the ring. Steps of 1.0 are well over the
    // minimum of 0.2, so none is skipped.
    for (int i = 0; i < 318; ++i)
    {
        particle.m_Position.x += 1.0;
        trail.AddPoint(particle, state.GetParticleCold(1), 0.2f);
    }
    EXPECT_EQ(0u, trail.m_uiHead); // 320 points written: the ring wrapped
    trail.AddPoint(particle, state.GetParticleCold(1), 0.2f); // not moved, but slot 0 is written without a test
    EXPECT_EQ(1u, trail.m_uiHead);
    // Slot 0 held the oldest point, x = 5.0. It now holds the newest, 5.25 + 318 = 323.25.
    EXPECT_EQ(particle.m_Position.x, trail.m_pPoints[0].m_Position.x);
    // The other particle's ring is untouched.
    EXPECT_EQ(0.0, state.GetTrails()[0].m_pPoints[319].m_Position.x);
}

TEST_F(ParticleStateTest, TrailInitRoundsToFloatsAndCopiesTheColour)
{
    CParticleEmitter emitter;
    KorvaneTest::SetStrategies(emitter, 4, 1, 1);
    // Set before the reset, because that is when the colour is copied into the cold record.
    static_cast<CConstantColorStrategy*>(emitter.GetColorStrategy())->SetColor(0.25f, 0.5f, 1.0f);
    CParticleState state(1, true, nullptr);
    state.Reset(&emitter);
    SParticleCpu& particle = state.GetParticle(0);
    particle.m_Position = {0.1, 0.2, 0.3};
    // Init is called again since the position changed after the reset. It fills the whole ring,
    // which is why the last slot can be checked.
    state.GetTrails()[0].Init(0, particle, state.GetParticleCold(0), state.GetTrails()[0].m_pPoints);
    const SParticleTrailPoint& last = state.GetTrails()[0].m_pPoints[319];
    // 0.1f widened to double is about 0.1000000015, not 0.1, so this equality holds only if the
    // position went through a float.
    EXPECT_EQ(CVector3<double>(0.1f, 0.2f, 0.3f), last.m_Position);
    EXPECT_EQ(CVector3<float>(0.25f, 0.5f, 1.0f), last.m_Color);
}

TEST(ParticleCount, InstancesTextIsReadInSixtyFourBitsAndCountsPastTheBudgetAreRefused)
{
    // The limits are asked for rather than written out, so the table follows when the budget or a
    // record size changes.
    const uint32_t uiMax = CParticleState::GetMaxParticleCount(false);
    const uint32_t uiMaxTrailed = CParticleState::GetMaxParticleCount(true);
    // The rows keep only pointers into these strings, so the strings must live as long as the
    // table.
    const std::string strMax = std::to_string(uiMax);
    const std::string strMaxTrailed = std::to_string(uiMaxTrailed);
    const std::string strUnderMax = std::to_string(uiMax - 1);
    const std::string strUnderMaxTrailed = std::to_string(uiMaxTrailed - 1);
    const std::string strOverMax = std::to_string(uiMax + 1);
    const std::string strOverMaxTrailed = std::to_string(uiMaxTrailed + 1);
    struct SRow
    {
        const char* m_szText;
        bool m_bWithTrails;
        bool m_bAccepted;
        uint32_t m_uiCount;
    };
    // Leading blanks and trailing words are ignored, and text without a number counts as an
    // accepted 0. The row of twenty nines exceeds even 64 bits and must be refused, not wrapped to
    // a smaller count.
    const SRow rows[] = {
        {"600", false, true, 600},
        {"  42 particles", false, true, 42},
        {"not a number", false, true, 0},
        {"", false, true, 0},
        {"40", true, true, 40},                          // the sample's worm
        {strUnderMax.c_str(), false, true, uiMax - 1},
        {strMax.c_str(), false, true, uiMax},
        {strOverMax.c_str(), false, false, 0},
        {"4194304", false, false, 0},                    // 1.2 GB of records and buffers
        {"-1", false, false, 0},                         // atoi taken as unsigned would make this 4294967295
        {"4294967295", false, false, 0},
        {"99999999999999999999", false, false, 0},
        {strUnderMaxTrailed.c_str(), true, true, uiMaxTrailed - 1},
        {strMaxTrailed.c_str(), true, true, uiMaxTrailed},
        {strOverMaxTrailed.c_str(), true, false, 0},
        {"20000", true, false, 0},                       // about 1 GB of trails
        {"186413", true, false, 0},                      // the most whose trail block fits 32 bits: 8.6 GB
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szText);
        // Clears the text of the previous row, which could otherwise pass for a message of this
        // one.
        ClearLastMessage();
        // Neither 0 nor an expected count, so the check below proves that a refusal also writes 0.
        uint32_t uiCount = 12345;
        EXPECT_EQ(row.m_bAccepted, CParticleState::ParseParticleCount(row.m_szText, row.m_bWithTrails, uiCount, "Swarm"));
        EXPECT_EQ(row.m_uiCount, uiCount);
        const std::string strMessage = GetLastMessage();
        EXPECT_EQ(!row.m_bAccepted, strMessage.find("refused") != std::string::npos);
        if (!row.m_bAccepted)
            EXPECT_NE(std::string::npos, strMessage.find("PARTICLE_STATE Swarm")) << strMessage;
    }
}

TEST(ParticleCount, TheLargestCountFitsTheBudgetAndOneMoreDoesNot)
{
    for (const bool bWithTrails : {false, true})
    {
        SCOPED_TRACE(bWithTrails);
        const uint32_t uiMax = CParticleState::GetMaxParticleCount(bWithTrails);
        EXPECT_LE(CParticleState::GetByteSize(uiMax, bWithTrails), CONTENT_ASSET_BUDGET);
        // The count is widened before adding one, so the sum cannot wrap at 32 bits.
        EXPECT_GT(CParticleState::GetByteSize(uint64_t{uiMax} + 1, bWithTrails), CONTENT_ASSET_BUDGET);
        // Every record and every buffer is counted: 40 bytes a particle on the GPU, 72 + 2 x 40 a trail point.
        const uint64_t ullAtLeast = uint64_t{uiMax} * (sizeof(SParticleCpu) + 40 + (bWithTrails ? 320u * (72u + 80u) : 0u));
        // A lower bound, as the cold records are not in the sum. With trails the points alone take
        // 320 x 152 = 48640 bytes a particle, which is why that limit is so much lower.
        EXPECT_GE(CParticleState::GetByteSize(uiMax, bWithTrails), ullAtLeast);
    }
}

TEST(ParticleCount, StateRefusesACountItsTrailsCannotHold)
{
    ClearLastMessage();
    KorvaneTest::CRecordingGraphicsDevice device;
    // The constructor takes the number directly, without ParseParticleCount, so it has to apply
    // the limit itself.
    CParticleState state(200000, true, &device);
    EXPECT_EQ(0u, state.GetParticleCount());
    EXPECT_NE(std::string::npos, std::string(GetLastMessage()).find("refused"));
    EXPECT_EQ(nullptr, state.GetInstanceBufferGPU());
    // With no particles and no instance buffer, both uploads must simply return.
    state.UploadInstances();
    state.UploadTrails();
}

TEST(ParticleStateBuffers, StateWithoutTrailsHasOnlyTheInstanceBuffer)
{
    KorvaneTest::CRecordingGraphicsDevice device;
    CParticleState state(600, false, &device);
    ASSERT_NE(nullptr, state.GetInstanceBufferGPU());
    EXPECT_EQ("ParticleState", state.GetInstanceBufferGPU()->GetName());
    EXPECT_EQ(600u, state.GetInstanceBufferGPU()->GetElementCount());
    EXPECT_EQ(40u, state.GetInstanceBufferGPU()->GetElementStride());
    EXPECT_EQ(40u * 600u, state.GetInstanceBufferGPU()->GetDesc().m_uiByteWidth);
    // The CPU side stores whole particle records, so its size differs from the 40 bytes an
    // instance takes on the GPU.
    EXPECT_EQ(600u * sizeof(SParticleCpu), state.GetInstanceBufferCPU()->GetSize());
    EXPECT_FALSE(state.HasTrails());
    // Without trails the accessors return null rather than empty buffers, so callers have to test
    // for it.
    EXPECT_EQ(nullptr, state.GetTrailBufferCPU());
    EXPECT_EQ(nullptr, state.GetTrailBufferGPU());
    EXPECT_EQ(nullptr, state.GetTrailStructuredBufferGPU());
    EXPECT_EQ(nullptr, state.GetTrails());
}

TEST(ParticleStateBuffers, StateWithTrailsHasTheTrailBuffersAndView)
{
    KorvaneTest::CRecordingGraphicsDevice device;
    CParticleState state(10, true, &device);
    ASSERT_NE(nullptr, state.GetTrailBufferGPU());
    ASSERT_NE(nullptr, state.GetTrailStructuredBufferGPU());
    EXPECT_EQ("ParticleState_Trail", state.GetTrailBufferGPU()->GetName());
    // 10 particles x 320 points.
    EXPECT_EQ(3200u, state.GetTrailBufferGPU()->GetElementCount());
    EXPECT_EQ("StructuredBuffer_ParticleState_Trail", state.GetTrailStructuredBufferGPU()->GetName());
    EXPECT_EQ(40u, state.GetTrailStructuredBufferGPU()->GetElementStride());
    // A trail point takes 72 bytes on the CPU, where its position is in doubles, and 40 on the
    // GPU.
    EXPECT_EQ(3200u * 72u, state.GetTrailBufferCPU()->GetSize());
    EXPECT_NE(nullptr, state.GetTrailView());
    // Allocating trails and switching them on are separate: a new state has the buffers but stays
    // disabled until EnableTrails.
    EXPECT_FALSE(state.AreTrailsEnabled());
    state.EnableTrails();
    EXPECT_TRUE(state.AreTrailsEnabled());
}

TEST_F(ParticleStateTest, UploadWritesEveryParticleDeadOrAlive)
{
    KorvaneTest::CRecordingGraphicsDevice device;
    CParticleEmitter emitter;
    KorvaneTest::SetStrategies(emitter, 6, 1, 1); // the worm line: particle i at (-20 i, 0, 0)
    // Three different channel values, so swapped channels would be caught.
    static_cast<CConstantColorStrategy*>(emitter.GetColorStrategy())->SetColor(1.0f, 0.5f, 0.25f);
    CParticleState state(4, true, &device);
    state.Reset(&emitter);
    // Killed after the reset, so the record still has its position and colour, and the loop below
    // expects both for index 2 as well.
    state.GetParticle(2).m_bAlive = 0;
    state.UploadInstances();
    state.UploadTrails();

    SMappedSubresource mapped;
    ASSERT_TRUE(state.GetInstanceBufferGPU()->Map(MAP_READ, mapped, 0));
    const SParticleInstance* pInstances = static_cast<const SParticleInstance*>(mapped.m_pData);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(-20.0f * i, pInstances[i].m_Position[0]);
        // The w component of the identity rotation.
        EXPECT_EQ(1.0f, pInstances[i].m_Rotation[3]);
        EXPECT_EQ(0.25f, pInstances[i].m_Color[2]);
    }
    ASSERT_TRUE(state.GetTrailStructuredBufferGPU()->Map(MAP_READ, mapped, 0));
    const SParticleInstance* pTrail = static_cast<const SParticleInstance*>(mapped.m_pData);
    // Particle 3's ring starts at 960, so this is point 1279, its last. It holds -20 x 3 = -60
    // because the reset fills the ring with the start position.
    EXPECT_EQ(-60.0f, pTrail[3 * 320 + 319].m_Position[0]);
    EXPECT_EQ(0.5f, pTrail[3 * 320 + 319].m_Color[1]);

    // Drops the calls recorded so far, so that the count of one refers to the binding alone.
    device.ClearCalls();
    state.BindInstances(device);
    ASSERT_EQ(1u, device.GetCalls().size());
    EXPECT_NE(std::string::npos, device.GetCalls()[0].find("SetInstanceBuffer"));
}

}
