/*
 * Checks that post-processing blocks find their technique state, read their parameters and write
 * the right shader variables in each step of a frame. Two tables drive most of it: one plays each
 * effect type without keys, the other gives chosen keys and a progress. A run makes the content
 * from its keys, marks the state's variables with a sentinel, updates once and compares the
 * variables as text. The remaining tests cover animated values, states that are missing or don't
 * fit, and motion blur. Update writes the parameters and Prepare the block's progress, so some
 * values show only after the second step.
 */
#include "Sequencer/kv_PostProcessingEffects.h"
#include "Sequencer/kv_SequenceContentEffect.h"
#include "Sequencer/kv_SequenceContentMotionBlur.h"
#include "Sequencer/kv_SequenceContentTypes.h"
#include "Sequencer/kv_SequenceTrackState.h"

#include "kv_EffectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Korvane;
using namespace EffectTest;

namespace
{
    // No key or default in the tables below gives 7, so a 7 in the result means that the update
    // left the variable alone.
    constexpr float SENTINEL = 7.0f;

    struct SEffectRun
    {
        // Kept alive for the checks on the content itself. The two strings are copies taken right
        // after the update.
        std::unique_ptr<CSequenceContent> m_pContent;
        std::string m_strTechnique;
        std::string m_strValues;
    };

    // Reads the block through the content-type table, sets every variable of
    // its technique state to the sentinel and runs one update at the progress.
    SEffectRun RunEffect(CEffectStates& states, const std::string& type, const std::vector<std::pair<std::string, std::string>>& keys,
                         float fProgress)
    {
        // The key entity ends with this function while the content is handed back, so the
        // parameters must have been read by the time the content is made.
        const std::unique_ptr<CEntity> content = Content(type, keys);
        SSequenceContentRead read;
        read.m_pContent = content.get();
        read.m_strName = "Effect";
        read.m_strType = type;
        read.m_pAssetsManager = &states.GetManager();
        SEffectRun run;
        run.m_pContent.reset(MakeSequenceContent(read));
        // A cast across to another base: not every content uses a technique state. Null content
        // gives null here too.
        auto* pUser = dynamic_cast<CTechniqueStateUser*>(run.m_pContent.get());
        // The strings stay empty on this way out, so a missing state shows as a failed comparison
        // and not as a crash.
        if (pUser == nullptr || pUser->GetTechniqueState() == nullptr)
            return run;
        run.m_strTechnique = pUser->GetTechniqueState()->GetName();
        // Has to come after the content is made, which is what finds the state, and before the
        // update, whose writes it would otherwise cover.
        FillValues(*pUser->GetTechniqueState(), SENTINEL);
        // The time of 1.0 shows in SMOKE, which multiplies it by its speed: without keys 1 x 1.0
        // gives Time=1, with SPEED 2 it gives Time=2.
        run.m_pContent->Update(1.0, 0.016, fProgress);
        run.m_strValues = DescribeValues(*pUser->GetTechniqueState());
        return run;
    }

    struct SEffectDefaults
    {
        const char* m_szType;
        int m_iKind;
        // Kept apart from the content kind because the two can differ: FADE2 has 10 and 11,
        // PIXELATE 19 and 9. Both are checked against the row.
        int m_iDataKind;
        // Types such as FADE, OLD_FILM and RIPPLE have no parameter in these rows: their Progress
        // stays at 7 because an update doesn't write it.
        const char* m_szTechnique;
        // What one update without keys leaves in the technique state's
        // variables (7 = not written by the content).
        const char* m_szValues;
    };

