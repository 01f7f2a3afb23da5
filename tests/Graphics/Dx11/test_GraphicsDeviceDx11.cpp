/*
 * Exercises the Direct3D 11 device wrapper on a real device and checks the outcome against what
 * Direct3D itself reports. The fixture builds a device before each test and releases it after; the
 * tests create wrapper objects through it, act on them, then query the native context or read
 * texels back through a staging copy. Expected texels are packed in the byte order of that
 * read-back, red lowest. Two plain tests need no device and check conversion functions by table.
 * Native getters that hand out a bound object add a reference, so the tests release what they get.
 */
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_RenderStateDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/Dx11/kv_ViewDx11.h"
#include "Graphics/Dx11/kv_ViewportDx11.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_VertexFormat.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Korvane;

namespace
{
    // A real device without a window; every test starts from a fresh one.
    class GraphicsDeviceDx11 : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The pointer is set before the creation is checked, so when CreateD3DDevice fails the
            // test body is skipped but TearDown still finds an object to release.
            m_pDevice = std::make_unique<CGraphicsDeviceDx11>();
            ASSERT_TRUE(m_pDevice->CreateD3DDevice());
        }

        void TearDown() override
        {
            // GoogleTest calls TearDown after a fatal failure in SetUp too, so the pointer is
            // tested before use. Objects a test body holds through Own are already deleted here,
            // because the body's locals go before TearDown runs.
            if (m_pDevice)
            {
                m_pDevice->ReleaseAll();
                m_pDevice->ReleaseNative();
            }
        }

        ID3D11Device* Native() const { return m_pDevice->GetNativeDevice(); }
        ID3D11DeviceContext* Context() const { return m_pDevice->GetNativeContext(); }

        std::vector<uint8_t> ReadBack(ID3D11Buffer* pBuffer) { return Dx11Test::ReadBack(Native(), Context(), pBuffer); }

        // Texel (x, y) of a texture with 4-byte texels.
        uint32_t ReadTexel(ID3D11Texture2D* pTexture, uint32_t x, uint32_t y)
        {
            // A failed read gives 0, which is also a valid texel, so the flag is what tells a
            // missing staging copy from black with alpha 0. The check is an EXPECT because
            // GoogleTest's ASSERT macros return without a value and can't be used in a function
            // that returns one.
            bool bStaged = false;
            const uint32_t uiTexel = Dx11Test::ReadTexel(Native(), Context(), pTexture, x, y, &bStaged);
            EXPECT_TRUE(bStaged);
            return uiTexel;
        }

        // Packs a colour the way a little-endian read of an R8G8B8A8 texel gives it, red in the
        // lowest byte: Rgba(0x33, 0x66, 0x99, 255) is 0xFF996633.
        static uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        {
            // Each channel is widened before its shift: a uint8_t would be promoted to signed int,
            // where 255 << 24 doesn't fit.
            return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) << 24);
        }

        std::unique_ptr<CGraphicsDeviceDx11> m_pDevice;
    };

    // Takes over a raw pointer from a Create call and deletes it at the end of the test's scope,
    // even when an ASSERT leaves the body early. T is deduced from the argument, so the deletion
    // goes through the type the call returned.
    template <class T>
    std::unique_ptr<T> Own(T* pObject)
    {
        return std::unique_ptr<T>(pObject);
    }
}

TEST_F(GraphicsDeviceDx11, CreatesTheDeviceAtTheHighestOfferedLevel)
{
    EXPECT_EQ(m_pDevice->GetFeatureLevel(), D3D_FEATURE_LEVEL_11_1);
    UINT uiLevels = 0;
    ASSERT_TRUE(SUCCEEDED(Native()->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 4, &uiLevels)));
    EXPECT_EQ(m_pDevice->GetMultisampleQuality(), uiLevels);
    // The equality above would also hold if both counts were 0, so the count itself is checked
    // too.
    EXPECT_GT(uiLevels, 0u);
}

