/*
 * Builds technique states over small hand-made shaders and checks how they follow their technique,
 * what a user of such a state gets bound, and when a present pass can draw to the back buffer. The
 * fixture works from the bottom up: shaders get their constant buffers, two passes refer to the
 * shaders, and each pass gets a pass state whose stages are filled from the shader found there. A
 * recording user then notes what it is offered when the state is set on it. The remaining tests
 * take resource resolving, passes, effect ownership and serials one at a time, and a table of
 * present passes is run through CanDrawToBackBuffer with the fault text wanted for each.
 */
#include "Core/kv_Assert.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_RenderGraphResourceManager.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderResourceResolver.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateUser.h"
#include "Graphics/kv_View.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // Rows are written as plain braces in SetUp, so the order name, type, semantic, property must
    // stay as it is here.
    struct SVariableRow
    {
        const char* m_szName;
        int m_iType;
        int32_t m_iSemantic;
        const char* m_szProperty;
    };

    // A constant buffer with the given variables (no GPU buffer: nothing is
    // uploaded here).
    SPipelineStageConstantBuffer* MakeBuffer(const std::vector<SVariableRow>& variables)
    {
        auto* pBuffer = new SPipelineStageConstantBuffer();
        // AddVariable hands back the variable it added, and the name is set on that. The order of
        // the rows becomes the order of the variables, which the binding test expects to see
        // again.
        for (const SVariableRow& row : variables)
            pBuffer->AddVariable(row.m_iType, row.m_iSemantic, row.m_szProperty).SetName(row.m_szName);
        // Nothing here deletes the buffer; SetUp passes it straight on to a shader.
        return pBuffer;
    }

    // The variable states of every buffer of the stage's shader, as the
    // technique-state reader makes them.
    void FillStage(CTechniqueStatePassState& passState, int32_t iStage)
    {
        // A number that names no stage gives null, while a stage without a shader does have a
        // record, with a null shader. Both end here. The geometry stage of pass 1 is such a case
        // and stays without buffer states.
        SPipelineStageState* pStage = passState.GetStage(iStage);
        if (pStage == nullptr || pStage->m_pShader == nullptr)
            return;
        for (SPipelineStageConstantBuffer* pBuffer : pStage->m_pShader->GetConstantBuffers())
        {
            // One state per buffer, added in the shader's order, so that buffer 1 of the stage
            // state belongs to buffer 1 of the shader.
            auto* pState = new SPipelineStageStateConstantBuffer(pBuffer);
            // Both passes use the same vertex and pixel shader, but each pass state gets variable
            // states of its own. Their values are different objects, which is how the binding test
            // tells the passes apart.
            for (const SShaderVariable& variable : pBuffer->GetVariables())
                pState->AddVariableState(variable.GetName(), variable);
            pStage->m_ConstantBuffers.AddBuffer(pState);
        }
    }

    // Records what it is offered.
    class CRecordingUser : public CTechniqueStateUser
    {
    public:
        // Runs inside SetTechniqueState, also when the new state is null. BindAllStages takes no
        // argument and reads the state from the user, so the new state has to be in place before
        // this is called.
        void OnTechniqueStateSet(CTechniqueState* pState) override
        {
            ++m_uiSetCount;
            m_pLastSet = pState;
            BindAllStages();
        }
        // The two lists grow together: entry i of one belongs to entry i of the other. The
        // pointers still belong to the technique state, so the recorder must not be read after
        // that state is gone.
        void BindVariable(const std::string& property, IVariable* pVariable) override
        {
            m_Bound.push_back(property);
            m_Variables.push_back(pVariable);
        }

        uint32_t m_uiSetCount = 0;
        CTechniqueState* m_pLastSet = nullptr;
        std::vector<std::string> m_Bound;
        std::vector<IVariable*> m_Variables;
    };

    // Two passes over the same shaders: the vertex shader has one buffer, the
    // pixel shader two; a geometry shader only in pass 0.
    class TechniqueStateBinding : public ::testing::Test
    {
    protected:
        // The order matters. FillStage copies what the shaders declare at that moment, so a buffer
        // added to a shader after the pass states are made would not show up in them.
        void SetUp() override
        {
            m_Vertex.AddConstantBuffer(MakeBuffer({{"wvp", VARIABLE_TYPE_FLOAT4X4, SEMANTIC_WORLD_VIEW_PROJECTION, ""},
                                                   {"offset", VARIABLE_TYPE_FLOAT2, SEMANTIC_NONE, "Effect.Offset"}}));
            m_Geometry.AddConstantBuffer(MakeBuffer({{"size", VARIABLE_TYPE_FLOAT, SEMANTIC_NONE, "Effect.Size"}}));
            // The row without a type stands between two typed ones, so the bound list and the byte
            // total both show that passing over it leaves the variable after it in place.
            m_Pixel.AddConstantBuffer(MakeBuffer({{"tint", VARIABLE_TYPE_FLOAT4, SEMANTIC_NONE, "Effect.Tint"},
                                                  {"unknown", VARIABLE_TYPE_NONE, SEMANTIC_NONE, "Effect.Unknown"},
                                                  {"progress", VARIABLE_TYPE_FLOAT, SEMANTIC_BLOCK_ADVANCE, "Effect.Progress"}}));
            // Effect.Tint is used a second time on purpose: with the same property in two buffers,
            // the name alone no longer says which variable was bound.
            m_Pixel.AddConstantBuffer(MakeBuffer({{"tint2", VARIABLE_TYPE_FLOAT4, SEMANTIC_NONE, "Effect.Tint"},
                                                  {"plain", VARIABLE_TYPE_FLOAT, SEMANTIC_NONE, ""}}));
            m_Pixel.AddShaderResource(new SShaderResource("Canvas", 3));

            for (int i = 0; i < 2; ++i)
            {
                auto* pPass = new CTechniquePass();
                pPass->SetName("pass" + std::to_string(i));
                pPass->m_pVertexShader = &m_Vertex;
                pPass->m_pPixelShader = &m_Pixel;
                pPass->m_pGeometryShader = i == 0 ? &m_Geometry : nullptr;
                pPass->m_pBlendState = &m_Blend;
                m_Technique.AddPass(pPass);
            }
            // The state is given one pass state for each pass, in the order of the technique. That
            // match is what IsConsistent confirms below; a state with fewer pass states than its
            // technique has passes is refused by the drawing functions.
            m_State.SetTechnique(&m_Technique);
            for (CTechniquePass* pPass : m_Technique.GetPasses())
            {
                auto* pPassState = new CTechniqueStatePassState(pPass);
                // Stages without a shader are walked too; FillStage returns early for them.
                for (int32_t iStage = 0; iStage < 6; ++iStage)
                    FillStage(*pPassState, iStage);
                m_State.AddPass(pPassState);
            }
        }

        // Members are destroyed in reverse order, so the state goes first, then the technique, and
        // the shaders and blend state that both point at go last. Keep the state at the end.
        CVertexShader m_Vertex;
        CGeometryShader m_Geometry;
        CPixelShader m_Pixel;
        CBlendState m_Blend{SBlendDesc{}, 0};
        CTechnique m_Technique;
        CTechniqueState m_State;
    };
}

