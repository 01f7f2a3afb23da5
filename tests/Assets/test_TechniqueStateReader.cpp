/*
 * Covers how a TECHNIQUE_STATE script is matched against an effect that an engine node already
 * holds: pass states, pipeline stages, constant buffers, variables and shader resources. The
 * fixture builds the effect by hand from plain shader objects, and its Read helper writes a script
 * body to a file, loads it and passes the entity with the node to ReadTechniqueState. Tests then
 * look at the resulting state and at the last message, which Read clears just before the reader
 * runs. The closing tests go through files and a state set, ending with a state filed in the node.
 */
#include "Assets/kv_EffectReader.h"
#include "Assets/kv_Sprite.h"
#include "Assets/kv_TechniqueStateReader.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_ShaderVariableState.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace
{
    // An effect "Glow" with technique "Two" of two passes over the same
    // shaders: the pixel shader has two constant buffers (a FLOAT3 and a
    // BlockAdvance FLOAT in the first, a FLOAT4X4 and an INT in the second)
    // and a resource "Canvas" at register 2; pass 1 has no geometry shader.
    class TechniqueStateScripts : public ::testing::Test
    {
    protected:
        // The order of the AddConstantBuffer and AddVariable calls fixes the positions the tests
        // use: buffer 0 holds Tint and Progress, buffer 1 holds Warp and Count.
        void SetUp() override
        {
            auto* pFirst = new SPipelineStageConstantBuffer();
            pFirst->AddVariable(VARIABLE_TYPE_FLOAT3, SEMANTIC_NONE, "").SetName("Tint");
            pFirst->AddVariable(VARIABLE_TYPE_FLOAT, SemanticFromName("BlockAdvance"), "").SetName("Progress");
            m_Pixel.AddConstantBuffer(pFirst);
            auto* pSecond = new SPipelineStageConstantBuffer();
            pSecond->AddVariable(VARIABLE_TYPE_FLOAT4X4, SEMANTIC_NONE, "").SetName("Warp");
            pSecond->AddVariable(VARIABLE_TYPE_INTEGER, SEMANTIC_NONE, "").SetName("Count");
            m_Pixel.AddConstantBuffer(pSecond);
            m_Pixel.AddShaderResource(new SShaderResource("Canvas", 2));

            auto* pEffect = MakeEffect("Glow", "Glow", false);
            auto* pTechnique = new CTechnique();
            pTechnique->SetName("Two");
            // Both passes share the same two shaders, and neither is given a geometry shader,
            // which the "a stage without a shader" row relies on.
            for (int i = 0; i < 2; ++i)
            {
                auto* pPass = new CTechniquePass();
                pPass->SetName("P" + std::to_string(i));
                // The passes point at fixture members, so these shaders have to outlive the effect
                // in the node.
                pPass->m_pVertexShader = &m_Vertex;
                pPass->m_pPixelShader = &m_Pixel;
                pTechnique->AddPass(pPass);
            }
            pEffect->AddTechnique(pTechnique);
            m_pTechnique = pTechnique;
            m_Node.AddEffect(pEffect);
        }

        void TearDown() override { m_Node.Release(); }

        // The state read from a TECHNIQUE_STATE entity of the given body.
        std::unique_ptr<CTechniqueState> Read(const std::string& body)
        {
            // Each call replaces the script and writes to the same file name, so entities from an
            // earlier call are gone afterwards. A test must not keep one across two reads.
            m_Script = std::make_unique<CScript>();
            m_Script->LoadFile(m_Folder.Write("State.script", "TECHNIQUE_STATE Lit\n{\n" + body + "}\n").string());
            const CEntity* pEntity = m_Script->GetEntity("TECHNIQUE_STATE", 0);
            EXPECT_NE(pEntity, nullptr);
            // Cleared after the script is loaded, so whatever GetLastMessage gives later was said
            // while the state was read.
            ClearLastMessage();
            // When the entity is missing the expectation above has already failed; null is
            // returned so that nothing is dereferenced, and the caller's assert ends the test.
            return std::unique_ptr<CTechniqueState>(pEntity != nullptr ? ReadTechniqueState(*pEntity, &m_Node) : nullptr);
        }

        // Gives a view into the variable's own storage, or null when the state or its variable is
        // missing. It carries no length: the caller has to know the type, for example 3 floats for
        // Tint and 16 for Warp.
        static const float* Floats(const SShaderVariableState* pState)
        {
            return pState != nullptr && pState->GetVariable() != nullptr ? static_cast<const float*>(pState->GetVariable()->GetValuePtr()) : nullptr;
        }

        CTempFolder m_Folder;
        std::unique_ptr<CScript> m_Script;
        CVertexShader m_Vertex;
        CPixelShader m_Pixel;
        CTechnique* m_pTechnique = nullptr;
        // Declared last and so destroyed first, before the shaders that the passes of its effect
        // point to.
        CEngineNode m_Node{CEngineNode::NODE_KIND_OPUS};
    };

    // Spelled in another case than "Glow" and "Two", so each test that uses it also needs these
    // lookups to ignore case. It holds no pass states; the tests append their own.
    const char* const TWO_PASSES = "\tEFFECT = glow\n\tTECHNIQUE = TWO\n";

    std::string PixelStage(const std::string& body)
    {
        return "\t\tPIPELINE_STAGE_STATE S\n\t\t{\n\t\t\tSTAGE = PIXEL_SHADER\n" + body + "\t\t}\n";
    }
}