TEST_F(GraphicsDeviceDx11, ColourClearsWriteTheirColourAndAlpha)
{
    auto pTexture = Own(m_pDevice->CreateRenderTargetTexture(4, 4, TEXTURE_FORMAT_R8G8B8A8_UNORM));
    auto pView = Own(m_pDevice->CreateRenderTargetView(pTexture.get()));
    ID3D11Texture2D* pNative = static_cast<CTexture2DDx11*>(pTexture.get())->GetNative();
    ASSERT_NE(pNative, nullptr);
    ASSERT_NE(NativeOf(pView.get()), nullptr);

    // The lambdas capture this plain pointer by value because std::function needs copyable
    // callables and a unique_ptr isn't copyable. pView stays the owner and outlives the table.
    CRenderTargetView* v = pView.get();
    struct SCase
    {
        const char* m_szName;
        std::function<bool(CGraphicsDeviceDx11&)> m_Clear;
        uint32_t m_uiExpected;
    };
    // Packed colours carry red in bits 16 to 23, the reverse of the texel order: 0x336699 must
    // arrive as red 0x33, green 0x66, blue 0x99. The expected alpha depends on the overload: 255
    // for some, and 204 (0.8 * 255) for those that write alpha 0.8. The null depth view must not
    // stop the colour from being cleared.
    const SCase cases[] = {
        {"packed colour, top byte ignored", [v](CGraphicsDeviceDx11& d) { return d.ClearRenderTarget(v, 0xFF336699u); }, Rgba(0x33, 0x66, 0x99, 255)},
        {"components", [v](CGraphicsDeviceDx11& d) { return d.ClearRenderTarget(v, 255u, 0u, 128u); }, Rgba(255, 0, 128, 255)},
        {"render graph clear to black", [v](CGraphicsDeviceDx11& d) { return d.ClearTargets(v, nullptr, 0u, 1.0f, 0.0f); }, Rgba(0, 0, 0, 255)},
        {"component targets clear writes alpha 0.8", [v](CGraphicsDeviceDx11& d) { return d.ClearTargets(v, nullptr, 255u, 0u, 0u, 1.0f, 0.0f); },
         Rgba(255, 0, 0, 204)},
        {"packed colour and depth", [v](CGraphicsDeviceDx11& d) { return d.ClearTargetsColorDepth(v, nullptr, 0x00FF00u, 1.0f); }, Rgba(0, 255, 0, 255)},
        {"component colour and depth", [v](CGraphicsDeviceDx11& d) { return d.ClearTargetsColorDepth(v, nullptr, 0u, 0u, 255u, 1.0f); },
         Rgba(0, 0, 255, 204)},
        {"packed colour and stencil writes alpha 0.8", [v](CGraphicsDeviceDx11& d) { return d.ClearTargetsColorStencil(v, nullptr, 0x102030u, 0.0f); },
         Rgba(0x10, 0x20, 0x30, 204)},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        // Grey is none of the expected colours, so a clear that returns true without writing is
        // caught, and no case can pass on the result of the one before.
        m_pDevice->ClearRenderTarget(v, 0x7F7F7Fu);
        EXPECT_TRUE(test.m_Clear(*m_pDevice));
        // Two opposite corners of the 4 x 4 target show that the clear reached beyond a single
        // texel.
        EXPECT_EQ(ReadTexel(pNative, 0, 0), test.m_uiExpected);
        EXPECT_EQ(ReadTexel(pNative, 3, 3), test.m_uiExpected);
    }
}

