/*
 * Stores a rectangle as four edges and derives its size by subtraction. Edges are not sorted: with
 * int, left 10 and right 4 give width -6.
 */
#pragma once

namespace Korvane
{
    // An axis-aligned rectangle given by its edges.
    template <class T>
    class CRect
    {
    public:
        CRect() = default;
        CRect(T tLeft, T tTop, T tRight, T tBottom) : left(tLeft), top(tTop), right(tRight), bottom(tBottom) {}

        bool operator==(const CRect&) const = default;

        T GetWidth() const { return right - left; }
        T GetHeight() const { return bottom - top; }

        T left = T();
        T top = T();
        T right = T();
        T bottom = T();
    };
}
