/*
 * Checks which targets a render graph builds, clears, binds and deletes, by comparing the text
 * record of a fake device with expected lines, so no real graphics hardware is used. The fixture
 * builds the graph through a render output and swaps the device's labels for short set names; its
 * tests then call BeginFrame, run passes with PreparePass and read the record. The graph carries a
 * ping-pong selector, an accumulation parity and two accumulation marks from call to call, so the
 * order of calls in a test decides what it may expect. Deletion order is read through a second
 * device whose objects log their own destructors. The closing tests use single sets without a
 * graph and expect misuse to be reported as an assertion.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Viewport.h"
#include "Core/kv_Assert.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_View.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvane;
using KorvaneTest::CRecordingGraphicsDevice;

namespace
{
    using CallLog = std::vector<std::string>;

    // Canvas and window differ in width, height and shape, so a target built with the wrong one of
    // the two sizes fails a check. Several expected lines spell these numbers out as text, such as
    // "640 360" and "1280 1024", and must change with them.
    constexpr uint32_t CANVAS_WIDTH = 640;
    constexpr uint32_t CANVAS_HEIGHT = 360;
    constexpr uint32_t WINDOW_WIDTH = 1280;
    constexpr uint32_t WINDOW_HEIGHT = 1024;

    // A render output over the recording device and a windowless chain, its
    // graph built; the device's record then names each set's views "A.rtv",
    // "A.dsv", "A.srv" and so on.
    class RenderGraph : public ::testing::Test
    {
    protected:
        // A failed ASSERT here makes the test framework skip the test body, so the tests may use
        // the five sets without checking them for null again.
        void SetUp() override
        {
            // The chain must be in place before Initialize, because the frame buffer set takes its
            // size from the chain and not from the canvas size passed below.
            ASSERT_TRUE(m_Output.UseSwapChain(&m_Device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
            m_Output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);
            ASSERT_TRUE(Graph().IsInitialized());
            const std::pair<const char*, CRenderResource*> sets[] = {
                {"A", Graph().GetPingPongA()},     {"B", Graph().GetPingPongB()},     {"X", Graph().GetAccumulationX()},
                {"Y", Graph().GetAccumulationY()}, {"FB", Graph().GetFrameBuffer()},
            };
            for (const auto& [szName, pSet] : sets)
            {
                ASSERT_NE(pSet, nullptr) << szName;
                // The key is the label that the device writes into its record and the value is the
                // name that the tests read. TakeCalls looks up single words, so this works for
                // labels without blanks.
                m_Names[m_Device.GetLabel(pSet->GetRenderTargetView(0))] = std::string(szName) + ".rtv";
                m_Names[m_Device.GetLabel(pSet->GetDepthStencilView())] = std::string(szName) + ".dsv";
                // The frame buffer set has no shader resource view and gets two names, while the
                // other four sets get three.
                if (pSet->GetShaderResourceView(0) != nullptr)
                    m_Names[m_Device.GetLabel(pSet->GetShaderResourceView(0))] = std::string(szName) + ".srv";
            }
            // Drops the lines from building the sets and from the start-up clears, so that a
            // test's first TakeCalls holds only what the test itself caused.
            m_Device.ClearCalls();
        }

        // This also runs after the test that has already released the output, so Release has to
        // accept a second call.
        void TearDown() override { m_Output.Release(); }

        CRenderGraphResourceManager& Graph() { return m_Output.GetRenderGraph(); }

        // The device's record since the last call, with the sets' views by name.
        CallLog TakeCalls()
        {
            // Each line is split at blanks, every word that is a known label is replaced, and the
            // words are joined again with single blanks. Whole words are compared, so a label that
            // is the start of a longer one does no harm. Views made after SetUp are not in the map
            // and keep the device's own label.
            CallLog calls;
            for (const std::string& line : m_Device.GetCalls())
            {
                std::istringstream words(line);
                std::string word;
                std::string named;
                while (words >> word)
                {
                    const auto it = m_Names.find(word);
                    named += (named.empty() ? "" : " ") + (it != m_Names.end() ? it->second : word);
                }
                calls.push_back(named);
            }
            m_Device.ClearCalls();
            return calls;
        }

        // How many clears of one set a record holds.
        static size_t CountClears(const CallLog& calls, const std::string& set)
        {
            // A line counts only if it matches as a whole: both views must belong to the same set
            // and the values must be 0 1 0. A clear with other values therefore shows up as a
            // missing clear.
            size_t uiCount = 0;
            for (const std::string& line : calls)
                if (line == "ClearTargets " + set + ".rtv " + set + ".dsv 0 1 0")
                    ++uiCount;
            return uiCount;
        }

        // Declared before the output, so it is destroyed after it and still exists while the
        // output lets go of its objects.
        CRecordingGraphicsDevice m_Device;
        CRenderOutput m_Output;
        // Filled once in SetUp; a later Initialize does not refresh it.
        std::map<std::string, std::string> m_Names;
    };

    // The line expected for any pass that draws into A, B, X or Y, which all have the canvas size.
    const std::string CANVAS_VIEWPORT = "SetViewport 0 0 640 360";

    // One row for each set. The frame buffer flag selects the expected ownership mark and whether
    // a shader resource view must exist; the sizes are checked on the colour texture, the depth
    // texture and the viewport alike.
    TEST_F(RenderGraph, InitializeBuildsFourCanvasTargetsAndTheBackBufferSet)
    {
        struct SExpectedSet
        {
            const char* m_szName;
            CRenderResource* m_pSet;
            uint32_t m_uiWidth;
            uint32_t m_uiHeight;
            bool m_bFrameBuffer;
        };
        const SExpectedSet rows[] = {
            {"A", Graph().GetPingPongA(), CANVAS_WIDTH, CANVAS_HEIGHT, false},
            {"B", Graph().GetPingPongB(), CANVAS_WIDTH, CANVAS_HEIGHT, false},
            {"X", Graph().GetAccumulationX(), CANVAS_WIDTH, CANVAS_HEIGHT, false},
            {"Y", Graph().GetAccumulationY(), CANVAS_WIDTH, CANVAS_HEIGHT, false},
            {"FB", Graph().GetFrameBuffer(), WINDOW_WIDTH, WINDOW_HEIGHT, true},
        };
        for (const SExpectedSet& row : rows)
        {
            SCOPED_TRACE(row.m_szName);
            const CRenderResource& set = *row.m_pSet;
            EXPECT_EQ(set.ResourceCount(), 1u);
            EXPECT_EQ(set.IsFrameBuffer(), row.m_bFrameBuffer);
            EXPECT_EQ(set.GetOwned(0), row.m_bFrameBuffer ? CRenderResource::OWNED_BACK_BUFFER : CRenderResource::OWNED_OFFSCREEN);
            // Each set of the graph fills only entry 0, so the next entry must still carry the
            // empty mark.
            EXPECT_EQ(set.GetOwned(1), CRenderResource::OWNED_EMPTY);
            // ASSERT and not EXPECT, because the lines below call methods on the texture and would
            // crash on null. The depth texture and the viewport are guarded in the same way.
            ASSERT_NE(set.GetTexture(0), nullptr);
            EXPECT_EQ(set.GetTexture(0)->GetWidth(), row.m_uiWidth);
            EXPECT_EQ(set.GetTexture(0)->GetHeight(), row.m_uiHeight);
            EXPECT_EQ(set.GetTexture(0)->GetFormat(), TEXTURE_FORMAT_R8G8B8A8_UNORM);
            EXPECT_EQ(set.GetTexture(0)->GetTextureKind(), TEXTURE_KIND_RENDER_TARGET);
            EXPECT_NE(set.GetRenderTargetView(0), nullptr);
            // Only off-screen targets are read by passes.
            EXPECT_EQ(set.GetShaderResourceView(0) != nullptr, !row.m_bFrameBuffer);
            ASSERT_NE(set.GetDepthStencilTexture(), nullptr);
            // The depth buffer follows its own colour target: 640 by 360 for the canvas sets, but
            // 1280 by 1024 for the frame buffer.
            EXPECT_EQ(set.GetDepthStencilTexture()->GetWidth(), row.m_uiWidth);
            EXPECT_EQ(set.GetDepthStencilTexture()->GetHeight(), row.m_uiHeight);
            EXPECT_EQ(set.GetDepthStencilTexture()->GetTextureKind(), TEXTURE_KIND_DEPTH);
            EXPECT_NE(set.GetDepthStencilView(), nullptr);
            ASSERT_NE(set.GetViewport(), nullptr);
            // The viewport stores floats. Whole numbers of this size are held exactly in a float,
            // so an exact comparison is sound.
            EXPECT_EQ(set.GetViewport()->GetWidth(), static_cast<float>(row.m_uiWidth));
            EXPECT_EQ(set.GetViewport()->GetHeight(), static_cast<float>(row.m_uiHeight));
        }
    }

    // Does not use the fixture, because SetUp throws away the very record of the building that is
    // examined here.
    TEST(RenderGraphInitialize, BuildsTheSetsInOrderThenClearsTheAccumulationPair)
    {
        CRecordingGraphicsDevice device;
        CRenderOutput output;
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        // Leaves out whatever UseSwapChain recorded, so the lists below start with Initialize.
        device.ClearCalls();
        output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);

        CallLog creations;
        CallLog clears;
        for (const std::string& line : device.GetCalls())
        {
            // The operation is the text up to the first blank. "CreateBackBufferTexture" has no
            // arguments and no blank, so find returns npos and substr gives the whole line.
            const std::string operation = line.substr(0, line.find(' '));
            // Creations and clears go into separate lists and other calls, such as those that make
            // views, are ignored. The order between the two lists is lost here and is checked at
            // the end of the test.
            if (operation == "ClearTargets")
                clears.push_back(line);
            else if (operation == "CreateRenderTargetTexture" || operation == "CreateBackBufferTexture" || operation == "CreateDepthTexture")
                creations.push_back(line);
        }
        // The order of the sets is A, B, X, Y, then the frame buffer, each with its colour texture
        // before its depth texture. CDeletionLoggingDevice relies on this order when it hands out
        // names.
        EXPECT_EQ(creations, (CallLog{
                                 "CreateRenderTargetTexture 640 360 28", "CreateDepthTexture 640 360 false 0",
                                 "CreateRenderTargetTexture 640 360 28", "CreateDepthTexture 640 360 false 0",
                                 "CreateRenderTargetTexture 640 360 28", "CreateDepthTexture 640 360 false 0",
                                 "CreateRenderTargetTexture 640 360 28", "CreateDepthTexture 640 360 false 0",
                                 "CreateBackBufferTexture",              "CreateDepthTexture 1280 1024 false 0",
                             }));
        CRenderGraphResourceManager& graph = output.GetRenderGraph();
        // Builds the expected line from the device's raw labels, since this test has no name map.
        // It can only be called after Initialize, when the views exist.
        const auto clearOf = [&](CRenderResource* pSet) {
            return "ClearTargets " + device.GetLabel(pSet->GetRenderTargetView(0)) + " " + device.GetLabel(pSet->GetDepthStencilView()) + " 0 1 0";
        };
        EXPECT_EQ(clears, (CallLog{clearOf(graph.GetAccumulationX()), clearOf(graph.GetAccumulationY())}));
        // The last line of the whole record must be the clear of Y, so no creation can follow it.
        EXPECT_EQ(device.GetCalls().back(), clears.back()) << "the clears come last";
    }

    TEST_F(RenderGraph, BeginFrameClearsEveryTargetBlackThenBindsTheWriteTarget)
    {
        Graph().BeginFrame();
        // The order matters to this comparison: the accumulation pair, the ping-pong pair, the
        // frame buffer, then the binding. B is bound because the selector is still false after
        // Initialize; a selector of true would bind A.
        EXPECT_EQ(TakeCalls(), (CallLog{
                                   "ClearTargets X.rtv X.dsv 0 1 0",
                                   "ClearTargets Y.rtv Y.dsv 0 1 0",
                                   "ClearTargets A.rtv A.dsv 0 1 0",
                                   "ClearTargets B.rtv B.dsv 0 1 0",
                                   "ClearTargets FB.rtv FB.dsv 0 1 0",
                                   "SetRenderTarget B.rtv B.dsv",
                                   CANVAS_VIEWPORT,
                               }));
        // BeginFrame flips the parity each time. The first frame turns it to true and the second
        // frame below turns it back to false.
        EXPECT_TRUE(Graph().GetAccumulationParity());
        EXPECT_TRUE(Graph().IsAccumulationCleared());
        EXPECT_FALSE(Graph().IsAccumulationWritten());

        // Later frames clear the ping-pong pair and the frame buffer every time.
        Graph().BeginFrame();
        const CallLog second = TakeCalls();
        // X and Y are left out of the sum, because the first frame has cleared them and no pass
        // has written them since.
        EXPECT_EQ(CountClears(second, "A") + CountClears(second, "B") + CountClears(second, "FB"), 3u);
        EXPECT_FALSE(Graph().GetAccumulationParity());
    }

    // A clear of X and Y is due at BeginFrame when the pair is not marked as cleared and the last
    // frame did not write history. Clearing right after a history write would wipe out what the
    // next frame is to read.
    TEST_F(RenderGraph, TheAccumulationPairIsClearedOnceAfterEachFrameWithoutAHistoryWrite)
    {
        struct SFrame
        {
            const char* m_szName;
            bool m_bClearsAccumulation; // at this frame's BeginFrame
            bool m_bWritesHistory;      // during the frame
        };
        // The rows are one continuous run. Frame 2 writes history, which takes away the cleared
        // mark; frame 3 spares the pair because of that write and writes nothing itself; so frame
        // 4 clears it, and frame 5 finds it clean.
        const SFrame frames[] = {
            {"first frame: nothing cleared since start-up", true, false},
            {"cleared already, nothing written since", false, true},
            {"history written in the last frame", false, false},
            {"no history write in the last frame", true, false},
            {"still clean", false, false},
            {"still clean, then written", false, true},
            {"written again", false, true},
            {"after the last write", false, false},
            {"clean again", true, false},
        };
        // All rows share one graph and depend on the marks left by the row before, so they can't
        // be reordered or run alone.
        for (const SFrame& frame : frames)
        {
            SCOPED_TRACE(frame.m_szName);
            Graph().BeginFrame();
            const CallLog calls = TakeCalls();
            EXPECT_EQ(CountClears(calls, "X"), frame.m_bClearsAccumulation ? 1u : 0u);
            EXPECT_EQ(CountClears(calls, "Y"), frame.m_bClearsAccumulation ? 1u : 0u);
            // A colour pass runs in every frame to show that it leaves the accumulation marks
            // alone; only the history pass below changes them.
            Graph().PreparePass(false, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR});
            if (frame.m_bWritesHistory)
            {
                // History can be read and written in the same pass, because the parity gives it
                // one target of the pair to write and the other to read.
                Graph().PreparePass(false, {RENDER_GRAPH_HISTORY}, {RENDER_GRAPH_COLOR, RENDER_GRAPH_HISTORY});
                EXPECT_TRUE(Graph().IsAccumulationWritten());
                EXPECT_FALSE(Graph().IsAccumulationCleared());
            }
            Graph().PreparePass(false, {RENDER_GRAPH_BACKBUFFER}, {RENDER_GRAPH_FINAL});
        }
    }

    // The arguments of one PreparePass call.
    struct SPassCodes
    {
        // When set, the pass flips the selector before it binds anything.
        bool m_bPingPong;
        std::vector<int> m_Outputs;
        // The position in this list is the register: with {7, COLOR} the unknown code 7 leaves
        // register 0 unbound and the colour view still goes to register 1.
        std::vector<int> m_Inputs;
    };

    struct SPreparePassCase
    {
        // Also serves as the name of the test instance, so it may hold only letters, digits and
        // underscores and must be unique in the table.
        const char* m_szName;
        std::vector<SPassCodes> m_Passes; // after a BeginFrame: selector 0, parity 1 (writes X, reads Y)
        // Covers only the last pass; the passes before it just set up the state.
        CallLog m_LastPassCalls;
        // Rows that leave this out expect the last pass to report nothing.
        bool m_bReportsAssertion = false;
    };

    // The test framework finds this function through the type of its argument and prints the row's
    // name on a failure instead of the bytes of the struct.
    void PrintTo(const SPreparePassCase& row, std::ostream* out) { *out << row.m_szName; }

    // Short forms of the pass codes for the table below.
    const int COLOR = RENDER_GRAPH_COLOR;
    const int HISTORY = RENDER_GRAPH_HISTORY;
    const int BACKBUFFER = RENDER_GRAPH_BACKBUFFER;
    const int FINAL = RENDER_GRAPH_FINAL;

    // Joins the fixture with the table, so each row gets a newly built graph and no selector or
    // parity leaks from one row to the next.
    class PreparePass : public RenderGraph, public ::testing::WithParamInterface<SPreparePassCase>
    {
    };

    // With selector 0 a colour pass writes B and reads A, and a flip swaps the two. With parity 1
    // history writes X and reads Y. What COLOR reads also depends on the pass before: after a
    // history pass it is Y, the accumulation target that is not being written in this frame.
    TEST_P(PreparePass, BindsTheTargetsTheCodesName)
    {
        const SPreparePassCase& row = GetParam();
        Graph().BeginFrame();
        // The expected lines in the table hold only for this starting state, so the test stops
        // here if it differs.
        ASSERT_FALSE(Graph().GetPingPongSelector());
        ASSERT_TRUE(Graph().GetAccumulationParity());
        // Runs every pass but the last; for a row with a single pass the loop body does not run.
        for (size_t i = 0; i + 1 < row.m_Passes.size(); ++i)
            Graph().PreparePass(row.m_Passes[i].m_bPingPong, row.m_Passes[i].m_Outputs, row.m_Passes[i].m_Inputs);
        // Called only to empty the record, so that the comparison below sees the last pass alone.
        TakeCalls();

        // Created after the earlier passes, so only assertions from the last pass are counted.
        CAssertionCapture capture;
        const SPassCodes& last = row.m_Passes.back();
        Graph().PreparePass(last.m_bPingPong, last.m_Outputs, last.m_Inputs);
        EXPECT_EQ(TakeCalls(), row.m_LastPassCalls);
        // Compares only whether something was reported, not how often.
        EXPECT_EQ(capture.GetCount() != 0, row.m_bReportsAssertion);
    }

    // clang-format off
    INSTANTIATE_TEST_SUITE_P(
        RenderGraph, PreparePass,
        ::testing::Values(
            SPreparePassCase{"ColourPassWritesBAndReadsA",
                             {{false, {COLOR}, {COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"PingPongPassFlipsBeforeBinding",
                             {{true, {COLOR}, {COLOR}}},
                             {"SetRenderTarget A.rtv A.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 B.srv 0"}},
            SPreparePassCase{"SecondPingPongPassReadsWhatTheFirstWrote",
                             {{true, {COLOR}, {COLOR}}, {true, {COLOR}, {COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"HistoryWritesThisFramesAccumulationTarget",
                             {{false, {HISTORY}, {HISTORY}}},
                             {"SetRenderTarget X.rtv X.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 Y.srv 0"}},
            SPreparePassCase{"ColourAfterHistoryReadsThePreviousFramesAccumulation",
                             {{false, {HISTORY}, {COLOR}}, {false, {COLOR}, {COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 Y.srv 0"}},
            SPreparePassCase{"HistoryAndColourInputsTakeRegistersZeroAndOne",
                             {{false, {COLOR}, {HISTORY, COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 Y.srv 0", "SetShaderResource 4 A.srv 1"}},
            // The present viewport (the window's size until a present sets the rectangle), so that a
            // present technique whose earlier passes drew into the canvas still lands in the rectangle.
            SPreparePassCase{"BackBufferTakesThePresentViewportAndFinalReadsLikeColour",
                             {{false, {COLOR}, {}}, {false, {BACKBUFFER}, {FINAL}}},
                             {"SetRenderTarget FB.rtv FB.dsv", "SetViewport 0 0 1920 1080", "SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"UnknownInputCodeSkipsItsRegister",
                             {{false, {COLOR}, {7, COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 A.srv 1"}},
            SPreparePassCase{"UnknownOutputCodeBindsNothing",
                             {{false, {9}, {COLOR}}},
                             {"SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"OnlyTheFirstOutputCodeCounts",
                             {{false, {HISTORY, COLOR}, {}}},
                             {"SetRenderTarget X.rtv X.dsv", CANVAS_VIEWPORT}},
            // WRITES of no known word: reported when the technique is read, not at every frame.
            SPreparePassCase{"PassWithoutOutputCodeBindsNoTarget",
                             {{false, {}, {COLOR}}},
                             {"SetShaderResource 4 A.srv 0"},
                             false}),
        [](const ::testing::TestParamInfo<SPreparePassCase>& info) { return std::string(info.param.m_szName); });
    // clang-format on

    TEST_F(RenderGraph, PassesLeaveTheirOutputCodeAndAccumulationMarks)
    {
        Graph().BeginFrame();
        Graph().PreparePass(false, {RENDER_GRAPH_HISTORY}, {RENDER_GRAPH_COLOR});
        // The last output code is state that later passes depend on, since it decides which view a
        // COLOR input reads.
        EXPECT_EQ(Graph().GetLastOutputCode(), RENDER_GRAPH_HISTORY);
        EXPECT_TRUE(Graph().IsAccumulationWritten());
        EXPECT_FALSE(Graph().IsAccumulationCleared());
        {
            CAssertionCapture capture;
            Graph().PreparePass(false, {}, {});
            EXPECT_EQ(Graph().GetLastOutputCode(), RENDER_GRAPH_HISTORY) << "a pass without output keeps the last code";
        }
        Graph().PreparePass(false, {RENDER_GRAPH_BACKBUFFER}, {});
        EXPECT_EQ(Graph().GetLastOutputCode(), RENDER_GRAPH_BACKBUFFER);
    }

    TEST_F(RenderGraph, AnOddNumberOfPingPongPassesMakesTheNextFrameBindA)
    {
        Graph().BeginFrame();
        // Three flips take the selector from false to true, false and true again, so the frame
        // ends on the opposite side from where it began.
        for (int i = 0; i < 3; ++i)
            Graph().PreparePass(true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR});
        EXPECT_TRUE(Graph().GetPingPongSelector());
        TakeCalls();
        Graph().BeginFrame();
        const CallLog calls = TakeCalls();
        // Stops on a record that is too short; the index size() - 2 would otherwise wrap round to
        // a huge number.
        ASSERT_GE(calls.size(), 2u);
        // Only the last two lines are checked, because the clears come before them and have their
        // own test.
        EXPECT_EQ(calls[calls.size() - 2], "SetRenderTarget A.rtv A.dsv");
        EXPECT_EQ(calls.back(), CANVAS_VIEWPORT);
        EXPECT_TRUE(Graph().GetPingPongSelector()) << "BeginFrame does not reset the selector";
    }

    // After Release the graph has no sets, and the frame methods must return quietly without
    // touching the device or reporting an assertion. A caller may therefore go on running frames
    // after a release.
    TEST_F(RenderGraph, ReleaseEmptiesTheGraphAndLaterFramesDoNothing)
    {
        m_Output.Release();
        EXPECT_FALSE(Graph().IsInitialized());
        EXPECT_EQ(Graph().GetPingPongA(), nullptr);
        EXPECT_EQ(Graph().GetFrameBuffer(), nullptr);
        CAssertionCapture capture;
        Graph().BeginFrame();
        Graph().PreparePass(true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR});
        Graph().ClearAccumulation();
        // The record was last emptied in SetUp, so this also shows that Release itself made no
        // recorded call.
        EXPECT_TRUE(TakeCalls().empty());
        EXPECT_EQ(capture.GetCount(), 0u);
    }

    TEST_F(RenderGraph, ASecondInitializeReplacesTheSets)
    {
        // The first sets are freed (the leak checker of the sanitized build
        // would report them otherwise).
        m_Output.Initialize(SApplicationSettings(), 320, 200);
        ASSERT_NE(Graph().GetPingPongA(), nullptr);
        // The canvas targets take the new size, while the frame buffer stays at the 1280 of the
        // chain, which has not changed.
        EXPECT_EQ(Graph().GetPingPongA()->GetTexture(0)->GetWidth(), 320u);
        EXPECT_EQ(Graph().GetFrameBuffer()->GetTexture(0)->GetWidth(), WINDOW_WIDTH);
    }

    // Textures, views and viewports that log their own deletion, so the order
    // in which the graph lets go of its sets can be read.
    class CDeletionLog
    {
    public:
        // The logging objects hold a reference to this log and write to it from their destructors,
        // so it must outlive them all.
        void Add(const std::string& line) { m_Lines.push_back(line); }
        const CallLog& Get() const { return m_Lines; }

    private:
        CallLog m_Lines;
    };

    // A texture without pixels: it has a size, a kind and a name, which is enough for the graph to
    // build its sets from it.
    class CLoggedTexture : public CTexture2D
    {
    public:
        CLoggedTexture(CDeletionLog& log, std::string name, uint32_t uiWidth, uint32_t uiHeight, int iKind)
            : CTexture2D(uiWidth, uiHeight, iKind, TEXTURE_FORMAT_R8G8B8A8_UNORM), m_Log(log), m_Name(std::move(name))
        {
        }
        // The body of a derived destructor runs before that of its base, so the entry is made as
        // soon as the deletion begins.
        ~CLoggedTexture() override { m_Log.Add("~" + m_Name); }

        // The methods from here to GetTexel16 only fill in the abstract interface. Lock returns
        // false and the mapped data is null, so nothing can read or write texels through this
        // class.
        bool IsCube() const override { return false; }
        bool Lock() override { return false; }
        void Unlock() override {}
        void* GetMappedData() const override { return nullptr; }
        uint32_t GetRowPitch() const override { return 0; }
        void SetTexel16(uint32_t, uint32_t, uint16_t) override {}
        void SetTexel32(uint32_t, uint32_t, uint32_t) override {}
        uint32_t GetTexel32(uint32_t, uint32_t) const override { return 0; }
        uint16_t GetTexel16(uint32_t, uint32_t) const override { return 0; }

        const std::string& GetLogName() const { return m_Name; }

    private:
        CDeletionLog& m_Log;
        std::string m_Name;
    };

    // Adds the log entry to a view or viewport type. The owner deletes it through a pointer to
    // TBase, which reaches this destructor only if the one in TBase is virtual; the word override
    // makes the compiler insist on that.
    template <class TBase>
    class CLogged : public TBase
    {
    public:
        // The arguments after the name go on to the constructor of TBase. The cast does the work
        // of std::forward and keeps temporaries movable.
        template <class... TArgs>
        CLogged(CDeletionLog& log, std::string name, TArgs&&... args) : TBase(static_cast<TArgs&&>(args)...), m_Log(log), m_Name(std::move(name))
        {
        }
        ~CLogged() override { m_Log.Add("~" + m_Name); }

    private:
        CDeletionLog& m_Log;
        std::string m_Name;
    };

    // Names each colour texture after its set, in the order the graph builds
    // them (A, B, X, Y, then the frame buffer), and everything made from it
    // after the texture.
    class CDeletionLoggingDevice : public CRecordingGraphicsDevice
    {
    public:
        using CRecordingGraphicsDevice::CreateDepthStencilView;
        using CRecordingGraphicsDevice::CreateRenderTargetView;
        using CRecordingGraphicsDevice::CreateShaderResourceView;
        using CRecordingGraphicsDevice::CreateViewport;

        CTexture2D* CreateRenderTargetTexture(uint32_t uiWidth, uint32_t uiHeight, int32_t /*iFormat*/) override
        {
            return NewColour(uiWidth, uiHeight);
        }
        CTexture2D* CreateBackBufferTexture(CSwapChain* pSwapChain) override
        {
            // The frame buffer texture gets its size from the chain, in the same way as the checks
            // above expect.
            return NewColour(pSwapChain->GetBackBufferWidth(), pSwapChain->GetBackBufferHeight());
        }
        CTexture2D* CreateDepthTexture(uint32_t uiWidth, uint32_t uiHeight, bool, uint32_t) override
        {
            // The depth texture takes the name of the colour texture made just before it. If a set
            // built its depth buffer first, the entry would carry the name of the previous set.
            return new CLoggedTexture(m_Log, m_Current + ".depth", uiWidth, uiHeight, TEXTURE_KIND_DEPTH);
        }
        // An override hides the other overloads of the same name in the base class; the using
        // declarations above keep them callable on this type.
        CRenderTargetView* CreateRenderTargetView(CTexture2D* /*pTexture*/) override
        {
            return new CLogged<CRenderTargetView>(m_Log, m_Current + ".rtv");
        }
        CShaderResourceView* CreateShaderResourceView(CTexture2D* pTexture) override
        {
            return new CLogged<CShaderResourceView>(m_Log, m_Current + ".srv", pTexture);
        }
        CDepthStencilView* CreateDepthStencilView(CTexture2D* /*pTexture*/) override
        {
            return new CLogged<CDepthStencilView>(m_Log, m_Current + ".dsv");
        }
        CViewport* CreateViewport(uint32_t uiWidth, uint32_t uiHeight) override
        {
            // The sizes arrive as integers and are cast to the floats that the viewport takes.
            return new CLogged<CViewport>(m_Log, m_Current + ".viewport", static_cast<float>(uiWidth), static_cast<float>(uiHeight));
        }

        CDeletionLog m_Log;

    private:
        // Each colour texture starts a new set: it moves m_Current to the next name, which
        // everything made afterwards then uses. The first call gives "A" and the fifth gives "FB".
        CTexture2D* NewColour(uint32_t uiWidth, uint32_t uiHeight)
        {
            static const char* const NAMES[] = {"A", "B", "X", "Y", "FB"};
            // A sixth colour texture is called "extra" instead of reading past the end of the
            // table, so an unexpected one shows up as a wrong name in the log.
            m_Current = m_uiSets < std::size(NAMES) ? NAMES[m_uiSets] : "extra";
            ++m_uiSets;
            return new CLoggedTexture(m_Log, m_Current + ".colour", uiWidth, uiHeight, TEXTURE_KIND_RENDER_TARGET);
        }

        // The name for anything made before the first colour texture, which is how the present
        // viewport becomes "output.viewport".
        std::string m_Current = "output";
        size_t m_uiSets = 0;
    };

    TEST(RenderGraphRelease, FrameBufferThenYXBAEachColourTargetFirst)
    {
        CDeletionLoggingDevice device;
        CRenderOutput output;
        // The device is declared before the output, so its log still exists when the output is
        // destroyed at the end of the test.
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);
        {
            CAssertionCapture capture;
            output.Release();
            EXPECT_EQ(capture.GetCount(), 0u) << "every set was released before its deletion";
        }
        CallLog expected;
        // The sets go in the reverse of their building order. Within a set the views go before the
        // texture they belong to, the colour part before the depth part, and the viewport last.
        for (const std::string set : {"FB", "Y", "X", "B", "A"})
        {
            expected.push_back("~" + set + ".rtv");
            if (set != "FB")
                expected.push_back("~" + set + ".srv");
            expected.push_back("~" + set + ".colour");
            expected.push_back("~" + set + ".dsv");
            expected.push_back("~" + set + ".depth");
            expected.push_back("~" + set + ".viewport");
        }
        // The comparison covers the whole log, so it also shows that Release leaves the present
        // viewport alone: no "~output.viewport" may appear yet.
        EXPECT_EQ(device.m_Log.Get(), expected);
        output.DestroySwapChain();
    }

    TEST(RenderGraphRelease, DestroyingTheSwapChainReleasesTheGraphFirst)
    {
        CDeletionLoggingDevice device;
        CRenderOutput output;
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);
        // Called without a Release before it, so the graph has to be released from inside this
        // call.
        output.DestroySwapChain();
        EXPECT_FALSE(output.GetRenderGraph().IsInitialized());
        // The 29 entries are six for each of the four canvas sets and five for the frame buffer,
        // which has no shader resource view: 4 * 6 + 5. The present viewport adds one more.
        EXPECT_EQ(device.m_Log.Get().size(), 29u + 1u) << "the five sets, then the present viewport";
        EXPECT_EQ(device.m_Log.Get().back(), "~output.viewport");
    }

    // --- One set ------------------------------------------------------------------------------------------------

    TEST(RenderResource, ANewSetIsEmpty)
    {
        CRenderResource set;
        EXPECT_EQ(set.ResourceCount(), 0u);
        EXPECT_FALSE(set.IsFrameBuffer());
        // Looks at every entry up to the limit, as an empty set must give null for each of them
        // and not only for the first.
        for (uint32_t i = 0; i < MAX_RENDER_TARGETS; ++i)
        {
            EXPECT_EQ(set.GetOwned(i), CRenderResource::OWNED_EMPTY) << i;
            EXPECT_EQ(set.GetRenderTargetView(i), nullptr) << i;
            EXPECT_EQ(set.GetShaderResourceView(i), nullptr) << i;
        }
        EXPECT_EQ(set.GetDepthStencilView(), nullptr);
        EXPECT_EQ(set.GetViewport(), nullptr);
    }

    TEST(RenderResource, ANinthTargetIsReportedAndFreedInsteadOfWrittenPastTheEnd)
    {
        CRecordingGraphicsDevice device;
        CRenderResource set;
        // Fills every entry first. A null shader resource view is accepted, as for a target that
        // no pass reads.
        for (uint32_t i = 0; i < MAX_RENDER_TARGETS; ++i)
            set.AddRenderTarget(device.CreateRenderTargetTexture(4, 4, 28), new CRenderTargetView(), nullptr, false);
        EXPECT_EQ(set.ResourceCount(), MAX_RENDER_TARGETS);

        CAssertionCapture capture;
        // The set takes over the three objects even when it has no room for them, so the caller
        // must not delete them after the report.
        set.AddRenderTarget(device.CreateRenderTargetTexture(4, 4, 28), new CRenderTargetView(), new CShaderResourceView(), false);
        // The assertion is recognised by the text of its condition, so rewording that condition in
        // the code under test breaks this check and the similar ones below.
        EXPECT_TRUE(capture.HasExpression("m_uiRenderTargetCount < MAX_RENDER_TARGETS"));
        EXPECT_EQ(set.ResourceCount(), MAX_RENDER_TARGETS);
        // A filled set must be released before it is destroyed, otherwise its destructor reports
        // an assertion.
        set.Release();
    }

    TEST(RenderResource, AnIndexPastTheLastEntryGivesNullViews)
    {
        CRenderResource set;
        CAssertionCapture capture;
        // The first index is the smallest one out of range, which would catch a check written with
        // <= instead of <. The second lies far beyond the end.
        EXPECT_EQ(set.GetRenderTargetView(MAX_RENDER_TARGETS), nullptr);
        EXPECT_EQ(set.GetShaderResourceView(MAX_RENDER_TARGETS + 100), nullptr);
        // Each of the two calls must report once, so neither getter may skip the check.
        EXPECT_EQ(capture.GetCount(), 2u);
        EXPECT_TRUE(capture.HasExpression("uiIndex < MAX_RENDER_TARGETS"));
    }

    TEST(RenderResource, SettingTheDepthBufferOrViewportTwiceIsReportedAndReplaces)
    {
        CRecordingGraphicsDevice device;
        CRenderResource set;
        // The first setting happens before the capture starts, so the reports below come from the
        // second setting.
        set.SetDepthStencil(device.CreateDepthTexture(4, 4, false, 0), new CDepthStencilView());
        set.SetViewport(new CViewport(4, 4));

        CAssertionCapture capture;
        CDepthStencilView* pView = new CDepthStencilView();
        set.SetDepthStencil(device.CreateDepthTexture(8, 8, false, 0), pView);
        set.SetViewport(new CViewport(8, 8));
        // The texture and its view are checked separately, so one repeated SetDepthStencil call
        // gives two reports.
        EXPECT_TRUE(capture.HasExpression("m_pDepthStencilTexture == nullptr"));
        EXPECT_TRUE(capture.HasExpression("m_pDepthStencilView == nullptr"));
        EXPECT_TRUE(capture.HasExpression("m_pViewport == nullptr"));
        // The new objects must win: the view is compared by address, and the size has to be 8 and
        // not the 4 of the first setting.
        EXPECT_EQ(set.GetDepthStencilView(), pView);
        EXPECT_EQ(set.GetDepthStencilTexture()->GetWidth(), 8u);
        EXPECT_EQ(set.GetViewport()->GetWidth(), 8.0f);
    }

    TEST(RenderResource, DeletingASetThatWasNotReleasedIsReportedAndFreesItsTargets)
    {
        CRecordingGraphicsDevice device;
        // Declared outside the inner block, so it is still collecting when the set's destructor
        // runs at the end of that block.
        CAssertionCapture capture;
        {
            CRenderResource set;
            set.AddRenderTarget(device.CreateRenderTargetTexture(4, 4, 28), new CRenderTargetView(), new CShaderResourceView(), false);
        }
        // The destructor checks each of the three pointers of an entry on its own, so all three
        // conditions have to appear.
        EXPECT_TRUE(capture.HasExpression("Texture == nullptr"));
        EXPECT_TRUE(capture.HasExpression("RenderTargetView == nullptr"));
        EXPECT_TRUE(capture.HasExpression("ShaderResourceView == nullptr"));
    }

    TEST(RenderResource, AnUnknownSetTypeIsReportedAndLeavesTheSetEmpty)
    {
        CRecordingGraphicsDevice device;
        CRenderOutput output;
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        CRenderResource set;
        CAssertionCapture capture;
        // The value 2 matches neither of the two types that the condition below accepts, so the
        // function has no branch that could build something.
        CreateRenderResourceOfType(static_cast<ERenderTargetType>(2), output, set);
        EXPECT_TRUE(capture.HasExpression("RenderTargetType == ERenderTargetType::Offscreen || RenderTargetType == ERenderTargetType::FrameBuffer"));
        EXPECT_EQ(set.ResourceCount(), 0u);
        EXPECT_EQ(set.GetDepthStencilView(), nullptr);
    }

    TEST(RenderResource, WithoutATextureNothingIsBuiltAndNothingLeaks)
    {
        CRecordingGraphicsDevice device;
        CRenderResource set;
        CAssertionCapture capture;
        // The shader resource view is handed over although there is no texture, so the function
        // has to free it. The checks below see only that the set stayed empty; a view left behind
        // would show up only in a leak checker.
        BuildRenderResource(device, nullptr, new CShaderResourceView(), false, set);
        EXPECT_TRUE(capture.HasExpression("pTexture != nullptr"));
        EXPECT_EQ(set.ResourceCount(), 0u);
        EXPECT_EQ(set.GetViewport(), nullptr);
    }
}
