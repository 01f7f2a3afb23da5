/*
 * Runs small effect scripts through the readers and checks the objects, links and log messages
 * that come out. The fixture fills a registry with named states, shaders, a pipeline state and a
 * pass, and points the read context at it. Script text is written to a temporary folder, loaded,
 * and one entity of it handed to a reader. Readers resolve names through the registry, so whatever
 * a script names has to be registered first. The test owns a technique or effect it reads
 * directly, while passes, pipeline states and shaders stay with the registry until teardown.
 */
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_EffectReader.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_RenderState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_Technique.h"
#include "Scene/kv_EngineNode.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;
using AssetLoadingTest::MakePackage;
using AssetLoadingTest::PakEntries;
using AssetLoadingTest::U32;

namespace
{
    // Names the object before it goes into the registry and returns it with its own type, so that
    // creating, naming and adding fit in one expression.
    template <class T>
    T* Named(T* pObject, const std::string& name)
    {
        pObject->SetName(name);
        return pObject;
    }

    // A registry with the engine's presets that the scripts name, two shaders of
    // each used stage and a pipeline state over them.
    class EffectScripts : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_pOpaque = m_Registry.AddBlendState(m_Device.CreateBlendStatePreset(2, "Opaque"));
            m_pAdditive = m_Registry.AddBlendState(m_Device.CreateBlendStatePreset(0, "Additive"));
            // No name is passed for the depth and rasterizer presets. Scripts find this one as
            // DepthDisabled and the next as SolidNone.
            m_pDepthOff = m_Registry.AddDepthStencilState(m_Device.CreateDepthStencilStatePreset(1));
            m_pSolid = m_Registry.AddRasterizerState(m_Device.CreateRasterizerStatePreset(0));
            m_pQuadVS = m_Registry.AddVertexShader(Named(new CVertexShader(), "Quad_VS"));
            m_pPresentPS = m_Registry.AddPixelShader(Named(new CPixelShader(), "Present_PS"));
            m_pOtherPS = m_Registry.AddPixelShader(Named(new CPixelShader(), "Other_PS"));
            m_pExpandGS = m_Registry.AddGeometryShader(Named(new CGeometryShader(), "Expand_GS"));
            m_pPipeline = m_Registry.AddPipelineState(Named(new CPipelineState(), "Present"));
            // No geometry shader is set on this state, so the rows that take it through
            // pipeline_state or PASS expect none.
            m_pPipeline->m_pVertexShader = m_pQuadVS;
            m_pPipeline->m_pPixelShader = m_pPresentPS;
            m_pPipeline->m_pBlendState = m_pOpaque;
            m_pPipeline->m_pDepthStencilState = m_pDepthOff;
            m_pPipeline->m_pRasterizerState = m_pSolid;
            // The pass shares the name Present with the pipeline state. They do not clash, because
            // each kind of object has its own lookup.
            m_pPresentPass = m_Registry.AddPass(Named(new CPass(), "Present"));
            m_pPresentPass->SetPipelineState(m_pPipeline);
            // The context only borrows these addresses, so the device, registry and node have to
            // outlive each read.
            m_Context.m_pDevice = &m_Device;
            m_Context.m_pRegistry = &m_Registry;
            m_Context.m_pAssetsManager = &m_Node;
        }

        void TearDown() override
        {
            // Effects under the node can hold passes that point at shaders and states in the
            // registry, so the node lets go before the registry is emptied.
            m_Node.Release();
            m_Registry.ReleaseAll();
        }

        // The first entity of the category in the text.
        const CEntity& Parse(const std::string& text, const char* szCategory)
        {
            // The returned entity is a reference into this script, so the script is kept for the
            // life of the fixture. A local script would leave the reference dangling.
            m_Scripts.push_back(std::make_unique<CScript>());
            // The number is taken after the push, giving S1.script, S2.script and so on, so
            // several calls in one test do not overwrite each other's file.
            m_Scripts.back()->LoadFile(m_Folder.Write("S" + std::to_string(m_Scripts.size()) + ".script", text).string());
            const CEntity* pEntity = m_Scripts.back()->GetEntity(szCategory, 0);
            EXPECT_NE(pEntity, nullptr) << text;
            // A reference cannot be null. When the category is not found, the failure is recorded
            // above and this shared empty entity lets the test go on without dereferencing null.
            static const CEntity s_Empty;
            return pEntity != nullptr ? *pEntity : s_Empty;
        }

        // Wraps the text as the body of one pass P in a technique T. The closing brace follows
        // directly, so the last line of the body needs its own line end.
        std::unique_ptr<CTechnique> Technique(const std::string& passBody)
        {
            const CEntity& entity = Parse("technique T\n{\n\tpass P\n\t{\n" + passBody + "\t}\n}\n", "technique");
            // Parse has just pushed its script, so back() is the one the entity belongs to.
            // Reading the technique before parsing, or parsing again in between, would pair the
            // entity with the wrong script.
            return std::unique_ptr<CTechnique>(ReadTechnique(*m_Scripts.back(), entity, m_Context));
        }

        CTempFolder m_Folder;
        KorvaneTest::CRecordingGraphicsDevice m_Device;
        CGraphicsDeviceChildren m_Registry;
        CEngineNode m_Node{CEngineNode::NODE_KIND_OPUS};
        SEffectReadContext m_Context;
        std::vector<std::unique_ptr<CScript>> m_Scripts;

        // Borrowed pointers to registered objects, kept so that tests can compare identity and not
        // just names. They are valid until ReleaseAll and must not be deleted here.
        CBlendState* m_pOpaque = nullptr;
        CBlendState* m_pAdditive = nullptr;
        CDepthStencilState* m_pDepthOff = nullptr;
        CRasterizerState* m_pSolid = nullptr;
        CVertexShader* m_pQuadVS = nullptr;
        CPixelShader* m_pPresentPS = nullptr;
        CPixelShader* m_pOtherPS = nullptr;
        CGeometryShader* m_pExpandGS = nullptr;
        CPipelineState* m_pPipeline = nullptr;
        CPass* m_pPresentPass = nullptr;
    };

    struct SPassCase
    {
        const char* m_szName;
        const char* m_szBody;
        bool m_bVertexShader;     // the pass has Quad_VS
        const char* m_szPixel;    // the pixel shader's name, or null
        // This is the state object from blend_state, a pipeline state or a pass. The BLEND key
        // does not touch it; that key sets m_iBlendMode.
        const char* m_szBlend;    // the blend state's name, or null
        bool m_bGeometry;
        // Codes in the order the script lists the words. "HISTORY, final color" gives 1, 3, 0, so
        // commas and spaces both separate words and case does not matter.
        std::vector<int32_t> m_Reads;
        // Outputs accept a different set of words than inputs. "FINAL, backbuffer" gives only 2
        // here, because FINAL is no output, while BACKBUFFER is skipped when it stands under
        // READS.
        std::vector<int32_t> m_Writes;
        // Additive gives 3 and Accumulate 4. An absent or unknown BLEND gives 1, and so does
        // blend_state = ADDITIVE, which picks a state object and leaves the mode alone.
        int32_t m_iBlendMode;
        const char* m_szMessage;  // expected in the message log, or null for none
    };
}

