#include "Animation/kv_Envelope.h"
#include "Scene/kv_ConstVariableDriver.h"
#include "Scene/kv_EnvelopeVariableDriver.h"
#include "Scene/kv_PlasmaVariableDriver.h"
#include "Scene/kv_TrigonometricVariableDriver.h"
#include "Scene/kv_VariableDriverData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <algorithm>
#include <memory>
#include <string>

using namespace Korvane;

namespace {

constexpr float TOLERANCE = 1e-5f;

TEST(VariableDriverKinds, ClassAndKindPerDriver)
{
    struct SRow
    {
        const char* m_szName;
        std::function<CVariableDriver*()> m_Make;
        int m_iClass, m_iKind;
    };
    const SRow rows[] = {
        {"const", [] { return new CConstVariableDriver(); }, 1, 1},
        {"envelope", [] { return new CEnvelopeVariableDriver(); }, 2, 3},
        {"sinus", [] { return new CSinusVariableDriver(); }, 2, 7},
        {"cosinus", [] { return new CCosinusVariableDriver(); }, 2, 8},
        {"plasma structural", [] { return new CPlasmaStructuralVariableDriver(64, 64); }, 3, 4},
        {"plasma circular", [] { return new CPlasmaCircularVariableDriver(64, 64); }, 3, 5},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        std::unique_ptr<CVariableDriver> pDriver(row.m_Make());
        EXPECT_EQ(row.m_iClass, pDriver->GetParameterClass());
        EXPECT_EQ(row.m_iKind, pDriver->GetKind());
    }
}

TEST(ConstVariableDriver, GivesItsValue)
{
    CConstVariableDriver zero;
    EXPECT_EQ(0.0f, zero.Evaluate());
    CConstVariableDriver driver(2.5f);
    EXPECT_EQ(2.5f, driver.Evaluate());
    driver.SetValue(-1.0f);
    EXPECT_EQ(-1.0f, driver.Evaluate());
}

struct STrigCase
{
    const char* m_szName;
    bool m_bSinus;
    float m_fAmplitude, m_fOmega, m_fOffset;
    double m_dTime;
    float m_fExpected;
};

class TrigonometricVariableDriver : public ::testing::TestWithParam<STrigCase>
{
};

TEST_P(TrigonometricVariableDriver, EvaluatesAndReportsItsRange)
{
    const STrigCase& c = GetParam();
    std::unique_ptr<CVariableDriverTrigonometric> pDriver;
    if (c.m_bSinus)
        pDriver = std::make_unique<CSinusVariableDriver>();
    else
        pDriver = std::make_unique<CCosinusVariableDriver>();
    pDriver->SetAmplitude(c.m_fAmplitude);
    pDriver->SetOmega(c.m_fOmega);
    pDriver->SetOffset(c.m_fOffset);
    EXPECT_NEAR(c.m_fExpected, pDriver->Evaluate(c.m_dTime), TOLERANCE);
    EXPECT_FLOAT_EQ(c.m_fOffset - c.m_fAmplitude, pDriver->GetMin());
    EXPECT_FLOAT_EQ(c.m_fOffset + c.m_fAmplitude, pDriver->GetMax());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrigonometricVariableDriver,
    ::testing::Values(STrigCase{"SinusScaled", true, 2.0f, 3.0f, 1.0f, 0.5, 2.0f * std::sin(1.5f) + 1.0f},
                      STrigCase{"SinusDefaultsAtZero", true, 1.0f, 1.0f, 0.0f, 0.0, 0.0f},
                      STrigCase{"SinusQuarterTurn", true, 1.0f, 1.0f, 0.0f, 1.5707963267948966, 1.0f},
                      STrigCase{"CosinusScaled", false, 2.0f, 3.0f, 1.0f, 0.5, 2.0f * std::cos(1.5f) + 1.0f},
                      STrigCase{"CosinusDefaultsAtZero", false, 1.0f, 1.0f, 0.0f, 0.0, 1.0f},
                      STrigCase{"CosinusNegativeTime", false, 0.5f, 2.0f, -1.0f, -1.0, 0.5f * std::cos(-2.0f) - 1.0f}),
    [](const ::testing::TestParamInfo<STrigCase>& info) { return std::string(info.param.m_szName); });

TEST(TrigonometricVariableDriverPrecision, TimeIsNarrowedToFloatFirst)
{
    // 2^24 + 1 is not a float: the time becomes 2^24 before omega applies.
    const double dTime = 16777217.0;
    CSinusVariableDriver sinus;
    EXPECT_EQ(std::sin(16777216.0f), sinus.Evaluate(dTime));
    CCosinusVariableDriver cosinus;
    EXPECT_EQ(std::cos(16777216.0f), cosinus.Evaluate(dTime));
}

TEST(TrigonometricVariableDriverDefaults, AmplitudeOmegaOffset)
{
    CSinusVariableDriver driver;
    EXPECT_EQ(1.0f, driver.GetAmplitude());
    EXPECT_EQ(1.0f, driver.GetOmega());
    EXPECT_EQ(0.0f, driver.GetOffset());
    EXPECT_EQ(-1.0f, driver.GetMin());
    EXPECT_EQ(1.0f, driver.GetMax());
}

TEST(EnvelopeVariableDriver, EvaluatesItsEnvelope)
{
    auto* pEnvelope = new CEnvelope();
    pEnvelope->AddKey(new CKey(KEY_TYPE_LINEAR, 0.0, 1.0f));
    pEnvelope->AddKey(new CKey(KEY_TYPE_LINEAR, 2.0, -3.0f));
    pEnvelope->SetPostBehaviour(ENVELOPE_BEHAVIOUR_HOLD);
    CEnvelopeVariableDriver driver(pEnvelope);
    EXPECT_EQ(pEnvelope, driver.GetEnvelope());
    EXPECT_NEAR(-1.0f, driver.Evaluate(1.0), TOLERANCE);
    EXPECT_EQ(-3.0f, driver.Evaluate(10.0));
    EXPECT_EQ(-3.0f, driver.GetMin());
    EXPECT_EQ(1.0f, driver.GetMax());
    // Replacing the envelope deletes the old one (checked by the leak detector).
    driver.SetEnvelope(new CEnvelope());
    EXPECT_EQ(0.0f, driver.Evaluate(1.0));
}

TEST(EnvelopeVariableDriver, WithoutEnvelopeOrKeysEverythingIsZero)
{
    CEnvelopeVariableDriver empty;
    EXPECT_EQ(nullptr, empty.GetEnvelope());
    EXPECT_EQ(0.0f, empty.Evaluate(3.0));
    EXPECT_EQ(0.0f, empty.GetMin());
    EXPECT_EQ(0.0f, empty.GetMax());

    CEnvelopeVariableDriver noKeys(new CEnvelope());
    EXPECT_EQ(0.0f, noKeys.Evaluate(3.0));
    EXPECT_EQ(0.0f, noKeys.GetMin());
    EXPECT_EQ(0.0f, noKeys.GetMax());
}

struct SPlasmaCase
{
    const char* m_szName;
    bool m_bCircular;
    uint32_t m_uiWidth, m_uiHeight, m_uiX, m_uiY;
    float m_fExpected;
};

class PlasmaVariableDriver : public ::testing::TestWithParam<SPlasmaCase>
{
};

TEST_P(PlasmaVariableDriver, PatternValue)
{
    const SPlasmaCase& c = GetParam();
    std::unique_ptr<CVariableDriver> pDriver;
    if (c.m_bCircular)
        pDriver = std::make_unique<CPlasmaCircularVariableDriver>(c.m_uiWidth, c.m_uiHeight);
    else
        pDriver = std::make_unique<CPlasmaStructuralVariableDriver>(c.m_uiWidth, c.m_uiHeight);
    EXPECT_NEAR(c.m_fExpected, pDriver->Evaluate(c.m_uiX, c.m_uiY), TOLERANCE);
}


INSTANTIATE_TEST_SUITE_P(
    Cases, PlasmaVariableDriver,
    ::testing::Values(
        SPlasmaCase{"StructuralOrigin", false, 256, 256, 0, 0, 1.0f},
        SPlasmaCase{"StructuralIgnoresGridSize", false, 3, 5, 0, 0, 1.0f},
        SPlasmaCase{"StructuralPeakX", false, 256, 256, 50, 0, (128.0f * std::sin(50.0f / 32.0f) + 256.0f) / 256.0f},
        SPlasmaCase{"StructuralBothAxes", false, 256, 256, 10, 20,
                    (128.0f * std::sin(10.0f / 32.0f) + 256.0f + 64.0f * std::sin(20.0f / 32.0f)) / 256.0f},
        SPlasmaCase{"CircularCentre", true, 64, 32, 32, 16, 0.5f},
        SPlasmaCase{"CircularOddGridCentre", true, 5, 5, 2, 2, (128.0f * std::sin(std::sqrt(0.5f) / 8.0f) + 128.0f) / 256.0f},
        SPlasmaCase{"CircularQuarterRing", true, 64, 64, 32 + 13, 32, (128.0f * std::sin(13.0f / 8.0f) + 128.0f) / 256.0f},
        SPlasmaCase{"CircularCorner", true, 6, 8, 0, 0, (128.0f * std::sin(5.0f / 8.0f) + 128.0f) / 256.0f}),
    [](const ::testing::TestParamInfo<SPlasmaCase>& info) { return std::string(info.param.m_szName); });

TEST(PlasmaVariableDriverRange, ValuesStayInTheirBands)
{
    CPlasmaStructuralVariableDriver structural(512, 512);
    CPlasmaCircularVariableDriver circular(512, 512);
    float fStructuralMin = 10.0f, fStructuralMax = -10.0f;
    for (uint32_t y = 0; y < 512; y += 3)
    {
        for (uint32_t x = 0; x < 512; x += 3)
        {
            const float s = structural.Evaluate(x, y);
            fStructuralMin = std::min(fStructuralMin, s);
            fStructuralMax = std::max(fStructuralMax, s);
            const float c = circular.Evaluate(x, y);
            ASSERT_GE(c, 0.0f);
            ASSERT_LE(c, 1.0f);
        }
    }
    EXPECT_GE(fStructuralMin, 0.25f - TOLERANCE);
    EXPECT_LE(fStructuralMax, 1.75f + TOLERANCE);
    // Both extremes are reached: sin(x/32) = -1 near x = 151, sin(y/32) = -1 near y = 151.
    EXPECT_LT(fStructuralMin, 0.26f);
    EXPECT_GT(fStructuralMax, 1.74f);
}

TEST(VariableDriverData, DescriptionsAndTheirRanges)
{
    SConstVariableDriverData constant;
    EXPECT_EQ(1, constant.m_iKind);
    EXPECT_EQ(2, constant.m_iParameterClass);
    EXPECT_EQ(0.0, constant.m_dValue);

    SSinusVariableDriverData sinus;
    EXPECT_EQ(7, sinus.m_iKind);
    sinus.m_dAmplitude = 2.0;
    sinus.m_dOffset = 0.5;
    EXPECT_EQ(-1.5, sinus.GetMin());
    EXPECT_EQ(2.5, sinus.GetMax());
    SCosinusVariableDriverData cosinus;
    EXPECT_EQ(8, cosinus.m_iKind);
    EXPECT_EQ(1.0, cosinus.m_dOmega);

    SEnvelopeVariableDriverData envelope;
    EXPECT_EQ(3, envelope.m_iKind);
    EXPECT_EQ(-1, envelope.m_Envelope.m_iPreBehaviour);
    EXPECT_EQ(-1, envelope.m_Envelope.m_iPostBehaviour);
    EXPECT_EQ(0.0, envelope.GetMin());
    EXPECT_EQ(0.0, envelope.GetMax());
    envelope.m_Envelope.m_Keys.Add(new SKeyData(KEY_TYPE_LINEAR, 0.0, 4.0f));
    envelope.m_Envelope.m_Keys.Add(nullptr);
    envelope.m_Envelope.m_Keys.Add(new SKeyData(KEY_TYPE_LINEAR, 1.0, -2.0f));
    EXPECT_EQ(-2.0, envelope.GetMin());
    EXPECT_EQ(4.0, envelope.GetMax());
}

} // namespace
