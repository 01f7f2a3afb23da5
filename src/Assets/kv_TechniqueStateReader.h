#pragma once

#include "Assets/kv_Texture.h"
#include "Graphics/kv_ShaderResourceResolver.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CTechniquePass;
    class CTechniqueState;
    class CTechniqueStatePassState;
    struct SEffectReadContext;
    struct SPipelineStageConstantBuffer;
    struct SPipelineStageStateConstantBuffer;

    // EVALUATOR "TEXTURE": the view of one of the scene's texture assets.
    // Contents that draw a texture of their own put it in here before drawing.
    using CShaderResourceTextureAssetResolver = CShaderResourceTextureResolver<CTextureT<CTexture2D>>;

    // A technique state for one technique of one effect of the manager, with
    // the values of its shaders' variables and the resolvers of their textures,
    // pass by pass and stage by stage. Never null. What names nothing (an
    // unknown EFFECT or TECHNIQUE, more PASS_STATE children than passes, a
    // STAGE without a shader, more CBUFFER_STATE children than the shader has
    // buffers, a VARIABLE naming nothing) is reported and skipped.
    CTechniqueState* ReadTechniqueState(const CEntity& entity, CAssetsManager* pManager);
    // The first "TECHNIQUE_STATE" entity of the file; null (reported) when there is none.
    CTechniqueState* LoadTechniqueStateFile(const std::string& strPath, CAssetsManager* pManager, const SEffectReadContext& context);

    // The inner readers. A null pass gives a pass state with empty stages.
    CTechniqueStatePassState* ReadPassState(const CEntity& entity, CTechniquePass* pPass, CAssetsManager* pManager, const std::string& owner);
    SPipelineStageStateConstantBuffer* ReadConstantBufferState(const CEntity& entity, SPipelineStageConstantBuffer& buffer, const std::string& owner);
    void ReadVariableState(const CEntity& entity, SPipelineStageConstantBuffer& buffer, SPipelineStageStateConstantBuffer& state,
                           const std::string& owner);

    // Plugs the "TECHNIQUE_STATE" reader of asset scripts into the asset
    // readers' table (the set reader is plugged in with the effect readers).
    void RegisterTechniqueStateReaders();
}
