#pragma once

#include "Sequencer/kv_ContentParameter.h"
#include "Sequencer/kv_SequenceContent.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CEntity;

    // How a block key of an effect is read and what it holds.
    enum EEffectFieldType : int
    {
        EFFECT_FIELD_NONE = 0,      // the row's unused slots
        EFFECT_FIELD_PARAMETER = 1, // a number, "@BLOCK_PROGRESS" or "@BLOCK_PROGRESS_INVERSE"
        EFFECT_FIELD_FLOAT = 2,
        EFFECT_FIELD_FLOAT2 = 3,
        EFFECT_FIELD_FLOAT3 = 4,
    };

    // One record field of an effect: the block key it is read from, its type and
    // default, the variable (the shader variable's PROPERTY) it feeds, and
    // whether the content writes it every frame (else it is only bound, for
    // animation bindings to drive).
    struct SEffectField
    {
        const char* m_szKey = nullptr;
        int m_iType = EFFECT_FIELD_NONE;
        float m_Default[3] = {0.0f, 0.0f, 0.0f};
        // The default when the row's technique choice took its second technique
        // (SHOCKWAVE's VARIANT); equal to m_Default elsewhere.
        float m_AlternateDefault[3] = {0.0f, 0.0f, 0.0f};
        const char* m_szVariable = nullptr;
        bool m_bWrittenEveryFrame = true;

        uint32_t GetComponentCount() const;
    };

    // One variable of an effect shader's constant block, in memory order: its
    // name in the HLSL and the shader script, its type (EVariableType), the
    // semantic name the runtime writes it by (empty for none) and the PROPERTY
    // contents bind it by (empty for none).
    struct SEffectConstant
    {
        const char* m_szName = nullptr;
        int m_iType = 0;
        const char* m_szSemantic = "";
        const char* m_szProperty = "";
    };

    inline constexpr uint32_t EFFECT_MAX_FIELDS = 6;
    inline constexpr uint32_t EFFECT_MAX_CONSTANTS = 8;
    inline constexpr uint32_t EFFECT_MAX_SHADERS = 2;

    // A full-screen pixel shader of the sample content and its one constant
    // block ("EffectParams", register b0; no block when it has no constants).
    struct SEffectShader
    {
        const char* m_szFile = nullptr; // the shader script's file stem, lower case
        SEffectConstant m_Constants[EFFECT_MAX_CONSTANTS];

        uint32_t GetConstantCount() const;
        // The tight sum of the constants' sizes (how the runtime uploads them).
        uint32_t GetByteSize() const;
    };

    // Which of its two technique states a block picks.
    enum EEffectTechniqueChoice : int
    {
        EFFECT_TECHNIQUE_FIXED = 0,   // always the first
        EFFECT_TECHNIQUE_DIR = 1,     // the second when DIR is "OUT" (any case)
        EFFECT_TECHNIQUE_VARIANT = 2, // the second, with the alternate defaults, when VARIANT is not 1
    };

    // One post-processing effect: the block TYPE, the name animated values are
    // addressed by ("Shake" in "Shake.Time"), its content and data kinds, its
    // technique states, its record fields and the shaders its techniques use.
    struct SPostProcessingEffect
    {
        const char* m_szType = nullptr;
        const char* m_szName = nullptr;
        int m_iKind = 0;
        int m_iDataKind = 0;
        const char* m_szTechnique = nullptr;
        const char* m_szSecondTechnique = nullptr;
        int m_iTechniqueChoice = EFFECT_TECHNIQUE_FIXED;
        SEffectField m_Fields[EFFECT_MAX_FIELDS];
        SEffectShader m_Shaders[EFFECT_MAX_SHADERS];

        uint32_t GetFieldCount() const;
        uint32_t GetShaderCount() const;
    };

    inline constexpr uint32_t POST_PROCESSING_EFFECT_COUNT = 23;
    extern const SPostProcessingEffect g_PostProcessingEffects[POST_PROCESSING_EFFECT_COUNT];

    // The shaders of the image and motion-blur contents, described as the
    // effects' are (so one check covers every full-screen shader).
    inline constexpr uint32_t LAYER_SHADER_COUNT = 5;
    extern const SEffectShader g_LayerShaders[LAYER_SHADER_COUNT];

    // The row of a block TYPE (ignoring case), or null.
    const SPostProcessingEffect* FindPostProcessingEffect(const std::string& strType);

    // The value of one record field: a parameter or up to three floats.
    struct SEffectFieldValue
    {
        SContentParameter m_Parameter;
        float m_Values[3] = {0.0f, 0.0f, 0.0f};
    };

    // The description record of an effect block: kind and NAME, then one value
    // per field of its row, in the row's order.
    struct SSequenceContentEffectData : public SSequenceContentData
    {
        const SPostProcessingEffect* m_pEffect = nullptr;
        // Which technique state the block uses: the row's first or second.
        bool m_bSecondTechnique = false;
        SEffectFieldValue m_Fields[EFFECT_MAX_FIELDS];

        const char* GetTechniqueStateName() const;
    };

    // Reads the row's keys from the CONTENT entity (absent keys keep their
    // defaults, VARIANT and DIR choose the technique) into a new record.
    SSequenceContentEffectData* ReadPostProcessingEffectData(const SPostProcessingEffect& effect, const CEntity& content,
                                                             const std::string& strName);
}