    // The effects as a block without keys plays them.
    const SEffectDefaults EFFECT_DEFAULTS[] = {
        {"ASCII", 7, 7, "Ascii_01", "Strength=0"},
        {"BRIGHTNESS", 8, 8, "Brightness_01", "Strength=0"},
        {"DISTORTION", 9, 9, "Distortion_01", "Time=0"},
        {"FADE", 10, 10, "FadeIn_01", "Progress=7"},
        {"FADE2", 10, 11, "Fade2_01", "Strength=0;Color=0,0,0"},
        {"FLASH", 12, 12, "Flash_01", "Strength=0"},
        {"GLITCH_HORIZONTAL", 13, 13, "GlitchHorizontal_01", "Time=0;Strength=12;Speed=8"},
        {"GRAYSCALE", 9, 14, "Grayscale_01", "Strength=0"},
        {"HALFTONE", 15, 15, "Halftone_01", "Strength=0"},
        {"NEGATIVE", 16, 16, "Negative_01", "Strength=0"},
        {"NOISE", 17, 17, "Noise_01", "Progress=7"},
        {"NOISE2", 17, 17, "Noise2_01", "Strength=0;Time=0;NoiseScale=0"},
        {"OLD_FILM", 18, 18, "OldFilm_01", "Progress=7"},
        {"PIXELATE", 19, 9, "PixelateIn_01", "Progress=7"},
        {"PIXELATE2", 20, 20, "Pixelate2_01", "ScreenSize=7,7;PixelBlockSize=7,7;Strength=0"},
        {"RIPPLE", 21, 21, "Ripple_01", "Progress=7"},
        {"SCANLINES", 22, 22, "Scanlines_01", "Progress=7"},
        {"SEPIA", 23, 23, "Sepia_01", "Strength=0"},
        {"SHAKE", 24, 24, "Shake_01", "Time=0;Strength=0;Frequency=0;Duration=0;Direction=0,0"},
        {"SHOCKWAVE", 25, 25, "Shockwave_01", "ShockCenter=0.65,0.5;Strength=0.25;Frequency=0.8;Speed=16.8;Time=0;Damping=5"},
        {"SMOKE", 26, 9, "Smoke_01", "Time=1;Intensity=1"},
        {"TWIRL", 27, 27, "Twirl_01", "Time=0;Strength=0;Speed=0"},
        {"VECTORIZATION", 28, 28, "Vectorization_01", "CellSize=0"},
    };

    class EffectDefaults : public ::testing::TestWithParam<SEffectDefaults>
    {
    };

    struct SEffectCase
    {
        const char* m_szName;
        const char* m_szType;
        // Key names match in any case, and a key may differ from the variable it feeds: Cell_Size
        // sets CellSize. A value is either a constant or one of the progress words, also in any
        // case.
        std::vector<std::pair<std::string, std::string>> m_Keys;
        // Goes into the update and is what the progress words stand for: at 0.25,
        // "@BLOCK_PROGRESS" gives 0.25 and "@BLOCK_PROGRESS_INVERSE" gives 1 - 0.25 = 0.75.
        float m_fProgress;
        const char* m_szTechnique;
        const char* m_szValues;
    };

