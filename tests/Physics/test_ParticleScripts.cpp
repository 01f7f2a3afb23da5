/*
 * Tests how script text becomes particle states, emitters and influences. The fixture wraps a body
 * in an entity, writes it to a temporary folder and runs the real loader on the file; the tests
 * then look at the loaded object, or at the null pointer of a refused one. Parameterised suites
 * cover the counts, colours and positions. Several rows pin behaviour that looks odd but that
 * stored content may depend on, so a changed expectation here means changed content.
 */
#include "Animation/kv_Animation.h"
#include "Assets/kv_AssetsManager.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleInfluence.h"
#include "Physics/kv_ParticleReaders.h"
#include "Physics/kv_ParticleState.h"

#include "kv_ParticleTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace
{
    class ParticleScripts : public KorvaneTest::CParticleTest
    {
    protected:
        // The states and emitters are locals of the test bodies, so they are already destroyed
        // when the assets are released.
        void TearDown() override { m_Assets.Release(); }

        // Every script goes to the same file name, so each one has to be loaded before the next is
        // written. The helpers below do both in one expression.
        std::string Write(const std::string& strText) { return m_Folder.Write("particles.script", strText).string(); }

        // The closing brace is appended directly, so a body that is not empty has to end with a
        // newline. The result is null when the loader refuses the entity.
        std::unique_ptr<CParticleState> State(const std::string& strBody)
        {
            return std::unique_ptr<CParticleState>(
                LoadParticleState(&m_Assets, Write("PARTICLE_STATE Swarm\n{\n" + strBody + "}\n"), nullptr));
        }

        std::unique_ptr<CParticleEmitter> Emitter(const std::string& strBody)
        {
            return std::unique_ptr<CParticleEmitter>(
                LoadParticleEmitter(&m_Assets, Write("PARTICLE_EMITTER Sparks\n{\n" + strBody + "}\n"), nullptr));
        }

        CTempFolder m_Folder;
        CAssetsManager m_Assets{0};
    };

    // One script body and what loading it should give. When m_bMade is false the test returns
    // early, and the count and trail fields are not looked at.
    struct SStateRow
    {
        const char* m_szName;
        const char* m_szBody;
        bool m_bMade;
        uint32_t m_uiCount;
        bool m_bTrails;
        bool m_bTrailsEnabled;
        const char* m_szMessage; // part of the message a refused count leaves; null: none expected
    };

    // GoogleTest finds this overload by argument type and prints the row's name in a failure
    // instead of its raw bytes.
    void PrintTo(const SStateRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class ParticleStateScripts : public ParticleScripts, public ::testing::WithParamInterface<SStateRow> {};

    TEST_P(ParticleStateScripts, GiveTheirCountAndTrails)
    {
        const SStateRow& row = GetParam();
        // The message outlives a single load, so it is cleared first; otherwise one left by an
        // earlier row could satisfy the search below.
        SetLastMessage("%s", "");
        std::unique_ptr<CParticleState> pState = State(row.m_szBody);
        ASSERT_EQ(pState != nullptr, row.m_bMade);
        if (row.m_szMessage != nullptr)
        {
            // Only part of the text is matched, so the rest of the message can change without
            // breaking the row.
            EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
        }
        if (pState == nullptr)
            return;
        EXPECT_EQ(pState->GetName(), "Swarm");
        EXPECT_EQ(pState->GetParticleCount(), row.m_uiCount);
        EXPECT_EQ(pState->HasTrails(), row.m_bTrails);
        EXPECT_EQ(pState->AreTrailsEnabled(), row.m_bTrailsEnabled);
        EXPECT_EQ(pState->GetKind(), ASSET_KIND_PARTICLE_STATE);
    }

    // A missing INSTANCES gives 600, but a word that is not a number gives 0, not the default. A
    // negative or too large count makes no state at all. The enabled flag is independent of the
    // buffers: TRAILS_ENABLED without WITH_TRAILS still reads back as enabled. At 320 trail points
    // per particle, 200,000 particles need 64,000,000 points.
    INSTANTIATE_TEST_SUITE_P(
        Physics, ParticleStateScripts,
        ::testing::Values(
            SStateRow{"WithoutInstancesMakes600", "", true, 600, false, false, nullptr},
            SStateRow{"InstancesAndTrails", "INSTANCES = 40\nWITH_TRAILS = TRUE\nTRAILS_ENABLED = true\n", true, 40, true, true, nullptr},
            SStateRow{"TrailsEnabledWithoutTrailBuffers", "INSTANCES = 3\nTRAILS_ENABLED = TRUE\n", true, 3, false, true, nullptr},
            SStateRow{"NotANumberGivesNoParticles", "INSTANCES = many\n", true, 0, false, false, nullptr},
            SStateRow{"NegativeCountIsRefused", "INSTANCES = -5\n", false, 0, false, false, "INSTANCES \"-5\" refused"},
            // 200,000 particles with trails pass 2^32 bytes of trail points: refused, not wrapped round.
            SStateRow{"CountTooLargeForTrailsIsRefused", "INSTANCES = 200000\nWITH_TRAILS = TRUE\n", false, 0, false, false,
                      "with trails"},
            SStateRow{"HugeCountIsRefused", "INSTANCES = 99999999999\n", false, 0, false, false, "refused"}),
        [](const ::testing::TestParamInfo<SStateRow>& info) { return std::string(info.param.m_szName); });

    TEST_F(ParticleScripts, InternalMotionIsAttachedOnlyWhenThereIsExactlyOne)
    {
        CAnimation* pDrift = new CAnimation();
        pDrift->SetName("Drift");
        m_Assets.AddAnimation(pDrift);
        // The script says drift where the animation is called Drift, so the lookup must ignore
        // case.
        const std::string strMotion = "INTERNAL_MOTION m\n{\nANIMATION = drift\n}\n";
        std::unique_ptr<CParticleState> pOne = State(strMotion);
        ASSERT_NE(pOne, nullptr);
        EXPECT_EQ(pOne->GetInternalMotion(), pDrift);
        // Two sections are ambiguous: the state is still made, but neither motion is attached,
        // even though both name the same animation.
        std::unique_ptr<CParticleState> pTwo = State(strMotion + strMotion);
        ASSERT_NE(pTwo, nullptr);
        EXPECT_EQ(pTwo->GetInternalMotion(), nullptr);
    }

    TEST_F(ParticleScripts, MissingScriptsOrEntitiesMakeNothing)
    {
        const std::string strMissing = m_Folder.GetRoot() + "absent.script";
        EXPECT_EQ(LoadParticleState(&m_Assets, strMissing, nullptr), nullptr);
        EXPECT_EQ(LoadParticleEmitter(&m_Assets, strMissing, nullptr), nullptr);
        EXPECT_EQ(LoadParticleInfluence(&m_Assets, strMissing, nullptr), nullptr);
        // An entity of another category is not read either.
        const std::string strOther = Write("PARTICLE_SYSTEM Swarm\n{\nINSTANCES = 4\n}\n");
        EXPECT_EQ(LoadParticleState(&m_Assets, strOther, nullptr), nullptr);
        EXPECT_EQ(LoadParticleEmitter(&m_Assets, strOther, nullptr), nullptr);
    }

    TEST_F(ParticleScripts, InfluenceReadsNothingOfItsEntity)
    {
        std::unique_ptr<CParticleInfluence> pInfluence(
            LoadParticleInfluence(&m_Assets, Write("PARTICLE_INFLUENCE Wind\n{\nSTRENGTH = 4\n}\n"), nullptr));
        ASSERT_NE(pInfluence, nullptr);
        EXPECT_EQ(pInfluence->GetKind(), ASSET_KIND_PARTICLE_INFLUENCE);
        // Even the entity's name is left unread: the influence keeps its default name and not
        // Wind.
        EXPECT_EQ(pInfluence->GetName(), "_NONAME_");
    }

    // The colour of the first particle an emitter of the colour section gives (the position and rotation are a
    // worm and the identity).
    struct SColorRow
    {
        const char* m_szName;
        const char* m_szSection; // null: no colour section
        bool m_bStrategy;
        int m_iType;
        CVector3<float> m_First; // the first particle's colour; only checked for strategies that draw nothing
        bool m_bCheckColor;
    };

    void PrintTo(const SColorRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class ColorSections : public ParticleScripts, public ::testing::WithParamInterface<SColorRow> {};

    TEST_P(ColorSections, ChooseTheirStrategyAndParameters)
    {
        const SColorRow& row = GetParam();
        // A worm puts particle 0 at the origin and an identity rotation draws nothing, so these
        // two sections give the emitter its other strategies without affecting the colour.
        std::string strBody = "POSITION_STRATEGY p\n{\nTYPE = Worm\n}\nROTATION_STRATEGY r\n{\nTYPE = Identity\n}\n";
        if (row.m_szSection != nullptr)
            strBody += std::string("COLOR_STRATEGY c\n{\n") + row.m_szSection + "}\n";
        std::unique_ptr<CParticleEmitter> pEmitter = Emitter(strBody);
        ASSERT_NE(pEmitter, nullptr);
        EXPECT_EQ(pEmitter->GetName(), "Sparks");
        CColorStrategy* pColor = pEmitter->GetColorStrategy();
        // A missing colour strategy does not stop the emitter from loading; the accessor simply
        // returns null.
        ASSERT_EQ(pColor != nullptr, row.m_bStrategy);
        if (pColor == nullptr)
            return;
        EXPECT_EQ(pColor->GetType(), row.m_iType);
        // A random colour depends on the engine's stream, so for such rows the strategy's type is
        // all that is checked.
        if (!row.m_bCheckColor)
            return;
        CParticleState state(2, false, nullptr);
        state.Reset(pEmitter.get());
        const CVector3<float> color = state.GetParticleCold(0).m_Color;
        EXPECT_EQ(color, row.m_First);
    }

    // The words and the type constants do not line up: RANGE gives the random strategy, while
    // PALETTE gives the one whose type is COLOR_STRATEGY_RANGE. CONST and CONSTANT share a
    // registry key but differ in whether COLOR is read, so they must not be merged. A section
    // without TYPE still makes a strategy, unlike one with an unknown word.
    INSTANTIATE_TEST_SUITE_P(
        Physics, ColorSections,
        ::testing::Values(
            SColorRow{"ConstReadsItsColor", "TYPE = CONST\nCOLOR = 0.25, 0.5, 1\n", true, COLOR_STRATEGY_CONSTANT, {0.25f, 0.5f, 1.0f}, true},
            // Stored content relies on it: a CONSTANT section reads no COLOR.
            SColorRow{"ConstantReadsNoColor", "TYPE = Constant\nCOLOR = 0.25, 0.5, 1\n", true, COLOR_STRATEGY_CONSTANT, {0, 0, 0}, true},
            SColorRow{"RangeIsRandom", "TYPE = RANGE\n", true, COLOR_STRATEGY_RANDOM, {}, false},
            SColorRow{"PaletteIsAlwaysBlack", "TYPE = PALETTE\n", true, COLOR_STRATEGY_RANGE, {0, 0, 0}, true},
            SColorRow{"NoTypeIsAlwaysBlack", "COLOR = 1, 1, 1\n", true, COLOR_STRATEGY_RANGE, {0, 0, 0}, true},
            SColorRow{"UnknownTypeMakesNone", "TYPE = Rainbow\n", false, 0, {}, false},
            SColorRow{"NoSectionMakesNone", nullptr, false, 0, {}, false}),
        [](const ::testing::TestParamInfo<SColorRow>& info) { return std::string(info.param.m_szName); });

    TEST_F(ParticleScripts, GradientSectionNamesItsRamp)
    {
        // This emitter has a colour section only, which is enough for it to load.
        std::unique_ptr<CParticleEmitter> pEmitter = Emitter("COLOR_STRATEGY c\n{\nTYPE = gradient\nGRADIENT = fire\n}\n");
        auto* pGradient = dynamic_cast<CGradientColorStrategy*>(pEmitter->GetColorStrategy());
        ASSERT_NE(pGradient, nullptr);
        EXPECT_EQ(pGradient->GetGradientName(), "fire");
        // back() on an empty vector is undefined, so the test has to stop here if the ramp has no
        // keys.
        ASSERT_FALSE(pGradient->GetKeys().empty());
        // The ramp's last key sits at position 1, and its red value tells that the named ramp was
        // loaded.
        EXPECT_FLOAT_EQ(pGradient->GetKeys().back().m_fPosition, 1.0f);
        EXPECT_NEAR(pGradient->GetKeys().back().m_fRed, 0.706f, 1e-3f);
    }

    TEST_F(ParticleScripts, OnlyTheFirstSectionOfEachFamilyIsRead)
    {
        // The second section of each family names a different type, Identity and Grid, so the
        // class found tells which one was read. The EMITTER section also has a TYPE, which must
        // not be taken for a position strategy.
        std::unique_ptr<CParticleEmitter> pEmitter = Emitter(
            "EMITTER e\n{\nTYPE = Grid\n}\n"
            "ROTATION_STRATEGY a\n{\nTYPE = Random\n}\nROTATION_STRATEGY b\n{\nTYPE = Identity\n}\n"
            "POSITION_STRATEGY a\n{\nTYPE = MengerSponge\nOFFSET = 1, 2, 3\n}\nPOSITION_STRATEGY b\n{\nTYPE = Grid\n}\n");
        ASSERT_NE(pEmitter->GetRotationStrategy(), nullptr);
        EXPECT_NE(dynamic_cast<CRandomRotationStrategy*>(pEmitter->GetRotationStrategy()), nullptr);
        ASSERT_NE(pEmitter->GetPositionStrategy(), nullptr);
        EXPECT_NE(dynamic_cast<CMengerSpongePositionStrategy*>(pEmitter->GetPositionStrategy()), nullptr);
        // The offset becomes the origin of the strategy, which also shows that the parameters come
        // from the first section and not only its type.
        EXPECT_EQ(pEmitter->GetPositionStrategy()->GetOrigin(), CVector3<float>(1, 2, 3));
        EXPECT_EQ(pEmitter->GetColorStrategy(), nullptr);
    }

    TEST_F(ParticleScripts, TypeWordsGiveTheRegistryKeys)
    {
        // The function pointer lets one table cover all three families. Key 0 stands for a word
        // that the family does not know.
        struct SRow
        {
            int (*m_pfnKey)(const std::string&);
            const char* m_szType;
            int m_iKey;
        };
        // Case is ignored, and some keys have two spellings, such as TextureMask and MASK for 3.
        // The key alone does not settle what is loaded: the position rows further down show that
        // those two words treat TEXTURE differently.
        const SRow rows[] = {
            {&PositionStrategyKeyFromType, "grid", 1},      {&PositionStrategyKeyFromType, "MengerSponge", 2},
            {&PositionStrategyKeyFromType, "TextureMask", 3}, {&PositionStrategyKeyFromType, "MASK", 3},
            {&PositionStrategyKeyFromType, "Primitive", 4}, {&PositionStrategyKeyFromType, "Tentacle", 5},
            {&PositionStrategyKeyFromType, "Worm", 6},      {&PositionStrategyKeyFromType, "Spiral", 0},
            {&RotationStrategyKeyFromType, "identity", 1},  {&RotationStrategyKeyFromType, "Const", 2},
            {&RotationStrategyKeyFromType, "Constant", 2},  {&RotationStrategyKeyFromType, "Random", 3},
            {&RotationStrategyKeyFromType, "AlignToVelocity", 4}, {&RotationStrategyKeyFromType, "", 0},
            {&ColorStrategyKeyFromType, "const", 1},        {&ColorStrategyKeyFromType, "CONSTANT", 1},
            {&ColorStrategyKeyFromType, "Random", 2},       {&ColorStrategyKeyFromType, "range", 2},
            {&ColorStrategyKeyFromType, "PALETTE", 4},      {&ColorStrategyKeyFromType, "Gradient", 5},
            {&ColorStrategyKeyFromType, "Rainbow", 0},
        };
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(row.m_szType);
            EXPECT_EQ(row.m_pfnKey(row.m_szType), row.m_iKey);
        }
    }

    // Where the first particles of an emitter with the position section go.
    struct SPositionRow
    {
        const char* m_szName;
        const char* m_szSection;
        CVector3<float> m_First;
        CVector3<float> m_Second;
    };

    void PrintTo(const SPositionRow& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class PositionSections : public ParticleScripts, public ::testing::WithParamInterface<SPositionRow> {};

    TEST_P(PositionSections, PlaceTheFirstParticles)
    {
        const SPositionRow& row = GetParam();
        std::unique_ptr<CParticleEmitter> pEmitter =
            Emitter(std::string("POSITION_STRATEGY p\n{\n") + row.m_szSection + "}\nROTATION_STRATEGY r\n{\nTYPE = Identity\n}\n"
                    "COLOR_STRATEGY c\n{\nTYPE = CONST\n}\n");
        // All three strategies have to be there before the state is reset from the emitter, which
        // is why the body adds fixed rotation and colour sections.
        ASSERT_TRUE(pEmitter->HasAllStrategies());
        CParticleState state(2, false, nullptr);
        state.Reset(pEmitter.get());
        const CVector3<double>& first = state.GetParticle(0).m_Position;
        const CVector3<double>& second = state.GetParticle(1).m_Position;
        // Particle positions are doubles, but the expected values are floats, so they are narrowed
        // before the exact comparison.
        EXPECT_EQ(CVector3<float>(float(first.x), float(first.y), float(first.z)), row.m_First);
        EXPECT_EQ(CVector3<float>(float(second.x), float(second.y), float(second.z)), row.m_Second);
    }

    // The sponge is 600 wide with 27 cells a side, about 22.22 each. Centred cells run from -13 to
    // 13, so with an offset of 10 the first particle has x of about 10 - 288.89 = -278.89, and the
    // second is one cell further at about -256.67.
    const float CELL = 600.0f / 27.0f;

    // A sphere without a DISTRIBUTION, or with an unknown one, puts its particles at the centre. A
    // mask without a usable texture still gives a position, the same corner for both particles,
    // and does not fail to load. The worm advances by -20 in x from one particle to the next.
    INSTANTIATE_TEST_SUITE_P(
        Physics, PositionSections,
        ::testing::Values(
            SPositionRow{"Point", "TYPE = Primitive\nSHAPE = POINT\nPOSITION = 4, 5, 6\n", {4, 5, 6}, {4, 5, 6}},
            // A BOX places around the origin whatever its CENTER says, as stored content expects.
            SPositionRow{"BoxCentreIgnoresCenter", "TYPE = Primitive\nSHAPE = BOX\nSIZE = 2, 4, 6\nCENTER = 100, 100, 100\n"
                         "DISTRIBUTION = CENTER\n", {0, 0, 0}, {0, 0, 0}},
            SPositionRow{"SphereCentre", "TYPE = Primitive\nSHAPE = SPHERE\nCENTER = 7, 8, 9\nRADIUS = 3\n", {7, 8, 9}, {7, 8, 9}},
            SPositionRow{"SphereWithoutCenterIsAtTheOrigin", "TYPE = Primitive\nSHAPE = SPHERE\nRADIUS = 3\nDISTRIBUTION = Fuzzy\n",
                         {0, 0, 0}, {0, 0, 0}},
            SPositionRow{"MengerSpongeFromItsOffset", "TYPE = MengerSponge\nOFFSET = 10, 0, 0\n",
                         {10.0f + -13.0f * CELL, -13.0f * CELL, -13.0f * CELL}, {10.0f + -12.0f * CELL, -13.0f * CELL, -13.0f * CELL}},
            // Only the spelling "Mask" loads a texture: "TextureMask" keeps an empty list.
            SPositionRow{"TextureMaskLoadsNoTexture", "TYPE = TextureMask\nTEXTURE = Logo\n", {-2000, -1860, 0}, {-2000, -1860, 0}},
            SPositionRow{"MaskOfAMissingTexture", "TYPE = Mask\nTEXTURE = Nowhere\n", {-2000, -1860, 0}, {-2000, -1860, 0}},
            SPositionRow{"Worm", "TYPE = Worm\n", {0, 0, 0}, {-20, 0, 0}}),
        [](const ::testing::TestParamInfo<SPositionRow>& info) { return std::string(info.param.m_szName); });

    TEST_F(ParticleScripts, BoxSurfaceGivesItsCorners)
    {
        std::unique_ptr<CParticleEmitter> pEmitter =
            Emitter("POSITION_STRATEGY p\n{\nTYPE = Primitive\nSHAPE = box\nSIZE = 2, 4, 6\nDISTRIBUTION = surface\n}\n");
        auto* pPrimitive = dynamic_cast<CPrimitivePositionStrategy*>(pEmitter->GetPositionStrategy());
        ASSERT_NE(pPrimitive, nullptr);
        EXPECT_EQ(pPrimitive->GetShape(), PRIMITIVE_SHAPE_BOX);
        EXPECT_EQ(pPrimitive->GetDistributionMode(), DISTRIBUTION_SURFACE);
        // The corner is drawn at random, so several draws are checked by absolute value. SIZE is
        // the full extent: 2, 4, 6 gives half extents 1, 2, 3. Surface means corners here, because
        // a point inside a face would fail at least one of the three checks.
        for (int i = 0; i < 20; ++i)
        {
            // Generate is called on the strategy directly, so the emitter needs no rotation or
            // colour section.
            const CVector3<float> p = pPrimitive->Generate();
            EXPECT_EQ(std::abs(p.x), 1.0f);
            EXPECT_EQ(std::abs(p.y), 2.0f);
            EXPECT_EQ(std::abs(p.z), 3.0f);
        }
    }
}