TEST_F(GraphicsDeviceDx11, DepthAndStencilClearsWriteOnlyWhatTheyName)
{
    auto pTexture = Own(m_pDevice->CreateDepthTexture(4, 4, false, 0));
    auto pView = Own(m_pDevice->CreateDepthStencilView(pTexture.get()));
    ID3D11Texture2D* pNative = static_cast<CTexture2DDx11*>(pTexture.get())->GetNative();
    ASSERT_NE(pNative, nullptr);
    ASSERT_NE(NativeOf(pView.get()), nullptr);
    CDepthStencilView* dv = pView.get();

    // Where the stencil byte lies in a read-back texel depends on the driver:
    // find out with a known clear first.
    Context()->ClearDepthStencilView(NativeOf(dv), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.0f, 0xAB);
    // Depth was cleared to 0, so the stencil value 0xAB is the only non-zero byte and its place
    // gives the layout away.
    const uint32_t uiProbe = ReadTexel(pNative, 0, 0);
    // With any other layout the two lambdas below would pick the wrong bits, so the test stops
    // here.
    ASSERT_TRUE(uiProbe == 0xAB000000u || uiProbe == 0xABu) << std::hex << uiProbe;
    const bool bStencilHigh = uiProbe == 0xAB000000u;
    // Depth takes 24 bits and stencil 8. Full depth with stencil 7 reads as 0x07FFFFFF when the
    // stencil lies high and as 0xFFFFFF07 when it lies low; both give depth 0xFFFFFF and stencil
    // 7.
    auto depthOf = [bStencilHigh](uint32_t uiTexel) { return bStencilHigh ? uiTexel & 0xFFFFFF : uiTexel >> 8; };
    auto stencilOf = [bStencilHigh](uint32_t uiTexel) { return bStencilHigh ? uiTexel >> 24 : uiTexel & 0xFF; };

    // Depth 1.0 as a 24-bit normalised value, with all bits set.
    constexpr uint32_t DEPTH_ONE = 0xFFFFFF;
    // An expected depth of 0 or stencil of 7 is the starting value and means that the clear must
    // leave that part alone. Stencil floats are scaled by 255 and truncated: 0.5 gives 127.5 and
    // so 127, and 2.0 gives 510 (0x1FE), whose low byte is 254.
    struct SCase
    {
        const char* m_szName;
        std::function<bool(CGraphicsDeviceDx11&)> m_Clear;
        uint32_t m_uiDepth;
        uint32_t m_uiStencil;
    };
    // Each case starts from depth 0 and stencil 7.
    const SCase cases[] = {
        {"depth and stencil", [dv](CGraphicsDeviceDx11& d) { return d.ClearDepthStencil(dv, 1.0f, 1.0f); }, DEPTH_ONE, 255},
        {"stencil 2.0 writes the low byte of 510", [dv](CGraphicsDeviceDx11& d) { return d.ClearStencil(dv, 2.0f); }, 0, 254},
        {"depth only", [dv](CGraphicsDeviceDx11& d) { return d.ClearDepth(dv, 1.0f); }, DEPTH_ONE, 7},
        {"render graph clear", [dv](CGraphicsDeviceDx11& d) { return d.ClearTargets(nullptr, dv, 0u, 1.0f, 0.0f); }, DEPTH_ONE, 0},
        {"colour and stencil leaves depth", [dv](CGraphicsDeviceDx11& d) { return d.ClearTargetsColorStencil(nullptr, dv, 0u, 0.5f); }, 0, 127},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        // The starting values are written through the native context, so they don't depend on the
        // wrapper calls being tested.
        Context()->ClearDepthStencilView(NativeOf(dv), D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.0f, 7);
        EXPECT_TRUE(test.m_Clear(*m_pDevice));
        const uint32_t uiTexel = ReadTexel(pNative, 1, 2);
        EXPECT_EQ(depthOf(uiTexel), test.m_uiDepth);
        EXPECT_EQ(stencilOf(uiTexel), test.m_uiStencil);
    }
}

