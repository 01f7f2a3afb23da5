/*
 * Checks animation envelopes and their keys with GoogleTest: key order, curve values, key value
 * range, cloning, interpolation formulas and the text dump. Table rows describe keys; MakeKey
 * turns a row into a heap key and Fill hands the keys to a CEnvelope in table order, then sets
 * what happens before the first and after the last key. Small cases compare against hand-worked
 * numbers. Larger ones compare against two plain reference models, PlacementByInsertion for key
 * order and EvaluateByWalk for curve values, so a deliberate change of either rule has to be made
 * in its model too.
 */
#include "Animation/kv_Envelope.h"
#include "Animation/kv_Key.h"
#include "Core/kv_Assert.h"
#include "Core/kv_DumpWriter.h"
#include "Core/kv_TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

// One key of a test table. A and B change meaning with the type, so the same numbers act as
// tangents in a Hermite row and as tension and continuity in a TCB row. Short rows such as {L, 0,
// 0} leave all three parameters at 0.
struct SKeyRow
{
    int m_iType;
    double m_dTime;
    float m_fValue;
    float m_fA = 0.0f; // Hermite / Bezier: incoming tangent; TCB: tension
    float m_fB = 0.0f; // Hermite / Bezier: outgoing tangent; TCB: continuity
    float m_fC = 0.0f; // TCB: bias
};

// Builds a heap key of the class that belongs to the row's type. The pointer is raw and the tests
// never delete it after passing it to AddKey. Linear, stepped and unknown types carry no
// parameters, so they share the plain CKey of the default branch, where A, B and C are ignored.
CKey* MakeKey(const SKeyRow& key)
{
    CKey* pKey = nullptr;
    switch (key.m_iType)
    {
    case KEY_TYPE_HERMITE:
    case KEY_TYPE_BEZIER1:
    case KEY_TYPE_BEZIER2:
    {
        // The casts give all three branches one common pointer type; a conditional expression over
        // pointers to different sibling classes would not compile.
        CKeyTangents* pTangents = key.m_iType == KEY_TYPE_HERMITE ? static_cast<CKeyTangents*>(new CKeyHermite())
                                  : key.m_iType == KEY_TYPE_BEZIER1 ? static_cast<CKeyTangents*>(new CKeyBezier1())
                                                                     : static_cast<CKeyTangents*>(new CKeyBezier2());
        pTangents->SetIncomingTangent(key.m_fA);
        pTangents->SetOutgoingTangent(key.m_fB);
        pKey = pTangents;
        break;
    }
    case KEY_TYPE_TCB:
    {
        auto* pTCB = new CKeyTCB();
        pTCB->SetTension(key.m_fA);
        pTCB->SetContinuity(key.m_fB);
        pTCB->SetBias(key.m_fC);
        pKey = pTCB;
        break;
    }
    default:
        pKey = new CKey(key.m_iType, 0.0, 0.0f);
        break;
    }
    pKey->SetTime(key.m_dTime);
    pKey->SetValue(key.m_fValue);
    return pKey;
}

// Adds the keys exactly in table order, without sorting, because the ordering tests depend on the
// order of the AddKey calls. In the expected values, a behaviour of 1 holds the end key's value, 2
// after the last key repeats the curve, and -1 gives 0 outside the keys.
void Fill(CEnvelope& envelope, const std::vector<SKeyRow>& keys, int iPre, int iPost)
{
    for (const SKeyRow& key : keys)
        envelope.AddKey(MakeKey(key));
    envelope.SetPreBehaviour(iPre);
    envelope.SetPostBehaviour(iPost);
}

constexpr int L = KEY_TYPE_LINEAR;
constexpr int S = KEY_TYPE_STEPPED;
constexpr int H = KEY_TYPE_HERMITE;
constexpr int T = KEY_TYPE_TCB;
constexpr int B1 = KEY_TYPE_BEZIER1;
constexpr int B2 = KEY_TYPE_BEZIER2;
constexpr int U = KEY_TYPE_UNKNOWN;

// --- ordering -------------------------------------------------------------------------------------------------

struct SOrderCase
{
    // Becomes part of the GoogleTest name through the lambda at the end of the suite, so it may
    // hold only letters, digits and underscores and has to be unique within the suite.
    const char* m_szName;
    std::vector<SKeyRow> m_Keys; // added in this order; values tell the keys apart
    std::vector<float> m_ExpectedValues;
    double m_dFirst, m_dLast;
};

class EnvelopeKeyOrder : public ::testing::TestWithParam<SOrderCase>
{
};

