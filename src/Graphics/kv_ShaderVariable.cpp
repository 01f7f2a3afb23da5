/*
 * Ties shader semantic names to ids and value types through one table, and builds the variable
 * list of a constant buffer. A script's name becomes an id in SemanticFromName, and
 * GetSemanticValueType turns that id into the type its value is held in. The list and its byte
 * size are separate fields that only AddVariable moves together, so adding to the list directly
 * would leave the size wrong.
 */
#include "Graphics/kv_ShaderVariable.h"

#include "Core/kv_String.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Scene/kv_VariableType.h"

namespace Korvane
{
    // Read both ways: by name for an id, by id for a type. Two spellings may share an id, as
    // "Projection" and "PerspectiveProjection" do; such rows must agree on the type, because the
    // id search stops at the first. Raise SHADER_SEMANTIC_ROW_COUNT together with a new row: a
    // count above the rows listed would leave rows with a null name.
    const SShaderSemanticRow g_ShaderSemantics[SHADER_SEMANTIC_ROW_COUNT] = {
        {"View", SEMANTIC_VIEW, VARIABLE_TYPE_FLOAT4X4},
        {"ViewProjection", SEMANTIC_VIEW_PROJECTION, VARIABLE_TYPE_FLOAT4X4},
        {"ViewPerspectiveProjection", SEMANTIC_VIEW_PROJECTION, VARIABLE_TYPE_FLOAT4X4},
        {"Projection", SEMANTIC_PROJECTION, VARIABLE_TYPE_FLOAT4X4},
        {"PerspectiveProjection", SEMANTIC_PROJECTION, VARIABLE_TYPE_FLOAT4X4},
        {"OrthographicProjection", SEMANTIC_ORTHOGRAPHIC_PROJECTION, VARIABLE_TYPE_FLOAT4X4},
        {"LightDir", SEMANTIC_LIGHT_DIR, VARIABLE_TYPE_FLOAT3},
        {"Position", SEMANTIC_POSITION, VARIABLE_TYPE_FLOAT3},
        {"World", SEMANTIC_WORLD, VARIABLE_TYPE_FLOAT4X4},
        {"WorldInverseTranspose", SEMANTIC_WORLD_INVERSE_TRANSPOSE, VARIABLE_TYPE_FLOAT4X4},
        {"WorldViewProjection", SEMANTIC_WORLD_VIEW_PROJECTION, VARIABLE_TYPE_FLOAT4X4},
        {"WorldViewPerspectiveProjection", SEMANTIC_WORLD_VIEW_PROJECTION, VARIABLE_TYPE_FLOAT4X4},
        {"Color", SEMANTIC_COLOR, VARIABLE_TYPE_FLOAT4},
        {"Albedo", SEMANTIC_ALBEDO, VARIABLE_TYPE_FLOAT3},
        {"Diffuse", SEMANTIC_DIFFUSE, VARIABLE_TYPE_FLOAT},
        {"Specular", SEMANTIC_SPECULAR, VARIABLE_TYPE_FLOAT},
        {"Glossiness", SEMANTIC_GLOSSINESS, VARIABLE_TYPE_FLOAT},
        {"Reflection", SEMANTIC_REFLECTION, VARIABLE_TYPE_FLOAT},
        {"Luminosity", SEMANTIC_LUMINOSITY, VARIABLE_TYPE_FLOAT},
        {"Transparency", SEMANTIC_TRANSPARENCY, VARIABLE_TYPE_FLOAT},
        {"BlockAdvance", SEMANTIC_BLOCK_ADVANCE, VARIABLE_TYPE_FLOAT},
        {"BlockAdvanceInverse", SEMANTIC_BLOCK_ADVANCE_INVERSE, VARIABLE_TYPE_FLOAT},
        {"", SEMANTIC_NONE, VARIABLE_TYPE_NONE},
    };

    EShaderSemantic SemanticFromName(const std::string& name)
    {
        if (name.empty())
            return SEMANTIC_NONE;
        for (const SShaderSemanticRow& row : g_ShaderSemantics)
            if (EqualsNoCase(name, row.m_szName))
                return row.m_Semantic;
        return SEMANTIC_NONE;
    }

    int GetSemanticValueType(int32_t iSemantic)
    {
        // For example, SEMANTIC_COLOR (9) stops at the "Color" row and gives VARIABLE_TYPE_FLOAT4.
        for (const SShaderSemanticRow& row : g_ShaderSemantics)
            if (row.m_Semantic == iSemantic)
                return row.m_iValueType;
        return VARIABLE_TYPE_NONE;
    }

    SShaderVariable* SShaderVariableBuffer::FindVariable(const std::string& name)
    {
        for (SShaderVariable& variable : m_Variables)
            if (EqualsNoCase(variable.GetName(), name))
                return &variable;
        return nullptr;
    }

    const SShaderVariable* SShaderVariableBuffer::FindVariable(const std::string& name) const
    {
        // The other overload changes no member, so one search can serve both; keep it read-only if
        // you edit it.
        return const_cast<SShaderVariableBuffer*>(this)->FindVariable(name);
    }

    SPipelineStageConstantBuffer::~SPipelineStageConstantBuffer()
    {
        delete m_pBufferCPU;
        delete m_pBufferGPU;
    }

    SShaderVariable& SPipelineStageConstantBuffer::AddVariable(int iType, int32_t iSemantic, const std::string& property)
    {
        // Growing the vector can move the records, so the reference returned below holds only
        // until the next add.
        m_Variables.emplace_back(iType, iSemantic, property);
        m_uiByteSize += GetVariableTypeSize(iType);
        return m_Variables.back();
    }

    void SPipelineStageConstantBuffer::SetBufferCPU(CConstantBufferCPU* pBuffer)
    {
        // Setting the buffer already held must not free it; passing null frees the old one and
        // leaves none.
        if (pBuffer != m_pBufferCPU)
            delete m_pBufferCPU;
        m_pBufferCPU = pBuffer;
    }

    void SPipelineStageConstantBuffer::SetBufferGPU(CConstantBufferGPU* pBuffer)
    {
        if (pBuffer != m_pBufferGPU)
            delete m_pBufferGPU;
        m_pBufferGPU = pBuffer;
    }
}
