/*
 * Checks how the registry of device children owns, orders and finds its objects. Logging
 * subclasses write a line to a shared log from their destructors, so the tests can see exactly
 * what was deleted, in what order and how often. The registry takes ownership of what is added,
 * except the default sampler, and deletes it in ReleaseAll or in its own destructor. The log
 * belongs to the fixture and therefore outlives the registries, which are local to the test
 * bodies. Finds are checked against names that differ in case, are empty, or belong to another
 * list.
 */
#include "Core/kv_Assert.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_Texture2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    using DestructionLog = std::vector<std::string>;

    // Each logs "<kind>:<name>" when deleted, so tests see what the registry
    // deleted and in which order.
    template <class TState, class TDesc>
    class TLoggedState : public TState
    {
    public:
        // Hands the base an empty description and preset 0, because these tests care about names
        // only. The log is held by reference and must outlive the object.
        TLoggedState(const char* szKind, const std::string& name, DestructionLog& log) : TState(TDesc{}, 0), m_szKind(szKind), m_Log(log)
        {
            // The this-> is required: SetName comes from a base that depends on a template
            // parameter and would not be looked up otherwise.
            this->SetName(name);
        }
        // The base part is still alive while this body runs, so the name can be read. Deletion
        // through a base pointer gets here because the destructor is virtual.
        ~TLoggedState() override { m_Log.push_back(std::string(m_szKind) + ":" + this->GetName()); }

    private:
        // Pointer only, not a copy. The callers pass string literals, which last for the whole
        // program.
        const char* m_szKind;
        DestructionLog& m_Log;
    };

    using CLoggedBlendState = TLoggedState<CBlendState, SBlendDesc>;
    using CLoggedDepthStencilState = TLoggedState<CDepthStencilState, SDepthStencilDesc>;
    using CLoggedRasterizerState = TLoggedState<CRasterizerState, SRasterizerDesc>;

    // Needs its own class because the texture base has many virtual methods to stub. It uses the
    // base's default constructor and always logs the kind "texture".
    class CLoggedTexture : public CTexture2D
    {
    public:
        CLoggedTexture(const std::string& name, DestructionLog& log) : m_Log(log) { SetName(name); }
        ~CLoggedTexture() override { m_Log.push_back("texture:" + GetName()); }

        bool IsCube() const override { return false; }
        bool Lock() override { return false; }
        void Unlock() override {}
        void* GetMappedData() const override { return nullptr; }
        uint32_t GetRowPitch() const override { return 0; }
        void SetTexel16(uint32_t, uint32_t, uint16_t) override {}
        void SetTexel32(uint32_t, uint32_t, uint32_t) override {}
        uint32_t GetTexel32(uint32_t, uint32_t) const override { return 0; }
        uint16_t GetTexel16(uint32_t, uint32_t) const override { return 0; }

    private:
        DestructionLog& m_Log;
    };

    // Shaders, pipeline states and passes that log like the states above.
    template <class TObject>
    class TLogged : public TObject
    {
    public:
        // Differs from TLoggedState in that the base is default-constructed, without a description
        // or preset.
        TLogged(const char* szKind, const std::string& name, DestructionLog& log) : m_szKind(szKind), m_Log(log) { this->SetName(name); }
        ~TLogged() override { m_Log.push_back(std::string(m_szKind) + ":" + this->GetName()); }

    private:
        const char* m_szKind;
        DestructionLog& m_Log;
    };

    using CLoggedVertexShader = TLogged<CVertexShader>;
    using CLoggedPixelShader = TLogged<CPixelShader>;
    using CLoggedGeometryShader = TLogged<CGeometryShader>;
    using CLoggedPipelineState = TLogged<CPipelineState>;
    using CLoggedPass = TLogged<CPass>;

    class GraphicsDeviceChildren : public ::testing::Test
    {
    protected:
        // One object of every kind, added in an order unlike the release order.
        void FillOneOfEach(CGraphicsDeviceChildren& registry, const std::string& suffix)
        {
            // The suffix tells one round of objects from the next. Each kind has its own prefix
            // letter, with x for the pixel shader because p is taken by the pass.
            registry.AddTexture(new CLoggedTexture("t" + suffix, m_Log));
            registry.AddVertexShader(new CLoggedVertexShader("vs", "v" + suffix, m_Log));
            registry.AddBlendState(new CLoggedBlendState("blend", "b" + suffix, m_Log));
            registry.AddPass(new CLoggedPass("pass", "p" + suffix, m_Log));
            registry.AddGeometryShader(new CLoggedGeometryShader("gs", "g" + suffix, m_Log));
            registry.AddDepthStencilState(new CLoggedDepthStencilState("depth", "d" + suffix, m_Log));
            registry.AddPixelShader(new CLoggedPixelShader("ps", "x" + suffix, m_Log));
            registry.AddPipelineState(new CLoggedPipelineState("pipeline", "s" + suffix, m_Log));
            registry.AddRasterizerState(new CLoggedRasterizerState("rasterizer", "r" + suffix, m_Log));
        }

        // The log expected after releasing one FillOneOfEach round with the same suffix. Change it
        // together with FillOneOfEach and the registry's release order, since two tests compare
        // against it directly.
        static DestructionLog ReleaseOrderOfOneOfEach(const std::string& suffix)
        {
            return {"rasterizer:r" + suffix, "depth:d" + suffix, "blend:b" + suffix, "pipeline:s" + suffix, "pass:p" + suffix,
                    "ps:x" + suffix, "gs:g" + suffix, "vs:v" + suffix, "texture:t" + suffix};
        }

        // Shared by all objects of one test, including those of several registries, so a test that
        // runs more than one case has to clear it in between.
        DestructionLog m_Log;
    };
}

