/*
 * Loads build-compiled shader blobs into a real Direct3D 11 device and checks creation of shaders,
 * input layouts and constant buffers, binding per stage, and the texels a draw leaves behind. The
 * blobs start with a 32-bit length or count, and the loaders compare it with the real file size,
 * so a damaged blob fails the fixture's setup instead of a later draw. Two tests share one drawing
 * routine: one passes it objects created straight from the bytecode, the other objects found in a
 * registry after a shader script was read from a package. Wrappers are released before the
 * device's native objects are.
 */
#include "Application/kv_Viewport.h"
#include "Assets/kv_ShaderReader.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_PakWriter.h"
#include "Core/kv_Message.h"
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_InputLayoutDx11.h"
#include "Graphics/Dx11/kv_ShaderDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/kv_ConstantBuffer.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_InputLayout.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_ShaderBytecode.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_VertexBufferManipulator.h"
#include "Graphics/kv_VertexFormat.h"
#include "Graphics/kv_View.h"
#include "kv_Dx11TestSupport.h"
#include "support/kv_TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // The build compiles tests/Graphics/Dx11/Shaders into the build tree; under Wine the build machine's root is Z:.
    std::string CompiledShaderPath(const std::string& file)
    {
        // With a binary directory of /build, "fullscreenvs.cso" becomes
        // Z:\build\tests\shaders\fullscreenvs.cso.
        std::string strPath = std::string("Z:") + KV_BINARY_DIR + "/tests/shaders/" + file;
        for (char& c : strPath)
            if (c == '/')
                c = '\\';
        return strPath;
    }

    // A file that cannot be opened gives an empty vector, because the iterator of a failed stream
    // equals the end iterator at once. Callers therefore see a missing file as a blob too short
    // for its prefix. Binary mode keeps Windows from translating line ends inside the bytecode.
    std::vector<uint8_t> ReadFileBytes(const std::string& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t uiOffset)
    {
        uint32_t uiValue = 0;
        // A read that would pass the end gives 0, so callers must check the blob's size to tell a
        // stored zero from a truncated file. The memcpy allows offsets that are not multiples of
        // four, which occur after names of odd length.
        if (uiOffset + 4 <= bytes.size())
            std::memcpy(&uiValue, bytes.data() + uiOffset, 4);
        return uiValue;
    }

    // The bytecode of a .cso blob (its length first); empty when the blob is not whole.
    SShaderBytecode LoadBytecode(const std::string& file)
    {
        const std::vector<uint8_t> blob = ReadFileBytes(CompiledShaderPath(file));
        SShaderBytecode bytecode;
        const uint32_t uiLength = ReadU32(blob, 0);
        // The prefix must account for the rest of the file exactly: a 100-byte blob has to begin
        // with 96. The size is tested first so that size() - 4 cannot wrap for a blob shorter than
        // its prefix.
        if (blob.size() >= 4 && uiLength == blob.size() - 4)
            bytecode.m_Bytes.assign(blob.begin() + 4, blob.end());
        return bytecode;
    }

    // The elements of an .il blob; *pbWhole tells whether every byte was read as one.
    std::vector<SInputElementDesc> LoadElements(const std::string& file, bool* pbWhole)
    {
        const std::vector<uint8_t> blob = ReadFileBytes(CompiledShaderPath(file));
        std::vector<SInputElementDesc> elements;
        // Records start right after the 4-byte count. Each is a 4-byte name length, the name
        // without terminator and six 32-bit fields, so "POSITION" takes 4 + 8 + 24 = 36 bytes.
        size_t uiOffset = 4;
        const uint32_t uiCount = ReadU32(blob, 0);
        for (uint32_t i = 0; i < uiCount && uiOffset + 4 <= blob.size(); ++i)
        {
            const uint32_t uiLength = ReadU32(blob, uiOffset);
            uiOffset += 4;
            // The name and the 24 bytes of fields must both lie inside the blob. Stopping here
            // leaves fewer elements than the count, which turns *pbWhole false.
            if (uiOffset + uiLength + 24 > blob.size())
                break;
            SInputElementDesc element;
            element.m_SemanticName.assign(reinterpret_cast<const char*>(blob.data() + uiOffset), uiLength);
            uiOffset += uiLength;
            // The order of these pointers is the order of the fields in the blob. Swapping two of
            // them would still consume 24 bytes, so the wholeness check would not notice and the
            // values would land in the wrong members.
            uint32_t* pFields[6] = {&element.m_uiSemanticIndex,     &element.m_uiFormat,         &element.m_uiInputSlot,
                                    &element.m_uiAlignedByteOffset, &element.m_uiInputSlotClass, &element.m_uiInstanceDataStepRate};
            for (uint32_t* pField : pFields)
            {
                *pField = ReadU32(blob, uiOffset);
                uiOffset += 4;
            }
            elements.push_back(element);
        }
        *pbWhole = blob.size() >= 4 && elements.size() == uiCount && uiOffset == blob.size();
        return elements;
    }

    // Takes over a raw pointer returned by one of the device's Create calls, with T deduced from
    // the argument. A null pointer gives an empty unique_ptr, which compares equal to nullptr, so
    // refusals can be tested in the same expression.
    template <class T>
    std::unique_ptr<T> Own(T* pObject)
    {
        return std::unique_ptr<T>(pObject);
    }

    // A real device and the test shaders the build compiled: a full-screen pair over XYZ_TEX1 vertices, the pixel
    // shader's colour from the texture coordinate and a 12-byte constant block.
    class ShaderDx11 : public ::testing::Test
    {
    protected:
        // A failed ASSERT here keeps the test body from running, but TearDown still runs, so it
        // has to cope with a setup that stopped halfway.
        void SetUp() override
        {
            m_pDevice = std::make_unique<CGraphicsDeviceDx11>();
            ASSERT_TRUE(m_pDevice->CreateD3DDevice());
            m_VertexCode = LoadBytecode("fullscreenvs.cso");
            m_PixelCode = LoadBytecode("fullscreenps.cso");
            // Starts false and is asserted below, because a list cut short could still hold
            // elements and would otherwise surface later as a refused input layout.
            bool bWhole = false;
            m_Elements = LoadElements("fullscreenvs.il", &bWhole);
            ASSERT_FALSE(m_VertexCode.IsEmpty()) << CompiledShaderPath("fullscreenvs.cso");
            ASSERT_FALSE(m_PixelCode.IsEmpty());
            ASSERT_TRUE(bWhole);
        }

        void TearDown() override
        {
            if (m_pDevice)
            {
                // The context drops its bindings first, since a bound resource is kept alive by
                // the context's own reference. The device's resources follow, and the native
                // device goes last because the others were created from it.
                m_pDevice->ClearStateAndFlush();
                m_pDevice->ReleaseAll();
                m_pDevice->ReleaseNative();
            }
        }

        std::unique_ptr<CGraphicsDeviceDx11> m_pDevice;
        SShaderBytecode m_VertexCode;
        SShaderBytecode m_PixelCode;
        std::vector<SInputElementDesc> m_Elements;
    };
}

