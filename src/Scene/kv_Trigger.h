#pragma once

#include <cstdint>

#include "Core/kv_Array.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"
#include "Scene/kv_PlacedInTime.h"
#include "Scene/kv_Triggerable.h"

namespace Korvane
{
    // A one-shot event at a point of time. Whoever drives the timeline decides
    // when to fire and keeps the fired flag; Fire itself only calls the targets.
    class CTrigger : public CNamed, public CPlacedInTime
    {
    public:
        // Kind of a pending target reference that names an event method.
        static constexpr int32_t TARGET_EVENT_METHOD = 0;

        CTrigger();
        ~CTrigger() override;

        double GetTime() const { return m_dTime; }
        void SetTime(double dTime) { m_dTime = dTime; }

        bool IsFired() const { return m_bFired; }
        void SetFired(bool bFired) { m_bFired = bFired; }

        // Targets are referenced, never owned; they are called in the order added.
        void AddTarget(CTriggerable* pTarget) { m_Targets.Add(pTarget); }
        const CArrayPtr<CTriggerable>& GetTargets() const { return m_Targets; }

        // Target references recorded by index while a script is read and resolved
        // when the scene links its events.
        void AddPendingTarget(int32_t iIndex, int32_t iKind);
        uint32_t GetPendingTargetCount() const { return m_PendingTargetIndices.GetCount(); }
        int32_t GetPendingTargetIndex(uint32_t i) const { return m_PendingTargetIndices.Get(i); }
        int32_t GetPendingTargetKind(uint32_t i) const { return m_PendingTargetKinds.Get(i); }

        virtual void Reset();
        virtual void Fire();

    private:
        bool m_bFired = false;
        double m_dTime = 0.0;
        CArray<int32_t> m_PendingTargetIndices;
        CArray<int32_t> m_PendingTargetKinds;
        CArrayPtr<CTriggerable> m_Targets;
    };
}
