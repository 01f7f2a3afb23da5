#pragma once

#include "Sequencer/kv_SequenceContent.h"

namespace Korvane
{
    class CSound;

    // Plays a sound while its block is active. Without a sound (a name that
    // named none) it keeps only its playback state.
    class CSeqeunceContentSound : public CSequenceContent
    {
    public:
        explicit CSeqeunceContentSound(CSound* pSound = nullptr);

        // A start at exactly 0 plays from the beginning, any other time from
        // that point of the sound.
        void Start(double dLocalTime) override;
        void Stop() override;
        void Pause() override;
        void Resume() override;
        void Prepare(SSequenceBlockState& /*blockState*/) override {}
        void Render(CRenderOutput* /*pOutput*/, SSequenceTrackState& /*trackState*/) override {}
        // A sound never makes its track visible.
        bool IsVisible() const override { return false; }
        void UpdateParameters(float /*fProgress*/) override {}

        CSound* GetSound() const { return m_pSound; }
        void SetSound(CSound* pSound) { m_pSound = pSound; }

    private:
        CSound* m_pSound; // not owned: the asset manager's
    };
}
