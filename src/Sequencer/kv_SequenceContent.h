#pragma once

#include <string>

#include "Animation/kv_Animatable.h"
#include "Core/kv_Named.h"
#include "Scene/kv_Playable.h"
#include "Scene/kv_Spannable.h"

namespace Korvane
{
    class CRenderOutput;
    class IVariable;
    struct SSequenceBlockState;
    struct SSequenceTrackState;

    // The kind of every content class (a block script's TYPE selects one).
    enum ESequenceContentKind : int
    {
        SEQUENCE_CONTENT_NULL = 1,
        SEQUENCE_CONTENT_SOUND = 2,
        SEQUENCE_CONTENT_SCENE = 3,
        SEQUENCE_CONTENT_IMAGE = 4,
        SEQUENCE_CONTENT_SEQUENCE = 6,
        SEQUENCE_CONTENT_FIRST_PROCESSING = 7,
        SEQUENCE_CONTENT_LAST_PROCESSING = 28,
        SEQUENCE_CONTENT_MOTION_BLUR = 29,
    };

    enum ESequenceContentCategory : int
    {
        SEQUENCE_CONTENT_CATEGORY_PLAIN = 0,
        SEQUENCE_CONTENT_CATEGORY_LAYER = 1,      // scenes, images, motion blur
        SEQUENCE_CONTENT_CATEGORY_PROCESSING = 2, // the post-processing effects
    };

    enum ESequenceBlendMode : int
    {
        SEQUENCE_BLEND_NONE = -1,
        SEQUENCE_BLEND_SPATIAL = 0,
        SEQUENCE_BLEND_TEMPORAL = 1,
    };

    int SequenceContentCategory(int iKind);

    // The description record of a content, filled by the block reader. The
    // content kinds that read more keys derive their records from it.
    struct SSequenceContentData
    {
        SSequenceContentData() = default;
        SSequenceContentData(int iDataKind, const std::string& strName) : m_iDataKind(iDataKind), m_strName(strName) {}
        virtual ~SSequenceContentData() = default;

        int m_iDataKind = 0;
        std::string m_strName;
    };

    // What a sequence block plays. The block calls the playback operations as
    // the time enters, crosses and leaves it; the sequence state calls Prepare
    // and Render for each active block every frame. A bound animation playback
    // state follows the content: it restarts on Start, is evaluated at the
    // block's local time in Update and applied to its objects in Prepare.
    class CSequenceContent : public CNamed, public CSpannable, public CAnimatable, public CPlayable
    {
    public:
        // Deletes the record.
        ~CSequenceContent() override;

        virtual void Start(double dLocalTime);
        virtual void Stop();
        virtual void Pause();
        virtual void Resume();
        // The parameters first, so that what they write is there for the rest
        // of the frame.
        virtual void Update(double dLocalTime, double dDelta, float fProgress);
        virtual void Prepare(SSequenceBlockState& blockState);
        virtual void Render(CRenderOutput* pOutput, SSequenceTrackState& trackState);
        virtual bool IsVisible() const = 0;
        // Takes ownership of the record (a previous one is deleted).
        virtual void SetData(SSequenceContentData* pData);
        virtual SSequenceContentData* GetData() const { return m_pData; }
        virtual void UpdateParameters(float fProgress) = 0;
        // The variable an animation binding may drive, or null.
        IVariable* FindAnimatedValue(const std::string& strName) override;
        // Only the blend contents have a blend mode.
        virtual int GetBlendMode() const { return SEQUENCE_BLEND_NONE; }

        int GetContentKind() const { return m_iContentKind; }
        int GetCategory() const { return m_iCategory; }
        bool IsAccumulative() const { return m_bAccumulative; }
        // The record this content owns, whatever GetData answers.
        SSequenceContentData* GetDataRecord() const { return m_pData; }

    protected:
        CSequenceContent(int iKind, bool bAccumulative);

    private:
        int m_iContentKind;
        int m_iCategory;
        bool m_bAccumulative;
        SSequenceContentData* m_pData = nullptr;
    };
}
