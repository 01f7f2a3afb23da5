#pragma once

#include <cstdint>

namespace Korvane
{
    // A colour of floats with its squared length cached.
    class CColor
    {
    public:
        CColor();
        CColor(float fRed, float fGreen, float fBlue, float fAlpha);
        virtual ~CColor() = default;

        void Set(float fRed, float fGreen, float fBlue, float fAlpha);
        // 0xRRGGBB, each channel 255 x value truncated and clamped to 0..255;
        // alpha dropped.
        uint32_t ToRGB() const;
        // red^2 + green^2 + blue^2 as of the last Set.
        float GetSquaredSum() const { return m_fSquaredSum; }

        float m_fRed = 1.0f;
        float m_fGreen = 1.0f;
        float m_fBlue = 1.0f;
        float m_fAlpha = 1.0f;
        float m_fSquaredSum = 3.0f;
    };

    class CColor32
    {
    public:
        CColor32() = default;
        CColor32(uint8_t ucRed, uint8_t ucGreen, uint8_t ucBlue, uint8_t ucAlpha)
            : m_ucRed(ucRed), m_ucGreen(ucGreen), m_ucBlue(ucBlue), m_ucAlpha(ucAlpha) {}
        virtual ~CColor32() = default;

        // 0xRRGGBB, alpha dropped.
        uint32_t ToRGB() const
        {
            return (static_cast<uint32_t>(m_ucRed) << 16) | (static_cast<uint32_t>(m_ucGreen) << 8) | m_ucBlue;
        }

        uint8_t m_ucRed = 0;
        uint8_t m_ucGreen = 0;
        uint8_t m_ucBlue = 0;
        uint8_t m_ucAlpha = 0;
    };
}
