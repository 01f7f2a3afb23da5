/*
 * Loads a sample package's effect manifest onto a Direct3D 11 device and checks that its two
 * present techniques draw correctly. The fixture's set-up fills a registry and an engine node from
 * the manifest and keeps the effect called Present. The tests then look techniques up in that
 * effect, and two of them draw a known 8 x 8 picture through a pass into an off-screen target and
 * compare the texels read back. Node, registry and device are shared by set-up, drawing and
 * tear-down, and have to be released in that order.
 */
#include "Application/kv_Viewport.h"
#include "Assets/kv_EffectReader.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_ShaderDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TextureDesc.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_VertexBufferManipulator.h"
#include "Graphics/kv_VertexFormat.h"
#include "Graphics/kv_View.h"
#include "Scene/kv_EngineNode.h"
#include "kv_Dx11TestSupport.h"
#include "support/kv_BuiltPackage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // Takes ownership of a raw pointer returned by one of the device's Create calls, so the object
    // is deleted when the local goes out of scope, on early returns too.
    template <class T>
    std::unique_ptr<T> Own(T* pObject)
    {
        return std::unique_ptr<T>(pObject);
    }

    constexpr const char* EFFECTS_SCRIPT = "Nodes\\Quellory\\Assets\\Effects\\Effects.script";

    // The opus's effect manifest read from the built package onto the real
    // device: its effects declared, its sets read in the manifest's order.
    class SampleEffectsDx11 : public ::testing::Test
    {
    protected:
        // A failed ASSERT leaves this method at once and GoogleTest skips the test body, but
        // TearDown still runs, so it has to cope with a half-built fixture.
        void SetUp() override
        {
            m_pDevice = std::make_unique<CGraphicsDeviceDx11>();
            ASSERT_TRUE(m_pDevice->CreateD3DDevice());
            ASSERT_TRUE(m_Pak.OpenPackage(KorvaneTest::SamplePackagePath())) << KorvaneTest::SamplePackagePath();
            // The registry gets its default sampler and states before any set is read, because the
            // readers below receive it through the context.
            m_Registry.SetDefaultSamplerState(m_pDevice->CreateSamplerStatePreset(0));
            m_Registry.AddBlendState(m_pDevice->CreateBlendStatePreset(2, "Opaque"));
            m_Registry.AddDepthStencilState(m_pDevice->CreateDepthStencilStatePreset(1));
            m_Registry.AddRasterizerState(m_pDevice->CreateRasterizerStatePreset(0));

            // The context holds plain pointers to fixture members, which outlive it; it owns
            // nothing.
            SEffectReadContext context;
            context.m_pDevice = m_pDevice.get();
            context.m_pRegistry = &m_Registry;
            context.m_pAssetsManager = &m_Node;
            context.m_pPakReader = &m_Pak;
            CScript script;
            OpenScript(&m_Pak, EFFECTS_SCRIPT, script, EFFECTS_SCRIPT);
            const CEntity* pManifest = script.GetEntity("ASSETS", 0);
            ASSERT_NE(pManifest, nullptr);
            using FSetReader = uint32_t (*)(const CEntity&, const SEffectReadContext&);
            // The table fixes the reading order by category: shaders and pipeline states come
            // before the passes, and passes before the techniques. The manifest is scanned once
            // per row, so its own order matters only within one category.
            const struct
            {
                const char* m_szCategory;
                FSetReader m_pfnRead;
            } steps[] = {{"SHADER_SET", &ReadShaderSet}, {"PIPELINE_STATE_SET", &ReadPipelineStateSet}, {"PASS_SET", &ReadPassSet},
                         {"TECHNIQUE_SET", &ReadTechniqueSet}};
            // The effects are added in a pass of their own, so all of them are in the node before
            // the first set is read, wherever the manifest places them.
            for (uint32_t i = 0; i < pManifest->GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = pManifest->GetChildEntityAt(i);
                if (EqualsNoCase(pChild->GetCategoryRef(), "EFFECT"))
                    m_Node.AddEffect(MakeEffect(pChild->GetName(), pChild->GetPropertyValueAsString("FOLDER"), false));
            }
            for (const auto& step : steps)
                for (uint32_t i = 0; i < pManifest->GetChildEntityCount(); ++i)
                {
                    // A reader that returns 0 counts as a failure and is reported with the set's
                    // name and the last message. EXPECT lets the loop go on, so one run reports
                    // each set that fails.
                    const CEntity* pChild = pManifest->GetChildEntityAt(i);
                    if (EqualsNoCase(pChild->GetCategoryRef(), step.m_szCategory))
                        EXPECT_GT(step.m_pfnRead(*pChild, context), 0u) << pChild->GetName() << ": " << GetLastMessage();
                }
            // A missing effect and one of another type both end as null here, since dynamic_cast
            // passes null through.
            m_pEffect = dynamic_cast<CEffect*>(m_Node.FindEffect("Present"));
            ASSERT_NE(m_pEffect, nullptr);
        }

        // The node goes first, then the context is cleared and flushed so that it no longer holds
        // bound objects. The registry's states follow, then the device's own resources, and the
        // native device last, as the others were created from it.
        void TearDown() override
        {
            m_Node.Release();
            if (m_pDevice)
            {
                m_pDevice->ClearStateAndFlush();
                m_Registry.ReleaseAll();
                m_pDevice->ReleaseAll();
                m_pDevice->ReleaseNative();
            }
        }

        // Draws the technique's pass over the engine's screen-aligned quad
        // (corners at -0.5 and 0.5, position and packed colour) into an 8 x 8
        // target, the canvas bound where the pass reads it; returns the texels.
        std::vector<uint32_t> DrawCanvasThrough(const char* szTechnique, const std::vector<uint32_t>& canvasTexels)
        {
            // The checks here are EXPECT with an explicit return, because ASSERT needs a function
            // returning void. A caller sees an empty vector after an early return, which cannot
            // equal its 64 texels.
            constexpr uint32_t SIZE = 8;
            std::vector<uint32_t> texels;
            const CTechnique* pTechnique = m_pEffect->FindTechnique(szTechnique);
            EXPECT_NE(pTechnique, nullptr);
            if (pTechnique == nullptr || pTechnique->PassCount() != 1)
                return texels;
            const CTechniquePass* pPass = pTechnique->GetPass(0);
            EXPECT_NE(pPass->m_pVertexShader, nullptr);
            EXPECT_NE(pPass->m_pPixelShader, nullptr);
            if (pPass->m_pVertexShader == nullptr || pPass->m_pPixelShader == nullptr)
                return texels;

            STextureDesc desc;
            desc.m_uiWidth = SIZE;
            desc.m_uiHeight = SIZE;
            desc.m_uiMipLevels = 1;
            desc.m_uiArraySize = 1;
            desc.m_iFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
            desc.m_uiSampleCount = 1;
            desc.m_uiBindFlags = BIND_SHADER_RESOURCE;
            // The row pitch is 8 * 4 = 32 bytes and the whole picture is 8 * 32 = 256 bytes.
            SSubresourceData data{canvasTexels.data(), SIZE * 4, SIZE * SIZE * 4};
            // Each texture is declared before its view, so the view is destroyed first when the
            // locals unwind.
            auto pCanvas = Own(m_pDevice->CreateTexture(desc, &data, "Canvas"));
            auto pCanvasView = Own(m_pDevice->CreateShaderResourceView(pCanvas.get()));
            auto pTarget = Own(m_pDevice->CreateRenderTargetTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM));
            auto pTargetView = Own(m_pDevice->CreateRenderTargetView(pTarget.get()));
            auto pViewport = Own(m_pDevice->CreateViewport(SIZE, SIZE));

            // The grid builder's quad: corners (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5),
            // (0.5, 0.5), triangles (1, 0, 2) and (1, 2, 3).
            const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
            // The draw uses no index buffer, so the four corners are spelled out as six vertices:
            // vertex 0 is corner 1, at (0.5, -0.5), and vertex 1 is corner 0. Both triangles run
            // the same way round, so culling treats them alike.
            const uint32_t order[6] = {1, 0, 2, 1, 2, 3};
            CVertexBufferGPU* pQuad = m_pDevice->CreateVertexBuffer(VERTEX_FORMAT_XYZ_DIF, 6, "ScreenAlignedQuad");
            // The check also performs the Lock that the manipulator's writes depend on, so it
            // cannot be dropped as a mere test.
            EXPECT_NE(pQuad->Lock(), nullptr);
            for (uint32_t i = 0; i < 6; ++i)
                pQuad->GetManipulator()->SetPositionXYZ(i, corners[order[i]][0], corners[order[i]][1], 0.0f);
            pQuad->Unlock();

            // The clear colour has a middle byte of 255, while the canvas's green stops at 240 and
            // the letterbox bars have 0. A pixel the quad fails to cover therefore cannot pass for
            // a drawn one.
            m_pDevice->ClearRenderTarget(pTargetView.get(), 0x00FF00u);
            m_pDevice->SetRenderTarget(pTargetView.get(), nullptr);
            m_pDevice->SetViewport(pViewport.get());
            m_pDevice->SetBlendState(pPass->m_pBlendState);
            m_pDevice->SetDepthStencilState(pPass->m_pDepthStencilState);
            m_pDevice->SetRasterizerState(pPass->m_pRasterizerState);
            const int32_t iTopology = TOPOLOGY_TRIANGLE_LIST;
            m_pDevice->SetPrimitiveTopology(iTopology);
            m_pDevice->SetVertexBuffer(pQuad, 0);
            m_pDevice->SetShader(STAGE_VERTEX, pPass->m_pVertexShader);
            m_pDevice->SetShader(STAGE_PIXEL, pPass->m_pPixelShader);
            // The slot is looked up by name in the shader, so the test does not depend on a fixed
            // register. If the name is missing the failure is recorded and slot 0 is used, which
            // lets the draw finish.
            const SShaderResource* pCanvasSlot = pPass->m_pPixelShader->FindShaderResource("Canvas");
            EXPECT_NE(pCanvasSlot, nullptr);
            m_pDevice->SetShaderResource(STAGE_PIXEL, pCanvasView.get(), pCanvasSlot != nullptr ? pCanvasSlot->GetRegister() : 0);
            m_pDevice->SetSampler(STAGE_PIXEL, m_Registry.GetDefaultSamplerState(), 0);
            m_pDevice->Draw(6, 0);

            ID3D11Texture2D* pNative = static_cast<CTexture2DDx11*>(pTarget.get())->GetNative();
            // Texels are gathered row by row, so texel (x, y) sits at index y * 8 + x, the same
            // layout MakeCanvas uses.
            for (uint32_t y = 0; y < SIZE; ++y)
                for (uint32_t x = 0; x < SIZE; ++x)
                    texels.push_back(Dx11Test::ReadTexel(m_pDevice->GetNativeDevice(), m_pDevice->GetNativeContext(), pNative, x, y));
            // Unbinds the views, target and viewport before the local owners delete them on
            // return.
            m_pDevice->ClearStateAndFlush();
            return texels;
        }

        // Declared first and so destroyed last, after the members that hold objects made from it.
        std::unique_ptr<CGraphicsDeviceDx11> m_pDevice;
        CPakReader m_Pak;
        CGraphicsDeviceChildren m_Registry;
        CEngineNode m_Node{CEngineNode::NODE_KIND_OPUS};
        // Found in m_Node by SetUp and not deleted by the fixture; it is of no use once the node
        // is released.
        CEffect* m_pEffect = nullptr;
    };

    // A canvas whose every texel differs: red from x, green from y, opaque.
    std::vector<uint32_t> MakeCanvas()
    {
        std::vector<uint32_t> texels;
        // Both channels step by 32 from 16 to 240, so neither reaches 0 or 255. Texel (3, 5) has
        // red 112 and green 176 and packs to 0xFF00B070.
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                texels.push_back(0xFF000000u | ((y * 32u + 16u) << 8) | (x * 32u + 16u));
        return texels;
    }
}

