#pragma once

// Technique states built, as the technique-state reader builds them, over the
// constant blocks the effect table declares for its shaders, and filed in an
// asset manager under the names the contents look up.

#include "Assets/kv_AssetsManager.h"
#include "Content/kv_Entity.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_Variable.h"
#include "Sequencer/kv_PostProcessingEffects.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace EffectTest
{
    using namespace Korvane;

    inline std::string Format(float fValue)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(fValue));
        return buffer;
    }

    // "name=v[,v...]" for every variable state of the pixel stage of pass 0, in order.
    inline std::string DescribeValues(CTechniqueState& state)
    {
        std::string text;
        SPipelineStageStateConstantBuffers* pBuffers = state.GetPass(0)->GetConstantBuffers(STAGE_PIXEL);
        for (SPipelineStageStateConstantBuffer* pBuffer : pBuffers->GetBuffers())
            for (SShaderVariableState* pState : pBuffer->GetStates())
            {
                text += (text.empty() ? "" : ";") + pState->GetName() + "=";
                const float* pValues = static_cast<const float*>(pState->GetVariable()->GetValuePtr());
                for (uint32_t c = 0; c < pState->GetVariable()->GetComponentCount(); ++c)
                    text += (c == 0 ? "" : ",") + Format(pValues[c]);
            }
        return text;
    }

    // Every value of the pixel stage set to the sentinel, so that what a
    // content leaves alone shows.
    inline void FillValues(CTechniqueState& state, float fSentinel)
    {
        SPipelineStageStateConstantBuffers* pBuffers = state.GetPass(0)->GetConstantBuffers(STAGE_PIXEL);
        for (SPipelineStageStateConstantBuffer* pBuffer : pBuffers->GetBuffers())
            for (SShaderVariableState* pState : pBuffer->GetStates())
            {
                float* pValues = static_cast<float*>(pState->GetVariable()->GetValuePtr());
                for (uint32_t c = 0; c < pState->GetVariable()->GetComponentCount(); ++c)
                    pValues[c] = fSentinel;
            }
    }

    inline int32_t SemanticOf(const SEffectConstant& constant)
    {
        return constant.m_szSemantic[0] == '\0' ? SEMANTIC_NONE : SemanticFromName(constant.m_szSemantic);
    }

    // Shaders, techniques and states that outlive the manager's release.
    class CEffectStates
    {
    public:
        CEffectStates() : m_Manager(ASSETS_MANAGER_SCENE) {}
        ~CEffectStates() { m_Manager.Release(); }

        CAssetsManager& GetManager() { return m_Manager; }

        // A one-pass technique state named `name` whose pixel shader has the
        // given constants in one buffer and one texture at t0.
        CTechniqueState* Add(const std::string& name, const std::vector<SEffectConstant>& constants)
        {
            auto pixel = std::make_unique<CPixelShader>();
            if (!constants.empty())
            {
                auto* pBuffer = new SPipelineStageConstantBuffer();
                for (const SEffectConstant& constant : constants)
                    pBuffer->AddVariable(constant.m_iType, SemanticOf(constant), constant.m_szProperty).SetName(constant.m_szName);
                pixel->AddConstantBuffer(pBuffer);
            }
            pixel->AddShaderResource(new SShaderResource("Image", 0));
            auto technique = std::make_unique<CTechnique>();
            auto* pPass = new CTechniquePass();
            pPass->m_pVertexShader = &m_Vertex;
            pPass->m_pPixelShader = pixel.get();
            technique->AddPass(pPass);

            auto* pState = new CTechniqueState();
            pState->SetName(name);
            pState->SetTechnique(technique.get());
            auto* pPassState = new CTechniqueStatePassState(pPass);
            SPipelineStageState* pStage = pPassState->GetStage(STAGE_PIXEL);
            for (SPipelineStageConstantBuffer* pBuffer : pixel->GetConstantBuffers())
            {
                auto* pBufferState = new SPipelineStageStateConstantBuffer(pBuffer);
                for (const SShaderVariable& variable : pBuffer->GetVariables())
                    pBufferState->AddVariableState(variable.GetName(), variable);
                pStage->m_ConstantBuffers.AddBuffer(pBufferState);
            }
            pState->AddPass(pPassState);
            m_Manager.AddTechniqueState(pState);
            m_Shaders.push_back(std::move(pixel));
            m_Techniques.push_back(std::move(technique));
            return pState;
        }

        CTechniqueState* Add(const std::string& name, const SEffectShader& shader)
        {
            std::vector<SEffectConstant> constants(shader.m_Constants, shader.m_Constants + shader.GetConstantCount());
            return Add(name, constants);
        }

        // The technique states of every effect of the table over its shaders.
        void AddAllEffects()
        {
            for (const SPostProcessingEffect& effect : g_PostProcessingEffects)
            {
                Add(effect.m_szTechnique, effect.m_Shaders[0]);
                if (effect.m_szSecondTechnique != nullptr)
                    Add(effect.m_szSecondTechnique, effect.m_Shaders[effect.GetShaderCount() - 1]);
            }
        }

    private:
        CVertexShader m_Vertex;
        std::vector<std::unique_ptr<CPixelShader>> m_Shaders;
        std::vector<std::unique_ptr<CTechnique>> m_Techniques;
        CAssetsManager m_Manager;
    };

    // A CONTENT entity with NAME, TYPE and "key=value" properties.
    inline std::unique_ptr<CEntity> Content(const std::string& type, const std::vector<std::pair<std::string, std::string>>& keys)
    {
        auto entity = std::make_unique<CEntity>();
        entity->SetCategory("CONTENT");
        entity->SetName("Effect");
        entity->AddProperty("NAME", "Effect");
        entity->AddProperty("TYPE", type);
        for (const auto& key : keys)
            entity->AddProperty(key.first, key.second);
        return entity;
    }
}
