#pragma once

namespace Korvane
{
    enum EPlacedInTimeKind : int
    {
        PLACED_IN_TIME_TRIGGER = 0,
        PLACED_IN_TIME_SPAN = 1,
    };

    // Common base of what sits on a timeline: a point (trigger) or a window (span).
    class CPlacedInTime
    {
    public:
        explicit CPlacedInTime(int iKind) : m_iPlacedInTimeKind(iKind) {}
        virtual ~CPlacedInTime() = default;

        int GetPlacedInTimeKind() const { return m_iPlacedInTimeKind; }

    private:
        int m_iPlacedInTimeKind;
    };
}
