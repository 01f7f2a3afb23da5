/*
 * Drives the engine through its global functions with fake clocks and a fake context, and checks
 * the order of work in a frame, the delta handed to the context, presenting, and what creating and
 * destroying the engine leaves behind. The fakes append to one shared log, so a frame reads as a
 * list of names. Each frame samples the application clock, then the sequence clock, and passes the
 * sequence clock's delta to the context's update before its render. Composing and presenting are
 * separate calls made after the frame. The engine is one global object, so each test destroys the
 * one it created.
 */
#include "Animation/kv_AssetsFactoryAnimations.h"
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Application/kv_EngineContext.h"
#include "Application/kv_SkeletonDiagnosticTool.h"
#include "Application/kv_TransformDiagnosticTool.h"
#include "Application/kv_TimeSource.h"
#include "Application/kv_TimeSourceQpc.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_RenderOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;

namespace {

using CallLog = std::vector<std::string>;

// Each read of the time leaves this source's name in the log. The time moves only when a test sets
// m_dNow, since restarting, starting and stopping do nothing here.
class CLoggingTimeSource : public ITimeSource
{
public:
    CLoggingTimeSource(const char* name, CallLog& log) : ITimeSource(TIME_SOURCE_SYSTEM), m_Name(name), m_Log(log) {}

    double GetTime() override
    {
        m_Log.push_back(m_Name);
        return m_dNow;
    }
    void Restart() override {}
    void Start() override {}
    void Stop() override {}

    double m_dNow = 0.0;

private:
    std::string m_Name;
    // Held by reference, so the log has to outlive the source.
    CallLog& m_Log;
};

// Stands in for real content: it keeps every delta and the last output it was given, and logs the
// two calls so their place after the clock reads can be checked.
class CLoggingContext : public CEngineContext
{
public:
    explicit CLoggingContext(CallLog& log) : m_Log(log) {}

    void Update(double delta) override
    {
        m_Log.push_back("update");
        m_Deltas.push_back(delta);
    }
    void Render(CRenderOutput* output) override
    {
        m_Log.push_back("render");
        m_pRenderedInto = output;
    }

    CRenderOutput* m_pRenderedInto = nullptr;

    std::vector<double> m_Deltas;

private:
    CallLog& m_Log;
};

// An engine over two logging sources (clock A on key 1, clock B on key 2)
// and a logging context.
class EngineFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine has to exist first, because the registry and the context slot filled below
        // are reached through it.
        ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
        STimeSourceRegistry& registry = GetTimeSourceRegistry();
        registry.Register(TIME_SOURCE_KEY_SYSTEM, &m_ClockASource);
        registry.Register(TIME_SOURCE_KEY_MUSIC, &m_ClockBSource);
        registry.SelectApplicationSource(TIME_SOURCE_KEY_SYSTEM);
        registry.SelectSequenceSource(TIME_SOURCE_KEY_MUSIC);
        SetContext(&m_Context);
        // Drops whatever the binding above logged, so a test sees only the entries its own calls
        // make.
        m_Log.clear();
    }

    // Runs before the fixture's members are destroyed, so the engine goes while the sources and
    // the context it points to still exist.
    void TearDown() override { DestroyEngine(); }

    // Declared ahead of the sources and the context, which keep references to it, so it is built
    // first and destroyed last.
    CallLog m_Log;
    CLoggingTimeSource m_ClockASource{"clockA", m_Log};
    CLoggingTimeSource m_ClockBSource{"clockB", m_Log};
    CLoggingContext m_Context{m_Log};
};

TEST_F(EngineFrame, TicksClockAThenClockBThenUpdatesThenRenders)
{
    RunEngineFrame();
    EXPECT_EQ(m_Log, (CallLog{"clockA", "clockB", "update", "render"}));
}

TEST_F(EngineFrame, RendersIntoTheEnginesOutputThenPresentsOncePerTurn)
{
    // The cast gives null when the swap chain is of another type, which has no present counter to
    // read; the test is then skipped.
    auto* swapChain = dynamic_cast<CSwapChainNull*>(GetRenderOutput().GetSwapChain());
    if (!swapChain)
        GTEST_SKIP() << "needs the null graphics device";

    RunEngineFrame();
    EXPECT_EQ(m_Context.m_pRenderedInto, &GetRenderOutput());
    // The frame only draws. The count stays at 0 until PresentOutput raises it to 1.
    EXPECT_EQ(swapChain->GetPresentCount(), 0u);
    ComposeOutput();
    PresentOutput();
    EXPECT_EQ(swapChain->GetPresentCount(), 1u);
    EXPECT_EQ(swapChain->GetLastSyncInterval(), 1u);
    // The render output took the canvas size and the present settings.
    EXPECT_EQ(GetRenderOutput().GetRenderWidth(), GetCanvasWidth());
    EXPECT_EQ(GetRenderOutput().GetRenderHeight(), GetCanvasHeight());
    EXPECT_EQ(GetRenderOutput().GetPresentMode(), SApplicationSettings().m_iPresentMode);
}