TEST_P(EnvelopeKeyOrder, KeysEndInTimeOrder)
{
    const SOrderCase& c = GetParam();
    CEnvelope envelope;
    Fill(envelope, c.m_Keys, -1, -1);
    // ASSERT rather than EXPECT: the loop below indexes the expected values by the envelope's key
    // count, so a differing count has to end the test first.
    ASSERT_EQ(c.m_ExpectedValues.size(), envelope.GetKeyCount());
    for (uint32_t i = 0; i < envelope.GetKeyCount(); ++i)
        EXPECT_EQ(c.m_ExpectedValues[i], envelope.GetKeyValue(i)) << "key " << i;
    EXPECT_EQ(c.m_dFirst, envelope.GetFirstKeyTime());
    EXPECT_EQ(c.m_dLast, envelope.GetLastKeyTime());
}

// A tie is resolved by where it falls. Times 1, 1 append the second key, as it is not before the
// last time. Times 1, 2, 1 make the third key earlier than the last time 2, so it goes in front of
// the first key at time 1 and the values read 3, 1, 2. The empty case casts from float because
// 1e30f widened to double is not the same number as the double 1e30, and the times are compared
// exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeKeyOrder,
    ::testing::Values(
        SOrderCase{"OutOfOrderAreSorted", {{L, 0, 0}, {L, 2, 2}, {L, 1, 1}}, {0, 1, 2}, 0, 2},
        SOrderCase{"EarlierThanAllGoesFirst", {{L, 1, 1}, {L, 2, 2}, {L, -3, 3}}, {3, 1, 2}, -3, 2},
        SOrderCase{"AppendedTieGoesAfter", {{L, 1, 1}, {L, 1, 2}}, {1, 2}, 1, 1},
        SOrderCase{"TieWithFirstGoesBefore", {{L, 1, 1}, {L, 2, 2}, {L, 1, 3}}, {3, 1, 2}, 1, 2},
        SOrderCase{"TieInsideGoesBefore", {{L, 0, 0}, {L, 1, 1}, {L, 2, 2}, {L, 1, 4}}, {0, 4, 1, 2}, 0, 2},
        SOrderCase{"NoKeys", {}, {}, static_cast<double>(1e30f), static_cast<double>(-1e30f)},
        // The first key goes last whatever its time, also below the no-key mark of the last key time.
        SOrderCase{"KeysBelowTheNoKeyTimesStayInOrder", {{L, -2e30, 1}, {L, -1.5e30, 2}}, {1, 2}, -2e30, -1.5e30},
        SOrderCase{"ManyKeysGrowTheList", [] {
                       // Times run from 199 down to 0, so after the first key each one belongs in
                       // front of all the keys already added.
                       std::vector<SKeyRow> keys;
                       for (int i = 199; i >= 0; --i)
                           keys.push_back({L, static_cast<double>(i), static_cast<float>(i)});
                       return keys;
                   }(),
                   [] {
                       std::vector<float> values;
                       for (int i = 0; i < 200; ++i)
                           values.push_back(static_cast<float>(i));
                       return values;
                   }(),
                   0, 199}),
    [](const ::testing::TestParamInfo<SOrderCase>& info) { return std::string(info.param.m_szName); });

// Key placement against the rules spelled out key by key (an append when the key is not before the last key
// time, else an insertion in front of the first key of its time or later), on orders with many ties.
std::vector<int> PlacementByInsertion(const std::vector<double>& times)
{
    std::vector<int> order; // indexes into times
    // Time of the last key in order, which is also the largest so far. The 0.0 is never compared,
    // since the empty check comes first and the first key sets the real value.
    double dLast = 0.0;
    for (int i = 0; i < static_cast<int>(times.size()); ++i)
    {
        const double tk = times[i];
        // Written as a negated less-than so that an equal time counts as an append. With <= in the
        // insertion test instead, the times 1, 1 would come out in reverse order of adding.
        if (order.empty() || !(tk < dLast))
        {
            order.push_back(i);
            dLast = tk;
            continue;
        }
        size_t uiAt = 0;
        while (uiAt < order.size() && times[order[uiAt]] < tk)
            ++uiAt;
        // dLast stays as it is here: the inserted key is earlier than the last one, so it can't
        // become the last. For times 0, 2, 1 the scan stops at index 1 and the order becomes 0, 2,
        // 1 as indexes, with dLast still 2.
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(uiAt), i);
    }
    return order;
}

struct SPlacementCase
{
    const char* m_szName;
    std::vector<double> m_Times; // in the order added
};

class EnvelopePlacement : public ::testing::TestWithParam<SPlacementCase>
{
};