TEST_F(GraphicsDeviceChildren, ReleaseAllDeletesStatesThenTexturesInListOrder)
{
    CGraphicsDeviceChildren registry;
    registry.AddTexture(new CLoggedTexture("t1", m_Log));
    registry.AddBlendState(new CLoggedBlendState("blend", "b1", m_Log));
    registry.AddRasterizerState(new CLoggedRasterizerState("rasterizer", "r1", m_Log));
    registry.AddDepthStencilState(new CLoggedDepthStencilState("depth", "d1", m_Log));
    registry.AddTexture(new CLoggedTexture("t2", m_Log));
    registry.AddBlendState(new CLoggedBlendState("blend", "b2", m_Log));
    registry.AddRasterizerState(new CLoggedRasterizerState("rasterizer", "r2", m_Log));

    // Lives on the stack, so the registry must not delete it. The pointer also survives
    // ReleaseAll, as the last check shows.
    CSamplerState sampler(MakeDefaultSamplerDesc());
    registry.SetDefaultSamplerState(&sampler);
    registry.ReleaseAll();

    // Kinds come out in a fixed order, and objects of one kind in the order they were added: t1
    // before t2, although blend and rasterizer states were added between them. The extra
    // parentheses keep the commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ(m_Log, (DestructionLog{"rasterizer:r1", "rasterizer:r2", "depth:d1", "blend:b1", "blend:b2", "texture:t1", "texture:t2"}));
    EXPECT_TRUE(registry.GetTextures().IsEmpty());
    EXPECT_TRUE(registry.GetBlendStates().IsEmpty());
    EXPECT_TRUE(registry.GetDepthStencilStates().IsEmpty());
    EXPECT_TRUE(registry.GetRasterizerStates().IsEmpty());
    // After the release a find must return null, not a pointer to the deleted state.
    EXPECT_EQ(registry.FindBlendState("b1"), nullptr);
    // The device owns samplers: the registry only forgets nothing.
    EXPECT_EQ(registry.GetDefaultSamplerState(), &sampler);
}

TEST_F(GraphicsDeviceChildren, DestructionAfterReleaseAllDeletesNothingMore)
{
    {
        // The inner scope makes the registry's destructor run before the final size check.
        CGraphicsDeviceChildren registry;
        FillOneOfEach(registry, "1");
        registry.ReleaseAll();
        EXPECT_EQ(m_Log, ReleaseOrderOfOneOfEach("1"));
        registry.ReleaseAll();
        EXPECT_EQ(m_Log.size(), 9u) << "a second release has nothing left to delete";
    }
    // Still nine, so the destructor deleted nothing a second time.
    EXPECT_EQ(m_Log.size(), 9u);
}

