/*
 * Checks how shader constant buffers are described, how their states hold values, and how
 * semantics and types choose the class of a value. A buffer lists variables with a type, a
 * semantic and a property; a state built on it makes one entry for each variable added to it, with
 * a value picked by the semantic first and by the type otherwise. The later tests cover the two
 * factory functions behind that choice and the lookups by name and position in shaders and
 * buffers.
 */
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_ShaderVariableState.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Korvane;

namespace
{
    // Type and semantic are plain integers so that a row can hold a type that does not exist, such
    // as 9.
    struct SVariableRow
    {
        int m_iType;
        int32_t m_iSemantic;
    };

    struct SLayoutCase
    {
        const char* m_szName;
        std::vector<SVariableRow> m_Variables;
        uint32_t m_uiBytes;      // the shader buffer's tight sum
        uint32_t m_uiStateBytes; // what the state's values add up to
    };

    constexpr int32_t NONE = SEMANTIC_NONE;
}

// The two sizes are counted separately. A float variable with the world-view-projection semantic
// adds 4 bytes to the buffer, but its state holds a 4x4 matrix of 64 bytes.
TEST(ShaderVariableLayout, BufferSizeIsTheTightSumAndTheStateMatchesItUnlessASemanticChangesTheValue)
{
    // Sizes are added without alignment: two matrices and a vector make 64 + 64 + 16 = 144, and
    // matrix, float3 and float make 64 + 12 + 4 = 80.
    const SLayoutCase cases[] = {
        {"two matrices and a vector", {{VARIABLE_TYPE_FLOAT4X4, NONE}, {VARIABLE_TYPE_FLOAT4X4, NONE}, {VARIABLE_TYPE_FLOAT4, NONE}}, 144, 144},
        {"matrix, float3, float: no padding", {{VARIABLE_TYPE_FLOAT4X4, NONE}, {VARIABLE_TYPE_FLOAT3, NONE}, {VARIABLE_TYPE_FLOAT, NONE}}, 80, 80},
        {"every type once", {{1, NONE}, {2, NONE}, {3, NONE}, {4, NONE}, {5, NONE}, {6, NONE}}, 4 + 8 + 12 + 16 + 64 + 4, 108},
        {"unknown type adds nothing", {{VARIABLE_TYPE_FLOAT, NONE}, {VARIABLE_TYPE_NONE, NONE}, {9, NONE}}, 4, 4},
        // The buffer counts the declared type; the state holds the semantic's value.
        {"semantic overrides the type", {{VARIABLE_TYPE_FLOAT, SEMANTIC_WORLD_VIEW_PROJECTION}}, 4, 64},
        {"semantic gives a type-0 variable a value", {{VARIABLE_TYPE_NONE, SEMANTIC_ALBEDO}}, 0, 12},
        {"matching semantic and type", {{VARIABLE_TYPE_FLOAT4X4, SEMANTIC_WORLD}, {VARIABLE_TYPE_FLOAT, SEMANTIC_BLOCK_ADVANCE}}, 68, 68},
        {"empty buffer", {}, 0, 0},
    };
    for (const SLayoutCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        SPipelineStageConstantBuffer buffer;
        // AddVariable returns the new variable, which is then named v0, v1 and so on, so that each
        // state entry below gets a name of its own.
        for (size_t i = 0; i < test.m_Variables.size(); ++i)
            buffer.AddVariable(test.m_Variables[i].m_iType, test.m_Variables[i].m_iSemantic, "").SetName("v" + std::to_string(i));
        EXPECT_EQ(buffer.GetByteSize(), test.m_uiBytes);

        // The state is made once the buffer has all its variables, because the loop below hands
        // each of them over to it.
        SPipelineStageStateConstantBuffer state(&buffer);
        for (const SShaderVariable& variable : buffer.GetVariables())
            state.AddVariableState("s_" + variable.GetName(), variable);
        EXPECT_EQ(state.GetByteTotal(), test.m_uiStateBytes);
        // The counts agree even where the sizes do not: a variable of unknown type still gets an
        // entry, only without a value.
        EXPECT_EQ(state.GetStateCount(), buffer.GetVariableCount());
    }
}

