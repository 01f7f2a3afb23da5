#include "Animation/kv_AnimationPlaybackState.h"

#include "Animation/kv_Animation.h"
#include "Core/kv_DumpWriter.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Span.h"
#include "Scene/kv_Transform.h"
#include "Scene/kv_Trigger.h"

#include <bit>
#include <cstdint>

namespace Korvane
{
    namespace
    {
        // To the bit, so that a value that changes only in its sign of zero, or
        // any NaN, is still written.
        bool SameValue(const CVector3<float>& a, const CVector3<float>& b)
        {
            return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) && std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
                   std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
        }
    }

    void CAnimationPlaybackState::SetAnimation(CAnimation* pAnimation)
    {
        m_pAnimation = pAnimation;
        // Clearing the animation leaves the counter's value and limits as they were.
        if (pAnimation == nullptr)
            return;
        // The limit is copied, so a duration changed later on the animation needs another call
        // here.
        m_Counter.SetMaximum(pAnimation->GetDuration());
        m_Counter.SetMaximumActive(true);
    }

    void CAnimationPlaybackState::SetPlaybackTime(double t)
    {
        // With limits 0 and 4, a time of -1 becomes 0, 2.5 stays and 7 becomes 4. A NaN fails both
        // comparisons and ends at the maximum.
        if (t <= m_Counter.GetMinimum())
            m_Counter.SetValue(m_Counter.GetMinimum());
        else
            m_Counter.SetValue(t < m_Counter.GetMaximum() ? t : m_Counter.GetMaximum());
    }

    void CAnimationPlaybackState::Restart()
    {
        Play();
        m_Counter.SetWrap(COUNTER_CLAMP);
        // The starting end follows the counting direction: with limits 0 and 4, counting down
        // begins at 4, otherwise at 0.
        m_Counter.SetValue(m_Counter.GetDirection() == COUNTER_DOWN ? m_Counter.GetMaximum() : m_Counter.GetMinimum());
    }

    void CAnimationPlaybackState::Evaluate(double t)
    {
        SetPlaybackTime(t);
        // Uses the clamped value rather than t, so drivers are not sampled outside the window.
        EvaluateLayers(m_Counter.GetValue());
    }

    void CAnimationPlaybackState::EvaluateLayers(double t)
    {
        if (m_pAnimation == nullptr)
            return;
        for (uint32_t uiLayer = 0; uiLayer < m_pAnimation->GetLayerCount(); ++uiLayer)
        {
            CAnimationLayer* pLayer = m_pAnimation->GetLayer(uiLayer);
            const int iBlendMode = pLayer->GetBlendMode();
            for (uint32_t i = 0; i < pLayer->GetBindingCount(); ++i)
            {
                const SAnimationTrackBinding& binding = pLayer->GetBinding(i);
                // The triple has the binding's own index. Components without a driver keep their
                // earlier contents, which are zero after the layer's Resize.
                SAnimationValueTriple& triple = pLayer->GetValueTriple(i);
                switch (binding.m_iChannel)
                {
                case CHANNEL_TRANSLATION: ApplyDrivers(triple.m_Translation, binding.m_Drivers, iBlendMode, t); break;
                case CHANNEL_ROTATION: ApplyDrivers(triple.m_Rotation, binding.m_Drivers, iBlendMode, t); break;
                case CHANNEL_SCALE: ApplyDrivers(triple.m_Scale, binding.m_Drivers, iBlendMode, t); break;
                default:
                    // Nothing to drive: no apply operation (a visibility
                    // binding, an unknown property) or no value found for it.
                    if (binding.m_pfnApply != nullptr && binding.m_pTarget != nullptr)
                        binding.m_pfnApply(binding.m_pTarget, binding.m_Drivers, iBlendMode, t);
                    break;
                }
            }
        }
    }

    void CAnimationPlaybackState::ApplyToObjects()
    {
        if (m_pAnimation == nullptr)
            return;
        for (uint32_t uiLayer = 0; uiLayer < m_pAnimation->GetLayerCount(); ++uiLayer)
        {
            const CAnimationLayer* pLayer = m_pAnimation->GetLayer(uiLayer);
            for (uint32_t i = 0; i < pLayer->GetBindingCount(); ++i)
            {
                const SAnimationTrackBinding& binding = pLayer->GetBinding(i);
                // A binding whose object was not found, or a content property
                // on a transform channel, has no object to move.
                if (binding.m_pOwner == nullptr)
                    continue;
                const SAnimationValueTriple& triple = pLayer->GetValueTriple(i);
                CTransform* pLocal = binding.m_pOwner->GetLocalTransform();
                // A value the transform already holds is not written again: the
                // setter would mark the transform changed and its matrix would
                // be rebuilt for nothing. Whatever the transform holds was either
                // never built into its matrix (a new transform is marked) or
                // built from that same value.
                switch (binding.m_iChannel)
                {
                case CHANNEL_TRANSLATION:
                {
                    const CVector3<float> value = triple.m_Translation.GetValue();
                    if (pLocal == nullptr || !SameValue(pLocal->GetPosition(), value))
                        binding.m_pOwner->SetPosition(value);
                    break;
                }
                case CHANNEL_ROTATION:
                    if (pLocal != nullptr && !SameValue(pLocal->GetRotation(), triple.m_Rotation.GetValue()))
                        pLocal->SetRotationVector(triple.m_Rotation.GetValue());
                    break;
                case CHANNEL_SCALE:
                    if (pLocal != nullptr && !SameValue(pLocal->GetScale(), triple.m_Scale.GetValue()))
                        pLocal->SetScaleVector(triple.m_Scale.GetValue());
                    break;
                default: break;
                }
            }
        }

        // Marked only: the triggers' targets are not called from here.
        const double dTime = m_Counter.GetValue();
        const double dStart = m_pAnimation->GetStart();
        for (CTrigger* pTrigger : m_pAnimation->GetTriggers())
            if (pTrigger != nullptr && !pTrigger->IsFired() && dTime >= pTrigger->GetTime() + dStart)
                pTrigger->SetFired(true);
        for (CSpan* pSpan : m_pAnimation->GetSpans())
        {
            if (pSpan == nullptr)
                continue;
            const bool bInside = pSpan->Contains(dTime);
            if (!pSpan->IsActive() && bInside)
                pSpan->SetActive(true);
            else if (pSpan->IsActive() && !bInside)
                pSpan->SetActive(false);
        }
    }

    double CAnimationPlaybackState::Advance(double dDelta)
    {
        CPlayable::Advance(dDelta);
        return m_Counter.Step(dDelta);
    }

    void CAnimationPlaybackState::Dump(CDumpWriter& writer) const
    {
        CNamed::Dump(writer);
        writer.PrintLine("Playback time = %f", m_Counter.GetValue());
        writer.PrintLine("Animation = %s", m_pAnimation != nullptr ? m_pAnimation->GetName().c_str() : "(none)");
    }
}
