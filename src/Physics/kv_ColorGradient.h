#pragma once

#include <string>
#include <vector>

namespace Korvane
{
    // One key of a colour ramp; a ramp's keys ascend by position from 0 to 1.
    struct SGradientKey
    {
        float m_fPosition;
        float m_fRed;
        float m_fGreen;
        float m_fBlue;
    };

    // A new copy of the built-in ramp of that name (ignoring case); empty for a name there is none of.
    std::vector<SGradientKey> GetGradientByName(const std::string& name);

    // The names of the built-in ramps, in table order.
    std::vector<std::string> GetGradientNames();
}
