#include "Scene/kv_Playable.h"
#include "Scene/kv_Span.h"
#include "Scene/kv_Spannable.h"
#include "Scene/kv_Trigger.h"
#include "Scene/kv_Triggerable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

using CCallLog = std::vector<std::string>;

// A span that logs its hooks together with the active flag seen inside them.
class CLoggedSpan : public CSpan
{
public:
    void OnDurationChanged() override { Log("duration " + std::to_string(m_dDuration)); }
    void OnBegin(double dLocalTime) override { Log("begin " + std::to_string(dLocalTime)); }
    void OnEnd(double dTime) override { Log("end " + std::to_string(dTime)); }
    void OnResume() override { Log("resume"); }
    void OnPause() override { Log("pause"); }
    void OnReset() override { Log("reset"); }
    void OnUpdate(double dLocalTime, double dDelta, double dProgress) override
    {
        Log("update " + std::to_string(dLocalTime) + " " + std::to_string(dDelta) + " " + std::to_string(dProgress));
    }
    void OnStartChanged() override { Log("start " + std::to_string(m_dStart)); }

    CCallLog m_Log;

private:
    void Log(const std::string& text) { m_Log.push_back(text + (IsActive() ? " [active]" : "")); }
};

// ---------------------------------------------------------------------------------------------------------------
// Span windows and progress
// ---------------------------------------------------------------------------------------------------------------

struct SWindowRow
{
    const char* m_szName;
    double m_dStart;
    double m_dDuration;
    double m_dTime;
    bool m_bContains;
    double m_dProgress;
};

const SWindowRow WINDOW_ROWS[] = {
    {"at the start", 2.0, 3.0, 2.0, true, 0.0},
    {"inside", 2.0, 3.0, 3.5, true, 0.5},
    {"at the end (excluded)", 2.0, 3.0, 5.0, false, 1.0},
    {"just before the end", 2.0, 3.0, 4.999, true, 2.999 / 3.0},
    {"before the start", 2.0, 3.0, 1.0, false, -1.0 / 3.0},
    {"after the end", 2.0, 3.0, 8.0, false, 2.0},
    {"negative start", -1.0, 2.0, 0.0, true, 0.5},
    {"zero duration at its start", 2.0, 0.0, 2.0, false, 0.0},
    {"zero duration later", 2.0, 0.0, 7.0, false, 0.0},
    {"zero duration before", 2.0, 0.0, -7.0, false, 0.0},
};

TEST(Span, ContainsIsAHalfOpenWindowAndProgressIsFinite)
{
    for (const SWindowRow& row : WINDOW_ROWS)
    {
        SCOPED_TRACE(row.m_szName);
        CLoggedSpan span;
        span.SetStart(row.m_dStart);
        span.SetDuration(row.m_dDuration);
        EXPECT_EQ(span.Contains(row.m_dTime), row.m_bContains);
        EXPECT_EQ(span.IsOutside(row.m_dTime), !row.m_bContains);
        const double dProgress = span.GetProgress(row.m_dTime);
        EXPECT_TRUE(std::isfinite(dProgress));
        EXPECT_DOUBLE_EQ(dProgress, row.m_dProgress);
    }
}

TEST(Span, NewSpanIsAnInactiveEmptyWindowAtZero)
{
    CLoggedSpan span;
    EXPECT_EQ(span.GetPlacedInTimeKind(), PLACED_IN_TIME_SPAN);
    EXPECT_FALSE(span.IsActive());
    EXPECT_FALSE(span.IsStartSet());
    EXPECT_EQ(span.GetStart(), 0.0);
    EXPECT_EQ(span.GetDuration(), 0.0);
    EXPECT_FALSE(span.Contains(0.0));
    EXPECT_EQ(span.GetProgress(0.0), 0.0);
}

// ---------------------------------------------------------------------------------------------------------------
// Span life cycle: the active flag around each hook
// ---------------------------------------------------------------------------------------------------------------

