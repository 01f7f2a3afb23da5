/*
 * Pins down what a graphics device produces, using a recording device in place of real hardware.
 * The preset tests walk tables of preset numbers and compare every resulting description field,
 * including the ones expected to stay zero. Ownership differs by kind: blend, depth-stencil and
 * rasterizer states, textures and views go to the caller, who holds them in unique_ptr, whereas
 * samplers and vertex, index, instance and structured buffers stay in the device's lists until
 * ReleaseAll. The last test compares the text log of calls, which depends on both order and
 * argument formatting.
 */
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_View.h"

#include "Graphics/kv_RecordingGraphicsDevice.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <set>
#include <string>

using namespace Korvane;
using KorvaneTest::CRecordingGraphicsDevice;

namespace
{
    // Direct3D 11 values, written out so the tables below stand on their own.
    enum : uint32_t
    {
        // The enumerators share one unscoped type and several share a number, for example ZERO and
        // ADD are both 1. The compiler will not notice a name placed in the wrong table column, so
        // keep to the column order.
        ZERO = 1,
        ONE = 2,
        INV_SRC_COLOR = 4,
        SRC_ALPHA = 5,
        INV_SRC_ALPHA = 6,
        DEST_COLOR = 9,
        ADD = 1,
        REV_SUBTRACT = 3,
        LESS = 2,
        WIREFRAME = 2,
        SOLID = 3,
        CULL_NONE = 1,
        CULL_FRONT = 2,
        CULL_BACK = 3,
    };

    // Turns enumerations into plain numbers so they can be compared with the table values,
    // including 0, for which the tables have no enumerator.
    template <class E>
    uint32_t Value(E value)
    {
        return static_cast<uint32_t>(value);
    }

    // One expected result. The members follow the order of the table columns: colour source,
    // destination and operation, then the same three for alpha, then the write mask.
    struct SBlendRow
    {
        // Signed, so that a negative preset can be tried as well.
        int32_t m_iPreset;
        int32_t m_bEnable;
        uint32_t m_uiSrc, m_uiDest, m_uiOp, m_uiSrcAlpha, m_uiDestAlpha, m_uiOpAlpha;
        uint8_t m_ucMask;
    };

    // Zero in a factor or operation column means the field was left untouched, since Direct3D
    // numbers these from 1. Opaque and DepthOnly both have blending off and differ only in the
    // mask: 0xF writes all four channels, 0 writes none. As a worked case, Transparent with source
    // 1.0, alpha 0.25 and destination 0.5 gives 0.25 + 0.75 * 0.5 = 0.625. REV_SUBTRACT takes the
    // source from the destination, so Subtractive with source 0.4, alpha 0.5 and destination 0.9
    // gives 0.7.
    const SBlendRow BLEND_ROWS[] = {
        {0, 1, SRC_ALPHA, ONE, ADD, ZERO, ZERO, ADD, 0xF},          // Additive
        {1, 1, DEST_COLOR, ZERO, ADD, ONE, ZERO, ADD, 0xF},         // Multiply
        {2, 0, 0, 0, 0, 0, 0, 0, 0xF},                              // Opaque
        {3, 1, ONE, INV_SRC_ALPHA, ADD, ONE, INV_SRC_ALPHA, ADD, 0xF}, // Premultiplied
        {4, 1, ONE, INV_SRC_COLOR, ADD, ONE, ONE, ADD, 0xF},        // SoftAdditive
        {5, 1, ONE, INV_SRC_COLOR, ADD, ONE, ZERO, ADD, 0xF},       // Screen
        {6, 1, SRC_ALPHA, ONE, REV_SUBTRACT, ONE, ZERO, ADD, 0xF},  // Subtractive
        {7, 1, SRC_ALPHA, INV_SRC_ALPHA, ADD, ONE, ZERO, ADD, 0xF}, // Transparent
        {8, 0, 0, 0, 0, 0, 0, 0, 0},                                // DepthOnly
        {9, 0, 0, 0, 0, 0, 0, 0, 0},                                // past the table: DepthOnly
        {-1, 0, 0, 0, 0, 0, 0, 0, 0},                               // negative: DepthOnly
    };

