/*
 * Gives sequence contents their shared playback behaviour: each operation acts on the content
 * itself first and then on the animation playback state, if one is bound. Per frame, Update
 * computes the values and Prepare applies the animated ones to their objects, so Update has to
 * come first. The content also owns its description record.
 */
#include "Sequencer/kv_SequenceContent.h"

#include "Animation/kv_AnimationPlaybackState.h"

namespace Korvane
{
    int SequenceContentCategory(int iKind)
    {
        // Kinds 3 to 5 and 29 are layers and 7 to 28 are processing. The rest, such as 2 (sound)
        // and 6 (sequence), are plain.
        if ((iKind >= SEQUENCE_CONTENT_SCENE && iKind <= 5) || iKind == SEQUENCE_CONTENT_MOTION_BLUR)
            return SEQUENCE_CONTENT_CATEGORY_LAYER;
        if (iKind >= SEQUENCE_CONTENT_FIRST_PROCESSING && iKind <= SEQUENCE_CONTENT_LAST_PROCESSING)
            return SEQUENCE_CONTENT_CATEGORY_PROCESSING;
        return SEQUENCE_CONTENT_CATEGORY_PLAIN;
    }

    CSequenceContent::CSequenceContent(int iKind, bool bAccumulative)
        : CSpannable(SPANNABLE_SEQUENCE_CONTENT)
        , m_iContentKind(iKind)
        , m_iCategory(SequenceContentCategory(iKind))
        , m_bAccumulative(bAccumulative)
    {
    }

    CSequenceContent::~CSequenceContent()
    {
        delete m_pData;
    }

    // The animatable part: the bound playback state follows the content.
    void CSequenceContent::Start(double dLocalTime)
    {
        PlayFrom(dLocalTime);
        if (m_pPlaybackState != nullptr)
            m_pPlaybackState->Restart();
    }

    void CSequenceContent::Stop()
    {
        // The qualified name reaches the base class; a bare Stop() would call this method again
        // without end. Pause needs it for the same reason.
        CPlayable::Stop();
        if (m_pPlaybackState != nullptr)
            m_pPlaybackState->Stop();
    }

    void CSequenceContent::Pause()
    {
        CPlayable::Pause();
        if (m_pPlaybackState != nullptr)
            m_pPlaybackState->Pause();
    }

    void CSequenceContent::Resume()
    {
        CPlayable::Play();
        if (m_pPlaybackState != nullptr)
            m_pPlaybackState->Resume();
    }

    void CSequenceContent::Update(double dLocalTime, double /*dDelta*/, float fProgress)
    {
        UpdateParameters(fProgress);
        if (m_pPlaybackState != nullptr)
            m_pPlaybackState->Evaluate(dLocalTime);
    }

    void CSequenceContent::Prepare(SSequenceBlockState& /*blockState*/)
    {
        if (m_pPlaybackState != nullptr)
            m_pPlaybackState->ApplyToObjects();
    }

    void CSequenceContent::Render(CRenderOutput* /*pOutput*/, SSequenceTrackState& /*trackState*/)
    {
    }

    void CSequenceContent::SetData(SSequenceContentData* pData)
    {
        if (pData == m_pData)
            return;
        // The old record dies here, so pointers obtained earlier from GetData or GetDataRecord
        // must not be used after a replacement.
        delete m_pData;
        m_pData = pData;
    }

    IVariable* CSequenceContent::FindAnimatedValue(const std::string& /*strName*/)
    {
        return nullptr;
    }
}