TEST(Span, BeginEndResetAndUpdateCallTheirHooksAroundTheActiveFlag)
{
    CLoggedSpan span;
    span.SetStart(1.5);
    span.SetDuration(2.0);
    EXPECT_TRUE(span.IsStartSet());

    span.Begin(0.25);
    EXPECT_TRUE(span.IsActive());
    span.Update(0.5, 0.125, 0.25);
    span.End(3.5);
    EXPECT_FALSE(span.IsActive());
    span.Begin(0.0);
    span.Reset();
    EXPECT_FALSE(span.IsActive());

    const CCallLog expected = {
        "start 1.500000",
        "duration 2.000000",
        "begin 0.250000 [active]",
        "update 0.500000 0.125000 0.250000 [active]",
        "end 3.500000 [active]",
        "begin 0.000000 [active]",
        "reset",
    };
    EXPECT_EQ(span.m_Log, expected);
}

TEST(Span, AddSpannableReferencesItAndBecomesItsOwnerSpan)
{
    CLoggedSpan span;
    CSpannable animation(SPANNABLE_TRACK_OR_ANIMATION);
    EXPECT_EQ(animation.GetOwnerSpan(), nullptr);
    span.AddSpannable(&animation);
    ASSERT_EQ(span.GetSpannables().GetCount(), 1u);
    EXPECT_EQ(span.GetSpannables().Get(0), &animation);
    EXPECT_EQ(animation.GetOwnerSpan(), &span);
}

