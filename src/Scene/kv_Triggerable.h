/*
 * Lets a trigger call its targets through one virtual method; the kind passed at construction
 * tells targets apart without a cast.
 */
#pragma once

namespace Korvane
{
    enum ETriggerableKind : int
    {
        TRIGGERABLE_EVENT_METHOD = 0,
        TRIGGERABLE_SEQUENCE_ACTION = 1,
    };

    // Anything a trigger can call.
    class CTriggerable
    {
    public:
        explicit CTriggerable(int iKind) : m_iTriggerableKind(iKind) {}
        virtual ~CTriggerable() = default;

        virtual void Trigger() = 0;

        int GetTriggerableKind() const { return m_iTriggerableKind; }

    private:
        int m_iTriggerableKind;
    };
}
