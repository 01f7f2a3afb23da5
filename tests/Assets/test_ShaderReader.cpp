/*
 * These tests build shader packages in memory, write them to a temporary folder and read them back
 * through the shader reader. Small helpers encode the two binary blobs a vertex shader needs, its
 * bytecode and its input layout, and a capturing device shows what reached the graphics layer.
 * Script tests follow the path from package entry to device call to registry, including how one
 * bad blob affects the other shader. Blob tests call the two blob readers directly with a pointer
 * and a size. A script test has to open a package first, because the read context starts without a
 * reader.
 */
#include "Assets/kv_ShaderReader.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_InputLayout.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderBytecode.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Scene/kv_VariableType.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;
using AssetLoadingTest::MakePackage;
using AssetLoadingTest::PakEntries;
using AssetLoadingTest::U32;

namespace
{
    // A compiled shader blob is a 32-bit byte count followed by that many bytes: Cso("VSBYTES") is
    // the number 7 and seven characters, 11 bytes in all.
    std::string Cso(const std::string& bytecode) { return U32(static_cast<uint32_t>(bytecode.size())) + bytecode; }

    // The fields stand in the order in which ElementRecord writes them, so the brace lists in the
    // tests read like the record itself.
    struct SElement
    {
        std::string m_Name;
        uint32_t m_uiIndex, m_uiFormat, m_uiSlot, m_uiOffset, m_uiClass, m_uiStep;
    };

    // The name is stored with its length in front and no terminator, followed by six 32-bit words.
    // POSITION takes 4 + 8 + 24 = 36 bytes.
    std::string ElementRecord(const SElement& e)
    {
        return U32(static_cast<uint32_t>(e.m_Name.size())) + e.m_Name + U32(e.m_uiIndex) + U32(e.m_uiFormat) + U32(e.m_uiSlot) +
               U32(e.m_uiOffset) + U32(e.m_uiClass) + U32(e.m_uiStep);
    }

    // The element count comes first and the records follow without padding. Records vary in length
    // with their names, so a reader has to walk them in turn.
    std::string Il(const std::vector<SElement>& elements)
    {
        std::string bytes = U32(static_cast<uint32_t>(elements.size()));
        for (const SElement& e : elements)
            bytes += ElementRecord(e);
        return bytes;
    }

    // POSITION is three floats, 12 bytes, which is why TEXCOORD starts at byte 12.
    const std::vector<SElement> QUAD_ELEMENTS = {{"POSITION", 0, 6, 0, 0, 0, 0}, {"TEXCOORD", 0, 16, 0, 12, 0, 0}};

    // Keeps what the device was handed; can refuse to make shaders.
    class CCapturingDevice : public KorvaneTest::CRecordingGraphicsDevice
    {
    public:
        // The bytes are kept before the refusal is decided, so a test can see what arrived even
        // when null is returned. A refused call does not reach the base class.
        CShader* CreateShader(const SShaderBytecode& bytecode, int32_t iStage) override
        {
            m_LastBytecode = bytecode.m_Bytes;
            return m_bRefuse ? nullptr : CRecordingGraphicsDevice::CreateShader(bytecode, iStage);
        }
        CVertexShader* CreateVertexShader(const SShaderBytecode& bytecode, const std::vector<SInputElementDesc>& elements) override
        {
            m_LastBytecode = bytecode.m_Bytes;
            m_LastElements = elements;
            return m_bRefuse ? nullptr : CRecordingGraphicsDevice::CreateVertexShader(bytecode, elements);
        }

        // While this is set, both overrides return null, as a device that fails to create a shader
        // would.
        bool m_bRefuse = false;
        // Overwritten by the next creation of either kind, so a test that wants the vertex
        // bytecode has to read the vertex shader last or alone.
        std::vector<uint8_t> m_LastBytecode;
        std::vector<SInputElementDesc> m_LastElements;
    };

    // Ends in a separator because entry names are appended to it directly.
    constexpr const char* SHADER_FOLDER = "Assets\\Effects\\Present\\Shaders\\";
    constexpr const char* SCRIPT_KEY = "Assets\\Effects\\Present\\Shaders\\Present.script";

