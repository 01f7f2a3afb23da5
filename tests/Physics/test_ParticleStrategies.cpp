/*
 * Checks the strategies that give new particles their position, rotation and colour, and the
 * registries that create them from integer keys. Strategies with an element of chance draw from
 * the shared random engine, so a test seeds it, takes the expected draws itself, seeds it again
 * and compares the generated value. Position strategies also keep a cursor: successive Generate
 * calls hand out successive places, Reset goes back to the first, and a strategy that has run out
 * returns a fixed fall-back. The order of calls and the number of draws are therefore part of what
 * is tested.
 */
#include "Physics/kv_ColorStrategy.h"
#include "Physics/kv_ParticleRandomEngine.h"
#include "Physics/kv_ParticleSolver.h"
#include "Physics/kv_ParticleTestSupport.h"
#include "Physics/kv_PositionStrategy.h"
#include "Physics/kv_RotationStrategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>

using namespace Korvane;
using KorvaneTest::CParticleTest;

namespace {

using StrategyRegistryTest = CParticleTest;

TEST_F(StrategyRegistryTest, EachKeyMakesItsClassWithItsTypeCode)
{
    enum EFamily
    {
        POSITION,
        ROTATION,
        COLOR
    };
    struct SRow
    {
        EFamily m_Family;
        int m_iKey;
        // A reference, because std::type_info cannot be copied; the objects typeid refers to live
        // until the program ends.
        const std::type_info& m_Class;
        int m_iType;
    };
    // Key and type code are not interchangeable: position keys 5 and 6 both report 5, and colour
    // keys 3 and 4 both make the range class with code 3. A key cannot be recovered from GetType.
    const SRow rows[] = {
        {POSITION, 1, typeid(CGridPositionStrategy), 1},
        {POSITION, 2, typeid(CMengerSpongePositionStrategy), 2},
        {POSITION, 3, typeid(CTextureMaskPositionStrategy), 3},
        {POSITION, 4, typeid(CPrimitivePositionStrategy), 4},
        {POSITION, 5, typeid(CPositionStrategyTentacle), 5},
        {POSITION, 6, typeid(CPositionStrategyWorm), 5}, // the worm keeps the tentacle's code
        {ROTATION, 1, typeid(CIdentityRotationStrategy), 1},
        {ROTATION, 2, typeid(CConstantRotationStrategy), 2},
        {ROTATION, 3, typeid(CRandomRotationStrategy), 3},
        {ROTATION, 4, typeid(CAlignToVelocityRotationStrategy), 4},
        {COLOR, 1, typeid(CConstantColorStrategy), 1},
        {COLOR, 2, typeid(CRandomColorStrategy), 2},
        {COLOR, 3, typeid(CRangeColorStrategy), 3},
        {COLOR, 4, typeid(CRangeColorStrategy), 3},
        {COLOR, 5, typeid(CGradientColorStrategy), 5},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_Class.name()) + " key " + std::to_string(row.m_iKey));
        CParticleEmitter emitter;
        if (row.m_Family == POSITION)
        {
            CPositionStrategy* p = emitter.SetPositionStrategy(row.m_iKey);
            ASSERT_NE(nullptr, p);
            // typeid on the dereferenced pointer gives the class of the object itself, so two
            // strategies sharing a type code, such as tentacle and worm, are still told apart.
            EXPECT_EQ(row.m_Class, typeid(*p));
            EXPECT_EQ(row.m_iType, p->GetType());
            EXPECT_TRUE(emitter.HasPositionStrategy());
        }
        else if (row.m_Family == ROTATION)
        {
            CRotationStrategy* p = emitter.SetRotationStrategy(row.m_iKey);
            ASSERT_NE(nullptr, p);
            EXPECT_EQ(row.m_Class, typeid(*p));
            EXPECT_EQ(row.m_iType, p->GetType());
        }
        else
        {
            CColorStrategy* p = emitter.SetColorStrategy(row.m_iKey);
            ASSERT_NE(nullptr, p);
            EXPECT_EQ(row.m_Class, typeid(*p));
            EXPECT_EQ(row.m_iType, p->GetType());
        }
    }
    // The sizes equal the number of rows per family, so a newly registered key fails here until a
    // row is added for it.
    EXPECT_EQ(6u, GetPositionStrategyRegistry().size());
    EXPECT_EQ(4u, GetRotationStrategyRegistry().size());
    EXPECT_EQ(5u, GetColorStrategyRegistry().size());
}

