#pragma once

#include "Scene/kv_VariableDriver.h"

#include <cstdint>

namespace Korvane
{
    // Plasma patterns over a width x height pixel grid, for the procedural
    // texture generator.
    class CPlasmaVariableDriver : public CVariableDriver2Params
    {
    public:
        using CVariableDriver2Params::Evaluate;

        uint32_t GetWidth() const { return m_uiWidth; }
        uint32_t GetHeight() const { return m_uiHeight; }

    protected:
        CPlasmaVariableDriver(int iKind, uint32_t uiWidth, uint32_t uiHeight)
            : CVariableDriver2Params(iKind), m_uiWidth(uiWidth), m_uiHeight(uiHeight) {}

    private:
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
    };

    class CPlasmaStructuralVariableDriver : public CPlasmaVariableDriver
    {
    public:
        CPlasmaStructuralVariableDriver(uint32_t uiWidth, uint32_t uiHeight)
            : CPlasmaVariableDriver(VARIABLE_DRIVER_KIND_PLASMA_STRUCTURAL, uiWidth, uiHeight) {}

        using CPlasmaVariableDriver::Evaluate;
        // Between 0.25 and 1.75; the grid size plays no part.
        float Evaluate(uint32_t x, uint32_t y) override;
    };

    class CPlasmaCircularVariableDriver : public CPlasmaVariableDriver
    {
    public:
        CPlasmaCircularVariableDriver(uint32_t uiWidth, uint32_t uiHeight)
            : CPlasmaVariableDriver(VARIABLE_DRIVER_KIND_PLASMA_CIRCULAR, uiWidth, uiHeight) {}

        using CPlasmaVariableDriver::Evaluate;
        // Rings around the grid centre, between 0 and 1.
        float Evaluate(uint32_t x, uint32_t y) override;
    };
}
