#pragma once

#include "Core/kv_Primitive.h"
#include "Core/kv_Vector3.h"

#include <cstdint>

namespace Korvane
{
    // A random sampler of T; every draw comes from the shared particle generator.
    template <class T>
    class IDistribution
    {
    public:
        virtual ~IDistribution() = default;
        virtual T Generate() = 0;
    };

    enum EDistributionMode : uint8_t
    {
        DISTRIBUTION_CENTER = 0,
        DISTRIBUTION_VOLUME = 1,
        DISTRIBUTION_SURFACE = 2,
    };

    // Positions over a primitive: its centre, its volume or its surface.
    class CDistributionPrimitive : public IDistribution<CVector3<float>>
    {
    public:
        explicit CDistributionPrimitive(uint8_t uiMode) : m_iMode(uiMode) {}
        ~CDistributionPrimitive() override = default;

        // The embedded primitive, for the reader to fill.
        virtual CPrimitive* GetPrimitive() = 0;

        uint8_t GetMode() const { return m_iMode; }
        void SetMode(uint8_t uiMode) { m_iMode = uiMode; }

    protected:
        uint8_t m_iMode;
    };

    class CDistributionPoint : public CDistributionPrimitive
    {
    public:
        CDistributionPoint() : CDistributionPrimitive(DISTRIBUTION_CENTER) {}

        CVector3<float> Generate() override { return m_Point.m_Position; }
        CPrimitive* GetPrimitive() override { return &m_Point; }
        CPointPrimitive<float>& GetPoint() { return m_Point; }

    private:
        CPointPrimitive<float> m_Point;
    };

    class CDistributionBox : public CDistributionPrimitive
    {
    public:
        explicit CDistributionBox(uint8_t uiMode) : CDistributionPrimitive(uiMode) {}
        CDistributionBox(const CBox<float>& box, uint8_t uiMode) : CDistributionPrimitive(uiMode), m_Box(box) {}

        // Volume: one unit float per axis (x, y, z); surface: one coin per axis, so a corner; else the centre.
        CVector3<float> Generate() override;
        CPrimitive* GetPrimitive() override { return &m_Box; }
        CBox<float>& GetBox() { return m_Box; }

    private:
        CBox<float> m_Box;
    };

    class CDistributionSphere : public CDistributionPrimitive
    {
    public:
        explicit CDistributionSphere(uint8_t uiMode) : CDistributionPrimitive(uiMode) {}

        // Volume or surface: three unit floats, always all three; else the centre.
        CVector3<float> Generate() override;
        CPrimitive* GetPrimitive() override { return &m_Sphere; }
        CSphere<float>& GetSphere() { return m_Sphere; }

    private:
        CSphere<float> m_Sphere;
    };

    // min + u x (max - min) with u a unit double (two generator outputs, even when min equals max).
    class CRandomDouble : public IDistribution<double>
    {
    public:
        CRandomDouble() = default;
        CRandomDouble(double dMin, double dMax) : m_dMin(dMin), m_dMax(dMax) {}

        double Generate() override;

    private:
        double m_dMin = 0.0;
        double m_dMax = 1.0;
    };

    // A direction uniform on the unit sphere, in doubles (two unit doubles).
    class CRandomNormalizedVectorDouble3 : public IDistribution<CVector3<double>>
    {
    public:
        CVector3<double> Generate() override;

    private:
        CRandomDouble m_Random;
    };

    // One unit double: below 0.5 gives the first value, else the second.
    float CoinChoice(float first, float second);
}