    // Several tests rest on details of this script: the pixel shader stands first, keywords and
    // file names mix upper and lower case, and some entries lack REGISTER, TYPE, SEMANTIC or
    // PROPERTY so that the defaults can be checked.
    const char* const PRESENT_SCRIPT = R"(
pixel_shader Present_PS
{
	file = present_ps
	version = 4_0
	SHADER_RESOURCE Canvas
	{
		REGISTER = 1
	}
}
vertex_shader Present_VS
{
	file = Present_VS
	version = 4_0
	CBUFFER PerFrame
	{
		REGISTER = 2
		VARIABLE World
		{
			TYPE = FLOAT4X4
			SEMANTIC = World
		}
		VARIABLE ViewProjection
		{
			TYPE = float4x4
		}
		VARIABLE Tint
		{
			TYPE = FLOAT4
			PROPERTY = Effect.Tint
		}
	}
	CBUFFER Second
	{
		VARIABLE Plain
		{
		}
	}
}
)";

    class ShaderScript : public ::testing::Test
    {
    protected:
        // ASSERT_TRUE in a helper returns from the helper alone. If the package does not open, the
        // context's reader stays as it was and the calling test goes on.
        void Open(const PakEntries& entries)
        {
            ASSERT_TRUE(m_Pak.OpenPackage(m_Folder.Write("Shaders.dat", MakePackage(entries)).string()));
            m_Context.m_pPakReader = &m_Pak;
        }

        // The blob keys are lower case although the script says Present_VS, so a read succeeds
        // only if the reader finds the entry despite the difference.
        PakEntries GoodEntries() const
        {
            return {{SCRIPT_KEY, PRESENT_SCRIPT},
                    {std::string(SHADER_FOLDER) + "present_vs.cso", Cso("VSBYTES")},
                    {std::string(SHADER_FOLDER) + "present_vs.il", Il(QUAD_ELEMENTS)},
                    {std::string(SHADER_FOLDER) + "present_ps.cso", Cso("PIXEL-BYTECODE")}};
        }

        // Runs before the fixture's members are destroyed, so the registry is emptied while the
        // device still exists.
        void TearDown() override { m_Registry.ReleaseAll(); }

        CTempFolder m_Folder;
        CCapturingDevice m_Device;
        CGraphicsDeviceChildren m_Registry;
        CPakReader m_Pak;
        // The package reader stays null until Open sets it; one test relies on that null for a
        // script outside a package.
        SShaderReadContext m_Context{&m_Device, &m_Registry, nullptr, SHADER_FOLDER};
    };
}

TEST_F(ShaderScript, MakesAndFilesEveryShaderWithItsDescription)
{
    Open(GoodEntries());
    ClearLastMessage();
    EXPECT_EQ(LoadShaderScript(SCRIPT_KEY, m_Context), 2u);
    EXPECT_STREQ(GetLastMessage(), "");

    // The script calls it Present_VS, so this lookup ignores case, as does the one for "canvas"
    // below.
    CVertexShader* pVertex = m_Registry.FindVertexShader("present_vs");
    ASSERT_NE(pVertex, nullptr);
    EXPECT_NE(pVertex->GetInputLayout(), nullptr);
    ASSERT_EQ(pVertex->GetConstantBufferCount(), 2u);
    const SPipelineStageConstantBuffer* pPerFrame = pVertex->GetConstantBuffer(0);
    // Two 4x4 float matrices of 64 bytes and one four-float vector of 16: 64 + 64 + 16 = 144.
    EXPECT_EQ(pPerFrame->GetByteSize(), 144u);
    ASSERT_NE(pPerFrame->GetBufferGPU(), nullptr);
    EXPECT_EQ(pPerFrame->GetBufferGPU()->GetDesc().m_uiByteWidth, 144u) << "the tight sum; the back end rounds";
    EXPECT_EQ(pPerFrame->GetBufferGPU()->GetRegister(), 2u);
    EXPECT_EQ(pPerFrame->GetBufferGPU()->GetName(), "PerFrame");
    ASSERT_NE(pPerFrame->GetBufferCPU(), nullptr);
    // The copy in memory has the same size as the device buffer.
    EXPECT_EQ(pPerFrame->GetBufferCPU()->GetSize(), 144u);
    ASSERT_EQ(pPerFrame->GetVariableCount(), 3u);
    EXPECT_EQ(pPerFrame->GetVariables()[0].GetSemantic(), SEMANTIC_WORLD);
    EXPECT_EQ(pPerFrame->GetVariables()[1].GetType(), VARIABLE_TYPE_FLOAT4X4);
    EXPECT_EQ(pPerFrame->GetVariables()[1].GetSemantic(), SEMANTIC_NONE);
    EXPECT_EQ(pPerFrame->GetVariables()[1].GetProperty(), "");
    EXPECT_EQ(pPerFrame->GetVariables()[2].GetProperty(), "Effect.Tint");
    // A variable without TYPE: type 0, no bytes, a buffer of width 0 and register 0.
    const SPipelineStageConstantBuffer* pSecond = pVertex->GetConstantBuffer(1);
    EXPECT_EQ(pSecond->GetVariables()[0].GetType(), VARIABLE_TYPE_NONE);
    EXPECT_EQ(pSecond->GetByteSize(), 0u);
    EXPECT_EQ(pSecond->GetBufferGPU()->GetRegister(), 0u);

    CPixelShader* pPixel = m_Registry.FindPixelShader("Present_PS");
    ASSERT_NE(pPixel, nullptr);
    ASSERT_NE(pPixel->FindShaderResource("canvas"), nullptr);
    EXPECT_EQ(pPixel->FindShaderResource("canvas")->GetRegister(), 1);
}