// A null value is a normal condition for an entry, so code that walks the states must check
// GetVariable before using it. Such an entry counts as zero bytes.
TEST(ShaderVariableLayout, AVariableWithNeitherTypeNorSemanticGetsAStateWithoutAValue)
{
    SPipelineStageConstantBuffer buffer;
    buffer.AddVariable(VARIABLE_TYPE_NONE, SEMANTIC_NONE, "Effect.Unknown").SetName("unknown");
    SPipelineStageStateConstantBuffer state(&buffer);
    SShaderVariableState* pState = state.AddVariableState("unknown", buffer.GetVariables()[0]);
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->GetVariable(), nullptr);
    EXPECT_EQ(pState->GetByteSize(), 0u);
    EXPECT_EQ(state.GetByteTotal(), 0u);
    // The entry can still be found by name, in any case, although it holds no value.
    EXPECT_EQ(state.FindVariableState("UNKNOWN"), pState);
}

// Several spellings lead to one semantic, with or without the word Perspective. Part of a name or
// a trailing space gives SEMANTIC_NONE instead of the nearest match.
TEST(ShaderSemantics, NamesMatchWholeIgnoringCase)
{
    struct SCase
    {
        const char* m_szText;
        int32_t m_iExpected;
    };
    const SCase cases[] = {
        {"View", SEMANTIC_VIEW},
        {"viewprojection", SEMANTIC_VIEW_PROJECTION},
        {"ViewPerspectiveProjection", SEMANTIC_VIEW_PROJECTION},
        {"PerspectiveProjection", SEMANTIC_PROJECTION},
        {"OrthographicProjection", SEMANTIC_ORTHOGRAPHIC_PROJECTION},
        {"WORLDVIEWPROJECTION", SEMANTIC_WORLD_VIEW_PROJECTION},
        {"WorldViewPerspectiveProjection", SEMANTIC_WORLD_VIEW_PROJECTION},
        {"WorldInverseTranspose", SEMANTIC_WORLD_INVERSE_TRANSPOSE},
        {"blockadvanceinverse", SEMANTIC_BLOCK_ADVANCE_INVERSE},
        {"Transparency", SEMANTIC_TRANSPARENCY},
        {"WorldView", SEMANTIC_NONE},      // a prefix of a name
        {"World ", SEMANTIC_NONE},
        {"", SEMANTIC_NONE},
        {"Bogus", SEMANTIC_NONE},
    };
    for (const SCase& test : cases)
    {
        // The quotes make the trailing space of "World " and the empty text visible in a failure
        // message.
        SCOPED_TRACE(std::string("\"") + test.m_szText + "\"");
        EXPECT_EQ(SemanticFromName(test.m_szText), test.m_iExpected);
    }
}

// Numbers outside the known semantics, here -1 and 42, give null just as SEMANTIC_NONE does.
TEST(ShaderSemantics, EachSemanticMakesItsValueClass)
{
    struct SCase
    {
        int32_t m_iSemantic;
        // Objects returned by typeid live until the program ends, so keeping their address in the
        // table is valid.
        const std::type_info* m_pClass; // null: no value
    };
    const SCase cases[] = {
        {SEMANTIC_VIEW, &typeid(CVariableFloat4x4)},
        {SEMANTIC_ORTHOGRAPHIC_PROJECTION, &typeid(CVariableFloat4x4)},
        {SEMANTIC_WORLD_VIEW_PROJECTION, &typeid(CVariableFloat4x4)},
        {SEMANTIC_LIGHT_DIR, &typeid(CVariableFloat3)},
        {SEMANTIC_POSITION, &typeid(CVariableFloat3)},
        {SEMANTIC_ALBEDO, &typeid(CVariableFloat3)},
        {SEMANTIC_COLOR, &typeid(CVariableFloat4)},
        {SEMANTIC_DIFFUSE, &typeid(CVariableFloat)},
        {SEMANTIC_BLOCK_ADVANCE_INVERSE, &typeid(CVariableFloat)},
        {SEMANTIC_NONE, nullptr},
        {-1, nullptr},
        {42, nullptr},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_iSemantic);
        // The factory returns a bare pointer that the caller has to delete; the unique_ptr does so
        // on every way out of the loop body.
        std::unique_ptr<IVariable> pVariable(CreateVariableForSemantic(test.m_iSemantic));
        if (test.m_pClass == nullptr)
        {
            EXPECT_EQ(pVariable, nullptr);
            // The typeid below would throw on a null pointer, so a row without a value has to stop
            // here.
            continue;
        }
        ASSERT_NE(pVariable, nullptr);
        // Applied to a dereferenced polymorphic object, typeid gives its real class. A
        // dynamic_cast would also accept a class derived from the expected one.
        EXPECT_EQ(typeid(*pVariable), *test.m_pClass);
    }
}

