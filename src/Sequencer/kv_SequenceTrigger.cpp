/*
 * Builds a trigger and its action from a script entity, and runs that action when the trigger
 * fires. ReadSequenceTrigger passes the ACTION child to ReadAction, which picks a reader by TYPE
 * from a table; the reader creates the action and looks its targets up in the engine node. Missing
 * targets do not stop the reading: the action is made without them. From SetAction on, the trigger
 * owns the action and deletes it.
 */
#include "Sequencer/kv_SequenceTrigger.h"

#include "Content/kv_Entity.h"
#include "Core/kv_String.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_Object3D.h"
#include "Sequencer/kv_SequenceAction.h"

namespace Korvane
{
    namespace
    {
        // The object OBJECT3D names among the node's actors; null without a node or such an object.
        CObject3D* FindTargetObject(const CEntity& action, CEngineNode* pNode)
        {
            return pNode != nullptr ? pNode->FindByName(action.GetPropertyValueAsString("OBJECT3D")) : nullptr;
        }

        // An object without a particle-state component, or an emitter that is not found, leaves the action
        // without it: it then does nothing when it fires.
        CSequenceAction* ReadResetParticles(const CEntity& action, CEngineNode* pNode)
        {
            CSequenceActionResetParticles* pReset = new CSequenceActionResetParticles();
            if (CObject3D* pObject = FindTargetObject(action, pNode))
                pReset->SetTarget(pObject->GetParticleStateComponent());
            if (pNode != nullptr)
                pReset->SetEmitter(dynamic_cast<CParticleEmitter*>(pNode->FindParticleEmitter(action.GetPropertyValueAsString("PARTICLE_EMITTER"))));
            return pReset;
        }

        // The kind is set whether or not the object is found; only the target depends on the
        // lookup.
        CSequenceAction* ReadShake(const CEntity& action, CEngineNode* pNode)
        {
            CSequenceActionShake* pShake = new CSequenceActionShake();
            pShake->SetShakeKind(CSequenceActionShake::ShakeKindFromText(action.GetPropertyValueAsString("SHAKE")));
            if (CObject3D* pObject = FindTargetObject(action, pNode))
                pShake->SetTarget(pObject->GetShakeComponent());
            return pShake;
        }

        // Takes parameters it does not use because its address must fit m_pfnRead.
        CSequenceAction* ReadExit(const CEntity& /*action*/, CEngineNode* /*pNode*/)
        {
            return new CSequenceActionExit();
        }

        struct SActionType
        {
            const char* m_szType;
            CSequenceAction* (*m_pfnRead)(const CEntity& action, CEngineNode* pNode);
        };

        // A new action type needs a reader and a row here. TYPE is compared without regard to
        // case, so the names must differ in more than case; the first match wins.
        const SActionType ACTION_TYPES[] = {
            {"RESET_PARTICLES", &ReadResetParticles},
            {"SHAKE", &ReadShake},
            {"EXIT", &ReadExit},
        };

        CSequenceAction* ReadAction(const CEntity& action, CEngineNode* pNode)
        {
            const std::string strType = action.GetPropertyValueAsString("TYPE");
            for (const SActionType& type : ACTION_TYPES)
            {
                if (!EqualsNoCase(strType, type.m_szType))
                    continue;
                CSequenceAction* pAction = type.m_pfnRead(action, pNode);
                pAction->SetName(action.GetNameRef());
                return pAction;
            }
            // ReadSequenceTrigger hands this null to SetAction, which leaves the trigger without
            // an action.
            return nullptr;
        }
    }

    CSequenceTrigger::~CSequenceTrigger()
    {
        delete m_pAction;
    }

    void CSequenceTrigger::Fire()
    {
        if (m_pAction != nullptr)
            m_pAction->Trigger();
    }

    void CSequenceTrigger::SetAction(CSequenceAction* pAction)
    {
        // Setting the action already held must not reach the delete, or the trigger would keep a
        // pointer to a deleted object.
        if (pAction == m_pAction)
            return;
        delete m_pAction;
        m_pAction = pAction;
    }

    CSequenceTrigger* ReadSequenceTrigger(const CEntity& entity, CEngineNode* pNode)
    {
        CSequenceTrigger* pTrigger = new CSequenceTrigger();
        const double dTime = entity.GetPropertyValueAsFloat("TIME");
        if (const CEntity* pAction = entity.GetChildEntity("ACTION", 0))
            pTrigger->SetAction(ReadAction(*pAction, pNode));
        pTrigger->SetName(entity.GetNameRef());
        pTrigger->SetTime(dTime);
        return pTrigger;
    }
}