TEST_F(GraphicsDeviceChildren, DestructionDeletesWhatIsStillHeld)
{
    struct SCase
    {
        const char* m_szName;
        // Chooses between destroying a registry that was filled once and one that was released and
        // then filled again.
        bool m_bReleaseAndRefill;
    };
    const SCase cases[] = {
        {"never released", false},
        {"refilled after a release", true},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        // The log carries over from the previous case and would spoil the comparison.
        m_Log.clear();
        {
            CGraphicsDeviceChildren registry;
            FillOneOfEach(registry, "1");
            if (test.m_bReleaseAndRefill)
            {
                registry.ReleaseAll();
                // Removes the nine entries of the first round, so that what follows comes from the
                // second round alone.
                m_Log.clear();
                FillOneOfEach(registry, "2");
            }
            // Checked while the registry is still alive: adding objects must not delete any.
            EXPECT_TRUE(m_Log.empty());
        }
        // The destructor uses the same order as ReleaseAll.
        EXPECT_EQ(m_Log, ReleaseOrderOfOneOfEach(test.m_bReleaseAndRefill ? "2" : "1"));
    }
}

TEST_F(GraphicsDeviceChildren, AddsReturnTheirArgumentAndOnlyTexturesMustNotBeNull)
{
    CGraphicsDeviceChildren registry;
    // Created without a smart pointer because the registry becomes the owner once the object is
    // added. The variables stay only for comparing return values.
    auto* pTexture = new CLoggedTexture("t", m_Log);
    auto* pBlend = new CLoggedBlendState("blend", "b", m_Log);
    auto* pDepth = new CLoggedDepthStencilState("depth", "d", m_Log);
    auto* pRasterizer = new CLoggedRasterizerState("rasterizer", "r", m_Log);
    {
        CAssertionCapture assertions;
        EXPECT_EQ(registry.AddTexture(pTexture), pTexture);
        EXPECT_EQ(registry.AddBlendState(pBlend), pBlend);
        EXPECT_EQ(registry.AddDepthStencilState(pDepth), pDepth);
        EXPECT_EQ(registry.AddRasterizerState(pRasterizer), pRasterizer);
        // A null state is accepted without an assertion, which lets a failed creation be passed
        // straight through.
        EXPECT_EQ(registry.AddBlendState(nullptr), nullptr);
        EXPECT_EQ(registry.AddDepthStencilState(nullptr), nullptr);
        EXPECT_EQ(registry.AddRasterizerState(nullptr), nullptr);
        EXPECT_EQ(assertions.GetCount(), 0u);

        // A null texture is reported, yet it is still filed: the texture count further down is 2.
        EXPECT_EQ(registry.AddTexture(nullptr), nullptr);
        EXPECT_EQ(assertions.GetCount(), 1u);
        EXPECT_TRUE(assertions.HasExpression("pTexture != nullptr"));
    }
    // Null entries keep their places and are skipped by release and finds.
    EXPECT_EQ(registry.GetBlendStates().GetCount(), 2u);
    EXPECT_EQ(registry.GetBlendStates().Get(0), pBlend);
    EXPECT_EQ(registry.GetTextures().GetCount(), 2u);
    EXPECT_EQ(registry.FindBlendState("missing"), nullptr);
    EXPECT_EQ(registry.FindDepthStencilState("missing"), nullptr);
    EXPECT_EQ(registry.FindRasterizerState("missing"), nullptr);
    registry.ReleaseAll();
    // Eight entries were filed, two per list, and half of them were null. Only the four real
    // objects appear in the log.
    EXPECT_EQ(m_Log.size(), 4u);
}

