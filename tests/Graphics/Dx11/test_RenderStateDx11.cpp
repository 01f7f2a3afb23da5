/*
 * Creates the preset blend, depth-stencil, rasterizer and sampler states on a real Direct3D 11
 * device and compares the descriptions the native objects report with expected values. The device
 * is made without a window or swap chain, since state objects need neither. Each test goes the
 * same way: create through the engine's interface, cast down to the Direct3D 11 class, fetch the
 * native state and read its description. Blend, depth-stencil and rasterizer states belong to the
 * caller and sit in unique pointers, while the sampler stays in a list held by the device.
 */
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_RenderStateDx11.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

using namespace Korvane;

namespace
{
    class RenderStateDx11 : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(m_Device.CreateD3DDevice()); }
        // States held by a test body are gone by now, since its locals die before TearDown. What
        // the device still lists is released next, and the native device goes last because those
        // objects were made from it.
        void TearDown() override
        {
            m_Device.ReleaseAll();
            m_Device.ReleaseNative();
        }

        CGraphicsDeviceDx11 m_Device;
    };

    struct SBlendCase
    {
        int32_t m_iPreset;
        BOOL m_bEnable;
        // Direct3D multiplies the source by m_Src and the destination by m_Dest, then joins them
        // with m_Op. REV_SUBTRACT takes the source from the destination: in preset 6, a source of
        // 0.5 with alpha 0.5 over 1.0 gives 1.0 - 0.25 = 0.75.
        D3D11_BLEND m_Src, m_Dest;
        D3D11_BLEND_OP m_Op;
        D3D11_BLEND m_SrcAlpha, m_DestAlpha;
        // One bit per channel: 0xF writes red, green, blue and alpha, and 0 writes nothing. The
        // rows with 0 thus describe states that leave the colour target untouched, which is also
        // what the out-of-range preset -1 must give.
        UINT8 m_ucMask;
    };

    // The values Direct3D reports back for each preset; disabled blending is
    // checked only for its enable flag and write mask.
    const SBlendCase BLEND_CASES[] = {
        {0, TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ZERO, D3D11_BLEND_ZERO, 0xF},
        {1, TRUE, D3D11_BLEND_DEST_COLOR, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, 0xF},
        {2, FALSE, {}, {}, {}, {}, {}, 0xF},
        {3, TRUE, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, 0xF},
        {4, TRUE, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_COLOR, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE, 0xF},
        {5, TRUE, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_COLOR, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, 0xF},
        {6, TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, 0xF},
        {7, TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, 0xF},
        {8, FALSE, {}, {}, {}, {}, {}, 0},
        {9, FALSE, {}, {}, {}, {}, {}, 0},
        {-1, FALSE, {}, {}, {}, {}, {}, 0},
    };
}

TEST_F(RenderStateDx11, EveryBlendPresetIsCreatedAsDescribed)
{
    for (const SBlendCase& test : BLEND_CASES)
    {
        SCOPED_TRACE(test.m_iPreset);
        std::unique_ptr<CBlendState> pState(m_Device.CreateBlendStatePreset(test.m_iPreset, "Preset"));
        EXPECT_EQ(pState->GetName(), "Preset");
        // The number is kept as it was passed in, even for -1, so it can't be taken as proof of a
        // known preset.
        EXPECT_EQ(pState->GetPreset(), test.m_iPreset);
        ID3D11BlendState* pNative = static_cast<CBlendStateDx11*>(pState.get())->GetNative();
        ASSERT_NE(pNative, nullptr) << "Direct3D refused the description";
        D3D11_BLEND_DESC desc{};
        pNative->GetDesc(&desc);
        EXPECT_FALSE(desc.AlphaToCoverageEnable);
        // With independent blending off, Direct3D applies entry 0 to all render targets, so
        // checking that one entry is enough.
        EXPECT_FALSE(desc.IndependentBlendEnable);
        const D3D11_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
        EXPECT_EQ(target.BlendEnable, test.m_bEnable);
        EXPECT_EQ(target.RenderTargetWriteMask, test.m_ucMask);
        // The empty factors in the table are zero, which is no valid blend factor, so they must
        // not be compared when blending is off.
        if (test.m_bEnable)
        {
            EXPECT_EQ(target.SrcBlend, test.m_Src);
            EXPECT_EQ(target.DestBlend, test.m_Dest);
            EXPECT_EQ(target.BlendOp, test.m_Op);
            EXPECT_EQ(target.SrcBlendAlpha, test.m_SrcAlpha);
            EXPECT_EQ(target.DestBlendAlpha, test.m_DestAlpha);
            // Alpha is added in each enabled preset, even in preset 6, whose colour is subtracted.
            EXPECT_EQ(target.BlendOpAlpha, D3D11_BLEND_OP_ADD);
        }
    }
}