TEST_P(EnvelopePlacement, MatchesKeyByKeyInsertion)
{
    const std::vector<double>& times = GetParam().m_Times;
    CEnvelope envelope;
    for (size_t i = 0; i < times.size(); ++i)
        envelope.AddKey(new CKey(L, times[i], static_cast<float>(i))); // the value tells the keys apart
    const std::vector<int> expected = PlacementByInsertion(times);
    ASSERT_EQ(expected.size(), envelope.GetKeyCount());
    for (uint32_t i = 0; i < envelope.GetKeyCount(); ++i)
        ASSERT_EQ(static_cast<float>(expected[i]), envelope.GetKeyValue(i)) << "key " << i;
    // The expected end times come from a plain minimum and maximum over the input, not from the
    // placement model, so they check the envelope's first and last times independently of the
    // order.
    double dFirst = times.empty() ? static_cast<double>(1e30f) : times[0];
    double dLast = times.empty() ? static_cast<double>(-1e30f) : times[0];
    for (double t : times)
    {
        dFirst = std::min(dFirst, t);
        dLast = std::max(dLast, t);
    }
    EXPECT_EQ(dFirst, envelope.GetFirstKeyTime());
    EXPECT_EQ(dLast, envelope.GetLastKeyTime());
}

// Keys added while the envelope is read in between: each read places what was held back.
TEST(EnvelopePlacementBetweenReads, MatchesKeyByKeyInsertion)
{
    const std::vector<double> times = {5, 1, 5, 3, 1, 7, 3, 0, 7, 1, 9, 2, 2, 9, 0};
    CEnvelope envelope;
    for (size_t i = 0; i < times.size(); ++i)
    {
        envelope.AddKey(new CKey(L, times[i], static_cast<float>(i)));
        // Reads after keys 1, 4, 7, 10 and 13, so later keys meet a list that has already been put
        // in order. Key 14 is added after the last of these reads and is placed no later than the
        // key count and value reads below.
        if (i % 3 == 1)
            envelope.Evaluate(4.0);
    }
    const std::vector<int> expected = PlacementByInsertion(times);
    ASSERT_EQ(expected.size(), envelope.GetKeyCount());
    for (uint32_t i = 0; i < envelope.GetKeyCount(); ++i)
        EXPECT_EQ(static_cast<float>(expected[i]), envelope.GetKeyValue(i)) << "key " << i;
}

// Makes a time list from a formula of the index. It takes a plain function pointer, so the lambdas
// passed in must not capture anything.
std::vector<double> TimesOf(int iCount, int (*pfnTime)(int))
{
    std::vector<double> times;
    for (int i = 0; i < iCount; ++i)
        times.push_back(pfnTime(i));
    return times;
}

// 7919 shares no factor with 500, so the Shuffled case hits each time from 0 to 499 exactly once,
// while the remainder by 23 puts 21 or 22 keys on each time. The integer divisions make runs of
// equal times: i / 3 gives 0, 0, 0, 1, 1, 1 and so on.
INSTANTIATE_TEST_SUITE_P(
    Orders, EnvelopePlacement,
    ::testing::Values(
        SPlacementCase{"InTimeOrderWithTies", TimesOf(300, [](int i) { return i / 3; })},
        SPlacementCase{"Descending", TimesOf(300, [](int i) { return 300 - i; })},
        SPlacementCase{"DescendingWithTies", TimesOf(300, [](int i) { return (300 - i) / 4; })},
        SPlacementCase{"Shuffled", TimesOf(500, [](int i) { return (i * 7919) % 500; })},
        SPlacementCase{"ShuffledWithManyTies", TimesOf(500, [](int i) { return (i * 7919) % 23; })},
        SPlacementCase{"Sawtooth", TimesOf(400, [](int i) { return i % 50; })},
        SPlacementCase{"AllOneTime", TimesOf(100, [](int) { return 4; })},
        SPlacementCase{"RisingThenBackToTheFirstTime", {0, 1, 2, 3, 0, 0, 3, 1, 1, 3}},
        SPlacementCase{"InfiniteTimes", {0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1,
                                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}}),
    [](const ::testing::TestParamInfo<SPlacementCase>& info) { return std::string(info.param.m_szName); });

TEST(EnvelopeKeys, KeyWithNaNTimeIsNotKept)
{
    CEnvelope envelope;
    envelope.AddKey(new CKey(L, 1.0, 1.0f));
    CAssertionCapture capture;
    envelope.AddKey(new CKey(L, std::numeric_limits<double>::quiet_NaN(), 5.0f));
    envelope.AddKey(nullptr);
    // The two refused adds, NaN and null, raise a single assertion between them, and the key
    // already present stays the only one and keeps its last time.
    EXPECT_EQ(1u, capture.GetCount());
    EXPECT_EQ(1u, envelope.GetKeyCount());
    EXPECT_EQ(1.0, envelope.GetLastKeyTime());
}