TEST_F(ShaderScript, BytecodeAndElementsReachTheDeviceUnchangedFromLowerCasedKeys)
{
    Open(GoodEntries());
    CScript script;
    // The file name is in capitals while the package key is in lower case. The script needs no
    // version and no constant buffers to be read.
    script.LoadFile(m_Folder.Write("VS.script", "vertex_shader V\n{\n\tfile = PRESENT_VS\n}\n").string());
    ASSERT_NE(ReadVertexShader(*script.GetEntity("vertex_shader"), m_Context), nullptr);
    EXPECT_EQ(std::string(m_Device.m_LastBytecode.begin(), m_Device.m_LastBytecode.end()), "VSBYTES");
    ASSERT_EQ(m_Device.m_LastElements.size(), 2u);
    EXPECT_EQ(m_Device.m_LastElements[1].m_SemanticName, "TEXCOORD");
    EXPECT_EQ(m_Device.m_LastElements[1].m_uiFormat, 16u);
    EXPECT_EQ(m_Device.m_LastElements[1].m_uiAlignedByteOffset, 12u);
    EXPECT_EQ(m_Device.m_LastElements[0].m_uiFormat, 6u);
}

TEST_F(ShaderScript, ShadersAreReadVertexFirstThenGeometryThenPixel)
{
    Open(GoodEntries());
    m_Device.ClearCalls();
    LoadShaderScript(SCRIPT_KEY, m_Context);
    // The expected entries carry sizes that can be checked by hand: VSBYTES has 7 bytes and the
    // quad layout 2 elements, and PIXEL-BYTECODE has 14 bytes.
    std::vector<std::string> creations;
    // rfind with position 0 tests whether the call begins with "Create". The second condition
    // drops creations that do not mention a shader, such as those for constant buffers.
    for (const std::string& call : m_Device.GetCalls())
        if (call.rfind("Create", 0) == 0 && call.find("Shader") != std::string::npos)
            creations.push_back(call);
    // The pixel shader comes first in the file.
    EXPECT_EQ(creations, (std::vector<std::string>{"CreateVertexShader 7 2", "CreateShader 14 4"}));
}

namespace
{
    // One row per kind of damage. The blobs are raw entry contents, and the message is a fragment
    // to be found in the log rather than the full text.
    struct SBrokenCase
    {
        const char* m_szName;
        std::string m_VertexCso; // empty: no entry
        std::string m_VertexIl;  // empty: no entry
        const char* m_szMessage; // expected in the message log
    };
}

