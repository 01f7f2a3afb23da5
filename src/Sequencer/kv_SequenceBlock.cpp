/*
 * Translates the timing callbacks of a track's span into playback calls on the one content the
 * block owns. The content is replaced through SetContent and deleted with the block.
 */
#include "Sequencer/kv_SequenceBlock.h"

#include "Sequencer/kv_SequenceContent.h"

namespace Korvane
{
    CSequenceBlock::CSequenceBlock() = default;

    CSequenceBlock::~CSequenceBlock()
    {
        delete m_pContent;
    }

    // The reader gives every block a content (the null content when its
    // script names none); a block built without one does nothing.
    void CSequenceBlock::OnBegin(double dLocalTime)
    {
        if (m_pContent != nullptr)
            m_pContent->Start(dLocalTime);
    }

    void CSequenceBlock::OnEnd(double /*dTime*/)
    {
        if (m_pContent != nullptr)
            m_pContent->Stop();
    }

    void CSequenceBlock::OnResume()
    {
        if (m_pContent != nullptr)
            m_pContent->Resume();
    }

    void CSequenceBlock::OnPause()
    {
        if (m_pContent != nullptr)
            m_pContent->Pause();
    }

    void CSequenceBlock::OnReset()
    {
        // A reset reaches the content as the same Stop as a normal end, so the content cannot tell
        // them apart.
        if (m_pContent != nullptr)
            m_pContent->Stop();
    }

    void CSequenceBlock::OnUpdate(double dLocalTime, double dDelta, double dProgress)
    {
        if (m_pContent != nullptr)
            m_pContent->Update(dLocalTime, dDelta, static_cast<float>(dProgress));
    }

    void CSequenceBlock::SetContent(CSequenceContent* pContent)
    {
        // Without this check, setting the same content again would delete it and keep a dangling
        // pointer. Passing null deletes the old content and leaves the block empty.
        if (pContent == m_pContent)
            return;
        delete m_pContent;
        m_pContent = pContent;
    }
}