TEST_F(EffectScripts, TechniquePassesTakeWhatTheirKeysName)
{
    // A pipeline_state key takes over the pass even when its name is unknown: "Nothing" beside
    // Quad_VS ends with no vertex shader. An unknown PASS leaves the single keys as read, so there
    // Quad_VS stays. A known PASS placed after single keys replaces what they set. The default
    // code 0 applies only when READS or WRITES is absent; a list with no known word gives an empty
    // list.
    const SPassCase cases[] = {
        {"pipeline state wins over single keys", "pipeline_state = PRESENT\nblend_state = Additive\npixel_shader = Other_PS\n", true, "Present_PS", "Opaque", false, {0}, {0}, 1, nullptr},
        {"single keys", "vertex_shader = quad_vs\npixel_shader = Other_PS\ngeometry_shader = Expand_GS\nblend_state = ADDITIVE\n", true, "Other_PS", "Additive", true, {0}, {0}, 1, nullptr},
        {"PASS after single keys replaces them", "pixel_shader = Other_PS\nPASS = Present\n", true, "Present_PS", "Opaque", false, {0}, {0}, 1, nullptr},
        {"unknown pipeline state", "pipeline_state = Nothing\nvertex_shader = Quad_VS\n", false, nullptr, nullptr, false, {0}, {0}, 1, "unknown pipeline state \"Nothing\""},
        {"unknown pass", "vertex_shader = Quad_VS\nPASS = Nothing\n", true, nullptr, nullptr, false, {0}, {0}, 1, "unknown pass \"Nothing\""},
        {"unknown shader", "vertex_shader = Missing_VS\npixel_shader = Present_PS\n", false, "Present_PS", nullptr, false, {0}, {0}, 1, "unknown vertex shader \"Missing_VS\""},
        {"no vertex shader", "pixel_shader = Present_PS\n", false, "Present_PS", nullptr, false, {0}, {0}, 1, "no vertex shader, the pass is not drawn"},
        {"reads and writes in list order", "vertex_shader = Quad_VS\nREADS = HISTORY, final color\nWRITES = HISTORY COLOR\n", true, nullptr, nullptr, false, {1, 3, 0}, {1, 0}, 1, nullptr},
        {"unknown words skipped", "vertex_shader = Quad_VS\nREADS = BACKBUFFER\nWRITES = FINAL, backbuffer\n", true, nullptr, nullptr, false, {}, {2}, 1, nullptr},
        {"no known output", "vertex_shader = Quad_VS\nWRITES = FINAL\n", true, nullptr, nullptr, false, {0}, {}, 1, "WRITES names no target"},
        {"blend ignoring case", "vertex_shader = Quad_VS\nBLEND = additive\n", true, nullptr, nullptr, false, {0}, {0}, 3, nullptr},
        {"accumulate", "vertex_shader = Quad_VS\nBLEND = Accumulate\n", true, nullptr, nullptr, false, {0}, {0}, 4, nullptr},
        {"unknown blend gives opaque", "vertex_shader = Quad_VS\nBLEND = Glow\n", true, nullptr, nullptr, false, {0}, {0}, 1, nullptr},
    };
    for (const SPassCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        // Rows without an expected message compare the log with an empty string, so text left by
        // the row before would fail them.
        ClearLastMessage();
        std::unique_ptr<CTechnique> pTechnique = Technique(test.m_szBody);
        // The pass is added even when it has no vertex shader. Such a pass is reported as not
        // drawn, but it keeps its place in the technique.
        ASSERT_EQ(pTechnique->PassCount(), 1u);
        const CTechniquePass* pPass = pTechnique->GetPass(0);
        EXPECT_EQ(pPass->m_pVertexShader, test.m_bVertexShader ? m_pQuadVS : nullptr);
        // The expected shader is looked up by name, and a null name means that none is expected.
        // Rows must use registered names, since an unregistered one would quietly expect null as
        // well.
        EXPECT_EQ(pPass->m_pPixelShader, test.m_szPixel ? m_Registry.FindPixelShader(test.m_szPixel) : nullptr);
        EXPECT_EQ(pPass->m_pBlendState, test.m_szBlend ? m_Registry.FindBlendState(test.m_szBlend) : nullptr);
        EXPECT_EQ(pPass->m_pGeometryShader, test.m_bGeometry ? m_pExpandGS : nullptr);
        EXPECT_EQ(pPass->GetInputCodes(), test.m_Reads);
        EXPECT_EQ(pPass->GetOutputCodes(), test.m_Writes);
        EXPECT_EQ(pPass->GetBlendMode(), test.m_iBlendMode);
        if (test.m_szMessage == nullptr)
            EXPECT_STREQ(GetLastMessage(), "");
        else
            EXPECT_NE(std::string(GetLastMessage()).find(test.m_szMessage), std::string::npos) << GetLastMessage();
    }
}