TEST_F(ShaderScript, AMissingOrDamagedBlobSkipsThatShaderOnly)
{
    // Claims 100 bytes but carries 7.
    const std::string tooLong = U32(100) + "VSBYTES";
    // Each row breaks one rule of the blob formats. The cut layout still says 2 elements, but its
    // 40 bytes are the count (4) and the POSITION record (36), so nothing is left for the second.
    // The count of 3 is followed by one record, and the name length 0x7FFFFFFF by eight
    // characters. The three-byte row passes its length explicitly because the text holds zero
    // bytes. The last two rows are well formed, but an element lies outside what its slot
    // provides.
    const SBrokenCase cases[] = {
        {"no .cso entry", "", Il(QUAD_ELEMENTS), "no compiled shader"},
        {"no .il entry", Cso("VSBYTES"), "", "no input layout"},
        {"empty .cso entry", std::string(), Il(QUAD_ELEMENTS), "damaged (no length)"},
        {"length past the entry", tooLong, Il(QUAD_ELEMENTS), "damaged"},
        {"zero length", U32(0), Il(QUAD_ELEMENTS), "damaged"},
        {"three bytes", std::string("\x01\x00\x00", 3), Il(QUAD_ELEMENTS), "damaged"},
        {"element count past the entry", Cso("VSBYTES"), U32(3) + ElementRecord(QUAD_ELEMENTS[0]), "damaged"},
        {"huge element count", Cso("VSBYTES"), U32(0xFFFFFFFFu), "damaged"},
        {"name length past the entry", Cso("VSBYTES"), U32(1) + U32(0x7FFFFFFFu) + "POSITION", "damaged"},
        {"record cut short", Cso("VSBYTES"), Il(QUAD_ELEMENTS).substr(0, 40), "damaged"},
        // Wine's driver reads past its stream slots for an element on slot 16 or more.
        {"element on slot 31", Cso("VSBYTES"), Il({{"POSITION", 0, 6, 31, 0, 0, 0}}),
         "input layout Assets\\Effects\\Present\\Shaders\\present_vs.il is damaged (element POSITION is on input slot 31"},
        {"offset past the stride", Cso("VSBYTES"), Il({{"POSITION", 0, 6, 0, 0, 0, 0}, {"TEXCOORD", 0, 16, 0, 4096, 0, 0}}),
         "present_vs.il is damaged (element TEXCOORD at byte 4096 of slot 0 runs past its 36-byte stride)"},
    };
    for (const SBrokenCase& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        PakEntries entries = {{SCRIPT_KEY, PRESENT_SCRIPT}};
        // An empty string normally means that the entry is left out. The "empty .cso entry" row
        // needs an entry of zero bytes instead, which is reported with a different message, so it
        // is picked out by name.
        if (!test.m_VertexCso.empty() || std::string(test.m_szName) == "empty .cso entry")
            entries.push_back({std::string(SHADER_FOLDER) + "present_vs.cso", test.m_VertexCso});
        // Bytes right after the blob that a reader running past it would take.
        entries.push_back({"Assets\\Other.bin", std::string(200, 'X')});
        if (!test.m_VertexIl.empty())
            entries.push_back({std::string(SHADER_FOLDER) + "present_vs.il", test.m_VertexIl});
        // The pixel shader's blob is good in every row, which is what makes the count of 1 below
        // meaningful.
        entries.push_back({std::string(SHADER_FOLDER) + "present_ps.cso", Cso("PIXEL-BYTECODE")});
        CPakReader pak;
        // The pointer difference is the row's index, so the first package is Broken0.dat and no
        // row writes over another's file.
        ASSERT_TRUE(pak.OpenPackage(m_Folder.Write(std::string("Broken") + std::to_string(&test - cases) + ".dat", MakePackage(entries)).string()));
        m_Context.m_pPakReader = &pak;

        // The message of the skipped vertex shader is the one before the pixel
        // shader's read, so read the vertex shader alone.
        CScript script;
        script.LoadFile(m_Folder.Write("Broken.script", PRESENT_SCRIPT).string());
        ClearLastMessage();
        EXPECT_EQ(ReadVertexShader(*script.GetEntity("vertex_shader"), m_Context), nullptr);
        EXPECT_NE(std::string(GetLastMessage()).find(test.m_szMessage), std::string::npos) << GetLastMessage();
        // The message has to name the shader as well as the problem, so that the log shows which
        // one was skipped.
        EXPECT_NE(std::string(GetLastMessage()).find("Present_VS"), std::string::npos);

        // This reads the same script once more, now with both shaders: the vertex shader fails
        // again and the pixel shader is made and filed.
        EXPECT_EQ(ReadShaderScript(script, m_Context), 1u) << "the pixel shader still loads";
        EXPECT_EQ(m_Registry.FindVertexShader("Present_VS"), nullptr);
        EXPECT_NE(m_Registry.FindPixelShader("Present_PS"), nullptr);
        // Without this the pixel shader of an earlier row would still be found in the next one and
        // could hide a failure.
        m_Registry.ReleaseAll();
        // The reader is local to the loop body, so the context must not keep its address past this
        // point.
        m_Context.m_pPakReader = nullptr;
    }
}