TEST_F(StrategyRegistryTest, UnknownKeyLeavesTheEmitterWithoutThatFamily)
{
    CParticleEmitter emitter;
    // Starts from a complete emitter, so the checks below show that a strategy was removed and not
    // merely never set.
    KorvaneTest::SetStrategies(emitter, 2, 3, 5);
    ASSERT_TRUE(emitter.HasAllStrategies());
    // Just past each family's keys, 0 (the emitter script's "no such TYPE") and a negative key.
    for (int iKey : {0, -1})
    {
        SCOPED_TRACE(iKey);
        EXPECT_EQ(nullptr, CreatePositionStrategy(iKey));
        EXPECT_EQ(nullptr, CreateRotationStrategy(iKey));
        EXPECT_EQ(nullptr, CreateColorStrategy(iKey));
    }
    EXPECT_EQ(nullptr, CreatePositionStrategy(7));
    EXPECT_EQ(nullptr, CreateRotationStrategy(5));
    EXPECT_EQ(nullptr, CreateColorStrategy(6));
    // An unknown key does not keep the previous strategy: the family is emptied, and the emitter
    // no longer counts as complete for a particle reset.
    EXPECT_EQ(nullptr, emitter.SetPositionStrategy(0));
    EXPECT_FALSE(emitter.HasPositionStrategy());
    EXPECT_EQ(nullptr, emitter.SetRotationStrategy(5));
    EXPECT_EQ(nullptr, emitter.GetRotationStrategy());
    EXPECT_EQ(nullptr, emitter.SetColorStrategy(6));
    EXPECT_EQ(nullptr, emitter.GetColorStrategy());
    EXPECT_FALSE(emitter.HasAllStrategies());
}

// --- Colours -----------------------------------------------------------------------------------------------

TEST(ColorGradients, EveryTableRunsFromZeroToOneInOrder)
{
    const std::vector<std::string> names = GetGradientNames();
    EXPECT_EQ(38u, names.size());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const std::vector<SGradientKey> keys = GetGradientByName(name);
        ASSERT_GE(keys.size(), 5u);
        EXPECT_EQ(0.0f, keys.front().m_fPosition);
        EXPECT_EQ(1.0f, keys.back().m_fPosition);
        // The comparison is strict, so no two keys share a position and no span between neighbours
        // has zero width. The end checks above make the keys cover the whole range a unit draw can
        // reach.
        for (size_t i = 1; i < keys.size(); ++i)
            EXPECT_LT(keys[i - 1].m_fPosition, keys[i].m_fPosition);
    }
}

TEST(ColorGradients, SampledColours)
{
    struct SRow
    {
        const char* m_szName;
        float m_fU;
        CVector3<float> m_Expected;
    };
    // Colours between two keys are blended linearly: black to white at 0.3 is grey 0.3, and 0.5
    // lies halfway between keys at 0.45 and 0.55. The 0.999999 row samples just below the last
    // key, since a unit draw never reaches 1.
    const SRow rows[] = {
        {"BLACK_AND_WHITE", 0.3f, {0.3f, 0.3f, 0.3f}},
        {"MAGMA", 0.05f, {1.0f, 0.9315f, 0.6275f}},          // midway between its first two keys
        {"magma", 0.0f, {1.0f, 1.0f, 0.863f}},               // names ignore case
        {"FIRE", 0.999999f, {0.706f, 0.157f, 0.039f}},
        {"fire", 0.4f, {1.0f, 0.667f, 0.235f}},
        {"NEON_TURQUOISE", 0.5f, {0.06f, 0.825f, 0.785f}},  // midway between 0.45 and 0.55
        {"TURQUOISE_GLOW", 0.46f, {0.05f, 0.525f, 0.52f}},
        {"BLACK_AND_WHITE10", 0.15f, {0.75f, 0.75f, 0.75f}},
        {"PETROL_TURQUOISE", 0.875f, {0.02f, 0.08f, 0.1075f}},
        {"HOT_PINK", 0.5f, {0.95f, 0.08f, 0.48f}},
        {"DARK_BLUE", 0.1f, {0.105f, 0.145f, 0.235f}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szName) + " at " + std::to_string(row.m_fU));
        const CVector3<float> color = CGradientColorStrategy::Evaluate(GetGradientByName(row.m_szName), row.m_fU);
        EXPECT_NEAR(row.m_Expected.x, color.x, 1e-3);
        EXPECT_NEAR(row.m_Expected.y, color.y, 1e-3);
        EXPECT_NEAR(row.m_Expected.z, color.z, 1e-3);
    }
}

