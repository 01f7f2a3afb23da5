#pragma once

#include "Graphics/kv_TechniqueStateUser.h"
#include "Sequencer/kv_ContentParameter.h"
#include "Sequencer/kv_SeqeunceContentAccumulative.h"

namespace Korvane
{
    class CVariableFloat;
    struct SSequenceContentRead;

    struct SSequenceContentMotionBlurData : public SSequenceContentData
    {
        SContentParameter m_TrailOpacity;
        // The block's DeltaTime at first, afterwards the last frame's delta.
        float m_fDeltaTime = 0.0f;
    };

    // The trail: "MotionBlur_01" over the screen-aligned quad, mixing the
    // frame with the accumulated history.
    class CSequenceContentMotionBlur : public CSeqeunceContentTemporalBlend, public CTechniqueStateUser
    {
    public:
        CSequenceContentMotionBlur() : CSeqeunceContentTemporalBlend(SEQUENCE_CONTENT_MOTION_BLUR) {}
        ~CSequenceContentMotionBlur() override = default;

        // The parameters first, then the delta is kept: the DeltaTime variable
        // therefore gets the previous frame's delta (stored content is tuned
        // to that lag).
        void Update(double dLocalTime, double dDelta, float fProgress) override;
        void UpdateParameters(float fProgress) override;
        void Prepare(SSequenceBlockState& blockState) override;
        void Render(CRenderOutput* pOutput, SSequenceTrackState& trackState) override;
        bool IsVisible() const override { return true; }
        IVariable* FindAnimatedValue(const std::string& strName) override;
        void BindVariable(const std::string& property, IVariable* pVariable) override;

        // The record as a motion-blur record (null for a record of another
        // kind), found when the record is set.
        const SSequenceContentMotionBlurData* GetMotionBlurData() const { return m_pMotionBlurData; }
        void SetData(SSequenceContentData* pData) override;
        CVariableFloat* GetTrailOpacityVariable() const { return m_pTrailOpacity; }
        CVariableFloat* GetDeltaTimeVariable() const { return m_pDeltaTime; }

    protected:
        void OnTechniqueStateSet(CTechniqueState* pState) override;

    private:
        CVariableFloat* m_pTrailOpacity = nullptr; // the technique state's
        CVariableFloat* m_pDeltaTime = nullptr;
        SSequenceContentMotionBlurData* m_pMotionBlurData = nullptr; // the record's, not owned
    };

    // The content-type table's MOTION_BLUR factory: "MotionBlur_01" from the
    // node being read.
    CSequenceContent* MakeMotionBlurContent(const SSequenceContentRead& read);
}