TEST_F(ShaderScript, AShaderTheDeviceCannotMakeIsNotFiled)
{
    Open(GoodEntries());
    // Both shaders have good blobs here, so the count of 0 comes from the device's refusal alone.
    m_Device.m_bRefuse = true;
    ClearLastMessage();
    EXPECT_EQ(LoadShaderScript(SCRIPT_KEY, m_Context), 0u);
    EXPECT_NE(std::string(GetLastMessage()).find("could not make"), std::string::npos);
    EXPECT_TRUE(m_Registry.GetVertexShaders().IsEmpty());
    EXPECT_TRUE(m_Registry.GetPixelShaders().IsEmpty());
}

TEST_F(ShaderScript, AnEmptyInputLayoutGivesAVertexShaderWithAnEmptyLayout)
{
    // Il({}) is a valid blob holding just the count 0, unlike a bytecode length of 0, which counts
    // as damage. The package has no pixel blob, so the vertex shader is looked up by name instead
    // of checking the returned count.
    Open({{SCRIPT_KEY, PRESENT_SCRIPT},
          {std::string(SHADER_FOLDER) + "present_vs.cso", Cso("VS")},
          {std::string(SHADER_FOLDER) + "present_vs.il", Il({})}});
    LoadShaderScript(SCRIPT_KEY, m_Context);
    // Checked first, because the captured element list would also be empty if the device had not
    // been called.
    ASSERT_NE(m_Registry.FindVertexShader("Present_VS"), nullptr);
    EXPECT_TRUE(m_Device.m_LastElements.empty());
}

TEST_F(ShaderScript, LooseScriptsAndAMissingScriptMakeNoShaders)
{
    // The file exists on disk with a good script, so the 0 below comes from where it lies and not
    // from its contents.
    const auto path = m_Folder.Write("Loose\\Present.script", PRESENT_SCRIPT);
    ClearLastMessage();
    EXPECT_EQ(LoadShaderScript(path.string(), m_Context), 0u);
    EXPECT_NE(std::string(GetLastMessage()).find("content package only"), std::string::npos);
    Open(GoodEntries());
    EXPECT_EQ(LoadShaderScript("Assets\\Effects\\Present\\Shaders\\Missing.script", m_Context), 0u);
    EXPECT_TRUE(m_Registry.GetVertexShaders().IsEmpty());
    EXPECT_TRUE(m_Registry.GetPixelShaders().IsEmpty());
}

TEST(ShaderBlobs, GoodBlobsReadExactlyTheirBytes)
{
    std::string strError;
    SShaderBytecode bytecode;
    // The blob says 3 bytes and the entry is longer. The rest is ignored, so extra bytes at the
    // end are not an error.
    const std::string cso = Cso("abc") + "trailing";
    ASSERT_TRUE(ReadShaderBytecodeBlob(reinterpret_cast<const uint8_t*>(cso.data()), cso.size(), bytecode, strError));
    EXPECT_EQ(std::string(bytecode.m_Bytes.begin(), bytecode.m_Bytes.end()), "abc");

    std::vector<SInputElementDesc> elements;
    // Format 28, offset 16 and step rate 3 differ from one another, so a mix-up among these fields
    // would show.
    const std::string il = Il({{"COLOR", 1, 28, 1, 16, 1, 3}});
    ASSERT_TRUE(ReadInputLayoutBlob(reinterpret_cast<const uint8_t*>(il.data()), il.size(), elements, strError));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].m_SemanticName, "COLOR");
    EXPECT_EQ(elements[0].m_uiSemanticIndex, 1u);
    EXPECT_EQ(elements[0].m_uiFormat, 28u);
    EXPECT_EQ(elements[0].m_uiInputSlot, 1u);
    EXPECT_EQ(elements[0].m_uiAlignedByteOffset, 16u);
    EXPECT_EQ(elements[0].m_uiInputSlotClass, 1u);
    EXPECT_EQ(elements[0].m_uiInstanceDataStepRate, 3u);

    // Null data reads as no bytes.
    EXPECT_FALSE(ReadShaderBytecodeBlob(nullptr, 12, bytecode, strError));
    EXPECT_FALSE(ReadInputLayoutBlob(nullptr, 12, elements, strError));
    // The list still held COLOR from the read above, so a failed read has to clear its output.
    EXPECT_TRUE(elements.empty());
}

namespace
{
    // m_bRead says whether the blob should be accepted; the name is turned into the test's name
    // further down.
    struct SPlacementCase
    {
        const char* m_szName;
        std::vector<SElement> m_Elements;
        bool m_bRead;
    };

