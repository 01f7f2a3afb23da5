/*
 * Draws a technique state pass by pass and feeds its shader variables. The semantic and
 * block-advance setters write only into the variables, and BindStage carries those values to the
 * GPU through UploadConstantBuffer, so the setters have to run before the draw that should show
 * them. Each draw takes the same path: a pass loop leaves out undrawable passes, input layout and
 * sampler are set, the pipeline block is bound, the geometry is drawn and the shader resources are
 * unbound. The spans returned by BindPipeline link the last two steps, as they tell
 * UnbindShaderResources how many registers to clear.
 */
#include "Graphics/kv_TechniqueStateRuntime.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Core/kv_Float4x4.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_GraphicsGeometryRuntime.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RenderOutput.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_ShaderVariableState.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_Variable.h"
#include "Sequencer/kv_SequenceTrackState.h"

#include <algorithm>
#include <cstring>

namespace Korvane
{
    namespace
    {
        // Direct3D 11 has 128 shader-resource registers per stage; a script's
        // register beyond them names no slot.
        constexpr uint32_t SHADER_RESOURCE_REGISTER_COUNT = 128;

        // Checks for the engine first, so the device children are not asked for without one. The
        // null it then gives is accepted by PreparePassInputs, which leaves the sampler slot as it
        // was.
        CSamplerState* EngineDefaultSampler()
        {
            return EngineExists() ? GetGraphicsDeviceChildren().GetDefaultSamplerState() : nullptr;
        }

        // The pass's input layout and the default sampler: what every pass draw
        // sets before its pipeline block.
        void PreparePassInputs(CGraphicsDevice& device, const CTechniquePass& pass, CSamplerState* pSampler)
        {
            // The vertex shader is used without a null test. This relies on the caller having gone
            // through ForEachDrawablePass, which lets only passes with IsDrawable through.
            device.SetInputLayout(pass.m_pVertexShader->GetInputLayout());
            if (pSampler != nullptr)
                device.SetSampler(STAGE_PIXEL, pSampler, 0);
        }

        // Pairs technique pass i with pass state i and hands both to the draw callback. The result
        // is the state's pass count, with skipped passes counted too; it is 0 for an inconsistent
        // state.
        template <class TDraw>
        uint32_t ForEachDrawablePass(CTechniqueState& state, TDraw draw)
        {
            if (!state.IsConsistent())
                return 0;
            // The technique is dereferenced untested and the index runs over the state's own
            // passes, so both depend on the IsConsistent check above.
            const CTechnique& technique = *state.GetTechnique();
            const uint32_t uiCount = state.PassCount();
            for (uint32_t i = 0; i < uiCount; ++i)
            {
                CTechniquePass* pPass = technique.GetPass(i);
                CTechniqueStatePassState* pPassState = state.m_Passes.Get(i);
                if (pPass == nullptr || pPassState == nullptr || !pPass->IsDrawable())
                    continue;
                draw(*pPass, *pPassState);
            }
            return uiCount;
        }

        // Gives the callback the semantic and the value of each state that has both a shader
        // variable and a variable. It does not ask for consistency itself, its callers do, and it
        // also reaches passes that the draw loop would skip.
        template <class TVisit>
        void ForEachVariableState(CTechniqueState& state, TVisit visit)
        {
            for (CTechniqueStatePassState* pPassState : state.m_Passes)
            {
                if (pPassState == nullptr)
                    continue;
                for (SPipelineStageState& stage : pPassState->GetPipeline().m_Stages)
                    for (SPipelineStageStateConstantBuffer* pBuffer : stage.m_ConstantBuffers.m_Buffers)
                        if (pBuffer != nullptr)
                            for (SShaderVariableState* pVariableState : pBuffer->m_States)
                                if (pVariableState != nullptr && pVariableState->GetShaderVariable() != nullptr && pVariableState->GetVariable() != nullptr)
                                    visit(pVariableState->GetShaderVariable()->GetSemantic(), *pVariableState->GetVariable());
            }
        }

        // Copies as many bytes as both the value and the source hold.
        void CopyInto(IVariable& variable, const void* pSource, uint32_t uiBytes)
        {
            // The smaller size wins: a 64-byte matrix put into a 16-byte variable writes its first
            // 16 bytes, and a 4-byte float put into a 64-byte variable leaves the other 60 bytes
            // unchanged.
            if (pSource != nullptr)
                std::memcpy(variable.GetValuePtr(), pSource, std::min(uiBytes, variable.GetByteSize()));
        }

