/*
 * Pins the random number stream that particle placement depends on. The draws share one global
 * engine, so each test seeds it first, and its results depend on how many outputs were taken
 * since. A unit float takes one 32-bit output and a unit double takes two; changing either count
 * would shift every later value.
 */
#include "Physics/kv_Distribution.h"
#include "Physics/kv_ParticleRandomEngine.h"

#include <gtest/gtest.h>

using namespace Korvane;

namespace {

// The first values of each seed the particle code uses, from an independent MT19937: both builds must emit
// exactly these.
TEST(ParticleRandomEngine, FirstValuesOfEachSeed)
{
    struct SRow
    {
        const char* m_szName;
        uint32_t m_uiSeed;
        uint32_t m_uiFirstOutput;
        float m_fUnitFloat;   // from the first output
        double m_dUnitDouble; // from the second and third
    };
    // For example, 3499211612 / 2^32 is about 0.81472, the unit float of the first row.
    const SRow rows[] = {
        {"first use", 5489, 3499211612u, 0.8147236704826355f, 0.9057919341454926},
        {"state reset", 12345, 3992670690u, 0.9296160340309143f, 0.31637556056728455},
        {"tentacle and worm reset", 8, 3751350723u, 0.8734293580055237f, 0.9685406649976769},
        {"explode reset", 20, 2526002531u, 0.5881307721138f, 0.8977137244975687},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        SeedParticleRandomEngine(row.m_uiSeed);
        EXPECT_EQ(row.m_uiFirstOutput, ParticleRandomEngine()());
        // Reading the raw output used up the first number, so the engine is seeded again to give
        // the float that same output.
        SeedParticleRandomEngine(row.m_uiSeed);
        EXPECT_EQ(row.m_fUnitFloat, ParticleUnitFloat());
        EXPECT_EQ(row.m_dUnitDouble, ParticleUnitDouble());
    }
}

TEST(ParticleRandomEngine, UnitDrawsStayBelowOne)
{
    SeedParticleRandomEngine(5489);
    for (int i = 0; i < 10000; ++i)
    {
        const float f = ParticleUnitFloat();
        const double d = ParticleUnitDouble();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST(ParticleRandomEngine, EmptyRangeStillTakesTwoOutputs)
{
    SeedParticleRandomEngine(8);
    EXPECT_EQ(70.0, CRandomDouble(70.0, 70.0).Generate());
    std::mt19937 reference(8);
    // Skipping two outputs in the reference engine lines both up again. A shortcut that returned
    // 70 without drawing would leave the particle engine two behind.
    reference.discard(2);
    EXPECT_EQ(reference(), ParticleRandomEngine()());
}

TEST(ParticleRandomEngine, NormalizedVectorsAreUnit)
{
    SeedParticleRandomEngine(20);
    CRandomNormalizedVectorDouble3 directions;
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(1.0, Length(directions.Generate()), 1e-12);
}

}
