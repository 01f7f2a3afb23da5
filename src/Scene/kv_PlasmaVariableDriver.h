#pragma once

#include "Scene/kv_VariableDriver.h"

#include <cstdint>

namespace Korvane
{
    // Plasma patterns over a width x height pixel grid, for the procedural
    // texture generator.
    class CPlasmaStructuralVariableDriver : public CVariableDriver2Params
    {
    public:
        CPlasmaStructuralVariableDriver(uint32_t uiWidth, uint32_t uiHeight)
            : CVariableDriver2Params(VARIABLE_DRIVER_KIND_PLASMA_STRUCTURAL), m_uiWidth(uiWidth), m_uiHeight(uiHeight) {}

        using CVariableDriver2Params::Evaluate;
        // Between 0.25 and 1.75; the grid size plays no part.
        float Evaluate(uint32_t x, uint32_t y) override;

        uint32_t GetWidth() const { return m_uiWidth; }
        uint32_t GetHeight() const { return m_uiHeight; }

    private:
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
    };

    class CPlasmaCircularVariableDriver : public CVariableDriver2Params
    {
    public:
        CPlasmaCircularVariableDriver(uint32_t uiWidth, uint32_t uiHeight)
            : CVariableDriver2Params(VARIABLE_DRIVER_KIND_PLASMA_CIRCULAR), m_uiWidth(uiWidth), m_uiHeight(uiHeight) {}

        using CVariableDriver2Params::Evaluate;
        // Rings around the grid centre, between 0 and 1.
        float Evaluate(uint32_t x, uint32_t y) override;

        uint32_t GetWidth() const { return m_uiWidth; }
        uint32_t GetHeight() const { return m_uiHeight; }

    private:
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
    };
}
