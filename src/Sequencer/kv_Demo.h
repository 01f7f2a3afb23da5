#pragma once

#include "Sequencer/kv_Opus.h"

namespace Korvane
{
    class CSequence;

    // An opus that plays its current scene's start-up sequence once start-up
    // is complete.
    class CDemo : public COpus
    {
    public:
        CDemo() = default;

        bool IsDemo() const override { return true; }
        void Start() override { m_bStarted = true; }
        // Plays nothing without auto-play, before Start, or when the scene has
        // no start-up sequence of that name.
        void Launch() override;

        void BindSequence(CSequence* pSequence);
        bool IsStarted() const { return m_bStarted; }

    private:
        CSequenceState* m_pSequenceState = nullptr; // the opus's own, once used
        bool m_bStarted = false;
    };
}
