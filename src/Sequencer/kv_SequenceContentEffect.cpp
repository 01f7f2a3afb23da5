/*
 * Runs a post-processing effect block from one row of the effect table. The factories read the
 * block's record, make the content and look up its technique state by name. Setting a state drops
 * the old bindings, and BindVariable fills m_pBound; UpdateParameters then writes the record's
 * fields into those variables, which FindAnimatedValue also hands to animation bindings. Index i
 * means the same field in the row, the record and m_pBound, so the three must keep one order.
 */
#include "Sequencer/kv_SequenceContentEffect.h"

#include "Assets/kv_AssetsManager.h"
#include "Content/kv_Entity.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Variable.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceContentTypes.h"

#include <cstring>

namespace Korvane
{
    namespace
    {
        // The match is exact: a count of 2 accepts a FLOAT2 and refuses a FLOAT3, and a count
        // above 3 fits no type. UpdateParameters relies on this, as it writes without testing the
        // type again.
        bool HoldsFloats(const IVariable& variable, uint32_t uiCount)
        {
            switch (variable.GetType())
            {
            case VARIABLE_TYPE_FLOAT: return uiCount == 1;
            case VARIABLE_TYPE_FLOAT2: return uiCount == 2;
            case VARIABLE_TYPE_FLOAT3: return uiCount == 3;
            default: return false;
            }
        }
    }

    // Only a reference to the row is kept, so the row must outlive the content.
    CSequenceContentEffect::CSequenceContentEffect(const SPostProcessingEffect& effect)
        : CSequenceContentProcessing(effect.m_iKind), m_Effect(effect)
    {
    }

    void CSequenceContentEffect::SetData(SSequenceContentData* pData)
    {
        CSequenceContentProcessing::SetData(pData);
        // The base call replaces the record, so the cast pointer is taken again after it; an older
        // one could point to a deleted record.
        m_pEffectData = dynamic_cast<const SSequenceContentEffectData*>(GetDataRecord());
    }

    void CSequenceContentEffect::UpdateParameters(float fProgress)
    {
        const SSequenceContentEffectData* pData = GetEffectData();
        if (pData == nullptr)
            return;
        for (uint32_t i = 0; i < m_Effect.GetFieldCount(); ++i)
        {
            const SEffectField& field = m_Effect.m_Fields[i];
            IVariable* pVariable = m_pBound[i];
            // A field not written every frame keeps the value its variable has, though
            // FindAnimatedValue can still hand that variable out.
            if (pVariable == nullptr || !field.m_bWrittenEveryFrame)
                continue;
            if (field.m_iType == EFFECT_FIELD_PARAMETER)
                EvaluateContentParameter(pData->m_Fields[i].m_Parameter, static_cast<CVariableFloat*>(pVariable), fProgress);
            else
                std::memcpy(pVariable->GetValuePtr(), pData->m_Fields[i].m_Values, field.GetComponentCount() * sizeof(float));
        }
    }

    IVariable* CSequenceContentEffect::FindAnimatedValue(const std::string& strName)
    {
        const size_t uiPrefix = std::strlen(m_Effect.m_szName);
        // At least one character must follow the dot: with an effect name of 5 letters the dot is
        // at index 5 and the shortest accepted name has 7 characters.
        if (strName.size() <= uiPrefix + 1 || strName[uiPrefix] != '.' || !EqualsNoCase(strName.substr(0, uiPrefix), m_Effect.m_szName))
            return nullptr;
        const std::string strParameter = strName.substr(uiPrefix + 1);
        for (uint32_t i = 0; i < m_Effect.GetFieldCount(); ++i)
            if (EqualsNoCase(strParameter, m_Effect.m_Fields[i].m_szVariable))
                return m_pBound[i];
        return nullptr;
    }

    void CSequenceContentEffect::BindVariable(const std::string& property, IVariable* pVariable)
    {
        if (pVariable == nullptr)
            return;
        // The loop goes on after a match, so fields that share a variable name are all bound.
        for (uint32_t i = 0; i < m_Effect.GetFieldCount(); ++i)
        {
            const SEffectField& field = m_Effect.m_Fields[i];
            if (!EqualsNoCase(property, field.m_szVariable))
                continue;
            // A variable of another shape would be written past its value.
            if (HoldsFloats(*pVariable, field.GetComponentCount()))
                m_pBound[i] = pVariable;
        }
    }

    void CSequenceContentEffect::OnTechniqueStateSet(CTechniqueState* pState)
    {
        // Cleared before the base call, so that a binding made during that call survives and none
        // to the previous state's variables remains.
        for (IVariable*& pBound : m_pBound)
            pBound = nullptr;
        CSequenceContentProcessing::OnTechniqueStateSet(pState);
    }

    CSequenceContentEffect* MakeEffectContent(const SPostProcessingEffect& effect, const CEntity& content, const std::string& strName,
                                              CAssetsManager* pTechniqueStates)
    {
        SSequenceContentEffectData* pData = ReadPostProcessingEffectData(effect, content, strName);
        CSequenceContentEffect* pContent = new CSequenceContentEffect(effect);
        pContent->SetData(pData);
        // A failed lookup still returns the content, with a null state and a message naming the
        // missing one.
        if (pTechniqueStates != nullptr)
        {
            auto* pState = dynamic_cast<CTechniqueState*>(pTechniqueStates->FindTechniqueState(pData->GetTechniqueStateName()));
            pContent->SetTechniqueState(pState);
            if (pState == nullptr)
                SetLastMessage("%s %s: no technique state \"%s\" for TYPE %s, the block draws nothing", content.GetCategoryRef().c_str(),
                               content.GetNameRef().c_str(), pData->GetTechniqueStateName(), effect.m_szType);
        }
        return pContent;
    }

    CSequenceContent* MakePostProcessingContent(const SSequenceContentRead& read)
    {
        const SPostProcessingEffect* pEffect = FindPostProcessingEffect(read.m_strType);
        if (pEffect == nullptr || read.m_pContent == nullptr)
            return nullptr;
        CAssetsManager* pManager = GetCurrentScene();
        if (pManager == nullptr)
            pManager = read.m_pAssetsManager;
        return MakeEffectContent(*pEffect, *read.m_pContent, read.m_strName, pManager);
    }
}