TEST(ColorGradients, GradientStrategyStartsBlackAndWhiteAndUnknownNameGivesBlack)
{
    CGradientColorStrategy gradient;
    EXPECT_EQ("", gradient.GetGradientName());
    EXPECT_EQ(5u, gradient.GetKeys().size());
    // The engine is seeded twice: first to learn the draw, then to let Generate take the same one.
    // On the default ramp, a draw u gives the grey (u, u, u) exactly.
    SeedParticleRandomEngine(12345);
    const float u = ParticleUnitFloat();
    SeedParticleRandomEngine(12345);
    EXPECT_EQ(CVector3<float>(u, u, u), gradient.Generate());

    gradient.SetGradient("fire");
    EXPECT_EQ(GetGradientByName("FIRE").size(), gradient.GetKeys().size());
    EXPECT_NEAR(0.961f, gradient.GetKeys()[0].m_fGreen, 1e-3);

    // An unknown name does not keep the fire ramp: the key list is emptied, and Generate has to
    // cope with having no keys at all.
    gradient.SetGradient("NO_SUCH_RAMP");
    EXPECT_TRUE(gradient.GetKeys().empty());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(CVector3<float>(), gradient.Generate());
}

TEST(ColorStrategies, ConstantRangeAndRandom)
{
    CConstantColorStrategy constant;
    EXPECT_EQ(CVector3<float>(), constant.Generate()); // black until a COLOR is set
    constant.SetColor(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(CVector3<float>(0.1f, 0.2f, 0.3f), constant.Generate());
    EXPECT_EQ(CVector3<float>(), CRangeColorStrategy().Generate());

    CRandomColorStrategy random;
    SeedParticleRandomEngine(5);
    // Declarators in one declaration are evaluated from left to right, so r, g and b are the
    // first, second and third draws. Calling the function three times as constructor arguments in
    // parentheses would leave that order unspecified.
    const float r = ParticleUnitFloat(), g = ParticleUnitFloat(), b = ParticleUnitFloat();
    SeedParticleRandomEngine(5);
    EXPECT_EQ(CVector3<float>(r, g, b), random.Generate());
}

// --- Rotations ---------------------------------------------------------------------------------------------

TEST(RotationStrategies, FixedOnesAreIdentityAndRandomOnesUnit)
{
    EXPECT_EQ(CQuaternion<float>(), CIdentityRotationStrategy().Generate());
    EXPECT_EQ(CQuaternion<float>(), CConstantRotationStrategy().Generate());
    // Aligning to the velocity is not done by Generate, which has no particle to look at and
    // returns the identity like the fixed strategies.
    EXPECT_EQ(CQuaternion<float>(), CAlignToVelocityRotationStrategy().Generate());
    CRandomRotationStrategy random;
    SeedParticleRandomEngine(3);
    for (int i = 0; i < 50; ++i)
        EXPECT_NEAR(1.0f, LengthSquared(random.Generate()), 1e-5f);
}

// --- Positions ---------------------------------------------------------------------------------------------

TEST(PositionStrategies, GridHasNoCellsSoEveryParticleIsAtZero)
{
    CGridPositionStrategy grid;
    grid.Reset();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CVector3<float>(), grid.Generate());
}

