/*
 * Builds small techniques in memory and checks which shader variables the lit and unlit materials
 * bind by name and type, what they write into them, and how a script entity becomes a material.
 * CTechniqueFixture turns rows of names and types into a technique state; a test hands that state
 * to a material, then compares the material's pointers with those the fixture looks up itself.
 * Values go from defaults, scene block or object block through the material into the state's
 * variables, where they are read back as raw floats. The parameterised suite at the end parses a
 * temporary script and runs ReadGraphicsMaterial against a manager holding one named state.
 */
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_Material.h"
#include "Content/kv_Script.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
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
    struct SVariableRow
    {
        const char* m_szProperty;
        int m_iType;
    };

    // One pass whose vertex shader declares the given variables, with the
    // variable states the technique-state reader makes.
    class CTechniqueFixture
    {
    public:
        // The order matters: the buffer is filled first because the variable states are made from
        // its variables, and the pass exists before the pass state that refers to it. Buffers,
        // passes and states are handed on as raw pointers, and the fixture itself deletes none of
        // them.
        explicit CTechniqueFixture(const std::vector<SVariableRow>& variables)
        {
            auto* pBuffer = new SPipelineStageConstantBuffer();
            // The property string also becomes the variable's name, which is what AddVariableState
            // receives below and what Variable() is later asked for.
            for (const SVariableRow& row : variables)
                pBuffer->AddVariable(row.m_iType, SEMANTIC_NONE, row.m_szProperty).SetName(row.m_szProperty);
            m_Vertex.AddConstantBuffer(pBuffer);
            auto* pPass = new CTechniquePass();
            pPass->m_pVertexShader = &m_Vertex;
            m_Technique.AddPass(pPass);
            m_pState->SetTechnique(&m_Technique);
            auto* pPassState = new CTechniqueStatePassState(pPass);
            SPipelineStageState* pStage = pPassState->GetStage(STAGE_VERTEX);
            auto* pState = new SPipelineStageStateConstantBuffer(pBuffer);
            // States are added in the order of the rows, so row 1 of the input is state 1 of the
            // buffer. The test with two variables of one name relies on this index.
            for (const SShaderVariable& variable : pBuffer->GetVariables())
                pState->AddVariableState(variable.GetName(), variable);
            pStage->m_ConstantBuffers.AddBuffer(pState);
            m_pState->AddPass(pPassState);
        }

        // The state's own variable for the property.
        IVariable* Variable(const std::string& strProperty) const
        {
            // Pass 0, the vertex stage and buffer 0 are where the constructor put everything. A
            // name without a state gives null, which would also equal an unbound getter, so names
            // asked for here must match the declared ones.
            const SPipelineStageStateConstantBuffer* pBuffer = m_pState->GetPass(0)->GetConstantBuffers(STAGE_VERTEX)->GetBuffer(0);
            const SShaderVariableState* pState = pBuffer->FindVariableState(strProperty);
            return pState != nullptr ? pState->GetVariable() : nullptr;
        }
        CTechniqueState& State() { return *m_pState; }

    private:
        // Members are destroyed in reverse order: the state goes first, then the technique it
        // refers to, and last the shader that the technique's pass points at. Keep this order when
        // adding members.
        CVertexShader m_Vertex;
        CTechnique m_Technique;
        std::unique_ptr<CTechniqueState> m_pState = std::make_unique<CTechniqueState>();
    };

    // Shared by several tests, so a change here shifts their expectations. The mixed case
    // exercises the name matching, directional light 0 is left out to give an empty slot, and
    // "Color" is there for the unlit material while the lit one passes over it.
    const std::vector<SVariableRow> LIT_VARIABLES = {
        {"material.ambient", VARIABLE_TYPE_FLOAT4},
        {"Material.Diffuse", VARIABLE_TYPE_FLOAT4},
        {"Material.Specular", VARIABLE_TYPE_FLOAT4},
        {"Material.Reflect", VARIABLE_TYPE_FLOAT4},
        {"Camera.Position", VARIABLE_TYPE_FLOAT3},
        {"DirectionalLight1.Direction", VARIABLE_TYPE_FLOAT3},
        {"directionallight2.DIRECTION", VARIABLE_TYPE_FLOAT3},
        {"DirectionalLight3.Direction", VARIABLE_TYPE_FLOAT3},
        {"PointLight0.Position", VARIABLE_TYPE_FLOAT3},
        {"PointLight1.Position", VARIABLE_TYPE_FLOAT3},
        {"WorldViewProjection", VARIABLE_TYPE_FLOAT4X4},
        {"World", VARIABLE_TYPE_FLOAT4X4},
        {"WorldInverseTranspose", VARIABLE_TYPE_FLOAT4X4},
        {"Color", VARIABLE_TYPE_FLOAT4},
    };

    // Copies three floats out of the variable, so the result does not follow later writes. The
    // pointer must not be null and the variable must hold at least three floats; nothing is
    // checked here.
    CVector3<float> Float3(const IVariable* pVariable)
    {
        const auto* p = static_cast<const float*>(pVariable->GetValuePtr());
        return {p[0], p[1], p[2]};
    }

    // As Float3, but the variable must hold four floats. Returning a vector lets EXPECT_EQ compare
    // and print the elements; the comparison is exact, so expected values are written as float
    // literals.
    std::vector<float> Float4(const IVariable* pVariable)
    {
        const auto* p = static_cast<const float*>(pVariable->GetValuePtr());
        return {p[0], p[1], p[2], p[3]};
    }
}