TEST_F(GraphicsDeviceDx11, ClearsOfMissingViewsDoNothing)
{
    // The device never has back-buffer views of its own, and a view Direct3D
    // refused has no native view: every clear must pass over them.
    EXPECT_TRUE(m_pDevice->ClearBackBuffer(0x123456u, 1.0f, 0.0f));
    EXPECT_TRUE(m_pDevice->ClearBackBuffer(1u, 2u, 3u, 1.0f, 0.0f));
    EXPECT_TRUE(m_pDevice->ClearBackBufferColorDepth(0u, 1.0f));
    EXPECT_TRUE(m_pDevice->ClearBackBufferColorStencil(0u, 0.0f));
    EXPECT_TRUE(m_pDevice->ClearBackBufferColor(0u));
    EXPECT_TRUE(m_pDevice->ClearBackBufferColor(1u, 2u, 3u));
    EXPECT_TRUE(m_pDevice->ClearBackBufferDepthStencil(1.0f, 0.0f));
    EXPECT_TRUE(m_pDevice->ClearBackBufferDepth(1.0f));
    EXPECT_TRUE(m_pDevice->ClearBackBufferStencil(0.0f));

    // A view made from no texture has no native view, while the last two calls pass a null pointer
    // instead. Both kinds of missing view must be skipped and still report success.
    auto pRefused = Own(m_pDevice->CreateRenderTargetView(nullptr));
    EXPECT_EQ(NativeOf(pRefused.get()), nullptr);
    EXPECT_TRUE(m_pDevice->ClearTargets(pRefused.get(), nullptr, 0u, 1.0f, 0.0f));
    EXPECT_TRUE(m_pDevice->ClearRenderTarget(nullptr, 0u));
    EXPECT_TRUE(m_pDevice->ClearStencil(nullptr, 1.0f));
}

TEST(StencilByte, IsTheLowByteOfTheTruncatedProduct)
{
    struct SCase
    {
        float m_fStencil;
        uint8_t m_ucExpected;
    };
    // -1.0 gives -255, whose low byte in two's complement is 0x01. 1e30 and NaN have no integer
    // value to truncate to, and the table pins both to 0.
    const SCase cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 127}, {2.0f, 254}, {-1.0f, 1}, {1e30f, 0}, {NAN, 0}};
    for (const SCase& test : cases)
        EXPECT_EQ(ToStencilByte(test.m_fStencil), test.m_ucExpected) << test.m_fStencil;
}

TEST(Topology, EngineCodesMapToDirect3D)
{
    // Codes 1 to 6 have a topology. The neighbours 0 and 7 and the negative code must give
    // UNDEFINED rather than some valid topology.
    const std::pair<int32_t, D3D11_PRIMITIVE_TOPOLOGY> cases[] = {
        {1, D3D11_PRIMITIVE_TOPOLOGY_POINTLIST},    {2, D3D11_PRIMITIVE_TOPOLOGY_LINELIST},
        {3, D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP},    {4, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST},
        {5, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP}, {6, D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST},
        {7, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED},    {0, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED},
        {-1, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED},
    };
    for (const auto& [iCode, expected] : cases)
        EXPECT_EQ(ToD3D11Topology(iCode), expected) << iCode;
}

TEST_F(GraphicsDeviceDx11, BindsTopologyAndStatesWithTheirFixedParameters)
{
    m_pDevice->SetPrimitiveTopology(TOPOLOGY_PATCH_LIST_3);
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    Context()->IAGetPrimitiveTopology(&topology);
    EXPECT_EQ(topology, D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST);

    auto pBlend = Own(m_pDevice->CreateBlendStatePreset(7, "Transparent"));
    m_pDevice->SetBlendState(pBlend.get());
    ID3D11BlendState* pBound = nullptr;
    // The factor and the mask start at values the test doesn't expect, so a match can only come
    // from what the context reports.
    float factor[4] = {9, 9, 9, 9};
    UINT uiMask = 0;
    Context()->OMGetBlendState(&pBound, factor, &uiMask);
    EXPECT_EQ(pBound, static_cast<CBlendStateDx11*>(pBlend.get())->GetNative());
    EXPECT_EQ(uiMask, 0xFFFFFFFFu);
    for (float fComponent : factor)
        EXPECT_EQ(fComponent, 0.0f);
    // OMGetBlendState added a reference to the state it returned; without this release the state
    // would outlive its wrapper.
    if (pBound != nullptr)
        pBound->Release();

    auto pDepth = Own(m_pDevice->CreateDepthStencilStatePreset(0));
    m_pDevice->SetDepthStencilState(pDepth.get());
    ID3D11DepthStencilState* pBoundDepth = nullptr;
    UINT uiReference = 0;
    Context()->OMGetDepthStencilState(&pBoundDepth, &uiReference);
    EXPECT_EQ(pBoundDepth, static_cast<CDepthStencilStateDx11*>(pDepth.get())->GetNative());
    // Direct3D's default stencil reference is 0, so 1 shows that the wrapper passed its own value.
    EXPECT_EQ(uiReference, 1u);
    if (pBoundDepth != nullptr)
        pBoundDepth->Release();
}