// Guards the match between the reflected elements and the vertices the draw supplies. A position
// of three floats takes 3 * 4 = 12 bytes, so the texture coordinate must start at byte 12; another
// offset would feed position data into the coordinate.
TEST_F(ShaderDx11, TheBuildReflectsTheVertexInputsIntoTheLayoutBlob)
{
    ASSERT_EQ(m_Elements.size(), 2u);
    EXPECT_EQ(m_Elements[0].m_SemanticName, "POSITION");
    EXPECT_EQ(m_Elements[0].m_uiFormat, static_cast<uint32_t>(DXGI_FORMAT_R32G32B32_FLOAT));
    EXPECT_EQ(m_Elements[0].m_uiAlignedByteOffset, 0u);
    EXPECT_EQ(m_Elements[1].m_SemanticName, "TEXCOORD");
    EXPECT_EQ(m_Elements[1].m_uiSemanticIndex, 0u);
    EXPECT_EQ(m_Elements[1].m_uiFormat, static_cast<uint32_t>(DXGI_FORMAT_R32G32_FLOAT));
    EXPECT_EQ(m_Elements[1].m_uiAlignedByteOffset, 12u) << "packed as XYZ_TEX1 is";
    // Slot class 0 is Direct3D's per-vertex data, so the element advances with every vertex and
    // not with instances.
    EXPECT_EQ(m_Elements[1].m_uiInputSlotClass, 0u);
}

