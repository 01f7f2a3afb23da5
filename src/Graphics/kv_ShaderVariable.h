#pragma once

#include "Core/kv_Named.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane
{
    class CConstantBufferCPU;
    class CConstantBufferGPU;

    // What a shader variable is tied to; the technique-state runtime writes the
    // semantic ones itself. SEMANTIC_NONE leaves the value to the variable's type.
    enum EShaderSemantic : int32_t
    {
        SEMANTIC_VIEW = 0,
        SEMANTIC_VIEW_PROJECTION = 1,
        SEMANTIC_PROJECTION = 2,
        SEMANTIC_ORTHOGRAPHIC_PROJECTION = 3,
        SEMANTIC_LIGHT_DIR = 4,
        SEMANTIC_POSITION = 5,
        SEMANTIC_WORLD = 6,
        SEMANTIC_WORLD_INVERSE_TRANSPOSE = 7,
        SEMANTIC_WORLD_VIEW_PROJECTION = 8,
        SEMANTIC_COLOR = 9,
        SEMANTIC_ALBEDO = 10,
        SEMANTIC_DIFFUSE = 11,
        SEMANTIC_SPECULAR = 12,
        SEMANTIC_GLOSSINESS = 13,
        SEMANTIC_REFLECTION = 14,
        SEMANTIC_LUMINOSITY = 15,
        SEMANTIC_TRANSPARENCY = 16,
        SEMANTIC_BLOCK_ADVANCE = 17,
        SEMANTIC_BLOCK_ADVANCE_INVERSE = 18,
        SEMANTIC_NONE = 19,
    };

    // One spelling of a semantic and the value type made for it.
    struct SShaderSemanticRow
    {
        const char* m_szName;
        EShaderSemantic m_Semantic;
        int m_iValueType; // an EVariableType
    };

    inline constexpr uint32_t SHADER_SEMANTIC_ROW_COUNT = 23;
    extern const SShaderSemanticRow g_ShaderSemantics[SHADER_SEMANTIC_ROW_COUNT];

    // Whole names ignoring case; empty or unknown text gives SEMANTIC_NONE.
    EShaderSemantic SemanticFromName(const std::string& name);
    // The variable type a semantic's value is held in; VARIABLE_TYPE_NONE for
    // SEMANTIC_NONE and ids outside the table.
    int GetSemanticValueType(int32_t iSemantic);

    // One variable of a shader constant buffer as the shader script declares it.
    struct SShaderVariable : public CNamed
    {
        SShaderVariable() = default;
        SShaderVariable(int iType, int32_t iSemantic, const std::string& property)
            : m_Property(property), m_iType(iType), m_iSemantic(iSemantic)
        {
        }
        ~SShaderVariable() override = default;

        std::string GetProperty() const { return m_Property; }
        int GetType() const { return m_iType; }
        int32_t GetSemantic() const { return m_iSemantic; }

        std::string m_Property; // the name users bind the variable under; may be empty
        int m_iType = 0;
        int32_t m_iSemantic = SEMANTIC_NONE;
    };

    // Variables in script order and the tight sum of their sizes: the script's
    // order and types are the buffer's memory layout, without padding.
    struct SShaderVariableBuffer
    {
        SShaderVariableBuffer() = default;
        virtual ~SShaderVariableBuffer() = default;

        // The first variable whose name equals the given one ignoring case.
        SShaderVariable* FindVariable(const std::string& name);
        const SShaderVariable* FindVariable(const std::string& name) const;

        uint32_t GetByteSize() const { return m_uiByteSize; }
        uint32_t GetVariableCount() const { return static_cast<uint32_t>(m_Variables.size()); }
        // Records move while variables are added; keep pointers to them only once
        // the shader is read.
        const std::vector<SShaderVariable>& GetVariables() const { return m_Variables; }

        uint32_t m_uiByteSize = 0;
        std::vector<SShaderVariable> m_Variables;
    };

    // A shader's constant buffer: its variables, its CPU copy and its GPU buffer
    // (which carries the register). Owns both buffers.
    struct SPipelineStageConstantBuffer : public SShaderVariableBuffer
    {
        SPipelineStageConstantBuffer() = default;
        ~SPipelineStageConstantBuffer() override;

        SPipelineStageConstantBuffer(const SPipelineStageConstantBuffer&) = delete;
        SPipelineStageConstantBuffer& operator=(const SPipelineStageConstantBuffer&) = delete;

        // Appends a variable and adds its type's size to the byte size; the caller
        // names the record it gets back.
        SShaderVariable& AddVariable(int iType, int32_t iSemantic, const std::string& property);

        CConstantBufferCPU* GetBufferCPU() const { return m_pBufferCPU; }
        CConstantBufferGPU* GetBufferGPU() const { return m_pBufferGPU; }
        // Each takes ownership; a buffer held before is deleted.
        void SetBufferCPU(CConstantBufferCPU* pBuffer);
        void SetBufferGPU(CConstantBufferGPU* pBuffer);

        CConstantBufferCPU* m_pBufferCPU = nullptr;
        CConstantBufferGPU* m_pBufferGPU = nullptr;
        // Whether the GPU buffer holds what the CPU copy holds: the draws upload
        // only when a value differs from what was uploaded last.
        bool m_bUploaded = false;
    };
}
