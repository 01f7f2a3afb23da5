#pragma once

#include "Animation/kv_Counter.h"
#include "Core/kv_Named.h"
#include "Scene/kv_Playable.h"

namespace Korvane
{
    class CAnimation;
    class CDumpWriter;

    // Plays one animation: keeps the current time inside the animation's
    // window, evaluates the bindings at that time and writes the transform
    // channels into the objects.
    class CAnimationPlaybackState : public CPlayable, public CNamed
    {
    public:
        CAnimationPlaybackState() = default;
        ~CAnimationPlaybackState() override = default;

        CAnimationPlaybackState(const CAnimationPlaybackState&) = delete;
        CAnimationPlaybackState& operator=(const CAnimationPlaybackState&) = delete;

        // The window ends at the animation's duration. A null animation leaves
        // nothing to evaluate.
        void SetAnimation(CAnimation* pAnimation);
        CAnimation* GetAnimation() const { return m_pAnimation; }

        // Clamped into [start, end] whether or not the limits are active. An
        // animation without a Duration ends at -99999.9, so any later time is
        // held there.
        void SetPlaybackTime(double t);
        double GetPlaybackTime() const { return m_Counter.GetValue(); }

        // Plays from the start (the end when counting down) and clamps from
        // then on.
        void Restart();
        void Resume() { Play(); }
        void Pause() { CPlayable::Pause(); }
        void Stop() { CPlayable::Stop(); }

        // The playback time, then every layer at the time it became.
        void Evaluate(double t);
        void EvaluateLayers(double t);
        // The transform channels' results into the owners' local transforms;
        // the animation's triggers and spans are marked by the current time.
        void ApplyToObjects();

        // The playable's time moves, then the counter by its wrap rule.
        double Advance(double dDelta) override;

        CCounter<double>& GetCounter() { return m_Counter; }
        const CCounter<double>& GetCounter() const { return m_Counter; }

        void Dump(CDumpWriter& writer) const override;

    private:
        CCounter<double> m_Counter;
        CAnimation* m_pAnimation = nullptr; // not owned
    };
}