TEST_F(ShaderDx11, CreatesShadersOfTheUsedStagesOnly)
{
    auto pVertex = Own(m_pDevice->CreateVertexShader(m_VertexCode, m_Elements));
    ASSERT_NE(pVertex, nullptr);
    EXPECT_EQ(pVertex->GetStage(), STAGE_VERTEX);
    EXPECT_NE(static_cast<CVertexShaderDx11*>(pVertex.get())->GetNative(), nullptr);
    // The vertex shader carries its own input layout, built from the same bytecode and elements,
    // because Direct3D validates a layout against the shader's input signature.
    ASSERT_NE(pVertex->GetInputLayout(), nullptr);
    EXPECT_NE(static_cast<CInputLayoutDx11*>(pVertex->GetInputLayout())->GetNative(), nullptr);

    auto pPixel = Own(m_pDevice->CreateShader(m_PixelCode, STAGE_PIXEL));
    ASSERT_NE(pPixel, nullptr);
    EXPECT_EQ(pPixel->GetStage(), STAGE_PIXEL);
    EXPECT_NE(static_cast<CPixelShaderDx11*>(pPixel.get())->GetNative(), nullptr);

    // Pixel bytecode is offered to stages it does not belong to. The result must be null, not a
    // wrapper around a missing native shader; the vertex stage has its own creation call that also
    // takes the elements.
    for (int32_t iStage : {STAGE_VERTEX, STAGE_HULL, STAGE_DOMAIN, STAGE_COMPUTE, STAGE_NONE})
        EXPECT_EQ(Own(m_pDevice->CreateShader(m_PixelCode, iStage)), nullptr) << "stage " << iStage;
}

TEST_F(ShaderDx11, RefusedBytecodeOrElementsGiveNoShader)
{
    SShaderBytecode garbage;
    // 64 equal bytes do not form a shader container, so Direct3D refuses them; the empty bytecode
    // on the next lines covers the zero-length case.
    garbage.m_Bytes.assign(64, 0x5A);
    EXPECT_EQ(Own(m_pDevice->CreateShader(garbage, STAGE_PIXEL)), nullptr);
    EXPECT_EQ(Own(m_pDevice->CreateShader(SShaderBytecode(), STAGE_PIXEL)), nullptr);
    EXPECT_EQ(Own(m_pDevice->CreateVertexShader(garbage, m_Elements)), nullptr);
    EXPECT_EQ(Own(m_pDevice->CreateShader(m_VertexCode, STAGE_PIXEL)), nullptr) << "vertex bytecode for the pixel stage";

    // Elements the shader's inputs do not match: the layout is refused, and a shader without one cannot draw.
    std::vector<SInputElementDesc> wrong = m_Elements;
    // Layout creation matches elements to shader inputs by semantic name and index. With this
    // rename nothing supplies TEXCOORD 0 any more, although format and offset are still right.
    wrong[1].m_SemanticName = "NORMAL";
    EXPECT_EQ(Own(m_pDevice->CreateVertexShader(m_VertexCode, wrong)), nullptr);
    // The two calls report the same refusal differently: CreateVertexShader returns null, while
    // CreateInputLayout returns an object whose native pointer is null. Code that creates a layout
    // directly has to check GetNative().
    auto pLayout = Own(m_pDevice->CreateInputLayout(m_VertexCode, wrong));
    ASSERT_NE(pLayout, nullptr);
    EXPECT_EQ(static_cast<CInputLayoutDx11*>(pLayout.get())->GetNative(), nullptr);
}

TEST_F(ShaderDx11, ConstantBuffersGetSixteenByteNativeWidthsAndKeepTheAskedSize)
{
    struct SWidthCase
    {
        uint32_t m_uiAsked;
        uint32_t m_uiNative;
    };
    // Direct3D 11 wants constant buffer widths in multiples of 16, so sizes are rounded up: 12
    // becomes 16, and 148 becomes 160 because it needs ten blocks of 16. Exact multiples such as
    // 16 and 144 must not grow.
    for (const SWidthCase& row : {SWidthCase{12, 16}, SWidthCase{16, 16}, SWidthCase{144, 144}, SWidthCase{148, 160}})
    {
        SCOPED_TRACE(row.m_uiAsked);
        auto pBuffer = Own(m_pDevice->CreateConstantBuffer(MakeConstantBufferDesc(row.m_uiAsked), "block"));
        ID3D11Buffer* pNative = static_cast<CConstantBufferDx11*>(pBuffer.get())->GetNative();
        ASSERT_NE(pNative, nullptr);
        D3D11_BUFFER_DESC desc{};
        pNative->GetDesc(&desc);
        EXPECT_EQ(desc.ByteWidth, row.m_uiNative);
        // The wrapper's description keeps the unrounded size, so it can differ from the native
        // width read just above.
        EXPECT_EQ(pBuffer->GetDesc().m_uiByteWidth, row.m_uiAsked);
    }
}

