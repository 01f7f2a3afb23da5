/*
 * Draws a motion-blur trail with one technique state and feeds that state two floats, the trail
 * opacity and the frame time. The factory builds the data record from the content entity and the
 * block, then hands over the technique state, whose variables are bound by property name and kept
 * as pointers. While the block plays, Update passes values from the record into those variables,
 * Prepare readies the state and Render draws it over the engine's screen-aligned quad. The
 * variable pointers belong to the technique state, so they are dropped and found again when
 * another one is set.
 */
#include "Sequencer/kv_SequenceContentMotionBlur.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_AssetsManager.h"
#include "Content/kv_Entity.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_Variable.h"
#include "Sequencer/kv_SequenceContentDraw.h"
#include "Sequencer/kv_SequenceContentTypes.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* TRAIL_OPACITY = "TrailOpacity";
        constexpr const char* DELTA_TIME = "DeltaTime";
        constexpr const char* TECHNIQUE_STATE = "MotionBlur_01";

        CVariableFloat* AsFloat(IVariable* pVariable)
        {
            return pVariable != nullptr && pVariable->GetType() == VARIABLE_TYPE_FLOAT ? dynamic_cast<CVariableFloat*>(pVariable) : nullptr;
        }
    }

    void CSequenceContentMotionBlur::SetData(SSequenceContentData* pData)
    {
        // The base stores the record first, because GetDataRecord is read right after it. For a
        // record of another kind the pointer is null, and Update and UpdateParameters then leave
        // the values alone.
        CSeqeunceContentTemporalBlend::SetData(pData);
        m_pMotionBlurData = dynamic_cast<SSequenceContentMotionBlurData*>(GetDataRecord());
    }

    void CSequenceContentMotionBlur::Update(double dLocalTime, double dDelta, float fProgress)
    {
        CSeqeunceContentTemporalBlend::Update(dLocalTime, dDelta, fProgress);
        // With a stored DeltaTime of 0 and frame deltas of 0.016 and 0.020, the variable gets 0 on
        // the first frame and 0.016 on the second. Keeping the delta before the base call would
        // remove that lag.
        if (m_pMotionBlurData != nullptr)
            m_pMotionBlurData->m_fDeltaTime = static_cast<float>(dDelta);
    }

    void CSequenceContentMotionBlur::UpdateParameters(float fProgress)
    {
        const SSequenceContentMotionBlurData* pData = GetMotionBlurData();
        if (pData == nullptr)
            return;
        EvaluateContentParameter(pData->m_TrailOpacity, m_pTrailOpacity, fProgress);
        if (m_pDeltaTime != nullptr)
            m_pDeltaTime->SetValue(pData->m_fDeltaTime);
    }

    void CSequenceContentMotionBlur::Prepare(SSequenceBlockState& blockState)
    {
        PrepareContentTechniqueState(GetTechniqueState(), blockState);
    }

    void CSequenceContentMotionBlur::Render(CRenderOutput* pOutput, SSequenceTrackState& /*trackState*/)
    {
        if (!EngineExists())
            return;
        DrawContentTechniqueState(GetTechniqueState(), GetBuiltInResources().GetScreenAlignedQuad(), pOutput);
    }

    IVariable* CSequenceContentMotionBlur::FindAnimatedValue(const std::string& strName)
    {
        if (EqualsNoCase(strName, "MotionBlur.TrailOpacity"))
            return m_pTrailOpacity;
        if (EqualsNoCase(strName, "MotionBlur.DeltaTime"))
            return m_pDeltaTime;
        return nullptr;
    }

    void CSequenceContentMotionBlur::BindVariable(const std::string& property, IVariable* pVariable)
    {
        // Only single floats: another shape would be written past its value.
        CVariableFloat* pFloat = AsFloat(pVariable);
        if (pFloat == nullptr)
            return;
        if (EqualsNoCase(property, TRAIL_OPACITY))
            m_pTrailOpacity = pFloat;
        else if (EqualsNoCase(property, DELTA_TIME))
            m_pDeltaTime = pFloat;
    }

    void CSequenceContentMotionBlur::OnTechniqueStateSet(CTechniqueState* /*pState*/)
    {
        // Cleared first: a property the new state does not have would otherwise leave a pointer to
        // a variable of the previous state. FindAnimatedValue answers from these pointers, so the
        // animation is bound after the stages.
        m_pTrailOpacity = nullptr;
        m_pDeltaTime = nullptr;
        BindAllStages();
        BindAnimation();
    }

    CSequenceContent* MakeMotionBlurContent(const SSequenceContentRead& read)
    {
        // Tested before anything is allocated; on null, MakeSequenceContent puts a null content in
        // the block's place.
        if (read.m_pContent == nullptr)
            return nullptr;
        SSequenceContentMotionBlurData* pData = new SSequenceContentMotionBlurData();
        pData->m_iDataKind = SEQUENCE_CONTENT_MOTION_BLUR;
        pData->m_strName = read.m_strName;
        ReadContentParameter(*read.m_pContent, "trail_opacity", pData->m_TrailOpacity);
        if (read.m_pBlock != nullptr && read.m_pBlock->HasProperty(DELTA_TIME))
            pData->m_fDeltaTime = read.m_pBlock->GetPropertyValueAsFloat(DELTA_TIME);

        CSequenceContentMotionBlur* pContent = new CSequenceContentMotionBlur();
        pContent->SetName(read.m_pContent->GetNameRef());
        pContent->SetData(pData);
        if (read.m_pAssetsManager != nullptr)
        {
            auto* pState = dynamic_cast<CTechniqueState*>(read.m_pAssetsManager->FindTechniqueState(TECHNIQUE_STATE));
            pContent->SetTechniqueState(pState);
            if (pState == nullptr)
                SetLastMessage("%s %s: no technique state \"%s\" for TYPE %s, the block draws nothing", read.m_pContent->GetCategoryRef().c_str(),
                               read.m_pContent->GetNameRef().c_str(), TECHNIQUE_STATE, read.m_strType.c_str());
        }
        return pContent;
    }
}