    // True only if all eight fields are zero, the write mask included, so a target that merely has
    // blending switched off does not pass.
    bool IsAllZero(const SRenderTargetBlendDesc& target)
    {
        return target.m_bBlendEnable == 0 && Value(target.m_SrcBlend) == 0 && Value(target.m_DestBlend) == 0 && Value(target.m_BlendOp) == 0 &&
               Value(target.m_SrcBlendAlpha) == 0 && Value(target.m_DestBlendAlpha) == 0 && Value(target.m_BlendOpAlpha) == 0 &&
               target.m_ucRenderTargetWriteMask == 0;
    }

    // Same idea for one stencil face, covering its three operations and the comparison function.
    bool IsAllZero(const SDepthStencilOpDesc& op)
    {
        return Value(op.m_StencilFailOp) == 0 && Value(op.m_StencilDepthFailOp) == 0 && Value(op.m_StencilPassOp) == 0 && Value(op.m_StencilFunc) == 0;
    }
}

TEST(GraphicsDevicePresets, BlendPresetsFillRenderTargetZeroOnly)
{
    CRecordingGraphicsDevice device;
    for (const SBlendRow& row : BLEND_ROWS)
    {
        SCOPED_TRACE(row.m_iPreset);
        // The caller owns the returned state. Even an unknown preset must yield an object, and the
        // fatal assertion that follows stops the test before a null one is dereferenced.
        std::unique_ptr<CBlendState> pState(device.CreateBlendStatePreset(row.m_iPreset, "Given"));
        ASSERT_NE(pState, nullptr);
        EXPECT_EQ(pState->GetName(), "Given");
        // The number is kept as given, so 9 and -1 are reported back unchanged although they
        // resolve to the DepthOnly settings.
        EXPECT_EQ(pState->GetPreset(), row.m_iPreset);
        const SBlendDesc& desc = pState->GetDesc();
        EXPECT_EQ(desc.m_bAlphaToCoverageEnable, 0);
        EXPECT_EQ(desc.m_bIndependentBlendEnable, 0);
        const SRenderTargetBlendDesc& target = desc.m_RenderTarget[0];
        EXPECT_EQ(target.m_bBlendEnable, row.m_bEnable);
        EXPECT_EQ(Value(target.m_SrcBlend), row.m_uiSrc);
        EXPECT_EQ(Value(target.m_DestBlend), row.m_uiDest);
        EXPECT_EQ(Value(target.m_BlendOp), row.m_uiOp);
        EXPECT_EQ(Value(target.m_SrcBlendAlpha), row.m_uiSrcAlpha);
        EXPECT_EQ(Value(target.m_DestBlendAlpha), row.m_uiDestAlpha);
        EXPECT_EQ(Value(target.m_BlendOpAlpha), row.m_uiOpAlpha);
        EXPECT_EQ(target.m_ucRenderTargetWriteMask, row.m_ucMask);
        // Starts at 1 because target 0 was checked above. With independent blending off, Direct3D
        // applies target 0 to all targets, so the others can stay zero.
        for (uint32_t i = 1; i < SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
            EXPECT_TRUE(IsAllZero(desc.m_RenderTarget[i])) << "render target " << i;
    }
}

// Unlike blend presets, these take no name from the caller: the preset supplies it. An unknown
// number still gives an object, with an empty name and an all-zero description.
TEST(GraphicsDevicePresets, DepthStencilPresetsNameThemselves)
{
    struct SRow
    {
        int32_t m_iPreset;
        const char* m_szName;
        int32_t m_bDepth;
        uint32_t m_uiWriteMask;
        uint32_t m_uiFunc;
    };
    // DepthDisabled and the unknown presets have identical descriptions, so only the name tells
    // them apart. DepthEnabledNoWrites keeps the depth test and clears just the write mask.
    const SRow rows[] = {
        {0, "DepthEnabled", 1, 1, LESS},
        {1, "DepthDisabled", 0, 0, 0},
        {2, "DepthEnabledNoWrites", 1, 0, LESS},
        {3, "", 0, 0, 0},
        {-1, "", 0, 0, 0},
    };
    CRecordingGraphicsDevice device;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_iPreset);
        std::unique_ptr<CDepthStencilState> pState(device.CreateDepthStencilStatePreset(row.m_iPreset));
        ASSERT_NE(pState, nullptr);
        EXPECT_EQ(pState->GetName(), row.m_szName);
        EXPECT_EQ(pState->GetPreset(), row.m_iPreset);
        const SDepthStencilDesc& desc = pState->GetDesc();
        EXPECT_EQ(desc.m_bDepthEnable, row.m_bDepth);
        EXPECT_EQ(Value(desc.m_DepthWriteMask), row.m_uiWriteMask);
        EXPECT_EQ(Value(desc.m_DepthFunc), row.m_uiFunc);
        EXPECT_EQ(desc.m_bStencilEnable, 0);
        EXPECT_EQ(desc.m_ucStencilReadMask, 0);
        EXPECT_EQ(desc.m_ucStencilWriteMask, 0);
        EXPECT_TRUE(IsAllZero(desc.m_FrontFace));
        EXPECT_TRUE(IsAllZero(desc.m_BackFace));
    }
}

