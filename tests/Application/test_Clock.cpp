/*
 * Checks the clocks that turn a time source into time, delta and a frame count, the registry that
 * picks a source for each clock by key, and the real sources beneath them. The clock and registry
 * tests mostly run on a scripted source whose time is set by hand, so their results are exact. A
 * clock is bound first, which takes the starting time, and each later tick measures from the
 * reading before it. The tests of the real sources sleep for some milliseconds and therefore
 * compare with wide bounds.
 */
#include "Application/kv_Clock.h"
#include "Application/kv_TimeSourceQpc.h"
#include "Application/kv_TimeSourceRegistry.h"
#include "Application/kv_TimeSourceSoundQpc.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace Korvane;

namespace {

// A source whose time the test sets; counts its start and stop calls.
class CScriptedTimeSource : public ITimeSource
{
public:
    explicit CScriptedTimeSource(int kind = TIME_SOURCE_SYSTEM) : ITimeSource(kind) {}

    double GetTime() override
    {
        ++m_iReads;
        return m_dNow;
    }
    // Counted together with Start, so a test that expects no starts rules out restarts as well.
    void Restart() override { ++m_iStarts; }
    void Start() override { ++m_iStarts; }
    void Stop() override { ++m_iStops; }

    double m_dNow = 0.0;
    int m_iReads = 0;
    int m_iStarts = 0;
    int m_iStops = 0;
};

// One action on the clock: the source is set to the first time, the clock is bound or ticked, and
// the other values are what it has to show afterwards.
struct SClockStep
{
    enum EAction { BIND, TICK } m_Action;
    double m_dSourceTime;
    double m_dExpectedTime;
    double m_dExpectedDelta;
    uint64_t m_ullExpectedFrames;
};

struct SClockCase
{
    const char* m_Name;
    std::vector<SClockStep> m_Steps;
};

void PrintTo(const SClockCase& row, std::ostream* out)
{
    *out << row.m_Name;
}

class ClockSequence : public ::testing::TestWithParam<SClockCase> {};

// The steps of a row share one clock, so each begins from the state the previous step left; a
// row's order matters.
TEST_P(ClockSequence, TimeDeltaAndFramesFollowTheSource)
{
    CScriptedTimeSource source;
    SClock clock;
    int stepIndex = 0;
    for (const SClockStep& step : GetParam().m_Steps)
    {
        SCOPED_TRACE("step " + std::to_string(stepIndex++));
        // Set before the action, because both Bind and Tick read the source.
        source.m_dNow = step.m_dSourceTime;
        if (step.m_Action == SClockStep::BIND)
            clock.Bind(&source);
        else
            clock.Tick();
        EXPECT_DOUBLE_EQ(clock.GetTime(), step.m_dExpectedTime);
        EXPECT_DOUBLE_EQ(clock.GetDelta(), step.m_dExpectedDelta);
        EXPECT_GE(clock.GetDelta(), 0.0);
        EXPECT_EQ(clock.GetFrames(), step.m_ullExpectedFrames);
    }
}

using A = SClockStep;
// The numbers are source time, expected time, delta and frames. When the source falls from 10 to
// 2, the delta is 0 and not -8, and the next tick at 2.25 measures 0.25 from the new time. A
// rebind at 7 after a tick at 3 gives delta 0 and not 4, and the frame count stays at 1 because
// only ticks add to it.
INSTANTIATE_TEST_SUITE_P(
    Clock, ClockSequence,
    ::testing::Values(
        SClockCase{"TicksMeasureFromTheBind",
                   {{A::BIND, 5.0, 5.0, 0.0, 0}, {A::TICK, 5.5, 5.5, 0.5, 1}, {A::TICK, 6.0, 6.0, 0.5, 2}}},
        SClockCase{"BackwardJumpGivesZeroThenMeasuresFromTheNewTime",
                   {{A::BIND, 0.0, 0.0, 0.0, 0},
                    {A::TICK, 10.0, 10.0, 10.0, 1},
                    {A::TICK, 2.0, 2.0, 0.0, 2},
                    {A::TICK, 2.25, 2.25, 0.25, 3}}},
        SClockCase{"RebindResetsDeltaButKeepsFrames",
                   {{A::BIND, 1.0, 1.0, 0.0, 0},
                    {A::TICK, 3.0, 3.0, 2.0, 1},
                    {A::BIND, 7.0, 7.0, 0.0, 1},
                    {A::TICK, 7.0, 7.0, 0.0, 2},
                    {A::TICK, 8.0, 8.0, 1.0, 3}}},
        SClockCase{"SourceStoppedAtZeroGivesTimeZeroAndDeltaZero",
                   {{A::BIND, 4.0, 4.0, 0.0, 0}, {A::TICK, 0.0, 0.0, 0.0, 1}, {A::TICK, 0.0, 0.0, 0.0, 2}}},
        SClockCase{"UnchangedSourceTimeGivesZeroDelta",
                   {{A::BIND, 2.0, 2.0, 0.0, 0}, {A::TICK, 2.0, 2.0, 0.0, 1}}}),
    [](const ::testing::TestParamInfo<SClockCase>& info) { return std::string(info.param.m_Name); });

// A clock without a source has to accept every call and count no frame.
TEST(Clock, UnboundClockTicksNothing)
{
    SClock clock;
    clock.Tick();
    clock.Start();
    clock.Stop();
    EXPECT_EQ(clock.GetFrames(), 0u);
    EXPECT_EQ(clock.GetDelta(), 0.0);
}

TEST(Clock, BindToNullUnbindsAndZeroesDelta)
{
    CScriptedTimeSource source;
    SClock clock;
    clock.Bind(&source);
    source.m_dNow = 3.0;
    clock.Tick();
    ASSERT_EQ(clock.GetDelta(), 3.0);

    clock.Bind(nullptr);
    EXPECT_EQ(clock.GetSource(), nullptr);
    EXPECT_EQ(clock.GetDelta(), 0.0);
    // The old source still exists, so an unchanged read count shows that the tick after unbinding
    // no longer reaches it.
    const int reads = source.m_iReads;
    clock.Tick();
    EXPECT_EQ(source.m_iReads, reads);
}

TEST(Clock, StartAndStopReachTheSource)
{
    CScriptedTimeSource source;
    SClock clock;
    clock.Bind(&source);
    clock.Start();
    clock.Stop();
    // Exactly one start also shows that Bind does not start the source by itself.
    EXPECT_EQ(source.m_iStarts, 1);
    EXPECT_EQ(source.m_iStops, 1);
}

TEST(TimeSourceRegistry, RegisterReplacesAnExistingKey)
{
    CScriptedTimeSource first, second;
    STimeSourceRegistry registry;
    registry.Register(3, &first);
    registry.Register(3, &second);
    // The last registration wins, and a key that was not registered gives null.
    EXPECT_EQ(registry.Find(3), &second);
    EXPECT_EQ(registry.Find(4), nullptr);
}

TEST(TimeSourceRegistry, UnregisteredKeyLeavesTheClocksOnTheirSources)
{
    CScriptedTimeSource source;
    STimeSourceRegistry registry;
    registry.Register(1, &source);
    registry.SelectApplicationSource(1);
    registry.SelectSequenceSource(1);

    // A failed selection returns null but does not unbind: the clock goes on with the source it
    // had.
    EXPECT_EQ(registry.SelectSequenceSource(9), nullptr);
    registry.SelectApplicationSource(9);
    EXPECT_EQ(registry.GetSequenceClock().GetSource(), &source);
    EXPECT_EQ(registry.GetApplicationClock().GetSource(), &source);

    // An empty registry leaves the clocks unbound.
    STimeSourceRegistry empty;
    EXPECT_EQ(empty.SelectSequenceSource(1), nullptr);
    empty.SelectApplicationSource(2);
    empty.Tick();
    EXPECT_EQ(empty.GetApplicationClock().GetFrames(), 0u);
    EXPECT_EQ(empty.GetSequenceClock().GetFrames(), 0u);
}

TEST(TimeSourceRegistry, TicksClockAThenClockB)
{
    CScriptedTimeSource system, music(TIME_SOURCE_SOUND);
    STimeSourceRegistry registry;
    registry.Register(1, &system);
    registry.Register(2, &music);
    registry.SelectApplicationSource(1);
    EXPECT_EQ(registry.SelectSequenceSource(2), &music);

    // The two times differ, so a clock that read the other's source would show the wrong delta.
    system.m_dNow = 1.0;
    music.m_dNow = 0.25;
    registry.Tick();
    EXPECT_EQ(registry.GetApplicationClock().GetDelta(), 1.0);
    EXPECT_EQ(registry.GetSequenceClock().GetDelta(), 0.25);
    // Registering reads nothing, and each tick reads a source once, so a clock's time and delta
    // come from the same reading.
    EXPECT_EQ(system.m_iReads, 2); // bind + tick
    EXPECT_EQ(music.m_iReads, 2);
}

struct SRegisterCase
{
    const char* m_Name;
    bool m_bMusic;
};

void PrintTo(const SRegisterCase& row, std::ostream* out)
{
    *out << row.m_Name;
}

class RegisterTimeSourcesCase : public ::testing::TestWithParam<SRegisterCase> {};

TEST_P(RegisterTimeSourcesCase, KeyTwoFallsBackToTheSystemSource)
{
    CScriptedTimeSource system, music(TIME_SOURCE_SOUND);
    STimeSourceRegistry registry;
    // Without audio the music source is null, and the music key has to lead to the system source,
    // so a lookup by that key still finds one.
    RegisterTimeSources(registry, &system, GetParam().m_bMusic ? &music : nullptr);

    EXPECT_EQ(registry.Find(TIME_SOURCE_KEY_SYSTEM), &system);
    EXPECT_EQ(registry.Find(TIME_SOURCE_KEY_MUSIC),
              GetParam().m_bMusic ? static_cast<ITimeSource*>(&music) : &system);
    EXPECT_EQ(registry.GetApplicationClock().GetSource(), &system);
    // Even with audio the sequence clock begins on the system source; the music source is
    // registered but not yet selected.
    EXPECT_EQ(registry.GetSequenceClock().GetSource(), &system);
    // Registration starts nothing: time stays 0 until a sequence plays.
    EXPECT_EQ(system.m_iStarts, 0);
}

INSTANTIATE_TEST_SUITE_P(TimeSourceRegistry, RegisterTimeSourcesCase,
                         ::testing::Values(SRegisterCase{"WithAudio", true}, SRegisterCase{"WithoutAudio", false}),
                         [](const ::testing::TestParamInfo<SRegisterCase>& info) {
                             return std::string(info.param.m_Name);
                         });

TEST(TimeSourceQpc, ReadsZeroUntilStartedAndAfterStop)
{
    CTimeSourceQpc source;
    EXPECT_EQ(source.GetKind(), TIME_SOURCE_SYSTEM);
    EXPECT_EQ(source.GetTime(), 0.0);

    source.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double running = source.GetTime();
    // Half of the 20 ms sleep leaves room for timer differences, and the 5 second limit below
    // allows for a heavily loaded machine.
    EXPECT_GT(running, 0.010);
    EXPECT_LT(running, 5.0);
    EXPECT_GE(source.GetTime(), running);

    source.Stop();
    // A stopped source reads 0 and does not hold its last time.
    EXPECT_EQ(source.GetTime(), 0.0);
}

TEST(TimeSourceQpc, RestartMovesTheOrigin)
{
    CTimeSourceQpc source;
    source.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double before = source.GetTime();
    source.Restart();
    // About 30 ms had passed before the restart, so a reading taken right after it has to be
    // smaller.
    EXPECT_LT(source.GetTime(), before);
    EXPECT_TRUE(source.IsRunning());
}

TEST(TimeSourceQpc, ClockOverAStoppedSourceFallsToZeroWithoutNegativeDelta)
{
    CTimeSourceQpc source;
    SClock clock;
    clock.Bind(&source);
    source.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clock.Tick();
    EXPECT_GT(clock.GetTime(), 0.0);
    source.Stop();
    // The source drops from a few milliseconds to 0, a backward jump, so the clock has to give
    // delta 0 where a plain subtraction would be negative.
    clock.Tick();
    EXPECT_EQ(clock.GetTime(), 0.0);
    EXPECT_EQ(clock.GetDelta(), 0.0);
}

TEST(TimeSourceSoundQpc, RestartDoesNotStartAStoppedSource)
{
    CTimeSourceSoundQpc source;
    EXPECT_EQ(source.GetKind(), TIME_SOURCE_SOUND);
    // Restart keeps the running state as it is: a stopped source stays stopped at 0, while the
    // running one further down stays running and counts from a new origin.
    source.Restart();
    EXPECT_FALSE(source.IsRunning());
    EXPECT_EQ(source.GetTime(), 0.0);

    source.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double running = source.GetTime();
    EXPECT_GT(running, 0.010);
    source.Restart();
    EXPECT_TRUE(source.IsRunning());
    EXPECT_LT(source.GetTime(), running);

    source.Stop();
    EXPECT_EQ(source.GetTime(), 0.0);
}

} // namespace