TEST(GraphicsMaterialLit, BindsTheVariablesItKnowsByNameIgnoringCase)
{
    CTechniqueFixture technique(LIT_VARIABLES);
    CGraphicsMaterialLit material;
    // Binding happens in this call, so the getters are worth asking only after it.
    material.SetTechniqueState(&technique.State());

    EXPECT_EQ(material.GetAmbientVariable(), technique.Variable("material.ambient"));
    EXPECT_EQ(material.GetDiffuseVariable(), technique.Variable("Material.Diffuse"));
    EXPECT_EQ(material.GetSpecularVariable(), technique.Variable("Material.Specular"));
    EXPECT_EQ(material.GetReflectVariable(), technique.Variable("Material.Reflect"));
    EXPECT_EQ(material.GetCameraPositionVariable(), technique.Variable("Camera.Position"));
    // Light 1 and 2 are declared, light 0 is not; "DirectionalLight3" names no slot.
    EXPECT_EQ(material.GetDirectionalLightVariable(0), nullptr);
    EXPECT_EQ(material.GetDirectionalLightVariable(1), technique.Variable("DirectionalLight1.Direction"));
    EXPECT_EQ(material.GetDirectionalLightVariable(2), technique.Variable("directionallight2.DIRECTION"));
    EXPECT_EQ(material.GetDirectionalLightVariable(3), nullptr);
    // Two point lights are declared but the material has a single point-light binding, and it must
    // be the one with index 0.
    EXPECT_EQ(material.GetPointLightVariable(), technique.Variable("PointLight0.Position"));
    EXPECT_EQ(material.GetWorldViewProjectionVariable(), technique.Variable("WorldViewProjection"));
    EXPECT_EQ(material.GetWorldVariable(), technique.Variable("World"));
    EXPECT_EQ(material.GetWorldInverseTransposeVariable(), technique.Variable("WorldInverseTranspose"));
    // An animation reaches the colours themselves.
    EXPECT_EQ(material.FindAnimatedValue("MATERIAL.DIFFUSE"), technique.Variable("Material.Diffuse"));
    // The list does declare "Color", yet the lit material does not offer it to animations.
    EXPECT_EQ(material.FindAnimatedValue("Material.Color"), nullptr);
}

TEST(GraphicsMaterialLit, AVariableOfAnotherTypeBindsNothing)
{
    // The names match but the types do not: elsewhere ambient binds as a float4 and World as a
    // float4x4.
    CTechniqueFixture technique({{"Material.Ambient", VARIABLE_TYPE_FLOAT3}, {"World", VARIABLE_TYPE_FLOAT4}});
    CGraphicsMaterialLit material;
    material.SetTechniqueState(&technique.State());
    EXPECT_EQ(material.GetAmbientVariable(), nullptr);
    EXPECT_EQ(material.GetWorldVariable(), nullptr);
    material.SetDefaults(); // writes nothing anywhere
}

