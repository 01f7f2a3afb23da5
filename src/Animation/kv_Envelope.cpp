#include "Animation/kv_Envelope.h"

#include "Core/kv_Assert.h"
#include "Core/kv_DumpWriter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Korvane
{
    // s is the position in the segment and is not clamped. At 0 every weight but that of p0 is
    // zero, at 1 every weight but that of p1. With p0 = 0, p1 = 10, no tangents and s = 0.25, h is
    // 0.1875 - 0.03125 = 0.15625 and the result is 1.5625.
    float HermiteInterpolate(float p0, float p1, float m0, float m1, float s)
    {
        const float s2 = s * s;
        const float s3 = s2 * s;
        const float h = 3.0f * s2 - 2.0f * s3;
        return (1.0f - h) * p0 + h * p1 + (s3 - 2.0f * s2 + s) * m0 + (s3 - s2) * m1;
    }

    float TCBInterpolate(float v, float p0, float p1, float fTension, float fContinuity, float fBias, float s)
    {
        // A tension of 1 makes this factor zero and with it both tangents, which leaves a plain
        // ease from p0 to p1.
        const float fT = 1.0f - fTension;
        const float m0 = 0.5f * (1.0f - fBias) * (1.0f - fContinuity) * fT * (p1 - p0) +
                         0.5f * (1.0f + fBias) * (1.0f + fContinuity) * fT * (p0 - v);
        const float m1 = 0.5f * (1.0f - fBias) * (1.0f + fContinuity) * fT * (p1 - p0) +
                         0.5f * (1.0f + fBias) * (1.0f - fContinuity) * fT * (p0 - v);
        return HermiteInterpolate(p0, p1, m0, m1, s);
    }

    CEnvelope::CEnvelope()
        : CSpannable(SPANNABLE_ENVELOPE)
    {
    }

    CEnvelope::~CEnvelope()
    {
        m_Keys.DeleteAll();
        for (CKey* pKey : m_HeldKeys)
            delete pKey;
    }

    void CEnvelope::AddKey(CKey* pKey)
    {
        if (pKey == nullptr)
            return;
        const double tk = pKey->GetTime();
        if (std::isnan(tk))
        {
            KV_ASSERT(!std::isnan(tk));
            delete pKey;
            return;
        }

        const bool bWasEmpty = m_Keys.GetCount() == 0 && m_HeldKeys.empty();
        if (bWasEmpty || !(tk < m_dLastKeyTime))
        {
            // Goes last, after every key of its time. Every held key lies before
            // an earlier last key, so none comes after this one.
            const uint32_t uiCount = m_Keys.GetCount();
            m_Keys.Add(pKey);
            if (m_Keys.GetCount() == uiCount)
            {
                delete pKey; // the list could not grow; the envelope owns what it was given
                return;
            }
            m_dLastKeyTime = tk;
            if (bWasEmpty)
                m_dFirstKeyTime = tk;
            return;
        }
        if (tk < m_dFirstKeyTime)
            m_dFirstKeyTime = tk;
        // Goes in front of the first key of its time or later: placed with the
        // other held keys when the keys are next read.
        m_HeldKeys.push_back(pKey);
    }

    void CEnvelope::PlaceAddedKeys() const
    {
        if (!m_HeldKeys.empty())
            MergeHeldKeys();
    }

    void CEnvelope::MergeHeldKeys() const
    {
        // A held key went in front of every key of its time there was when it
        // was added: among the held keys of one time the last added comes first,
        // and all of them come before the placed keys of that time (those went
        // last when they were added).
        const auto earlier = [](const CKey* a, const CKey* b) { return a->GetTime() < b->GetTime(); };
        std::vector<CKey*> held;
        held.swap(m_HeldKeys);
        std::reverse(held.begin(), held.end());
        std::stable_sort(held.begin(), held.end(), earlier);

        // std::merge takes from the first range on ties: the held keys.
        std::vector<CKey*> merged(static_cast<size_t>(m_Keys.GetCount()) + held.size());
        std::merge(held.begin(), held.end(), m_Keys.begin(), m_Keys.end(), merged.begin(), earlier);

        const uint32_t uiCount = static_cast<uint32_t>(merged.size());
        if (uiCount > m_Keys.GetCapacity() && !m_Keys.SetCapacity(uiCount))
        {
            // No room for all of them: the first keys stay, in order; the rest are
            // deleted (the envelope owns them).
            const uint32_t uiKeep = m_Keys.GetCapacity();
            for (uint32_t i = uiKeep; i < uiCount; ++i)
                delete merged[i];
            merged.resize(uiKeep);
        }
        m_Keys.Clear();
        for (CKey* pKey : merged)
            m_Keys.Add(pKey);
    }

    float CEnvelope::Evaluate(double t) const
    {
        PlaceAddedKeys();
        if (m_Keys.GetCount() == 0)
            return m_fReferenceValue;
        if (t > m_dLastKeyTime)
            return EvaluatePost(t) + m_fReferenceValue;
        if (t < m_dFirstKeyTime)
            return EvaluatePre() + m_fReferenceValue;
        return EvaluateInside(t) + m_fReferenceValue;
    }

    float CEnvelope::EvaluatePre() const
    {
        if (m_iPreBehaviour == ENVELOPE_BEHAVIOUR_HOLD)
            return m_Keys.Get(0)->GetValue();
        return 0.0f;
    }

    float CEnvelope::EvaluatePost(double t) const
    {
        if (m_iPostBehaviour == ENVELOPE_BEHAVIOUR_HOLD)
            return m_Keys.Get(m_Keys.GetCount() - 1)->GetValue();
        if (m_iPostBehaviour == ENVELOPE_BEHAVIOUR_REPEAT)
        {
            // The curve repeats with the period its keys span. fmod keeps the
            // wrapped time exact for any number of periods; keys that span no
            // time, or a time that is not finite, have nothing to repeat.
            const double dPeriod = m_dLastKeyTime - m_dFirstKeyTime;
            if (!(dPeriod > 0.0) || !std::isfinite(t) || !std::isfinite(dPeriod))
                return 0.0f;
            // With keys from 2 to 6 the period is 4: t = 13 gives 2 + fmod(11, 4) = 5, and t = 10
            // wraps to 2, the first key.
            const double dWrapped = m_dFirstKeyTime + std::fmod(t - m_dFirstKeyTime, dPeriod);
            return EvaluateInside(dWrapped);
        }
        return 0.0f;
    }

    float CEnvelope::EvaluateInside(double t) const
    {
        const uint32_t uiCount = m_Keys.GetCount();
        if (uiCount == 1)
            return m_Keys.Get(0)->GetValue();

        // The first key from 1 on that t is not after: keys before it are
        // passed over by the walk below, so it starts there. A t that is no
        // number is after every key.
        CKey* const* ppKeys = m_Keys.begin();
        CKey* const* ppFirst =
            std::partition_point(ppKeys + 1, ppKeys + uiCount, [t](const CKey* pKey) { return !(t <= pKey->GetTime()); });
        uint32_t i = static_cast<uint32_t>(ppFirst - ppKeys);
        const CKey* p = m_Keys.Get(i - 1);
        for (; i < uiCount; ++i)
        {
            const CKey* q = m_Keys.Get(i);
            if (t <= q->GetTime())
            {
                // Keys of the same time form a segment of no length: it starts
                // and stays at its first key.
                const double dLength = q->GetTime() - p->GetTime();
                const float s = dLength > 0.0 ? static_cast<float>((t - p->GetTime()) / dLength) : 0.0f;
                switch (q->GetType())
                {
                case KEY_TYPE_HERMITE:
                    return HermiteInterpolate(p->GetValue(), q->GetValue(), p->GetOutgoingTangent(), q->GetIncomingTangent(), s);
                case KEY_TYPE_TCB:
                    return TCBInterpolate(0.0f, p->GetValue(), q->GetValue(), p->GetTension(), p->GetContinuity(), p->GetBias(), s);
                case KEY_TYPE_LINEAR:
                    return p->GetValue() + (q->GetValue() - p->GetValue()) * s;
                case KEY_TYPE_STEPPED:
                    return p->GetValue();
                default:
                    // No formula for this key: the following segment decides.
                    break;
                }
            }
            p = q;
        }
        return p->GetValue();
    }

    float CEnvelope::GetKeyValue(uint32_t uiIndex) const
    {
        PlaceAddedKeys();
        const bool bInRange = uiIndex < m_Keys.GetCount();
        KV_ASSERT(bInRange);
        return bInRange ? m_Keys.Get(uiIndex)->GetValue() : 0.0f;
    }

    float CEnvelope::GetMinValue() const
    {
        PlaceAddedKeys();
        float fMin = FLT_MAX;
        for (const CKey* pKey : m_Keys)
            if (pKey->GetValue() < fMin)
                fMin = pKey->GetValue();
        return fMin;
    }

    float CEnvelope::GetMaxValue() const
    {
        PlaceAddedKeys();
        float fMax = -FLT_MAX;
        for (const CKey* pKey : m_Keys)
            if (pKey->GetValue() > fMax)
                fMax = pKey->GetValue();
        return fMax;
    }

    void CEnvelope::Dump(CDumpWriter& writer) const
    {
        PlaceAddedKeys();
        writer.PrintLine("Keys count = %d", static_cast<int>(m_Keys.GetCount()));
        writer.PrintLine("Pre - Behavior = %d", m_iPreBehaviour);
        writer.PrintLine("Post - Behavior = %d", m_iPostBehaviour);
        writer.PrintLine("Reference value = %f", static_cast<double>(m_fReferenceValue));
        for (uint32_t i = 0; i < m_Keys.GetCount(); ++i)
        {
            writer.PrintLine("Key %d", static_cast<int>(i));
            writer.BeginBlock();
            m_Keys.Get(i)->Dump(writer);
            writer.EndBlock();
        }
    }
}