TEST_F(GraphicsDeviceChildren, FindsMatchIgnoringCaseAndTakeTheFirstMatch)
{
    CGraphicsDeviceChildren registry;
    // A failed creation first, so every find walks past a null entry.
    registry.AddBlendState(nullptr);
    CBlendState* pAdditive = registry.AddBlendState(new CLoggedBlendState("blend", "Additive", m_Log));
    // Filed like any other state, but a find by name stops at "Additive" first. It can be reached
    // only through the pointer or the list.
    CBlendState* pAdditiveUpper = registry.AddBlendState(new CLoggedBlendState("blend", "ADDITIVE", m_Log));
    CBlendState* pOpaque = registry.AddBlendState(new CLoggedBlendState("blend", "Opaque", m_Log));
    CBlendState* pUnnamed = registry.AddBlendState(new CLoggedBlendState("blend", "", m_Log));
    registry.AddDepthStencilState(nullptr);
    CDepthStencilState* pDepth = registry.AddDepthStencilState(new CLoggedDepthStencilState("depth", "DepthEnabled", m_Log));
    CDepthStencilState* pDepthUpper = registry.AddDepthStencilState(new CLoggedDepthStencilState("depth", "DEPTHENABLED", m_Log));
    registry.AddRasterizerState(nullptr);
    CRasterizerState* pSolid = registry.AddRasterizerState(new CLoggedRasterizerState("rasterizer", "SolidNone", m_Log));
    CRasterizerState* pSolidUpper = registry.AddRasterizerState(new CLoggedRasterizerState("rasterizer", "solidnone", m_Log));

    struct SCase
    {
        // The name passed to the find, which also labels the row in failure output.
        const char* m_szName;
        CBlendState* m_pExpected;
    };
    const SCase blendCases[] = {
        {"Additive", pAdditive},
        {"ADDITIVE", pAdditive},     // the later state differing only in case is never found
        {"aDdItIvE", pAdditive},
        {"opaque", pOpaque},
        {"", pUnnamed},              // only because one state has the empty name
        {"Additive ", nullptr},
        {"Addit", nullptr},
        {"DepthEnabled", nullptr},   // each find looks in its own list
    };
    for (const SCase& test : blendCases)
    {
        // Quoted so that the row with the trailing space can be told from the first one.
        SCOPED_TRACE(std::string("\"") + test.m_szName + "\"");
        EXPECT_EQ(registry.FindBlendState(test.m_szName), test.m_pExpected);
    }
    // Confirms that the two are separate objects. Without this, the first-match expectations above
    // would prove nothing.
    EXPECT_NE(pAdditiveUpper, pAdditive);

    EXPECT_EQ(registry.FindDepthStencilState("depthenabled"), pDepth);
    EXPECT_EQ(registry.FindDepthStencilState("DEPTHENABLED"), pDepth);
    EXPECT_NE(pDepthUpper, pDepth);
    // The null entry at the front must not count as a match for the empty name.
    EXPECT_EQ(registry.FindDepthStencilState(""), nullptr) << "no depth-stencil state has the empty name";
    EXPECT_EQ(registry.FindDepthStencilState("Opaque"), nullptr);

    EXPECT_EQ(registry.FindRasterizerState("SOLIDNONE"), pSolid);
    EXPECT_EQ(registry.FindRasterizerState("solidnone"), pSolid);
    EXPECT_NE(pSolidUpper, pSolid);
    // Shares the prefix "Solid" with stored names, but a partial match is not enough.
    EXPECT_EQ(registry.FindRasterizerState("SolidFront"), nullptr);
}

TEST_F(GraphicsDeviceChildren, ReleaseAllDeletesWhatRefersToOthersBeforeWhatItRefersTo)
{
    CGraphicsDeviceChildren registry;
    // Two of each list, interleaved, with a failed shader creation in each
    // shader list.
    registry.AddVertexShader(nullptr);
    // Null shaders are filed at the head of their lists, so the release has to step over them
    // before it reaches a real object.
    registry.AddPixelShader(nullptr);
    registry.AddGeometryShader(nullptr);
    // Round 1 is added completely before round 2, while the expected log groups both rounds by
    // kind. Release order therefore follows the lists and not the overall order of adding.
    FillOneOfEach(registry, "1");
    FillOneOfEach(registry, "2");
    registry.ReleaseAll();

    // Pipeline states go before passes, passes before shaders, and shaders before textures, so an
    // object is gone before anything it may refer to. The 18 lines are two rounds of nine, with no
    // line for the null shaders.
    const DestructionLog expected = {"rasterizer:r1", "rasterizer:r2", "depth:d1", "depth:d2", "blend:b1", "blend:b2",
                                     "pipeline:s1",   "pipeline:s2",   "pass:p1",  "pass:p2",  "ps:x1",    "ps:x2",
                                     "gs:g1",         "gs:g2",         "vs:v1",    "vs:v2",    "texture:t1", "texture:t2"};
    EXPECT_EQ(m_Log, expected);
    // Empty also means that the null entry was removed, not just the real shaders.
    EXPECT_TRUE(registry.GetVertexShaders().IsEmpty());
    EXPECT_TRUE(registry.GetPipelineStates().IsEmpty());
    EXPECT_TRUE(registry.GetPasses().IsEmpty());
    EXPECT_EQ(registry.FindPass("p1"), nullptr);
}

