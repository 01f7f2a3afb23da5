#pragma once

#include "Core/kv_Named.h"
#include "Scene/kv_Span.h"

namespace Korvane
{
    class CSequenceContent;

    // A span of a track that plays one content: the span's callbacks become
    // the content's playback operations.
    class CSequenceBlock : public CNamed, public CSpan
    {
    public:
        CSequenceBlock();
        // Deletes the content.
        ~CSequenceBlock() override;

        void OnBegin(double dLocalTime) override;
        void OnEnd(double dTime) override;
        void OnResume() override;
        void OnPause() override;
        void OnReset() override;
        void OnUpdate(double dLocalTime, double dDelta, double dProgress) override;

        int GetIndex() const { return m_iIndex; }
        void SetIndex(int iIndex) { m_iIndex = iIndex; }

        CSequenceContent* GetContent() const { return m_pContent; }
        // Takes ownership; a previous content is deleted.
        void SetContent(CSequenceContent* pContent);

    private:
        int m_iIndex = -1;
        CSequenceContent* m_pContent = nullptr;
    };
}