TEST_F(GraphicsDeviceDx11, PerStageBindingsReachTheirOwnStageOnly)
{
    using GetSamplers = void (STDMETHODCALLTYPE ID3D11DeviceContext::*)(UINT, UINT, ID3D11SamplerState**);
    // Indexed directly by the stage code, so the order here must match the STAGE_ constants from
    // STAGE_VERTEX to STAGE_COMPUTE.
    const GetSamplers getters[] = {&ID3D11DeviceContext::VSGetSamplers, &ID3D11DeviceContext::HSGetSamplers, &ID3D11DeviceContext::DSGetSamplers,
                                   &ID3D11DeviceContext::GSGetSamplers, &ID3D11DeviceContext::PSGetSamplers, &ID3D11DeviceContext::CSGetSamplers};
    CSamplerState* pSampler = m_pDevice->CreateSamplerStatePreset(0);
    ID3D11SamplerState* pNative = static_cast<CSamplerStateDx11*>(pSampler)->GetNative();
    ASSERT_NE(pNative, nullptr);

    // Gives the sampler in slot 2 of one stage. The reference the getter added is dropped at once,
    // so the result serves only for comparing addresses and must not be used as an object.
    auto boundAt = [&](int iStage) {
        ID3D11SamplerState* pBound = nullptr;
        (Context()->*getters[iStage])(2, 1, &pBound);
        if (pBound != nullptr)
            pBound->Release();
        return pBound;
    };
    for (int iStage = STAGE_VERTEX; iStage <= STAGE_COMPUTE; ++iStage)
    {
        SCOPED_TRACE(iStage);
        m_pDevice->SetSampler(iStage, pSampler, 2);
        // Looks at the other stages as well, so a binding that leaks into a second stage fails
        // even when the intended one is right.
        for (int iOther = STAGE_VERTEX; iOther <= STAGE_COMPUTE; ++iOther)
            EXPECT_EQ(boundAt(iOther), iOther == iStage ? pNative : nullptr) << "stage " << iOther;
        // Leaves the slot empty for the next round, which expects null in each stage but its own.
        m_pDevice->ClearSampler(iStage, 2);
        EXPECT_EQ(boundAt(iStage), nullptr);
    }

    // STAGE_NONE must bind nowhere. The loop above has left slot 2 empty in each stage, so
    // anything found there now comes from this call.
    m_pDevice->SetSampler(STAGE_NONE, pSampler, 2);
    for (int iOther = STAGE_VERTEX; iOther <= STAGE_COMPUTE; ++iOther)
        EXPECT_EQ(boundAt(iOther), nullptr) << "stage " << iOther;
}