        // Picks the source by semantic and sets the byte count even when the pointer returned is
        // null. Semantics not listed, such as the two block-advance ones, give null, so a semantic
        // update leaves their values alone.
        const void* SemanticSource(int32_t iSemantic, const SSemanticSources& sources, uint32_t& uiBytes)
        {
            uiBytes = sizeof(SFloat4x4);
            switch (iSemantic)
            {
            case SEMANTIC_VIEW: return sources.m_pView;
            case SEMANTIC_VIEW_PROJECTION: return sources.m_pViewProjection;
            case SEMANTIC_PROJECTION: return sources.m_pProjection;
            case SEMANTIC_ORTHOGRAPHIC_PROJECTION: return sources.m_pOrthographicProjection;
            // Position is the one source that is not a matrix. With the default matrix size the
            // copy could read beyond its three floats, so the count drops to 12 bytes.
            case SEMANTIC_POSITION: uiBytes = 3 * sizeof(float); return sources.m_pPosition;
            case SEMANTIC_WORLD: return sources.m_pWorld;
            case SEMANTIC_WORLD_INVERSE_TRANSPOSE: return sources.m_pWorldInverseTranspose;
            case SEMANTIC_WORLD_VIEW_PROJECTION: return sources.m_pWorldViewProjection;
            default: return nullptr;
            }
        }
    }

    bool UploadConstantBuffer(SPipelineStageStateConstantBuffer& bufferState)
    {
        SPipelineStageConstantBuffer* pBuffer = bufferState.GetBuffer();
        CConstantBufferGPU* pGPU = pBuffer != nullptr ? pBuffer->GetBufferGPU() : nullptr;
        CConstantBufferCPU* pCPU = pBuffer != nullptr ? pBuffer->GetBufferCPU() : nullptr;
        if (pGPU == nullptr || pCPU == nullptr || pCPU->GetData() == nullptr)
            return false;
        // Script totals may exceed the buffer: never more than both copies hold.
        const uint32_t uiWidth = std::min(pGPU->GetDesc().m_uiByteWidth, pCPU->GetSize());
        uint8_t* pShadow = static_cast<uint8_t*>(pCPU->GetData());
        // Matching bytes in the CPU copy do not prove that the GPU has them: after a failed map
        // the CPU copy is already new while the GPU buffer is old. The flag forces the upload in
        // that case, and for the first one.
        bool bChanged = !pBuffer->m_bUploaded;
        uint32_t uiOffset = 0;
        for (const SShaderVariableState* pState : bufferState.m_States)
        {
            // Keeps the subtraction below from wrapping and ends the loop once the buffer is full.
            if (uiOffset >= uiWidth)
                break;
            const IVariable* pValue = pState != nullptr ? pState->GetVariable() : nullptr;
            // A state without a value takes no room: the offset stays, and the next value moves up
            // into its place.
            if (pValue == nullptr)
                continue;
            // Values are packed back to back in state order. Sizes 4, 12 and 64 land at offsets 0,
            // 4 and 16; with a width of 48 the last one is cut to 48 - 16 = 32 bytes.
            const uint32_t uiBytes = std::min(pValue->GetByteSize(), uiWidth - uiOffset);
            // The CPU copy belongs to the shader's buffer, not to this state. When another state
            // has filled the same buffer in between, the comparison sees the difference and this
            // state's values are uploaded again.
            if (std::memcmp(pShadow + uiOffset, pValue->GetValuePtr(), uiBytes) != 0)
            {
                std::memcpy(pShadow + uiOffset, pValue->GetValuePtr(), uiBytes);
                bChanged = true;
            }
            uiOffset += uiBytes;
        }
        if (!bChanged)
            return true;
        SMappedSubresource mapped;
        if (!pGPU->Map(MAP_WRITE_DISCARD, mapped, 0) || mapped.m_pData == nullptr)
        {
            // The GPU keeps what it had: upload again at the next draw.
            pBuffer->m_bUploaded = false;
            return false;
        }
        // Discard mapping gives up the old contents, so the full width is copied, not just the
        // values that changed.
        std::memcpy(mapped.m_pData, pShadow, uiWidth);
        pGPU->Unmap(0);
        pBuffer->m_bUploaded = true;
        return true;
    }

