#include "Sequencer/kv_SequenceTrigger.h"

#include "Content/kv_Entity.h"
#include "Core/kv_String.h"
#include "Scene/kv_EngineNode.h"
#include "Sequencer/kv_SequenceAction.h"

namespace Korvane
{
    namespace
    {
        CSequenceAction* ReadResetParticles(const CEntity& action, CEngineNode* pNode)
        {
            CSequenceActionResetParticles* pReset = new CSequenceActionResetParticles();
            if (pNode == nullptr)
                return pReset;
            const SSequenceActionHooks& hooks = GetSequenceActionHooks();
            if (hooks.m_pfnFindParticleState != nullptr)
                pReset->SetTarget(hooks.m_pfnFindParticleState(*pNode, action.GetPropertyValueAsString("OBJECT3D")));
            pReset->SetEmitter(pNode->FindParticleEmitter(action.GetPropertyValueAsString("PARTICLE_EMITTER")));
            return pReset;
        }

        CSequenceAction* ReadShake(const CEntity& action, CEngineNode* pNode)
        {
            CSequenceActionShake* pShake = new CSequenceActionShake();
            pShake->SetShakeKind(CSequenceActionShake::ShakeKindFromText(action.GetPropertyValueAsString("SHAKE")));
            const SSequenceActionHooks& hooks = GetSequenceActionHooks();
            if (pNode != nullptr && hooks.m_pfnFindShake != nullptr)
                pShake->SetTarget(hooks.m_pfnFindShake(*pNode, action.GetPropertyValueAsString("OBJECT3D")));
            return pShake;
        }

        CSequenceAction* ReadExit(const CEntity& /*action*/, CEngineNode* /*pNode*/)
        {
            return new CSequenceActionExit();
        }

        struct SActionType
        {
            const char* m_szType;
            CSequenceAction* (*m_pfnRead)(const CEntity& action, CEngineNode* pNode);
        };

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