TEST_F(GraphicsDeviceDx11, ClearShaderResourcesUnbindsTheWholeRange)
{
    auto pTexture = Own(m_pDevice->CreateRGBA8Texture(2, 2));
    auto pView = Own(m_pDevice->CreateShaderResourceView(pTexture.get()));
    ASSERT_NE(NativeOf(pView.get()), nullptr);
    // Slots 0 and 15 are the two ends of the range cleared below, so a clear that starts late or
    // stops early leaves one of them bound.
    m_pDevice->SetShaderResource(STAGE_PIXEL, pView.get(), 0);
    m_pDevice->SetShaderResource(STAGE_PIXEL, pView.get(), 15);

    m_pDevice->ClearShaderResources(STAGE_PIXEL, 16, 0);

    ID3D11ShaderResourceView* bound[16] = {};
    Context()->PSGetShaderResources(0, 16, bound);
    for (ID3D11ShaderResourceView* pBound : bound)
    {
        EXPECT_EQ(pBound, nullptr);
        if (pBound != nullptr)
            pBound->Release();
    }
}

TEST_F(GraphicsDeviceDx11, StagingTextureTexelsLieRedFirst)
{
    // The texture is asked for with format 87 but must report TEXTURE_FORMAT_R8G8B8A8_UNORM.
    CTexture2DDx11 texture(*m_pDevice, 2, 2, TEXTURE_KIND_STAGING, 87);
    EXPECT_EQ(texture.GetFormat(), TEXTURE_FORMAT_R8G8B8A8_UNORM);
    ASSERT_NE(texture.GetNative(), nullptr);
    ASSERT_TRUE(texture.Lock());
    texture.SetTexel32(1, 1, 0x11223344u);
    // Texel (1, 1) lies one row pitch plus one 4-byte texel into the mapping. The pitch comes from
    // the texture because a driver may pad rows beyond the 8 bytes that two texels take.
    const uint8_t* pTexel = static_cast<const uint8_t*>(texture.GetMappedData()) + texture.GetRowPitch() + 4;
    // SetTexel32 takes red in the highest byte: 0x11223344 lies in memory as 11 22 33 44. That is
    // the reverse of the words Rgba builds.
    EXPECT_EQ(pTexel[0], 0x11);
    EXPECT_EQ(pTexel[3], 0x44);
    EXPECT_EQ(texture.GetTexel32(1, 1), 0x11223344u);
    // Outside the texture nothing is written or read.
    texture.SetTexel32(2, 0, 0xFFFFFFFFu);
    // x = 2 equals the width, so it is the first column outside; the read gives 0 rather than the
    // start of the next row or padding.
    EXPECT_EQ(texture.GetTexel32(2, 0), 0u);
    texture.Unlock();
    EXPECT_FALSE(texture.IsLocked());
    // Without a lock there is no mapping to read, so the texel written above now reads as 0.
    EXPECT_EQ(texture.GetTexel32(1, 1), 0u);
}

TEST_F(GraphicsDeviceDx11, TexturesThatCannotBeMappedDoNotLock)
{
    // A render target has no CPU access: the map fails and so must the lock.
    auto pTexture = Own(m_pDevice->CreateRenderTargetTexture(2, 2, TEXTURE_FORMAT_R8G8B8A8_UNORM));
    EXPECT_FALSE(pTexture->Lock());
    EXPECT_FALSE(pTexture->IsLocked());
    // A failed lock must leave no pointer behind that a caller could take for mapped memory.
    EXPECT_EQ(pTexture->GetMappedData(), nullptr);
}