TEST(PositionStrategies, MengerSpongeVisitsItsSolidCellsZMajorThenTheOrigin)
{
    CMengerSpongePositionStrategy sponge;
    sponge.SetOrigin(100.0f, 0.0f, 0.0f);
    sponge.Reset();
    // 27 cells of this size span about 600 units. Cell indices run from 0 to 26 and are shifted by
    // 13, so the sponge is centred on its origin.
    const float cell = 22.222221f;
    EXPECT_FLOAT_EQ(cell, CMengerSpongePositionStrategy::GetCellSize());
    const CVector3<float> origin(100.0f, 0.0f, 0.0f);
    EXPECT_EQ(origin + CVector3<float>(-13.0f, -13.0f, -13.0f) * cell, sponge.Generate());
    // The second cell differs from the first only in x, which shows that x is the fastest index
    // and z the slowest.
    EXPECT_EQ(origin + CVector3<float>(-12.0f, -13.0f, -13.0f) * cell, sponge.Generate());
    std::set<std::tuple<float, float, float>> cells;
    int solid = 2;
    // The two cells taken above and these 7998 make 8000 = 20 * 20 * 20: three levels, each
    // keeping 20 of 27 parts. The set drops duplicates, so its size shows that no cell is handed
    // out twice.
    for (int i = 0; i < 7998; ++i, ++solid)
    {
        const CVector3<float> p = sponge.Generate();
        cells.insert({p.x, p.y, p.z});
    }
    EXPECT_EQ(8000, solid);
    EXPECT_EQ(7998u, cells.size());
    // Tuples sort by x, then y, then z, so the last element of the set is the far corner, cell
    // (26, 26, 26).
    EXPECT_EQ(origin + CVector3<float>(13.0f, 13.0f, 13.0f) * cell, CVector3<float>(std::get<0>(*cells.rbegin()),
                                                                                   std::get<1>(*cells.rbegin()),
                                                                                   std::get<2>(*cells.rbegin())));
    // The origin is where the centre cell would lie, and that cell is a hole, so this fall-back
    // cannot be mistaken for a solid cell.
    EXPECT_EQ(origin, sponge.Generate()); // no solid cell left
    EXPECT_EQ(origin, sponge.Generate());
    sponge.Reset();
    EXPECT_EQ(origin + CVector3<float>(-13.0f, -13.0f, -13.0f) * cell, sponge.Generate());

    // The centre cell and a face centre are holes; a corner is solid.
    EXPECT_FALSE(CMengerSpongePositionStrategy::IsSolidCell(13, 13, 13));
    // A cell is a hole if, at some level, two or more of its base 3 digits are 1. Here x and y are
    // 1 at the finest level; 13 is 111 in base 3, and 26 is 222, which has no 1 at all.
    EXPECT_FALSE(CMengerSpongePositionStrategy::IsSolidCell(1, 1, 0));
    EXPECT_TRUE(CMengerSpongePositionStrategy::IsSolidCell(26, 26, 26));
}

TEST(PositionStrategies, MaskPlacesItsBrightTexelsRowByRowAndStaysInsideTheMask)
{
    // 3 x 2: only the bytes above 200 are taken.
    const KorvaneTest::CTestMask mask(3, 2, {201, 200, 0, 0, 255, 255});
    CTextureMaskPositionStrategy strategy;
    // The bytes are read row by row: 201 is kept and 200 is not, so the list holds (0, 0), (1, 1)
    // and (2, 1) as column and row.
    strategy.BuildFromMask(mask);
    ASSERT_EQ(3u, strategy.GetPixels().size());
    strategy.Reset();
    // x is centred on the mask, y is not.
    EXPECT_EQ(CVector3<float>(0.0f * 20.0f - 30.0f, -0.0f * 20.0f - 20.0f, 0.0f), strategy.Generate());
    // A texel is 20 units wide and half the mask's width is 30, so column 1 lands at x = -10. Row
    // 1 lands at y = -40, as y falls with each row.
    EXPECT_EQ(CVector3<float>(1.0f * 20.0f - 30.0f, -1.0f * 20.0f - 20.0f, 0.0f), strategy.Generate());
    EXPECT_EQ(CVector3<float>(2.0f * 20.0f - 30.0f, -1.0f * 20.0f - 20.0f, 0.0f), strategy.Generate());
    // The three texels are used up. Further particles go to a fixed place, and the list is not
    // started again until Reset.
    EXPECT_EQ(CVector3<float>(-2000.0f, -1860.0f, 0.0f), strategy.Generate());
    strategy.Reset();
    EXPECT_EQ(CVector3<float>(-30.0f, -20.0f, 0.0f), strategy.Generate());

    // Rebuilding clears the list; an empty mask leaves every particle at the fall-back place.
    strategy.BuildFromMask(KorvaneTest::CTestMask(0, 0, {}));
    EXPECT_TRUE(strategy.GetPixels().empty());
    strategy.Reset();
    EXPECT_EQ(CVector3<float>(-2000.0f, -1860.0f, 0.0f), strategy.Generate());
    // Never built (the "TextureMask" spelling loads no texture): the same.
    CTextureMaskPositionStrategy unbuilt;
    EXPECT_EQ(CVector3<float>(-2000.0f, -1860.0f, 0.0f), unbuilt.Generate());
}