    // Direct3D's value for an element placed straight after the previous one in its slot. In the
    // last appended row, elements of 16 bytes lie at 0, 16 and 32 and end at 48, past the 40 bytes
    // of an instance. In the first one slot 1 has no earlier element, so the placement starts at
    // 0.
    constexpr uint32_t APPEND = 0xFFFFFFFFu;
    // Formats: 6 three floats, 2 four floats, 16 two floats, 28 a packed colour, 41 one float.
    const SPlacementCase PLACEMENT_CASES[] = {
        {"the particle shader's elements", {{"POSITION", 0, 6, 0, 0, 0, 0}, {"NORMAL", 0, 6, 0, 12, 0, 0}, {"TEXCOORD", 1, 6, 1, 0, 1, 1},
                                            {"TEXCOORD", 2, 2, 1, 12, 1, 1}, {"TEXCOORD", 3, 6, 1, 28, 1, 1}}, true},
        {"appended elements", {{"POSITION", 0, 6, 0, 0, 0, 0}, {"COLOR", 0, 28, 0, 12, 0, 0}, {"TEXCOORD", 4, 16, 1, APPEND, 1, 1}}, true},
        {"slot 1 is the last bound", {{"TEXCOORD", 0, 41, 1, 0, 1, 1}}, true},
        {"slot 2", {{"TEXCOORD", 0, 41, 2, 0, 1, 1}}, false},
        {"slot 16", {{"TEXCOORD", 0, 41, 16, 0, 1, 1}}, false},
        {"slot 31 after a good element", {{"POSITION", 0, 6, 0, 0, 0, 0}, {"TEXCOORD", 0, 41, 31, 0, 1, 1}}, false},
        {"ending at the largest vertex", {{"TEXCOORD", 0, 16, 0, 28, 0, 0}}, true},
        {"ending a byte past the largest vertex", {{"TEXCOORD", 0, 16, 0, 29, 0, 0}}, false},
        {"starting at the largest vertex's end", {{"TEXCOORD", 0, 41, 0, 36, 0, 0}}, false},
        {"ending at the instance's end", {{"TEXCOORD", 0, 6, 1, 28, 1, 1}}, true},
        {"ending a byte past the instance", {{"TEXCOORD", 0, 6, 1, 29, 1, 1}}, false},
        {"appended past the instance", {{"TEXCOORD", 0, 2, 1, 0, 1, 1}, {"TEXCOORD", 1, 2, 1, APPEND, 1, 1},
                                        {"TEXCOORD", 2, 2, 1, APPEND, 1, 1}}, false},
        {"an offset near 2^32", {{"TEXCOORD", 0, 2, 0, 0xFFFFFFF0u, 0, 0}}, false},
    };

    class InputLayoutPlacement : public ::testing::TestWithParam<SPlacementCase>
    {
    };
}

// The engine binds the vertices in slot 0 and the particle instances in slot 1: an element elsewhere, or past the
// largest record its slot carries, is refused when the blob is read.
TEST_P(InputLayoutPlacement, ElementsLieInTheBoundStreams)
{
    // The limits are 36 bytes in slot 0 and 40 in slot 1. Two floats at 28 end at 36 and pass,
    // while at 29 they end at 37 and fail; three floats in slot 1 pass at 28 and fail at 29. The
    // offset 0xFFFFFFF0 plus 16 would wrap to 0 in 32 bits, so the end has to be compared without
    // that wrap.
    const SPlacementCase& row = GetParam();
    const std::string il = Il(row.m_Elements);
    std::vector<SInputElementDesc> elements;
    std::string strError;
    EXPECT_EQ(ReadInputLayoutBlob(reinterpret_cast<const uint8_t*>(il.data()), il.size(), elements, strError), row.m_bRead) << strError;
    // A refused blob leaves no elements, even when the bad one follows a good one, as in the row
    // with slot 31.
    EXPECT_EQ(elements.size(), row.m_bRead ? row.m_Elements.size() : 0u);
    EXPECT_EQ(strError.empty(), row.m_bRead) << strError;
}

INSTANTIATE_TEST_SUITE_P(Blobs, InputLayoutPlacement, ::testing::ValuesIn(PLACEMENT_CASES),
                         [](const ::testing::TestParamInfo<SPlacementCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in parameter
                             // names, so other characters are replaced: "an offset near 2^32"
                             // becomes an_offset_near_2_32.
                             std::string strName;
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.m_szName; *p != '\0'; ++p)
                                 strName += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return strName;
                         });