TEST_F(GraphicsDeviceDx11, ViewsGetTheDimensionsOfTheirResources)
{
    STextureDesc cubeDesc;
    cubeDesc.m_uiWidth = 4;
    cubeDesc.m_uiHeight = 4;
    cubeDesc.m_uiMipLevels = 2;
    // A cube is an array of six faces, and the misc flag is what lets Direct3D view that array as
    // a cube.
    cubeDesc.m_uiArraySize = 6;
    cubeDesc.m_iFormat = TEXTURE_FORMAT_R8G8B8A8_UNORM;
    cubeDesc.m_uiSampleCount = 1;
    cubeDesc.m_uiBindFlags = BIND_SHADER_RESOURCE;
    cubeDesc.m_uiMiscFlags = RESOURCE_MISC_TEXTURECUBE;
    auto pCube = Own(m_pDevice->CreateTexture(cubeDesc, "sky"));
    EXPECT_EQ(pCube->GetName(), "sky");
    EXPECT_TRUE(pCube->IsCube());
    auto pCubeView = Own(m_pDevice->CreateShaderResourceView(pCube.get()));
    ASSERT_NE(NativeOf(pCubeView.get()), nullptr);
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{};
    NativeOf(pCubeView.get())->GetDesc(&viewDesc);
    // The view description keeps its details in a union, so ViewDimension decides which member,
    // TextureCube or Buffer, holds meaningful values.
    EXPECT_EQ(viewDesc.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
    EXPECT_EQ(viewDesc.TextureCube.MipLevels, 2u) << "the view shows every mip";
    EXPECT_EQ(pCubeView->GetTexture(), pCube.get());

    CStructuredBufferGPU* pBuffer = m_pDevice->CreateStructuredBuffer(16, 10, "particles");
    auto pBufferView = Own(m_pDevice->CreateShaderResourceView(pBuffer));
    ASSERT_NE(NativeOf(pBufferView.get()), nullptr);
    NativeOf(pBufferView.get())->GetDesc(&viewDesc);
    EXPECT_EQ(viewDesc.ViewDimension, D3D11_SRV_DIMENSION_BUFFER);
    // The view's length is counted in elements, not bytes: 10 for the buffer made with 16 and 10.
    EXPECT_EQ(viewDesc.Buffer.NumElements, 10u);
    EXPECT_EQ(pBufferView->GetTexture(), nullptr);

    auto pDepth = Own(m_pDevice->CreateDepthResourceTexture(8, 8));
    // One depth texture gets two views under different formats, 45 for writing depth and 46 for
    // reading it in a shader; Direct3D must accept both.
    auto pDepthView = Own(m_pDevice->CreateDepthStencilView(pDepth.get(), 45));
    auto pDepthRead = Own(m_pDevice->CreateShaderResourceView(pDepth.get(), 46));
    EXPECT_NE(NativeOf(pDepthView.get()), nullptr);
    EXPECT_NE(NativeOf(pDepthRead.get()), nullptr);
}

TEST_F(GraphicsDeviceDx11, ViewportsKeepTheirNativeRecordInStep)
{
    auto pDefault = Own(static_cast<CViewportDx11*>(m_pDevice->CreateViewport()));
    const D3D11_VIEWPORT& native = pDefault->GetNative();
    EXPECT_EQ(native.Width, 1920.0f);
    EXPECT_EQ(native.Height, 1080.0f);
    EXPECT_EQ(native.MaxDepth, 1.0f);

    CViewportDx11 viewport(0, 0, 640, 360);
    // One setter changes a size and the other an origin, so the comparison below shows that each
    // updates its own field and leaves the rest as constructed.
    viewport.SetWidth(800.0f);
    viewport.SetTopLeftY(-60.0f);
    const D3D11_VIEWPORT expected{0.0f, -60.0f, 800.0f, 360.0f, 0.0f, 1.0f};
    // D3D11_VIEWPORT is six floats without padding, so comparing bytes compares all fields at
    // once. The order is left, top, width, height, minimum depth, maximum depth.
    EXPECT_EQ(std::memcmp(&viewport.GetNative(), &expected, sizeof(expected)), 0);
    EXPECT_EQ(viewport.GetWidth(), 800.0f);

    m_pDevice->SetViewport(&viewport);
    // The count goes in as the room in the array and comes out as the number of viewports, so it
    // must be 1 before the call.
    UINT uiCount = 1;
    D3D11_VIEWPORT bound{};
    Context()->RSGetViewports(&uiCount, &bound);
    EXPECT_EQ(bound.Width, 800.0f);
    EXPECT_EQ(bound.TopLeftY, -60.0f);
}
