#include "Sequencer/kv_SequenceAction.h"

#include "Core/kv_String.h"
#include "Sequencer/kv_SequenceQuit.h"

namespace Korvane
{
    namespace
    {
        SSequenceActionHooks g_Hooks;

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

    void SetSequenceActionHooks(const SSequenceActionHooks& hooks)
    {
        g_Hooks = hooks;
    }

    const SSequenceActionHooks& GetSequenceActionHooks()
    {
        return g_Hooks;
    }

    void CSequenceActionResetParticles::Invoke()
    {
        if (m_pTarget == nullptr || m_pEmitter == nullptr || g_Hooks.m_pfnResetParticles == nullptr)
            return;
        g_Hooks.m_pfnResetParticles(*m_pTarget, *m_pEmitter);
    }

    int CSequenceActionShake::ShakeKindFromText(const std::string& strText)
    {
        for (const SShakeWord& word : SHAKE_WORDS)
            if (EqualsNoCase(strText, word.m_szWord))
                return word.m_iKind;
        return SHAKE_KIND_NONE;
    }

    void CSequenceActionShake::Invoke()
    {
        if (m_pTarget == nullptr || m_iShakeKind == SHAKE_KIND_NONE || g_Hooks.m_pfnAddShake == nullptr)
            return;
        g_Hooks.m_pfnAddShake(*m_pTarget, m_iShakeKind, SHAKE_STRENGTH);
    }

    void CSequenceActionExit::Invoke()
    {
        RequestSequenceQuit();
    }
}
