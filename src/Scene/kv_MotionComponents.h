#pragma once

#include "Core/kv_Vector3.h"
#include "Scene/kv_Component.h"
#include "Scene/kv_Variable.h"

#include <vector>

namespace Korvane
{
    // Places its object on a rising circle: (cos a x r, a x 14 + h, sin a x r). An animation may drive the angle.
    class COrbitMotionComponent : public CComponent
    {
    public:
        explicit COrbitMotionComponent(CObject3D* pOwner) : CComponent(pOwner, COMPONENT_TYPE_ORBIT_MOTION) {}
        ~COrbitMotionComponent() override = default;

        // Through the object's SetPosition, which marks its transform changed. Nothing without an owner.
        void Update(double dt);

        CVariableFloat& GetRadius() { return m_Radius; }
        CVariableFloat& GetHeight() { return m_Height; }
        CVariableFloat& GetAngle() { return m_Angle; }
        // Animations drive the orbit through its "Angle".
        IVariable* FindAnimatedVariable(const std::string& strName) override;

    private:
        CVariableFloat m_Radius{5.0f};
        CVariableFloat m_Height{6.0f};
        CVariableFloat m_Angle{0.0f};
    };

    // Turns its object toward the target (the origin: nothing sets it).
    class CLookAtComponent : public CComponent
    {
    public:
        explicit CLookAtComponent(CObject3D* pOwner) : CComponent(pOwner, COMPONENT_TYPE_LOOK_AT) {}
        ~CLookAtComponent() override = default;

        void Update(double dt);

        CVector3<float> GetTarget() const { return m_Target; }

    private:
        CVector3<float> m_Target;
    };

    enum EShakeType : int
    {
        SHAKE_TYPE_EXPLOSION = 1,
        SHAKE_TYPE_BEAT = 2,
        SHAKE_TYPE_GLITCH = 3,
    };

    struct SShakeEvent
    {
        float m_fAmplitude;
        double m_dTime; // seconds since it was added
        int m_iType;
    };

    struct SShakeParameters
    {
        double m_dDuration;
        float m_fFrequencyX, m_fFrequencyY, m_fFrequencyZ;
        float m_fRotationFrequencyX, m_fRotationFrequencyY;
        float m_fRotationScale;
    };

    // Duration 0 and no oscillation for a type that is none of the three.
    SShakeParameters GetShakeParameters(int iType);
    // The envelope of a type at the normalised time x (0 for an unknown type).
    float ShakeEnvelope(int iType, float x);

    // Adds decaying oscillations to its object's position and rotation, one per shake event.
    class CShakeComponent : public CComponent
    {
    public:
        explicit CShakeComponent(CObject3D* pOwner) : CComponent(pOwner, COMPONENT_TYPE_SHAKE) {}
        ~CShakeComponent() override = default;

        void AddExplosion(float fAmplitude) { AddEvent(SHAKE_TYPE_EXPLOSION, fAmplitude); }
        void AddBeat(float fAmplitude) { AddEvent(SHAKE_TYPE_BEAT, fAmplitude); }
        void AddGlitch(float fAmplitude) { AddEvent(SHAKE_TYPE_GLITCH, fAmplitude); }
        // The shake kinds of the SHAKE action are these types; another kind adds nothing.
        void AddShake(int iType, float fAmplitude);

        // Adds each active event's displacement to the local transform's values (the displacements accumulate
        // from frame to frame, as stored content is timed for) and marks the transform changed, so that a
        // static object shakes too; then drops the events past their duration.
        void Update(double dt);

        const std::vector<SShakeEvent>& GetEvents() const { return m_Events; }

    private:
        void AddEvent(int iType, float fAmplitude) { m_Events.push_back({fAmplitude, 0.0, iType}); }

        std::vector<SShakeEvent> m_Events;
    };
}