TEST(GraphicsDevicePresets, RasterizerPresetsSetOnlyFillAndCull)
{
    struct SRow
    {
        int32_t m_iPreset;
        const char* m_szName;
        uint32_t m_uiFill;
        uint32_t m_uiCull;
    };
    // The fill mode changes after three presets and the cull mode cycles within each group. Preset
    // 4 is therefore second in the second group: wireframe with front culling. Preset 6 is the
    // first one past the end.
    const SRow rows[] = {
        {0, "SolidNone", SOLID, CULL_NONE},          {1, "SolidFront", SOLID, CULL_FRONT},         {2, "SolidBack", SOLID, CULL_BACK},
        {3, "WireframeNone", WIREFRAME, CULL_NONE},   {4, "WireframeFront", WIREFRAME, CULL_FRONT}, {5, "WireframeBack", WIREFRAME, CULL_BACK},
        {6, "", 0, 0},
    };
    CRecordingGraphicsDevice device;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_iPreset);
        std::unique_ptr<CRasterizerState> pState(device.CreateRasterizerStatePreset(row.m_iPreset));
        ASSERT_NE(pState, nullptr);
        EXPECT_EQ(pState->GetName(), row.m_szName);
        const SRasterizerDesc& desc = pState->GetDesc();
        EXPECT_EQ(Value(desc.m_FillMode), row.m_uiFill);
        EXPECT_EQ(Value(desc.m_CullMode), row.m_uiCull);
        // The remaining fields stay zero for every row. That includes depth clipping, which
        // Direct3D's own default description switches on, so these states are not that default
        // with two fields changed.
        EXPECT_EQ(desc.m_bFrontCounterClockwise, 0);
        EXPECT_EQ(desc.m_iDepthBias, 0);
        EXPECT_EQ(desc.m_fDepthBiasClamp, 0.0f);
        EXPECT_EQ(desc.m_fSlopeScaledDepthBias, 0.0f);
        EXPECT_EQ(desc.m_bDepthClipEnable, 0);
        EXPECT_EQ(desc.m_bScissorEnable, 0);
        EXPECT_EQ(desc.m_bMultisampleEnable, 0);
        EXPECT_EQ(desc.m_bAntialiasedLineEnable, 0);
    }
}

