#pragma once

#include "Scene/kv_Trigger.h"

namespace Korvane
{
    class CEngineNode;
    class CEntity;
    class CSequenceAction;

    // A track's one-shot event: firing performs its action.
    class CSequenceTrigger : public CTrigger
    {
    public:
        CSequenceTrigger() = default;
        // Deletes the action.
        ~CSequenceTrigger() override;

        // Without an action, firing does nothing.
        void Fire() override;

        CSequenceAction* GetAction() const { return m_pAction; }
        // Takes ownership; a previous action is deleted.
        void SetAction(CSequenceAction* pAction);

    private:
        CSequenceAction* m_pAction = nullptr;
    };

    // Reads a "sequence_trigger" entity of a track script. Targets are looked
    // up in the node (which may be null: then there are none); an ACTION of an
    // unknown TYPE gives a trigger without an action.
    CSequenceTrigger* ReadSequenceTrigger(const CEntity& entity, CEngineNode* pNode);
}
