/*
 * Connects a playback state's animation to the values an animatable offers. SetPlaybackState
 * stores the state and notifies, and the default notification runs BindAnimation, which fills in
 * the binding targets that evaluation later writes to.
 */
#include "Animation/kv_Animatable.h"

#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"

namespace Korvane
{
    void CAnimatable::OnPlaybackStateChanged()
    {
        if (m_pPlaybackState != nullptr)
            BindAnimation();
    }

    void CAnimatable::SetPlaybackState(CAnimationPlaybackState* pState)
    {
        if (pState == m_pPlaybackState)
            return;
        // Stored before the notification, because the hook and BindAnimation read the member.
        m_pPlaybackState = pState;
        OnPlaybackStateChanged();
    }

    void CAnimatable::BindAnimation()
    {
        if (m_pPlaybackState == nullptr || m_pPlaybackState->GetAnimation() == nullptr)
            return;
        CAnimationLayer* pLayer = m_pPlaybackState->GetAnimation()->GetLayer(0);
        if (pLayer == nullptr)
            return;
        for (uint32_t i = 0; i < pLayer->GetBindingCount(); ++i)
        {
            SAnimationTrackBinding& binding = pLayer->GetBinding(i);
            if (binding.m_strProperty.empty())
                continue;
            // An unanswered property keeps the target it had.
            if (IVariable* pValue = FindAnimatedValue(binding.m_strProperty))
                binding.m_pTarget = pValue;
        }
    }
}