TEST(PositionStrategies, PrimitiveShapesAndModes)
{
    CPrimitivePositionStrategy strategy;
    EXPECT_EQ(PRIMITIVE_SHAPE_POINT, strategy.GetShape());
    // The cast relies on the default shape being a point, which the line above has just checked.
    static_cast<CDistributionPoint*>(strategy.GetDistribution())->GetPoint().m_Position = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(CVector3<float>(1.0f, 2.0f, 3.0f), strategy.Generate());

    strategy.SetDistributionMode(DISTRIBUTION_SURFACE);
    strategy.SetShape(PRIMITIVE_SHAPE_BOX);
    CDistributionPrimitive* pBox = strategy.GetDistribution();
    EXPECT_EQ(DISTRIBUTION_SURFACE, pBox->GetMode()); // a new shape takes the current mode
    strategy.SetShape(PRIMITIVE_SHAPE_BOX);
    // Keeping the same object matters to callers that hold the distribution pointer, as pBox does
    // here and in the mode check below.
    EXPECT_EQ(pBox, strategy.GetDistribution()); // the same shape again changes nothing
    strategy.SetDistributionMode(DISTRIBUTION_VOLUME);
    EXPECT_EQ(DISTRIBUTION_VOLUME, pBox->GetMode());
}

TEST(Distributions, BoxModes)
{
    const CBox<float> box({-1.0f, -2.0f, -3.0f}, {1.0f, 4.0f, 3.0f});
    SeedParticleRandomEngine(1);

    CDistributionBox centre(box, DISTRIBUTION_CENTER);
    // The middle of the box is the average of its limits; for y that is (-2 + 4) / 2 = 1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CVector3<float>(0.0f, 1.0f, 0.0f), centre.Generate());

    // In this mode each coordinate takes either its minimum or its maximum, so the points are the
    // box's corners and not spots spread over its faces. The fixed seed makes finding all 8 in 400
    // tries repeatable.
    CDistributionBox surface(box, DISTRIBUTION_SURFACE);
    std::set<std::tuple<float, float, float>> corners;
    for (int i = 0; i < 400; ++i)
    {
        const CVector3<float> p = surface.Generate();
        EXPECT_TRUE(p.x == -1.0f || p.x == 1.0f);
        EXPECT_TRUE(p.y == -2.0f || p.y == 4.0f);
        EXPECT_TRUE(p.z == -3.0f || p.z == 3.0f);
        corners.insert({p.x, p.y, p.z});
    }
    EXPECT_EQ(8u, corners.size());

    CDistributionBox volume(box, DISTRIBUTION_VOLUME);
    SeedParticleRandomEngine(2);
    // One draw per axis, x first, each scaled by the side length: 2, 6 and 6.
    const float ux = ParticleUnitFloat(), uy = ParticleUnitFloat(), uz = ParticleUnitFloat();
    SeedParticleRandomEngine(2);
    EXPECT_EQ(CVector3<float>(-1.0f + ux * 2.0f, -2.0f + uy * 6.0f, -3.0f + uz * 6.0f), volume.Generate());
}

TEST(Distributions, SphereModes)
{
    CDistributionSphere sphere(DISTRIBUTION_SURFACE);
    sphere.GetSphere().m_Center = {10.0f, 0.0f, 0.0f};
    sphere.GetSphere().SetRadius(5.0f);
    SeedParticleRandomEngine(4);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(5.0f, Length(sphere.Generate() - CVector3<float>(10.0f, 0.0f, 0.0f)), 1e-4f);

    // Volume: at the radius times the cube root of the third draw.
    sphere.SetMode(DISTRIBUTION_VOLUME);
    SeedParticleRandomEngine(4);
    // A copy of the engine, so drawing from it does not disturb the one the sphere uses. The two
    // stay in step only while Generate takes exactly three draws per point.
    std::mt19937 reference = ParticleRandomEngine();
    for (int i = 0; i < 100; ++i)
    {
        reference.discard(2);
        // Keeps the top 24 of 32 bits and divides by 2^24, which a float holds exactly, so the
        // result stays below 1. A third draw of 0.125 has the cube root 0.5 and gives a distance
        // of 2.5.
        const float u3 = static_cast<float>(reference() >> 8) * (1.0f / 16777216.0f);
        EXPECT_NEAR(5.0f * std::cbrt(u3), Length(sphere.Generate() - CVector3<float>(10.0f, 0.0f, 0.0f)), 1e-4f);
    }

    // Centre mode returns the centre and draws nothing.
    sphere.SetMode(DISTRIBUTION_CENTER);
    SeedParticleRandomEngine(4);
    EXPECT_EQ(CVector3<float>(10.0f, 0.0f, 0.0f), sphere.Generate());
    // The next raw output equals the first one of a fresh engine seeded with 4, so nothing was
    // consumed.
    EXPECT_EQ(std::mt19937(4)(), ParticleRandomEngine()());
}

