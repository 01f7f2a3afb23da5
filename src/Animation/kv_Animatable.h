#pragma once

#include <string>

namespace Korvane
{
    class CAnimationPlaybackState;
    class IVariable;

    // What a playback state can be bound to (sequence contents, graphics
    // materials): binding resolves the property bindings of the animation's
    // first layer to the values this animatable names.
    class CAnimatable
    {
    public:
        CAnimatable() = default;
        virtual ~CAnimatable() = default;

        // Binds the animation when a state is bound.
        virtual void OnPlaybackStateChanged();
        // The variable a binding with this property drives, or null.
        virtual IVariable* FindAnimatedValue(const std::string& strProperty) = 0;

        // Not owned. Calls OnPlaybackStateChanged when the state changes.
        void SetPlaybackState(CAnimationPlaybackState* pState);
        CAnimationPlaybackState* GetPlaybackState() const { return m_pPlaybackState; }
        bool HasPlaybackState() const { return m_pPlaybackState != nullptr; }

        // Each binding of layer 0 with a property gets the value this
        // animatable answers for it, when it answers one.
        void BindAnimation();

    protected:
        CAnimationPlaybackState* m_pPlaybackState = nullptr;
    };
}
