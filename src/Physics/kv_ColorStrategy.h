#pragma once

#include "Core/kv_Vector3.h"
#include "Physics/kv_ColorGradient.h"

#include <string>
#include <vector>

namespace Korvane
{
    enum EColorStrategyType : int
    {
        COLOR_STRATEGY_CONSTANT = 1,
        COLOR_STRATEGY_RANDOM = 2,
        COLOR_STRATEGY_RANGE = 3,
        COLOR_STRATEGY_GRADIENT = 5,
    };

    // The colour (red, green, blue) a newly emitted particle gets.
    class CColorStrategy
    {
    public:
        explicit CColorStrategy(int iType) : m_iType(iType) {}
        virtual CVector3<float> Generate() = 0;
        virtual void Reset() {}
        virtual ~CColorStrategy() = default;

        int GetType() const { return m_iType; }

    protected:
        int m_iType;
    };

    // Black until SetColor.
    class CConstantColorStrategy : public CColorStrategy
    {
    public:
        CConstantColorStrategy() : CColorStrategy(COLOR_STRATEGY_CONSTANT) {}
        CVector3<float> Generate() override { return m_Color; }

        void SetColor(float fRed, float fGreen, float fBlue) { m_Color = {fRed, fGreen, fBlue}; }

    private:
        CVector3<float> m_Color;
    };

    // Uniform in the unit cube: three unit floats, red, green, blue.
    class CRandomColorStrategy : public CColorStrategy
    {
    public:
        CRandomColorStrategy() : CColorStrategy(COLOR_STRATEGY_RANDOM) {}
        CVector3<float> Generate() override;
    };

    // Has no range to pick from: always black.
    class CRangeColorStrategy : public CColorStrategy
    {
    public:
        CRangeColorStrategy() : CColorStrategy(COLOR_STRATEGY_RANGE) {}
        CVector3<float> Generate() override { return {}; }
    };

    // One unit float looked up in a named ramp; "BLACK_AND_WHITE" until SetGradient.
    class CGradientColorStrategy : public CColorStrategy
    {
    public:
        CGradientColorStrategy();
        // Black without keys (an unknown ramp name), still drawing its unit float.
        CVector3<float> Generate() override;

        void SetGradient(const std::string& name);
        const std::string& GetGradientName() const { return m_strGradient; }
        const std::vector<SGradientKey>& GetKeys() const { return m_Keys; }

        // The ramp's colour at u, for keys in ascending order.
        static CVector3<float> Evaluate(const std::vector<SGradientKey>& keys, float u);

    private:
        std::string m_strGradient;
        std::vector<SGradientKey> m_Keys;
    };
}