namespace
{
    // The pair drawn over a full-screen triangle into a 4x4 render target: red and green follow the texel centres'
    // texture coordinates, blue comes from the constant block (0.5), which is filled through a map.
    void DrawsTheFullScreenPass(CGraphicsDeviceDx11& device, CVertexShader* pVertex, CShader* pPixel, CConstantBufferGPU* pTint)
    {
        // A failed ASSERT returns from this helper alone; the calling test goes on with its next
        // statement.
        ASSERT_NE(pVertex, nullptr);
        ASSERT_NE(pPixel, nullptr);
        ASSERT_NE(pTint, nullptr);

        constexpr uint32_t SIZE = 4;
        auto pTarget = Own(device.CreateRenderTargetTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM));
        auto pView = Own(device.CreateRenderTargetView(pTarget.get()));
        auto pViewport = Own(device.CreateViewport(SIZE, SIZE));

        CVertexBufferGPU* pVertices = device.CreateVertexBuffer(VERTEX_FORMAT_XYZ_TEX1, 3, "triangle");
        ASSERT_NE(pVertices->Lock(), nullptr);
        CVertexBufferManipulator* pManipulator = pVertices->GetManipulator();
        // Each row is x, y, u, v. The triangle reaches past clip space to 3 and -3, so its inside
        // covers the whole -1 to 1 square without a diagonal seam. Since u runs from 0 to 2 while
        // x runs from -1 to 3, u is exactly 1 at the right edge x = 1; v does the same downwards.
        // The corners run clockwise on screen, which Direct3D's default state treats as
        // front-facing.
        const float corners[3][4] = {{-1.0f, 1.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 2.0f, 0.0f}, {-1.0f, -3.0f, 0.0f, 2.0f}};
        for (uint32_t i = 0; i < 3; ++i)
        {
            pManipulator->SetPositionXYZ(i, corners[i][0], corners[i][1], 0.5f);
            pManipulator->SetUVComponents(i, corners[i][2], corners[i][3]);
        }
        // The vertices must be unlocked before the draw, as Direct3D does not let the GPU read a
        // resource that is still mapped.
        pVertices->Unlock();

        const float tint[3] = {0.0f, 0.0f, 0.5f};
        SMappedSubresource mapped;
        // Discarding leaves the old contents undefined, so all three floats are written, zeros
        // included.
        ASSERT_TRUE(pTint->Map(MAP_WRITE_DISCARD, mapped, 0));
        ASSERT_NE(mapped.m_pData, nullptr);
        std::memcpy(mapped.m_pData, tint, sizeof(tint));
        pTint->Unmap(0);

        // Starting from zero means a draw that misses a texel leaves its blue far from the
        // expected 128.
        device.ClearRenderTarget(pView.get(), 0u);
        device.SetRenderTarget(pView.get(), nullptr);
        device.SetViewport(pViewport.get());
        device.SetPrimitiveTopology(TOPOLOGY_TRIANGLE_LIST);
        device.SetVertexBuffer(pVertices, 0);
        device.SetShader(STAGE_VERTEX, pVertex);
        device.SetShader(STAGE_PIXEL, pPixel);
        // Slot 0 agrees with the REGISTER = 0 that the script gives the Tint block.
        device.SetConstantBuffer(STAGE_PIXEL, pTint, 0);
        device.Draw(3, 0);

        ID3D11InputLayout* pBoundLayout = nullptr;
        // Direct3D's getters add a reference to what they return, so a non-null layout has to be
        // released below or it would outlive its wrapper.
        device.GetNativeContext()->IAGetInputLayout(&pBoundLayout);
        EXPECT_EQ(pBoundLayout, static_cast<CInputLayoutDx11*>(pVertex->GetInputLayout())->GetNative()) << "SetShader makes the layout current";
        if (pBoundLayout != nullptr)
            pBoundLayout->Release();

