#pragma once

#include <cstdint>
#include <string>

namespace Korvane
{
    // What a texture script said, recorded while a node loads with a content
    // description. The leading block keeps the values the record always starts
    // with; no reader changes them.
    struct STexture2DDesc
    {
        struct SHeader
        {
            uint32_t m_uiVersion = 1;
            uint32_t m_uiDimension = 2;
            std::string m_strText0;
            uint32_t m_auiZeros[15] = {};
            std::string m_strText1;
            uint64_t m_ullZero0 = 0;
            std::string m_strText2;
            uint32_t m_uiZero0 = 0;
            uint32_t m_uiZero1 = 0;
            int32_t m_iIndex0 = -1;
            uint32_t m_uiZero2 = 0;
            int32_t m_iIndex1 = -1;
            uint32_t m_uiZero3 = 0;
            uint64_t m_aullZeros[3] = {};
            uint16_t m_usOne = 1;
            uint16_t m_usZero = 0;
            uint64_t m_ullZero1 = 0;
        };

        SHeader m_Header;
        std::string m_strName;
        std::string m_strType;
        std::string m_strFileName;
        std::string m_strGenerator;
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        uint32_t m_uiColor = 0;
        float m_fScale = 0.0f;
        uint8_t m_bFilled = 0;
        uint32_t m_uiRadius = 0;
        uint32_t m_uiElementsNo = 0;
        uint32_t m_uiColorsPerElement = 0;
        float m_fStartAngle = 0.0f;
        uint32_t m_uiCellWidth = 0;
        uint32_t m_uiCellHeight = 0;
    };
}
