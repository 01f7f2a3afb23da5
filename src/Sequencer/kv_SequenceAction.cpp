/*
 * Carries out the actions a sequence trigger can fire: resetting an object's particles, adding a
 * shake and requesting the end of the run. Each Trigger in the header forwards to an Invoke here,
 * which hands the work to the bound target or to the quit request. The shake kind is stored as a
 * number, which the word table supplies from text.
 */
#include "Sequencer/kv_SequenceAction.h"

#include "Core/kv_String.h"
#include "Physics/kv_ParticleStateComponent.h"
#include "Scene/kv_MotionComponents.h"
#include "Sequencer/kv_SequenceQuit.h"

namespace Korvane
{
    namespace
    {
        constexpr float SHAKE_STRENGTH = 1.0f;

        struct SShakeWord
        {
            const char* m_szWord;
            int m_iKind;
        };

        const SShakeWord SHAKE_WORDS[] = {
            {"Explosion", SHAKE_KIND_EXPLOSION},
            {"Beat", SHAKE_KIND_BEAT},
            {"Glitch", SHAKE_KIND_GLITCH},
        };
    }

    void CSequenceActionResetParticles::Invoke()
    {
        if (m_pTarget == nullptr || m_pEmitter == nullptr)
            return;
        m_pTarget->ResetParticles(m_pEmitter);
    }

    int CSequenceActionShake::ShakeKindFromText(const std::string& strText)
    {
        for (const SShakeWord& word : SHAKE_WORDS)
            if (EqualsNoCase(strText, word.m_szWord))
                return word.m_iKind;
        // Invoke sends this kind to its default case, so an unknown word ends as an action without
        // effect.
        return SHAKE_KIND_NONE;
    }

    void CSequenceActionShake::Invoke()
    {
        if (m_pTarget == nullptr)
            return;
        switch (m_iShakeKind)
        {
        case SHAKE_KIND_EXPLOSION: m_pTarget->AddExplosion(SHAKE_STRENGTH); break;
        case SHAKE_KIND_BEAT: m_pTarget->AddBeat(SHAKE_STRENGTH); break;
        case SHAKE_KIND_GLITCH: m_pTarget->AddGlitch(SHAKE_STRENGTH); break;
        default: break;
        }
    }

    void CSequenceActionExit::Invoke()
    {
        RequestSequenceQuit();
    }
}