TEST_F(TechniqueStateBinding, PassStatesTakeThePassShadersAtTheirStagesAndItsStates)
{
    // An ASSERT rather than an EXPECT, as the pointers fetched below are used without a further
    // check.
    ASSERT_EQ(m_State.PassCount(), 2u);
    EXPECT_TRUE(m_State.IsConsistent());
    CTechniqueStatePassState* pFirst = m_State.GetPass(0);
    // The index is the stage number: 0 is vertex, 3 geometry and 4 pixel. The pass names no shader
    // for the other three.
    const CShader* expected[6] = {&m_Vertex, nullptr, nullptr, &m_Geometry, &m_Pixel, nullptr};
    for (int32_t iStage = 0; iStage < 6; ++iStage)
    {
        SCOPED_TRACE(iStage);
        // Each of the six stages has a record, whether or not the pass has a shader for it. Code
        // that wants to know if a stage is in use has to look at m_pShader, not at the record.
        ASSERT_NE(pFirst->GetStage(iStage), nullptr);
        EXPECT_EQ(pFirst->GetStage(iStage)->m_iStage, iStage);
        EXPECT_EQ(pFirst->GetStage(iStage)->m_pShader, expected[iStage]);
    }
    EXPECT_EQ(m_State.GetPass(1)->GetStage(STAGE_GEOMETRY)->m_pShader, nullptr);
    EXPECT_EQ(pFirst->GetPipeline().m_pBlendState, &m_Blend);
    EXPECT_EQ(pFirst->GetPipeline().m_pRasterizerState, nullptr);
    EXPECT_EQ(pFirst->GetStage(STAGE_NONE), nullptr) << "a STAGE naming no stage has no record";
    // The first numbers outside the range 0 to 5 on either side. The lookups answer them with
    // null, so a caller may pass an unchecked stage as long as it tests the result.
    EXPECT_EQ(pFirst->GetConstantBuffers(-1), nullptr);
    EXPECT_EQ(pFirst->GetShaderResources(6), nullptr);
    EXPECT_EQ(pFirst->GetConstantBuffers(STAGE_PIXEL)->GetBufferCount(), 2u);

    // Content may leave a state without the pass states its users ask for (the sprite renderer and the image
    // blocks ask for pass 0): they find null, and nothing is asserted.
    CAssertionCapture assertions;
    // Two passes have the indices 0 and 1, so 2 is the first one past the end. The capture is made
    // before the call so that an assertion raised in it would be counted.
    EXPECT_EQ(m_State.GetPass(2), nullptr);
    EXPECT_EQ(assertions.GetCount(), 0u) << assertions.GetLastExpression();
}