// --- evaluation -----------------------------------------------------------------------------------------------

struct SEvalCase
{
    const char* m_szName;
    std::vector<SKeyRow> m_Keys;
    int m_iPre, m_iPost;
    double m_dTime;
    float m_fExpected;
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter; without it
// a failing case would be shown as raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const SEvalCase& c, std::ostream* pStream)
{
    *pStream << c.m_szName;
}

class EnvelopeEvaluate : public ::testing::TestWithParam<SEvalCase>
{
};

TEST_P(EnvelopeEvaluate, GivesTheCurveValue)
{
    const SEvalCase& c = GetParam();
    CEnvelope envelope;
    Fill(envelope, c.m_Keys, c.m_iPre, c.m_iPost);
    EXPECT_NEAR(c.m_fExpected, envelope.Evaluate(c.m_dTime), 1e-5f);
}

const std::vector<SKeyRow> RAMP = {{L, 0, 0}, {L, 2, 4}};

// TCB with tension, continuity and bias 0 from (0, 2) to (1, 6), the value
// before the segment taken as 0: m0 = 0.5 * 4 + 0.5 * 2 = 3 = m1.
const float TCB_AT_HALF = 0.5f * 2.0f + 0.5f * 6.0f + 0.125f * 3.0f - 0.125f * 3.0f;

// Repeating measures from the first key: with keys at 1 and 3, time 6 maps to 1 + (5 mod 2) = 2,
// halfway, so 2. The time 4294967297 is 2^32 + 1, whose period count does not fit a 32-bit int;
// the remainder is 1 and the value 2. Flat Hermite curves at s = 0.25 give 3 * 0.0625 - 2 *
// 0.015625 = 0.15625. The end key's type picks the formula, so a stepped end key returns the start
// value even at its own time.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeEvaluate,
    ::testing::Values(
        SEvalCase{"LinearInside", RAMP, -1, -1, 1.0, 2.0f},
        SEvalCase{"LinearAtFirstKey", RAMP, -1, -1, 0.0, 0.0f},
        SEvalCase{"LinearAtLastKeyIsInside", RAMP, -1, 0, 2.0, 4.0f},
        SEvalCase{"AfterLastWithoutBehaviour", RAMP, -1, -1, 3.0, 0.0f},
        SEvalCase{"AfterLastHold", RAMP, -1, 1, 3.0, 4.0f},
        SEvalCase{"AfterLastRepeat", RAMP, -1, 2, 3.0, 2.0f},
        SEvalCase{"RepeatSeveralPeriods", RAMP, -1, 2, 7.5, 3.0f},
        SEvalCase{"RepeatBeyondIntRange", RAMP, -1, 2, 4294967297.0, 2.0f},
        SEvalCase{"RepeatOfShiftedKeys", {{L, 1, 0}, {L, 3, 4}}, -1, 2, 6.0, 2.0f},
        SEvalCase{"CharacterCodeTwoIsNoRepeat", RAMP, -1, 50, 3.0, 0.0f},
        SEvalCase{"BeforeFirstHold", {{L, 0, 5}, {L, 1, 6}}, 1, -1, -1.0, 5.0f},
        SEvalCase{"BeforeFirstWithoutBehaviour", {{L, 0, 5}, {L, 1, 6}}, -1, 1, -1.0, 0.0f},
        SEvalCase{"BeforeFirstNeverRepeats", {{L, 0, 5}, {L, 1, 6}}, 2, 2, -0.5, 0.0f},
        SEvalCase{"SingleKeyAtItsTime", {{L, 3, 7}}, -1, -1, 3.0, 7.0f},
        SEvalCase{"SingleKeyHoldAfter", {{L, 3, 7}}, -1, 1, 4.0, 7.0f},
        SEvalCase{"SteppedEndKeyHoldsTheStart", {{L, 0, 1}, {S, 2, 9}}, -1, -1, 1.9, 1.0f},
        SEvalCase{"SteppedAtTheEndKey", {{L, 0, 1}, {S, 2, 9}}, -1, -1, 2.0, 1.0f},
        SEvalCase{"HermiteFlatHalf", {{H, 0, 0}, {H, 1, 1}}, -1, -1, 0.5, 0.5f},
        SEvalCase{"HermiteFlatQuarter", {{H, 0, 0}, {H, 1, 1}}, -1, -1, 0.25, 0.15625f},
        // s = 0.5: h = 0.5, m0 term 0.125 * 2, m1 term -0.125 * 4 (tangents of the
        // start key's outgoing and the end key's incoming side).
        SEvalCase{"HermiteTangents", {{H, 0, 0, 9, 2}, {H, 1, 1, 4, 9}}, -1, -1, 0.5, 0.5f + 0.25f - 0.5f},
        // Tangents are not scaled by the segment length.
        SEvalCase{"HermiteLongSegment", {{H, 0, 0, 0, 8}, {H, 4, 0}}, -1, -1, 2.0, 0.125f * 8.0f},
        SEvalCase{"HermiteAfterLinearKeyHasNoStartTangent", {{L, 0, 0}, {H, 1, 1, 0, 0}}, -1, -1, 0.25, 0.15625f},
        SEvalCase{"TCBZeroParameters", {{T, 0, 2}, {T, 1, 6}}, -1, -1, 0.5, TCB_AT_HALF},
        SEvalCase{"TCBTensionOneIsFlat", {{T, 0, 0, 1, 0, 0}, {T, 1, 1}}, -1, -1, 0.25, 0.15625f},
        // The segment ending in a Bezier key takes the next segment's formula:
        // linear from (1, 2) to (2, 4) at s = -0.5.
        SEvalCase{"BezierEndKeyUsesNextSegment", {{L, 0, 0}, {B1, 1, 2}, {L, 2, 4}}, -1, -1, 0.5, 1.0f},
        SEvalCase{"BezierLastKeyGivesItsValue", {{L, 0, 0}, {B2, 1, 2}}, -1, -1, 0.5, 2.0f},
        SEvalCase{"UnknownTypeIsPassedOver", {{L, 0, 0}, {U, 1, 2}, {S, 2, 4}}, -1, -1, 0.5, 2.0f},
        SEvalCase{"LaterSegment", {{L, 0, 0}, {L, 1, 10}, {L, 2, 0}}, -1, -1, 1.5, 5.0f}),
    [](const ::testing::TestParamInfo<SEvalCase>& info) { return std::string(info.param.m_szName); });

