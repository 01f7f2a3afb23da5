/*
 * Starts the whole engine on a hidden window and checks that its registered blend, depth-stencil
 * and rasterizer presets and its default sampler were made by the Direct3D 11 device and accepted
 * by Direct3D. It then binds one state of each kind through the engine and asks the native context
 * which blend state it holds. The window has to exist before CreateEngine and outlives
 * DestroyEngine.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_RenderStateDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Platform/Windows/kv_MainWindowInfo.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace Korvane;

namespace
{
    constexpr UINT WIDTH = 320;
    constexpr UINT HEIGHT = 200;

    // Stands in for the main window, so the engine gets its device and swap chain.
    class CHiddenMainWindow : public Dx11Test::CHiddenMainWindow
    {
    public:
        CHiddenMainWindow() : Dx11Test::CHiddenMainWindow(L"KvEngineStatesTest", L"engine states", WIDTH, HEIGHT) {}
    };

    // TDx11State is named by the caller and TState is deduced from the array. The cast gives null
    // for a state made by another kind of device.
    template <class TDx11State, class TState>
    void ExpectNativeStates(const CArrayPtr<TState>& states, uint32_t uiExpectedCount)
    {
        // The count is exact, so adding or removing a preset means changing the number passed in.
        ASSERT_EQ(states.GetCount(), uiExpectedCount);
        for (TState* pState : states)
        {
            ASSERT_NE(pState, nullptr);
            SCOPED_TRACE(pState->GetName());
            auto* pDx11State = dynamic_cast<TDx11State*>(pState);
            ASSERT_NE(pDx11State, nullptr) << "not made by the Direct3D 11 device";
            EXPECT_NE(pDx11State->GetNative(), nullptr) << "Direct3D refused the preset";
        }
    }
}

TEST(EngineRenderStatesDx11, EveryRegisteredPresetHasItsNativeState)
{
    CHiddenMainWindow window;
    ASSERT_NE(window.Get(), nullptr);
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    ASSERT_NE(GetGraphicsDeviceDx11(), nullptr);

    const CGraphicsDeviceChildren& registry = GetGraphicsDeviceChildren();
    ExpectNativeStates<CBlendStateDx11>(registry.GetBlendStates(), 9);
    ExpectNativeStates<CDepthStencilStateDx11>(registry.GetDepthStencilStates(), 2);
    ExpectNativeStates<CRasterizerStateDx11>(registry.GetRasterizerStates(), 6);

    auto* pSampler = dynamic_cast<CSamplerStateDx11*>(registry.GetDefaultSamplerState());
    ASSERT_NE(pSampler, nullptr);
    EXPECT_NE(pSampler->GetNative(), nullptr);

    // The states bind on the real context without complaint.
    GetGraphicsDevice()->SetBlendState(registry.FindBlendState("Transparent"));
    GetGraphicsDevice()->SetDepthStencilState(registry.FindDepthStencilState("DepthEnabled"));
    GetGraphicsDevice()->SetRasterizerState(registry.FindRasterizerState("SolidBack"));
    GetGraphicsDevice()->SetSampler(STAGE_PIXEL, registry.GetDefaultSamplerState(), 0);
    // OMGetBlendState adds a reference to what it returns, hence the Release below.
    ID3D11BlendState* pBound = nullptr;
    float factor[4];
    UINT uiMask = 0;
    GetGraphicsDeviceDx11()->GetNativeContext()->OMGetBlendState(&pBound, factor, &uiMask);
    // Looks up "transparent" although "Transparent" was bound above, so this also checks that
    // names are found whatever their case.
    EXPECT_EQ(pBound, static_cast<CBlendStateDx11*>(registry.FindBlendState("transparent"))->GetNative());
    if (pBound != nullptr)
        pBound->Release();

    DestroyEngine();
    // The global device pointer must be cleared along with the engine.
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
}
