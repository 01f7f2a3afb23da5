/*
 * Checks the render states the engine registers at start-up: their order, names and presets, the
 * lookup by name, and their release at shutdown. Tables hold the expected states, and one template
 * compares a table with the matching registry array by index. The registry owns its states and
 * deletes them while the graphics device still exists, which a blend state that logs its own
 * destruction makes visible.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RenderState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;

namespace {

// A row's position in its table is the index expected in the registry. The preset number is
// separate from it: "Opaque" is at index 0 with preset 2.
struct SExpectedState
{
    const char* m_szName;
    int32_t m_iPreset;
};

const SExpectedState EXPECTED_BLEND_STATES[] = {
    {"Opaque", 2},       {"Transparent", 7}, {"Additive", 0}, {"Premultiplied", 3}, {"SoftAdditive", 4},
    {"Multiply", 1},     {"Screen", 5},      {"Subtractive", 6}, {"DepthOnly", 8},
};
const SExpectedState EXPECTED_DEPTH_STENCIL_STATES[] = {
    {"DepthDisabled", 1},
    {"DepthEnabled", 0},
};
const SExpectedState EXPECTED_RASTERIZER_STATES[] = {
    {"SolidFront", 1},     {"SolidBack", 2},     {"SolidNone", 0},
    {"WireframeFront", 4}, {"WireframeBack", 5}, {"WireframeNone", 3},
};

// N is deduced from the table, so adding a row also raises the count expected of the registry.
template <class TState, size_t N>
void ExpectStates(const CArrayPtr<TState>& states, const SExpectedState (&expected)[N])
{
    // Stops before the loop can read past the shorter side. It leaves only this function, so the
    // caller still goes on to its next array.
    ASSERT_EQ(states.GetCount(), N);
    for (uint32_t i = 0; i < N; ++i)
    {
        SCOPED_TRACE(expected[i].m_szName);
        ASSERT_NE(states.Get(i), nullptr);
        EXPECT_EQ(states.Get(i)->GetName(), expected[i].m_szName);
        EXPECT_EQ(states.Get(i)->GetPreset(), expected[i].m_iPreset);
    }
}

// Records whether the graphics device still existed when the registry
// deleted it.
class CDeviceWatchingBlendState : public CBlendState
{
public:
    explicit CDeviceWatchingBlendState(std::vector<bool>& log) : CBlendState(SBlendDesc{}, 0), m_Log(log) {}
    ~CDeviceWatchingBlendState() override { m_Log.push_back(GetGraphicsDevice() != nullptr); }

private:
    // Refers to the test's own vector, which has to live until the registry has deleted this
    // state.
    std::vector<bool>& m_Log;
};

class EngineRenderStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure here keeps the test body from running, but TearDown is still
        // called and then finds no engine to destroy.
        if (!CreateEngine(nullptr, SApplicationSettings()))
        {
#ifdef _WIN32
            GTEST_SKIP() << "the Direct3D 11 device needs a main window; the Dx11 tests make one";
#else
            FAIL() << "the null device always starts";
#endif
        }
    }
    void TearDown() override { DestroyEngine(); }
};

TEST_F(EngineRenderStates, StartUpRegistersThePresetsInOrderUnderTheirNames)
{
    const CGraphicsDeviceChildren& registry = GetGraphicsDeviceChildren();
    ExpectStates(registry.GetBlendStates(), EXPECTED_BLEND_STATES);
    ExpectStates(registry.GetDepthStencilStates(), EXPECTED_DEPTH_STENCIL_STATES);
    ExpectStates(registry.GetRasterizerStates(), EXPECTED_RASTERIZER_STATES);
    EXPECT_TRUE(registry.GetTextures().IsEmpty());

    // One sampler exists, the device's, and it is the default.
    const CArrayPtr<CSamplerState>& samplers = GetGraphicsDevice()->GetSamplerStates();
    // Fatal, because the default sampler is compared with entry 0 below.
    ASSERT_EQ(samplers.GetCount(), 1u);
    ASSERT_NE(registry.GetDefaultSamplerState(), nullptr);
    EXPECT_EQ(registry.GetDefaultSamplerState(), samplers.Get(0));
    EXPECT_EQ(registry.GetDefaultSamplerState()->GetDesc().m_Filter, EFilter::MinMagMipPoint);
}

TEST_F(EngineRenderStates, ScriptsFindThePresetsByNameIgnoringCase)
{
    const CGraphicsDeviceChildren& registry = GetGraphicsDeviceChildren();
    // The index comes from the table above: "Premultiplied" is its fourth row, so index 3.
    EXPECT_EQ(registry.FindBlendState("premultiplied"), registry.GetBlendStates().Get(3));
    EXPECT_EQ(registry.FindDepthStencilState("DEPTHENABLED"), registry.GetDepthStencilStates().Get(1));
    EXPECT_EQ(registry.FindRasterizerState("wireframenone"), registry.GetRasterizerStates().Get(5));
    // The depth-stencil preset that is not registered is not found.
    EXPECT_EQ(registry.FindDepthStencilState("DepthEnabledNoWrites"), nullptr);
}

TEST_F(EngineRenderStates, ShutdownReleasesTheRegistryWhileTheDeviceExists)
{
    std::vector<bool> deviceAlive;
    // The registry takes ownership of both states. Two entries in the log, both true, show that
    // each was deleted once and before the device.
    GetGraphicsDeviceChildren().AddBlendState(new CDeviceWatchingBlendState(deviceAlive));
    GetGraphicsDeviceChildren().AddBlendState(new CDeviceWatchingBlendState(deviceAlive));
    DestroyEngine();
    EXPECT_EQ(deviceAlive, (std::vector<bool>{true, true}));
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
}

} // namespace
