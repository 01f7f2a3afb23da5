#pragma once

#include "Animation/kv_Key.h"
#include "Core/kv_ArrayPtr.h"
#include "Scene/kv_Spannable.h"

#include <cstdint>
#include <vector>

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
    // non-decreasing time order. A key that goes last is stored at once; the
    // others are held back and placed, all at once, by the next read of the
    // keys, so that keys added out of order cost n log n, not n^2.
    class CEnvelope : public CSpannable
    {
    public:
        static constexpr double NO_FIRST_KEY_TIME = static_cast<double>(1e30f);
        static constexpr double NO_LAST_KEY_TIME = static_cast<double>(-1e30f);

        CEnvelope();
        ~CEnvelope() override;

        // Takes ownership. A key with a NaN time cannot be placed and is deleted.
        void AddKey(CKey* pKey);
        // Places the keys held back by AddKey. Every read of the keys does it
        // first; a reader calls it once it has added the keys, so that the work
        // is done while loading.
        void PlaceAddedKeys() const;
        void SetPreBehaviour(int iBehaviour) { m_iPreBehaviour = iBehaviour; }
        void SetPostBehaviour(int iBehaviour) { m_iPostBehaviour = iBehaviour; }
        int GetPreBehaviour() const { return m_iPreBehaviour; }
        int GetPostBehaviour() const { return m_iPostBehaviour; }

        // The reference value alone when there are no keys, and after the last
        // key under repeat when the keys span no time.
        float Evaluate(double t) const;

        uint32_t GetKeyCount() const
        {
            PlaceAddedKeys();
            return m_Keys.GetCount();
        }
        const CKey* GetKey(uint32_t uiIndex) const
        {
            PlaceAddedKeys();
            return uiIndex < m_Keys.GetCount() ? m_Keys.Get(uiIndex) : nullptr;
        }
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
        void MergeHeldKeys() const;

        float m_fReferenceValue = 0.0f;
        double m_dFirstKeyTime = NO_FIRST_KEY_TIME;
        double m_dLastKeyTime = NO_LAST_KEY_TIME;
        int m_iPreBehaviour = -1;
        int m_iPostBehaviour = -1;
        // The placed keys. Mutable, like the held keys: placing them changes
        // nothing the envelope gives.
        mutable CArrayPtr<CKey> m_Keys;
        // Keys that go before the last key, in the order they were added.
        mutable std::vector<CKey*> m_HeldKeys;
    };
}
