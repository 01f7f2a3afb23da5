/*
 * Checks the components that move an object by writing to its local transform: an orbit, a look-at
 * toward the origin and a shake. Each is first updated alone with chosen time steps and compared
 * with values worked out by hand. The last test attaches all three to one object, where each
 * builds on the transform the one before it left. Shake offsets are added to the position, so they
 * pile up from frame to frame.
 */
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Korvane;

namespace
{
    constexpr float PI = 3.14159265f;

    class Motions : public ::testing::Test
    {
    protected:
        CTransform& Local() { return *m_Object.GetLocalTransform(); }

        CObject3D m_Object{nullptr, nullptr, false};
    };

    TEST_F(Motions, OrbitPlacesItsObjectOnARisingCircle)
    {
        COrbitMotionComponent* pOrbit = new COrbitMotionComponent(&m_Object);
        m_Object.SetOrbitMotionComponent(pOrbit);
        pOrbit->Update(0.016);
        // At angle 0 the circle of radius 5 gives x = 5 and z = 0, with a base height of 6.
        EXPECT_EQ(Local().GetPosition(), CVector3<float>(5, 6, 0));

        // Setting the angle by hand keeps the second position independent of the first update. A
        // quarter turn swaps x and z to 0 and 5 and lifts the object by 7 * PI.
        pOrbit->GetAngle().SetValue(PI / 2.0f);
        pOrbit->Update(0.016);
        EXPECT_NEAR(Local().GetPositionX(), 0.0f, 1e-5f);
        EXPECT_NEAR(Local().GetPositionY(), 6.0f + 7.0f * PI, 1e-4f);
        EXPECT_NEAR(Local().GetPositionZ(), 5.0f, 1e-5f);
        EXPECT_TRUE(Local().IsDirty());
    }

    TEST_F(Motions, LookAtTurnsTowardTheOriginAndStaysStillAtIt)
    {
        CLookAtComponent lookAt(&m_Object);
        Local().SetPosition(0, 0, -10);
        lookAt.Update(0.016);
        EXPECT_NEAR(Local().GetRotationX(), 0.0f, 1e-6f);
        EXPECT_NEAR(Local().GetRotationY(), 0.0f, 1e-6f);
        // From x = 10 the direction to the origin is (-1, 0, 0), so the yaw is atan2(-1, 0) = -PI
        // / 2. From y = 10 it points straight down, which is a pitch of +PI / 2.
        Local().SetPosition(10, 0, 0);
        lookAt.Update(0.016);
        EXPECT_NEAR(Local().GetRotationY(), -PI / 2.0f, 1e-5f);
        Local().SetPosition(0, 10, 0);
        lookAt.Update(0.016);
        EXPECT_NEAR(Local().GetRotationX(), PI / 2.0f, 1e-5f);
        // At the target the direction is zero: no rotation.
        Local().SetPosition(0, 0, 0);
        lookAt.Update(0.016);
        EXPECT_EQ(Local().GetRotation(), CVector3<float>(0, 0, 0));
    }