// Cases with no curve to follow: each gives a finite value and returns.
struct SDegenerateCase
{
    const char* m_szName;
    std::vector<SKeyRow> m_Keys;
    int m_iPre, m_iPost;
    double m_dTime;
    float m_fExpected;
};

void PrintTo(const SDegenerateCase& c, std::ostream* pStream)
{
    *pStream << c.m_szName;
}

class EnvelopeDegenerate : public ::testing::TestWithParam<SDegenerateCase>
{
};

TEST_P(EnvelopeDegenerate, GivesAFiniteValue)
{
    const SDegenerateCase& c = GetParam();
    CEnvelope envelope;
    Fill(envelope, c.m_Keys, c.m_iPre, c.m_iPost);
    const float fValue = envelope.Evaluate(c.m_dTime);
    EXPECT_TRUE(std::isfinite(fValue)) << fValue;
    // Exact comparison, unlike the tolerance in EnvelopeEvaluate: the expected results are 0 or
    // the untouched value of a key, so no rounding is involved.
    EXPECT_EQ(c.m_fExpected, fValue);
}

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Tied keys form a segment of length 0, where s is taken as 0 and the start key's value, 3, comes
// back instead of a division by zero. A period of 0 or an infinite time leaves nothing to repeat
// and gives 0. A NaN time fails each comparison, so it is neither before nor after the keys and
// ends at the last key's value, 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeDegenerate,
    ::testing::Values(
        SDegenerateCase{"NoKeysHold", {}, 1, 1, 0.0, 0.0f},
        SDegenerateCase{"NoKeysRepeatAfter", {}, 1, 2, 5.0, 0.0f},
        SDegenerateCase{"NoKeysHoldBefore", {}, 1, 1, -2e30, 0.0f},
        SDegenerateCase{"NoKeysInfinity", {}, 1, 2, INF, 0.0f},
        SDegenerateCase{"SingleKeyRepeat", {{L, 1, 3}}, -1, 2, 2.0, 0.0f},
        SDegenerateCase{"TiedKeysRepeat", {{L, 1, 3}, {L, 1, 5}}, -1, 2, 9.0, 0.0f},
        SDegenerateCase{"TiedKeysAtTheirTime", {{L, 1, 3}, {L, 1, 5}}, -1, -1, 1.0, 3.0f},
        SDegenerateCase{"TiedHermiteKeysAtTheirTime", {{H, 1, 3}, {H, 1, 5}}, -1, -1, 1.0, 3.0f},
        SDegenerateCase{"TiedKeysAfterBezier", {{L, 0, 0}, {B1, 1, 2}, {L, 1, 4}}, -1, -1, 0.5, 2.0f},
        SDegenerateCase{"RepeatAtInfinity", RAMP, -1, 2, INF, 0.0f},
        SDegenerateCase{"NaNTime", RAMP, 1, 2, NaN, 4.0f}),
    [](const ::testing::TestParamInfo<SDegenerateCase>& info) { return std::string(info.param.m_szName); });

