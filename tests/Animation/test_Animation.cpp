/*
 * Tests counters, drivers, playback states and the binding of animatables, on animations built in
 * code rather than read from scripts. The counter rows fix the wrap rules that the playback state
 * relies on for its time. The later tests set a state's animation, evaluate it at chosen times and
 * apply it, then look at trigger and span marks, bound values or a transform's dirty flag. Small
 * fakes count the calls they get, so a test can also prove that something was not called.
 */
#include "Animation/kv_Animatable.h"
#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Animation/kv_Counter.h"
#include "Scene/kv_ConstVariableDriver.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Span.h"
#include "Scene/kv_Trigger.h"
#include "Scene/kv_Transform.h"
#include "Scene/kv_TrigonometricVariableDriver.h"
#include "Scene/kv_Variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

using namespace Korvane;

namespace {

// One Step of a counter from a set-up state.
struct SCounterRow
{
    const char* m_szName;
    unsigned char m_Wrap;
    unsigned char m_Direction;
    // The limits count only where the matching flag below is true.
    double m_dMinimum, m_dMaximum;
    bool m_bMinimumActive, m_bMaximumActive;
    // The delta is positive in each row; the direction decides whether it is added or subtracted.
    double m_dValue, m_dDelta;
    double m_dExpected;
    unsigned char m_ExpectedDirection;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const SCounterRow& row, std::ostream* os) { *os << row.m_szName; }

const SCounterRow COUNTER_ROWS[] = {
    {"LoopWrapsOnce", COUNTER_LOOP, COUNTER_UP, 0, 2, true, true, 1.5, 1, 0.5, COUNTER_UP},
    {"LoopWrapsThreeTimes", COUNTER_LOOP, COUNTER_UP, 0, 2, true, true, 1.5, 5, 0.5, COUNTER_UP},
    {"LoopReachingTheMaximumExactlyDoesNotWrap", COUNTER_LOOP, COUNTER_UP, 0, 2, true, true, 1.0, 1, 2.0, COUNTER_UP},
    {"LoopBelowTheMinimumWrapsFromTheTop", COUNTER_LOOP, COUNTER_DOWN, 0, 2, true, true, 0.5, 1, 1.5, COUNTER_DOWN},
    {"LoopFarAwayComesBackInsideTheWindow", COUNTER_LOOP, COUNTER_UP, 0, 2, true, true, 0.5, 1.0e6, 0.5, COUNTER_UP},
    {"PingPongReflectsAtTheTopAndTurns", COUNTER_PING_PONG, COUNTER_UP, 0, 2, true, true, 1.5, 1, 1.5, COUNTER_DOWN},
    {"PingPongReachingTheTopExactlyTurns", COUNTER_PING_PONG, COUNTER_UP, 0, 2, true, true, 1.0, 1, 2.0, COUNTER_DOWN},
    {"PingPongReflectsAtTheBottomAndTurns", COUNTER_PING_PONG, COUNTER_DOWN, 0, 2, true, true, 0.5, 1, 0.5, COUNTER_UP},
    {"ClampHoldsAtTheMaximum", COUNTER_CLAMP, COUNTER_UP, 0, 2, true, true, 1.5, 1, 2.0, COUNTER_UP},
    {"ClampHoldsAtTheMinimum", COUNTER_CLAMP, COUNTER_DOWN, 0, 2, true, true, 0.5, 1, 0.0, COUNTER_DOWN},
    {"OnlyTheMaximumActiveLetsItFallBelowZero", COUNTER_LOOP, COUNTER_DOWN, 0, 2, false, true, 0.5, 1, -0.5, COUNTER_DOWN},
    {"InsideTheWindowJustMoves", COUNTER_LOOP, COUNTER_UP, 0, 2, true, true, 0.25, 0.5, 0.75, COUNTER_UP},
    // A window of no length would wrap for ever: it holds at the limit.
    {"LoopWithoutAWindowHoldsAtTheMaximum", COUNTER_LOOP, COUNTER_UP, 1, 1, true, true, 1.0, 0.5, 1.0, COUNTER_UP},
    {"LoopWithoutAWindowHoldsAtTheMinimum", COUNTER_LOOP, COUNTER_DOWN, 1, 1, true, true, 1.0, 0.5, 1.0, COUNTER_DOWN},
    {"LoopWithTheMaximumBelowTheMinimumHolds", COUNTER_LOOP, COUNTER_UP, 0, -99999.9, false, true, 0.0, 0.5, -99999.9,
     COUNTER_UP},
    {"PingPongWithoutAWindowHolds", COUNTER_PING_PONG, COUNTER_UP, 2, 2, true, true, 2.0, 3, 2.0, COUNTER_UP},
};

class CounterSteps : public ::testing::TestWithParam<SCounterRow>
{
};

TEST_P(CounterSteps, FollowTheirWrapRule)
{
    const SCounterRow& row = GetParam();
    CCounter<double> counter;
    counter.SetWrap(row.m_Wrap);
    counter.SetDirection(row.m_Direction);
    counter.SetMinimum(row.m_dMinimum);
    counter.SetMaximum(row.m_dMaximum);
    counter.SetMinimumActive(row.m_bMinimumActive);
    counter.SetMaximumActive(row.m_bMaximumActive);
    counter.SetValue(row.m_dValue);
    // Step returns the new value and also stores it, so both are compared.
    EXPECT_NEAR(counter.Step(row.m_dDelta), row.m_dExpected, 1e-9);
    EXPECT_NEAR(counter.GetValue(), row.m_dExpected, 1e-9);
    // Only the three ping-pong rows that meet a limit of a real window turn; the loop and clamp
    // rows keep the direction they were given.
    EXPECT_EQ(counter.GetDirection(), row.m_ExpectedDirection);
}

// The row's name becomes part of the test's name. GoogleTest needs these names unique and made of
// letters, digits and underscores, so a new row's name must not hold spaces.
INSTANTIATE_TEST_SUITE_P(Rows, CounterSteps, ::testing::ValuesIn(COUNTER_ROWS),
                         [](const ::testing::TestParamInfo<SCounterRow>& info) { return info.param.m_szName; });

TEST(Counter, StartsForwardLoopingWithInactiveLimitsAtZero)
{
    CCounter<double> counter;
    EXPECT_EQ(counter.GetDirection(), COUNTER_UP);
    EXPECT_EQ(counter.GetWrap(), COUNTER_LOOP);
    EXPECT_FALSE(counter.IsMinimumActive());
    EXPECT_FALSE(counter.IsMaximumActive());
    // Both limits are zero but inactive: 0 - 3 stays -3 and is neither wrapped nor held. A
    // negative delta moves an upward counter back.
    EXPECT_EQ(counter.Step(-3.0), -3.0);
}

std::unique_ptr<CVariableDriver> Const(float fValue)
{
    return std::make_unique<CConstVariableDriver>(fValue);
}

// ApplyDrivers writes component i from driver i; the script decides how many
// drivers there are, the variable how many components.
TEST(ApplyDrivers, WritesOneComponentPerDriverAndNoMore)
{
    // Six drivers with the values 1 to 6, more than the two-component variable holds and fewer
    // than the matrix has.
    AnimationDrivers drivers;
    for (int i = 0; i < 6; ++i)
        drivers.push_back(Const(static_cast<float>(i + 1)));

    struct SGuarded
    {
        // The float behind the variable keeps its -7 only if the third and later drivers are not
        // written past the second component.
        CVariableFloat2 m_Value;
        float m_fAfter = -7.0f;
    } guarded;
    ApplyDrivers(guarded.m_Value, drivers, ANIMATION_BLEND_REPLACE, 0.0);
    EXPECT_EQ(guarded.m_Value.GetValue().x, 1.0f);
    EXPECT_EQ(guarded.m_Value.GetValue().y, 2.0f);
    EXPECT_EQ(guarded.m_fAfter, -7.0f);

    // Here the drivers run out first. Component 5 gets the sixth driver's 6, while the components
    // after it keep what the new matrix held, 0 at index 6 and 1 on the diagonal at index 15.
    CVariableFloat4x4 matrix;
    ApplyDrivers(matrix, drivers, ANIMATION_BLEND_REPLACE, 0.0);
    const float* pValues = static_cast<const float*>(matrix.GetValuePtr());
    EXPECT_EQ(pValues[5], 6.0f);
    EXPECT_EQ(pValues[6], 0.0f);  // past the drivers: as it was
    EXPECT_EQ(pValues[15], 1.0f);
}

TEST(ApplyDrivers, NullDriversKeepTheirComponentAndAddingBlendsOntoTheValue)
{
    AnimationDrivers drivers;
    drivers.push_back(Const(2.0f));
    // The null entry keeps its place in the list, so the driver after it still writes z and not y.
    drivers.push_back(nullptr);
    auto sinus = std::make_unique<CSinusVariableDriver>();
    sinus->SetAmplitude(2.0f);
    drivers.push_back(std::move(sinus));

    CVariableFloat3 value(1.0f, 5.0f, 1.0f);
    // Adding gives x = 1 + 2 = 3, leaves y at 5, and puts 2 * sin(0.5) on top of z's 1.
    ApplyDrivers(value, drivers, ANIMATION_BLEND_ADD, 0.5);
    EXPECT_FLOAT_EQ(value.GetValue().x, 3.0f);
    EXPECT_FLOAT_EQ(value.GetValue().y, 5.0f);
    EXPECT_FLOAT_EQ(value.GetValue().z, 1.0f + 2.0f * std::sin(0.5f));

    // Replacing drops the earlier sum: x goes from 3 to 2. The null driver still leaves y alone,
    // where writing a zero would show.
    ApplyDrivers(value, drivers, ANIMATION_BLEND_REPLACE, 0.5);
    EXPECT_FLOAT_EQ(value.GetValue().x, 2.0f);
    EXPECT_FLOAT_EQ(value.GetValue().y, 5.0f);

    // Integers have no float components to write.
    CVariableInteger count(9);
    ApplyDrivers(count, drivers, ANIMATION_BLEND_REPLACE, 0.5);
    EXPECT_EQ(count.GetValue(), 9);
    // The callback skips a binding without a target.
    ApplyDriversCallback(nullptr, drivers, ANIMATION_BLEND_REPLACE, 0.5);
}

TEST(AnimationPlaybackState, TimeIsClampedIntoTheAnimationsWindow)
{
    CAnimation animation;
    animation.SetDuration(3.0);
    EXPECT_EQ(animation.GetDuration(), 3.0);
    CAnimationPlaybackState state;
    EXPECT_EQ(state.GetState(), PLAY_STATE_STOPPED);
    state.SetAnimation(&animation);
    // A new counter has its limits off, so setting the animation is what turned the maximum on.
    EXPECT_TRUE(state.GetCounter().IsMaximumActive());
    // Pairs of the time asked for and the time held. Both ends belong to the window: 0 and 3 come
    // back unchanged, -1 rises to 0 and 7 falls to 3.
    const double times[][2] = {{-1.0, 0.0}, {0.0, 0.0}, {1.25, 1.25}, {3.0, 3.0}, {7.0, 3.0}};
    for (const auto& time : times)
    {
        state.SetPlaybackTime(time[0]);
        EXPECT_EQ(state.GetPlaybackTime(), time[1]) << "at " << time[0];
    }
}

TEST(AnimationPlaybackState, WithoutADurationTheTimeIsPinnedAtTheFallBack)
{
    // A script without Duration gives the getter's -99999.9: the window ends
    // before it starts, so every time after 0 is held at its end.
    CAnimation animation;
    animation.SetDuration(-99999.9);
    CAnimationPlaybackState state;
    state.SetAnimation(&animation);
    state.SetPlaybackTime(1.0);
    EXPECT_EQ(state.GetPlaybackTime(), -99999.9);
    state.SetPlaybackTime(-5.0);
    // -5 lies under the minimum and is held at 0. The maximum is not applied after that, or the
    // result would be -99999.9 here too.
    EXPECT_EQ(state.GetPlaybackTime(), 0.0);
}

TEST(AnimationPlaybackState, RestartPlaysFromTheStartOrTheEndAndClampsAdvance)
{
    CAnimation animation;
    animation.SetDuration(2.0);
    CAnimationPlaybackState state;
    state.SetAnimation(&animation);
    // Before a restart the state loops.
    state.GetCounter().SetValue(1.5);
    state.Play();
    // 1.5 + 1 = 2.5 passes the duration of 2 and wraps to 0.5.
    EXPECT_DOUBLE_EQ(state.Advance(1.0), 0.5);
    // GetTime does not follow the wrap: after one Advance of 1 it gives 1, while the counter
    // stands at 0.5. Code that wants the position in the animation has to use GetPlaybackTime.
    EXPECT_DOUBLE_EQ(state.GetTime(), 1.0);

    state.Restart();
    EXPECT_TRUE(state.IsPlaying());
    // Restart replaces looping with clamping, so the Advance by 5 below ends at 2 instead of
    // wrapping.
    EXPECT_EQ(state.GetCounter().GetWrap(), COUNTER_CLAMP);
    EXPECT_EQ(state.GetPlaybackTime(), 0.0);
    EXPECT_DOUBLE_EQ(state.Advance(5.0), 2.0);

    // With the direction down, Restart begins at the end of the window, 2, because starting at 0
    // would leave nothing to play.
    state.GetCounter().SetDirection(COUNTER_DOWN);
    state.Restart();
    EXPECT_EQ(state.GetPlaybackTime(), 2.0);
    state.Pause();
    EXPECT_EQ(state.GetState(), PLAY_STATE_PAUSED);
    state.Resume();
    EXPECT_TRUE(state.IsPlaying());
    state.Stop();
    EXPECT_EQ(state.GetState(), PLAY_STATE_STOPPED);
}

TEST(AnimationPlaybackState, WithoutAnAnimationNothingIsEvaluatedOrApplied)
{
    CAnimationPlaybackState state;
    // There is nothing to compare: the test passes when neither call touches the null animation.
    state.Evaluate(1.0);
    state.ApplyToObjects();
    EXPECT_EQ(state.GetAnimation(), nullptr);
}

// Counts the calls to its callbacks in one number, so a single comparison with zero covers them
// together.
class CFakeSpan : public CSpan
{
public:
    void OnBegin(double) override { ++m_iCalls; }
    void OnEnd(double) override { ++m_iCalls; }
    void OnResume() override { ++m_iCalls; }
    void OnPause() override { ++m_iCalls; }
    void OnReset() override { ++m_iCalls; }
    void OnUpdate(double, double, double) override { ++m_iCalls; }
    int m_iCalls = 0;
};

// Counts real firings apart from the fired mark, which applying can set without calling Fire.
class CCountingTrigger : public CTrigger
{
public:
    void Fire() override { ++m_iFires; }
    int m_iFires = 0;
};

TEST(AnimationPlaybackState, ApplyingMarksTriggersAndSpansWithoutCallingThem)
{
    CAnimation animation;
    animation.SetDuration(10.0);
    // Nothing in the test deletes the trigger, as it goes with the animation; the span lives on
    // the stack.
    CCountingTrigger* pTrigger = new CCountingTrigger();
    pTrigger->SetTime(2.0);
    animation.AddTrigger(pTrigger);
    CFakeSpan span;
    span.SetStart(3.0);
    span.SetDuration(2.0);
    animation.AddSpan(&span);
    CAnimationPlaybackState state;
    state.SetAnimation(&animation);

    // The trigger at 2.0 is marked as soon as the time equals it and stays marked. The span covers
    // 3.0 up to but not including 3 + 2 = 5.0, so it is active at 4.9 and off at 5.0.
    const struct
    {
        double m_dTime;
        bool m_bFired, m_bActive;
    } steps[] = {{1.0, false, false}, {2.0, true, false}, {3.0, true, true}, {4.9, true, true}, {5.0, true, false}};
    for (const auto& step : steps)
    {
        state.Evaluate(step.m_dTime);
        state.ApplyToObjects();
        EXPECT_EQ(pTrigger->IsFired(), step.m_bFired) << "at " << step.m_dTime;
        EXPECT_EQ(span.IsActive(), step.m_bActive) << "at " << step.m_dTime;
    }
    // The marks changed in the loop above, yet neither the trigger nor the span was called.
    EXPECT_EQ(pTrigger->m_iFires, 0);
    EXPECT_EQ(span.m_iCalls, 0);
}

// An animatable that answers one content parameter.
class CFakeAnimatable : public CAnimatable
{
public:
    IVariable* FindAnimatedValue(const std::string& strProperty) override
    {
        // Each question counts, answered or not, so the test can see which properties were asked
        // about and whether a second binding asks again.
        ++m_iQuestions;
        return strProperty == "Fade2.Strength" ? &m_Strength : nullptr;
    }
    CVariableFloat m_Strength;
    int m_iQuestions = 0;
};

TEST(Animatable, BindingAStateTargetsTheFirstLayersPropertiesOnly)
{
    CAnimation animation;
    animation.SetDuration(4.0);
    // Both layers hold the same three bindings; only the Fade2.Strength value differs, 0.25 in the
    // first and 0.75 in the second, which shows whose driver reached the target.
    for (int iLayer = 0; iLayer < 2; ++iLayer)
    {
        CAnimationLayer* pLayer = animation.AddLayer();
        pLayer->Resize(3);
        SAnimationTrackBinding& fade = pLayer->GetBinding(0);
        fade.m_strProperty = "Fade2.Strength";
        fade.m_Drivers.push_back(Const(iLayer == 0 ? 0.25f : 0.75f));
        fade.m_pfnApply = &ApplyDriversCallback;
        SAnimationTrackBinding& unknown = pLayer->GetBinding(1);
        unknown.m_strProperty = "Nothing.Here";
        unknown.m_Drivers.push_back(Const(1.0f));
        unknown.m_pfnApply = &ApplyDriversCallback;
        // No property: not asked about.
        pLayer->GetBinding(2).m_Drivers.push_back(Const(2.0f));
    }
    CAnimationPlaybackState state;
    state.SetAnimation(&animation);

    CFakeAnimatable animatable;
    EXPECT_FALSE(animatable.HasPlaybackState());
    animatable.SetPlaybackState(&state);
    EXPECT_TRUE(animatable.HasPlaybackState());
    // Two questions, for the first layer's two named properties. The binding without a name and
    // the whole second layer add none.
    EXPECT_EQ(animatable.m_iQuestions, 2);
    EXPECT_EQ(animation.GetLayer(0)->GetBinding(0).m_pTarget, &animatable.m_Strength);
    // A property the animatable does not know leaves a null target, which the apply callback
    // skips.
    EXPECT_EQ(animation.GetLayer(0)->GetBinding(1).m_pTarget, nullptr);
    EXPECT_EQ(animation.GetLayer(1)->GetBinding(0).m_pTarget, nullptr);

    state.Evaluate(1.0);
    // Evaluate alone writes a bound property; ApplyToObjects is needed only for the transforms.
    EXPECT_EQ(animatable.m_Strength.GetValue(), 0.25f);

    // The same state again binds nothing anew.
    animatable.SetPlaybackState(&state);
    EXPECT_EQ(animatable.m_iQuestions, 2);
    animatable.SetPlaybackState(nullptr);
    EXPECT_FALSE(animatable.HasPlaybackState());
}

float Component(const CVector3<float>& v, int i)
{
    // Indexes other than 0 and 1 give z, so callers keep to 0 to 2.
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Applying marks an object's transform changed only when a value differs from what the transform holds, so
// that an object standing still keeps its matrix; a value written over by other code is applied again.
TEST(AnimationPlaybackState, ApplyingMarksTheTransformOnlyWhenAValueChanged)
{
    CObject3D object(nullptr, nullptr, false);
    CTransform& local = *object.GetLocalTransform();
    // Update clears the dirty mark. Without a clean start the first frame would look marked
    // whatever the apply did.
    local.Update();
    ASSERT_FALSE(local.IsDirty());

    CAnimation animation;
    animation.SetDuration(10.0);
    CAnimationLayer* pLayer = animation.AddLayer();
    pLayer->Resize(3);
    // The bindings own the drivers; these pointers let a frame change one component before it is
    // evaluated.
    CConstVariableDriver* pDrivers[3][3] = {};
    const int channels[3] = {CHANNEL_TRANSLATION, CHANNEL_ROTATION, CHANNEL_SCALE};
    for (int b = 0; b < 3; ++b)
    {
        SAnimationTrackBinding& binding = pLayer->GetBinding(static_cast<uint32_t>(b));
        binding.m_iChannel = channels[b];
        binding.m_pOwner = &object;
        for (int c = 0; c < 3; ++c)
        {
            // Zero for position and rotation and one for scale are what a new transform holds, so
            // the first frame has nothing to change.
            auto pDriver = std::make_unique<CConstVariableDriver>(b == 2 ? 1.0f : 0.0f);
            pDrivers[b][c] = pDriver.get();
            binding.m_Drivers.push_back(std::move(pDriver));
        }
    }
    CAnimationPlaybackState state;
    state.SetAnimation(&animation);

    struct SFrame
    {
        const char* m_szName;
        int m_iBinding, m_iComponent; // the driver changed before the frame (-1: none)
        float m_fValue;
        bool m_bMovedElsewhere;       // other code set the position before the frame
        bool m_bMarked;
    };
    // The rows depend on their order: drivers keep their values from frame to frame, so "the same
    // position" repeats the 2 that the row before it set.
    const SFrame frames[] = {
        {"values the new transform holds", -1, 0, 0.0f, false, false},
        {"a position", 0, 1, 2.0f, false, true},
        {"the same position", -1, 0, 0.0f, false, false},
        {"a rotation", 1, 0, 0.5f, false, true},
        {"a scale", 2, 2, 3.0f, false, true},
        {"nothing changed", -1, 0, 0.0f, false, false},
        {"zero turned negative", 1, 2, -0.0f, false, true},
        {"moved by other code", -1, 0, 0.0f, true, true},
    };
    for (const SFrame& frame : frames)
    {
        if (frame.m_iBinding >= 0)
            pDrivers[frame.m_iBinding][frame.m_iComponent]->SetValue(frame.m_fValue);
        if (frame.m_bMovedElsewhere)
        {
            // The driver values are unchanged, but the transform now holds 9, 9, 9 in place of 0,
            // 2, 0. Update clears the mark this move made, so a mark seen later comes from the
            // apply alone.
            object.SetPosition(9.0f, 9.0f, 9.0f);
            local.Update();
        }
        state.Evaluate(1.0);
        state.ApplyToObjects();
        EXPECT_EQ(local.IsDirty(), frame.m_bMarked) << frame.m_szName;
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(Component(local.GetPosition(), c), pDrivers[0][c]->Evaluate()) << frame.m_szName;
            EXPECT_EQ(Component(local.GetRotation(), c), pDrivers[1][c]->Evaluate()) << frame.m_szName;
            EXPECT_EQ(Component(local.GetScale(), c), pDrivers[2][c]->Evaluate()) << frame.m_szName;
        }
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the comparisons above cannot see the negative
        // zero arrive; the sign bit is compared on its own.
        EXPECT_EQ(std::signbit(local.GetRotationZ()), std::signbit(pDrivers[1][2]->Evaluate())) << frame.m_szName;
        // Clears this frame's mark, so that the next row sees only its own.
        local.Update();
    }
}

} // namespace