TEST_F(TechniqueStateBinding, UsersBindOnlyPassZeroStageByStageBufferByBuffer)
{
    CRecordingUser user;
    // Setting the state runs OnTechniqueStateSet and with it the binding, so the lists are
    // complete when this call returns.
    user.SetTechniqueState(&m_State);
    // Vertex, then geometry, then pixel (first buffer, then second); empty
    // properties and valueless states are never offered.
    EXPECT_EQ(user.m_Bound, (std::vector<std::string>{"Effect.Offset", "Effect.Size", "Effect.Tint", "Effect.Progress", "Effect.Tint"}));
    ASSERT_EQ(user.m_Variables.size(), 5u);
    const SPipelineStageStateConstantBuffers* pPixel = m_State.GetPass(0)->GetConstantBuffers(STAGE_PIXEL);
    // Entries 2 and 4 carry the same property. Comparing the pointers shows that the first came
    // from pixel buffer 0 and the second from pixel buffer 1.
    EXPECT_EQ(user.m_Variables[2], pPixel->GetBuffer(0)->FindVariableState("tint")->GetVariable());
    EXPECT_EQ(user.m_Variables[4], pPixel->GetBuffer(1)->FindVariableState("tint2")->GetVariable());
    for (IVariable* pVariable : user.m_Variables)
    {
        EXPECT_NE(pVariable, nullptr);
        // Had pass 1 been bound as well, its vertex and pixel stages would have added four entries
        // to the five. This loop also rules out that an entry was taken from pass 1 in place of
        // pass 0.
        for (const SPipelineStageStateConstantBuffer* pBuffer : m_State.GetPass(1)->GetConstantBuffers(STAGE_PIXEL)->GetBuffers())
            for (const SShaderVariableState* pState : pBuffer->GetStates())
                EXPECT_NE(pState->GetVariable(), pVariable) << "pass 1 is never bound";
    }
}

TEST_F(TechniqueStateBinding, SettingTheSameStateTwiceNotifiesOnce)
{
    CRecordingUser user;
    user.SetTechniqueState(&m_State);
    // The same pointer again is no change, so the hook does not run and nothing is bound twice.
    // Without this the list would hold ten entries.
    user.SetTechniqueState(&m_State);
    EXPECT_EQ(user.m_uiSetCount, 1u);
    // Going to null is a change like any other: the hook runs, the count goes to 2, and the
    // BindAllStages inside it finds no state to work on.
    user.SetTechniqueState(nullptr);
    EXPECT_EQ(user.m_uiSetCount, 2u);
    EXPECT_EQ(user.m_pLastSet, nullptr);
    user.BindAllStages();
    EXPECT_EQ(user.m_Bound.size(), 5u) << "without a state nothing more is bound";
}

