#include "Core/kv_Color.h"

namespace Korvane
{
    namespace
    {
        // 255 x value truncated toward zero, kept within one byte so that an
        // out-of-range channel cannot spill into its neighbours (NaN gives 0).
        uint32_t ChannelToByte(float fValue)
        {
            const float fScaled = fValue * 255.0f;
            if (!(fScaled > 0.0f))
                return 0;
            if (fScaled >= 255.0f)
                return 255;
            return static_cast<uint32_t>(fScaled);
        }
    }

    CColor::CColor() = default;

    CColor::CColor(float fRed, float fGreen, float fBlue, float fAlpha)
    {
        Set(fRed, fGreen, fBlue, fAlpha);
    }

    void CColor::Set(float fRed, float fGreen, float fBlue, float fAlpha)
    {
        m_fRed = fRed;
        m_fGreen = fGreen;
        m_fBlue = fBlue;
        m_fAlpha = fAlpha;
        m_fSquaredSum = fRed * fRed + fGreen * fGreen + fBlue * fBlue;
    }

    uint32_t CColor::ToRGB() const
    {
        return (ChannelToByte(m_fRed) << 16) | (ChannelToByte(m_fGreen) << 8) | ChannelToByte(m_fBlue);
    }
}
