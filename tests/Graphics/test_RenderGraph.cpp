#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Viewport.h"
#include "Assets/kv_Geometry.h"
#include "Core/kv_Assert.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_View.h"

#include <gtest/gtest.h>

#include <cstring>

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

    // Canvas and window differ in size and in shape, so a mix-up of the two shows in the record.
    // Doubling 640x360 fills the window's width at 1280x720 and leaves 1024 - 720 = 304 rows over,
    // which the letterbox case uses.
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
        // Runs in a fixed order: the swap chain brings the device, Initialize builds the sets, the
        // views get their names, and the record is emptied last so that no test sees the start-up
        // calls.
        void SetUp() override
        {
            // An ASSERT that fails in SetUp makes gtest skip the test body, so the bodies can use
            // the sets without checking them for null.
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
                m_Names[m_Device.GetLabel(pSet->GetRenderTargetView(0))] = std::string(szName) + ".rtv";
                // The frame buffer has no shader resource view, so this entry exists just for the
                // off-screen sets.
                if (pSet->GetShaderResourceView(0) != nullptr)
                    m_Names[m_Device.GetLabel(pSet->GetShaderResourceView(0))] = std::string(szName) + ".srv";
            }
            NameDepthViews();
            m_Device.ClearCalls();
        }

        // Depth buffers come when a draw first needs one: names them as they come.
        void NameDepthViews()
        {
            // The sets are fetched again on each call, because the graph gives null for them after
            // a release and TakeCalls still has to work then.
            const std::pair<const char*, CRenderResource*> sets[] = {
                {"A", Graph().GetPingPongA()},     {"B", Graph().GetPingPongB()},     {"X", Graph().GetAccumulationX()},
                {"Y", Graph().GetAccumulationY()}, {"FB", Graph().GetFrameBuffer()},
            };
            for (const auto& [szName, pSet] : sets)
                if (pSet != nullptr && pSet->GetDepthStencilView() != nullptr)
                    m_Names[m_Device.GetLabel(pSet->GetDepthStencilView())] = std::string(szName) + ".dsv";
        }

        // A test may have released the output itself already; the second Release has to find
        // nothing left to do.
        void TearDown() override { m_Output.Release(); }

        CRenderGraphResourceManager& Graph() { return m_Output.GetRenderGraph(); }

        // The device's record since the last call, with the sets' views by name.
        CallLog TakeCalls()
        {
            // Has to run before the lines are translated: a depth view created since the last take
            // would otherwise appear under its raw label.
            NameDepthViews();
            CallLog calls;
            // Rebuilds each line word by word, swapping known view labels for set names and
            // leaving other words as they are. Words are joined by single blanks, so expected
            // lines must be spaced the same way.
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
            // Emptying the record here makes successive takes disjoint. Tests also call TakeCalls
            // and drop the result, to discard the calls of their preparation.
            m_Device.ClearCalls();
            return calls;
        }

        // How many clears of one set a record holds.
        static size_t CountClears(const CallLog& calls, const std::string& set)
        {
            size_t uiCount = 0;
            for (const std::string& line : calls)
                if (line == "ClearRenderTarget " + set + ".rtv 0")
                    ++uiCount;
            return uiCount;
        }

        // Declared before the output, so it is destroyed after it: the output goes on using the
        // device through the pointer handed to UseSwapChain.
        CRecordingGraphicsDevice m_Device;
        CRenderOutput m_Output;
        // Maps a device label to a name such as "A.rtv". The lookup is made per word, so it relies
        // on labels without blanks.
        std::map<std::string, std::string> m_Names;
    };

    // The numbers repeat CANVAS_WIDTH and CANVAS_HEIGHT as text; change them together.
    const std::string CANVAS_VIEWPORT = "SetViewport 0 0 640 360";

    // Checks each set's size, format, ownership and views against one row. The rows hold plain
    // pointers into the graph, which stay good as long as nothing releases or initializes it again
    // during the test.
    TEST_F(RenderGraph, InitializeBuildsFourCanvasTargetsAndTheBackBufferSet)
    {
        struct SExpectedSet
        {
            const char* m_szName;
            CRenderResource* m_pSet;
            uint32_t m_uiWidth;
            uint32_t m_uiHeight;
            bool m_bFrameBuffer;
            bool m_bDepth; // scenes draw into the ping-pong pair only
        };
        const SExpectedSet rows[] = {
            {"A", Graph().GetPingPongA(), CANVAS_WIDTH, CANVAS_HEIGHT, false, true},
            {"B", Graph().GetPingPongB(), CANVAS_WIDTH, CANVAS_HEIGHT, false, true},
            {"X", Graph().GetAccumulationX(), CANVAS_WIDTH, CANVAS_HEIGHT, false, false},
            {"Y", Graph().GetAccumulationY(), CANVAS_WIDTH, CANVAS_HEIGHT, false, false},
            {"FB", Graph().GetFrameBuffer(), WINDOW_WIDTH, WINDOW_HEIGHT, true, false},
        };
        for (const SExpectedSet& row : rows)
        {
            SCOPED_TRACE(row.m_szName);
            const CRenderResource& set = *row.m_pSet;
            EXPECT_EQ(set.ResourceCount(), 1u);
            EXPECT_EQ(set.IsFrameBuffer(), row.m_bFrameBuffer);
            EXPECT_EQ(set.GetOwned(0), row.m_bFrameBuffer ? CRenderResource::OWNED_BACK_BUFFER : CRenderResource::OWNED_OFFSCREEN);
            // Entry 1 is the first one past the single target, so this shows that no second entry
            // was filled.
            EXPECT_EQ(set.GetOwned(1), CRenderResource::OWNED_EMPTY);
            // Asserted rather than expected, since the following lines dereference the texture. A
            // null here ends the test instead of crashing it.
            ASSERT_NE(set.GetTexture(0), nullptr);
            EXPECT_EQ(set.GetTexture(0)->GetWidth(), row.m_uiWidth);
            EXPECT_EQ(set.GetTexture(0)->GetHeight(), row.m_uiHeight);
            EXPECT_EQ(set.GetTexture(0)->GetFormat(), TEXTURE_FORMAT_R8G8B8A8_UNORM);
            EXPECT_EQ(set.GetTexture(0)->GetTextureKind(), TEXTURE_KIND_RENDER_TARGET);
            EXPECT_NE(set.GetRenderTargetView(0), nullptr);
            // Only off-screen targets are read by passes.
            EXPECT_EQ(set.GetShaderResourceView(0) != nullptr, !row.m_bFrameBuffer);
            // Checked in both directions: A and B must have a depth view already, while X, Y and
            // the frame buffer must not have one before a draw asks for it.
            EXPECT_EQ(set.GetDepthStencilView() != nullptr, row.m_bDepth);
            if (row.m_bDepth)
            {
                ASSERT_NE(set.GetDepthStencilTexture(), nullptr);
                EXPECT_EQ(set.GetDepthStencilTexture()->GetWidth(), row.m_uiWidth);
                EXPECT_EQ(set.GetDepthStencilTexture()->GetHeight(), row.m_uiHeight);
                EXPECT_EQ(set.GetDepthStencilTexture()->GetTextureKind(), TEXTURE_KIND_DEPTH);
            }
            ASSERT_NE(set.GetViewport(), nullptr);
            EXPECT_EQ(set.GetViewport()->GetWidth(), static_cast<float>(row.m_uiWidth));
            EXPECT_EQ(set.GetViewport()->GetHeight(), static_cast<float>(row.m_uiHeight));
        }
    }

    // Works without the fixture, whose SetUp empties the record at the end and so loses the very
    // calls checked here.
    TEST(RenderGraphInitialize, BuildsTheSetsInOrderThenClearsTheAccumulationPair)
    {
        CRecordingGraphicsDevice device;
        CRenderOutput output;
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        // Drops what attaching the swap chain recorded, leaving just the calls of Initialize.
        device.ClearCalls();
        output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);

        CallLog creations;
        CallLog clears;
        for (const std::string& line : device.GetCalls())
        {
            // A line without arguments, such as "CreateBackBufferTexture", has no blank: find then
            // gives npos and substr keeps the whole line, so it is still recognised.
            const std::string operation = line.substr(0, line.find(' '));
            if (operation == "ClearRenderTarget")
                clears.push_back(line);
            else if (operation == "CreateRenderTargetTexture" || operation == "CreateBackBufferTexture" || operation == "CreateDepthTexture")
                creations.push_back(line);
        }
        // The order tells the sets apart, as the lines carry no names: A and B each with a depth
        // texture right after the colour one, then X and Y without depth, then the back buffer.
        EXPECT_EQ(creations, (CallLog{
                                 "CreateRenderTargetTexture 640 360 28", "CreateDepthTexture 640 360 false 0",
                                 "CreateRenderTargetTexture 640 360 28", "CreateDepthTexture 640 360 false 0",
                                 "CreateRenderTargetTexture 640 360 28",
                                 "CreateRenderTargetTexture 640 360 28",
                                 "CreateBackBufferTexture",
                             }));
        CRenderGraphResourceManager& graph = output.GetRenderGraph();
        // Uses the device's own labels, because the naming table belongs to the fixture.
        const auto clearOf = [&](CRenderResource* pSet) { return "ClearRenderTarget " + device.GetLabel(pSet->GetRenderTargetView(0)) + " 0"; };
        EXPECT_EQ(clears, (CallLog{clearOf(graph.GetAccumulationX()), clearOf(graph.GetAccumulationY())}));
        EXPECT_EQ(device.GetCalls().back(), clears.back()) << "the clears come last";
    }

    // A, B and the frame buffer are not cleared at the start of a frame. They are marked as owing
    // a clear, which is paid when a read or a draw needs it, so the first record holds clears of X
    // and Y alone.
    TEST_F(RenderGraph, BeginFrameLeavesTheFrameTargetsOwingTheirClearsThenBindsTheWriteTarget)
    {
        Graph().BeginFrame();
        EXPECT_EQ(TakeCalls(), (CallLog{
                                   "ClearRenderTarget X.rtv 0",
                                   "ClearRenderTarget Y.rtv 0",
                                   "SetRenderTarget B.rtv B.dsv",
                                   CANVAS_VIEWPORT,
                               }));
        // The parity flips at each BeginFrame: true after the first one and false after the
        // second, as the end of this test checks.
        EXPECT_TRUE(Graph().GetAccumulationParity());
        EXPECT_TRUE(Graph().IsAccumulationCleared());
        EXPECT_FALSE(Graph().IsAccumulationWritten());
        for (CRenderResource* pSet : {Graph().GetPingPongA(), Graph().GetPingPongB(), Graph().GetFrameBuffer()})
        {
            EXPECT_TRUE(pSet->OwesColorClear());
            // The depth mark is set for the frame buffer too, although it has no depth buffer yet.
            // A buffer made later in the frame therefore starts out owing its clear.
            EXPECT_TRUE(pSet->OwesDepthClear());
        }

        // Later frames owe them again, whatever the last one paid.
        Graph().ResolveForReading(Graph().GetPingPongA());
        // Resolving for reading pays the colour clear at once, which gives the "ClearRenderTarget
        // A.rtv 0" line taken below.
        EXPECT_FALSE(Graph().GetPingPongA()->OwesColorClear());
        Graph().BeginFrame();
        // Covers both the resolve and the second BeginFrame. X and Y are missing because the first
        // frame cleared them and no pass has written history since.
        EXPECT_EQ(TakeCalls(), (CallLog{"ClearRenderTarget A.rtv 0", "SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT}));
        EXPECT_TRUE(Graph().GetPingPongA()->OwesColorClear());
        EXPECT_FALSE(Graph().GetAccumulationParity());
    }

    // Walks the two accumulation marks through nine frames, whose rows depend on each other, so
    // their order matters. The pair is cleared at BeginFrame if the last frame wrote no history
    // and the pair is not already clean. History written in frame 2 survives the start of frame 3;
    // frame 3 writes none, so frame 4 clears, and frame 5 finds the pair clean.
    TEST_F(RenderGraph, TheAccumulationPairIsClearedOnceAfterEachFrameWithoutAHistoryWrite)
    {
        struct SFrame
        {
            const char* m_szName;
            bool m_bClearsAccumulation; // at this frame's BeginFrame
            bool m_bWritesHistory;      // during the frame
        };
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
        for (const SFrame& frame : frames)
        {
            SCOPED_TRACE(frame.m_szName);
            Graph().BeginFrame();
            // Taken before the frame's passes run, so just the clears made by BeginFrame are
            // counted.
            const CallLog calls = TakeCalls();
            EXPECT_EQ(CountClears(calls, "X"), frame.m_bClearsAccumulation ? 1u : 0u);
            EXPECT_EQ(CountClears(calls, "Y"), frame.m_bClearsAccumulation ? 1u : 0u);
            // A colour pass runs in each frame to show that passes without a HISTORY output leave
            // the accumulation marks alone.
            Graph().PreparePass(false, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR});
            if (frame.m_bWritesHistory)
            {
                Graph().PreparePass(false, {RENDER_GRAPH_HISTORY}, {RENDER_GRAPH_COLOR, RENDER_GRAPH_HISTORY});
                // A history write sets the written mark and takes away the cleared mark. The next
                // BeginFrame decides from these two.
                EXPECT_TRUE(Graph().IsAccumulationWritten());
                EXPECT_FALSE(Graph().IsAccumulationCleared());
            }
            Graph().PreparePass(false, {RENDER_GRAPH_BACKBUFFER}, {RENDER_GRAPH_FINAL});
        }
    }

    // The arguments of one PreparePass call, in the order it takes them.
    struct SPassCodes
    {
        bool m_bPingPong;
        std::vector<int> m_Outputs;
        std::vector<int> m_Inputs;
    };

    struct SPreparePassCase
    {
        // Also becomes the gtest name of the case, so it has to be unique in its table and made of
        // letters, digits and underscores.
        const char* m_szName;
        std::vector<SPassCodes> m_Passes; // after a BeginFrame: selector 0, parity 1 (writes X, reads Y)
        // What the last pass alone records; the passes before it serve to bring the graph into the
        // state wanted.
        CallLog m_LastPassCalls;
        bool m_bReportsAssertion = false;
    };

    // Found by gtest through argument-dependent lookup, so a failing case is shown by its name
    // instead of as raw bytes.
    void PrintTo(const SPreparePassCase& row, std::ostream* out) { *out << row.m_szName; }

    // Short forms that keep the rows of the tables below readable.
    const int COLOR = RENDER_GRAPH_COLOR;
    const int HISTORY = RENDER_GRAPH_HISTORY;
    const int BACKBUFFER = RENDER_GRAPH_BACKBUFFER;
    const int FINAL = RENDER_GRAPH_FINAL;

    // Joins the fixture with a parameter, so each row starts from a newly built graph with its
    // selector and parity at their first values.
    class PreparePass : public RenderGraph, public ::testing::WithParamInterface<SPreparePassCase>
    {
    };

    // In the rows, selector 0 means write B and read A. A pass with the ping-pong flag flips the
    // selector first, so it writes A and reads B. The owed clear of a read set appears just before
    // its SetShaderResource line, while binding a set for writing pays nothing yet.
    TEST_P(PreparePass, BindsTheTargetsTheCodesName)
    {
        const SPreparePassCase& row = GetParam();
        Graph().BeginFrame();
        // The expected lines are written for this starting state; with another selector or parity,
        // A and B or X and Y would change places.
        ASSERT_FALSE(Graph().GetPingPongSelector());
        ASSERT_TRUE(Graph().GetAccumulationParity());
        // Written as i + 1 < size so that an empty list would not wrap the unsigned count around.
        // Every row needs at least one pass all the same, since back() is called below.
        for (size_t i = 0; i + 1 < row.m_Passes.size(); ++i)
            Graph().PreparePass(row.m_Passes[i].m_bPingPong, row.m_Passes[i].m_Outputs, row.m_Passes[i].m_Inputs);
        TakeCalls();

        // Opened after the preparatory passes, so that it counts just what the last pass reports.
        CAssertionCapture capture;
        const SPassCodes& last = row.m_Passes.back();
        Graph().PreparePass(last.m_bPingPong, last.m_Outputs, last.m_Inputs);
        EXPECT_EQ(TakeCalls(), row.m_LastPassCalls);
        EXPECT_EQ(capture.GetCount() != 0, row.m_bReportsAssertion);
    }

    // clang-format off
    INSTANTIATE_TEST_SUITE_P(
        RenderGraph, PreparePass,
        ::testing::Values(
            SPreparePassCase{"ColourPassWritesBAndReadsA",
                             {{false, {COLOR}, {COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "ClearRenderTarget A.rtv 0", "SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"PingPongPassFlipsBeforeBinding",
                             {{true, {COLOR}, {COLOR}}},
                             {"SetRenderTarget A.rtv A.dsv", CANVAS_VIEWPORT, "ClearRenderTarget B.rtv 0", "SetShaderResource 4 B.srv 0"}},
            SPreparePassCase{"SecondPingPongPassReadsWhatTheFirstWrote",
                             {{true, {COLOR}, {COLOR}}, {true, {COLOR}, {COLOR}}},
                             // Nothing drew into A: it is read black.
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "ClearRenderTarget A.rtv 0", "SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"HistoryWritesThisFramesAccumulationTarget",
                             {{false, {HISTORY}, {HISTORY}}},
                             {"SetRenderTarget X.rtv null", CANVAS_VIEWPORT, "SetShaderResource 4 Y.srv 0"}},
            SPreparePassCase{"ColourAfterHistoryReadsThePreviousFramesAccumulation",
                             {{false, {HISTORY}, {COLOR}}, {false, {COLOR}, {COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 Y.srv 0"}},
            SPreparePassCase{"HistoryAndColourInputsTakeRegistersZeroAndOne",
                             {{false, {COLOR}, {HISTORY, COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "SetShaderResource 4 Y.srv 0", "ClearRenderTarget A.rtv 0",
                              "SetShaderResource 4 A.srv 1"}},
            // The present viewport (the window's size until a present sets the rectangle), so that a
            // present technique whose earlier passes drew into the canvas still lands in the rectangle.
            SPreparePassCase{"BackBufferTakesThePresentViewportAndFinalReadsLikeColour",
                             {{false, {COLOR}, {}}, {false, {BACKBUFFER}, {FINAL}}},
                             {"SetRenderTarget FB.rtv null", "SetViewport 0 0 1920 1080", "ClearRenderTarget A.rtv 0", "SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"UnknownInputCodeSkipsItsRegister",
                             {{false, {COLOR}, {7, COLOR}}},
                             {"SetRenderTarget B.rtv B.dsv", CANVAS_VIEWPORT, "ClearRenderTarget A.rtv 0", "SetShaderResource 4 A.srv 1"}},
            SPreparePassCase{"UnknownOutputCodeBindsNothing",
                             {{false, {9}, {COLOR}}},
                             {"ClearRenderTarget A.rtv 0", "SetShaderResource 4 A.srv 0"}},
            SPreparePassCase{"OnlyTheFirstOutputCodeCounts",
                             {{false, {HISTORY, COLOR}, {}}},
                             {"SetRenderTarget X.rtv null", CANVAS_VIEWPORT}},
            // WRITES of no known word: reported when the technique is read, not at every frame.
            SPreparePassCase{"PassWithoutOutputCodeBindsNoTarget",
                             {{false, {}, {COLOR}}},
                             {"ClearRenderTarget A.rtv 0", "SetShaderResource 4 A.srv 0"},
                             false}),
        [](const ::testing::TestParamInfo<SPreparePassCase>& info) { return std::string(info.param.m_szName); });
    // clang-format on

    TEST_F(RenderGraph, PassesLeaveTheirOutputCodeAndAccumulationMarks)
    {
        // A HISTORY output leaves two traces: the last output code, which makes a following COLOR
        // input read the accumulation pair, and the marks that hold back the next frame's clear.
        Graph().BeginFrame();
        Graph().PreparePass(false, {RENDER_GRAPH_HISTORY}, {RENDER_GRAPH_COLOR});
        EXPECT_EQ(Graph().GetLastOutputCode(), RENDER_GRAPH_HISTORY);
        EXPECT_TRUE(Graph().IsAccumulationWritten());
        EXPECT_FALSE(Graph().IsAccumulationCleared());
        {
            CAssertionCapture capture;
            // With an empty output list there is no code to remember. Resetting it here would
            // change what a later COLOR input reads.
            Graph().PreparePass(false, {}, {});
            EXPECT_EQ(Graph().GetLastOutputCode(), RENDER_GRAPH_HISTORY) << "a pass without output keeps the last code";
        }
        Graph().PreparePass(false, {RENDER_GRAPH_BACKBUFFER}, {});
        EXPECT_EQ(Graph().GetLastOutputCode(), RENDER_GRAPH_BACKBUFFER);
    }

    // Three flips take the selector from 0 to 1, 0 and 1. The selector carries over into the next
    // frame, where 1 means that A is the write target.
    TEST_F(RenderGraph, AnOddNumberOfPingPongPassesMakesTheNextFrameBindA)
    {
        Graph().BeginFrame();
        for (int i = 0; i < 3; ++i)
            Graph().PreparePass(true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR});
        EXPECT_TRUE(Graph().GetPingPongSelector());
        TakeCalls();
        Graph().BeginFrame();
        const CallLog calls = TakeCalls();
        // Guards the index below: size() - 2 would wrap around on a shorter record.
        ASSERT_GE(calls.size(), 2u);
        // Counted from the end, so possible clears at the start of the record do not shift the
        // lines looked at.
        EXPECT_EQ(calls[calls.size() - 2], "SetRenderTarget A.rtv A.dsv");
        EXPECT_EQ(calls.back(), CANVAS_VIEWPORT);
        EXPECT_TRUE(Graph().GetPingPongSelector()) << "BeginFrame does not reset the selector";
    }

    // Pass sequences run frame after frame, as a production's contents and the present step run them: the
    // present pass (PINGPONG, reads COLOR, writes BACKBUFFER) must read the set the frame's last colour pass
    // wrote (the frame's start binds the scene's target: with no pass, that one), whatever the selector was
    // left at; a HISTORY read sees what the previous frame's HISTORY pass wrote.
    struct SFrameSequenceCase
    {
        const char* m_szName;
        std::vector<SPassCodes> m_Passes; // before the present pass, every frame
    };

    void PrintTo(const SFrameSequenceCase& row, std::ostream* out) { *out << row.m_szName; }

    // Runs a row's passes over several frames and follows which set was written by reading the
    // record alone, without asking the graph for its selector or parity.
    class FrameSequences : public RenderGraph, public ::testing::WithParamInterface<SFrameSequenceCase>
    {
    protected:
        // The set named in the last SetRenderTarget and SetShaderResource (register 0) lines of the record.
        static std::string LastTarget(const CallLog& calls, const char* szOperation, const char* szSuffix)
        {
            std::string found;
            for (const std::string& line : calls)
                if (line.rfind(szOperation, 0) == 0 && (std::strcmp(szSuffix, ".srv") != 0 || line.compare(line.size() - 2, 2, " 0") == 0))
                {
                    std::istringstream words(line.substr(std::strlen(szOperation)));
                    std::string word;
                    while (words >> word)
                        if (word.size() > std::strlen(szSuffix) && word.compare(word.size() - std::strlen(szSuffix), std::string::npos, szSuffix) == 0)
                        {
                            found = word.substr(0, word.size() - std::strlen(szSuffix));
                            break;
                        }
                }
            return found;
        }
    };

    // Five frames pass through both parities and let the selector start frames on either side.
    // With no passes, frame 0 binds B, and the present flips to 1 and reads B; frame 1 then binds
    // A, and the present flips back to 0 and reads A.
    TEST_P(FrameSequences, ThePresentReadsWhatTheLastPassWrote)
    {
        const SFrameSequenceCase& row = GetParam();
        // Outlives the frame loop: it holds the accumulation set written in the most recent frame
        // that wrote history, and is empty until there is one.
        std::string historyWritten;
        for (int iFrame = 0; iFrame < 5; ++iFrame)
        {
            SCOPED_TRACE("frame " + std::to_string(iFrame));
            Graph().BeginFrame();
            // The target bound by BeginFrame is the starting value, so a frame without passes
            // expects the present to read that set.
            std::string colourWritten = LastTarget(TakeCalls(), "SetRenderTarget ", ".rtv");
            std::string historyThisFrame;
            for (const SPassCodes& pass : row.m_Passes)
            {
                Graph().PreparePass(pass.m_bPingPong, pass.m_Outputs, pass.m_Inputs);
                const CallLog calls = TakeCalls();
                const std::string written = LastTarget(calls, "SetRenderTarget ", ".rtv");
                // The first frame has no earlier history to compare with, so its HISTORY read is
                // not checked.
                if (!pass.m_Inputs.empty() && pass.m_Inputs[0] == HISTORY && !historyWritten.empty())
                {
                    EXPECT_EQ(LastTarget(calls, "SetShaderResource 4 ", ".srv"), historyWritten) << "the previous frame's history";
                }
                // Requires each pass in the table to have at least one output code.
                if (pass.m_Outputs[0] == HISTORY)
                    historyThisFrame = written;
                else
                    colourWritten = written;
            }
            Graph().PreparePass(true, {BACKBUFFER}, {COLOR});
            const CallLog present = TakeCalls();
            EXPECT_EQ(LastTarget(present, "SetRenderTarget ", ".rtv"), "FB");
            // After a HISTORY output a COLOR input reads the accumulation pair and not the last
            // colour target, so a row ending that way is left out of this comparison.
            if (row.m_Passes.empty() || row.m_Passes.back().m_Outputs[0] != HISTORY)
            {
                EXPECT_EQ(LastTarget(present, "SetShaderResource 4 ", ".srv"), colourWritten);
            }
            // Updated once the frame's passes are done. A second pass that reads HISTORY in the
            // same frame must still see the previous frame's set, not the one just written.
            if (!historyThisFrame.empty())
                historyWritten = historyThisFrame;
        }
    }

    // clang-format off
    INSTANTIATE_TEST_SUITE_P(
        RenderGraph, FrameSequences,
        ::testing::Values(
            SFrameSequenceCase{"IdleFramesPresentTheClearedSceneTarget", {}},
            SFrameSequenceCase{"AColourPassWithoutBuffering", {{false, {COLOR}, {COLOR}}}},
            SFrameSequenceCase{"APingPongChain", {{true, {COLOR}, {COLOR}}, {true, {COLOR}, {COLOR}}, {true, {COLOR}, {COLOR}}}},
            SFrameSequenceCase{"AnOddChainLeavesTheSelectorFlipped", {{true, {COLOR}, {COLOR}}, {true, {COLOR}, {COLOR}}}},
            SFrameSequenceCase{"HistoryReadBackTheNextFrame", {{false, {HISTORY}, {HISTORY, COLOR}}, {true, {COLOR}, {HISTORY}}}}),
        [](const ::testing::TestParamInfo<SFrameSequenceCase>& info) { return std::string(info.param.m_szName); });
    // clang-format on

    TEST_F(RenderGraph, ReleaseEmptiesTheGraphAndLaterFramesDoNothing)
    {
        // After the release the frame calls must return without touching the device or reporting
        // an assertion, even though the sets they work on are gone.
        m_Output.Release();
        EXPECT_FALSE(Graph().IsInitialized());
        EXPECT_EQ(Graph().GetPingPongA(), nullptr);
        EXPECT_EQ(Graph().GetFrameBuffer(), nullptr);
        CAssertionCapture capture;
        Graph().BeginFrame();
        Graph().PreparePass(true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR});
        Graph().ClearAccumulation();
        EXPECT_TRUE(TakeCalls().empty());
        EXPECT_EQ(capture.GetCount(), 0u);
    }

    TEST_F(RenderGraph, ASecondInitializeReplacesTheSets)
    {
        // The first sets are freed (the leak checker of the sanitized build
        // would report them otherwise).
        m_Output.Initialize(SApplicationSettings(), 320, 200);
        // Asserted because the next line goes through the pointer.
        ASSERT_NE(Graph().GetPingPongA(), nullptr);
        EXPECT_EQ(Graph().GetPingPongA()->GetTexture(0)->GetWidth(), 320u);
        // The canvas follows the new size, while the frame buffer keeps the window's size: it
        // comes from the swap chain, which was not replaced.
        EXPECT_EQ(Graph().GetFrameBuffer()->GetTexture(0)->GetWidth(), WINDOW_WIDTH);
    }

    // Textures, views and viewports that log their own deletion, so the order
    // in which the graph lets go of its sets can be read.
    class CDeletionLog
    {
    public:
        void Add(const std::string& line) { m_Lines.push_back(line); }
        const CallLog& Get() const { return m_Lines; }

    private:
        CallLog m_Lines;
    };

    // Holds no pixels: Lock fails and the mapped pointer is null. Its one purpose is to write a
    // line such as "~A.colour" when it is deleted.
    class CLoggedTexture : public CTexture2D
    {
    public:
        CLoggedTexture(CDeletionLog& log, std::string name, uint32_t uiWidth, uint32_t uiHeight, int iKind)
            : CTexture2D(uiWidth, uiHeight, iKind, TEXTURE_FORMAT_R8G8B8A8_UNORM), m_Log(log), m_Name(std::move(name))
        {
        }
        ~CLoggedTexture() override { m_Log.Add("~" + m_Name); }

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
        // A reference, so the log has to outlive the texture.
        CDeletionLog& m_Log;
        std::string m_Name;
    };

    // Adds deletion logging to a view or viewport type. The destructor is marked override, so
    // TBase needs a virtual destructor, without which deletion through a base pointer would not
    // reach the logging.
    template <class TBase>
    class CLogged : public TBase
    {
    public:
        template <class... TArgs>
        CLogged(CDeletionLog& log, std::string name, TArgs&&... args) : TBase(static_cast<TArgs&&>(args)...), m_Log(log), m_Name(std::move(name))
        {
        }
        // This body runs before the destructor of TBase, so the line is written before anything
        // the base lets go of.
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

        // Each new colour texture starts the next name, so this and the back buffer call are the
        // points where a set begins.
        CTexture2D* CreateRenderTargetTexture(uint32_t uiWidth, uint32_t uiHeight, int32_t /*iFormat*/) override
        {
            return NewColour(uiWidth, uiHeight);
        }
        CTexture2D* CreateBackBufferTexture(CSwapChain* pSwapChain) override
        {
            // The size comes from the swap chain, so the frame buffer's viewport matches the
            // window and not the canvas.
            return NewColour(pSwapChain->GetBackBufferWidth(), pSwapChain->GetBackBufferHeight());
        }
        CTexture2D* CreateDepthTexture(uint32_t uiWidth, uint32_t uiHeight, bool, uint32_t) override
        {
            // Takes the name of the most recent colour texture. That is right while a set's depth
            // texture is made before the next set's colour texture, as it is for A and B during
            // Initialize.
            return new CLoggedTexture(m_Log, m_Current + ".depth", uiWidth, uiHeight, TEXTURE_KIND_DEPTH);
        }
        // An override hides the base class's other overloads of the same name; the using
        // declarations above keep those callable.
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
            return new CLogged<CViewport>(m_Log, m_Current + ".viewport", static_cast<float>(uiWidth), static_cast<float>(uiHeight));
        }

        // Public so that tests can read it. The logged objects refer to it, so they have to be
        // deleted before the device goes, which is why tests declare the device before the output.
        CDeletionLog m_Log;

    private:
        CTexture2D* NewColour(uint32_t uiWidth, uint32_t uiHeight)
        {
            static const char* const NAMES[] = {"A", "B", "X", "Y", "FB"};
            // A sixth colour texture is named "extra" instead of reading past the end of the
            // array, and then shows up as an unexpected name in the log.
            m_Current = m_uiSets < std::size(NAMES) ? NAMES[m_uiSets] : "extra";
            ++m_uiSets;
            return new CLoggedTexture(m_Log, m_Current + ".colour", uiWidth, uiHeight, TEXTURE_KIND_RENDER_TARGET);
        }

        // Starts as "output", so anything made before the first colour texture, such as the
        // present viewport, can be told from the parts of the sets.
        std::string m_Current = "output";
        size_t m_uiSets = 0;
    };

    // Sets are let go in the reverse of their building order. Within a set the views go before the
    // texture they were made from, then the depth view and its texture, and the viewport last.
    TEST(RenderGraphRelease, FrameBufferThenYXBAEachColourTargetFirst)
    {
        CDeletionLoggingDevice device;
        CRenderOutput output;
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);
        {
            // Deleting a set that still holds its targets reports assertions, so a count of zero
            // shows that Release came before each deletion.
            CAssertionCapture capture;
            output.Release();
            EXPECT_EQ(capture.GetCount(), 0u) << "every set was released before its deletion";
        }
        CallLog expected;
        // The loop variable is a std::string, not a const char*, so that "~" + set joins text and
        // the comparisons with == compare contents.
        for (const std::string set : {"FB", "Y", "X", "B", "A"})
        {
            expected.push_back("~" + set + ".rtv");
            if (set != "FB")
                expected.push_back("~" + set + ".srv");
            expected.push_back("~" + set + ".colour");
            // Only the ping-pong pair gets a depth buffer before a draw needs one.
            if (set == "A" || set == "B")
            {
                expected.push_back("~" + set + ".dsv");
                expected.push_back("~" + set + ".depth");
            }
            expected.push_back("~" + set + ".viewport");
        }
        // Compared before the swap chain is destroyed, as that step adds the present viewport's
        // line to the log.
        EXPECT_EQ(device.m_Log.Get(), expected);
        output.DestroySwapChain();
    }

    TEST(RenderGraphRelease, DestroyingTheSwapChainReleasesTheGraphFirst)
    {
        CDeletionLoggingDevice device;
        CRenderOutput output;
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        output.Initialize(SApplicationSettings(), CANVAS_WIDTH, CANVAS_HEIGHT);
        output.DestroySwapChain();
        EXPECT_FALSE(output.GetRenderGraph().IsInitialized());
        // The 23 are 3 for the frame buffer (view, texture, viewport), 4 each for X and Y with
        // their shader view, and 6 each for A and B with depth view and depth texture: 3 + 8 + 12.
        // The last one is the output's own viewport.
        EXPECT_EQ(device.m_Log.Get().size(), 23u + 1u) << "the five sets, then the present viewport";
        EXPECT_EQ(device.m_Log.Get().back(), "~output.viewport");
    }

    // --- One set ------------------------------------------------------------------------------------------------

    TEST(RenderResource, ANewSetIsEmpty)
    {
        // A set on its own needs no device. Unused entries must read as empty and null, because
        // callers such as the naming code in the fixture test the views against null.
        CRenderResource set;
        EXPECT_EQ(set.ResourceCount(), 0u);
        EXPECT_FALSE(set.IsFrameBuffer());
        for (uint32_t i = 0; i < MAX_RENDER_TARGETS; ++i)
        {
            EXPECT_EQ(set.GetOwned(i), CRenderResource::OWNED_EMPTY) << i;
            EXPECT_EQ(set.GetRenderTargetView(i), nullptr) << i;
            EXPECT_EQ(set.GetShaderResourceView(i), nullptr) << i;
        }
        EXPECT_EQ(set.GetDepthStencilView(), nullptr);
        EXPECT_EQ(set.GetViewport(), nullptr);
    }

    // Nothing in the test deletes the texture and two views of the refused call, so the set has to
    // free them itself; a leak checker would show it if it did not.
    TEST(RenderResource, ANinthTargetIsReportedAndFreedInsteadOfWrittenPastTheEnd)
    {
        CRecordingGraphicsDevice device;
        CRenderResource set;
        for (uint32_t i = 0; i < MAX_RENDER_TARGETS; ++i)
            set.AddRenderTarget(device.CreateRenderTargetTexture(4, 4, 28), new CRenderTargetView(), nullptr, false);
        EXPECT_EQ(set.ResourceCount(), MAX_RENDER_TARGETS);

        // Starts once the set is full, so the allowed additions are not part of what it captured.
        CAssertionCapture capture;
        set.AddRenderTarget(device.CreateRenderTargetTexture(4, 4, 28), new CRenderTargetView(), new CShaderResourceView(), false);
        EXPECT_TRUE(capture.HasExpression("m_uiRenderTargetCount < MAX_RENDER_TARGETS"));
        EXPECT_EQ(set.ResourceCount(), MAX_RENDER_TARGETS);
        set.Release();
    }

    // Both the first index past the end and one far beyond must give null along with a report, one
    // for each call.
    TEST(RenderResource, AnIndexPastTheLastEntryGivesNullViews)
    {
        CRenderResource set;
        CAssertionCapture capture;
        EXPECT_EQ(set.GetRenderTargetView(MAX_RENDER_TARGETS), nullptr);
        EXPECT_EQ(set.GetShaderResourceView(MAX_RENDER_TARGETS + 100), nullptr);
        EXPECT_EQ(capture.GetCount(), 2u);
        EXPECT_TRUE(capture.HasExpression("uiIndex < MAX_RENDER_TARGETS"));
    }

    // The second texture, view and viewport win. Each of the three slots reports for itself, and
    // the sizes 4 and 8 tell the old objects from the new ones.
    TEST(RenderResource, SettingTheDepthBufferOrViewportTwiceIsReportedAndReplaces)
    {
        CRecordingGraphicsDevice device;
        CRenderResource set;
        set.SetDepthStencil(device.CreateDepthTexture(4, 4, false, 0), new CDepthStencilView());
        set.SetViewport(new CViewport(4, 4));

        CAssertionCapture capture;
        CDepthStencilView* pView = new CDepthStencilView();
        set.SetDepthStencil(device.CreateDepthTexture(8, 8, false, 0), pView);
        set.SetViewport(new CViewport(8, 8));
        EXPECT_TRUE(capture.HasExpression("m_pDepthStencilTexture == nullptr"));
        EXPECT_TRUE(capture.HasExpression("m_pDepthStencilView == nullptr"));
        EXPECT_TRUE(capture.HasExpression("m_pViewport == nullptr"));
        // Compared by address, since the plain depth views carry no size to tell them apart.
        EXPECT_EQ(set.GetDepthStencilView(), pView);
        EXPECT_EQ(set.GetDepthStencilTexture()->GetWidth(), 8u);
        EXPECT_EQ(set.GetViewport()->GetWidth(), 8.0f);
    }

    TEST(RenderResource, DeletingASetThatWasNotReleasedIsReportedAndFreesItsTargets)
    {
        CRecordingGraphicsDevice device;
        CAssertionCapture capture;
        {
            CRenderResource set;
            set.AddRenderTarget(device.CreateRenderTargetTexture(4, 4, 28), new CRenderTargetView(), new CShaderResourceView(), false);
        }
        EXPECT_TRUE(capture.HasExpression("Texture == nullptr"));
        EXPECT_TRUE(capture.HasExpression("RenderTargetView == nullptr"));
        EXPECT_TRUE(capture.HasExpression("ShaderResourceView == nullptr"));
    }

    // The value 2 is cast in because no enumerator reaches this branch; the expected expression
    // names the two accepted types. The output has a swap chain but no graph, which is enough for
    // this call.
    TEST(RenderResource, AnUnknownSetTypeIsReportedAndLeavesTheSetEmpty)
    {
        CRecordingGraphicsDevice device;
        CRenderOutput output;
        ASSERT_TRUE(output.UseSwapChain(&device, new CSwapChainNull(WINDOW_WIDTH, WINDOW_HEIGHT)));
        CRenderResource set;
        CAssertionCapture capture;
        CreateRenderResourceOfType(static_cast<ERenderTargetType>(2), output, set);
        EXPECT_TRUE(capture.HasExpression("RenderTargetType == ERenderTargetType::Offscreen || RenderTargetType == ERenderTargetType::FrameBuffer"));
        EXPECT_EQ(set.ResourceCount(), 0u);
        EXPECT_EQ(set.GetDepthStencilView(), nullptr);
    }

    // The shader view is handed over although there is no texture. The caller keeps no pointer to
    // it, so the failing call has to delete it.
    TEST(RenderResource, WithoutATextureNothingIsBuiltAndNothingLeaks)
    {
        CRecordingGraphicsDevice device;
        CRenderResource set;
        CAssertionCapture capture;
        BuildRenderResource(device, nullptr, new CShaderResourceView(), false, set);
        EXPECT_TRUE(capture.HasExpression("pTexture != nullptr"));
        EXPECT_EQ(set.ResourceCount(), 0u);
        EXPECT_EQ(set.GetViewport(), nullptr);
    }

    // One pass of a frame: its codes and what its draw does; an undescribed
    // draw is one without a technique pass of its own (a scene's meshes).
    struct SFramePass
    {
        // The first three fields are the arguments of PreparePass; the last two decide whether
        // SetPassDraw is called and with what.
        bool m_bPingPong;
        std::vector<int> m_Outputs;
        std::vector<int> m_Inputs;
        // If false, m_Draw is ignored and the graph has to assume the most: the draw may show what
        // lies beneath it and may use depth.
        bool m_bDescribed;
        SPassDraw m_Draw;
    };

    struct SOwedClearsCase
    {
        const char* m_szName;
        std::vector<SFramePass> m_Passes;
        bool m_bPresentCoversTheWindow; // false: the fit rectangle leaves bars
        // Holds the lines in the order they are recorded, so a clear made too early or too late by
        // a pass can fail the case too.
        CallLog m_Clears;               // every clear of the frame, up to its present
    };

    void PrintTo(const SOwedClearsCase& row, std::ostream* out) { *out << row.m_szName; }

    // Built to match what DescribePassDraw gives for an opaque and a blended full-screen quad
    // without depth: just the middle value, whether the old contents are fully replaced, differs.
    const SPassDraw OPAQUE_QUAD{true, true, true};
    const SPassDraw BLENDED_QUAD{true, false, true};
    // These passes copy the two quads above, so they must be defined after them: objects at
    // namespace scope are initialized in the order of their definitions.
    const SFramePass IMAGE{false, {COLOR}, {}, true, OPAQUE_QUAD};
    const SFramePass BLENDED_IMAGE{false, {COLOR}, {}, true, BLENDED_QUAD};
    const SFramePass SCENE_MESH{false, {COLOR}, {}, false, SPassDraw()};
    const SFramePass EFFECT{true, {COLOR}, {COLOR}, true, OPAQUE_QUAD};
    // The flip makes the present read the set the last colour pass wrote. As an opaque quad it
    // also saves the back buffer's clear, provided that its rectangle covers the window.
    const SFramePass PRESENT{true, {BACKBUFFER}, {COLOR}, true, OPAQUE_QUAD};

    class OwedClears : public RenderGraph, public ::testing::WithParamInterface<SOwedClearsCase>
    {
    };

    // Every read must see what clearing A, B and the frame buffer at the start
    // of the frame would give; only the clears that can change a picture are made.
    TEST_P(OwedClears, AFramePaysOnlyTheClearsItsPassesNeed)
    {
        // Follows an owed clear through a frame. An effect on an undrawn canvas flips, writes A
        // and reads B, so B must be cleared. The present flips back and reads A, which the effect
        // has overwritten, so A needs no clear. After a blended image, which needs colour alone, a
        // mesh still pays the depth clear by itself.
        const SOwedClearsCase& row = GetParam();
        CViewport& present = *m_Output.GetPresentViewport();
        present.SetTopLeftX(0.0f);
        present.SetWidth(static_cast<float>(WINDOW_WIDTH));
        // The fit rectangle is 1280x720, centred in 1024 rows: (1024 - 720) / 2 = 152 rows of bar
        // above and below. The quad cannot reach those rows, so the back buffer's clear becomes
        // due.
        present.SetTopLeftY(row.m_bPresentCoversTheWindow ? 0.0f : 152.0f);
        present.SetHeight(row.m_bPresentCoversTheWindow ? static_cast<float>(WINDOW_HEIGHT) : 720.0f);
        // The first frame also clears the accumulation pair; the second is the one looked at.
        Graph().BeginFrame();
        // The accumulation pair is already clean at this point, so the second frame starts without
        // clears of its own.
        Graph().BeginFrame();
        TakeCalls();

        uint32_t uiFullScreen = 0;
        for (const SFramePass& pass : row.m_Passes)
        {
            // The order within a pass matters: PreparePass picks the target, SetPassDraw describes
            // the draw, BeforeDraw pays the clears still owed, and EndPassDraw ends the
            // description so that the next pass does not inherit it.
            Graph().PreparePass(pass.m_bPingPong, pass.m_Outputs, pass.m_Inputs);
            if (pass.m_bDescribed)
                Graph().SetPassDraw(pass.m_Draw);
            Graph().BeforeDraw();
            Graph().EndPassDraw();
            uiFullScreen += pass.m_bDescribed && pass.m_Draw.m_bFullScreenQuad ? 1u : 0u;
        }
        // What the swap chain's present reads.
        Graph().ResolveForReading(Graph().GetFrameBuffer());

        CallLog clears;
        uint32_t uiColor = 0;
        uint32_t uiDepth = 0;
        for (const std::string& line : TakeCalls())
        {
            // Lines starting with "ClearShader" begin with the same word but are not clears of a
            // target, so they are left out.
            if (line.rfind("Clear", 0) != 0 || line.rfind("ClearShader", 0) == 0)
                continue;
            clears.push_back(line);
            // A ClearTargets line clears colour and depth in one call, so it counts once in each
            // sum; the two other kinds count in one sum each.
            uiColor += line.rfind("ClearTargets", 0) == 0 || line.rfind("ClearRenderTarget", 0) == 0 ? 1u : 0u;
            uiDepth += line.rfind("ClearTargets", 0) == 0 || line.rfind("ClearDepthStencil", 0) == 0 ? 1u : 0u;
        }
        EXPECT_EQ(clears, row.m_Clears);
        const SFrameWork& work = Graph().GetFrameWork();
        EXPECT_EQ(work.m_uiColorClears, uiColor);
        EXPECT_EQ(work.m_uiDepthClears, uiDepth);
        // The test makes one BeforeDraw call per pass, so the number of draws equals the number of
        // passes.
        EXPECT_EQ(work.m_uiDraws, row.m_Passes.size());
        EXPECT_EQ(work.m_uiFullScreenPasses, uiFullScreen);
    }

    // clang-format off
    INSTANTIATE_TEST_SUITE_P(
        RenderGraph, OwedClears,
        ::testing::Values(
            SOwedClearsCase{"AnOpaqueImageAndThePresentOverwriteTheirTargets", {IMAGE, PRESENT}, true, {}},
            SOwedClearsCase{"ABlendedImageIsDrawnOverBlack", {BLENDED_IMAGE, PRESENT}, true, {"ClearRenderTarget B.rtv 0"}},
            SOwedClearsCase{"ASceneClearsColourAndDepthOnce", {SCENE_MESH, SCENE_MESH, PRESENT}, true, {"ClearTargets B.rtv B.dsv 0 1 0"}},
            SOwedClearsCase{"AMeshAfterABlendedImageStillGetsAClearedDepth", {BLENDED_IMAGE, SCENE_MESH, PRESENT}, true,
                            {"ClearRenderTarget B.rtv 0", "ClearDepthStencil B.dsv 1 0"}},
            SOwedClearsCase{"AnImageOverAMeshKeepsTheMesh", {SCENE_MESH, IMAGE, PRESENT}, true, {"ClearTargets B.rtv B.dsv 0 1 0"}},
            SOwedClearsCase{"AnEffectOverAnUndrawnCanvasReadsBlack", {EFFECT, PRESENT}, true, {"ClearRenderTarget B.rtv 0"}},
            SOwedClearsCase{"AnEffectChainAfterAnImageClearsNothing", {IMAGE, EFFECT, EFFECT, PRESENT}, true, {}},
            SOwedClearsCase{"AnEmptyFramePresentsABlackCanvas", {PRESENT}, true, {"ClearRenderTarget B.rtv 0"}},
            SOwedClearsCase{"LetterboxBarsCostOneColourClearOfTheBackBuffer", {IMAGE, PRESENT}, false, {"ClearRenderTarget FB.rtv 0"}},
            SOwedClearsCase{"AFrameWithoutAPresentPassShowsBlack", {IMAGE}, true, {"ClearRenderTarget FB.rtv 0"}},
            SOwedClearsCase{"MotionBlurHistoryIsOverwrittenAndNotClearedPerFrame",
                            {IMAGE, {true, {HISTORY}, {COLOR, HISTORY}, true, OPAQUE_QUAD}, {true, {COLOR}, {COLOR}, true, OPAQUE_QUAD}, PRESENT},
                            true, {}},
            SOwedClearsCase{"ADepthTestedDrawIntoTheBackBufferGetsAFreshDepthBuffer", {IMAGE, {false, {BACKBUFFER}, {}, false, SPassDraw()}}, true,
                            {"ClearTargets FB.rtv FB.dsv 0 1 0"}}),
        [](const ::testing::TestParamInfo<SOwedClearsCase>& info) { return std::string(info.param.m_szName); });
    // clang-format on

    TEST_F(RenderGraph, ADepthBufferIsMadeOnceForASetThatHadNone)
    {
        // Frame 0 makes the depth buffer and binds the target again with it, because PreparePass
        // had bound the frame buffer without one. Frame 1 finds the buffer in place and records
        // the clear alone. Both frames clear, as the contents must not carry over.
        for (int iFrame = 0; iFrame < 2; ++iFrame)
        {
            SCOPED_TRACE(iFrame);
            Graph().BeginFrame();
            Graph().PreparePass(false, {BACKBUFFER}, {});
            // Drops the calls of BeginFrame and PreparePass, leaving what BeforeDraw does by
            // itself.
            TakeCalls();
            Graph().BeforeDraw();
            CallLog expected;
            if (iFrame == 0)
                expected = {"CreateDepthTexture 1280 1024 false 0", "CreateDepthStencilView", "SetRenderTarget FB.rtv FB.dsv"};
            expected.push_back("ClearTargets FB.rtv FB.dsv 0 1 0");
            CallLog calls = TakeCalls();
            for (std::string& line : calls)
                line = line.rfind("CreateDepthStencilView", 0) == 0 ? "CreateDepthStencilView" : line;
            EXPECT_EQ(calls, expected);
        }
    }

    // One pass state per row and the judgement expected of it. All rows but the first differ from
    // the opaque quad in one input column, so a failing row points at the condition that was
    // missed.
    struct SPassDrawCase
    {
        const char* m_szName;
        bool m_bFullScreenQuad;
        bool m_bBlend;
        uint8_t m_ucWriteMask;
        bool m_bAlphaToCoverage;
        ECullMode m_Cull;
        bool m_bScissor;
        bool m_bDepth;
        bool m_bStencil;
        bool m_bPixelShader;
        bool m_bGeometryShader;
        // The pass then draws with whatever states the last pass left, which cannot be known here.
        // Neither overwriting nor doing without depth may be promised, so both answers are false.
        bool m_bWithoutStates; // the pass names no states of its own
        // False is the careful answer: wrongly giving true would skip a clear and let old pixels
        // show through.
        bool m_bOverwrites;
        // Goes by the depth and stencil switches and not by the shape, so the opaque mesh without
        // depth gives true here although it does not overwrite its target.
        bool m_bWithoutDepth;
    };

    void PrintTo(const SPassDrawCase& row, std::ostream* out) { *out << row.m_szName; }

    class PassDraws : public ::testing::TestWithParam<SPassDrawCase>
    {
    };

    // Builds a pipeline by hand and asks DescribePassDraw about it; no graph or device is
    // involved.
    TEST_P(PassDraws, OnlyAnOpaqueFullScreenQuadOverwritesItsTarget)
    {
        const SPassDrawCase& row = GetParam();
        CGeometry geometry(0);
        geometry.SetFullScreenQuad(row.m_bFullScreenQuad);
        SBlendDesc blend;
        blend.m_bAlphaToCoverageEnable = row.m_bAlphaToCoverage;
        blend.m_RenderTarget[0].m_bBlendEnable = row.m_bBlend;
        blend.m_RenderTarget[0].m_ucRenderTargetWriteMask = row.m_ucWriteMask;
        SRasterizerDesc raster;
        // Solid in all rows, so the table does not try other fill modes.
        raster.m_FillMode = EFillMode::Solid;
        raster.m_CullMode = row.m_Cull;
        raster.m_bScissorEnable = row.m_bScissor;
        SDepthStencilDesc depth;
        depth.m_bDepthEnable = row.m_bDepth;
        depth.m_bStencilEnable = row.m_bStencil;
        CBlendState blendState(blend, 0);
        CRasterizerState rasterState(raster, 0);
        CDepthStencilState depthState(depth, 0);
        CPixelShader pixelShader;
        CGeometryShader geometryShader;
        // Holds plain pointers to the states and shaders above, which therefore have to live until
        // DescribePassDraw has been called.
        SPassPipelineState pipeline;
        // With the flag set the three state pointers are left as a new pipeline has them, which
        // stands for a pass that names no states.
        if (!row.m_bWithoutStates)
        {
            pipeline.m_pBlendState = &blendState;
            pipeline.m_pRasterizerState = &rasterState;
            pipeline.m_pDepthStencilState = &depthState;
        }
        // Without a pixel shader no colour is written, and a geometry shader may change the quad's
        // shape, so both rows expect that the target is not overwritten.
        pipeline.m_Stages[STAGE_PIXEL].m_pShader = row.m_bPixelShader ? &pixelShader : nullptr;
        pipeline.m_Stages[STAGE_GEOMETRY].m_pShader = row.m_bGeometryShader ? &geometryShader : nullptr;

        const SPassDraw draw = DescribePassDraw(pipeline, geometry);
        EXPECT_EQ(draw.m_bFullScreenQuad, row.m_bFullScreenQuad);
        EXPECT_EQ(draw.m_bOverwritesViewport, row.m_bOverwrites);
        EXPECT_EQ(draw.m_bWithoutDepth, row.m_bWithoutDepth);
    }

    // Shortened to fit the table's columns. A mask such as 0x07 leaves a channel with its old
    // contents, so that quad does not overwrite its target.
    constexpr uint8_t ALL = COLOR_WRITE_ENABLE_ALL;
    // clang-format off
    INSTANTIATE_TEST_SUITE_P(
        RenderGraph, PassDraws,
        ::testing::Values(
            //             name                         quad   blend  mask   a2c    cull             sciss  depth  stenc  ps     gs     none   overw  nodepth
            SPassDrawCase{"OpaqueFullScreenQuad",        true,  false, ALL,   false, ECullMode::None, false, false, false, true,  false, false, true,  true},
            SPassDrawCase{"BlendedQuad",                 true,  true,  ALL,   false, ECullMode::None, false, false, false, true,  false, false, false, true},
            SPassDrawCase{"SomeChannelsMasked",          true,  false, 0x07,  false, ECullMode::None, false, false, false, true,  false, false, false, true},
            SPassDrawCase{"AlphaToCoverage",             true,  false, ALL,   true,  ECullMode::None, false, false, false, true,  false, false, false, true},
            SPassDrawCase{"CulledQuad",                  true,  false, ALL,   false, ECullMode::Back, false, false, false, true,  false, false, false, true},
            SPassDrawCase{"Scissored",                   true,  false, ALL,   false, ECullMode::None, true,  false, false, true,  false, false, false, true},
            SPassDrawCase{"DepthTested",                 true,  false, ALL,   false, ECullMode::None, false, true,  false, true,  false, false, false, false},
            SPassDrawCase{"StencilTested",               true,  false, ALL,   false, ECullMode::None, false, false, true,  true,  false, false, false, false},
            SPassDrawCase{"WithoutPixelShader",          true,  false, ALL,   false, ECullMode::None, false, false, false, false, false, false, false, true},
            SPassDrawCase{"WithGeometryShader",          true,  false, ALL,   false, ECullMode::None, false, false, false, true,  true,  false, false, true},
            SPassDrawCase{"StatesLeftToTheLastPass",     true,  false, ALL,   false, ECullMode::None, false, false, false, true,  false, true,  false, false},
            SPassDrawCase{"OpaqueMesh",                  false, false, ALL,   false, ECullMode::None, false, false, false, true,  false, false, false, true}),
        [](const ::testing::TestParamInfo<SPassDrawCase>& info) { return std::string(info.param.m_szName); });
    // clang-format on
}