// Checks the three ways of matching at once: pass states and buffers pair by position, variables
// by name ignoring case, and the variable's type decides how VALUE is used.
TEST_F(TechniqueStateScripts, ValuesFillTheShadersBuffersByPositionAndType)
{
    // The names Whatever and Other match nothing in the shader on purpose: the first CBUFFER_STATE
    // must still reach buffer 0 and the second buffer 1.
    const std::string first = "\t\t\tCBUFFER_STATE Whatever\n\t\t\t{\n"
                              "\t\t\t\tVARIABLE_STATE T\n\t\t\t\t{\n\t\t\t\t\tVARIABLE = tint\n\t\t\t\t}\n"
                              "\t\t\t\tVARIABLE_STATE A\n\t\t\t\t{\n\t\t\t\t\tVARIABLE = PROGRESS\n\t\t\t\t\tVALUE = 0.25\n\t\t\t\t}\n\t\t\t}\n";
    const std::string second = "\t\t\tCBUFFER_STATE Other\n\t\t\t{\n"
                               "\t\t\t\tVARIABLE_STATE W\n\t\t\t\t{\n\t\t\t\t\tVARIABLE = Warp\n\t\t\t\t\tVALUE = 5 5 5 5\n\t\t\t\t}\n"
                               "\t\t\t\tVARIABLE_STATE C\n\t\t\t\t{\n\t\t\t\t\tVARIABLE = Count\n\t\t\t\t\tVALUE = 7\n\t\t\t\t}\n\t\t\t}\n";
    // The second pass state is empty but needed: the technique has two passes, and with only one
    // pass state the result would not be consistent.
    auto pState = Read(std::string(TWO_PASSES) + "\tPASS_STATE First\n\t{\n" + PixelStage(first + second) + "\t}\n\tPASS_STATE Second\n\t{\n\t}\n");
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->GetName(), "Lit");
    EXPECT_EQ(pState->GetTechnique(), m_pTechnique);
    ASSERT_TRUE(pState->IsConsistent());
    EXPECT_EQ(pState->GetPass(0)->GetName(), "First");
    // The passes are called P0 and P1 and the pass states First and Second, so only their
    // positions can have paired them.
    EXPECT_EQ(pState->GetPass(0)->GetTechniquePass(), m_pTechnique->GetPass(0));
    EXPECT_EQ(pState->GetPass(1)->GetTechniquePass(), m_pTechnique->GetPass(1));

    const SPipelineStageStateConstantBuffers& buffers = pState->GetPass(0)->GetPipeline().m_Stages[STAGE_PIXEL].m_ConstantBuffers;
    ASSERT_EQ(buffers.GetBufferCount(), 2u);
    EXPECT_EQ(buffers.GetBuffer(0)->GetBuffer(), m_Pixel.GetConstantBuffer(0));
    EXPECT_EQ(buffers.GetBuffer(1)->GetBuffer(), m_Pixel.GetConstantBuffer(1));
    // A FLOAT3 without VALUE is zero; the BlockAdvance float takes its VALUE.
    const float* pTint = Floats(buffers.GetBuffer(0)->GetState(0));
    ASSERT_NE(pTint, nullptr);
    EXPECT_EQ(buffers.GetBuffer(0)->GetState(0)->GetByteSize(), 12u);
    EXPECT_EQ(pTint[0] + pTint[1] + pTint[2], 0.0f);
    ASSERT_NE(Floats(buffers.GetBuffer(0)->GetState(1)), nullptr);
    EXPECT_FLOAT_EQ(Floats(buffers.GetBuffer(0)->GetState(1))[0], 0.25f);
    // Tint takes 12 bytes and Progress 4, which makes 16.
    EXPECT_EQ(buffers.GetBuffer(0)->GetByteTotal(), 16u);
    // A FLOAT4X4 keeps the identity whatever VALUE says; an INT reads its integer.
    const float* pWarp = Floats(buffers.GetBuffer(1)->GetState(0));
    ASSERT_NE(pWarp, nullptr);
    // In a 4 x 4 matrix stored as 16 floats the diagonal lies at 0, 5, 10 and 15, the multiples of
    // 5. None of the fives from VALUE may show up.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pWarp[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    ASSERT_NE(buffers.GetBuffer(1)->GetState(1), nullptr);
    // The storage holds an integer for this type, so it is read as int; reading it through Floats
    // would reinterpret the bits.
    EXPECT_EQ(*static_cast<const int*>(buffers.GetBuffer(1)->GetState(1)->GetVariable()->GetValuePtr()), 7);
    EXPECT_STREQ(GetLastMessage(), "");
}