// Evaluation against the walk over the keys from the first one, at times before, between, on and after keys,
// over curves of 1, 2 and 1000 keys of every type, ties included.
float EvaluateByWalk(const CEnvelope& envelope, double t)
{
    const uint32_t uiCount = envelope.GetKeyCount();
    // Needs at least one key. From here p is the start key of the segment that ends in q.
    const CKey* p = envelope.GetKey(0);
    if (uiCount == 1)
        return p->GetValue();
    for (uint32_t i = 1; i < uiCount; ++i)
    {
        const CKey* q = envelope.GetKey(i);
        // Inclusive, so a time exactly on a key belongs to the segment ending there. The first
        // match wins, which matters for tied keys.
        if (t <= q->GetTime())
        {
            const double dLength = q->GetTime() - p->GetTime();
            // The division is done in double and only the result narrowed to float. The comparison
            // with the envelope is exact, so another order of rounding here could break it.
            const float s = dLength > 0.0 ? static_cast<float>((t - p->GetTime()) / dLength) : 0.0f;
            switch (q->GetType())
            {
            case KEY_TYPE_HERMITE:
                return HermiteInterpolate(p->GetValue(), q->GetValue(), p->GetOutgoingTangent(), q->GetIncomingTangent(), s);
            case KEY_TYPE_TCB:
                // The value before the segment is passed as 0, whatever key comes earlier, and the
                // three TCB parameters come from the start key.
                return TCBInterpolate(0.0f, p->GetValue(), q->GetValue(), p->GetTension(), p->GetContinuity(), p->GetBias(), s);
            case KEY_TYPE_LINEAR: return p->GetValue() + (q->GetValue() - p->GetValue()) * s;
            case KEY_TYPE_STEPPED: return p->GetValue();
            // Bezier and unknown end keys have no formula. The walk goes on with this key as the
            // new start, so s can turn negative in the next segment: time 0.5 against keys at 1
            // and 2 gives s = -0.5.
            default: break;
            }
        }
        p = q;
    }
    // Reached when no segment took the time: a NaN time, or a last key whose type has no formula.
    return p->GetValue();
}

// Makes a repeatable mix of key types. Stepping through the ten slots by 3 visits them all before
// repeating, and the values stay between -5 and 5. The times never decrease: keys 6 and 7 both
// fall on 0.25 * 6 - 3 = -1.5.
std::vector<SKeyRow> MixedKeys(int iCount)
{
    const int types[] = {L, H, T, S, B1, L, U, B2, H, L};
    std::vector<SKeyRow> keys;
    for (int i = 0; i < iCount; ++i)
    {
        // Every seventh key repeats the time of the one before.
        const double dTime = 0.25 * (i - i / 7) - 3.0;
        keys.push_back({types[(i * 3) % 10], dTime, static_cast<float>((i * 37) % 11) - 5.0f, 0.5f, -0.25f, 0.1f});
    }
    return keys;
}

struct SWalkCase
{
    const char* m_szName;
    int m_iKeys;
};

class EnvelopeEvaluateWalk : public ::testing::TestWithParam<SWalkCase>
{
};