    uint32_t BindStage(CGraphicsDevice& device, SPipelineStageState& stage)
    {
        if (stage.m_pShader == nullptr)
        {
            // Without this the shader of an earlier pass would stay active at the stage.
            device.ClearShader(stage.m_iStage);
            return 0;
        }
        device.SetShader(stage.m_iStage, stage.m_pShader);
        for (SPipelineStageStateConstantBuffer* pBufferState : stage.m_ConstantBuffers.m_Buffers)
        {
            if (pBufferState == nullptr)
                continue;
            UploadConstantBuffer(*pBufferState);
            SPipelineStageConstantBuffer* pBuffer = pBufferState->GetBuffer();
            if (pBuffer != nullptr && pBuffer->GetBufferGPU() != nullptr)
                device.SetConstantBuffer(stage.m_iStage, pBuffer->GetBufferGPU(), pBuffer->GetBufferGPU()->GetRegister());
        }
        uint32_t uiSpan = 0;
        for (const SShaderResourceState* pResource : stage.m_ShaderResources.m_States)
        {
            if (pResource == nullptr)
                continue;
            const int32_t iRegister = pResource->GetRegister();
            // The sign is tested before the cast, as -1 stands for a resource the shader does not
            // have.
            if (iRegister < 0 || static_cast<uint32_t>(iRegister) >= SHADER_RESOURCE_REGISTER_COUNT)
                continue;
            CShaderResourceView* pView = pResource->Resolve();
            if (pView == nullptr)
                continue;
            device.SetShaderResource(stage.m_iStage, pView, static_cast<uint32_t>(iRegister));
            // The span counts from register 0, gaps included: views at registers 0 and 3 give
            // max(1, 4) = 4.
            uiSpan = std::max(uiSpan, static_cast<uint32_t>(iRegister) + 1);
        }
        return uiSpan;
    }

    SBoundResourceSpans BindPipeline(CGraphicsDevice& device, SPassPipelineState& pipeline)
    {
        // A null state sets nothing, so whatever an earlier draw set on the device stays in force.
        // The same goes for blend and depth-stencil.
        if (pipeline.m_pRasterizerState != nullptr)
            device.SetRasterizerState(pipeline.m_pRasterizerState);
        if (pipeline.m_pBlendState != nullptr)
            device.SetBlendState(pipeline.m_pBlendState);
        if (pipeline.m_pDepthStencilState != nullptr)
            device.SetDepthStencilState(pipeline.m_pDepthStencilState);
        SBoundResourceSpans spans;
        // Spans are filed under the array index, while BindStage binds at the record's m_iStage.
        // Unbinding hits the right stage only while the two are equal. The span array has a fixed
        // six entries, so it must grow along with PIPELINE_STAGE_COUNT.
        for (uint32_t i = 0; i < PIPELINE_STAGE_COUNT; ++i)
            spans.m_uiCount[i] = BindStage(device, pipeline.m_Stages[i]);
        return spans;
    }

    // Direct3D 11 does not let a texture be read as a shader resource while it is bound as a
    // render target. Clearing after each draw frees the textures for a later pass that renders
    // into them.
    void UnbindShaderResources(CGraphicsDevice& device, const SBoundResourceSpans& spans)
    {
        for (uint32_t i = 0; i < PIPELINE_STAGE_COUNT; ++i)
            if (spans.m_uiCount[i] != 0)
                device.ClearShaderResources(static_cast<int32_t>(i), spans.m_uiCount[i], 0);
    }

    void DrawPassState(CGraphicsDevice& device, CTechniqueStatePassState& passState, const CGeometry& geometry, uint32_t uiPixelInputCount)
    {
        SBoundResourceSpans spans = BindPipeline(device, passState.GetPipeline());
        uint32_t& uiPixel = spans.m_uiCount[STAGE_PIXEL];
        // Widens the pixel span to cover the render graph's inputs as well: with own views up to
        // register 1 (span 2) and 4 inputs, registers 0 to 3 are cleared. The inner minimum keeps
        // the count within the stage's 128 registers.
        uiPixel = std::max(uiPixel, std::min(uiPixelInputCount, SHADER_RESOURCE_REGISTER_COUNT));
        DrawGeometry(device, geometry);
        UnbindShaderResources(device, spans);
    }

    // Takes no input count, since its callers here run without the render graph; only the span of
    // the pass's own views is cleared.
    void DrawPassStateIndexedRange(CGraphicsDevice& device, CTechniqueStatePassState& passState, const CGeometry& geometry, uint32_t uiFirstIndex,
                                   uint32_t uiIndexCount)
    {
        const SBoundResourceSpans spans = BindPipeline(device, passState.GetPipeline());
        DrawGeometryIndexed(device, geometry, uiFirstIndex, uiIndexCount, 0);
        UnbindShaderResources(device, spans);
    }

    void DrawPassStateInstanced(CGraphicsDevice& device, CTechniqueStatePassState& passState, const CGeometry& geometry, uint32_t uiInstanceCount)
    {
        const SBoundResourceSpans spans = BindPipeline(device, passState.GetPipeline());
        DrawGeometryInstanced(device, geometry, uiInstanceCount);
        UnbindShaderResources(device, spans);
    }