TEST_F(EffectScripts, PassInputsLinkWithinTheTechniqueEachWithASampler)
{
    const CEntity& entity = Parse(R"(technique Blur
{
	pass First
	{
		vertex_shader = Quad_VS
		input = SCENE
	}
	pass Second
	{
		vertex_shader = Quad_VS
		input = scene
		input = FIRST
	}
	pass Third
	{
		vertex_shader = Quad_VS
		input = Second
		input = Nowhere
	}
}
)", "technique");
    ClearLastMessage();
    std::unique_ptr<CTechnique> pTechnique(ReadTechnique(*m_Scripts.back(), entity, m_Context));
    ASSERT_EQ(pTechnique->PassCount(), 3u);
    // Each pass is also a node of the technique's graph, so the two counts agree.
    EXPECT_EQ(pTechnique->GetNodeCount(), 3u);
    const CTechniquePass* pFirst = pTechnique->GetPass(0);
    const CTechniquePass* pSecond = pTechnique->GetPass(1);
    const CTechniquePass* pThird = pTechnique->GetPass(2);
    // SCENE, in either case, is not a link to another pass and takes no sampler. First therefore
    // has no inputs, and Second, which lists scene and FIRST, has exactly one.
    EXPECT_EQ(pFirst->GetInputNames().GetCount(), 0u);
    EXPECT_EQ(pFirst->GetSamplers().GetCount(), 0u);
    ASSERT_EQ(pSecond->GetInputNodes().GetCount(), 1u);
    // Inputs are stored as graph nodes, so the pass is converted to that base before the addresses
    // are compared.
    EXPECT_EQ(pSecond->GetInputNodes().Get(0), static_cast<const CGraphNode*>(pFirst));
    EXPECT_EQ(pSecond->GetSamplers().GetCount(), 1u);
    // The unknown name Nowhere keeps its place as a null node and still gets a sampler, so inputs
    // and samplers stay in step. Code that walks the input nodes has to allow for null.
    ASSERT_EQ(pThird->GetInputNodes().GetCount(), 2u);
    EXPECT_EQ(pThird->GetInputNodes().Get(1), nullptr) << "an unknown input links nothing";
    EXPECT_EQ(pThird->GetSamplers().GetCount(), 2u);
    EXPECT_NE(std::string(GetLastMessage()).find("Nowhere"), std::string::npos);
    EXPECT_EQ(pTechnique->FindPass("third"), pThird);
}

