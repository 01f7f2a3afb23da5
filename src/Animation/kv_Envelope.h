#pragma once

#include "Animation/kv_Key.h"
#include "Core/kv_ArrayPtr.h"
#include "Scene/kv_Spannable.h"

#include <cstdint>

namespace Korvane
{
    class CDumpWriter;

    // What an envelope gives outside its keys. Before the first key only hold
    // exists; anything else gives zero.
    enum EEnvelopeBehaviour : int
    {
        ENVELOPE_BEHAVIOUR_HOLD = 1,
        ENVELOPE_BEHAVIOUR_REPEAT = 2,
    };

    // Segment formulas, in single precision. Tangents are not scaled by the
    // segment's length.
    float HermiteInterpolate(float p0, float p1, float m0, float m1, float s);
    // v is the value before the segment.
    float TCBInterpolate(float v, float p0, float p1, float fTension, float fContinuity, float fBias, float s);

    // A one-dimensional keyframe curve over time. It owns its keys, kept in
    // non-decreasing time order.
    class CEnvelope : public CSpannable
    {
    public:
        static constexpr double NO_FIRST_KEY_TIME = static_cast<double>(1e30f);
        static constexpr double NO_LAST_KEY_TIME = static_cast<double>(-1e30f);

        CEnvelope();
        ~CEnvelope() override;

        // Takes ownership. A key with a NaN time cannot be placed and is deleted.
        void AddKey(CKey* pKey);
        void SetPreBehaviour(int iBehaviour) { m_iPreBehaviour = iBehaviour; }
        void SetPostBehaviour(int iBehaviour) { m_iPostBehaviour = iBehaviour; }
        int GetPreBehaviour() const { return m_iPreBehaviour; }
        int GetPostBehaviour() const { return m_iPostBehaviour; }

        // The reference value alone when there are no keys, and after the last
        // key under repeat when the keys span no time.
        float Evaluate(double t) const;

        uint32_t GetKeyCount() const { return m_Keys.GetCount(); }
        const CKey* GetKey(uint32_t uiIndex) const { return uiIndex < m_Keys.GetCount() ? m_Keys.Get(uiIndex) : nullptr; }
        // 0 (with an assertion) for an index past the keys.
        float GetKeyValue(uint32_t uiIndex) const;
        // 3.4028235e38 without keys.
        float GetMinValue() const;
        // -3.4028235e38 without keys.
        float GetMaxValue() const;

        double GetFirstKeyTime() const { return m_dFirstKeyTime; }
        double GetLastKeyTime() const { return m_dLastKeyTime; }
        float GetReferenceValue() const { return m_fReferenceValue; }

        void Dump(CDumpWriter& writer) const;

    private:
        float EvaluatePre() const;
        float EvaluatePost(double t) const;
        float EvaluateInside(double t) const;
        bool InsertKey(uint32_t uiIndex, CKey* pKey);

        float m_fReferenceValue = 0.0f;
        double m_dFirstKeyTime = NO_FIRST_KEY_TIME;
        double m_dLastKeyTime = NO_LAST_KEY_TIME;
        int m_iPreBehaviour = -1;
        int m_iPostBehaviour = -1;
        CArrayPtr<CKey> m_Keys;
    };
}