    uint32_t DrawTechniqueState(CTechniqueState& state, const CGeometry& geometry, CRenderOutput& renderOutput)
    {
        CGraphicsDevice* pDevice = renderOutput.GetDevice();
        if (pDevice == nullptr)
            return 0;
        CSamplerState* pSampler = EngineDefaultSampler();
        CRenderGraphResourceManager& graph = renderOutput.GetRenderGraph();
        return ForEachDrawablePass(state, [&](CTechniquePass& pass, CTechniqueStatePassState& passState) {
            // The graph goes first because it binds the pass's inputs. BindStage then sets the
            // pass's own views over them where both use a register; in the reverse order the
            // inputs would win.
            graph.PreparePass(pass);
            graph.SetPassDraw(DescribePassDraw(passState.GetPipeline(), geometry));
            PreparePassInputs(*pDevice, pass, pSampler);
            DrawPassState(*pDevice, passState, geometry, static_cast<uint32_t>(pass.GetInputCodes().size()));
            graph.EndPassDraw();
        });
    }

    uint32_t DrawTechniqueStateIndexed(CGraphicsDevice& device, CSamplerState* pSampler, CTechniqueState& state, const CGeometry& geometry,
                                       uint32_t uiFirstIndex, uint32_t uiIndexCount)
    {
        return ForEachDrawablePass(state, [&](CTechniquePass& pass, CTechniqueStatePassState& passState) {
            PreparePassInputs(device, pass, pSampler);
            DrawPassStateIndexedRange(device, passState, geometry, uiFirstIndex, uiIndexCount);
        });
    }

    uint32_t DrawTechniqueStateInstanced(CGraphicsDevice& device, CSamplerState* pSampler, CTechniqueState& state, const CGeometry& geometry,
                                         uint32_t uiInstanceCount)
    {
        return ForEachDrawablePass(state, [&](CTechniquePass& pass, CTechniqueStatePassState& passState) {
            PreparePassInputs(device, pass, pSampler);
            DrawPassStateInstanced(device, passState, geometry, uiInstanceCount);
        });
    }

    uint32_t DrawTechniqueStateIndexed(CTechniqueState& state, const CGeometry& geometry, uint32_t uiFirstIndex, uint32_t uiIndexCount)
    {
        CGraphicsDevice* pDevice = GetGraphicsDevice();
        // The device argument selects the overload that does the work. Without a device the result
        // is 0 and the sampler is not looked up.
        return pDevice != nullptr ? DrawTechniqueStateIndexed(*pDevice, EngineDefaultSampler(), state, geometry, uiFirstIndex, uiIndexCount) : 0;
    }

    uint32_t DrawTechniqueStateInstanced(CTechniqueState& state, const CGeometry& geometry, uint32_t uiInstanceCount)
    {
        CGraphicsDevice* pDevice = GetGraphicsDevice();
        return pDevice != nullptr ? DrawTechniqueStateInstanced(*pDevice, EngineDefaultSampler(), state, geometry, uiInstanceCount) : 0;
    }

    // Changes variable values only, with no device call; the next bind of each stage finds the
    // difference and uploads it.
    void UpdateTechniqueStateSemantics(CTechniqueState& state, const SSemanticSources& sources)
    {
        if (!state.IsConsistent())
            return;
        ForEachVariableState(state, [&sources](int32_t iSemantic, IVariable& variable) {
            // The source first: it sets the byte count the copy takes.
            uint32_t uiBytes = 0;
            const void* pSource = SemanticSource(iSemantic, sources, uiBytes);
            CopyInto(variable, pSource, uiBytes);
        });
    }

    void SetTechniqueStateBlockAdvance(CTechniqueState& state, const SSequenceBlockState& blockState)
    {
        SetTechniqueStateBlockAdvance(state, blockState.m_dProgress);
    }

    void SetTechniqueStateBlockAdvance(CTechniqueState& state, double dProgress)
    {
        if (!state.IsConsistent())
            return;
        const float fAdvance = static_cast<float>(dProgress);
        // The inverse comes from the already narrowed float, so the pair matches: 0.25 gives 0.25
        // and 0.75. Nothing is clamped, so a progress of 1.25 gives -0.25.
        const float fInverse = 1.0f - fAdvance;
        ForEachVariableState(state, [fAdvance, fInverse](int32_t iSemantic, IVariable& variable) {
            if (iSemantic == SEMANTIC_BLOCK_ADVANCE)
                CopyInto(variable, &fAdvance, sizeof(float));
            else if (iSemantic == SEMANTIC_BLOCK_ADVANCE_INVERSE)
                CopyInto(variable, &fInverse, sizeof(float));
        });
    }
}