    // Some rows pin down less obvious rules. A word that is no number reads as 0. DIR picks
    // between two technique states, and VARIANT 2 picks Shockwave_02 with another centre and
    // strength as defaults, which keys then replace one by one. PIXELATE2 takes keys for its two
    // sizes but never writes them in an update, so they stay at 7,7 while Strength becomes 2.
    const SEffectCase EFFECT_CASES[] = {
        {"constant_strength", "NEGATIVE", {{"Strength", "0.5"}}, 0.25f, "Negative_01", "Strength=0.5"},
        {"progress_in_lower_case", "GRAYSCALE", {{"strength", "@block_progress"}}, 0.25f, "Grayscale_01", "Strength=0.25"},
        {"inverse_progress", "FLASH", {{"Strength", "@BLOCK_PROGRESS_INVERSE"}}, 0.25f, "Flash_01", "Strength=0.75"},
        {"word_gives_zero", "SEPIA", {{"Strength", "loud"}}, 0.25f, "Sepia_01", "Strength=0"},
        {"fade_out_in_any_case", "FADE", {{"DIR", "out"}}, 0.25f, "FadeOut_01", "Progress=7"},
        {"fade_in_by_name", "FADE", {{"DIR", "IN"}}, 0.25f, "FadeIn_01", "Progress=7"},
        {"fade_takes_no_parameter", "FADE", {{"Strength", "@BLOCK_PROGRESS"}}, 0.25f, "FadeIn_01", "Progress=7"},
        {"fade2_strength_follows_progress", "FADE2", {{"Strength", "@BLOCK_PROGRESS"}, {"Color", "1, 0.5, 0"}}, 0.25f, "Fade2_01",
         "Strength=0.25;Color=1,0.5,0"},
        {"pixelate_out", "PIXELATE", {{"DIR", "Out"}}, 0.5f, "PixelateOut_01", "Progress=7"},
        {"pixelate2_sizes_are_only_bound", "PIXELATE2", {{"Strength", "2"}, {"ScreenSize", "3 4"}, {"PixelBlockSize", "5,6"}}, 0.5f,
         "Pixelate2_01", "ScreenSize=7,7;PixelBlockSize=7,7;Strength=2"},
        {"shockwave_variant_2_defaults", "SHOCKWAVE", {{"VARIANT", "2"}}, 0.5f, "Shockwave_02",
         "ShockCenter=0.25,0.65;Strength=0.45;Frequency=0.8;Speed=16.8;Time=0;Damping=5"},
        {"shockwave_variant_2_keys", "SHOCKWAVE", {{"VARIANT", "2"}, {"Strength", "0.1"}, {"Time", "@BLOCK_PROGRESS"}}, 0.5f,
         "Shockwave_02", "ShockCenter=0.25,0.65;Strength=0.1;Frequency=0.8;Speed=16.8;Time=0.5;Damping=5"},
        {"shockwave_variant_1", "SHOCKWAVE", {{"VARIANT", "1"}, {"ShockCenter", "0.1,0.2"}}, 0.5f, "Shockwave_01",
         "ShockCenter=0.1,0.2;Strength=0.25;Frequency=0.8;Speed=16.8;Time=0;Damping=5"},
        {"twirl_speed_without_strength", "TWIRL", {{"Speed", "3"}, {"Time", "@BLOCK_PROGRESS"}}, 0.5f, "Twirl_01",
         "Time=0.5;Strength=0;Speed=3"},
        {"smoke_speed_into_time", "SMOKE", {{"SPEED", "2"}, {"intensity", "0.5"}}, 0.5f, "Smoke_01", "Time=2;Intensity=0.5"},
        {"vectorization_cell_size", "VECTORIZATION", {{"Cell_Size", "8"}}, 0.5f, "Vectorization_01", "CellSize=8"},
        {"noise2_two_parameters", "NOISE2", {{"Strength", "@BLOCK_PROGRESS"}, {"Time", "@BLOCK_PROGRESS_INVERSE"}, {"NoiseScale", "4"}},
         0.25f, "Noise2_01", "Strength=0.25;Time=0.75;NoiseScale=4"},
        {"shake_all_five", "SHAKE", {{"Time", "2"}, {"Strength", "3"}, {"Frequency", "4"}, {"Duration", "5"}, {"Direction", "1,0"}}, 0.5f,
         "Shake_01", "Time=2;Strength=3;Frequency=4;Duration=5;Direction=1,0"},
    };

    class EffectCases : public ::testing::TestWithParam<SEffectCase>
    {
    };
}

TEST_P(EffectDefaults, BlockWithoutKeysGetsItsKindsTechniqueAndDefaults)
{
    const SEffectDefaults& row = GetParam();
    CEffectStates states;
    states.AddAllEffects();
    const SEffectRun run = RunEffect(states, row.m_szType, {}, 0.25f);
    // The checks below go through the content pointer, so a type the factory doesn't know has to
    // end the test here.
    ASSERT_NE(run.m_pContent, nullptr);
    EXPECT_EQ(run.m_pContent->GetContentKind(), row.m_iKind);
    ASSERT_NE(run.m_pContent->GetDataRecord(), nullptr);
    EXPECT_EQ(run.m_pContent->GetDataRecord()->m_iDataKind, row.m_iDataKind);
    EXPECT_EQ(run.m_pContent->GetDataRecord()->m_strName, "Effect");
    EXPECT_EQ(run.m_pContent->GetCategory(), SEQUENCE_CONTENT_CATEGORY_PROCESSING);
    EXPECT_FALSE(run.m_pContent->IsAccumulative());
    EXPECT_TRUE(run.m_pContent->IsVisible());
    EXPECT_EQ(run.m_strTechnique, row.m_szTechnique);
    EXPECT_EQ(run.m_strValues, row.m_szValues);
}