TEST_F(TechniqueStateBinding, StatesAreFoundBySemanticOverBuffersInOrder)
{
    SPipelineStageState* pPixel = m_State.GetPass(0)->GetStage(STAGE_PIXEL);
    // The wanted state is the third one of the first pixel buffer, behind two whose semantic is
    // SEMANTIC_NONE, so the search has to go past states that do not match.
    SShaderVariableState* pProgress = pPixel->FindVariableStateBySemantic(SEMANTIC_BLOCK_ADVANCE);
    ASSERT_NE(pProgress, nullptr);
    EXPECT_EQ(pProgress->GetName(), "progress");
    // No variable of the fixture has SEMANTIC_WORLD. A semantic that is not there gives null,
    // which callers must expect.
    EXPECT_EQ(pPixel->FindVariableStateBySemantic(SEMANTIC_WORLD), nullptr);
    EXPECT_EQ(m_State.GetPass(0)->GetStage(STAGE_VERTEX)->FindVariableStateBySemantic(SEMANTIC_WORLD_VIEW_PROJECTION)->GetName(), "wvp");
    // The vertex stage's state byte total follows the values: 64 + 8.
    EXPECT_EQ(m_State.GetPass(0)->GetConstantBuffers(STAGE_VERTEX)->GetBuffer(0)->GetByteTotal(), 72u);
    // The pixel buffer's valueless state adds nothing: 16 + 0 + 4.
    EXPECT_EQ(m_State.GetPass(0)->GetConstantBuffers(STAGE_PIXEL)->GetBuffer(0)->GetByteTotal(), 20u);
}

TEST(TechniqueStateUser, AStateWithoutPassStatesIsNotBound)
{
    CTechnique technique;
    CTechniqueState state;
    state.SetTechnique(&technique);
    CRecordingUser user;
    CAssertionCapture assertions;
    // The user is still told of the new state, so the count goes to 1, but with no pass state
    // there is nothing to bind.
    user.SetTechniqueState(&state);
    EXPECT_EQ(user.m_uiSetCount, 1u);
    EXPECT_TRUE(user.m_Bound.empty());
    EXPECT_EQ(assertions.GetCount(), 0u) << "no pass 0 is asked for";
}

namespace
{
    // A texture asset as far as a resolver needs one.
    struct STestTexture
    {
        // The resolvers are templates over the texture type, so a plain struct with this method
        // will do. A null view plays a texture that has no view yet.
        CShaderResourceView* GetShaderResourceView() const { return m_pView; }
        CShaderResourceView* m_pView = nullptr;
    };

    // Adds one step in front of the texture: the resolver goes from the state to its current
    // texture and from there to the view.
    struct STestSpriteState
    {
        STestTexture* GetCurrentTexture() const { return m_pFrame; }
        STestTexture* m_pFrame = nullptr;
    };
}

