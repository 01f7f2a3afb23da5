#pragma once

#include <cstdint>

#include "Core/kv_Array.h"
#include "Core/kv_ArrayPtr.h"
#include "Scene/kv_PlacedInTime.h"

namespace Korvane
{
    class CSpannable;

    // A window of time [start, start + duration) with hooks for entering,
    // leaving, updating, pausing, resuming and resetting it. The hooks belong
    // to the concrete span (a sequence block); the span itself only keeps its
    // window and whether it is active.
    class CSpan : public CPlacedInTime
    {
    public:
        // Kind of a pending spannable reference that names a node's animation.
        static constexpr int32_t SPANNABLE_ANIMATION = 6;

        CSpan();
        ~CSpan() override;

        virtual void OnDurationChanged() {}
        virtual void ResetFlag() { m_bFlag = false; }
        virtual void OnBegin(double dLocalTime) = 0;
        virtual void OnEnd(double dTime) = 0;
        virtual void OnResume() = 0;
        virtual void OnPause() = 0;
        virtual void OnReset() = 0;
        virtual void OnUpdate(double dLocalTime, double dDelta, double dProgress) = 0;
        virtual void OnStartChanged() {}

        bool Contains(double dTime) const { return m_dStart <= dTime && dTime < m_dStart + m_dDuration; }
        bool IsOutside(double dTime) const { return !Contains(dTime); }
        // 0 for a span without duration: it has no inside to make progress through.
        double GetProgress(double dTime) const;

        void Begin(double dLocalTime);
        void End(double dTime);
        void Reset();
        void Update(double dLocalTime, double dDelta, double dProgress) { OnUpdate(dLocalTime, dDelta, dProgress); }

        void SetStart(double dStart);
        double GetStart() const { return m_dStart; }
        bool IsStartSet() const { return m_bStartSet; }
        void SetDuration(double dDuration);
        double GetDuration() const { return m_dDuration; }
        bool IsActive() const { return m_bActive; }
        // Marks the span without calling its hooks (an animation's playback does).
        void SetActive(bool bActive) { m_bActive = bActive; }

        // The spannable is referenced, not owned; this span becomes its owner span.
        void AddSpannable(CSpannable* pSpannable);
        const CArrayPtr<CSpannable>& GetSpannables() const { return m_Spannables; }

        // Spannable references recorded by index while a script is read and
        // resolved when the scene links its events.
        void AddPendingSpannable(int32_t iIndex, int32_t iKind);
        uint32_t GetPendingSpannableCount() const { return m_PendingSpannableIndices.GetCount(); }
        int32_t GetPendingSpannableIndex(uint32_t i) const { return m_PendingSpannableIndices.Get(i); }
        int32_t GetPendingSpannableKind(uint32_t i) const { return m_PendingSpannableKinds.Get(i); }

    protected:
        bool m_bFlag = false;
        double m_dDuration = 0.0;
        bool m_bActive = false;
        CArrayPtr<CSpannable> m_Spannables;
        double m_dStart = 0.0;
        bool m_bStartSet = false;
        CArray<int32_t> m_PendingSpannableIndices;
        CArray<int32_t> m_PendingSpannableKinds;
    };
}
