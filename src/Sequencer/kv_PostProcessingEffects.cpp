/*
 * A constant table describes the effects: the keys a block may hold, the technique states, and the
 * shaders with their constants. The constexpr helpers at the top only build its rows.
 * FindPostProcessingEffect picks a row by its TYPE, and ReadPostProcessingEffectData then walks
 * that row's fields, filling a new record whose value slot i belongs to the row's field i. Fields,
 * shaders and constants carry no stored count: counting stops at the first empty slot, so each
 * list must be filled from the front without gaps.
 */
#include "Sequencer/kv_PostProcessingEffects.h"

#include "Content/kv_Entity.h"
#include "Core/kv_String.h"
#include "Scene/kv_VariableType.h"

namespace Korvane
{
    namespace
    {
        constexpr int F = VARIABLE_TYPE_FLOAT;
        constexpr int F2 = VARIABLE_TYPE_FLOAT2;
        constexpr int F3 = VARIABLE_TYPE_FLOAT3;

        // The key doubles as the variable's name. The rest keeps the member initializers, so both
        // default sets are zero and the field counts as written every frame.
        constexpr SEffectField Parameter(const char* szKey)
        {
            SEffectField field;
            field.m_szKey = szKey;
            field.m_iType = EFFECT_FIELD_PARAMETER;
            field.m_szVariable = szKey;
            return field;
        }

        // Common builder of the float fields. It puts the same numbers into both default sets, so
        // a field not passed through WithAlternate reads the same whichever technique the block
        // picks. Narrower types pass 0 for the components they lack.
        constexpr SEffectField Floats(const char* szKey, int iType, float x, float y, float z, const char* szVariable, bool bWritten)
        {
            SEffectField field;
            field.m_szKey = szKey;
            field.m_iType = iType;
            field.m_Default[0] = field.m_AlternateDefault[0] = x;
            field.m_Default[1] = field.m_AlternateDefault[1] = y;
            field.m_Default[2] = field.m_AlternateDefault[2] = z;
            field.m_szVariable = szVariable;
            field.m_bWrittenEveryFrame = bWritten;
            return field;
        }

        // Without szVariable the key names the variable as well. A separate name is for keys that
        // differ from the shader's: SMOKE's SPEED feeds Time, and VECTORIZATION's Cell_Size feeds
        // CellSize.
        constexpr SEffectField Float(const char* szKey, float fDefault, const char* szVariable = nullptr)
        {
            return Floats(szKey, EFFECT_FIELD_FLOAT, fDefault, 0.0f, 0.0f, szVariable != nullptr ? szVariable : szKey, true);
        }

        // PIXELATE2 passes false for ScreenSize and PixelBlockSize, which makes them bound but not
        // written by the content each frame.
        constexpr SEffectField Float2(const char* szKey, float x, float y, bool bWritten = true)
        {
            return Floats(szKey, EFFECT_FIELD_FLOAT2, x, y, 0.0f, szKey, bWritten);
        }

        constexpr SEffectField Float3(const char* szKey, float x, float y, float z)
        {
            return Floats(szKey, EFFECT_FIELD_FLOAT3, x, y, z, szKey, true);
        }

        // SHOCKWAVE's defaults for a VARIANT other than 1.
        constexpr SEffectField WithAlternate(SEffectField field, float x, float y = 0.0f)
        {
            // The field came in by value and its main defaults stay untouched: ShockCenter keeps
            // 0.65, 0.5 in m_Default and gets 0.25, 0.65 here. A single float such as Strength
            // takes 0.45 and leaves y at 0.
            field.m_AlternateDefault[0] = x;
            field.m_AlternateDefault[1] = y;
            return field;
        }

        // A constant bound by property (its own name) or written by a semantic.
        constexpr SEffectConstant P(const char* szName, int iType = F) { return {szName, iType, "", szName}; }
        constexpr SEffectConstant BlockAdvance(const char* szName) { return {szName, F, "BlockAdvance", ""}; }

        // Omitted arguments are constants with a null name, which ends the list. SHOCKWAVE uses
        // all six; a seventh constant needs another parameter here, although the array itself has
        // room for eight.
        constexpr SEffectShader Shader(const char* szFile, SEffectConstant a = {}, SEffectConstant b = {}, SEffectConstant c = {},
                                       SEffectConstant d = {}, SEffectConstant e = {}, SEffectConstant f = {})
        {
            SEffectShader shader;
            shader.m_szFile = szFile;
            shader.m_Constants[0] = a;
            shader.m_Constants[1] = b;
            shader.m_Constants[2] = c;
            shader.m_Constants[3] = d;
            shader.m_Constants[4] = e;
            shader.m_Constants[5] = f;
            return shader;
        }