TEST(ShaderResourceState, ResolvesToNullAndSaysWhyWhenItCannotBind)
{
    SShaderResource canvas("CANVAS", 2);
    CShaderResourceView view;
    STestTexture texture{&view};
    STestTexture emptyTexture;
    STestSpriteState sprite{&texture};

    // A null view and a problem are two separate answers. A texture without a view gives null but
    // no problem, while a state without a shader resource still resolves its view and yet has a
    // problem, because there is no register to bind it to.
    struct SCase
    {
        const char* m_szName;
        SShaderResource* m_pResource;
        CShaderResourceResolver* m_pResolver;
        CShaderResourceView* m_pExpectedView;
        bool m_bProblem;
        int32_t m_iRegister;
    };
    // Each row makes a resolver of its own, since the state it is set on lives for one turn of the
    // loop. The textures, the sprite and the view lie on the stack and are shared by the rows.
    const SCase cases[] = {
        {"texture resolver with a texture", &canvas, new CShaderResourceTextureResolver<STestTexture>(&texture), &view, false, 2},
        {"sprite resolver follows the current frame", &canvas, new CShaderResourceSpriteResolverT<STestSpriteState>(&sprite), &view, false, 2},
        {"texture whose view is missing", &canvas, new CShaderResourceTextureResolver<STestTexture>(&emptyTexture), nullptr, false, 2},
        {"no resolver (unknown evaluator)", &canvas, nullptr, nullptr, true, 2},
        {"empty texture resolver", &canvas, new CShaderResourceTextureResolver<STestTexture>(), nullptr, true, 2},
        {"empty sprite resolver", &canvas, new CShaderResourceSpriteResolverT<STestSpriteState>(), nullptr, true, 2},
        {"no matching shader resource", nullptr, new CShaderResourceTextureResolver<STestTexture>(&texture), &view, true, -1},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        // The register comes from the shader resource, here 2. With a null resource there is none
        // to ask and the state answers -1.
        SShaderResourceState state("state", "CANVAS", test.m_pResource);
        state.SetResolver(test.m_pResolver);
        EXPECT_EQ(state.Resolve(), test.m_pExpectedView);
        EXPECT_EQ(state.GetProblem() != nullptr, test.m_bProblem);
        EXPECT_EQ(state.GetRegister(), test.m_iRegister);
    }
}

TEST(TechniquePass, ShadersByStageAndPipelineStatesReplacingSingleKeywords)
{
    CVertexShader vertex;
    CPixelShader pixel;
    CGeometryShader geometry;
    CBlendState blend(SBlendDesc{}, 0);
    CBlendState otherBlend(SBlendDesc{}, 1);
    CPipelineState pipeline;
    pipeline.m_pVertexShader = &vertex;
    pipeline.m_pPixelShader = &pixel;
    pipeline.m_pBlendState = &blend;
    CPass pass;
    pass.SetPipelineState(&pipeline);

    CTechniquePass techniquePass;
    // These two are set first so that SetPass has something to replace: the blend state by the
    // pipeline's own, the geometry shader by null, because the pipeline names none. A reference
    // meant to differ from the pipeline state therefore has to be set after SetPass.
    techniquePass.m_pBlendState = &otherBlend;
    techniquePass.m_pGeometryShader = &geometry;
    techniquePass.SetPass(&pass);
    EXPECT_EQ(techniquePass.GetPass(), &pass);
    EXPECT_EQ(techniquePass.GetPipelineState(), &pipeline);
    EXPECT_EQ(techniquePass.m_pBlendState, &blend);
    EXPECT_EQ(techniquePass.m_pGeometryShader, nullptr) << "all six references come from the pipeline state";
    EXPECT_EQ(techniquePass.GetShader(STAGE_VERTEX), &vertex);
    EXPECT_EQ(techniquePass.GetShader(STAGE_PIXEL), &pixel);
    EXPECT_EQ(techniquePass.GetShader(STAGE_HULL), nullptr);
    EXPECT_EQ(techniquePass.GetShader(STAGE_COMPUTE), nullptr);
    EXPECT_EQ(techniquePass.GetShader(STAGE_NONE), nullptr);

    EXPECT_TRUE(techniquePass.IsDrawable());
    EXPECT_FALSE(CTechniquePass().IsDrawable()) << "no vertex shader: skipped when drawing";

    // An unknown pass or pipeline state (null) changes nothing.
    techniquePass.SetPass(nullptr);
    techniquePass.SetPipelineState(nullptr);
    EXPECT_EQ(techniquePass.GetPass(), &pass);
    EXPECT_EQ(techniquePass.m_pVertexShader, &vertex);
}

namespace
{
    // Counts deletions through a reference, so the counter must outlive the passes. The destructor
    // overrides a virtual one, which lets a delete through a CTechniquePass pointer reach it.
    class CCountedPass : public CTechniquePass
    {
    public:
        explicit CCountedPass(int& iDeleted) : m_iDeleted(iDeleted) {}
        ~CCountedPass() override { ++m_iDeleted; }

    private:
        int& m_iDeleted;
    };
}

