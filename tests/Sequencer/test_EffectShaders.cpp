// The sample content's full-screen shaders against the effect table: each
// shader's cbuffer in its HLSL source and in its shader script is the
// constant block the table declares, field for field, and every technique
// state a block can look up has its script.

#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_String.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Scene/kv_VariableType.h"
#include "Sequencer/kv_PostProcessingEffects.h"
#include "Sequencer/kv_SequenceContentImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // The root comes from the KV_SOURCE_DIR macro, so the tests read the content in the source
    // tree whatever directory they are started from.
    const std::filesystem::path EFFECTS = std::filesystem::path(KV_SOURCE_DIR) / "content" / "Quellory" / "Assets" / "Effects";

    std::string ReadText(const std::filesystem::path& path)
    {
        // Binary mode hands over the bytes as they are; the patterns below take carriage returns
        // as white space. A file that can't be opened gives an empty string, which would look like
        // a source without a cbuffer, so callers check that the path exists first.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    const char* HlslType(int iType)
    {
        // The fallback "?" is no word character, so it can't equal a type read by the field
        // pattern: a constant of a type not listed here makes the comparison fail instead of
        // slipping through.
        switch (iType)
        {
        case VARIABLE_TYPE_FLOAT: return "float";
        case VARIABLE_TYPE_FLOAT2: return "float2";
        case VARIABLE_TYPE_FLOAT3: return "float3";
        case VARIABLE_TYPE_FLOAT4: return "float4";
        default: return "?";
        }
    }

    // "type name" per line of the source's cbuffer EffectParams; empty without one.
    std::vector<std::string> HlslConstants(const std::string& source, bool& bFound)
    {
        std::vector<std::string> constants;
        // The block runs to the first closing brace and has to sit in register b0. Under another
        // name or register it counts as not found.
        const std::regex block(R"(cbuffer\s+EffectParams\s*:\s*register\(b0\)\s*\{([^}]*)\})");
        std::smatch match;
        // The flag is needed beside the list, since a block without fields and a missing block
        // both give an empty list.
        bFound = std::regex_search(source, match, block);
        if (!bFound)
            return constants;
        const std::string body = match[1].str();
        // "float Strength;" becomes "float Strength". A field with an array size or a packoffset
        // doesn't match and drops out, which leaves the list shorter than the table's.
        const std::regex field(R"((\w+)\s+(\w+)\s*;)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), field); it != std::sregex_iterator(); ++it)
            constants.push_back((*it)[1].str() + " " + (*it)[2].str());
        return constants;
    }

    struct SShaderUse
    {
        // Points into the global effect tables and is not owned.
        const SEffectShader* m_pShader;
        std::filesystem::path m_Folder;
    };

    std::vector<SShaderUse> AllShaders()
    {
        std::vector<SShaderUse> uses;
        // A shader that several effects name is listed once per use, so it is checked again each
        // time.
        for (const SPostProcessingEffect& effect : g_PostProcessingEffects)
            for (uint32_t i = 0; i < effect.GetShaderCount(); ++i)
                uses.push_back({&effect.m_Shaders[i], EFFECTS / "PostProcessing"});
        for (const SEffectShader& shader : g_LayerShaders)
        {
            // With start position 0, rfind can match only at the very beginning, which makes this
            // a case-sensitive prefix test: "image_a" goes to Image, "my_image" to PostProcessing.
            const bool bImage = std::string(shader.m_szFile).rfind("image", 0) == 0;
            uses.push_back({&shader, EFFECTS / (bImage ? "Image" : "PostProcessing")});
        }
        return uses;
    }

    const CEntity* FindPixelShader(const CScript& script, const std::string& file)
    {
        for (const CEntity* pEntity : script.GetEntities("pixel_shader"))
            if (pEntity->GetPropertyValueAsString("file") == file)
                return pEntity;
        return nullptr;
    }
}

TEST(EffectShaders, HlslCbufferIsTheTablesConstantBlock)
{
    for (const SShaderUse& use : AllShaders())
    {
        const SEffectShader& shader = *use.m_pShader;
        SCOPED_TRACE(shader.m_szFile);
        const std::filesystem::path path = use.m_Folder / "Shaders" / (std::string(shader.m_szFile) + ".hlsl");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        bool bFound = false;
        const std::vector<std::string> hlsl = HlslConstants(ReadText(path), bFound);
        // Checked in both directions: a shader with constants needs the block, and one without
        // constants must not declare it.
        EXPECT_EQ(bFound, shader.GetConstantCount() != 0);
        std::vector<std::string> table;
        uint32_t uiOffset = 0;
        for (uint32_t i = 0; i < shader.GetConstantCount(); ++i)
        {
            const SEffectConstant& constant = shader.m_Constants[i];
            // Written in the form HlslConstants gives, so the one comparison after the loop covers
            // type, name, order and count together.
            table.push_back(std::string(HlslType(constant.m_iType)) + " " + constant.m_szName);
            // The runtime uploads the values back to back: HLSL packs them the
            // same only when none crosses a 16-byte register.
            const uint32_t uiSize = GetVariableTypeSize(constant.m_iType);
            // First and last byte must fall in the same register. A float at offset 0 followed by
            // a float4 would cover bytes 4 to 19: 4 / 16 is 0 but 19 / 16 is 1, so the check
            // fails.
            EXPECT_EQ(uiOffset / 16, (uiOffset + uiSize - 1) / 16) << constant.m_szName << " crosses a register";
            uiOffset += uiSize;
        }
        EXPECT_EQ(hlsl, table);
    }
}

TEST(EffectShaders, ShaderScriptDeclaresTheTablesConstantBlock)
{
    for (const char* szFolder : {"PostProcessing", "Image"})
    {
        CScript script;
        const std::filesystem::path path = EFFECTS / szFolder / "Shaders" / (std::string(szFolder) + ".script");
        ASSERT_TRUE(script.LoadFile(path.string())) << path;
        for (const SShaderUse& use : AllShaders())
        {
            // Uses of the other folder are left to the other turn of the outer loop, where that
            // folder's script is loaded.
            if (use.m_Folder.filename() != szFolder)
                continue;
            const SEffectShader& shader = *use.m_pShader;
            SCOPED_TRACE(shader.m_szFile);
            const CEntity* pEntity = FindPixelShader(script, shader.m_szFile);
            ASSERT_NE(pEntity, nullptr);
            const std::vector<CEntity*> buffers = pEntity->GetChildEntities("CBUFFER");
            // This has to be an ASSERT: the code below takes buffers[0] and relies on there being
            // exactly one.
            ASSERT_EQ(buffers.size(), shader.GetConstantCount() != 0 ? 1u : 0u);
            if (buffers.empty())
                continue;
            EXPECT_EQ(buffers[0]->GetPropertyValueAsUInt("REGISTER"), 0u);
            const std::vector<CEntity*> variables = buffers[0]->GetChildEntities("VARIABLE");
            // The counts must agree before the loop, which indexes the script's variables with the
            // table's index and so checks their order too.
            ASSERT_EQ(variables.size(), shader.GetConstantCount());
            for (uint32_t i = 0; i < shader.GetConstantCount(); ++i)
            {
                const SEffectConstant& constant = shader.m_Constants[i];
                const CEntity& variable = *variables[i];
                EXPECT_EQ(variable.GetNameRef(), constant.m_szName);
                EXPECT_EQ(ParseVariableType(variable.GetPropertyValueAsString("TYPE")), constant.m_iType) << constant.m_szName;
                // A key the script leaves out reads as an empty string. Semantics are compared
                // after conversion, so spellings that convert to the same value are equal; the
                // property text below must match exactly.
                const std::string semantic = variable.HasProperty("SEMANTIC") ? variable.GetPropertyValueAsString("SEMANTIC") : "";
                EXPECT_EQ(SemanticFromName(semantic), SemanticFromName(constant.m_szSemantic)) << constant.m_szName;
                const std::string property = variable.HasProperty("PROPERTY") ? variable.GetPropertyValueAsString("PROPERTY") : "";
                EXPECT_EQ(property, constant.m_szProperty) << constant.m_szName;
            }
        }
    }
}

// What a block can ask for is there, and what is there is asked for.
TEST(EffectShaders, EveryTechniqueStateABlockNamesHasItsScript)
{
    // Names carry their folder, so equal names in the two folders stay apart, and the set folds
    // repeated ones.
    std::set<std::string> wanted;
    for (const SPostProcessingEffect& effect : g_PostProcessingEffects)
    {
        wanted.insert(std::string("PostProcessing/") + effect.m_szTechnique);
        if (effect.m_szSecondTechnique != nullptr)
            wanted.insert(std::string("PostProcessing/") + effect.m_szSecondTechnique);
    }
    // Added by hand, because no row of the effect table names it.
    wanted.insert("PostProcessing/MotionBlur_01");
    for (const char* szTechnique : {"Opaque", "Transparent", "Premultiplied", "Additive", "SoftAdditive", "Multiply", "Screen", "Subtractive",
                                    "DepthOnly"})
        for (const char* szAlpha : {"per_pixel", "PerPixel"})
            for (const bool bGlitches : {false, true})
                wanted.insert(std::string("Image/") + ImageTechniqueName(szTechnique, szAlpha, bGlitches));

    // Whatever lies in the folder counts, whatever its extension, so a stray file there makes the
    // sets differ.
    std::set<std::string> present;
    for (const char* szFolder : {"PostProcessing", "Image"})
        for (const auto& item : std::filesystem::directory_iterator(EFFECTS / szFolder / "TechniqueStates"))
            present.insert(std::string(szFolder) + "/" + item.path().stem().string());
    EXPECT_EQ(present, wanted);

    // Each script's TECHNIQUE_STATE is named as its file.
    for (const std::string& name : present)
    {
        CScript script;
        // "PostProcessing/FadeIn_01" splits into the folder "PostProcessing" and the state
        // "FadeIn_01".
        const std::string folder = name.substr(0, name.find('/'));
        const std::string state = name.substr(name.find('/') + 1);
        ASSERT_TRUE(script.LoadFile((EFFECTS / folder / "TechniqueStates" / (state + ".script")).string())) << name;
        const CEntity* pState = script.GetEntity("TECHNIQUE_STATE");
        ASSERT_NE(pState, nullptr) << name;
        EXPECT_EQ(pState->GetNameRef(), state);
    }
}