TEST_F(EffectScripts, PassesAndPipelineStatesAreFiledWithWhatTheyName)
{
    struct SCase
    {
        const char* m_szName;
        const char* m_szScript;
        CPipelineState* m_pExpected;
        // Only the word pingpong gives 1 in these rows. DOUBLE, or no BUFFERING key, gives 0.
        int32_t m_iBuffering;
    };
    const SCase cases[] = {
        {"known state, ping-pong", "PASS A\n{\n\tPIPELINE_STATE = present\n\tBUFFERING = pingpong\n}\n", m_pPipeline, 1},
        {"other buffering", "PASS B\n{\n\tPIPELINE_STATE = Present\n\tBUFFERING = DOUBLE\n}\n", m_pPipeline, 0},
        {"unknown state", "PASS C\n{\n\tPIPELINE_STATE = Nothing\n}\n", nullptr, 0},
        {"no state", "PASS D\n{\n}\n", nullptr, 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        // The reader files the pass in the registry and returns the same pointer, so the test does
        // not delete it. A state name that cannot be resolved still gives a pass, with a null
        // state.
        CPass* pPass = ReadPass(Parse(test.m_szScript, "PASS"), m_Context);
        ASSERT_NE(pPass, nullptr);
        EXPECT_EQ(m_Registry.FindPass(pPass->GetName()), pPass);
        EXPECT_EQ(pPass->GetPipelineState(), test.m_pExpected);
        EXPECT_EQ(pPass->GetBuffering(), test.m_iBuffering);
    }

    CPipelineState* pState = ReadPipelineState(Parse(R"(PIPELINE_STATE Letterbox
{
	BLEND_STATE = additive
	DEPTH_STENCIL_STATE = DepthDisabled
	RASTERIZER_STATE = SolidNone
	VERTEX_SHADER = Quad_VS
	PIXEL_SHADER = Missing_PS
}
)", "PIPELINE_STATE"), m_Context);
    ASSERT_NE(pState, nullptr);
    // The state is filed under the name in its script, Letterbox, and the lookup ignores case.
    EXPECT_EQ(m_Registry.FindPipelineState("LETTERBOX"), pState);
    EXPECT_EQ(pState->m_pBlendState, m_pAdditive);
    EXPECT_EQ(pState->m_pDepthStencilState, m_pDepthOff);
    EXPECT_EQ(pState->m_pRasterizerState, m_pSolid);
    EXPECT_EQ(pState->m_pVertexShader, m_pQuadVS);
    // A key that is absent and a key with an unknown name both leave null. The unknown name also
    // leaves a message, which is how the two can be told apart.
    EXPECT_EQ(pState->m_pGeometryShader, nullptr);
    EXPECT_EQ(pState->m_pPixelShader, nullptr) << "an unknown name leaves a null reference";
    EXPECT_NE(std::string(GetLastMessage()).find("Missing_PS"), std::string::npos);
}

TEST_F(EffectScripts, EffectsReadInlineTechniquesAndTechniqueFilesBesideTheScript)
{
    // A technique file is looked up beside the effect script, in Techniques and then a folder with
    // the effect's name. For the effect Glow in Fx, the key TECHNIQUE = Soft leads to this path.
    m_Folder.Write("Fx\\Techniques\\Glow\\Soft.script", "TECHNIQUE Soft\n{\n\tpass P\n\t{\n\t\tvertex_shader = Quad_VS\n\t}\n}\n");
    m_Folder.Write("Fx\\Techniques\\Glow\\Empty.script", "// no technique here\n");
    // Parse is not used here because it writes to the root of the temporary folder. This script
    // has to lie in Fx, where the technique files can be found relative to it.
    m_Scripts.push_back(std::make_unique<CScript>());
    CScript& script = *m_Scripts.back();
    script.LoadFile(m_Folder.Write("Fx\\Effects.script", R"(effect Glow
{
	technique Inline
	{
		pass P
		{
			pixel_shader = Present_PS
		}
	}
	technique FromFile
	{
		TECHNIQUE = Soft
	}
	technique Broken
	{
		TECHNIQUE = Empty
	}
	technique Escaping
	{
		TECHNIQUE = ..\..\Soft
	}
}
)").string());
    ClearLastMessage();
    std::unique_ptr<CEffect> pEffect(ReadEffect(script, *script.GetEntity("effect"), m_Context));
    ASSERT_EQ(pEffect->GetTechniques().GetCount(), 2u) << "a file without a technique and a refused name add nothing";
    EXPECT_EQ(pEffect->GetTechniques().Get(0)->GetName(), "Inline");
    // The block is called FromFile but is found as Soft, so the technique read from the file
    // stands in the effect and not the block that refers to it.
    ASSERT_NE(pEffect->FindTechnique("soft"), nullptr);
    EXPECT_EQ(pEffect->FindTechnique("soft")->GetPass(0)->m_pVertexShader, m_pQuadVS);
    // No file exists where ..\..\Soft leads, so the count above could not tell a refusal from a
    // failed open. The message shows that the name itself was turned down.
    EXPECT_NE(std::string(GetLastMessage()).find("refused"), std::string::npos);
}

namespace
{
    constexpr const char* FOLDER = "Assets\\Effects\\Present\\";
    // The file key gives a bare name. The compiled shader is the entry letterbox_ps.cso in the
    // same Shaders folder of the package.
    const std::string PS_SCRIPT = "pixel_shader Letterbox_PS\n{\n\tfile = letterbox_ps\n}\n";
}

TEST_F(EffectScripts, SetsReadTheirFilesFromTheEffectFolderInPropertyOrder)
{
    // Sets find their effect by name under the node, so it has to be there before the first set is
    // read. The node releases it in TearDown.
    m_Node.AddEffect(MakeEffect("Present", "Present", false));
    // These entries form a chain: the technique names a pass, the pass a pipeline state, and that
    // state a pixel shader. Sets name files, while keys inside the files name objects. The pass
    // shows the difference, as its file is Letterbox.script but the technique refers to
    // LetterboxPass.
    const PakEntries entries = {
        {std::string(FOLDER) + "Shaders\\Letterbox.script", PS_SCRIPT},
        {std::string(FOLDER) + "Shaders\\letterbox_ps.cso", U32(2) + "PS"},
        {std::string(FOLDER) + "PipelineStates\\Letterbox.script",
         "PIPELINE_STATE Letterbox\n{\n\tVERTEX_SHADER = Quad_VS\n\tPIXEL_SHADER = Letterbox_PS\n\tBLEND_STATE = Opaque\n}\n"},
        {std::string(FOLDER) + "Passes\\Letterbox.script", "PASS LetterboxPass\n{\n\tPIPELINE_STATE = Letterbox\n}\n"},
        {std::string(FOLDER) + "Techniques\\PresentLetterbox.script",
         "TECHNIQUE PresentLetterbox\n{\n\tpass P\n\t{\n\t\tPASS = LetterboxPass\n\t\tWRITES = BACKBUFFER\n\t}\n}\n"},
        {std::string(FOLDER) + "Techniques\\Other.script", "TECHNIQUE Other\n{\n}\n"},
    };
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(m_Folder.Write("Sets.dat", MakePackage(entries)).string()));
    m_Context.m_pPakReader = &pak;

    const CEntity& manifest = Parse(R"(ASSETS Sets
{
	SHADER_SET S
	{
		EFFECT = present
		SHADER = Letterbox
	}
	PIPELINE_STATE_SET P
	{
		EFFECT = Present
		PIPELINE_STATE = Letterbox
		PIPELINE_STATE = Missing
	}
	PASS_SET Q
	{
		EFFECT = Present
		PASS = Letterbox
	}
	TECHNIQUE_SET T
	{
		EFFECT = Present
		TECHNIQUE = Other
		TECHNIQUE = PresentLetterbox
	}
	TECHNIQUE_SET U
	{
		EFFECT = Absent
		TECHNIQUE = Other
	}
}
)", "ASSETS");
    // Collected in manifest order, so that index 0 is the shader set and index 4 the set with the
    // absent effect.
    std::vector<const CEntity*> sets;
    for (uint32_t i = 0; i < manifest.GetChildEntityCount(); ++i)
        sets.push_back(manifest.GetChildEntityAt(i));
    ASSERT_EQ(sets.size(), 5u);
    // Each call returns how many objects it made. The order matters: the pipeline state looks up
    // the shader made here, the pass looks up that state, and the technique looks up the pass.
    // Read earlier, a set would find its names unknown.
    EXPECT_EQ(ReadShaderSet(*sets[0], m_Context), 1u);
    EXPECT_EQ(ReadPipelineStateSet(*sets[1], m_Context), 1u) << "a missing file makes nothing";
    EXPECT_EQ(ReadPassSet(*sets[2], m_Context), 1u);
    // Other has no passes but still counts as a technique, so both names add one.
    EXPECT_EQ(ReadTechniqueSet(*sets[3], m_Context), 2u);
    ClearLastMessage();
    EXPECT_EQ(ReadTechniqueSet(*sets[4], m_Context), 0u);
    EXPECT_NE(std::string(GetLastMessage()).find("unknown effect \"Absent\""), std::string::npos);

    CEffect* pEffect = dynamic_cast<CEffect*>(m_Node.FindEffect("PRESENT"));
    ASSERT_NE(pEffect, nullptr);
    ASSERT_EQ(pEffect->GetTechniques().GetCount(), 2u);
    // The manifest lists Other first while the package stores PresentLetterbox first, so this
    // shows that the order comes from the set's properties.
    EXPECT_EQ(pEffect->GetTechniques().Get(0)->GetName(), "Other");
    const CTechnique* pLetterbox = pEffect->FindTechnique("PresentLetterbox");
    ASSERT_NE(pLetterbox, nullptr);
    const CTechniquePass* pPass = pLetterbox->GetPass(0);
    ASSERT_NE(pPass, nullptr);
    // The technique pass remembers the pass it was built from and also takes over the contents of
    // its state. LetterboxPass leads to the state Letterbox, which gives Quad_VS, Letterbox_PS and
    // Opaque.
    EXPECT_EQ(pPass->GetPass(), m_Registry.FindPass("LetterboxPass"));
    EXPECT_EQ(pPass->m_pVertexShader, m_pQuadVS);
    ASSERT_NE(pPass->m_pPixelShader, nullptr);
    EXPECT_EQ(pPass->m_pPixelShader, m_Registry.FindPixelShader("Letterbox_PS"));
    EXPECT_EQ(pPass->m_pBlendState, m_pOpaque);
    EXPECT_EQ(pPass->GetOutputCodes(), (std::vector<int32_t>{2}));
}

TEST_F(EffectScripts, LooseSetNamesThatWouldLeaveTheEffectFolderAreRefused)
{
    m_Node.AddEffect(MakeEffect("Present", "Present", false));
    // Here the effect's own folder climbs out of Effects, so a harmless file name such as Good
    // must be refused as well.
    m_Node.AddEffect(MakeEffect("Escape", "..\\Other", false));
    m_Context.m_strLooseAssetsFolder = m_Folder.Get().string() + "/";
    // Loose files lie under Effects, the effect's folder and then Passes. Only the plain row leads
    // to this one.
    m_Folder.Write("Effects\\Present\\Passes\\Good.script", "PASS Good\n{\n}\n");
    struct SCase
    {
        const char* m_szName;
        const char* m_szSet;
        uint32_t m_uiMade;
    };
    const SCase cases[] = {
        {"plain name", "PASS_SET S\n{\n\tEFFECT = Present\n\tPASS = Good\n}\n", 1},
        {"parent folder", "PASS_SET S\n{\n\tEFFECT = Present\n\tPASS = ..\\..\\Good\n}\n", 0},
        {"absolute", "PASS_SET S\n{\n\tEFFECT = Present\n\tPASS = /etc/Good\n}\n", 0},
        {"drive", "PASS_SET S\n{\n\tEFFECT = Present\n\tPASS = C:Good\n}\n", 0},
        {"effect folder leaves Effects", "PASS_SET S\n{\n\tEFFECT = Escape\n\tPASS = Good\n}\n", 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        ClearLastMessage();
        // A count of zero could also mean that the file was not found. The rows expecting zero
        // therefore look for the refusal in the log too.
        EXPECT_EQ(ReadPassSet(Parse(test.m_szSet, "PASS_SET"), m_Context), test.m_uiMade);
        if (test.m_uiMade == 0)
            EXPECT_NE(std::string(GetLastMessage()).find("refused"), std::string::npos) << GetLastMessage();
    }
}

TEST(EffectFactory, ManifestEffectChildrenBecomeEffectsWithTheirFolderAndFlag)
{
    // The factory is set globally and has to be in place before the manifest is read, since the
    // reader calls it for each EFFECT child.
    SetEffectFactory([](const std::string& strName, const std::string& strFolder, bool bPassStates) -> CAsset* {
        return MakeEffect(strName, strFolder, bPassStates);
    });
    CTempFolder folder;
    CScript script;
    script.LoadFile(folder.Write("M.script", "ASSETS M\n{\n\tEFFECT Present\n\t{\n\t\tFOLDER = Present\n\t}\n\tEFFECT Post\n\t{\n\t\tFOLDER = Post\n\t\tPASS_STATES = TRUE\n\t}\n}\n").string());
    CEngineNode node(CEngineNode::NODE_KIND_OPUS);
    node.SetName("Opus");
    ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, nullptr);
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and
    // would otherwise keep this factory installed for later tests.
    SetEffectFactory(nullptr);

    const CEffect* pPresent = dynamic_cast<const CEffect*>(node.FindEffect("present"));
    const CEffect* pPost = dynamic_cast<const CEffect*>(node.FindEffect("Post"));
    ASSERT_NE(pPresent, nullptr);
    ASSERT_NE(pPost, nullptr);
    EXPECT_EQ(pPresent->GetFolder(), "Present");
    // Present has no PASS_STATES key, so an absent flag reads as false.
    EXPECT_FALSE(pPresent->GetPassStates());
    EXPECT_TRUE(pPost->GetPassStates());
    node.Release();
}

TEST(SceneTextures, NothingIsFoundWhileNoSceneIsCurrent)
{
    // With no scene to search the lookup answers null, so callers have to check the result.
    EXPECT_EQ(FindCurrentSceneTexture("CANVAS"), nullptr);
}
