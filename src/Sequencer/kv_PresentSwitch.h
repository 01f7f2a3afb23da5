#pragma once

namespace Korvane
{
    // The present step's choice between its plain and its letterbox technique.
    // The sequence sets it from its sections; the present step reads it.
    class IPresentSwitch
    {
    public:
        virtual ~IPresentSwitch() = default;

        virtual void UseLetterboxTechnique() = 0;
        virtual void UsePresentTechnique() = 0;
    };

    // The switch as a flag: off until a section turns it on.
    class CPresentSwitch : public IPresentSwitch
    {
    public:
        void UseLetterboxTechnique() override { m_bLetterbox = true; }
        void UsePresentTechnique() override { m_bLetterbox = false; }

        bool IsLetterbox() const { return m_bLetterbox; }

    private:
        bool m_bLetterbox = false;
    };

    // The player's one switch, which a sequence state uses unless it is given
    // another.
    CPresentSwitch& GetPresentSwitch();
}