        ID3D11Texture2D* pNativeTarget = static_cast<CTexture2DDx11*>(pTarget.get())->GetNative();
        for (uint32_t y = 0; y < SIZE; ++y)
            for (uint32_t x = 0; x < SIZE; ++x)
            {
                SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
                const uint32_t uiTexel = Dx11Test::ReadTexel(device.GetNativeDevice(), device.GetNativeContext(), pNativeTarget, x, y);
                // In R8G8B8A8 read as a little-endian 32-bit value, red is the lowest byte and
                // alpha the highest.
                const int iRed = static_cast<int>(uiTexel & 0xFF);
                const int iGreen = static_cast<int>((uiTexel >> 8) & 0xFF);
                const int iBlue = static_cast<int>((uiTexel >> 16) & 0xFF);
                // Texel centres lie at (x + 0.5) / 4, and the last + 0.5 rounds to the nearest
                // byte. Columns 0 to 3 give 0.125, 0.375, 0.625 and 0.875, hence 32, 96, 159 and
                // 223.
                const int iExpectedRed = static_cast<int>((x + 0.5) / SIZE * 255.0 + 0.5);
                const int iExpectedGreen = static_cast<int>((y + 0.5) / SIZE * 255.0 + 0.5);
                EXPECT_LE(std::abs(iRed - iExpectedRed), 1) << iRed;
                EXPECT_LE(std::abs(iGreen - iExpectedGreen), 1) << iGreen;
                // 0.5 * 255 is 127.5, which may round either way, so 127 has to pass as well.
                EXPECT_LE(std::abs(iBlue - 128), 1) << iBlue;
                EXPECT_EQ(uiTexel >> 24, 0xFFu);
            }

        // Unbinding the vertex stage also takes its layout away.
        device.SetShader(STAGE_VERTEX, nullptr);
        device.GetNativeContext()->IAGetInputLayout(&pBoundLayout);
        EXPECT_EQ(pBoundLayout, nullptr);
        // Drops the bindings while the target, view and viewport still exist; they are destroyed
        // when this function returns.
        device.ClearStateAndFlush();
    }

    std::vector<uint8_t> ReadCompiled(const std::string& file) { return ReadFileBytes(CompiledShaderPath(file)); }

    // The shader script of the pair, as an effect's Shaders folder holds it.
    const char SHADER_SCRIPT[] = R"(// The full-screen test pair.
VERTEX_SHADER FullScreenVS
{
	FILE = FullScreenVS
	VERSION = 4_0
}
PIXEL_SHADER FullScreenPS
{
	FILE = FullScreenPS
	VERSION = 4_0
	CBUFFER Tint
	{
		REGISTER = 0
		VARIABLE g_Tint
		{
			TYPE = FLOAT3
			PROPERTY = Tint
		}
	}
}
)";
}

// The wrappers are locals of the test body, so they are gone before TearDown releases the device
// they came from. The constant buffer holds the three floats the draw writes, 12 bytes.
TEST_F(ShaderDx11, ACompiledPairDrawsAFullScreenPassIntoARenderTarget)
{
    auto pVertex = Own(m_pDevice->CreateVertexShader(m_VertexCode, m_Elements));
    auto pPixel = Own(m_pDevice->CreateShader(m_PixelCode, STAGE_PIXEL));
    auto pTint = Own(m_pDevice->CreateConstantBuffer(MakeConstantBufferDesc(12), "Tint"));
    DrawsTheFullScreenPass(*m_pDevice, pVertex.get(), pPixel.get(), pTint.get());
}

