/*
 * Builds the trigger, records unresolved targets and calls the resolved ones, skipping null
 * entries.
 */
#include "Scene/kv_Trigger.h"

namespace Korvane
{
    CTrigger::CTrigger()
        : CNamed()
        , CPlacedInTime(PLACED_IN_TIME_TRIGGER)
    {
    }

    CTrigger::~CTrigger() = default;

    void CTrigger::AddPendingTarget(int32_t iIndex, int32_t iKind)
    {
        // The two arrays grow together, so one index finds both halves of a reference.
        m_PendingTargetIndices.Add(iIndex);
        m_PendingTargetKinds.Add(iKind);
    }

    void CTrigger::Reset()
    {
        m_bFired = false;
    }

    void CTrigger::Fire()
    {
        for (CTriggerable* pTarget : m_Targets)
        {
            if (pTarget != nullptr)
                pTarget->Trigger();
        }
    }
}
