#pragma once

#include <cmath>

namespace Korvane
{
    enum ECounterDirection : unsigned char
    {
        COUNTER_UP = 0,
        COUNTER_DOWN = 1,
    };

    enum ECounterWrap : unsigned char
    {
        COUNTER_CLAMP = 0,
        COUNTER_LOOP = 1,
        COUNTER_PING_PONG = 2,
    };

    // A bounded value with a direction and a rule for what happens at the
    // limits: clamp, loop or ping-pong. Each limit takes part only while it is
    // active.
    template <class T>
    class CCounter
    {
    public:
        CCounter() = default;
        virtual ~CCounter() = default;

        // Moves the value by dt in the counter's direction and applies the
        // rule of the limit it passes; returns the new value.
        //
        // Loop and ping-pong need a window longer than zero: with the maximum
        // at or below the minimum the wrap would never end, so such a counter
        // holds its value at the limit as clamp does.
        T Step(T dt)
        {
            T v = m_Direction == COUNTER_DOWN ? m_Value - dt : m_Value + dt;
            m_Value = v;
            int iWrap = m_Wrap;
            if (!HasWindow() && (iWrap == COUNTER_LOOP || iWrap == COUNTER_PING_PONG))
                iWrap = COUNTER_CLAMP;
            if (m_bMinimumActive && v < m_Minimum)
            {
                switch (iWrap)
                {
                case COUNTER_CLAMP:
                    m_Value = m_Minimum;
                    return m_Value;
                case COUNTER_LOOP:
                    v = WrapUp(v);
                    m_Value = v;
                    return v;
                case COUNTER_PING_PONG:
                    while (v < m_Minimum)
                        v = m_Minimum - v + m_Minimum;
                    m_Value = v;
                    Flip();
                    return v;
                default:
                    return v;
                }
            }
            if (m_bMaximumActive && v >= m_Maximum)
            {
                switch (iWrap)
                {
                case COUNTER_CLAMP:
                    m_Value = m_Maximum;
                    return m_Value;
                case COUNTER_LOOP:
                    if (v > m_Maximum)
                    {
                        v = WrapDown(v);
                        m_Value = v;
                    }
                    return v;
                case COUNTER_PING_PONG:
                    if (v > m_Maximum)
                    {
                        while (v > m_Maximum)
                            v = m_Maximum - (v - m_Maximum);
                        m_Value = v;
                    }
                    Flip();
                    return v;
                default:
                    return v;
                }
            }
            return v;
        }

        unsigned char GetDirection() const { return m_Direction; }
        void SetDirection(unsigned char direction) { m_Direction = direction; }
        unsigned char GetWrap() const { return m_Wrap; }
        void SetWrap(unsigned char wrap) { m_Wrap = wrap; }
        T GetMaximum() const { return m_Maximum; }
        void SetMaximum(T maximum) { m_Maximum = maximum; }
        T GetMinimum() const { return m_Minimum; }
        void SetMinimum(T minimum) { m_Minimum = minimum; }
        bool IsMaximumActive() const { return m_bMaximumActive != 0; }
        void SetMaximumActive(bool bActive) { m_bMaximumActive = bActive ? 1 : 0; }
        bool IsMinimumActive() const { return m_bMinimumActive != 0; }
        void SetMinimumActive(bool bActive) { m_bMinimumActive = bActive ? 1 : 0; }
        T GetValue() const { return m_Value; }
        void SetValue(T value) { m_Value = value; }

    private:
        bool HasWindow() const { return m_Maximum > m_Minimum; }
        void Flip() { m_Direction = m_Direction == COUNTER_UP ? COUNTER_DOWN : COUNTER_UP; }

        // Whole windows are added until the value is back at or above the
        // minimum; a value many windows away is brought back in one step.
        T WrapUp(T v) const
        {
            const T window = m_Maximum - m_Minimum;
            if ((m_Minimum - v) / window > T(64))
                v += std::floor((m_Minimum - v) / window) * window;
            while (v < m_Minimum)
                v = m_Maximum - (m_Minimum - v);
            return v;
        }

        // Whole windows are taken away until the value is at or below the maximum.
        T WrapDown(T v) const
        {
            const T window = m_Maximum - m_Minimum;
            if ((v - m_Maximum) / window > T(64))
                v -= std::floor((v - m_Maximum) / window) * window;
            while (v > m_Maximum)
                v = v - m_Maximum + m_Minimum;
            return v;
        }

        unsigned char m_Direction = COUNTER_UP;
        unsigned char m_Wrap = COUNTER_LOOP;
        T m_Maximum = T(0);
        T m_Minimum = T(0);
        unsigned char m_bMaximumActive = 0;
        unsigned char m_bMinimumActive = 0;
        T m_Value = T(0);
        T m_Reserved = T(0);
    };
}