TEST(PositionStrategies, TentacleFillsTheSetsLinesAndNothingPastThem)
{
    CParticleTentacleSolver solver;
    CPositionStrategyTentacle strategy;
    // After sharing, the strategy writes the points it generates into the solver's set, which is
    // why the base points can be compared below.
    ASSERT_TRUE(solver.ShareWith(&strategy));
    STentacleSet& set = *solver.GetTentacleSet();
    strategy.Reset();

    struct SRow
    {
        uint32_t m_uiParticle;
        CVector3<float> m_Expected;
    };
    // Each tentacle has 200 points, 8 units apart: the last is 199 * 8 = 1592 beyond the first.
    // Particle 400 is therefore the root of the third tentacle.
    const SRow rows[] = {
        {0, {70.0f, 0.0f, 0.0f}},        // +x, from 70 off the centre
        {199, {70.0f + 1592.0f, 0.0f, 0.0f}},
        {200, {-70.0f, 0.0f, 0.0f}},     // -x
        {400, {0.0f, 70.0f, 0.0f}},      // +y
        {600, {0.0f, -70.0f, 0.0f}},     // -y
        {1000, {0.0f, 0.0f, -70.0f}},    // -z
        {1199, {0.0f, 0.0f, -70.0f - 1592.0f}},
        {1200, {0.0f, 0.0f, 0.0f}},      // past the six tentacles: the origin
        {1500, {0.0f, 0.0f, 0.0f}},
    };
    // Generate only moves forward, so this counter carries on from row to row, and the rows must
    // stay in ascending order. A row with a lower particle would skip the loop and compare a
    // default vector.
    uint32_t uiNext = 0;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_uiParticle);
        CVector3<float> p;
        for (; uiNext <= row.m_uiParticle; ++uiNext)
            p = strategy.Generate();
        EXPECT_NEAR(row.m_Expected.x, p.x, 1e-3f);
        EXPECT_NEAR(row.m_Expected.y, p.y, 1e-3f);
        EXPECT_NEAR(row.m_Expected.z, p.z, 1e-3f);
        // Only particles that belong to a tentacle have a base point; indexing with 1200 or 1500
        // would run past the set.
        if (row.m_uiParticle < STentacleSet::POINT_COUNT)
        {
            EXPECT_EQ(CVector3<double>(p.x, p.y, p.z), set.m_BasePoints[row.m_uiParticle]);
        }
    }
    for (const STentacle& tentacle : set.m_Tentacles)
    {
        EXPECT_NEAR(0.0, Dot(tentacle.m_Direction, tentacle.m_Tangent), 1e-12);
        EXPECT_NEAR(1.0, Length(tentacle.m_Bitangent), 1e-12);
    }

    // Without a set the strategy writes nowhere and puts every particle at the origin.
    CPositionStrategyTentacle alone;
    alone.Reset();
    // 1300 calls go beyond the 1200 tentacle points, so both the part that would write to a set
    // and the part after it are covered.
    for (int i = 0; i < 1300; ++i)
        ASSERT_EQ(CVector3<float>(), alone.Generate());
}

TEST(PositionStrategies, WormLineAfterReset)
{
    CPositionStrategyWorm worm;
    // Moves the line on by one particle first, so the zero below shows that Reset starts it again.
    // Each particle is 20 further along -x, so the fourth is at -60.
    worm.Generate();
    worm.Reset();
    EXPECT_EQ(CVector3<float>(0.0f, 0.0f, 0.0f), worm.Generate());
    worm.Generate();
    worm.Generate();
    EXPECT_EQ(CVector3<float>(-60.0f, 0.0f, 0.0f), worm.Generate());
}

TEST(PositionStrategies, ResetsOfTentacleAndWormReseedWithEight)
{
    CPositionStrategyWorm worm;
    // Moves the shared engine on first, so the match below can only come from the reseeding in
    // Reset.
    ParticleUnitFloat();
    worm.Reset();
    EXPECT_EQ(std::mt19937(8)(), ParticleRandomEngine()());
    CPositionStrategyTentacle tentacle;
    // Reset draws after it reseeds, so the engine is left two raw outputs past seed 8, unlike
    // after the worm's Reset.
    tentacle.Reset();
    std::mt19937 reference(8);
    reference.discard(2); // the root distance's draw
    EXPECT_EQ(reference(), ParticleRandomEngine()());
}

}