TEST_F(SampleEffectsDx11, BothTechniquesLoadWithRealShadersFromTheBuiltPackage)
{
    for (const char* szTechnique : {"Present", "PresentLetterbox"})
    {
        SCOPED_TRACE(szTechnique);
        const CTechnique* pTechnique = m_pEffect->FindTechnique(szTechnique);
        ASSERT_NE(pTechnique, nullptr);
        ASSERT_EQ(pTechnique->PassCount(), 1u);
        const CTechniquePass* pPass = pTechnique->GetPass(0);
        ASSERT_NE(pPass->m_pVertexShader, nullptr);
        ASSERT_NE(pPass->m_pPixelShader, nullptr);
        // The casts rely on the shaders having been made by the Direct3D 11 device. A wrapper
        // could exist without its native object, so both are checked.
        EXPECT_NE(static_cast<CVertexShaderDx11*>(pPass->m_pVertexShader)->GetNative(), nullptr);
        EXPECT_NE(static_cast<CPixelShaderDx11*>(pPass->m_pPixelShader)->GetNative(), nullptr);
        EXPECT_NE(pPass->m_pVertexShader->GetInputLayout(), nullptr);
        EXPECT_NE(pPass->m_pBlendState, nullptr);
        EXPECT_NE(pPass->m_pDepthStencilState, nullptr);
        EXPECT_NE(pPass->m_pRasterizerState, nullptr);
        EXPECT_EQ(pPass->GetOutputCodes(), (std::vector<int32_t>{RENDER_GRAPH_BACKBUFFER}));
    }
}

