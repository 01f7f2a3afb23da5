/*
 * Keeps a span's window and active flag in step with its hooks. Begin and Reset change the flag
 * before calling their hook, while End calls OnEnd first, so that hook still sees an active span.
 * The setters store before notifying, so hooks read the new value.
 */
#include "Scene/kv_Span.h"

#include "Scene/kv_Spannable.h"

namespace Korvane
{
    CSpan::CSpan()
        : CPlacedInTime(PLACED_IN_TIME_SPAN)
    {
    }

    CSpan::~CSpan() = default;

    double CSpan::GetProgress(double dTime) const
    {
        if (m_dDuration == 0.0)
            return 0.0;
        // Not clamped: with start 2 and duration 4, time 3 gives 0.25 and time 8 gives 1.5.
        return (dTime - m_dStart) / m_dDuration;
    }

    void CSpan::Begin(double dLocalTime)
    {
        m_bActive = true;
        OnBegin(dLocalTime);
    }

    void CSpan::End(double dTime)
    {
        OnEnd(dTime);
        m_bActive = false;
    }

    void CSpan::Reset()
    {
        m_bActive = false;
        OnReset();
    }

    void CSpan::SetStart(double dStart)
    {
        m_dStart = dStart;
        m_bStartSet = true;
        OnStartChanged();
    }

    void CSpan::SetDuration(double dDuration)
    {
        m_dDuration = dDuration;
        OnDurationChanged();
    }

    void CSpan::AddSpannable(CSpannable* pSpannable)
    {
        m_Spannables.Add(pSpannable);
        if (pSpannable != nullptr)
            pSpannable->SetOwnerSpan(this);
    }

    void CSpan::AddPendingSpannable(int32_t iIndex, int32_t iKind)
    {
        // Both arrays grow together, so one position describes one reference.
        m_PendingSpannableIndices.Add(iIndex);
        m_PendingSpannableKinds.Add(iKind);
    }
}