TEST_F(EngineFrame, ContextReceivesTheSequenceClockDelta)
{
    struct SFrame
    {
        double m_dClockA;
        double m_dClockB;
        double m_dExpectedDelta;
    };
    const SFrame frames[] = {
        {0.0, 0.0, 0.0},    // first frame after the bind
        {5.0, 0.5, 0.5},    // clock A's advance does not leak in
        {5.1, 0.75, 0.25},
        {5.2, 0.1, 0.0},    // music seeked back: never negative
        {5.3, 0.2, 0.1},    // and the next frame measures from the new time
    };
    // The expected delta is clock B's reading less its previous one, with 0 as the floor: 0.75 -
    // 0.5 gives 0.25, then 0.1 - 0.75 would be -0.65 and becomes 0, then 0.2 - 0.1 gives 0.1.
    for (const SFrame& frame : frames)
    {
        m_ClockASource.m_dNow = frame.m_dClockA;
        m_ClockBSource.m_dNow = frame.m_dClockB;
        RunEngineFrame();
    }
    // A fatal check, because the loop below indexes the deltas by row.
    ASSERT_EQ(m_Context.m_Deltas.size(), std::size(frames));
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_DOUBLE_EQ(m_Context.m_Deltas[i], frames[i].m_dExpectedDelta);
        EXPECT_GE(m_Context.m_Deltas[i], 0.0);
    }
    // The engine keeps the last frame's delta after the frame has ended.
    EXPECT_DOUBLE_EQ(GetEngine()->GetFrameDelta(), 0.1);
}

TEST_F(EngineFrame, RebindingTheSequenceClockGivesZeroDeltaOnTheNextFrame)
{
    m_ClockBSource.m_dNow = 1.0;
    RunEngineFrame();
    m_ClockBSource.m_dNow = 9.0;
    // Selecting a source drops the earlier reading even when the key is the same. Without this
    // call the second frame would report 9.0 - 1.0 = 8.0.
    GetTimeSourceRegistry().SelectSequenceSource(TIME_SOURCE_KEY_MUSIC);
    RunEngineFrame();
    ASSERT_EQ(m_Context.m_Deltas.size(), 2u);
    EXPECT_EQ(m_Context.m_Deltas[1], 0.0);
}

TEST_F(EngineFrame, NoFrameRunsOnceTheEngineIsGone)
{
    // TearDown destroys the engine once more, so destroying has to be harmless when there is none.
    DestroyEngine();
    EXPECT_EQ(GetEngine(), nullptr);
    EXPECT_FALSE(EngineExists());
    RunEngineFrame();
    UpdateEngine();
    RenderEngine();
    ComposeOutput();
    PresentOutput();
    // The sources and the context are still alive here, so an empty log shows that none of the
    // five calls reached them.
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(EngineFrame, SecondCreateKeepsTheExistingEngine)
{
    CEngine* engine = GetEngine();
    // The refused call must also leave the bound context in place, not just the engine pointer.
    EXPECT_FALSE(CreateEngine(nullptr, SApplicationSettings()));
    EXPECT_EQ(GetEngine(), engine);
    EXPECT_EQ(GetContext(), &m_Context);
}

TEST(Engine, WithoutContentTheDefaultSettingsAndTheCounterOnBothKeys)
{
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    EXPECT_EQ(GetCanvasWidth(), 1920u);
    EXPECT_EQ(GetCanvasHeight(), 1080u);
    EXPECT_EQ(GetEngine()->GetSettings().m_iContextType, ENGINE_CONTEXT_NONE);
    EXPECT_EQ(GetContext(), nullptr);
    EXPECT_EQ(GetOpus(), nullptr);
    EXPECT_FALSE(IsExitSuppressed());

    STimeSourceRegistry& registry = GetTimeSourceRegistry();
    // Nothing is registered or selected by this test, so the counter found below was put there by
    // start-up.
    ITimeSource* counter = &GetTimeSourceQpc();
    EXPECT_EQ(registry.Find(TIME_SOURCE_KEY_SYSTEM), counter);
    EXPECT_EQ(registry.GetApplicationClock().GetSource(), counter);
    EXPECT_EQ(registry.GetSequenceClock().GetSource(), counter);

    // Until a sequence starts the counter, frames read time 0 and delta 0.
    RunEngineFrame();
    EXPECT_EQ(registry.GetSequenceClock().GetTime(), 0.0);
    EXPECT_EQ(GetEngine()->GetFrameDelta(), 0.0);

    EXPECT_EQ(GetBuiltInResources().GetSpriteTechnique(), nullptr);
    EXPECT_EQ(GetBuiltInResources().GetBillboardInstancedTechnique(), nullptr);
    EXPECT_NE(GetAssetsFactoryAnimations(), nullptr);
    DestroyEngine();
    EXPECT_EQ(GetEngine(), nullptr);
    // So does the animation assets factory.
    EXPECT_EQ(GetAssetsFactoryAnimations(), nullptr);
    // The device goes with the engine.
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
}

} // namespace

// The engine's start-up initialises both diagnostic tools once the device
// exists, and turns none of their drawing on.
TEST(Engine, StartUpInitialisesTheDiagnosticToolsAndLeavesThemOff)
{
    // Only the address matters: it gives the tool a non-null axes pointer before start-up, so the
    // null read afterwards shows that start-up cleared it.
    alignas(8) static const unsigned char staleAxes[8] = {};
    GetTransformDiagnosticTool().SetAxes(reinterpret_cast<const CGeometry*>(staleAxes));
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    EXPECT_EQ(GetTransformDiagnosticTool().GetAxes(), nullptr);
    EXPECT_FALSE(GetTransformDiagnosticTool().IsEnabled());
    EXPECT_FALSE(GetSkeletonDiagnosticTool().IsEnabled());
    EXPECT_FALSE(IsSkeletonDiagnosticsOn());
    DestroyEngine();
}
