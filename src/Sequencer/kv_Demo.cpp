/*
 * Plays the scene's startup sequence, provided that a scene is current, autoplay is on, the demo
 * has started and the name finds a sequence.
 */
#include "Sequencer/kv_Demo.h"

#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Sequence.h"

namespace Korvane
{
    void CDemo::Launch()
    {
        CScene* pScene = GetCurrentScene();
        if (pScene == nullptr)
            return;
        const std::string strName = pScene->GetStartupSequence();
        if (!GetAutoPlay() || !m_bStarted || strName.empty())
            return;
        CSequence* pSequence = dynamic_cast<CSequence*>(pScene->FindSequence(strName));
        if (pSequence == nullptr)
            return;
        // BindSequence also fetches the sequence state on first use, so it must come before the
        // Play call.
        BindSequence(pSequence);
        EnterSequenceState();
        m_pSequenceState->Play(m_pSequenceState->GetTime());
    }

    void CDemo::BindSequence(CSequence* pSequence)
    {
        if (m_pSequenceState == nullptr)
            m_pSequenceState = GetSequenceState();
        m_pSequenceState->Bind(pSequence);
    }
}
