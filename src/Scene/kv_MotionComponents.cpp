/*
 * Computes orbit, look-at and shake movements and writes them into the local transform of the
 * owning object. The orbit and the look-at overwrite the values they set, while the shake adds to
 * what it finds, so it has to run after them to show in the same frame. For each of its events the
 * shake asks GetShakeParameters for the duration and frequencies, and ShakeEnvelope for the
 * strength at the elapsed fraction of that duration.
 */
#include "Scene/kv_MotionComponents.h"

#include "Core/kv_String.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"

#include <cmath>

namespace Korvane
{
    IVariable* COrbitMotionComponent::FindAnimatedVariable(const std::string& strName)
    {
        return EqualsNoCase(strName, "Angle") ? &m_Angle : nullptr;
    }

    void COrbitMotionComponent::Update(double /*dt*/)
    {
        if (m_pOwner == nullptr)
            return;
        // The angle also raises the object: with the default radius 5 and height 6, angle 0 gives
        // (5, 6, 0) and angle 1 gives about (2.70, 20, 4.21).
        const float a = m_Angle.GetValue();
        const float r = m_Radius.GetValue();
        const float h = m_Height.GetValue();
        m_pOwner->SetPosition(std::cos(a) * r, a * 14.0f + h, std::sin(a) * r);
    }

    void CLookAtComponent::Update(double /*dt*/)
    {
        if (m_pOwner == nullptr)
            return;
        CTransform& local = *m_pOwner->GetLocalTransform();
        CVector3<float> d = m_Target - local.GetPosition();
        const float fLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // An object exactly at the target keeps the zero vector, since scaling by 1/0 would give
        // NaN; both angles then come out as 0.
        if (fLength != 0.0f)
            d = d * (1.0f / fLength);
        // Angles are in radians, with +z as yaw 0: a direction of (1, 0, 0) gives yaw pi/2, and
        // (0, 1, 0), straight up, gives pitch -pi/2. The roll is reset to 0 each time.
        const float fYaw = std::atan2(d.x, d.z);
        const float fPitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
        local.SetRotation(fPitch, fYaw, 0.0f);
    }

    SShakeParameters GetShakeParameters(int iType)
    {
        // The durations are single-precision constants widened to doubles (0.8 is 0.800000011920929).
        switch (iType)
        {
        case SHAKE_TYPE_EXPLOSION: return {double(0.8f), 25.0f, 30.0f, 20.0f, 18.0f, 22.0f, 0.25f};
        case SHAKE_TYPE_BEAT: return {double(0.3f), 15.0f, 18.0f, 12.0f, 12.0f, 14.0f, 0.15f};
        case SHAKE_TYPE_GLITCH: return {double(0.15f), 60.0f, 75.0f, 50.0f, 40.0f, 55.0f, 0.35f};
        default: return {0.0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        }
    }

    float ShakeEnvelope(int iType, float x)
    {
        switch (iType)
        {
        case SHAKE_TYPE_EXPLOSION: return std::exp(-3.0f * x) * std::sin(20.0f * x);
        // Rises over the first fifth, then falls to 0 at the end: x = 0.1 gives 0.5, x = 0.6 gives
        // 0.4.
        case SHAKE_TYPE_BEAT: return x < 0.2f ? x / 0.2f : 1.0f - x;
        case SHAKE_TYPE_GLITCH: return std::sin(80.0f * x) > 0.0f ? 1.0f : 0.0f;
        default: return 0.0f;
        }
    }

    void CShakeComponent::AddShake(int iType, float fAmplitude)
    {
        if (iType == SHAKE_TYPE_EXPLOSION || iType == SHAKE_TYPE_BEAT || iType == SHAKE_TYPE_GLITCH)
            AddEvent(iType, fAmplitude);
    }

    void CShakeComponent::Update(double dt)
    {
        // Without an owner the events still age and expire; only the displacement is left out.
        CTransform* pLocal = m_pOwner != nullptr ? m_pOwner->GetLocalTransform() : nullptr;
        float fSum = 0.0f; // one running sum for the whole pass
        bool bMoved = false;
        for (SShakeEvent& event : m_Events)
        {
            event.m_dTime += dt;
            const SShakeParameters parameters = GetShakeParameters(event.m_iType);
            // Only skipped here, because erasing would invalidate the iterators of this loop; the
            // last loop removes it.
            if (event.m_dTime > parameters.m_dDuration)
                continue;
            // Each event moves the object by the sum so far, at its own frequencies: with
            // contributions of 0.5 and 0.2, the first swings by 0.5 and the second by 0.7.
            fSum += ShakeEnvelope(event.m_iType, static_cast<float>(event.m_dTime / parameters.m_dDuration)) * event.m_fAmplitude;
            if (pLocal == nullptr)
                continue;
            const float t = static_cast<float>(event.m_dTime);
            CVariableFloat3& position = pLocal->GetPositionVariable();
            position.SetComponent(0, position.GetComponent(0) + std::sin(t * parameters.m_fFrequencyX) * fSum);
            position.SetComponent(1, position.GetComponent(1) + std::sin(t * parameters.m_fFrequencyY) * fSum);
            position.SetComponent(2, position.GetComponent(2) + std::sin(t * parameters.m_fFrequencyZ) * fSum);
            CVariableFloat3& rotation = pLocal->GetRotationVariable();
            const float fRotation = fSum * parameters.m_fRotationScale;
            rotation.SetComponent(0, rotation.GetComponent(0) + std::sin(t * parameters.m_fRotationFrequencyX) * fRotation);
            rotation.SetComponent(1, rotation.GetComponent(1) + std::sin(t * parameters.m_fRotationFrequencyY) * fRotation);
            bMoved = true;
        }
        if (bMoved)
            pLocal->MarkDirty();
        // Runs backward, so that an erase shifts only elements that were already checked.
        for (size_t i = m_Events.size(); i-- > 0;)
            if (m_Events[i].m_dTime > GetShakeParameters(m_Events[i].m_iType).m_dDuration)
                m_Events.erase(m_Events.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