TEST(Effect, DeletingAnEffectDeletesItsTechniquesPassesButNothingTheyReferTo)
{
    int iDeleted = 0;
    CVertexShader vertex;
    CSamplerState sampler(SSamplerDesc{});
    {
        // The inner block ends the life of the effect before the counter is read. Two techniques
        // with three passes each make 6 deletions; a smaller number would be a leak. The shader
        // and sampler stand outside the block because the passes merely refer to them.
        CEffect effect;
        for (int t = 0; t < 2; ++t)
        {
            auto* pTechnique = new CTechnique();
            pTechnique->SetName(t == 0 ? "Present" : "PresentLetterbox");
            for (int p = 0; p < 3; ++p)
            {
                auto* pPass = new CCountedPass(iDeleted);
                pPass->m_pVertexShader = &vertex;
                pPass->AddSamplerState(&sampler);
                pTechnique->AddPass(pPass);
            }
            effect.AddTechnique(pTechnique);
        }
        // Names are matched without regard to case, but as a whole: Letterbox, which is just the
        // end of a name, finds nothing.
        EXPECT_EQ(effect.FindTechnique("presentletterbox"), effect.GetTechniques().Get(1));
        EXPECT_EQ(effect.FindTechnique("Present")->PassCount(), 3u);
        EXPECT_EQ(effect.FindTechnique("Present")->GetNodeCount(), 3u);
        EXPECT_EQ(effect.FindTechnique("Letterbox"), nullptr);
    }
    EXPECT_EQ(iDeleted, 6);
    // The shader and sampler outlive the effect (ASan would report otherwise).
    EXPECT_EQ(vertex.GetStage(), STAGE_VERTEX);
    EXPECT_EQ(sampler.GetDesc().m_Filter, SSamplerDesc{}.m_Filter);
}

// A state made where a deleted one lay is told apart by its serial.
TEST(TechniqueStateSerial, IsNeverGivenTwiceEvenAtTheSameAddress)
{
    // Placement new puts both states at one address for certain, which two allocations from the
    // heap could not promise. It also means the destructors must be called by hand.
    alignas(CTechniqueState) unsigned char storage[sizeof(CTechniqueState)];
    auto* pFirst = new (storage) CTechniqueState();
    // Copied now, as the object is gone by the time the numbers are compared.
    const uint64_t uiFirst = pFirst->GetSerial();
    pFirst->~CTechniqueState();
    auto* pSecond = new (storage) CTechniqueState();
    EXPECT_NE(pSecond->GetSerial(), uiFirst);
    EXPECT_NE(pSecond->GetSerial(), 0u) << "0 stands for no state";
    pSecond->~CTechniqueState();
    CTechniqueState other;
    // Serials also grow, so a later state has a greater one than an earlier state, wherever it
    // lies.
    EXPECT_GT(other.GetSerial(), uiFirst);
}

namespace
{
    // One present pass as its scripts may leave it.
    struct SPresentCase
    {
        const char* m_szName;
        bool m_bVertexShader;
        bool m_bPixelShader;
        // The place in this list is the register the target is read into. With HISTORY first and
        // COLOR second, COLOR arrives on register 1, so a canvas declared on register 1 is fine
        // there but not when COLOR is the one read.
        std::vector<int32_t> m_Reads;
        std::vector<int32_t> m_Writes;
        int32_t m_iCanvasRegister; // -1: the pixel shader declares no texture
        bool m_bShadersMade;
        const char* m_szFault;     // null: the state can present
    };