TEST(GraphicsDevicePresets, EverySamplerPresetIsANewOwnedDefaultSampler)
{
    CRecordingGraphicsDevice device;
    // Raw pointers, because the device keeps ownership of samplers. A set drops duplicates, so a
    // size of four proves four distinct objects.
    std::set<CSamplerState*> samplers;
    // Preset 0 is requested twice to show that nothing is cached, and -2 shows that an
    // out-of-range number still gives a sampler.
    for (int32_t iPreset : {0, 0, 3, -2})
        samplers.insert(device.CreateSamplerStatePreset(iPreset));
    EXPECT_EQ(samplers.size(), 4u);
    // Fatal on mismatch, since the code below reads entry 0.
    ASSERT_EQ(device.GetSamplerStates().GetCount(), 4u);
    for (CSamplerState* pSampler : device.GetSamplerStates())
        EXPECT_TRUE(samplers.count(pSampler));

    const SSamplerDesc& desc = device.GetSamplerStates().Get(0)->GetDesc();
    EXPECT_EQ(Value(desc.m_Filter), 0u);
    EXPECT_EQ(Value(desc.m_AddressU), 1u);
    EXPECT_EQ(Value(desc.m_AddressV), 1u);
    EXPECT_EQ(Value(desc.m_AddressW), 1u);
    EXPECT_EQ(desc.m_fMipLODBias, 0.0f);
    EXPECT_EQ(desc.m_uiMaxAnisotropy, 1u);
    EXPECT_EQ(Value(desc.m_ComparisonFunc), 1u);
    for (float fComponent : desc.m_fBorderColor)
        EXPECT_EQ(fComponent, 1.0f);
    EXPECT_EQ(desc.m_fMinLOD, 0.0f);
    // FLT_MAX leaves the mip level without an upper limit.
    EXPECT_EQ(desc.m_fMaxLOD, FLT_MAX);
}

TEST(GraphicsDevice, ReleaseAllEmptiesEveryOwnedListOnce)
{
    CRecordingGraphicsDevice device;
    // The returned pointers are ignored on purpose: the device files each object in its own list,
    // and after ReleaseAll such pointers would dangle.
    device.CreateSamplerState();
    device.CreateVertexBuffer(1, 3, "v");
    device.CreateVertexBuffer(2, 3, MakeDynamicVertexBufferDesc(48), "w");
    device.CreateIndexBuffer(3, "i");
    device.CreateInstanceBuffer(16, 2, MakeDynamicVertexBufferDesc(32), "n");
    device.CreateStructuredBuffer(8, 4, "s");
    // Both vertex buffer overloads file into the same list.
    EXPECT_EQ(device.GetVertexBuffers().GetCount(), 2u);

    device.ReleaseAll();
    EXPECT_EQ(device.GetSamplerStates().GetCount(), 0u);
    EXPECT_EQ(device.GetVertexBuffers().GetCount(), 0u);
    EXPECT_EQ(device.GetIndexBuffers().GetCount(), 0u);
    EXPECT_EQ(device.GetInstanceBuffers().GetCount(), 0u);
    EXPECT_EQ(device.GetStructuredBuffers().GetCount(), 0u);
    // A second release finds nothing to delete (a double delete would show
    // under the sanitizers).
    device.ReleaseAll();
}

TEST(GraphicsDevice, PipelineStagesByName)
{
    // The whole name must match, ignoring case. "VERTEX" lacks the suffix and "PIXEL_SHADER " has
    // a trailing space that is not trimmed, so both map to STAGE_NONE, as does the empty string.
    const std::pair<const char*, EPipelineStage> rows[] = {
        {"VERTEX_SHADER", STAGE_VERTEX},  {"hull_shader", STAGE_HULL},         {"Domain_Shader", STAGE_DOMAIN},
        {"GEOMETRY_SHADER", STAGE_GEOMETRY}, {"pixel_shader", STAGE_PIXEL},  {"COMPUTE_SHADER", STAGE_COMPUTE},
        {"VERTEX", STAGE_NONE},           {"", STAGE_NONE},                    {"PIXEL_SHADER ", STAGE_NONE},
    };
    // The quotes in the message make a trailing space or an empty name visible when a row fails.
    for (const auto& [szName, expected] : rows)
        EXPECT_EQ(PipelineStageFromName(szName), expected) << '"' << szName << '"';
}