// Two variables of one name: the one of the type the name calls for is kept,
// whichever comes first.
TEST(GraphicsMaterialLit, AVariableOfAnotherTypeKeepsAGoodBindingOfTheSameName)
{
    struct SRow
    {
        const char* m_szName;
        std::vector<SVariableRow> m_Variables;
        uint32_t m_uiGood; // index of the float4 among the variables
    };
    // Both orders are needed. Taking the last match would fail the first row, and settling on the
    // first match would fail the second; checking the type before binding passes both.
    const SRow rows[] = {
        {"good first", {{"Material.Diffuse", VARIABLE_TYPE_FLOAT4}, {"material.diffuse", VARIABLE_TYPE_FLOAT3}}, 0},
        {"good last", {{"material.diffuse", VARIABLE_TYPE_FLOAT3}, {"Material.Diffuse", VARIABLE_TYPE_FLOAT4}}, 1},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        CTechniqueFixture technique(row.m_Variables);
        CGraphicsMaterialLit material;
        material.SetTechniqueState(&technique.State());
        // The two names differ only in case, so the expected state is fetched by index and not by
        // name.
        const SPipelineStageStateConstantBuffer* pBuffer = technique.State().GetPass(0)->GetConstantBuffers(STAGE_VERTEX)->GetBuffer(0);
        EXPECT_EQ(material.GetDiffuseVariable(), pBuffer->GetState(row.m_uiGood)->GetVariable());
        // Without this, the comparison above would also hold if both sides were null.
        EXPECT_NE(material.GetDiffuseVariable(), nullptr);
    }
}