TEST(Span, PendingSpannableReferencesKeepTheirOrder)
{
    CLoggedSpan span;
    span.AddPendingSpannable(3, CSpan::SPANNABLE_ANIMATION);
    span.AddPendingSpannable(0, 2);
    ASSERT_EQ(span.GetPendingSpannableCount(), 2u);
    EXPECT_EQ(span.GetPendingSpannableIndex(0), 3);
    EXPECT_EQ(span.GetPendingSpannableKind(0), 6);
    EXPECT_EQ(span.GetPendingSpannableIndex(1), 0);
    EXPECT_EQ(span.GetPendingSpannableKind(1), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Triggers
// ---------------------------------------------------------------------------------------------------------------

class CLoggedTarget : public CTriggerable
{
public:
    CLoggedTarget(const char* szName, CCallLog& log)
        : CTriggerable(TRIGGERABLE_SEQUENCE_ACTION)
        , m_szName(szName)
        , m_Log(log)
    {
    }
    void Trigger() override { m_Log.push_back(m_szName); }

private:
    const char* m_szName;
    CCallLog& m_Log;
};

TEST(Trigger, FireCallsTheTargetsInOrderAndLeavesTheFiredFlag)
{
    CCallLog log;
    CLoggedTarget first("first", log);
    CLoggedTarget second("second", log);
    CTrigger trigger;
    EXPECT_EQ(trigger.GetPlacedInTimeKind(), PLACED_IN_TIME_TRIGGER);
    trigger.SetTime(4.0);
    trigger.AddTarget(&second);
    trigger.AddTarget(&first);
    trigger.AddTarget(&second);

    trigger.Fire();
    EXPECT_EQ(log, (CCallLog{"second", "first", "second"}));
    EXPECT_FALSE(trigger.IsFired());
    EXPECT_EQ(trigger.GetTime(), 4.0);

    trigger.SetFired(true);
    trigger.Fire();
    EXPECT_EQ(log.size(), 6u);
    trigger.Reset();
    EXPECT_FALSE(trigger.IsFired());
}

TEST(Trigger, FireWithoutTargetsOrWithAnUnresolvedTargetDoesNothingElse)
{
    CCallLog log;
    CLoggedTarget target("target", log);
    CTrigger empty;
    empty.Fire();
    EXPECT_TRUE(log.empty());

    // Event linking appends null for a method slot that is empty.
    CTrigger trigger;
    trigger.AddTarget(nullptr);
    trigger.AddTarget(&target);
    trigger.Fire();
    EXPECT_EQ(log, CCallLog{"target"});
}

TEST(Trigger, PendingTargetReferencesKeepTheirOrder)
{
    CTrigger trigger;
    trigger.AddPendingTarget(2, CTrigger::TARGET_EVENT_METHOD);
    trigger.AddPendingTarget(5, 1);
    ASSERT_EQ(trigger.GetPendingTargetCount(), 2u);
    EXPECT_EQ(trigger.GetPendingTargetIndex(0), 2);
    EXPECT_EQ(trigger.GetPendingTargetKind(0), 0);
    EXPECT_EQ(trigger.GetPendingTargetIndex(1), 5);
    EXPECT_EQ(trigger.GetPendingTargetKind(1), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Spannables
// ---------------------------------------------------------------------------------------------------------------

class CCountedTrigger : public CTrigger
{
public:
    explicit CCountedTrigger(int& iDestroyed) : m_iDestroyed(iDestroyed) {}
    ~CCountedTrigger() override { ++m_iDestroyed; }

private:
    int& m_iDestroyed;
};

TEST(Spannable, DestroyingItDeletesItsTriggersButNotItsSpansOrTheTargets)
{
    int iDestroyed = 0;
    CCallLog log;
    CLoggedTarget target("target", log);
    CLoggedSpan span;
    {
        CSpannable track(SPANNABLE_TRACK_OR_ANIMATION);
        EXPECT_EQ(track.GetSpannableKind(), 6);
        CTrigger* pTrigger = new CCountedTrigger(iDestroyed);
        pTrigger->AddTarget(&target);
        track.AddTrigger(pTrigger);
        track.AddTrigger(new CCountedTrigger(iDestroyed));
        track.AddSpan(&span);
        ASSERT_EQ(track.GetTriggers().GetCount(), 2u);
        ASSERT_EQ(track.GetSpans().GetCount(), 1u);
        EXPECT_EQ(track.GetSpans().Get(0), &span);
    }
    EXPECT_EQ(iDestroyed, 2);
    // Both are still alive (ASan would report a use after free).
    target.Trigger();
    span.Begin(0.0);
    EXPECT_EQ(log, CCallLog{"target"});
}

// ---------------------------------------------------------------------------------------------------------------
// Playables
// ---------------------------------------------------------------------------------------------------------------

struct SAdvanceRow
{
    const char* m_szName;
    void (CPlayable::*m_pfnSetState)();
    double m_dDelta;
    double m_dExpectedTime;
    double m_dExpectedMs;
};

const SAdvanceRow ADVANCE_ROWS[] = {
    {"playing moves", &CPlayable::Play, 0.5, 2.5, 2500.0},
    {"playing backwards", &CPlayable::Play, -0.5, 1.5, 1500.0},
    {"paused stays", &CPlayable::Pause, 0.5, 2.0, 2000.0},
    {"stopped stays", &CPlayable::Stop, 0.5, 2.0, 2000.0},
};

TEST(Playable, AdvanceMovesTimeOnlyWhilePlaying)
{
    for (const SAdvanceRow& row : ADVANCE_ROWS)
    {
        SCOPED_TRACE(row.m_szName);
        CPlayable playable;
        playable.SetTime(2.0);
        (playable.*row.m_pfnSetState)();
        EXPECT_DOUBLE_EQ(playable.Advance(row.m_dDelta), row.m_dExpectedTime);
        EXPECT_DOUBLE_EQ(playable.GetTime(), row.m_dExpectedTime);
        EXPECT_DOUBLE_EQ(playable.GetTimeMs(), row.m_dExpectedMs);
    }
}

TEST(Playable, StartsStoppedAtZeroAndMovesBetweenStates)
{
    CPlayable playable;
    EXPECT_EQ(playable.GetState(), PLAY_STATE_STOPPED);
    EXPECT_FALSE(playable.IsPlaying());
    EXPECT_EQ(playable.GetTime(), 0.0);
    EXPECT_EQ(playable.GetTimeMs(), 0.0);
    EXPECT_EQ(playable.Advance(1.0), 0.0);

    playable.Play();
    EXPECT_TRUE(playable.IsPlaying());
    playable.Pause();
    EXPECT_EQ(playable.GetState(), PLAY_STATE_PAUSED);
    playable.PlayFrom(3.0);
    EXPECT_EQ(playable.GetState(), PLAY_STATE_PLAYING);
    EXPECT_EQ(playable.GetTime(), 3.0);
    EXPECT_EQ(playable.GetTimeMs(), 3000.0);
}

// Seeking a playable may do more than set the time (the sequence state also seeks its music).
class CSeekingPlayable : public CPlayable
{
public:
    void SetTime(double dTime) override
    {
        CPlayable::SetTime(dTime);
        m_Seeks.push_back(dTime);
    }
    std::vector<double> m_Seeks;
};

TEST(Playable, PlayFromSeeksThroughTheOverride)
{
    CSeekingPlayable playable;
    CPlayable& base = playable;
    base.PlayFrom(7.25);
    EXPECT_EQ(playable.m_Seeks, std::vector<double>{7.25});
    EXPECT_TRUE(playable.IsPlaying());
    EXPECT_EQ(playable.GetTime(), 7.25);
}

}