TEST_F(SampleEffectsDx11, PresentCopiesTheCanvasTexelForTexel)
{
    const std::vector<uint32_t> canvas = MakeCanvas();
    // The comparison is exact. As no two canvas texels are equal, a flip, a shift or blending
    // between neighbours would show up.
    EXPECT_EQ(DrawCanvasThrough("Present", canvas), canvas);
}

TEST_F(SampleEffectsDx11, PresentLetterboxBlackensTheRowsOutsideTheBand)
{
    const std::vector<uint32_t> canvas = MakeCanvas();
    const std::vector<uint32_t> texels = DrawCanvasThrough("PresentLetterbox", canvas);
    // Guards the indexing below against the empty vector of an early return.
    ASSERT_EQ(texels.size(), canvas.size());
    // Rows 0 and 7 (texel centres 0.4375 from the middle) lie outside the
    // 2.35:1 band (half height 0.378); rows 1 to 6 inside it.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
        {
            SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
            // Row 1 has its centre at 1.5 / 8 = 0.1875, which is 0.3125 from the middle and so
            // inside 0.378. That half height is 16 / 9 / 2.35 / 2, the band of a 16:9 frame,
            // although this target is square. The bars are opaque black.
            const uint32_t uiExpected = (y == 0 || y == 7) ? 0xFF000000u : canvas[y * 8 + x];
            EXPECT_EQ(texels[y * 8 + x], uiExpected);
        }
}