// The sizes checked here are the ones that the layout test at the top adds up.
TEST(ShaderSemantics, EachTypeMakesItsValueClass)
{
    struct SCase
    {
        int m_iType;
        const std::type_info* m_pClass;
        uint32_t m_uiBytes;
    };
    const SCase cases[] = {
        {VARIABLE_TYPE_FLOAT, &typeid(CVariableFloat), 4},
        {VARIABLE_TYPE_FLOAT2, &typeid(CVariableFloat2), 8},
        {VARIABLE_TYPE_FLOAT3, &typeid(CVariableFloat3), 12},
        {VARIABLE_TYPE_FLOAT4, &typeid(CVariableFloat4), 16},
        {VARIABLE_TYPE_FLOAT4X4, &typeid(CVariableFloat4x4), 64},
        {VARIABLE_TYPE_INTEGER, &typeid(CVariableInteger), 4},
        {VARIABLE_TYPE_NONE, nullptr, 0},
        {7, nullptr, 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_iType);
        std::unique_ptr<IVariable> pVariable(CreateVariableForType(test.m_iType));
        if (test.m_pClass == nullptr)
        {
            EXPECT_EQ(pVariable, nullptr);
            continue;
        }
        ASSERT_NE(pVariable, nullptr);
        EXPECT_EQ(typeid(*pVariable), *test.m_pClass);
        EXPECT_EQ(pVariable->GetByteSize(), test.m_uiBytes);
    }
}

// Resources are found by name and buffers by index, so the order of the AddConstantBuffer calls
// decides which buffer an index means.
TEST(Shader, FindsResourcesIgnoringCaseAndAddressesBuffersByPosition)
{
    CPixelShader shader;
    EXPECT_EQ(shader.GetStage(), STAGE_PIXEL);
    SShaderResource* pCanvas = new SShaderResource("Canvas", 0);
    shader.AddShaderResource(pCanvas);
    // Differs from the first resource only in case, so the lookup has two candidates, and the one
    // added first must win.
    shader.AddShaderResource(new SShaderResource("CANVAS", 1));
    shader.AddShaderResource(new SShaderResource("Mask", 2));
    auto* pFirst = new SPipelineStageConstantBuffer();
    auto* pSecond = new SPipelineStageConstantBuffer();
    shader.AddConstantBuffer(pFirst);
    shader.AddConstantBuffer(pSecond);

    EXPECT_EQ(shader.FindShaderResource("canvas"), pCanvas);
    EXPECT_EQ(shader.FindShaderResource("mask")->GetRegister(), 2);
    // One letter short of a name is no match, so the lookup compares whole names.
    EXPECT_EQ(shader.FindShaderResource("Canva"), nullptr);
    EXPECT_EQ(shader.GetConstantBuffer(0), pFirst);
    EXPECT_EQ(shader.GetConstantBuffer(1), pSecond);
    EXPECT_EQ(shader.GetConstantBuffer(2), nullptr) << "a state naming a buffer the shader lacks finds nothing";
}

TEST(ShaderVariableBuffer, FindsVariablesIgnoringCaseAndKeepsProperties)
{
    SPipelineStageConstantBuffer buffer;
    buffer.AddVariable(VARIABLE_TYPE_FLOAT4, SEMANTIC_NONE, "Material.Diffuse").SetName("Tint");
    // Type, semantic and property all differ from the first variable, so the checks below can tell
    // which of the two was found.
    buffer.AddVariable(VARIABLE_TYPE_FLOAT, SEMANTIC_BLOCK_ADVANCE, "").SetName("TINT");
    const SShaderVariable* pTint = buffer.FindVariable("tint");
    // Fatal, because the lines that follow read through the pointer.
    ASSERT_NE(pTint, nullptr);
    EXPECT_EQ(pTint->GetProperty(), "Material.Diffuse");
    EXPECT_EQ(pTint->GetType(), VARIABLE_TYPE_FLOAT4);
    EXPECT_EQ(pTint->GetSemantic(), SEMANTIC_NONE);
    EXPECT_EQ(buffer.FindVariable("Tin"), nullptr);
}