// The same pair through the content path: its shader script and the build's blobs in a package, read by the
// shader reader into the registry, found by name and drawn.
TEST_F(ShaderDx11, AShaderScriptInAPackageMakesThePairThatDraws)
{
    const std::string folder = "Nodes\\Scene_Test\\Assets\\Effects\\Test\\Shaders\\";
    CPakWriter writer;
    // The - 1 leaves out the string literal's terminating zero, so the package entry holds just
    // the script text.
    writer.AddEntry(folder + "FullScreen.script", "FullScreen.script", std::vector<uint8_t>(std::begin(SHADER_SCRIPT), std::end(SHADER_SCRIPT) - 1));
    // The script says FILE = FullScreenVS with no extension, while these entries are lower case
    // with .cso and .il, so loading also depends on that mapping. Just the vertex shader has an
    // .il entry, because it alone needs input elements.
    for (const char* szFile : {"fullscreenvs.cso", "fullscreenvs.il", "fullscreenps.cso"})
        writer.AddEntry(folder + szFile, szFile, ReadCompiled(szFile));
    KorvaneTest::CTempPath package("shaders_dat");
    std::string strError;
    ASSERT_TRUE(writer.WriteFile(package.String(), strError)) << strError;
    CPakReader pak;
    ASSERT_TRUE(pak.OpenPackage(package.String()));

    CGraphicsDeviceChildren registry;
    SShaderReadContext context;
    context.m_pDevice = m_pDevice.get();
    context.m_pRegistry = &registry;
    context.m_pPakReader = &pak;
    context.m_strShaderFolder = folder;
    // The count is the number of shaders made: one VERTEX_SHADER and one PIXEL_SHADER block.
    EXPECT_EQ(LoadShaderScript(folder + "FullScreen.script", context), 2u) << GetLastMessage();

    // The script declares FullScreenVS and FullScreenPS; looking them up in all lower and all
    // upper case shows that names are matched without regard to case.
    CVertexShader* pVertex = registry.FindVertexShader("fullscreenvs");
    CPixelShader* pPixel = registry.FindPixelShader("FULLSCREENPS");
    ASSERT_NE(pVertex, nullptr);
    ASSERT_NE(pPixel, nullptr);
    ASSERT_EQ(pPixel->GetConstantBufferCount(), 1u);
    // The CBUFFER block of the script becomes the pixel shader's constant buffer 0. One FLOAT3
    // makes it 12 bytes, and the draw writes its tint straight into this buffer.
    SPipelineStageConstantBuffer* pBlock = pPixel->GetConstantBuffer(0);
    ASSERT_NE(pBlock->GetBufferGPU(), nullptr);
    EXPECT_EQ(pBlock->GetBufferGPU()->GetDesc().m_uiByteWidth, 12u) << "the script's tight size";
    DrawsTheFullScreenPass(*m_pDevice, pVertex, pPixel, pBlock->GetBufferGPU());
    // The registry's shaders and buffers came from the fixture's device, so they are let go before
    // TearDown releases it.
    registry.ReleaseAll();
}

TEST_F(ShaderDx11, SetShaderOnAnotherStageBindsNothing)
{
    auto pPixel = Own(m_pDevice->CreateShader(m_PixelCode, STAGE_PIXEL));
    ASSERT_NE(pPixel, nullptr);
    ID3D11DeviceContext* pContext = m_pDevice->GetNativeContext();
    // The same pixel shader is offered to stages other than its own. A stage and shader that
    // disagree must be ignored, leaving the vertex and pixel slots empty.
    for (int32_t iStage : {STAGE_VERTEX, STAGE_HULL, STAGE_DOMAIN, STAGE_GEOMETRY, STAGE_COMPUTE, STAGE_NONE})
        m_pDevice->SetShader(iStage, pPixel.get());
    ID3D11VertexShader* pVertexShader = nullptr;
    pContext->VSGetShader(&pVertexShader, nullptr, nullptr);
    ID3D11PixelShader* pPixelShader = nullptr;
    pContext->PSGetShader(&pPixelShader, nullptr, nullptr);
    EXPECT_EQ(pVertexShader, nullptr);
    EXPECT_EQ(pPixelShader, nullptr);

    // The counterpart to the loop: on its own stage the same object does bind, so the empty slots
    // above are not due to a shader that could never be set.
    m_pDevice->SetShader(STAGE_PIXEL, pPixel.get());
    pContext->PSGetShader(&pPixelShader, nullptr, nullptr);
    EXPECT_EQ(pPixelShader, static_cast<CPixelShaderDx11*>(pPixel.get())->GetNative());
    // The reference is given back before the pointer is reused, since the next getter overwrites
    // it.
    if (pPixelShader != nullptr)
        pPixelShader->Release();
    m_pDevice->ClearShader(STAGE_PIXEL);
    pContext->PSGetShader(&pPixelShader, nullptr, nullptr);
    EXPECT_EQ(pPixelShader, nullptr);
}
