/*
 * Stores a keyframe curve and samples it at any time. AddKey puts each key where times stay in
 * non-decreasing order and keeps the cached first and last key times in step with the array.
 * Evaluate compares the asked time with those two cached times, picks the path before, after or
 * inside the keys, and adds the reference value to its result. The inside path finds the segment
 * around the time and passes its two end keys to the interpolation functions.
 */
#include "Animation/kv_Envelope.h"

#include "Core/kv_Assert.h"
#include "Core/kv_DumpWriter.h"

#include <cfloat>
#include <cmath>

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
    }

    // Requires uiIndex <= the key count. On false the array is as it was and the caller still
    // holds pKey. Inserting C at 1 into A, B first gives A, B, C, then A, B, B, then A, C, B.
    bool CEnvelope::InsertKey(uint32_t uiIndex, CKey* pKey)
    {
        const uint32_t uiCount = m_Keys.GetCount();
        m_Keys.Add(pKey);
        if (m_Keys.GetCount() == uiCount)
            return false;
        // Runs from the end down so that each pointer is copied before its slot is overwritten.
        for (uint32_t i = uiCount; i > uiIndex; --i)
            m_Keys[i] = m_Keys[i - 1];
        m_Keys[uiIndex] = pKey;
        return true;
    }

    void CEnvelope::AddKey(CKey* pKey)
    {
        if (pKey == nullptr)
            return;
        const double tk = pKey->GetTime();
        // NaN fails every comparison, so the append test below would accept the key and make the
        // last key time NaN.
        if (std::isnan(tk))
        {
            KV_ASSERT(!std::isnan(tk));
            delete pKey;
            return;
        }

        bool bStored = false;
        // A time equal to the last key's is appended behind it. An empty envelope has -1e30 as its
        // last time, so an ordinary first key comes through here too.
        if (!(tk < m_dLastKeyTime))
        {
            const bool bWasEmpty = m_Keys.GetCount() == 0;
            bStored = InsertKey(m_Keys.GetCount(), pKey);
            if (bStored)
            {
                // The cached times change only once the key is stored; otherwise Evaluate would
                // choose its path by a key that is not in the array.
                m_dLastKeyTime = tk;
                if (bWasEmpty)
                    m_dFirstKeyTime = tk;
            }
        }
        else if (tk < m_dFirstKeyTime)
        {
            bStored = InsertKey(0, pKey);
            if (bStored)
                m_dFirstKeyTime = tk;
        }
        else
        {
            // Before the first key of a later time; a time equal to the first key's
            // goes in front of it.
            uint32_t uiIndex = 0;
            // With keys at 0, 10 and 20, a new key at 10 matches at i = 0 and goes to index 1, in
            // front of the old 10.
            for (uint32_t i = 0; i + 1 < m_Keys.GetCount(); ++i)
            {
                if (m_Keys.Get(i)->GetTime() < tk && tk <= m_Keys.Get(i + 1)->GetTime())
                {
                    uiIndex = i + 1;
                    break;
                }
            }
            bStored = InsertKey(uiIndex, pKey);
        }

        // The envelope owns what it was given, stored or not.
        if (!bStored)
            delete pKey;
    }

    float CEnvelope::Evaluate(double t) const
    {
        if (m_Keys.GetCount() == 0)
            return m_fReferenceValue;
        // Both comparisons are strict, so the exact first and last key times are evaluated inside.
        // A NaN time fails both and also goes there, where it ends at the last key's value.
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
        const CKey* p = m_Keys.Get(0);
        const uint32_t uiCount = m_Keys.GetCount();
        if (uiCount == 1)
            return p->GetValue();

        for (uint32_t i = 1; i < uiCount; ++i)
        {
            const CKey* q = m_Keys.Get(i);
            // The first segment that ends at or after t is used, so a time that falls on a key
            // belongs to the segment ending there. A stepped key therefore still gives the
            // previous value at its own time.
            if (t <= q->GetTime())
            {
                // Keys of the same time form a segment of no length: it starts
                // and stays at its first key.
                const double dLength = q->GetTime() - p->GetTime();
                // For keys at time 0 with value 10 and time 4 with value 30, t = 1 gives s = 0.25,
                // and a linear segment returns 15.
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
        const bool bInRange = uiIndex < m_Keys.GetCount();
        KV_ASSERT(bInRange);
        return bInRange ? m_Keys.Get(uiIndex)->GetValue() : 0.0f;
    }

    // Looks at key values only, without the reference value. A Hermite curve can leave this range
    // between keys: two keys of value 0 with tangents 1 and -1 reach 0.25 halfway.
    float CEnvelope::GetMinValue() const
    {
        float fMin = FLT_MAX;
        for (const CKey* pKey : m_Keys)
            if (pKey->GetValue() < fMin)
                fMin = pKey->GetValue();
        return fMin;
    }

    float CEnvelope::GetMaxValue() const
    {
        float fMax = -FLT_MAX;
        for (const CKey* pKey : m_Keys)
            if (pKey->GetValue() > fMax)
                fMax = pKey->GetValue();
        return fMax;
    }

    void CEnvelope::Dump(CDumpWriter& writer) const
    {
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