// A new technique state replaces every binding: what it does not offer is
// unbound, so that nothing writes into the old state once it is gone.
TEST(GraphicsMaterials, ANewTechniqueStateDropsWhatItDoesNotOffer)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while both materials
    // live on.
    auto pFirst = std::make_unique<CTechniqueFixture>(LIT_VARIABLES);
    CTechniqueFixture second({{"Material.Ambient", VARIABLE_TYPE_FLOAT4}});
    CGraphicsMaterialLit lit;
    CGraphicsMaterialUnlit unlit;
    lit.SetTechniqueState(&pFirst->State());
    unlit.SetTechniqueState(&pFirst->State());
    // Sets an animated colour as well, since the switch has to clear that pointer along with the
    // bindings.
    lit.SetAnimatedColor(pFirst->Variable("Material.Diffuse"));
    // Proves that something was bound beforehand; otherwise the null checks at the end would say
    // nothing about the switch.
    ASSERT_NE(lit.GetDiffuseVariable(), nullptr);
    ASSERT_NE(unlit.GetColorVariable(), nullptr);

    lit.SetTechniqueState(&second.State());
    unlit.SetTechniqueState(&second.State());
    // The old variables are freed here, so a binding kept by mistake would make the calls below
    // write into dead memory.
    pFirst.reset();
    lit.SetDefaults();
    unlit.SetDefaults();
    lit.ApplyDefaults();
    unlit.ApplyDefaults();
    std::unique_ptr<CPerScene> pScene(CreatePerScene());
    // With three directional lights and one point light in the block, every light slot is due for
    // a write, and each has to be skipped because the second state offers none of them.
    pScene->SetDirectionalLightCount(3);
    pScene->SetPointLightCount(1);
    lit.UpdateSceneVariables(*pScene);
    std::unique_ptr<CPerObject> pObject(CreatePerObject(nullptr));
    lit.UpdateObjectVariables(*pObject);

    EXPECT_EQ(lit.GetAmbientVariable(), second.Variable("Material.Ambient"));
    EXPECT_EQ(Float4(second.Variable("Material.Ambient")), (std::vector<float>{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(lit.GetDiffuseVariable(), nullptr);
    EXPECT_EQ(lit.GetWorldVariable(), nullptr);
    EXPECT_EQ(lit.GetCameraPositionVariable(), nullptr);
    EXPECT_EQ(lit.GetDirectionalLightVariable(1), nullptr);
    EXPECT_EQ(lit.GetTexVariable(), nullptr);
    EXPECT_EQ(lit.GetAnimatedColor(), nullptr);
    EXPECT_EQ(unlit.GetColorVariable(), nullptr);
}

// An animated colour keeps what the animation wrote over the defaults that
// every draw sets; the other colours still take theirs.
TEST(GraphicsMaterialLit, AnAnimatedColourStandsOverTheDefaults)
{
    CTechniqueFixture technique(LIT_VARIABLES);
    CGraphicsMaterialLit material;
    material.SetTechniqueState(&technique.State());
    IVariable* pDiffuse = technique.Variable("Material.Diffuse");
    // A value that is not the default, so the check below shows that SetAnimatedColor itself wrote
    // the white default: 0.5 becomes 1 with no other call between.
    static_cast<float*>(pDiffuse->GetValuePtr())[0] = 0.5f;
    material.SetAnimatedColor(pDiffuse);
    EXPECT_EQ(Float4(pDiffuse), (std::vector<float>{1, 1, 1, 1})) << "the default until the animation writes";

    // Plays the animation's part by writing straight into the bound variable.
    material.GetDiffuseVariable()->SetValue(0.25f, 0.5f, 0.75f, 1.0f);
    // Ambient is not animated, so ApplyDefaults must turn this 0.9 back into 0.1, while diffuse
    // keeps 0.25, 0.5, 0.75.
    material.GetAmbientVariable()->SetValue(0.9f, 0.9f, 0.9f, 0.9f);
    material.ApplyDefaults();
    EXPECT_EQ(Float4(pDiffuse), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(Float4(technique.Variable("material.ambient")), (std::vector<float>{0.1f, 0.1f, 0.1f, 1.0f}));
}

TEST(GraphicsMaterialLit, DefaultsSceneAndObjectValuesReachTheBoundVariables)
{
    CTechniqueFixture technique(LIT_VARIABLES);
    CGraphicsMaterialLit material;
    material.SetTechniqueState(&technique.State());
    material.SetDefaults();
    EXPECT_EQ(Float4(technique.Variable("material.ambient")), (std::vector<float>{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(Float4(technique.Variable("Material.Diffuse")), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Float4(technique.Variable("Material.Specular")), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Float4(technique.Variable("Material.Reflect")), (std::vector<float>{0, 0, 0, 1}));

    // The block's three directions start as the unit axes; with one light only
    // slot 0 (unbound here) may be written, so slot 1 keeps its value.
    const CVector3<float> sentinel{7, 8, 9};
    material.GetDirectionalLightVariable(1)->SetValue(sentinel);
    material.GetPointLightVariable()->SetValue(sentinel);
    std::unique_ptr<CPerScene> pScene(CreatePerScene());
    pScene->SetDirectionalLightCount(1);
    material.UpdateSceneVariables(*pScene);
    EXPECT_EQ(Float3(material.GetDirectionalLightVariable(1)), sentinel);
    EXPECT_EQ(Float3(material.GetPointLightVariable()), sentinel) << "no point light in the block";

    // Now slots 0 to 2 count. Slot 1 goes from 7, 8, 9 to the second axis and slot 2 gets the
    // third, which shows that each slot reads the direction of its own index.
    pScene->SetDirectionalLightCount(3);
    pScene->SetPointLightCount(1);
    material.UpdateSceneVariables(*pScene);
    EXPECT_EQ(Float3(material.GetDirectionalLightVariable(1)), (CVector3<float>{0, 1, 0}));
    EXPECT_EQ(Float3(material.GetDirectionalLightVariable(2)), (CVector3<float>{0, 0, 1}));
    // The block's position is zero, which differs from the sentinel, so this proves a write took
    // place.
    EXPECT_EQ(Float3(material.GetPointLightVariable()), (CVector3<float>{0, 0, 0}));
    EXPECT_EQ(Float3(material.GetCameraPositionVariable()), pScene->GetCameraPosition());

    std::unique_ptr<CPerObject> pObject(CreatePerObject(nullptr));
    material.UpdateObjectVariables(*pObject);
    EXPECT_EQ(material.GetWorldVariable()->GetValue(), pObject->GetWorld());
    EXPECT_EQ(material.GetWorldViewProjectionVariable()->GetValue(), pObject->GetWorldViewProjection());
}

TEST(GraphicsMaterialUnlit, BindsOnlyColorAndTakesItsDescriptionsColour)
{
    CTechniqueFixture technique(LIT_VARIABLES);
    CGraphicsMaterialUnlit material;
    material.SetTechniqueState(&technique.State());
    // An assertion that stops the test, because the lines below read through this pointer.
    ASSERT_EQ(material.GetColorVariable(), technique.Variable("Color"));
    // The description holds three components; the fourth, 1, is added when the default is written.
    material.GetDesc().m_Color = {0.25f, 0.5f, 0.75f};
    material.SetDefaults();
    EXPECT_EQ(Float4(material.GetColorVariable()), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // Animations address the colour as "Material.Color" although the shader variable is called
    // plain "Color".
    EXPECT_EQ(material.FindAnimatedValue("material.color"), technique.Variable("Color"));
    EXPECT_EQ(material.FindAnimatedValue("Material.Diffuse"), nullptr);
    // Scene and object values are not the unlit material's.
    std::unique_ptr<CPerScene> pScene(CreatePerScene());
    // No expectation follows: the call just has to return with nothing bound for it to fill.
    material.UpdateSceneVariables(*pScene);
}

namespace
{
    struct SMaterialCase
    {
        // Also becomes the end of the test's name, so it must be unique and made of letters,
        // digits or underscores.
        const char* m_szName;
        // The lines between the braces. Each must end with a newline, since the test puts the
        // closing brace directly after the text.
        const char* m_szBody;
        int m_iType; // 0: no material
        // Whether the manager's state is expected on the material; not looked at when no material
        // is expected.
        bool m_bState;
    };

    // GoogleTest finds this through the struct's namespace and prints the case name in place of
    // raw bytes, so it has to stay beside SMaterialCase.
    void PrintTo(const SMaterialCase& row, std::ostream* pOut) { *pOut << row.m_szName; }

    class MaterialScripts : public ::testing::TestWithParam<SMaterialCase>
    {
    };
}

TEST_P(MaterialScripts, MakeTheirTypeOrNothing)
{
    const SMaterialCase& row = GetParam();
    CAssetsManager manager(0);
    auto* pState = new CTechniqueState();
    pState->SetName("Shiny");
    manager.AddTechniqueState(pState);
    CTempFolder folder;
    CScript script;
    // For the first case the file reads: graphics_material Brass, an opening brace, TYPE = LIT,
    // TECHNIQUE_STATE = Shiny, a closing brace. The entity is then looked up by its class, while
    // "Brass" becomes the material's name.
    ASSERT_TRUE(script.LoadFile(folder.Write("M.script", std::string("graphics_material Brass\n{\n") + row.m_szBody + "}\n").string()));
    ASSERT_NE(script.GetEntity("graphics_material"), nullptr);

    // The caller owns the result, and null is a valid answer.
    std::unique_ptr<CGraphicsMaterial> pMaterial(ReadGraphicsMaterial(*script.GetEntity("graphics_material"), &manager));
    if (row.m_iType == 0)
        EXPECT_EQ(pMaterial, nullptr);
    else
    {
        ASSERT_NE(pMaterial, nullptr);
        EXPECT_EQ(pMaterial->GetName(), "Brass");
        EXPECT_EQ(pMaterial->GetMaterialType(), row.m_iType);
        EXPECT_EQ(pMaterial->GetKind(), ASSET_KIND_MATERIAL);
        // A state that is absent or not found leaves null here but does not stop the material from
        // being made, unlike a missing or unknown type.
        EXPECT_EQ(pMaterial->GetTechniqueState(), row.m_bState ? pState : nullptr);
        EXPECT_NE(pMaterial->GetPerMaterial(), nullptr);
    }
    // The caller files what the reader makes: nothing is filed here.
    EXPECT_EQ(manager.GetGraphicsMaterials().GetCount(), 0u);
    // Comes after the checks, which still use the state and the manager's material list.
    manager.Release();
}

// The first four cases give a material and the last two none. Those two name a state that exists,
// so the type alone decides the outcome.
INSTANTIATE_TEST_SUITE_P(
    Assets, MaterialScripts,
    ::testing::Values(SMaterialCase{"Lit", "TYPE = LIT\nTECHNIQUE_STATE = Shiny\n", GRAPHICS_MATERIAL_LIT, true},
                      SMaterialCase{"LitInSmallLettersAndStateIgnoringCase", "TYPE = lit\nTECHNIQUE_STATE = SHINY\n", GRAPHICS_MATERIAL_LIT, true},
                      SMaterialCase{"UnlitWithoutState", "TYPE = Unlit\n", GRAPHICS_MATERIAL_UNLIT, false},
                      SMaterialCase{"StateNotFound", "TYPE = UNLIT\nTECHNIQUE_STATE = Dull\n", GRAPHICS_MATERIAL_UNLIT, false},
                      SMaterialCase{"UnknownType", "TYPE = GLASS\nTECHNIQUE_STATE = Shiny\n", 0, false},
                      SMaterialCase{"NoType", "TECHNIQUE_STATE = Shiny\n", 0, false}),
    [](const ::testing::TestParamInfo<SMaterialCase>& info) { return std::string(info.param.m_szName); });