TEST_P(EnvelopeEvaluateWalk, GivesWhatTheWalkFromTheFirstKeyGives)
{
    const std::vector<SKeyRow> keys = MixedKeys(GetParam().m_iKeys);
    CEnvelope envelope;
    // Added back to front, so that every key is placed, not appended.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        envelope.AddKey(MakeKey(*it));
    ASSERT_EQ(keys.size(), envelope.GetKeyCount());
    std::vector<double> times;
    for (const SKeyRow& key : keys)
    {
        times.push_back(key.m_dTime);                    // on a key
        times.push_back(key.m_dTime + 0.1);              // between keys
        times.push_back(std::nextafter(key.m_dTime, -1e9)); // just before a key
    }
    // Valid as the envelope's end times because MixedKeys returns its rows in time order.
    const double dFirst = keys.front().m_dTime;
    const double dLast = keys.back().m_dTime;
    times.insert(times.end(), {dFirst - 1.0, dLast + 1.0, dLast + 1e6, std::numeric_limits<double>::quiet_NaN()});
    for (const int iPre : {-1, static_cast<int>(ENVELOPE_BEHAVIOUR_HOLD)})
        for (const int iPost : {-1, static_cast<int>(ENVELOPE_BEHAVIOUR_HOLD), static_cast<int>(ENVELOPE_BEHAVIOUR_REPEAT)})
        {
            envelope.SetPreBehaviour(iPre);
            envelope.SetPostBehaviour(iPost);
            for (const double t : times)
            {
                float fExpected = 0.0f;
                // NaN fails this test and the next one and so lands in the walk. A single key has
                // period 0, which leaves the expected repeat value at 0 and avoids a remainder by
                // zero.
                if (t > dLast)
                {
                    const double dPeriod = dLast - dFirst;
                    if (iPost == ENVELOPE_BEHAVIOUR_HOLD)
                        fExpected = envelope.GetKey(envelope.GetKeyCount() - 1)->GetValue();
                    else if (iPost == ENVELOPE_BEHAVIOUR_REPEAT && dPeriod > 0.0)
                        fExpected = EvaluateByWalk(envelope, dFirst + std::fmod(t - dFirst, dPeriod));
                }
                else if (t < dFirst)
                    fExpected = iPre == ENVELOPE_BEHAVIOUR_HOLD ? envelope.GetKey(0)->GetValue() : 0.0f;
                else
                    fExpected = EvaluateByWalk(envelope, t);
                // To the bit, NaN included.
                ASSERT_EQ(std::isnan(fExpected), std::isnan(envelope.Evaluate(t))) << "t " << t;
                // NaN does not equal itself, so NaN results are matched by the check above and
                // only other values are compared directly.
                if (!std::isnan(fExpected))
                    ASSERT_EQ(fExpected, envelope.Evaluate(t)) << "t " << t << " pre " << iPre << " post " << iPost;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(KeyCounts, EnvelopeEvaluateWalk,
                         ::testing::Values(SWalkCase{"OneKey", 1}, SWalkCase{"TwoKeys", 2}, SWalkCase{"ThousandKeys", 1000}),
                         [](const ::testing::TestParamInfo<SWalkCase>& info) { return std::string(info.param.m_szName); });

TEST(EnvelopeRepeat, HugeTimesStayOnTheCurve)
{
    CEnvelope envelope;
    Fill(envelope, RAMP, -1, 2);
    for (double t : {1e12 + 0.5, 1e18, 1e300, std::numeric_limits<double>::max()})
    {
        SCOPED_TRACE(t);
        const float fValue = envelope.Evaluate(t);
        EXPECT_TRUE(std::isfinite(fValue));
        EXPECT_GE(fValue, 0.0f);
        EXPECT_LE(fValue, 4.0f);
    }
    // 1e12 is a whole number of periods of 2 and the added 0.5 is still exact in a double, so the
    // time maps to 0.5 and the value to 1.
    EXPECT_NEAR(1.0f, envelope.Evaluate(1e12 + 0.5), 1e-4f);
}

// --- key values and range -------------------------------------------------------------------------------------

TEST(EnvelopeKeys, KeyValueChecksItsIndex)
{
    CEnvelope envelope;
    Fill(envelope, {{L, 0, 2}, {L, 1, -3}}, -1, -1);
    EXPECT_EQ(-3.0f, envelope.GetKeyValue(1));
    CAssertionCapture capture;
    // An index equal to the count is already out of range. Each bad read returns 0 and raises one
    // assertion, and UINT32_MAX shows that the check doesn't wrap around.
    EXPECT_EQ(0.0f, envelope.GetKeyValue(2));
    EXPECT_EQ(0.0f, envelope.GetKeyValue(UINT32_MAX));
    EXPECT_EQ(2u, capture.GetCount());

    CEnvelope empty;
    EXPECT_EQ(0.0f, empty.GetKeyValue(0));
    EXPECT_EQ(3u, capture.GetCount());
}

TEST(EnvelopeKeys, MinimumAndMaximumOfTheKeyValues)
{
    CEnvelope envelope;
    Fill(envelope, {{L, 0, 2}, {L, 1, -3}, {L, 2, 7}, {L, 3, 1}}, -1, -1);
    EXPECT_EQ(-3.0f, envelope.GetMinValue());
    EXPECT_EQ(7.0f, envelope.GetMaxValue());

    CEnvelope empty;
    // An empty envelope reports the largest float as minimum and its negative as maximum, so code
    // that uses the range must expect the minimum to lie above the maximum when there are no keys.
    EXPECT_EQ(3.4028235e38f, empty.GetMinValue());
    EXPECT_EQ(-3.4028235e38f, empty.GetMaxValue());
}

TEST(EnvelopeKeys, CloneKeepsClassAndParameters)
{
    CKeyHermite hermite;
    hermite.SetTime(1.5);
    hermite.SetValue(2.0f);
    hermite.SetIncomingTangent(3.0f);
    hermite.SetOutgoingTangent(4.0f);
    // Clone returns a new object that the caller owns. It is held through the base class, so the
    // getters below also show that the derived parameters can be read from a CKey pointer.
    std::unique_ptr<CKey> pClone(hermite.Clone());
    EXPECT_EQ(KEY_TYPE_HERMITE, pClone->GetType());
    EXPECT_EQ(1.5, pClone->GetTime());
    EXPECT_EQ(2.0f, pClone->GetValue());
    EXPECT_EQ(3.0f, pClone->GetIncomingTangent());
    EXPECT_EQ(4.0f, pClone->GetOutgoingTangent());

    CKeyTCB tcb;
    tcb.SetTension(0.5f);
    tcb.SetBias(-0.25f);
    std::unique_ptr<CKey> pTCB(tcb.Clone());
    EXPECT_EQ(KEY_TYPE_TCB, pTCB->GetType());
    EXPECT_EQ(0.5f, pTCB->GetTension());
    EXPECT_EQ(-0.25f, pTCB->GetBias());

    CKey stepped(KEY_TYPE_STEPPED, 2.0, 1.0f);
    std::unique_ptr<CKey> pStepped(stepped.Clone());
    EXPECT_EQ(KEY_TYPE_STEPPED, pStepped->GetType());
    // A key type without tangents answers 0, which is why a Hermite segment that starts at a
    // linear key begins flat.
    EXPECT_EQ(0.0f, pStepped->GetOutgoingTangent());
}

TEST(EnvelopeFormulas, HermiteAndTCB)
{
    EXPECT_FLOAT_EQ(0.15625f, HermiteInterpolate(0.0f, 1.0f, 0.0f, 0.0f, 0.25f));
    // At s = 0 and s = 1 the curve meets the end values exactly, whatever the tangents are.
    EXPECT_FLOAT_EQ(2.0f, HermiteInterpolate(2.0f, 5.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(5.0f, HermiteInterpolate(2.0f, 5.0f, 1.0f, 1.0f, 1.0f));
    // Tension 1 flattens both tangents.
    EXPECT_FLOAT_EQ(HermiteInterpolate(1.0f, 3.0f, 0.0f, 0.0f, 0.3f), TCBInterpolate(7.0f, 1.0f, 3.0f, 1.0f, 0.2f, 0.4f, 0.3f));
    // Continuity and bias shape the two tangents differently.
    const float v = 1.0f, p0 = 2.0f, p1 = 4.0f, c = 0.5f, b = -0.5f;
    // Tension is 0 in this check, so its factor is 1 and left out. The numbers give m0 = 0.75 +
    // 0.375 = 1.125 and m1 = 2.25 + 0.125 = 2.375. The signs of c are swapped between the two
    // lines; with c = 0 both tangents would be equal and a mix-up would go unnoticed.
    const float m0 = 0.5f * (1 - b) * (1 - c) * (p1 - p0) + 0.5f * (1 + b) * (1 + c) * (p0 - v);
    const float m1 = 0.5f * (1 - b) * (1 + c) * (p1 - p0) + 0.5f * (1 + b) * (1 - c) * (p0 - v);
    EXPECT_FLOAT_EQ(HermiteInterpolate(p0, p1, m0, m1, 0.6f), TCBInterpolate(v, p0, p1, 0.0f, c, b, 0.6f));
}

TEST(EnvelopeDump, WritesCountsBehavioursAndKeys)
{
    const KorvaneTest::CTempPath path("envelope_dump");
    {
        // The inner scope destroys the writer before the file is opened for reading, while the
        // temporary path, declared outside, lives until the end of the test.
        CEnvelope envelope;
        Fill(envelope, {{L, 0, 1.5f}, {L, 2, 2.5f}}, 1, 2);
        CDumpWriter writer(path.String());
        envelope.Dump(writer);
    }
    std::ifstream file(path.Get());
    std::stringstream text;
    text << file.rdbuf();
    const std::string dump = text.str();
    // Searches for single lines rather than comparing the whole text, so other lines and their
    // order are left open. The trailing newline pins the end of each number: without it, a count
    // of 2 would also match 20.
    EXPECT_NE(std::string::npos, dump.find("Keys count = 2\n"));
    EXPECT_NE(std::string::npos, dump.find("Pre - Behavior = 1\n"));
    EXPECT_NE(std::string::npos, dump.find("Post - Behavior = 2\n"));
    EXPECT_NE(std::string::npos, dump.find("Reference value = 0.000000\n"));
    EXPECT_NE(std::string::npos, dump.find("Key 1\n"));
    EXPECT_NE(std::string::npos, dump.find("Value = 2.500000\n"));
    EXPECT_NE(std::string::npos, dump.find("Time = 2.000000\n"));
}

} // namespace
