#pragma once

#include "Core/kv_ArrayPtr.h"

namespace Korvane
{
    class CSpan;
    class CTrigger;

    enum ESpannableKind : int
    {
        SPANNABLE_SEQUENCE_CONTENT = -1,
        SPANNABLE_ENVELOPE = 5,
        SPANNABLE_TRACK_OR_ANIMATION = 6,
    };

    // Something laid out in time: it owns its triggers and refers to spans that
    // are owned elsewhere (a track's blocks belong to the track).
    class CSpannable
    {
    public:
        explicit CSpannable(int iKind);
        // Deletes the triggers; the spans and the triggers' targets stay.
        virtual ~CSpannable();

        CSpannable(const CSpannable&) = delete;
        CSpannable& operator=(const CSpannable&) = delete;

        // Takes ownership of the trigger.
        void AddTrigger(CTrigger* pTrigger) { m_Triggers.Add(pTrigger); }
        void AddSpan(CSpan* pSpan) { m_Spans.Add(pSpan); }
        CArrayPtr<CTrigger>& GetTriggers() { return m_Triggers; }
        const CArrayPtr<CTrigger>& GetTriggers() const { return m_Triggers; }
        CArrayPtr<CSpan>& GetSpans() { return m_Spans; }
        const CArrayPtr<CSpan>& GetSpans() const { return m_Spans; }

        int GetSpannableKind() const { return m_iSpannableKind; }

        CSpan* GetOwnerSpan() const { return m_pOwnerSpan; }
        void SetOwnerSpan(CSpan* pSpan) { m_pOwnerSpan = pSpan; }

    private:
        CArrayPtr<CTrigger> m_Triggers;
        CArrayPtr<CSpan> m_Spans;
        int m_iSpannableKind;
        CSpan* m_pOwnerSpan = nullptr;
    };
}
