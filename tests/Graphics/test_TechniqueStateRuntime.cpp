/*
 * Draws a two-pass technique state on a recording device and compares the logged calls with the
 * ones wanted. The fixture brings together a render output, a pixel shader with two constant
 * buffers, a resource whose view a test can choose, and a quad with its buffers on the device. A
 * test changes a value, a shader or a resolver, draws, and picks the calls it cares about out of
 * the log with Calls. The setup fills the shader before the pass states are made from it and
 * empties the log last, so that a test sees its own calls. Drawing of plain geometry is checked at
 * the end on a separate device.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Core/kv_Float4x4.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsGeometryRuntime.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_ShaderVariableState.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateRuntime.h"
#include "Graphics/kv_View.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"
#include "Sequencer/kv_SequenceTrackState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using KorvaneTest::CRecordingGraphicsDevice;

namespace
{
    using CallLog = std::vector<std::string>;

    // A constant buffer whose mapping can be made to fail; counts maps.
    class CFlakyConstantBuffer : public CConstantBufferGPU
    {
    public:
        // The bytes play the GPU memory and are exactly as wide as the buffer, so a write past the
        // width would leave the vector.
        explicit CFlakyConstantBuffer(uint32_t uiWidth) : CConstantBufferGPU(MakeConstantBufferDesc(uiWidth)), m_Bytes(uiWidth, 0) {}

        // The count goes up before the failure is decided, so failed attempts are counted too. On
        // success the caller writes straight into m_Bytes, where the test can read what arrived.
        bool Map(uint32_t uiMapType, SMappedSubresource& mapped, uint32_t) override
        {
            ++m_uiMaps;
            m_uiLastMapType = uiMapType;
            if (m_bFail)
                return false;
            mapped.m_pData = m_Bytes.data();
            return true;
        }
        void Unmap(uint32_t) override { ++m_uiUnmaps; }
        // Stores nothing, so values that reach m_Bytes in these tests came through Map.
        void Update(const void*) override {}

        std::vector<uint8_t> m_Bytes;
        bool m_bFail = false;
        uint32_t m_uiMaps = 0;
        uint32_t m_uiUnmaps = 0;
        uint32_t m_uiLastMapType = 0;
    };

    // A resolver that hands out a view the test chooses (or none).
    class CFixedResolver : public CShaderResourceResolver
    {
    public:
        // The view is public so that a test can exchange it after the setup. HasSource follows it:
        // a null view also means there is no source.
        explicit CFixedResolver(CShaderResourceView* pView) : m_pView(pView) {}
        CShaderResourceView* Resolve() override { return m_pView; }
        bool HasSource() const override { return m_pView != nullptr; }
        CShaderResourceView* m_pView;
    };

    // A two-pass technique state over the recording device: the pixel shader has
    // one constant buffer of a FLOAT4 "Color" (register 1) and a BlockAdvance and
    // BlockAdvanceInverse float each, plus a View matrix in a second buffer; the
    // resource "Mask" at register 5. Pass 0 reads COLOR and writes COLOR, pass 1
    // (PINGPONG) reads COLOR and writes BACKBUFFER.
    class TechniqueStateRuntime : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(m_Output.UseSwapChain(&m_Device, new CSwapChainNull(1920, 1200)));
            m_Output.Initialize(SApplicationSettings(), 640, 360);

            // A FLOAT4 and two floats make 16 + 4 + 4 = 24 bytes. Their order fixes the state
            // indices used by the tests: 0 is Color, 1 Advance, 2 Inverse.
            auto* pColor = new SPipelineStageConstantBuffer();
            pColor->AddVariable(VARIABLE_TYPE_FLOAT4, SEMANTIC_COLOR, "").SetName("Color");
            pColor->AddVariable(VARIABLE_TYPE_FLOAT, SEMANTIC_BLOCK_ADVANCE, "").SetName("Advance");
            pColor->AddVariable(VARIABLE_TYPE_FLOAT, SEMANTIC_BLOCK_ADVANCE_INVERSE, "").SetName("Inverse");
            // Made after the last AddVariable, because the width is taken from the byte size at
            // this point.
            m_pColorGPU = new CFlakyConstantBuffer(pColor->GetByteSize());
            // Register 1 keeps it apart from the View buffer on register 0. The device did not
            // make this buffer and logs it as a question mark.
            m_pColorGPU->SetRegister(1);
            pColor->SetBufferGPU(m_pColorGPU);
            pColor->SetBufferCPU(new CConstantBufferCPU(MakeConstantBufferDesc(pColor->GetByteSize())));
            m_Pixel.AddConstantBuffer(pColor);
            auto* pView = new SPipelineStageConstantBuffer();
            pView->AddVariable(VARIABLE_TYPE_FLOAT4X4, SEMANTIC_VIEW, "").SetName("View");
            pView->SetBufferGPU(m_Device.CreateConstantBuffer(MakeConstantBufferDesc(pView->GetByteSize()), "View"));
            pView->SetBufferCPU(new CConstantBufferCPU(MakeConstantBufferDesc(pView->GetByteSize())));
            m_Pixel.AddConstantBuffer(pView);
            m_Pixel.AddShaderResource(new SShaderResource("Mask", 5));

            m_PingPong.SetBuffering(PASS_BUFFERING_PINGPONG);
            for (int i = 0; i < 2; ++i)
            {
                auto* pPass = new CTechniquePass();
                pPass->SetName("P" + std::to_string(i));
                pPass->m_pVertexShader = &m_Vertex;
                pPass->m_pPixelShader = &m_Pixel;
                pPass->m_pBlendState = m_pBlend.get();
                pPass->AddInput(RENDER_GRAPH_COLOR);
                pPass->AddOutput(i == 0 ? RENDER_GRAPH_COLOR : RENDER_GRAPH_BACKBUFFER);
                // The pass has no pipeline state, so SetPass leaves the shaders and the blend
                // state set above as they are and brings in just the buffering.
                if (i == 1)
                    pPass->SetPass(&m_PingPong);
                m_Technique.AddPass(pPass);
            }
            m_State.SetTechnique(&m_Technique);
            for (CTechniquePass* pPass : m_Technique.GetPasses())
            {
                auto* pPassState = new CTechniqueStatePassState(pPass);
                // The pixel stage is the one filled here. The vertex stage has a shader but no
                // buffers or resources, so the binding calls in the log are those of stage 4.
                SPipelineStageState& pixel = pPassState->GetPipeline().m_Stages[STAGE_PIXEL];
                for (SPipelineStageConstantBuffer* pBuffer : m_Pixel.GetConstantBuffers())
                {
                    auto* pBufferState = new SPipelineStageStateConstantBuffer(pBuffer);
                    for (const SShaderVariable& variable : pBuffer->GetVariables())
                        pBufferState->AddVariableState(variable.GetName(), variable);
                    pixel.m_ConstantBuffers.AddBuffer(pBufferState);
                }
                auto* pResource = new SShaderResourceState("Mask", "MASK", m_Pixel.FindShaderResource("Mask"));
                // With a null view Mask is not bound, so register 5 stays out of the log until a
                // test puts a view into the resolver.
                pResource->SetResolver(new CFixedResolver(nullptr));
                pixel.m_ShaderResources.AddState(pResource);
                m_State.AddPass(pPassState);
            }
            m_pQuad.reset(CreateScreenAlignedQuadGeometry());
            ASSERT_TRUE(m_pQuad->UploadToGPU(&m_Device));
            // Uploading the quad and making the targets are logged as well; without this they
            // would stand in front of the calls a test compares.
            m_Device.ClearCalls();
        }

        // Runs before the members are destroyed, so the output is released while the device is
        // still there.
        void TearDown() override { m_Output.Release(); }

        SPipelineStageState& Pixel(uint32_t uiPass) { return m_State.GetPass(uiPass)->GetPipeline().m_Stages[STAGE_PIXEL]; }
        // Buffer 0 holds Color, Advance and Inverse as states 0 to 2, buffer 1 holds View as state
        // 0. The indices are not checked.
        SShaderVariableState* PixelVariable(uint32_t uiPass, uint32_t uiBuffer, uint32_t uiState)
        {
            return Pixel(uiPass).m_ConstantBuffers.GetBuffer(uiBuffer)->GetState(uiState);
        }
        // The index counts floats from the start of the value, without a range check. For a
        // matrix, row 3 and column 0 is 3 * 4 + 0 = 12.
        static float FloatOf(const SShaderVariableState* pState, uint32_t i = 0) { return static_cast<const float*>(pState->GetVariable()->GetValuePtr())[i]; }

        // The calls whose operation is one of the given ones.
        CallLog Calls(std::initializer_list<const char*> operations) const
        {
            CallLog calls;
            // The operation has to be followed by a space or be the whole line. DrawIndexed thus
            // does not pick up DrawIndexedInstanced, nor ClearShader the ClearShaderResources
            // calls. The order of the log is kept.
            for (const std::string& line : m_Device.GetCalls())
                for (const char* szOperation : operations)
                    if (line.rfind(std::string(szOperation) + " ", 0) == 0 || line == szOperation)
                        calls.push_back(line);
            return calls;
        }

        CRecordingGraphicsDevice m_Device;
        CRenderOutput m_Output;
        // Made from m_Device by its initializer, so the device must be declared above it.
        std::unique_ptr<CBlendState> m_pBlend{m_Device.CreateBlendStatePreset(2, "Opaque")};
        CVertexShader m_Vertex;
        CPixelShader m_Pixel;
        CPass m_PingPong;
        CTechnique m_Technique;
        CTechniqueState m_State;
        CFlakyConstantBuffer* m_pColorGPU = nullptr; // the shader's
        std::unique_ptr<CGeometry> m_pQuad;
    };
}

// Each pass: the graph binds its target and inputs, then states, shaders and
// buffers are bound, the quad drawn with all its indices and the registers
// that were bound cleared in one call per stage.
TEST_F(TechniqueStateRuntime, EachPassDrawsThroughTheRenderGraph)
{
    m_Output.BeginFrame();
    // Drops what BeginFrame itself logged, leaving the calls of the draw.
    m_Device.ClearCalls();
    EXPECT_EQ(DrawTechniqueState(m_State, *m_pQuad, m_Output), 2u);
    const CallLog draws = Calls({"SetRenderTarget", "DrawIndexed", "ClearShaderResources", "ClearShaderResource", "SetConstantBuffer",
                                 "SetBlendState", "ClearShader"});
    const std::string blend = "SetBlendState BlendState:Opaque";
    // Pass 0 writes B (selector 0); pass 1 flips to 1 and reads B into the back buffer. The passes name
    // no depth-stencil state, so the back buffer gets its depth buffer at the second draw.
    const std::string backBuffer = m_Device.GetLabel(m_Output.GetRenderGraph().GetFrameBuffer()->GetRenderTargetView(0));
    // Stages 1, 2, 3 and 5 have no shader and are cleared explicitly, so that nothing set by an
    // earlier draw stays active there. The pixel stage is number 4, and its buffers come in the
    // shader's order, the one on register 1 before the one on register 0.
    const CallLog expected = {
        "SetRenderTarget " + m_Device.GetLabel(m_Output.GetRenderGraph().GetPingPongB()->GetRenderTargetView(0)) + " " +
            m_Device.GetLabel(m_Output.GetRenderGraph().GetPingPongB()->GetDepthStencilView()),
        blend, "ClearShader 1", "ClearShader 2", "ClearShader 3",
        "SetConstantBuffer 4 ? 1", "SetConstantBuffer 4 ConstantBuffer:View 0", "ClearShader 5", "DrawIndexed 6 0 0", "ClearShaderResources 4 1 0",
        "SetRenderTarget " + backBuffer + " null",
        blend, "ClearShader 1", "ClearShader 2", "ClearShader 3",
        "SetConstantBuffer 4 ? 1", "SetConstantBuffer 4 ConstantBuffer:View 0", "ClearShader 5",
        "SetRenderTarget " + backBuffer + " " + m_Device.GetLabel(m_Output.GetRenderGraph().GetFrameBuffer()->GetDepthStencilView()),
        "DrawIndexed 6 0 0", "ClearShaderResources 4 1 0"};
    EXPECT_EQ(draws, expected);
    EXPECT_EQ(Calls({"SetShaderResource"}),
              (CallLog{"SetShaderResource 4 " + m_Device.GetLabel(m_Output.GetRenderGraph().GetPingPongA()->GetShaderResourceView(0)) + " 0",
                       "SetShaderResource 4 " + m_Device.GetLabel(m_Output.GetRenderGraph().GetPingPongB()->GetShaderResourceView(0)) + " 0"}));
    // The values did not change between the passes: one upload of the shared buffer.
    EXPECT_EQ(m_pColorGPU->m_uiMaps, 1u);
    EXPECT_EQ(m_pColorGPU->m_uiLastMapType, static_cast<uint32_t>(MAP_WRITE_DISCARD));
}

TEST_F(TechniqueStateRuntime, ConstantBuffersUploadOnlyChangedValuesAndNeverPastTheirWidth)
{
    SShaderVariableState* pColor = PixelVariable(0, 0, 0);
    // The value is written through the pointer and nobody is told, so the upload itself has to
    // notice that it changed.
    float* pValue = static_cast<float*>(pColor->GetVariable()->GetValuePtr());
    pValue[0] = 0.5f;
    SPipelineStageStateConstantBuffer& buffer = *Pixel(0).m_ConstantBuffers.GetBuffer(0);
    EXPECT_TRUE(UploadConstantBuffer(buffer));
    EXPECT_EQ(m_pColorGPU->m_uiMaps, 1u);
    EXPECT_EQ(m_pColorGPU->m_uiUnmaps, 1u);
    float fFirst = 0.0f;
    // Color is the first variable, so its first float lies at the start of the bytes.
    std::memcpy(&fFirst, m_pColorGPU->m_Bytes.data(), sizeof(float));
    EXPECT_EQ(fFirst, 0.5f);
    EXPECT_TRUE(UploadConstantBuffer(buffer));
    EXPECT_EQ(m_pColorGPU->m_uiMaps, 1u) << "unchanged values are not uploaded again";

    // A failed map skips the copy; the next draw tries again.
    pValue[0] = 0.75f;
    m_pColorGPU->m_bFail = true;
    EXPECT_FALSE(UploadConstantBuffer(buffer));
    EXPECT_EQ(m_pColorGPU->m_uiUnmaps, 1u);
    m_pColorGPU->m_bFail = false;
    EXPECT_TRUE(UploadConstantBuffer(buffer));
    // The first upload, the failed attempt and the retry make 3. The value was not touched between
    // the last two, so a failed map must not mark it as uploaded.
    EXPECT_EQ(m_pColorGPU->m_uiMaps, 3u);
    std::memcpy(&fFirst, m_pColorGPU->m_Bytes.data(), sizeof(float));
    EXPECT_EQ(fFirst, 0.75f);

    // More states than the buffer holds (24 bytes): what does not fit is not written.
    for (int i = 0; i < 3; ++i)
        buffer.AddVariableState("Extra", m_Pixel.GetConstantBuffer(0)->GetVariables()[0]);
    // Three more FLOAT4 states add 48 bytes, which makes 72 against a width of 24.
    EXPECT_GT(buffer.GetByteTotal(), m_pColorGPU->GetDesc().m_uiByteWidth);
    // Advance lies within the width. Changing it gives the upload something to send; with
    // unchanged values it would not map at all and the check would show nothing.
    static_cast<float*>(buffer.GetState(1)->GetVariable()->GetValuePtr())[0] = 0.125f;
    EXPECT_TRUE(UploadConstantBuffer(buffer));
    EXPECT_EQ(m_pColorGPU->m_Bytes.size(), 24u);
}

TEST_F(TechniqueStateRuntime, ResourcesBindWhatTheirResolverGivesAndOnlyThoseAreCleared)
{
    CShaderResourceView* pView = m_Output.GetRenderGraph().GetAccumulationX()->GetShaderResourceView(0);
    // The cast holds because SetUp puts a CFixedResolver on the Mask state of both passes.
    static_cast<CFixedResolver*>(Pixel(0).m_ShaderResources.GetState(0)->GetResolver())->m_pView = pView;
    // Drawn without the render graph, so no input is bound on register 0 and Mask on register 5 is
    // the one resource. The clearing call takes in registers 0 to 5 at once, hence the 6, where
    // the graph's single input on register 0 gave a 1.
    DrawPassState(m_Device, *m_State.GetPass(0), *m_pQuad);
    EXPECT_EQ(Calls({"SetShaderResource", "ClearShaderResources", "ClearShaderResource"}),
              (CallLog{"SetShaderResource 4 " + m_Device.GetLabel(pView) + " 5", "ClearShaderResources 4 6 0"}));
}

TEST_F(TechniqueStateRuntime, AStageWithoutAShaderBindsNothingElse)
{
    SPipelineStageState& pixel = Pixel(0);
    // Only the stage state loses its shader; its buffer and resource states are still there. A
    // null shader has to be enough to leave them unbound and not uploaded, and stage 4 is then
    // cleared like the others.
    pixel.m_pShader = nullptr;
    DrawPassState(m_Device, *m_State.GetPass(0), *m_pQuad);
    EXPECT_EQ(Calls({"SetConstantBuffer", "SetShaderResource", "ClearShaderResources"}), CallLog{});
    EXPECT_EQ(Calls({"ClearShader"}), (CallLog{"ClearShader 1", "ClearShader 2", "ClearShader 3", "ClearShader 4", "ClearShader 5"}));
    EXPECT_EQ(m_pColorGPU->m_uiMaps, 0u);
}

TEST_F(TechniqueStateRuntime, PassesThatCannotDrawAndStatesThatDoNotMatchAreSkipped)
{
    m_Technique.GetPass(0)->m_pVertexShader = nullptr;
    // The result counts the passes gone through, not the draws: it stays 2 although the pass
    // without a vertex shader draws nothing.
    EXPECT_EQ(DrawTechniqueState(m_State, *m_pQuad, m_Output), 2u);
    EXPECT_EQ(Calls({"DrawIndexed"}).size(), 1u);

    CTechniqueState lonely;
    lonely.SetTechnique(&m_Technique);
    // One pass state against a technique with two passes. Such a state is turned down before the
    // first call reaches the device.
    lonely.AddPass(new CTechniqueStatePassState(m_Technique.GetPass(1)));
    m_Device.ClearCalls();
    EXPECT_EQ(DrawTechniqueState(lonely, *m_pQuad, m_Output), 0u);
    EXPECT_EQ(DrawTechniqueStateIndexed(m_Device, nullptr, lonely, *m_pQuad, 0, 6), 0u);
    EXPECT_TRUE(m_Device.GetCalls().empty());
}

TEST_F(TechniqueStateRuntime, IndexedAndInstancedDrawsLeaveTheTargetAndClampToTheIndices)
{
    struct SCase
    {
        const char* m_szName;
        uint32_t m_uiFirst;
        uint32_t m_uiCount;
        CallLog m_Draws;
    };
    // The quad has 6 indices, and a count is cut to what is left after the first one: from 4 on,
    // 10 becomes 6 - 4 = 2. Starting at 6 leaves none, so no draw is logged, yet both passes still
    // count in the result. Each draw appears twice, once per pass.
    const SCase cases[] = {
        {"inside", 2, 3, {"DrawIndexed 3 2 0", "DrawIndexed 3 2 0"}},
        {"the script's 99999", 0, 99999, {"DrawIndexed 6 0 0", "DrawIndexed 6 0 0"}},
        {"past the end", 4, 10, {"DrawIndexed 2 4 0", "DrawIndexed 2 4 0"}},
        {"nothing left", 6, 3, {}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        m_Device.ClearCalls();
        EXPECT_EQ(DrawTechniqueStateIndexed(m_Device, nullptr, m_State, *m_pQuad, row.m_uiFirst, row.m_uiCount), 2u);
        EXPECT_EQ(Calls({"DrawIndexed"}), row.m_Draws);
        EXPECT_EQ(Calls({"SetRenderTarget"}), CallLog{});
    }
    m_Device.ClearCalls();
    EXPECT_EQ(DrawTechniqueStateInstanced(m_Device, nullptr, m_State, *m_pQuad, 7), 2u);
    EXPECT_EQ(Calls({"DrawIndexedInstanced"}), (CallLog{"DrawIndexedInstanced 6 7 0 0 0", "DrawIndexedInstanced 6 7 0 0 0"}));
}

TEST_F(TechniqueStateRuntime, SemanticsAndBlockAdvanceWriteOnlyTheirVariables)
{
    float* pColor = static_cast<float*>(PixelVariable(1, 0, 0)->GetVariable()->GetValuePtr());
    // Set to a value of its own so that the last checks can show that neither update below writes
    // to it.
    pColor[0] = 0.3f;
    SSequenceBlockState block;
    block.m_dProgress = 0.25;
    SetTechniqueStateBlockAdvance(m_State, block);
    // Both passes must have been written, unlike the binding of users, which stops at pass 0. The
    // inverse is 1 - 0.25 = 0.75.
    for (uint32_t uiPass = 0; uiPass < 2; ++uiPass)
    {
        EXPECT_FLOAT_EQ(FloatOf(PixelVariable(uiPass, 0, 1)), 0.25f);
        EXPECT_FLOAT_EQ(FloatOf(PixelVariable(uiPass, 0, 2)), 0.75f);
    }
    SFloat4x4 view = SFloat4x4::Identity();
    view.m[3][0] = 4.0f;
    SSemanticSources sources;
    // Just the view is given. The block advance was set before this update and is read again after
    // it, which shows that the update leaves semantics it has no source for alone.
    sources.m_pView = &view;
    UpdateTechniqueStateSemantics(m_State, sources);
    EXPECT_FLOAT_EQ(FloatOf(PixelVariable(1, 1, 0), 12), 4.0f);
    EXPECT_FLOAT_EQ(FloatOf(PixelVariable(0, 1, 0), 12), 4.0f);
    EXPECT_FLOAT_EQ(pColor[0], 0.3f) << "a Color variable keeps its value";
    EXPECT_FLOAT_EQ(FloatOf(PixelVariable(0, 0, 1)), 0.25f);
}

TEST(GeometryRuntime, DrawsWhatTheBuffersHold)
{
    CRecordingGraphicsDevice device;
    std::unique_ptr<CGeometry> pQuad(CreateScreenAlignedQuadGeometry());
    device.ClearCalls();
    DrawGeometry(device, *pQuad);
    EXPECT_TRUE(device.GetCalls().empty()) << "nothing on the GPU yet";
    ASSERT_TRUE(pQuad->UploadToGPU(&device));
    device.ClearCalls();
    DrawGeometry(device, *pQuad);
    // The topology comes first and the draw last, with two calls between them. The size is
    // asserted because the entries are read by index.
    ASSERT_EQ(device.GetCalls().size(), 4u);
    EXPECT_EQ(device.GetCalls()[0], "SetPrimitiveTopology 4");
    EXPECT_EQ(device.GetCalls()[3], "DrawIndexed 6 0 0");
    CGeometry unindexed(0);
    // Shares the quad's vertex buffer but has no index buffer, so the draw goes over the 4
    // vertices where the quad used 6 indices.
    unindexed.SetVertexBufferGPU(pQuad->GetVertexBufferGPU());
    device.ClearCalls();
    DrawGeometry(device, unindexed);
    EXPECT_EQ(device.GetCalls().back(), "Draw 4 0");
    DrawGeometryInstanced(device, unindexed, 3);
    EXPECT_EQ(device.GetCalls().back(), "DrawInstanced 4 3 0 0");
    device.ClearCalls();
    // An indexed draw does not fall back to the vertices as DrawGeometry does; it logs no call at
    // all.
    DrawGeometryIndexed(device, unindexed, 0, 6, 0);
    EXPECT_TRUE(device.GetCalls().empty()) << "no index buffer, no indexed draw";
}
