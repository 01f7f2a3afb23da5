/*
 * Checks where a canvas lands in a window and how a render output passes that placement to a
 * device. ComputePresentRect is tested on its own first, against literal rectangles and then
 * against properties that must hold for several window shapes. The rest drives a CRenderOutput
 * through a fixture that joins a recording device to a windowless swap chain, so the calls that
 * reach the device can be compared as strings. The order is swap chain first, then Initialize,
 * then frames and presents; the last test walks the same order after the swap chain was refused.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Viewport.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_RenderOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

using namespace Korvane;
using KorvaneTest::CRecordingGraphicsDevice;

namespace
{
    // One row of the placement table. The expected rectangle is in window units from the top left
    // corner, and its offsets go negative when the canvas overhangs the window.
    struct SPresentRectCase
    {
        const char* m_szName;
        // Held as a plain number so that rows can also carry modes outside the known 0 (stretch),
        // 1 (fit) and 2 (fill), such as 3 and -1.
        int m_iMode;
        uint32_t m_uiWindowWidth;
        uint32_t m_uiWindowHeight;
        uint32_t m_uiCanvasWidth;
        uint32_t m_uiCanvasHeight;
        SPresentRect m_Expected;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
    // the row type. Without it a failing row would be printed as raw bytes.
    void PrintTo(const SPresentRectCase& row, std::ostream* out) { *out << row.m_szName; }

    class PresentRect : public ::testing::TestWithParam<SPresentRectCase>
    {
    };

    // Fit takes the smaller of the two scales and fill the larger. For a 1280 x 1024 window, 1280
    // / 1920 = 0.667 and 1024 / 1080 = 0.948, so fit gives 1280 x 720 and splits the 304 rows left
    // over into 152 above and below.
    TEST_P(PresentRect, PlacesTheCanvasInTheWindow)
    {
        const SPresentRectCase& row = GetParam();
        const SPresentRect rect = ComputePresentRect(row.m_iMode, row.m_uiWindowWidth, row.m_uiWindowHeight, row.m_uiCanvasWidth, row.m_uiCanvasHeight);
        // An unguarded division by a zero-sized canvas or window would show up here as infinity or
        // NaN, which says more than a failed comparison further down.
        for (float fValue : {rect.m_fX, rect.m_fY, rect.m_fWidth, rect.m_fHeight})
            EXPECT_TRUE(std::isfinite(fValue));
        // The fill rows are rounded to three decimals: 1200 * 16 / 9 is 2133.333 and (1920 -
        // 2133.333) / 2 is -106.667, so an exact comparison could not pass.
        constexpr float TOLERANCE = 0.01f;
        EXPECT_NEAR(rect.m_fX, row.m_Expected.m_fX, TOLERANCE);
        EXPECT_NEAR(rect.m_fY, row.m_Expected.m_fY, TOLERANCE);
        EXPECT_NEAR(rect.m_fWidth, row.m_Expected.m_fWidth, TOLERANCE);
        EXPECT_NEAR(rect.m_fHeight, row.m_Expected.m_fHeight, TOLERANCE);
    }

    // clang-format off
    INSTANTIATE_TEST_SUITE_P(
        RenderOutput, PresentRect,
        ::testing::Values(
            //                name                        mode  window       canvas        x         y        width     height
            SPresentRectCase{"FitSameAspectScalesUp",      1,   2560, 1440,  1920, 1080,  {0.0f,     0.0f,    2560.0f,  1440.0f}},
            SPresentRectCase{"FitTallerWindowBarsAbove",   1,   1920, 1200,  1920, 1080,  {0.0f,     60.0f,   1920.0f,  1080.0f}},
            SPresentRectCase{"FitWiderWindowBarsBeside",   1,   2560, 1080,  1920, 1080,  {320.0f,   0.0f,    1920.0f,  1080.0f}},
            SPresentRectCase{"FitSmallerWindowScalesDown", 1,   1280, 1024,  1920, 1080,  {0.0f,     152.0f,  1280.0f,  720.0f}},
            SPresentRectCase{"FillTallerWindowCropsSides", 2,   1920, 1200,  1920, 1080,  {-106.667f, 0.0f,   2133.333f, 1200.0f}},
            SPresentRectCase{"FillWiderWindowCropsTop",    2,   2560, 1080,  1920, 1080,  {0.0f,     -180.0f, 2560.0f,  1440.0f}},
            SPresentRectCase{"StretchCoversTheWindow",     0,   1280, 1024,  1920, 1080,  {0.0f,     0.0f,    1280.0f,  1024.0f}},
            SPresentRectCase{"StretchOfAnEmptyCanvas",     0,   1280, 1024,  0,    0,     {0.0f,     0.0f,    1280.0f,  1024.0f}},
            SPresentRectCase{"UnknownModeIsEmpty",         3,   1920, 1080,  1920, 1080,  {0.0f,     0.0f,    0.0f,     0.0f}},
            SPresentRectCase{"NegativeModeIsEmpty",       -1,   1920, 1080,  1920, 1080,  {0.0f,     0.0f,    0.0f,     0.0f}},
            SPresentRectCase{"FitOfAZeroWidthCanvas",      1,   1920, 1080,  0,    1080,  {0.0f,     0.0f,    0.0f,     0.0f}},
            SPresentRectCase{"FillOfAnEmptyCanvas",        2,   1920, 1080,  0,    0,     {0.0f,     0.0f,    0.0f,     0.0f}},
            SPresentRectCase{"FitIntoAnEmptyWindow",       1,   0,    0,     1920, 1080,  {0.0f,     0.0f,    0.0f,     0.0f}}),
        [](const ::testing::TestParamInfo<SPresentRectCase>& info) { return std::string(info.param.m_szName); });
    // clang-format on

    // Every mode over the window shapes a production meets, for the 1920 x 1080 canvas: fit keeps the whole
    // canvas inside, centred; fill covers the window, centred; stretch is the window.
    struct SWindowShape
    {
        const char* m_szName;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
    };

    // Tests rules instead of literals, so a new window shape can be added to the list without
    // working out its rectangle.
    TEST(PresentRectWindows, EachModeOverEachWindowShape)
    {
        const SWindowShape windows[] = {
            {"16:9", 1920, 1080}, {"16:10", 1920, 1200}, {"4:3", 1024, 768}, {"portrait", 1080, 1920}, {"1x1", 1, 1},
        };
        constexpr float CANVAS_ASPECT = 1920.0f / 1080.0f;
        for (const SWindowShape& window : windows)
        {
            SCOPED_TRACE(window.m_szName);
            const float W = static_cast<float>(window.m_uiWidth);
            const float H = static_cast<float>(window.m_uiHeight);
            const SPresentRect stretch = ComputePresentRect(PRESENT_MODE_STRETCH, window.m_uiWidth, window.m_uiHeight, 1920, 1080);
            // Stretch needs no scaling, and whole numbers of this size are exact in a float, so
            // these four compare without a tolerance.
            EXPECT_EQ(stretch.m_fX, 0.0f);
            EXPECT_EQ(stretch.m_fY, 0.0f);
            EXPECT_EQ(stretch.m_fWidth, W);
            EXPECT_EQ(stretch.m_fHeight, H);
            for (int iMode : {PRESENT_MODE_FIT, PRESENT_MODE_FILL})
            {
                SCOPED_TRACE(iMode == PRESENT_MODE_FIT ? "fit" : "fill");
                const SPresentRect rect = ComputePresentRect(iMode, window.m_uiWidth, window.m_uiHeight, 1920, 1080);
                // Rounding error grows with the size of the numbers, so the tolerance does too:
                // 1.92 for a 1920-wide window, but 0.001 for the 1x1 window, where a fixed
                // allowance of one unit would accept anything.
                const float fTolerance = 1e-3f * std::max(W, H);
                // An empty rectangle fails here as well, because 0 / 0 is NaN and is near nothing.
                EXPECT_NEAR(rect.m_fWidth / rect.m_fHeight, CANVAS_ASPECT, 1e-3f) << "the canvas keeps its shape";
                // Equal margins on both sides mean offset + size + offset equals the window. This
                // also works for overhang: -106.667 * 2 + 2133.333 = 1920.
                EXPECT_NEAR(rect.m_fX * 2.0f + rect.m_fWidth, W, fTolerance) << "centred across";
                EXPECT_NEAR(rect.m_fY * 2.0f + rect.m_fHeight, H, fTolerance) << "centred down";
                if (iMode == PRESENT_MODE_FIT)
                {
                    // With the centring checked above, offsets that are not negative keep the
                    // whole rectangle inside the window.
                    EXPECT_TRUE(rect.m_fX >= 0.0f && rect.m_fY >= 0.0f);
                    // Either side may match, and for the 16:9 window both do.
                    EXPECT_TRUE(std::fabs(rect.m_fWidth - W) < fTolerance || std::fabs(rect.m_fHeight - H) < fTolerance) << "touches two sides";
                }
                else
                {
                    // The reverse of fit: offsets at or below zero, together with the centring,
                    // leave no part of the window uncovered.
                    EXPECT_TRUE(rect.m_fX <= 0.0f && rect.m_fY <= 0.0f);
                    EXPECT_TRUE(std::fabs(rect.m_fWidth - W) < fTolerance || std::fabs(rect.m_fHeight - H) < fTolerance) << "covers exactly one way";
                }
            }
        }
        // The shapes by number: 16:10 fits with 60-row bars, 4:3 with 96-row bars, portrait with bars of 656.25 rows.
        const SPresentRect tall = ComputePresentRect(PRESENT_MODE_FIT, 1920, 1200, 1920, 1080);
        EXPECT_NEAR(tall.m_fY, 60.0f, 1e-3f);
        const SPresentRect four = ComputePresentRect(PRESENT_MODE_FIT, 1024, 768, 1920, 1080);
        EXPECT_NEAR(four.m_fY, 96.0f, 1e-3f);
        // The width limits the scale here: 1080 * 1080 / 1920 = 607.5 rows, and (1920 - 607.5) / 2
        // = 656.25.
        const SPresentRect portrait = ComputePresentRect(PRESENT_MODE_FIT, 1080, 1920, 1920, 1080);
        EXPECT_NEAR(portrait.m_fY, 656.25f, 1e-2f);
        EXPECT_NEAR(portrait.m_fHeight, 607.5f, 1e-2f);
    }

    // A render output over the recording device and a windowless chain of a
    // 1920 x 1200 window.
    class RenderOutput : public ::testing::Test
    {
    protected:
        // A fatal failure in SetUp keeps the test body from running, so no test starts without an
        // accepted swap chain.
        void SetUp() override { ASSERT_TRUE(m_Output.UseSwapChain(&m_Device, new CSwapChainNull(1920, 1200))); }

        // The default canvas is 16:9 in a 16:10 window, so fit and fill give different rectangles.
        // The sync interval of 2 differs from the 1 an output starts with, which shows that the
        // settings were taken. The record is cleared last so that a test sees only the calls it
        // causes itself.
        void Initialize(int iPresentMode, uint32_t uiCanvasWidth = 1920, uint32_t uiCanvasHeight = 1080)
        {
            SApplicationSettings settings;
            settings.m_iPresentMode = iPresentMode;
            settings.m_uiSyncInterval = 2;
            m_Output.Initialize(settings, uiCanvasWidth, uiCanvasHeight);
            m_Device.ClearCalls();
        }

        // Members are destroyed in reverse order, so the device, which the output was given by
        // address, outlives the output.
        CRecordingGraphicsDevice m_Device;
        CRenderOutput m_Output;
    };

    TEST_F(RenderOutput, InitializeTakesTheSettingsAndBuildsTheGraph)
    {
        // SetUp has already attached the swap chain, so these lines show that the chain alone
        // changes neither the defaults nor builds the graph.
        EXPECT_EQ(m_Output.GetPresentMode(), PRESENT_MODE_FIT);
        EXPECT_EQ(m_Output.GetPresentSyncInterval(), 1u);
        EXPECT_FALSE(m_Output.GetRenderGraph().IsInitialized());
        // 800 x 600 shares no number with the window, so a mix-up of canvas and window size cannot
        // pass.
        Initialize(PRESENT_MODE_FILL, 800, 600);
        EXPECT_EQ(m_Output.GetPresentMode(), PRESENT_MODE_FILL);
        EXPECT_EQ(m_Output.GetPresentSyncInterval(), 2u);
        EXPECT_EQ(m_Output.GetRenderWidth(), 800u);
        EXPECT_EQ(m_Output.GetRenderHeight(), 600u);
        EXPECT_EQ(m_Output.GetWindowWidth(), 1920u);
        EXPECT_EQ(m_Output.GetWindowHeight(), 1200u);
        ASSERT_TRUE(m_Output.GetRenderGraph().IsInitialized());
        EXPECT_EQ(m_Output.GetRenderGraph().GetPingPongA()->GetViewport()->GetWidth(), 800.0f);
    }

    TEST_F(RenderOutput, PresentMakesThePresentRectangleTheViewport)
    {
        Initialize(PRESENT_MODE_FILL);
        m_Output.Present();
        const CViewport& viewport = *m_Output.GetPresentViewport();
        EXPECT_NEAR(viewport.GetTopLeftX(), -106.667f, 0.01f);
        EXPECT_EQ(viewport.GetTopLeftY(), 0.0f);
        EXPECT_NEAR(viewport.GetWidth(), 2133.333f, 0.01f);
        EXPECT_EQ(viewport.GetHeight(), 1200.0f);
        // Comparing the whole list also proves that Present makes this one call and no other. The
        // text carries six significant digits, hence 2133.33.
        EXPECT_EQ(m_Device.GetCalls(), (std::vector<std::string>{"SetViewport -106.667 0 2133.33 1200"}));
    }

    TEST_F(RenderOutput, AFrameClearsTheGraphAndEndsWithoutDeviceWork)
    {
        Initialize(PRESENT_MODE_FIT);
        m_Output.BeginFrame();
        EXPECT_TRUE(m_Output.GetRenderGraph().GetAccumulationParity());
        EXPECT_FALSE(m_Device.GetCalls().empty());
        // Cleared between the two calls so that the empty list below speaks for EndFrame alone.
        m_Device.ClearCalls();
        m_Output.EndFrame();
        EXPECT_TRUE(m_Device.GetCalls().empty());
    }

    TEST_F(RenderOutput, TheLetterboxSwitchChoosesThePresentTechnique)
    {
        // Technique states are only stored and handed back, never touched here.
        alignas(8) unsigned char present[8];
        alignas(8) unsigned char letterbox[8];
        CTechniqueState* pPresent = reinterpret_cast<CTechniqueState*>(present);
        CTechniqueState* pLetterbox = reinterpret_cast<CTechniqueState*>(letterbox);
        EXPECT_EQ(m_Output.GetActiveTechniqueState(), nullptr);
        m_Output.SetPresentTechniqueState(pPresent);
        m_Output.SetLetterboxTechniqueState(pLetterbox);
        EXPECT_FALSE(m_Output.IsLetterbox());
        EXPECT_EQ(m_Output.GetActiveTechniqueState(), pPresent);
        // Called twice on purpose: a switch that toggled would be back at the present technique
        // after the second call.
        m_Output.UseLetterboxTechnique();
        m_Output.UseLetterboxTechnique();
        EXPECT_TRUE(m_Output.IsLetterbox());
        EXPECT_EQ(m_Output.GetActiveTechniqueState(), pLetterbox);
        m_Output.UsePresentTechnique();
        EXPECT_EQ(m_Output.GetActiveTechniqueState(), pPresent);
    }

    TEST_F(RenderOutput, ReleaseLetsGoOfTheTargetsAndKeepsTheSwapChain)
    {
        Initialize(PRESENT_MODE_FIT);
        m_Output.Release();
        EXPECT_FALSE(m_Output.GetRenderGraph().IsInitialized());
        EXPECT_NE(m_Output.GetSwapChain(), nullptr);
        // The record has been empty since Initialize, so the check below covers Release as well as
        // a frame begun without a graph.
        m_Output.BeginFrame();
        EXPECT_TRUE(m_Device.GetCalls().empty());
        EXPECT_TRUE(m_Output.PresentSwapChain());
    }

    TEST(RenderOutputWithoutSwapChain, FramesAndPresentsDoNothing)
    {
        CRenderOutput output;
        // The chain is real but the device is null, and that is enough to be refused.
        EXPECT_FALSE(output.UseSwapChain(nullptr, new CSwapChainNull(64, 64)));
        output.Initialize(SApplicationSettings(), 640, 360);
        EXPECT_FALSE(output.GetRenderGraph().IsInitialized());
        output.BeginFrame();
        output.EndFrame();
        output.Present();
        EXPECT_EQ(output.GetPresentViewport(), nullptr);
        EXPECT_FALSE(output.PresentSwapChain());
        // There is nothing to let go of here; the check is that the call returns.
        output.Release();
    }
}