TEST(GraphicsDevice, ColorTexturesAreBlankShaderResources)
{
    // Catches the description the preset hands to the device.
    class CCapturingDevice : public CRecordingGraphicsDevice
    {
    public:
        using CRecordingGraphicsDevice::CreateTexture;
        // CreateColorTexture reaches this override by virtual dispatch. It keeps a copy of the
        // description and then forwards, so the caller still gets a working texture. The using
        // declaration above is needed because overriding one overload hides the others.
        CTexture2D* CreateTexture(const STextureDesc& desc, const std::string& name) override
        {
            m_Desc = desc;
            return CRecordingGraphicsDevice::CreateTexture(desc, name);
        }
        STextureDesc m_Desc;
    };
    CCapturingDevice device;
    std::unique_ptr<CTexture2D> pTexture(device.CreateColorTexture(8, 4, "blank"));
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetName(), "blank");
    EXPECT_EQ(pTexture->GetWidth(), 8u);
    EXPECT_EQ(pTexture->GetHeight(), 4u);

    // Every field is assigned here so that the expectation does not lean on the defaults of the
    // structure.
    STextureDesc expected;
    expected.m_uiWidth = 8;
    expected.m_uiHeight = 4;
    expected.m_uiMipLevels = 1;
    expected.m_uiArraySize = 1;
    expected.m_iFormat = 28;
    expected.m_uiSampleCount = 1;
    expected.m_uiSampleQuality = 0;
    expected.m_uiUsage = 0;
    expected.m_uiBindFlags = 8;
    expected.m_uiCPUAccessFlags = 0;
    expected.m_uiMiscFlags = 0;
    EXPECT_EQ(device.m_Desc, expected);
}

TEST(RecordingGraphicsDevice, LogsEachCallWithItsArguments)
{
    CRecordingGraphicsDevice device;
    std::unique_ptr<CBlendState> pBlend(device.CreateBlendStatePreset(0, "Additive"));
    std::unique_ptr<CTexture2D> pTexture(device.CreateRenderTargetTexture(64, 32, 28));
    std::unique_ptr<CRenderTargetView> pView(device.CreateRenderTargetView(pTexture.get()));
    // Drops the creation calls so the log starts with SetBlendState. Object numbering is
    // unaffected: the view still prints as #2 below.
    device.ClearCalls();

    device.SetBlendState(pBlend.get());
    // The two ClearTargets overloads differ in how many values follow the targets, three here and
    // five in the next call. Whole floats are logged without a decimal part, so 1.0f appears as 1.
    device.ClearTargets(pView.get(), nullptr, 0u, 1.0f, 0.0f);
    device.ClearTargets(pView.get(), nullptr, 255u, 0u, 0u, 1.0f, 0.5f);
    device.SetPrimitiveTopology(TOPOLOGY_TRIANGLE_LIST);
    device.ClearShaderResources(STAGE_PIXEL, 16, 0);
    // The last argument is signed, and the log must show it as -2 instead of a wrapped unsigned
    // number.
    device.DrawIndexed(6, 0, -2);
    device.SetRenderTarget(nullptr, nullptr);

    const std::vector<std::string> expected = {
        "SetBlendState BlendState:Additive",
        "ClearTargets RenderTargetView#2 null 0 1 0",
        "ClearTargets RenderTargetView#2 null 255 0 0 1 0.5",
        "SetPrimitiveTopology 4",
        "ClearShaderResources 4 16 0",
        "DrawIndexed 6 0 -2",
        "SetRenderTarget null null",
    };
    // Comparing the whole vector also catches extra, missing or reordered calls.
    EXPECT_EQ(device.GetCalls(), expected);
}