// The type word is also the test's name, so a type can have only one row.
INSTANTIATE_TEST_SUITE_P(EveryType, EffectDefaults, ::testing::ValuesIn(EFFECT_DEFAULTS),
                         [](const ::testing::TestParamInfo<SEffectDefaults>& info) { return std::string(info.param.m_szType); });

TEST(EffectTable, CoversEveryEffectTypeOfTheContentTable)
{
    for (const SEffectDefaults& row : EFFECT_DEFAULTS)
    {
        SCOPED_TRACE(row.m_szType);
        EXPECT_NE(FindPostProcessingEffect(row.m_szType), nullptr);
        // Every effect type shares one factory, which tells the effects apart by their row in the
        // effect table.
        EXPECT_EQ(GetSequenceContentFactory(row.m_szType), &MakePostProcessingContent);
    }
    // Together with the lookups above this keeps the two tables level: an effect added without a
    // row here makes the counts differ.
    EXPECT_EQ(std::size(EFFECT_DEFAULTS), POST_PROCESSING_EFFECT_COUNT);
    // The lookup ignores case and leads to the same table row. Types that are no effects, such as
    // IMAGE, give null.
    EXPECT_EQ(FindPostProcessingEffect("shockwave"), FindPostProcessingEffect("SHOCKWAVE"));
    EXPECT_EQ(FindPostProcessingEffect("IMAGE"), nullptr);
}

TEST_P(EffectCases, KeysAndProgressReachTheVariables)
{
    const SEffectCase& row = GetParam();
    CEffectStates states;
    states.AddAllEffects();
    // A progress of 0.5 turns "@BLOCK_PROGRESS" for Time into Time=0.5, while the keys left out
    // keep the defaults of the chosen variant.
    const SEffectRun run = RunEffect(states, row.m_szType, row.m_Keys, row.m_fProgress);
    EXPECT_EQ(run.m_strTechnique, row.m_szTechnique);
    EXPECT_EQ(run.m_strValues, row.m_szValues);
}

INSTANTIATE_TEST_SUITE_P(Blocks, EffectCases, ::testing::ValuesIn(EFFECT_CASES),
                         [](const ::testing::TestParamInfo<SEffectCase>& info) { return std::string(info.param.m_szName); });

TEST(EffectContent, ProgressParameterRunsAcrossTheBlock)
{
    CEffectStates states;
    states.AddAllEffects();
    const std::unique_ptr<CEntity> content = Content("BRIGHTNESS", {{"Strength", "@BLOCK_PROGRESS_INVERSE"}});
    // Made straight from the effect's table row, past the content-type table, which gives the
    // content's own class without a cast.
    std::unique_ptr<CSequenceContentEffect> pContent(
        MakeEffectContent(*FindPostProcessingEffect("BRIGHTNESS"), *content, "Effect", &states.GetManager()));
    // The bound variable belongs to the technique state, and the index is the parameter's place in
    // the effect. Reading it shows what the shader would get.
    CVariableFloat* pStrength = dynamic_cast<CVariableFloat*>(pContent->GetBoundVariable(0));
    ASSERT_NE(pStrength, nullptr);
    // One content is updated several times, which shows that the parameter is worked out anew in
    // each update: at 0.999 the inverse is down to about 0.001.
    for (const float fProgress : {0.0f, 0.5f, 0.999f})
    {
        pContent->Update(0.0, 0.0, fProgress);
        EXPECT_FLOAT_EQ(pStrength->GetValue(), 1.0f - fProgress);
    }
}