    TEST(ShakeEnvelope, BeatRisesThenFalls)
    {
        struct SRow
        {
            int m_iType;
            float m_fX;
            float m_fEnvelope;
        };
        // The second column is the fraction of the shake's duration. A beat rises as 5x, so 0.1
        // gives 0.5, and from 0.2 on it falls as 1 - x, which makes it jump from nearly 1 to 0.8
        // there. The explosion row is exp(-3x) * sin(20x) at 0.1. An unknown type gives 0.
        const SRow rows[] = {
            {SHAKE_TYPE_BEAT, 0.0f, 0.0f},     {SHAKE_TYPE_BEAT, 0.1f, 0.5f},  {SHAKE_TYPE_BEAT, 0.199f, 0.995f},
            {SHAKE_TYPE_BEAT, 0.2f, 0.8f},     {SHAKE_TYPE_BEAT, 1.0f, 0.0f},  {SHAKE_TYPE_EXPLOSION, 0.0f, 0.0f},
            {SHAKE_TYPE_EXPLOSION, 0.1f, std::exp(-0.3f) * std::sin(2.0f)}, {SHAKE_TYPE_GLITCH, 0.01f, 1.0f},
            {SHAKE_TYPE_GLITCH, 0.05f, 0.0f},  {7, 0.5f, 0.0f},
        };
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(::testing::Message() << row.m_iType << " at " << row.m_fX);
            EXPECT_NEAR(ShakeEnvelope(row.m_iType, row.m_fX), row.m_fEnvelope, 1e-5f);
        }
        // The duration is a float widened to double, so the plain double 0.8 would not compare
        // equal.
        EXPECT_DOUBLE_EQ(GetShakeParameters(SHAKE_TYPE_EXPLOSION).m_dDuration, double(0.8f));
        EXPECT_DOUBLE_EQ(GetShakeParameters(0).m_dDuration, 0.0);
    }

    TEST_F(Motions, BeatActsUntilItsDurationAndIsThenRemoved)
    {
        CShakeComponent shake(&m_Object);
        shake.AddBeat(1.0f);
        ASSERT_EQ(shake.GetEvents().size(), 1u);
        // 0.03 s into a 0.3 s beat the envelope is 0.5.
        shake.Update(0.03);
        const float t = 0.03f;
        // Each axis has its own frequency, applied to the seconds elapsed and scaled by the
        // envelope; rotations are scaled by a further 0.15.
        EXPECT_NEAR(Local().GetPositionX(), std::sin(t * 15.0f) * 0.5f, 1e-5f);
        EXPECT_NEAR(Local().GetPositionY(), std::sin(t * 18.0f) * 0.5f, 1e-5f);
        EXPECT_NEAR(Local().GetPositionZ(), std::sin(t * 12.0f) * 0.5f, 1e-5f);
        EXPECT_NEAR(Local().GetRotationX(), std::sin(t * 12.0f) * 0.5f * 0.15f, 1e-6f);
        EXPECT_NEAR(Local().GetRotationY(), std::sin(t * 14.0f) * 0.5f * 0.15f, 1e-6f);
        EXPECT_EQ(Local().GetRotationZ(), 0.0f);
        ASSERT_EQ(shake.GetEvents().size(), 1u);

        // Still acting at 0.27 s; the update that takes it past 0.3 s removes it without moving anything.
        shake.Update(0.24);
        EXPECT_EQ(shake.GetEvents().size(), 1u);
        const CVector3<float> before = Local().GetPosition();
        shake.Update(0.04);
        EXPECT_TRUE(shake.GetEvents().empty());
        EXPECT_EQ(Local().GetPosition(), before);
    }

    TEST_F(Motions, ShakeMarksTheTransformOfAStaticObjectChanged)
    {
        CShakeComponent shake(&m_Object);
        // Clears the dirty flag, so that a later true can only come from the shake.
        Local().Update();
        ASSERT_FALSE(Local().IsDirty());
        shake.Update(0.01);
        EXPECT_FALSE(Local().IsDirty()); // nothing to shake
        shake.AddExplosion(1.0f);
        // 0.05 s of 0.8 s is a fraction of 0.0625, where exp(-0.1875) * sin(1.25) is well away
        // from 0, so the object does move.
        shake.Update(0.05);
        EXPECT_TRUE(Local().IsDirty());
    }

    TEST_F(Motions, DisplacementsAccumulateAndUseTheRunningSum)
    {
        CShakeComponent shake(&m_Object);
        shake.AddBeat(1.0f);
        shake.AddBeat(2.0f);
        shake.Update(0.03);
        // The first event moves by its envelope (0.5), the second by the sum of both (0.5 + 1.0).
        const float t = 0.03f;
        const float fFirst = std::sin(t * 15.0f) * 0.5f;
        const float fSecond = std::sin(t * 15.0f) * 1.5f;
        EXPECT_NEAR(Local().GetPositionX(), fFirst + fSecond, 1e-5f);
        // Nothing undoes them: the next frame adds to where this one left the object.
        const float fAfterFirst = Local().GetPositionX();
        shake.Update(0.03);
        const float t2 = 0.06f;
        // The amplitudes 1 and 3 need an envelope near 1, so 0.06 s of 0.3 s has to land just
        // below the jump at 0.2. On the falling side they would be 0.8 and 2.4.
        EXPECT_NEAR(Local().GetPositionX(), fAfterFirst + std::sin(t2 * 15.0f) * (1.0f + 3.0f), 1e-4f);
    }

    TEST_F(Motions, UnknownShakeKindsAddNothingAndUnknownEventsNeverAct)
    {
        CShakeComponent shake(&m_Object);
        shake.AddShake(0, 1.0f);
        shake.AddShake(4, 1.0f);
        EXPECT_TRUE(shake.GetEvents().empty());
        shake.AddShake(SHAKE_TYPE_GLITCH, 1.0f);
        EXPECT_EQ(shake.GetEvents().size(), 1u);
        EXPECT_EQ(shake.GetEvents()[0].m_iType, SHAKE_TYPE_GLITCH);
    }

    TEST_F(Motions, ObjectUpdateRunsOrbitThenLookAtThenShake)
    {
        COrbitMotionComponent* pOrbit = new COrbitMotionComponent(&m_Object);
        m_Object.SetOrbitMotionComponent(pOrbit);
        m_Object.SetLookAtComponent(new CLookAtComponent(&m_Object));
        CShakeComponent* pShake = new CShakeComponent(&m_Object);
        m_Object.SetShakeComponent(pShake);
        // Without an engine the frame delta is 0: the orbit places the object, the look-at turns it to the origin
        // from there, and a beat at time 0 has envelope 0.
        pShake->AddBeat(1.0f);
        m_Object.Update(nullptr, nullptr);
        EXPECT_EQ(Local().GetPosition(), CVector3<float>(5, 6, 0));
        const float fLength = std::sqrt(25.0f + 36.0f);
        // From (5, 6, 0) the direction to the origin is (-5, -6, 0) / sqrt(61), giving a yaw of
        // -PI / 2 and a pitch of about 0.876. A look-at run before the orbit would start at the
        // origin and leave both at 0.
        EXPECT_NEAR(Local().GetRotationY(), std::atan2(-5.0f / fLength, 0.0f), 1e-5f);
        EXPECT_NEAR(Local().GetRotationX(), std::atan2(6.0f / fLength, 5.0f / fLength), 1e-5f);
        EXPECT_EQ(pShake->GetEvents().size(), 1u);
        EXPECT_FALSE(Local().IsDirty()); // the traversal rebuilt the matrix after the motions
    }
}