    // The rows with shaders that have a fault each change one thing against the first row, so the
    // message can be put down to that change. The text is looked for within the message, which is
    // why a row may give just a part of it.
    const SPresentCase PRESENT_CASES[] = {
        {"the_sample_present", true, true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_BACKBUFFER}, 0, true, nullptr},
        {"canvas_on_the_second_read", true, true, {RENDER_GRAPH_HISTORY, RENDER_GRAPH_COLOR}, {RENDER_GRAPH_BACKBUFFER}, 1, true, nullptr},
        {"vertex_shader_not_made", false, true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_BACKBUFFER}, 0, true,
         "has a pass (Present) without its vertex or pixel shader"},
        {"pixel_shader_not_made", true, false, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_BACKBUFFER}, 0, true,
         "has a pass (Present) without its vertex or pixel shader"},
        {"writing_color", true, true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR}, 0, true,
         "ends with a pass (Present) that does not write BACKBUFFER"},
        {"writing_nothing", true, true, {RENDER_GRAPH_COLOR}, {}, 0, true, "ends with a pass (Present) that does not write BACKBUFFER"},
        {"reading_nothing", true, true, {}, {RENDER_GRAPH_BACKBUFFER}, 0, true, "ends with a pass (Present) that READS no target"},
        {"canvas_on_a_register_nothing_reads_into", true, true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_BACKBUFFER}, 1, true,
         "whose pixel shader Present_PS declares no texture on a register the pass reads into"},
        {"pixel_shader_without_textures", true, true, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_BACKBUFFER}, -1, true,
         "declares no texture on a register the pass reads into"},
        // Loose scripts make no shaders: only what the scripts say is checked.
        {"loose_scripts_without_shaders", false, false, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_BACKBUFFER}, 0, false, nullptr},
        {"loose_scripts_writing_color", false, false, {RENDER_GRAPH_COLOR}, {RENDER_GRAPH_COLOR}, 0, false,
         "ends with a pass (Present) that does not write BACKBUFFER"},
    };

    class PresentTechniqueState : public ::testing::TestWithParam<SPresentCase>
    {
    };
}

TEST_P(PresentTechniqueState, CanDrawToTheBackBufferOnlyWhenEveryLinkIsThere)
{
    const SPresentCase& row = GetParam();
    CVertexShader vertex;
    CPixelShader pixel;
    // The message about textures quotes this name.
    pixel.SetName("Present_PS");
    if (row.m_iCanvasRegister >= 0)
        pixel.AddShaderResource(new SShaderResource("Canvas", row.m_iCanvasRegister));
    CTechnique technique;
    auto* pPass = new CTechniquePass();
    pPass->SetName("Present");
    // The shader objects exist in any case; a null reference in the pass is what plays a shader
    // that was not made.
    pPass->m_pVertexShader = row.m_bVertexShader ? &vertex : nullptr;
    pPass->m_pPixelShader = row.m_bPixelShader ? &pixel : nullptr;
    // The order of the calls gives the registers, so the row's order has to be kept.
    for (const int32_t iCode : row.m_Reads)
        pPass->AddInput(iCode);
    for (const int32_t iCode : row.m_Writes)
        pPass->AddOutput(iCode);
    technique.AddPass(pPass);
    CTechniqueState state;
    state.SetTechnique(&technique);
    state.AddPass(new CTechniqueStatePassState(pPass));

    std::string strFault;
    // The result must agree with the row: true exactly when it names no fault. The message is
    // printed on a mismatch, which shows what was objected to.
    EXPECT_EQ(CanDrawToBackBuffer(state, row.m_bShadersMade, strFault), row.m_szFault == nullptr) << strFault;
    if (row.m_szFault != nullptr)
        EXPECT_NE(strFault.find(row.m_szFault), std::string::npos) << strFault;
}

// The row's name ends the test's name, as in .../writing_color. GoogleTest takes letters, digits
// and underscores there and wants each name once, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Present, PresentTechniqueState, ::testing::ValuesIn(PRESENT_CASES),
                         [](const ::testing::TestParamInfo<SPresentCase>& info) { return std::string(info.param.m_szName); });

TEST(PresentTechniqueState, AStateThatDoesNotMatchItsTechniqueCannotDraw)
{
    CTechnique technique;
    // One pass in the technique against no pass state in the second state below. The first state
    // has no technique at all, and both get the same answer.
    technique.AddPass(new CTechniquePass());
    CTechniqueState unbound;
    std::string strFault;
    EXPECT_FALSE(CanDrawToBackBuffer(unbound, false, strFault));
    EXPECT_EQ(strFault, "does not match its technique");
    CTechniqueState withoutPassStates;
    withoutPassStates.SetTechnique(&technique);
    EXPECT_FALSE(CanDrawToBackBuffer(withoutPassStates, false, strFault));
    EXPECT_EQ(strFault, "does not match its technique");
}