TEST(EffectContent, AnimatedValuesAreTheBoundVariables)
{
    CEffectStates states;
    states.AddAllEffects();
    struct SRow
    {
        const char* m_szType;
        const char* m_szName;
        // The place of the parameter within its effect: Time is 0 and Direction 4 for SHAKE.
        int m_iField; // -1: no variable
    };
    // A name is the effect, a dot and the variable, in any case. The variable's own name counts
    // and not the key's, so "Vectorization.CellSize" is found and "Vectorization.Cell_Size" is
    // not. A name without a variable part, or with another effect in front, gives null.
    const SRow rows[] = {
        {"SHOCKWAVE", "Shockwave.ShockCenter", 0}, {"SHAKE", "shake.direction", 4}, {"SHAKE", "Shake.Time", 0},
        {"SMOKE", "Smoke.Time", 0},                {"VECTORIZATION", "Vectorization.CellSize", 0},
        {"VECTORIZATION", "Vectorization.Cell_Size", -1},
        {"SHAKE", "Shake.Nothing", -1},            {"SHAKE", "Shake", -1},  {"SHAKE", "Shake.", -1},
        {"SHAKE", "Twirl.Time", -1},               {"FADE", "Fade.Strength", -1}, {"FADE2", "Fade2.Color", 1},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        const std::unique_ptr<CEntity> content = Content(row.m_szType, {});
        std::unique_ptr<CSequenceContentEffect> pContent(
            MakeEffectContent(*FindPostProcessingEffect(row.m_szType), *content, "Effect", &states.GetManager()));
        IVariable* pExpected = row.m_iField < 0 ? nullptr : pContent->GetBoundVariable(static_cast<uint32_t>(row.m_iField));
        // Without this check a variable that failed to bind would compare null with null and pass.
        if (row.m_iField >= 0)
        {
            ASSERT_NE(pExpected, nullptr);
        }
        EXPECT_EQ(pContent->FindAnimatedValue(row.m_szName), pExpected);
    }
}

// A block without its technique state, or with a state that lacks a
// variable or has one of another shape, writes nothing it has no place for.
TEST(EffectContent, MissingStateOrVariablesAreSkipped)
{
    CEffectStates states;
    // Strength as a float3 and no Color at all.
    CTechniqueState* pOdd = states.Add("Fade2_01", {{"Strength", VARIABLE_TYPE_FLOAT3, "", "Strength"}});
    // Both keys are given, so each parameter has a value, and only the lack of a fitting variable
    // can hold it back.
    const std::unique_ptr<CEntity> content = Content("FADE2", {{"Strength", "0.5"}, {"Color", "1,1,1"}});

    std::unique_ptr<CSequenceContentEffect> pBound(MakeEffectContent(*FindPostProcessingEffect("FADE2"), *content, "Effect", &states.GetManager()));
    ASSERT_EQ(pBound->GetTechniqueState(), pOdd);
    // Binding goes by name and type. A float parameter doesn't bind to a float3 of the same name,
    // and a variable that isn't there leaves its place null, so the indices of the others don't
    // shift.
    EXPECT_EQ(pBound->GetBoundVariable(0), nullptr);
    EXPECT_EQ(pBound->GetBoundVariable(1), nullptr);
    FillValues(*pOdd, SENTINEL);
    pBound->Update(0.0, 0.0, 0.5f);
    // Not even the first component is written, since an unbound parameter is skipped as a whole.
    EXPECT_EQ(DescribeValues(*pOdd), "Strength=7,7,7");

    CAssetsManager empty(ASSETS_MANAGER_SCENE);
    std::unique_ptr<CSequenceContentEffect> pAlone(MakeEffectContent(*FindPostProcessingEffect("FADE2"), *content, "Effect", &empty));
    EXPECT_EQ(pAlone->GetTechniqueState(), nullptr);
    // Without a state the whole frame must pass without effect. The null output shows that Render
    // gives up before it needs one.
    pAlone->Update(0.0, 0.0, 0.5f);
    SSequenceBlockState block;
    block.m_dProgress = 0.5;
    pAlone->Prepare(block);
    SSequenceTrackState track;
    pAlone->Render(nullptr, track);
    EXPECT_EQ(pAlone->FindAnimatedValue("Fade2.Strength"), nullptr);
}

TEST(EffectContent, ATechniqueStateWithoutPassStatesIsNotRun)
{
    CTechnique technique;
    CTechniqueState state;
    state.SetName("Flash_01");
    state.SetTechnique(&technique);
    // Declared after the technique and the state, so the manager is destroyed before the two local
    // objects it refers to.
    CAssetsManager manager(ASSETS_MANAGER_SCENE);
    manager.AddTechniqueState(&state);
    const std::unique_ptr<CEntity> content = Content("FLASH", {{"Strength", "1"}});
    std::unique_ptr<CSequenceContentEffect> pContent(MakeEffectContent(*FindPostProcessingEffect("FLASH"), *content, "Effect", &manager));
    // The state is still found by its name. It has no pass states and so no variables to bind, and
    // both update and prepare have to cope with that.
    EXPECT_EQ(pContent->GetTechniqueState(), &state);
    EXPECT_EQ(pContent->GetBoundVariable(0), nullptr);
    pContent->Update(0.0, 0.0, 0.5f);
    SSequenceBlockState block;
    pContent->Prepare(block);
}

