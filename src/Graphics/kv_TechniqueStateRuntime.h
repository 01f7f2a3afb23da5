#pragma once

#include <cstdint>

namespace Korvane
{
    class CGeometry;
    class CGraphicsDevice;
    class CRenderOutput;
    class CSamplerState;
    class CTechniqueState;
    class CTechniqueStatePassState;
    struct SFloat4x4;
    struct SPassPipelineState;
    struct SPipelineStageState;
    struct SPipelineStageStateConstantBuffer;
    struct SSequenceBlockState;

    // Where the automatically bound (semantic) variables take their values:
    // the per-scene matrices, the per-object matrices and the drawn object's
    // position (three floats). A null source leaves its variables as they are.
    struct SSemanticSources
    {
        const SFloat4x4* m_pView = nullptr;
        const SFloat4x4* m_pViewProjection = nullptr;
        const SFloat4x4* m_pProjection = nullptr;
        const SFloat4x4* m_pOrthographicProjection = nullptr;
        const float* m_pPosition = nullptr;
        const SFloat4x4* m_pWorld = nullptr;
        const SFloat4x4* m_pWorldInverseTranspose = nullptr;
        const SFloat4x4* m_pWorldViewProjection = nullptr;
    };

    // Every pass of the state over the geometry through the render output's
    // render graph: the graph binds the pass's target and inputs, then the
    // pass's input layout, the default sampler at pixel register 0, its states,
    // shaders, constant buffers and resources are bound and the geometry drawn.
    // Returns the number of passes drawn. A state that does not match its
    // technique (reported when it was read) draws nothing; a pass without a
    // vertex shader is skipped.
    uint32_t DrawTechniqueState(CTechniqueState& state, const CGeometry& geometry, CRenderOutput& renderOutput);
    // The same per pass without the render graph (whatever target is bound
    // stays): indices [first, first + count) of the geometry, or the whole
    // geometry n times. The engine's device and default sampler; the forms
    // with a device take the sampler given (null binds none).
    uint32_t DrawTechniqueStateIndexed(CTechniqueState& state, const CGeometry& geometry, uint32_t uiFirstIndex, uint32_t uiIndexCount);
    uint32_t DrawTechniqueStateInstanced(CTechniqueState& state, const CGeometry& geometry, uint32_t uiInstanceCount);
    uint32_t DrawTechniqueStateIndexed(CGraphicsDevice& device, CSamplerState* pSampler, CTechniqueState& state, const CGeometry& geometry,
                                       uint32_t uiFirstIndex, uint32_t uiIndexCount);
    uint32_t DrawTechniqueStateInstanced(CGraphicsDevice& device, CSamplerState* pSampler, CTechniqueState& state, const CGeometry& geometry,
                                         uint32_t uiInstanceCount);

    // Writes the semantic variables (View, ViewProjection, Projection,
    // OrthographicProjection, Position, World, WorldInverseTranspose,
    // WorldViewProjection) of every pass and stage from the sources.
    void UpdateTechniqueStateSemantics(CTechniqueState& state, const SSemanticSources& sources);
    // BlockAdvance variables take the progress t, BlockAdvanceInverse 1 - t.
    void SetTechniqueStateBlockAdvance(CTechniqueState& state, const SSequenceBlockState& blockState);
    void SetTechniqueStateBlockAdvance(CTechniqueState& state, double dProgress);

    // The pass-state draws: bind the pipeline block, draw, then unbind the
    // shader resources that were bound (one call per stage). uiPixelInputCount
    // is how many pixel registers the render graph bound for the pass's inputs;
    // they are unbound with the pass's own resources.
    void DrawPassState(CGraphicsDevice& device, CTechniqueStatePassState& passState, const CGeometry& geometry, uint32_t uiPixelInputCount = 0);
    void DrawPassStateIndexedRange(CGraphicsDevice& device, CTechniqueStatePassState& passState, const CGeometry& geometry, uint32_t uiFirstIndex,
                                   uint32_t uiIndexCount);
    void DrawPassStateInstanced(CGraphicsDevice& device, CTechniqueStatePassState& passState, const CGeometry& geometry, uint32_t uiInstanceCount);

    // Rasterizer, blend and depth-stencil states (those present), then stages
    // 0-5. Returns, per stage, one past the highest shader-resource register
    // bound, for the unbinding.
    struct SBoundResourceSpans
    {
        uint32_t m_uiCount[6] = {};
    };
    SBoundResourceSpans BindPipeline(CGraphicsDevice& device, SPassPipelineState& pipeline);
    // A stage without a shader clears its shader slot and binds nothing else.
    // Each constant buffer is refreshed from its variable states (at most the
    // GPU buffer's byte width is written; nothing when no value changed since
    // the last upload, or when the buffer cannot be mapped) and bound at its
    // register; each resource whose resolver gives a view is bound at its
    // register (one that gives none leaves the register to the render graph).
    uint32_t BindStage(CGraphicsDevice& device, SPipelineStageState& stage);
    // Copies the state's values into its shader buffer's CPU copy and, when
    // they differ from what was uploaded, into the GPU buffer. False when the
    // GPU buffer holds no current copy afterwards.
    bool UploadConstantBuffer(SPipelineStageStateConstantBuffer& bufferState);
    void UnbindShaderResources(CGraphicsDevice& device, const SBoundResourceSpans& spans);
}
