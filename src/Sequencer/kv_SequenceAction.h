#pragma once

#include <string>

#include "Core/kv_Named.h"
#include "Scene/kv_Triggerable.h"

namespace Korvane
{
    class CParticleEmitter;
    class CParticleStateComponent;
    class CShakeComponent;

    enum ESequenceActionKind : int
    {
        SEQUENCE_ACTION_RESET_PARTICLES = 1,
        SEQUENCE_ACTION_SHAKE = 2,
        SEQUENCE_ACTION_EXIT = 3,
    };

    enum EShakeKind : int
    {
        SHAKE_KIND_NONE = 0,
        SHAKE_KIND_EXPLOSION = 1,
        SHAKE_KIND_BEAT = 2,
        SHAKE_KIND_GLITCH = 3,
    };

    // What a sequence trigger performs when it fires.
    class CSequenceAction : public CNamed, public CTriggerable
    {
    public:
        // The kind tells the classes apart only while they are made.
        explicit CSequenceAction(int /*iKind*/) : CTriggerable(TRIGGERABLE_SEQUENCE_ACTION) {}

        void Trigger() override {}
    };

    // Re-emits an object's particle state from an emitter.
    class CSequenceActionResetParticles : public CSequenceAction
    {
    public:
        CSequenceActionResetParticles() : CSequenceAction(SEQUENCE_ACTION_RESET_PARTICLES) {}

        void Trigger() override { Invoke(); }
        // Needs both its target and its emitter.
        void Invoke();

        CParticleStateComponent* GetTarget() const { return m_pTarget; }
        void SetTarget(CParticleStateComponent* pTarget) { m_pTarget = pTarget; }
        CParticleEmitter* GetEmitter() const { return m_pEmitter; }
        void SetEmitter(CParticleEmitter* pEmitter) { m_pEmitter = pEmitter; }

    private:
        CParticleStateComponent* m_pTarget = nullptr; // not owned
        CParticleEmitter* m_pEmitter = nullptr;       // not owned
    };

    // Queues a shake of strength 1 on an object's shake component.
    class CSequenceActionShake : public CSequenceAction
    {
    public:
        CSequenceActionShake() : CSequenceAction(SEQUENCE_ACTION_SHAKE) {}

        void Trigger() override { Invoke(); }
        // Kind 0 and a missing target do nothing.
        void Invoke();

        // The kind a SHAKE word names ignoring case; 0 for any other word.
        static int ShakeKindFromText(const std::string& strText);

        CShakeComponent* GetTarget() const { return m_pTarget; }
        void SetTarget(CShakeComponent* pTarget) { m_pTarget = pTarget; }
        int GetShakeKind() const { return m_iShakeKind; }
        void SetShakeKind(int iKind) { m_iShakeKind = iKind; }

    private:
        CShakeComponent* m_pTarget = nullptr; // not owned
        int m_iShakeKind = SHAKE_KIND_NONE;
    };

    // Ends the show: the main loop stops at its next turn.
    class CSequenceActionExit : public CSequenceAction
    {
    public:
        CSequenceActionExit() : CSequenceAction(SEQUENCE_ACTION_EXIT) {}

        void Trigger() override { Invoke(); }
        void Invoke();
    };
}