namespace
{
    std::unique_ptr<CSequenceContent> ReadMotionBlur(CEffectStates& states, const std::vector<std::pair<std::string, std::string>>& keys,
                                                     const char* szDeltaTime)
    {
        const std::unique_ptr<CEntity> content = Content("MOTION_BLUR", keys);
        // The delta time comes from a property of the surrounding block and not from the content's
        // own keys. Null leaves the property out. The block entity is local, so the content can
        // read it only while it is being made.
        CEntity block;
        block.SetCategory("sequence_block");
        if (szDeltaTime != nullptr)
            block.AddProperty("DeltaTime", szDeltaTime);
        SSequenceContentRead read;
        read.m_pContent = content.get();
        read.m_pBlock = &block;
        read.m_strName = "Blur";
        read.m_strType = "motion_blur";
        read.m_pAssetsManager = &states.GetManager();
        return std::unique_ptr<CSequenceContent>(MakeSequenceContent(read));
    }

    const std::vector<SEffectConstant> MOTION_BLUR_CONSTANTS = {{"TrailOpacity", VARIABLE_TYPE_FLOAT, "", "TrailOpacity"},
                                                                {"DeltaTime", VARIABLE_TYPE_FLOAT, "", "deltatime"}};
}

TEST(MotionBlurContent, TrailOpacityFollowsTheParameterAndDeltaTimeLagsAFrame)
{
    CEffectStates states;
    CTechniqueState* pState = states.Add("MotionBlur_01", MOTION_BLUR_CONSTANTS);
    // The block's 0.02 is the stored delta the first update will write.
    std::unique_ptr<CSequenceContent> pContent = ReadMotionBlur(states, {{"trail_opacity", "@BLOCK_PROGRESS_INVERSE"}}, "0.02");
    auto* pBlur = dynamic_cast<CSequenceContentMotionBlur*>(pContent.get());
    ASSERT_NE(pBlur, nullptr);
    EXPECT_EQ(pBlur->GetContentKind(), SEQUENCE_CONTENT_MOTION_BLUR);
    EXPECT_EQ(pBlur->GetDataRecord()->m_iDataKind, 29);
    // The name read was "Blur", but this content reports the fixed name "Effect".
    EXPECT_EQ(pBlur->GetName(), "Effect");
    EXPECT_TRUE(pBlur->IsAccumulative());
    EXPECT_EQ(pBlur->GetBlendMode(), SEQUENCE_BLEND_TEMPORAL);
    EXPECT_EQ(pBlur->GetTechniqueState(), pState);
    ASSERT_NE(pBlur->GetTrailOpacityVariable(), nullptr);
    ASSERT_NE(pBlur->GetDeltaTimeVariable(), nullptr);
    // The prefix is "MotionBlur" without the underscore of the block type, again in any case.
    EXPECT_EQ(pBlur->FindAnimatedValue("motionblur.trailopacity"), pBlur->GetTrailOpacityVariable());
    EXPECT_EQ(pBlur->FindAnimatedValue("MotionBlur.DeltaTime"), pBlur->GetDeltaTimeVariable());
    EXPECT_EQ(pBlur->FindAnimatedValue("MotionBlur.Trail"), nullptr);

    struct SFrame
    {
        double m_dDelta;
        float m_fProgress;
        float m_fTrail;
        // An update writes the stored delta first and then stores its own. The first frame writes
        // the block's 0.02 and keeps 0.016, the second writes 0.016 and keeps 0.033, the third
        // writes 0.033. The trail has no such lag: it is 1 minus the progress of the same frame.
        float m_fDelta; // what the shader sees: the delta of the frame before
    };
    const SFrame frames[] = {{0.016, 0.0f, 1.0f, 0.02f}, {0.033, 0.5f, 0.5f, 0.016f}, {0.010, 0.9f, 0.1f, 0.033f}};
    for (const SFrame& frame : frames)
    {
        pBlur->Update(0.0, frame.m_dDelta, frame.m_fProgress);
        EXPECT_FLOAT_EQ(pBlur->GetTrailOpacityVariable()->GetValue(), frame.m_fTrail);
        EXPECT_FLOAT_EQ(pBlur->GetDeltaTimeVariable()->GetValue(), frame.m_fDelta);
    }
    // Leaving and entering the block again keeps the last delta.
    pBlur->Stop();
    pBlur->Start(0.0);
    pBlur->Update(0.0, 0.02, 0.0f);
    EXPECT_FLOAT_EQ(pBlur->GetDeltaTimeVariable()->GetValue(), 0.010f);
}

