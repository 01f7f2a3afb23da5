/*
 * Builds technique states from script entities by walking down from technique to pass, stage, then
 * constant buffers and shader resources, each level handing its result to the one above. Passes
 * and constant buffers are matched by position, while effects, techniques, stages, variables and
 * resources are matched by name. What cannot be matched is reported through SetLastMessage and
 * reading goes on where it can. The owner string grows at each level, so a message carries the
 * path to the entry it is about.
 */
#include "Assets/kv_TechniqueStateReader.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_EffectReader.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_Sprite.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_ShaderVariableState.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* TECHNIQUE_STATE_CATEGORY = "TECHNIQUE_STATE";
        constexpr const char* DEFAULT_EVALUATOR = "TEXTURE";
        constexpr const char* SPRITE_EVALUATOR = "SPRITE";

        std::string GetValue(const CEntity& entity, const char* szKey)
        {
            return entity.HasProperty(szKey) ? entity.GetPropertyValueAsString(szKey) : std::string();
        }

        std::string UpperCased(std::string text)
        {
            ToUpper(text);
            return text;
        }

        // The script's VALUE in the variable's type; absent gives zeros, a matrix
        // keeps the identity it starts as.
        void SetInitialValue(const CEntity& entity, IVariable& value)
        {
            // The test must come first: the getters answer a missing key with a fall-back, which
            // would overwrite the value the variable starts with.
            if (!entity.HasProperty("VALUE"))
                return;
            // The float view suits the float types only; the integer case takes the pointer again
            // as int, so VALUE 3 is stored as the integer 3 and not as the bits of 3.0f.
            float* pFloats = static_cast<float*>(value.GetValuePtr());
            switch (value.GetType())
            {
            case VARIABLE_TYPE_FLOAT: pFloats[0] = entity.GetPropertyValueAsFloat("VALUE"); break;
            case VARIABLE_TYPE_FLOAT2:
            {
                const SFloat2 v = entity.GetPropertyValueAsFloat2("VALUE");
                pFloats[0] = v.x;
                pFloats[1] = v.y;
                break;
            }
            case VARIABLE_TYPE_FLOAT3:
            {
                const SFloat3 v = entity.GetPropertyValueAsFloat3("VALUE");
                pFloats[0] = v.x;
                pFloats[1] = v.y;
                pFloats[2] = v.z;
                break;
            }
            case VARIABLE_TYPE_FLOAT4:
            {
                const SFloat4 v = entity.GetPropertyValueAsFloat4("VALUE");
                pFloats[0] = v.x;
                pFloats[1] = v.y;
                pFloats[2] = v.z;
                pFloats[3] = v.w;
                break;
            }
            case VARIABLE_TYPE_INTEGER: static_cast<int*>(value.GetValuePtr())[0] = entity.GetPropertyValueAsInt("VALUE"); break;
            default: break;
            }
        }

        // Compares evaluator with upper-case names, so the caller must pass it already
        // upper-cased. An unknown evaluator gives null; a known one gives a resolver even when the
        // texture or sprite state it names is not found.
        CShaderResourceResolver* MakeResolver(const CEntity& entity, const std::string& evaluator, CAssetsManager* pManager,
                                              const std::string& owner)
        {
            if (evaluator == DEFAULT_EVALUATOR)
            {
                auto* pResolver = new CShaderResourceTextureAssetResolver();
                // Without the key the resolver simply has no texture yet and nothing is reported,
                // since contents may put in their own.
                if (entity.HasProperty("TEXTURE"))
                {
                    const std::string name = GetValue(entity, "TEXTURE");
                    // The opus's assets load before any scene exists: no texture then.
                    auto* pTexture = dynamic_cast<CTextureT<CTexture2D>*>(FindCurrentSceneTexture(name));
                    // Null means either no such texture or one of another class, since the
                    // dynamic_cast turns both into null.
                    if (pTexture == nullptr)
                        SetLastMessage("%s: no texture \"%s\" in the current scene", owner.c_str(), name.c_str());
                    pResolver->SetTexture(pTexture);
                }
                return pResolver;
            }
            if (evaluator == SPRITE_EVALUATOR)
            {
                // The sprite renderer puts its own state in before each draw;
                // a named state serves other users of the technique state.
                auto* pResolver = new CShaderResourceSpriteResolver();
                if (entity.HasProperty("SPRITE_STATE"))
                {
                    // A sprite state's name is upper-cased before the lookup, whereas the texture
                    // name above is passed as written.
                    const std::string name = UpperCased(GetValue(entity, "SPRITE_STATE"));
                    auto* pState = pManager != nullptr ? dynamic_cast<CSpriteState*>(pManager->FindSpriteState(name)) : nullptr;
                    if (pState == nullptr)
                        SetLastMessage("%s: no sprite state \"%s\"", owner.c_str(), name.c_str());
                    pResolver->SetSpriteState(pState);
                }
                return pResolver;
            }
            SetLastMessage("%s: unknown EVALUATOR \"%s\", the resource binds nothing", owner.c_str(), evaluator.c_str());
            return nullptr;
        }

        // Fills one stage of passState. It needs both the stage's record, where the results go,
        // and the pass's shader, which supplies the buffers and resources to match against; if
        // either is missing the whole entity is skipped, children included.
        void ReadStageState(const CEntity& entity, CTechniquePass* pPass, CTechniqueStatePassState& passState, CAssetsManager* pManager,
                            const std::string& owner)
        {
            const std::string stageName = GetValue(entity, "STAGE");
            const int32_t iStage = PipelineStageFromName(stageName);
            SPipelineStageState* pRecord = passState.GetStage(iStage);
            CShader* pShader = pPass != nullptr ? pPass->GetShader(iStage) : nullptr;
            const std::string stageOwner = owner + ", stage " + stageName;
            if (pRecord == nullptr || pShader == nullptr)
            {
                SetLastMessage("%s: %s, the stage state is skipped", stageOwner.c_str(), pRecord == nullptr ? "no such stage" : "the pass has no shader there");
                return;
            }
            // Counts CBUFFER_STATE children only, so other children in between do not shift the
            // match: buffer state, resource state, buffer state ask for buffers 0 and 1.
            uint32_t uiBuffer = 0;
            for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = entity.GetChildEntityAt(i);
                if (pChild == nullptr)
                    continue;
                if (EqualsNoCase(pChild->GetCategoryRef(), "CBUFFER_STATE"))
                {
                    // By position: the i-th fills the shader's i-th buffer.
                    SPipelineStageConstantBuffer* pBuffer = pShader->GetConstantBuffer(uiBuffer++);
                    // The counter has already moved on, hence the - 1 in the message: in a shader
                    // with one buffer the second CBUFFER_STATE asks for index 1, leaves the
                    // counter at 2 and is reported as 1.
                    if (pBuffer == nullptr)
                    {
                        SetLastMessage("%s: CBUFFER_STATE %s has no constant buffer %u in the shader, it is skipped", stageOwner.c_str(),
                                       pChild->GetNameRef().c_str(), uiBuffer - 1);
                        continue;
                    }
                    pRecord->m_ConstantBuffers.AddBuffer(ReadConstantBufferState(*pChild, *pBuffer, stageOwner));
                }
                else if (EqualsNoCase(pChild->GetCategoryRef(), "SHADER_RESOURCE_STATE"))
                {
                    const std::string resourceName = UpperCased(GetValue(*pChild, "SHADER_RESOURCE"));
                    // The default stands in only for an absent key; an EVALUATOR that is present
                    // but unknown ends in a null resolver.
                    const std::string evaluator = pChild->HasProperty("EVALUATOR") ? UpperCased(GetValue(*pChild, "EVALUATOR")) : DEFAULT_EVALUATOR;
                    const std::string resourceOwner = stageOwner + ", resource " + pChild->GetNameRef();
                    SShaderResource* pResource = pShader->FindShaderResource(resourceName);
                    if (pResource == nullptr)
                        SetLastMessage("%s: the shader has no resource \"%s\"", resourceOwner.c_str(), resourceName.c_str());
                    // Unlike a buffer state without a buffer, a resource state without a resource
                    // is still built, with the name and a null resource, and added.
                    SShaderResourceState* pState = new SShaderResourceState(pChild->GetNameRef(), resourceName, pResource);
                    pState->SetResolver(MakeResolver(*pChild, evaluator, pManager, resourceOwner));
                    pRecord->m_ShaderResources.AddState(pState);
                }
            }
        }

        // Fits ReadTechniqueState to the signature the asset readers' table calls. Null comes back
        // only for a slot without an entity.
        CNamed* ReadTechniqueStateSlot(const SAssetReadContext& slot)
        {
            if (slot.m_pEntity == nullptr)
                return nullptr;
            return ReadTechniqueState(*slot.m_pEntity, slot.m_pAssetsManager);
        }
    }

    // Resolves the effect and the technique first, because passes can only be matched against a
    // known technique. The caller gets a state in either case, so a null check does not tell
    // whether the technique was found.
    CTechniqueState* ReadTechniqueState(const CEntity& entity, CAssetsManager* pManager)
    {
        CTechniqueState* pState = new CTechniqueState();
        pState->SetName(entity.GetNameRef());
        const std::string owner = "technique state " + entity.GetNameRef();

        const std::string effectName = GetValue(entity, "EFFECT");
        const std::string techniqueName = GetValue(entity, "TECHNIQUE");
        CEffect* pEffect = pManager != nullptr ? dynamic_cast<CEffect*>(pManager->FindEffect(effectName)) : nullptr;
        CTechnique* pTechnique = pEffect != nullptr ? pEffect->FindTechnique(techniqueName) : nullptr;
        if (pEffect == nullptr)
            SetLastMessage("%s: unknown effect \"%s\"", owner.c_str(), effectName.c_str());
        else if (pTechnique == nullptr)
            SetLastMessage("%s: effect %s has no technique \"%s\"", owner.c_str(), effectName.c_str(), techniqueName.c_str());
        // Set even when null, so a state that failed to resolve is returned with its name but
        // without passes.
        pState->SetTechnique(pTechnique);
        if (pTechnique == nullptr)
            return pState;

        // Counts matched PASS_STATE children, not child positions, so children of other categories
        // take no pass. With two passes, the third PASS_STATE asks for pass 2, gets null and is
        // skipped; the counter stays at 2, so the ones after it are skipped too.
        uint32_t uiPass = 0;
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = entity.GetChildEntityAt(i);
            if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), "PASS_STATE"))
                continue;
            CTechniquePass* pPass = pTechnique->GetPass(uiPass);
            if (pPass == nullptr)
            {
                SetLastMessage("%s: PASS_STATE %s is past the technique's %u passes, it is skipped", owner.c_str(), pChild->GetNameRef().c_str(),
                               pTechnique->PassCount());
                continue;
            }
            ++uiPass;
            pState->AddPass(ReadPassState(*pChild, pPass, pManager, owner + ", pass state " + pChild->GetNameRef()));
        }
        // Surplus pass states were dropped above, so only a shortage is left to catch, for example
        // 1 pass state for 2 passes. The incomplete state is still returned.
        if (pState->PassCount() < pTechnique->PassCount())
            SetLastMessage("%s: %u pass states for the technique's %u passes, it is not drawn", owner.c_str(), pState->PassCount(),
                           pTechnique->PassCount());
        return pState;
    }

    CTechniqueState* LoadTechniqueStateFile(const std::string& strPath, CAssetsManager* pManager, const SEffectReadContext& context)
    {
        CScript script;
        // The path goes in twice, as the package key and as the loose path.
        OpenScript(context.m_pPakReader, strPath, script, strPath);
        const CEntity* pEntity = script.GetEntity(TECHNIQUE_STATE_CATEGORY, 0);
        if (pEntity == nullptr)
        {
            SetLastMessage("Technique-state file %s: no TECHNIQUE_STATE entity", strPath.c_str());
            return nullptr;
        }
        return ReadTechniqueState(*pEntity, pManager);
    }

    // Hands the same pass state to ReadStageState for each matching child, so two children with
    // the same STAGE both write to that stage, and the second starts again at constant buffer 0.
    // With a null pass there is no shader, so each stage child is reported and skipped.
    CTechniqueStatePassState* ReadPassState(const CEntity& entity, CTechniquePass* pPass, CAssetsManager* pManager, const std::string& owner)
    {
        CTechniqueStatePassState* pPassState = new CTechniqueStatePassState(pPass);
        pPassState->SetName(entity.GetNameRef());
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = entity.GetChildEntityAt(i);
            if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), "PIPELINE_STAGE_STATE"))
                ReadStageState(*pChild, pPass, *pPassState, pManager, owner);
        }
        return pPassState;
    }

    SPipelineStageStateConstantBuffer* ReadConstantBufferState(const CEntity& entity, SPipelineStageConstantBuffer& buffer, const std::string& owner)
    {
        SPipelineStageStateConstantBuffer* pState = new SPipelineStageStateConstantBuffer(&buffer);
        const std::string bufferOwner = owner + ", cbuffer state " + entity.GetNameRef();
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = entity.GetChildEntityAt(i);
            if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), "VARIABLE_STATE"))
                ReadVariableState(*pChild, buffer, *pState, bufferOwner);
        }
        return pState;
    }

    // VARIABLE is looked up only in the buffer given, which was chosen by position. Reordering the
    // CBUFFER_STATE children therefore makes the names be searched in another buffer, where they
    // may not be found.
    void ReadVariableState(const CEntity& entity, SPipelineStageConstantBuffer& buffer, SPipelineStageStateConstantBuffer& state,
                           const std::string& owner)
    {
        const std::string name = GetValue(entity, "VARIABLE");
        const SShaderVariable* pVariable = buffer.FindVariable(name);
        if (pVariable == nullptr)
        {
            SetLastMessage("%s: VARIABLE_STATE %s names no variable \"%s\", it is skipped", owner.c_str(), entity.GetNameRef().c_str(), name.c_str());
            return;
        }
        SShaderVariableState* pState = state.AddVariableState(entity.GetNameRef(), *pVariable);
        // VALUE goes to the variable held by the state; with no state or no variable it is dropped
        // without a message.
        if (pState != nullptr && pState->GetVariable() != nullptr)
            SetInitialValue(entity, *pState->GetVariable());
    }

    // Registers the slot function and not ReadTechniqueState itself, because the table hands its
    // readers an SAssetReadContext.
    void RegisterTechniqueStateReaders()
    {
        SetAssetReader("TECHNIQUE_STATE", &ReadTechniqueStateSlot);
    }
}