TEST_F(GraphicsDeviceChildren, ShaderPipelineStateAndPassFindsIgnoreCaseAndSkipNullEntries)
{
    CGraphicsDeviceChildren registry;
    registry.AddVertexShader(nullptr);
    registry.AddPixelShader(nullptr);
    CVertexShader* pVertex = registry.AddVertexShader(new CLoggedVertexShader("vs", "Present_VS", m_Log));
    // The return value is not kept because this shader only has to exist as a later duplicate that
    // finds must pass over.
    registry.AddVertexShader(new CLoggedVertexShader("vs", "PRESENT_VS", m_Log));
    CPixelShader* pPixel = registry.AddPixelShader(new CLoggedPixelShader("ps", "Present_PS", m_Log));
    CGeometryShader* pGeometry = registry.AddGeometryShader(new CLoggedGeometryShader("gs", "Expand", m_Log));
    CPipelineState* pPipeline = registry.AddPipelineState(new CLoggedPipelineState("pipeline", "Present", m_Log));
    CPass* pPass = registry.AddPass(new CLoggedPass("pass", "Present", m_Log));
    // Makes the empty name a valid key for passes, in contrast to the pixel shaders, where the
    // same search finds nothing.
    CPass* pUnnamedPass = registry.AddPass(new CLoggedPass("pass", "", m_Log));

    EXPECT_EQ(registry.FindVertexShader("present_vs"), pVertex);
    EXPECT_EQ(registry.FindVertexShader("PRESENT_VS"), pVertex) << "the first of two names differing in case";
    EXPECT_EQ(registry.FindVertexShader("Present_PS"), nullptr) << "each find looks in its own list";
    EXPECT_EQ(registry.FindPixelShader("PRESENT_ps"), pPixel);
    EXPECT_EQ(registry.FindPixelShader(""), nullptr);
    EXPECT_EQ(registry.FindGeometryShader("expand"), pGeometry);
    // The pipeline state and the pass are both named "Present". Each find returns the object of
    // its own kind, so names need not be unique across lists.
    EXPECT_EQ(registry.FindPipelineState("PRESENT"), pPipeline);
    EXPECT_EQ(registry.FindPipelineState("Presen"), nullptr);
    EXPECT_EQ(registry.FindPass("present"), pPass);
    EXPECT_EQ(registry.FindPass(""), pUnnamedPass) << "only because one pass has the empty name";
}

// The strictest handling of null among the adds: textures report it but file it, states and
// shaders file it, while these two lists report it and stay empty.
TEST_F(GraphicsDeviceChildren, NullPipelineStatesAndPassesAreReportedAndNotFiled)
{
    CGraphicsDeviceChildren registry;
    CAssertionCapture assertions;
    EXPECT_EQ(registry.AddPipelineState(nullptr), nullptr);
    EXPECT_EQ(registry.AddPass(nullptr), nullptr);
    // One capture collects the assertions of both calls, and the expression text shows which add
    // raised which.
    EXPECT_TRUE(assertions.HasExpression("pPipelineState != nullptr"));
    EXPECT_TRUE(assertions.HasExpression("pPassState != nullptr"));
    EXPECT_TRUE(registry.GetPipelineStates().IsEmpty());
    EXPECT_TRUE(registry.GetPasses().IsEmpty());
}