TEST(MotionBlurContent, WithoutStateOrKeysItWritesNothing)
{
    CEffectStates states;
    std::unique_ptr<CSequenceContent> pContent = ReadMotionBlur(states, {}, nullptr);
    auto* pBlur = dynamic_cast<CSequenceContentMotionBlur*>(pContent.get());
    ASSERT_NE(pBlur, nullptr);
    EXPECT_EQ(pBlur->GetTechniqueState(), nullptr);
    // With neither the property nor the key, the stored delta is 0 and the trail opacity is a
    // constant that doesn't follow the progress.
    EXPECT_FLOAT_EQ(pBlur->GetMotionBlurData()->m_fDeltaTime, 0.0f);
    EXPECT_TRUE(pBlur->GetMotionBlurData()->m_TrailOpacity.m_bConstant);
    // The block still goes through a whole frame, with null in place of the state and the output.
    pBlur->Update(0.0, 0.016, 0.5f);
    SSequenceBlockState block;
    pBlur->Prepare(block);
    SSequenceTrackState track;
    pBlur->Render(nullptr, track);
    EXPECT_EQ(pBlur->FindAnimatedValue("MotionBlur.TrailOpacity"), nullptr);

    // A state whose variables are not single floats binds none of them.
    CEffectStates odd;
    // The state is found this time, but its TrailOpacity is a float4 and it has no DeltaTime at
    // all.
    odd.Add("MotionBlur_01", {{"TrailOpacity", VARIABLE_TYPE_FLOAT4, "", "TrailOpacity"}});
    std::unique_ptr<CSequenceContent> pOdd = ReadMotionBlur(odd, {{"trail_opacity", "1"}}, "0.5");
    EXPECT_EQ(dynamic_cast<CSequenceContentMotionBlur*>(pOdd.get())->GetTrailOpacityVariable(), nullptr);
    // The update has a parameter of 1 and a stored delta of 0.5 but no variable for either, and
    // must skip both.
    pOdd->Update(0.0, 0.016, 0.5f);
}

// FADE has no parameter: its progress reaches the shader only through the
// BlockAdvance variables, which the prepare step writes.
TEST(EffectContent, PrepareWritesTheBlockProgressIntoBlockAdvance)
{
    CEffectStates states;
    states.AddAllEffects();
    // The two directions use separate technique states. The second turn starts from 0 again, so
    // what the first wrote into its Progress didn't carry over.
    for (const char* szDir : {"IN", "OUT"})
    {
        SCOPED_TRACE(szDir);
        const std::unique_ptr<CEntity> content = Content("FADE", {{"DIR", szDir}});
        std::unique_ptr<CSequenceContentEffect> pContent(MakeEffectContent(*FindPostProcessingEffect("FADE"), *content, "Effect", &states.GetManager()));
        ASSERT_NE(pContent->GetTechniqueState(), nullptr);
        SSequenceBlockState block;
        // Prepare takes the progress from this block state and not from the update, which is given
        // the same value only to show that it isn't used.
        block.m_dProgress = 0.25;
        pContent->Update(1.0, 0.016, 0.25f);
        // No sentinel is set here, so 0 is the variable's starting value: the update hasn't
        // written it.
        EXPECT_EQ(DescribeValues(*pContent->GetTechniqueState()), "Progress=0");
        pContent->Prepare(block);
        EXPECT_EQ(DescribeValues(*pContent->GetTechniqueState()), "Progress=0.25");
    }
}