TEST_F(RenderStateDx11, EveryDepthStencilPresetIsCreatedAsDescribed)
{
    struct SCase
    {
        int32_t m_iPreset;
        const char* m_szName;
        BOOL m_bDepth;
        D3D11_DEPTH_WRITE_MASK m_WriteMask;
    };
    const SCase cases[] = {
        {0, "DepthEnabled", TRUE, D3D11_DEPTH_WRITE_MASK_ALL},
        {1, "DepthDisabled", FALSE, D3D11_DEPTH_WRITE_MASK_ZERO},
        {2, "DepthEnabledNoWrites", TRUE, D3D11_DEPTH_WRITE_MASK_ZERO},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        std::unique_ptr<CDepthStencilState> pState(m_Device.CreateDepthStencilStatePreset(test.m_iPreset));
        // No name is passed in here, unlike for blend states: the device derives it from the
        // preset number.
        EXPECT_EQ(pState->GetName(), test.m_szName);
        ID3D11DepthStencilState* pNative = static_cast<CDepthStencilStateDx11*>(pState.get())->GetNative();
        ASSERT_NE(pNative, nullptr) << "Direct3D refused the description";
        D3D11_DEPTH_STENCIL_DESC desc{};
        pNative->GetDesc(&desc);
        EXPECT_EQ(desc.DepthEnable, test.m_bDepth);
        // Direct3D may report its own defaults for the fields of a disabled test.
        if (test.m_bDepth)
        {
            EXPECT_EQ(desc.DepthWriteMask, test.m_WriteMask);
            // LESS rejects equal depths: a fragment at 0.5 over a stored 0.5 is not drawn, so
            // drawing the same geometry twice leaves the first result.
            EXPECT_EQ(desc.DepthFunc, D3D11_COMPARISON_LESS);
        }
        EXPECT_FALSE(desc.StencilEnable);
    }
}

TEST_F(RenderStateDx11, EveryRasterizerPresetIsCreatedAsDescribed)
{
    struct SCase
    {
        int32_t m_iPreset;
        const char* m_szName;
        D3D11_FILL_MODE m_Fill;
        D3D11_CULL_MODE m_Cull;
    };
    // The numbers run through the cull modes none, front and back, first for solid and then for
    // wireframe. Preset 4 is thus 3 + 1, wireframe with front faces culled.
    const SCase cases[] = {
        {0, "SolidNone", D3D11_FILL_SOLID, D3D11_CULL_NONE},          {1, "SolidFront", D3D11_FILL_SOLID, D3D11_CULL_FRONT},
        {2, "SolidBack", D3D11_FILL_SOLID, D3D11_CULL_BACK},          {3, "WireframeNone", D3D11_FILL_WIREFRAME, D3D11_CULL_NONE},
        {4, "WireframeFront", D3D11_FILL_WIREFRAME, D3D11_CULL_FRONT}, {5, "WireframeBack", D3D11_FILL_WIREFRAME, D3D11_CULL_BACK},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        std::unique_ptr<CRasterizerState> pState(m_Device.CreateRasterizerStatePreset(test.m_iPreset));
        EXPECT_EQ(pState->GetName(), test.m_szName);
        ID3D11RasterizerState* pNative = static_cast<CRasterizerStateDx11*>(pState.get())->GetNative();
        ASSERT_NE(pNative, nullptr) << "Direct3D refused the description";
        D3D11_RASTERIZER_DESC desc{};
        pNative->GetDesc(&desc);
        EXPECT_EQ(desc.FillMode, test.m_Fill);
        EXPECT_EQ(desc.CullMode, test.m_Cull);
        // Clockwise triangles count as front faces, which decides what the front and back culling
        // presets remove.
        EXPECT_FALSE(desc.FrontCounterClockwise);
        // With depth clipping off, geometry outside the near and far planes is not cut away for
        // its depth.
        EXPECT_FALSE(desc.DepthClipEnable);
        EXPECT_FALSE(desc.ScissorEnable);
        EXPECT_FALSE(desc.MultisampleEnable);
        EXPECT_EQ(desc.DepthBias, 0);
    }
}

// The descriptions are those of preset 0, yet the states don't report 0: a state built from a
// description is not matched against the presets. The last presets are 8, 2 and 5, so the expected
// numbers are 9, 3 and 6.
TEST_F(RenderStateDx11, StatesFromBareDescriptionsTakeOnePastTheLastPreset)
{
    std::unique_ptr<CBlendState> pBlend(m_Device.CreateBlendState(MakeBlendPresetDesc(0), "Custom"));
    std::unique_ptr<CDepthStencilState> pDepth(m_Device.CreateDepthStencilState(MakeDepthStencilPresetDesc(0)));
    std::unique_ptr<CRasterizerState> pRasterizer(m_Device.CreateRasterizerState(MakeRasterizerPresetDesc(0)));
    EXPECT_EQ(pBlend->GetPreset(), 9);
    EXPECT_EQ(pDepth->GetPreset(), 3);
    EXPECT_EQ(pRasterizer->GetPreset(), 6);
}

// Anisotropy and border colour do not apply to point filtering with wrapping,
// so Direct3D may report its own values for them; the engine description holds
// them (checked with the null device).
TEST_F(RenderStateDx11, TheDefaultSamplerIsPointWrapWithEveryMip)
{
    // A plain pointer is right here because the device's list holds the sampler and TearDown
    // releases it through ReleaseAll. A unique pointer would delete it a second time.
    CSamplerState* pSampler = m_Device.CreateSamplerStatePreset(5);
    // The count is asserted first so that Get(0) has an entry to return.
    ASSERT_EQ(m_Device.GetSamplerStates().GetCount(), 1u);
    EXPECT_EQ(m_Device.GetSamplerStates().Get(0), pSampler);
    ID3D11SamplerState* pNative = static_cast<CSamplerStateDx11*>(pSampler)->GetNative();
    ASSERT_NE(pNative, nullptr);
    D3D11_SAMPLER_DESC desc{};
    pNative->GetDesc(&desc);
    EXPECT_EQ(desc.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_EQ(desc.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(desc.AddressV, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(desc.AddressW, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(desc.ComparisonFunc, D3D11_COMPARISON_NEVER);
    EXPECT_EQ(desc.MinLOD, 0.0f);
    // A range from 0 to FLT_MAX sets no upper limit, so sampling can reach the smallest mip of a
    // texture of any size.
    EXPECT_EQ(desc.MaxLOD, FLT_MAX);
}