// Two results are checked separately: whether the state found the shader's resource, and which
// kind of resolver it got. Either can fail without the other, as the "unknown evaluator" and
// "resource the shader lacks" rows show.
TEST_F(TechniqueStateScripts, ResourcesGetTheirResolverByEvaluator)
{
    struct SCase
    {
        const char* m_szName;
        const char* m_szBody;
        bool m_bShaderResource; // the state found the shader's resource
        bool m_bTextureResolver;
        const char* m_szMessage; // in the last message, or null for none
        // The defaults let the rows that have nothing to do with sprites leave out the last two
        // fields.
        bool m_bSpriteResolver = false;
        bool m_bFindsFlames = false; // the sprite resolver holds the node's state "Flames"
    };
    // Added before any script is read, because the sprite resolver looks its state up in the node
    // during reading. The node takes the object over, and the pointer is kept only for comparison.
    CSpriteState* pFlames = new CSpriteState();
    pFlames->SetName("Flames");
    m_Node.AddSpriteState(pFlames);
    // The expected messages show that names from SHADER_RESOURCE, EVALUATOR and SPRITE_STATE come
    // back in upper case ("Smoke" as "SMOKE"), while a TEXTURE name is quoted as written. With no
    // EVALUATOR the texture resolver is chosen.
    const SCase cases[] = {
        {"no evaluator, no texture", "SHADER_RESOURCE = canvas\n", true, true, nullptr},
        {"evaluator in any case", "SHADER_RESOURCE = Canvas\nEVALUATOR = texture\n", true, true, nullptr},
        // No scene is current while the opus loads: the name finds nothing.
        {"texture without a scene", "SHADER_RESOURCE = Canvas\nTEXTURE = Logo\n", true, true, "no texture \"Logo\" in the current scene"},
        {"sprite evaluator finds the node's state", "SHADER_RESOURCE = Canvas\nEVALUATOR = Sprite\nSPRITE_STATE = flames\n", true, false, nullptr, true, true},
        {"sprite evaluator without a state", "SHADER_RESOURCE = Canvas\nEVALUATOR = SPRITE\n", true, false, nullptr, true, false},
        {"sprite state the node lacks", "SHADER_RESOURCE = Canvas\nEVALUATOR = sprite\nSPRITE_STATE = Smoke\n", true, false, "no sprite state \"SMOKE\"", true, false},
        {"unknown evaluator", "SHADER_RESOURCE = Canvas\nEVALUATOR = Movie\n", true, false, "unknown EVALUATOR \"MOVIE\""},
        {"resource the shader lacks", "SHADER_RESOURCE = Depth\n", false, true, "the shader has no resource \"DEPTH\""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        // The empty second pass state keeps the reader from reporting too few pass states, which
        // would break the rows that expect no message.
        auto pState = Read(std::string(TWO_PASSES) + "\tPASS_STATE First\n\t{\n" +
                           PixelStage(std::string("\t\t\tSHADER_RESOURCE_STATE R\n\t\t\t{\n") + row.m_szBody + "\t\t\t}\n") +
                           "\t}\n\tPASS_STATE Second\n\t{\n\t}\n");
        ASSERT_NE(pState, nullptr);
        const SShaderResourceStateBuffer& resources = pState->GetPass(0)->GetPipeline().m_Stages[STAGE_PIXEL].m_ShaderResources;
        // The state is kept even when the shader lacks the resource; it then has no link and a
        // register of -1 instead of 2.
        ASSERT_EQ(resources.GetStateCount(), 1u);
        const SShaderResourceState* pResource = resources.GetState(0);
        EXPECT_EQ(pResource->GetName(), "R");
        EXPECT_EQ(pResource->GetShaderResource() != nullptr, row.m_bShaderResource);
        EXPECT_EQ(pResource->GetRegister(), row.m_bShaderResource ? 2 : -1);
        EXPECT_EQ(dynamic_cast<CShaderResourceTextureAssetResolver*>(pResource->GetResolver()) != nullptr, row.m_bTextureResolver);
        const auto* pSpriteResolver = dynamic_cast<CShaderResourceSpriteResolver*>(pResource->GetResolver());
        EXPECT_EQ(pSpriteResolver != nullptr, row.m_bSpriteResolver);
        if (pSpriteResolver != nullptr)
        {
            EXPECT_EQ(pSpriteResolver->GetSpriteState(), row.m_bFindsFlames ? pFlames : nullptr);
        }
        // Nothing can resolve in these rows: no scene is current to supply a texture, and "Flames"
        // has no sprite.
        EXPECT_EQ(pResource->Resolve(), nullptr);
        if (row.m_szMessage != nullptr)
        {
            EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
        }
        else
        {
            EXPECT_STREQ(GetLastMessage(), "");
        }
    }
}

// What names nothing is skipped with a message instead of reaching past what exists.
TEST_F(TechniqueStateScripts, WhatNamesNothingIsSkippedAndSaidWhy)
{
    // An empty buffer state, enough to claim a buffer position without adding variables.
    const std::string cbuffer = "\t\t\tCBUFFER_STATE B\n\t\t\t{\n\t\t\t}\n";
    // The buffer count refers to the pixel stage of the first pass, the only pass that a row puts
    // stages into.
    struct SCase
    {
        const char* m_szName;
        std::string m_Body;
        bool m_bTechnique;
        uint32_t m_uiPassStates;
        uint32_t m_uiPixelBuffers;
        const char* m_szMessage;
    };
    // In "a surplus constant buffer" three CBUFFER_STATE entities meet a shader with two buffers:
    // positions 0 and 1 are paired, position 2 is reported and dropped, and 2 remain. A surplus
    // PASS_STATE is dropped in the same way.
    const SCase cases[] = {
        {"unknown effect", "\tEFFECT = Nothing\n\tTECHNIQUE = Two\n\tPASS_STATE A\n\t{\n\t}\n", false, 0, 0, "unknown effect \"Nothing\""},
        {"unknown technique", "\tEFFECT = Glow\n\tTECHNIQUE = Three\n", false, 0, 0, "effect Glow has no technique \"Three\""},
        {"a surplus pass state", std::string(TWO_PASSES) + "\tPASS_STATE A\n\t{\n\t}\n\tPASS_STATE B\n\t{\n\t}\n\tPASS_STATE C\n\t{\n\t}\n", true, 2, 0,
         "PASS_STATE C is past the technique's 2 passes"},
        {"too few pass states", std::string(TWO_PASSES) + "\tPASS_STATE A\n\t{\n\t}\n", true, 1, 0, "1 pass states for the technique's 2 passes"},
        {"a surplus constant buffer", std::string(TWO_PASSES) + "\tPASS_STATE A\n\t{\n" + PixelStage(cbuffer + cbuffer + cbuffer) +
                                          "\t}\n\tPASS_STATE B\n\t{\n\t}\n", true, 2, 2, "has no constant buffer 2 in the shader"},
        {"a stage without a shader", std::string(TWO_PASSES) + "\tPASS_STATE A\n\t{\n\t\tPIPELINE_STAGE_STATE G\n\t\t{\n\t\t\tSTAGE = GEOMETRY_SHADER\n" +
                                         cbuffer + "\t\t}\n\t}\n\tPASS_STATE B\n\t{\n\t}\n", true, 2, 0, "the pass has no shader there"},
        {"no stage", std::string(TWO_PASSES) + "\tPASS_STATE A\n\t{\n\t\tPIPELINE_STAGE_STATE G\n\t\t{\n" + cbuffer +
                         "\t\t}\n\t}\n\tPASS_STATE B\n\t{\n\t}\n", true, 2, 0, "no such stage"},
        {"a variable naming nothing", std::string(TWO_PASSES) + "\tPASS_STATE A\n\t{\n" +
                                          PixelStage("\t\t\tCBUFFER_STATE B\n\t\t\t{\n\t\t\t\tVARIABLE_STATE V\n\t\t\t\t{\n\t\t\t\t\tVARIABLE = Glow\n\t\t\t\t}\n\t\t\t}\n") +
                                          "\t}\n\tPASS_STATE B\n\t{\n\t}\n", true, 2, 1, "VARIABLE_STATE V names no variable \"Glow\""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.m_szName);
        auto pState = Read(row.m_Body);
        ASSERT_NE(pState, nullptr);
        EXPECT_EQ(pState->GetTechnique() != nullptr, row.m_bTechnique);
        // Without a technique no pass state is made, even where the script has one, as in "unknown
        // effect".
        EXPECT_EQ(pState->PassCount(), row.m_uiPassStates);
        EXPECT_EQ(pState->GetNodeCount(), row.m_uiPassStates);
        // Consistent means a technique was found and there is one pass state for each of its two
        // passes. "a surplus pass state" still qualifies because C was dropped; "too few pass
        // states" does not.
        EXPECT_EQ(pState->IsConsistent(), row.m_bTechnique && row.m_uiPassStates == 2);
        // Rows without a technique have no first pass to look into.
        if (pState->PassCount() != 0)
        {
            const SPipelineStageStateConstantBuffers& buffers = pState->GetPass(0)->GetPipeline().m_Stages[STAGE_PIXEL].m_ConstantBuffers;
            EXPECT_EQ(buffers.GetBufferCount(), row.m_uiPixelBuffers);
            // Only "a variable naming nothing" ends with one buffer: the buffer is kept and just
            // the variable is left out.
            if (row.m_uiPixelBuffers == 1)
            {
                EXPECT_EQ(buffers.GetBuffer(0)->GetStateCount(), 0u);
            }
            // In the GEOMETRY_SHADER row a buffer state is written for this stage, but with no
            // shader there it must not be stored.
            EXPECT_EQ(pState->GetPass(0)->GetPipeline().m_Stages[STAGE_GEOMETRY].m_ConstantBuffers.GetBufferCount(), 0u);
        }
        EXPECT_NE(std::string(GetLastMessage()).find(row.m_szMessage), std::string::npos) << GetLastMessage();
    }
}

// A PASS_STATE at the top level does not stand in for the missing TECHNIQUE_STATE. Both this file
// and one that does not exist give null, so a caller has a single result to test.
TEST_F(TechniqueStateScripts, AFileWithoutTheEntityGivesNoState)
{
    SEffectReadContext context;
    context.m_pAssetsManager = &m_Node;
    const std::string path = m_Folder.Write("Empty.script", "PASS_STATE Stray\n{\n}\n").string();
    EXPECT_EQ(LoadTechniqueStateFile(path, &m_Node, context), nullptr);
    EXPECT_NE(std::string(GetLastMessage()).find("no TECHNIQUE_STATE entity"), std::string::npos) << GetLastMessage();
    EXPECT_EQ(LoadTechniqueStateFile(m_Folder.Get().string() + "/Missing.script", &m_Node, context), nullptr);
}

// A set names an effect and its states. Each state is loaded from a file of its own under the
// loose assets folder and filed in the context's manager, so the node must already hold the
// effect.
TEST_F(TechniqueStateScripts, TheSetReaderFilesEachStateInTheManager)
{
    // The location is put together from the set's EFFECT and TECHNIQUE_STATE values: Glow and Lit
    // give Effects/Glow/TechniqueStates/Lit.script.
    m_Folder.Write("Effects/Glow/TechniqueStates/Lit.script", std::string("TECHNIQUE_STATE Lit\n{\n") + TWO_PASSES + "\tPASS_STATE A\n\t{\n\t}\n\tPASS_STATE B\n\t{\n\t}\n}\n");
    m_Folder.Write("Set.script", "TECHNIQUE_STATE_SET S\n{\n\tEFFECT = Glow\n\tTECHNIQUE_STATE = Lit\n\tTECHNIQUE_STATE = Missing\n\tTECHNIQUE_STATE = ..\\\\Out\n}\n");
    CScript script;
    script.LoadFile((m_Folder.Get() / "Set.script").string());
    const CEntity* pSet = script.GetEntity("TECHNIQUE_STATE_SET", 0);
    ASSERT_NE(pSet, nullptr);
    SEffectReadContext context;
    context.m_pAssetsManager = &m_Node;
    context.m_strLooseAssetsFolder = m_Folder.GetRoot();
    // The return value counts the states that were filed: of three entries only Lit is, as Missing
    // has no file and the entry starting with two dots gives no state either. One failing entry
    // does not undo the others.
    EXPECT_EQ(ReadTechniqueStateSet(*pSet, context), 1u);
    CTechniqueState* pLit = dynamic_cast<CTechniqueState*>(m_Node.FindTechniqueState("Lit"));
    ASSERT_NE(pLit, nullptr);
    EXPECT_TRUE(pLit->IsConsistent());
}