        constexpr const char* NAME_DIR = "DIR";
        constexpr const char* DIR_OUT = "OUT";
        constexpr const char* NAME_VARIANT = "VARIANT";
    }

    // Kinds and data kinds are the stored content's own, duplicates included
    // (FADE2 shares FADE's kind 10, GRAYSCALE DISTORTION's 9, NOISE2 NOISE's
    // 17; PIXELATE and SMOKE have data kind 9). FADE takes no parameter: its
    // progress reaches the shader only through the BlockAdvance semantic.
    // Each shader's constant block is the memory layout of its HLSL cbuffer
    // and of its shader script, in order and without padding, with no value
    // across a 16-byte boundary.
    const SPostProcessingEffect g_PostProcessingEffects[POST_PROCESSING_EFFECT_COUNT] = {
        {"ASCII", "Ascii", 7, 7, "Ascii_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength")},
         {Shader("ascii_ps", P("Strength"))}},
        {"BRIGHTNESS", "Brightness", 8, 8, "Brightness_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength")},
         {Shader("brightness_ps", P("Strength"))}},
        {"DISTORTION", "Distortion", 9, 9, "Distortion_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Time")},
         {Shader("distortion_ps", P("Time"))}},
        {"FADE", "Fade", 10, 10, "FadeIn_01", "FadeOut_01", EFFECT_TECHNIQUE_DIR,
         {},
         {Shader("fadein_ps", BlockAdvance("Progress")), Shader("fadeout_ps", BlockAdvance("Progress"))}},
        {"FADE2", "Fade2", 10, 11, "Fade2_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength"), Float3("Color", 0.0f, 0.0f, 0.0f)},
         {Shader("fade2_ps", P("Strength"), P("Color", F3))}},
        {"FLASH", "Flash", 12, 12, "Flash_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength")},
         {Shader("flash_ps", P("Strength"))}},
        {"GLITCH_HORIZONTAL", "GlitchHorizontal", 13, 13, "GlitchHorizontal_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Time"), Float("Strength", 12.0f), Float("Speed", 8.0f)},
         {Shader("glitchhorizontal_ps", P("Time"), P("Strength"), P("Speed"))}},
        {"GRAYSCALE", "Grayscale", 9, 14, "Grayscale_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength")},
         {Shader("grayscale_ps", P("Strength"))}},
        {"HALFTONE", "Halftone", 15, 15, "Halftone_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength")},
         {Shader("halftone_ps", P("Strength"))}},
        {"NEGATIVE", "Negative", 16, 16, "Negative_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength")},
         {Shader("negative_ps", P("Strength"))}},
        {"NOISE", "Noise", 17, 17, "Noise_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {},
         {Shader("noise_ps", BlockAdvance("Progress"))}},
        {"NOISE2", "Noise2", 17, 17, "Noise2_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength"), Parameter("Time"), Float("NoiseScale", 0.0f)},
         {Shader("noise2_ps", P("Strength"), P("Time"), P("NoiseScale"))}},
        {"OLD_FILM", "OldFilm", 18, 18, "OldFilm_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {},
         {Shader("oldfilm_ps", BlockAdvance("Progress"))}},
        {"PIXELATE", "Pixelate", 19, 9, "PixelateIn_01", "PixelateOut_01", EFFECT_TECHNIQUE_DIR,
         {},
         {Shader("pixelatein_ps", BlockAdvance("Progress")), Shader("pixelateout_ps", BlockAdvance("Progress"))}},
        {"PIXELATE2", "Pixelate2", 20, 20, "Pixelate2_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength"), Float2("ScreenSize", 0.0f, 0.0f, false), Float2("PixelBlockSize", 0.0f, 0.0f, false)},
         {Shader("pixelate2_ps", P("ScreenSize", F2), P("PixelBlockSize", F2), P("Strength"))}},
        {"RIPPLE", "Ripple", 21, 21, "Ripple_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {},
         {Shader("ripple_ps", BlockAdvance("Progress"))}},
        {"SCANLINES", "Scanlines", 22, 22, "Scanlines_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {},
         {Shader("scanlines_ps", BlockAdvance("Progress"))}},
        {"SEPIA", "Sepia", 23, 23, "Sepia_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Strength")},
         {Shader("sepia_ps", P("Strength"))}},
        {"SHAKE", "Shake", 24, 24, "Shake_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Time"), Float("Strength", 0.0f), Float("Frequency", 0.0f), Float("Duration", 0.0f), Float2("Direction", 0.0f, 0.0f)},
         {Shader("shake_ps", P("Time"), P("Strength"), P("Frequency"), P("Duration"), P("Direction", F2))}},
        {"SHOCKWAVE", "Shockwave", 25, 25, "Shockwave_01", "Shockwave_02", EFFECT_TECHNIQUE_VARIANT,
         {WithAlternate(Float2("ShockCenter", 0.65f, 0.5f), 0.25f, 0.65f), WithAlternate(Float("Strength", 0.25f), 0.45f),
          Float("Frequency", 0.8f), Float("Speed", 16.8f), Parameter("Time"), Float("Damping", 5.0f)},
         {Shader("shockwave_ps", P("ShockCenter", F2), P("Strength"), P("Frequency"), P("Speed"), P("Time"), P("Damping"))}},
        {"SMOKE", "Smoke", 26, 9, "Smoke_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Float("SPEED", 1.0f, "Time"), Float("INTENSITY", 1.0f, "Intensity")},
         {Shader("smoke_ps", P("Time"), P("Intensity"))}},
        {"TWIRL", "Twirl", 27, 27, "Twirl_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Parameter("Time"), Float("Strength", 0.0f), Float("Speed", 0.0f)},
         {Shader("twirl_ps", P("Time"), P("Strength"), P("Speed"))}},
        {"VECTORIZATION", "Vectorization", 28, 28, "Vectorization_01", nullptr, EFFECT_TECHNIQUE_FIXED,
         {Float("Cell_Size", 0.0f, "CellSize")},
         {Shader("vectorization_ps", P("CellSize"))}},
    };

    // The number of rows must match LAYER_SHADER_COUNT. With fewer rows the array would still
    // compile, and its last entries would have a null file name.
    const SEffectShader g_LayerShaders[LAYER_SHADER_COUNT] = {
        Shader("image_ps"),
        Shader("imageconstantalpha_ps", P("Opacity")),
        Shader("imageglitch_ps", BlockAdvance("Progress")),
        Shader("motionblur_ps", P("TrailOpacity"), P("DeltaTime")),
        Shader("motionblurshow_ps"),
    };

    // Tells how many floats the field supplies. A parameter counts as one number, while an unused
    // slot or an unknown type supplies none.
    uint32_t SEffectField::GetComponentCount() const
    {
        switch (m_iType)
        {
        case EFFECT_FIELD_PARAMETER:
        case EFFECT_FIELD_FLOAT: return 1;
        case EFFECT_FIELD_FLOAT2: return 2;
        case EFFECT_FIELD_FLOAT3: return 3;
        default: return 0;
        }
    }

    uint32_t SEffectShader::GetConstantCount() const
    {
        uint32_t n = 0;
        // The index is tested first, so a full array is never read past its end. A constant placed
        // behind an empty slot would not be counted.
        while (n < EFFECT_MAX_CONSTANTS && m_Constants[n].m_szName != nullptr)
            ++n;
        return n;
    }

    // A plain sum matches the HLSL layout only because the tables order their constants so that no
    // padding arises. PIXELATE2 shows why: its two float2 values fill bytes 0 to 15 and Strength
    // follows at 16, 20 bytes in all. With Strength first, PixelBlockSize would start at 12, cross
    // the 16-byte boundary and be moved to 16 by HLSL, which this sum would miss. The result is
    // not rounded up to a multiple of 16.
    uint32_t SEffectShader::GetByteSize() const
    {
        uint32_t uiBytes = 0;
        for (uint32_t i = 0; i < GetConstantCount(); ++i)
            uiBytes += GetVariableTypeSize(m_Constants[i].m_iType);
        return uiBytes;
    }

    uint32_t SPostProcessingEffect::GetFieldCount() const
    {
        uint32_t n = 0;
        // Gives 0 for FADE, which has no fields, and 6 for SHOCKWAVE, where the index limit ends
        // the loop because no slot is empty.
        while (n < EFFECT_MAX_FIELDS && m_Fields[n].m_szKey != nullptr)
            ++n;
        return n;
    }

    // Counts shaders, not techniques: FADE has two of each, but SHOCKWAVE has two technique states
    // and a single shader.
    uint32_t SPostProcessingEffect::GetShaderCount() const
    {
        uint32_t n = 0;
        while (n < EFFECT_MAX_SHADERS && m_Shaders[n].m_szFile != nullptr)
            ++n;
        return n;
    }

    // The result points into the constant table, so it stays valid while the program runs and must
    // not be deleted.
    const SPostProcessingEffect* FindPostProcessingEffect(const std::string& strType)
    {
        // Visits every slot without looking for an empty one. The declared count must therefore
        // equal the number of rows, or a null m_szType would reach EqualsNoCase.
        for (const SPostProcessingEffect& effect : g_PostProcessingEffects)
            if (EqualsNoCase(strType, effect.m_szType))
                return &effect;
        return nullptr;
    }

    const char* SSequenceContentEffectData::GetTechniqueStateName() const
    {
        if (m_pEffect == nullptr)
            return "";
        // The && forms the whole condition of the choice, so a record flagged for the second
        // technique falls back to the first when its row names only one.
        return m_bSecondTechnique && m_pEffect->m_szSecondTechnique != nullptr ? m_pEffect->m_szSecondTechnique : m_pEffect->m_szTechnique;
    }

    // The technique is settled before the fields are read, because it selects which default set
    // they start from. The caller owns the returned record, which keeps the address of the effect,
    // so the row has to outlive it.
    SSequenceContentEffectData* ReadPostProcessingEffectData(const SPostProcessingEffect& effect, const CEntity& content,
                                                             const std::string& strName)
    {
        SSequenceContentEffectData* pData = new SSequenceContentEffectData();
        pData->m_iDataKind = effect.m_iDataKind;
        pData->m_strName = strName;
        pData->m_pEffect = &effect;
        switch (effect.m_iTechniqueChoice)
        {
        case EFFECT_TECHNIQUE_DIR:
            // Without DIR, or with another text such as "IN", FADE stays on FadeIn_01; "out"
            // selects FadeOut_01.
            pData->m_bSecondTechnique = content.HasProperty(NAME_DIR) && EqualsNoCase(content.GetPropertyValueAsString(NAME_DIR), DIR_OUT);
            break;
        // An absent VARIANT counts as 1. With VARIANT 2, or 0, SHOCKWAVE uses Shockwave_02 and its
        // Strength starts at 0.45 instead of 0.25.
        case EFFECT_TECHNIQUE_VARIANT:
            // VARIANT is read before the other keys: it chooses their defaults.
            pData->m_bSecondTechnique = content.HasProperty(NAME_VARIANT) && content.GetPropertyValueAsInt(NAME_VARIANT) != 1;
            break;
        default: break;
        }

        for (uint32_t i = 0; i < effect.GetFieldCount(); ++i)
        {
            const SEffectField& field = effect.m_Fields[i];
            // The row and the record both have EFFECT_MAX_FIELDS slots, so the shared index stays
            // in range for both.
            SEffectFieldValue& value = pData->m_Fields[i];
            const float* pDefault = pData->m_bSecondTechnique ? field.m_AlternateDefault : field.m_Default;
            // Copying all three components first means that an absent key needs no handling below,
            // and that components the type lacks hold 0.
            for (uint32_t c = 0; c < 3; ++c)
                value.m_Values[c] = pDefault[c];
            const bool bPresent = content.HasProperty(field.m_szKey);
            switch (field.m_iType)
            {
            // This case does not consult bPresent: the helper receives the entity and the key
            // itself. Its result goes to m_Parameter, while m_Values keeps the zeros copied above.
            case EFFECT_FIELD_PARAMETER: ReadContentParameter(content, field.m_szKey, value.m_Parameter); break;
            case EFFECT_FIELD_FLOAT:
                // GLITCH_HORIZONTAL without a Strength key keeps 12 here; a key that is present
                // replaces it, even with 0.
                if (bPresent)
                    value.m_Values[0] = content.GetPropertyValueAsFloat(field.m_szKey);
                break;
            case EFFECT_FIELD_FLOAT2:
                // A present key replaces both components together, so a default never mixes with a
                // stored value.
                if (bPresent)
                {
                    const SFloat2 pair = content.GetPropertyValueAsFloat2(field.m_szKey);
                    value.m_Values[0] = pair.x;
                    value.m_Values[1] = pair.y;
                }
                break;
            case EFFECT_FIELD_FLOAT3:
                if (bPresent)
                {
                    const SFloat3 triple = content.GetPropertyValueAsFloat3(field.m_szKey);
                    value.m_Values[0] = triple.x;
                    value.m_Values[1] = triple.y;
                    value.m_Values[2] = triple.z;
                }
                break;
            default: break;
            }
        }
        return pData;
    }
}
