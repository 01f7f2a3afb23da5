// The packer's BC7 blocks decoded by the real device: a texture of them is drawn texel for texel into an
// RGBA8 target and read back, then compared with the packer's own decoder and with the source picture.

#include "Content/kv_Bc7Encoder.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"

#include <gtest/gtest.h>

#include <d3d11.h>
#include <d3dcompiler.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    // A multiple of 4, so the picture splits into 16 x 16 whole BC7 blocks with no partial ones.
    // It also keeps x * 4 at 252 or less, within a byte.
    constexpr uint32_t PICTURE_SIZE = 64;

    // A quad in clip space; the pixel shader loads the texel under each pixel (no filtering).
    const char* const VERTEX_SHADER = "float4 main(float2 p : POSITION) : SV_Position { return float4(p, 0, 1); }";
    // SV_Position holds pixel centres, so pixel 5 arrives as 5.5 and the int conversion cuts it to
    // texel 5. The last 0 is the mip level.
    const char* const PIXEL_SHADER =
        "Texture2D t : register(t0);\n"
        "float4 main(float4 p : SV_Position) : SV_Target { return t.Load(int3(p.xy, 0)); }";

    // Lets a unique_ptr give back a COM reference with Release instead of delete. The pointer
    // takes over the reference a Create call returned and adds none of its own.
    template <class T>
    struct SReleaser
    {
        void operator()(T* p) const
        {
            if (p != nullptr)
                p->Release();
        }
    };
    template <class T>
    using TComPtr = std::unique_ptr<T, SReleaser<T>>;

    // Compiles the entry point "main" and returns the bytecode, which the caller must release, or
    // null when compilation fails.
    ID3DBlob* Compile(const char* szSource, const char* szProfile)
    {
        ID3DBlob* pCode = nullptr;
        ID3DBlob* pErrors = nullptr;
        D3DCompile(szSource, std::strlen(szSource), nullptr, nullptr, nullptr, "main", szProfile, 0, 0, &pCode, &pErrors);
        // The message blob can hold warnings even when the code compiled, so a warning fails the
        // test as well.
        if (pErrors != nullptr)
        {
            ADD_FAILURE() << static_cast<const char*>(pErrors->GetBufferPointer());
            pErrors->Release();
        }
        return pCode;
    }

    using FTexel = void (*)(uint32_t x, uint32_t y, std::mt19937& random, uint8_t* p);

    // A name and a function that writes one texel as four bytes: red, green, blue, alpha. The
    // lambdas capture nothing, which lets them convert to a plain function pointer.
    struct SRoundTripCase
    {
        const char* m_szName;
        FTexel m_pfnTexel;
    };

    const SRoundTripCase ROUND_TRIP_CASES[] = {
        {"flat", [](uint32_t, uint32_t, std::mt19937&, uint8_t* p) { p[0] = 201; p[1] = 77; p[2] = 14; p[3] = 255; }},
        {"gradient",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             p[0] = static_cast<uint8_t>(x * 4);
             p[1] = static_cast<uint8_t>(y * 4);
             // Smallest at the far corner: 255 - 126 - 126 = 3, so the value never drops below 0.
             p[2] = static_cast<uint8_t>(255 - x * 2 - y * 2);
             p[3] = 255;
         }},
        {"noise",
         [](uint32_t, uint32_t, std::mt19937& random, uint8_t* p) {
             // Takes the low byte of a fresh random number for each channel, alpha included.
             for (int c = 0; c < 4; ++c)
                 p[c] = static_cast<uint8_t>(random());
         }},
        {"sharp_edges",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             // Cells of 3 x 5 texels do not line up with the 4 x 4 blocks, so edges fall inside
             // blocks. In the top row x = 2 gives 0 (off) and x = 3 gives 1 (on), both within the
             // first block.
             const bool bOn = ((x / 3 + y / 5) & 1) != 0;
             p[0] = bOn ? 240 : 10;
             p[1] = bOn ? 30 : 220;
             p[2] = bOn ? 60 : 5;
             p[3] = 255;
         }},
        {"alpha_ramp",
         [](uint32_t x, uint32_t y, std::mt19937&, uint8_t* p) {
             // Colour changes from row to row and alpha from column to column, so the two vary
             // independently inside a block.
             p[0] = static_cast<uint8_t>(y * 4);
             p[1] = 120;
             p[2] = static_cast<uint8_t>(255 - y * 4);
             p[3] = static_cast<uint8_t>(x * 4);
         }},
    };

    class Bc7RoundTripDx11 : public ::testing::TestWithParam<SRoundTripCase>
    {
    protected:
        void SetUp() override
        {
            // The fixture has a device object of its own and does not go through the global one.
            m_pDevice = std::make_unique<CGraphicsDeviceDx11>();
            ASSERT_TRUE(m_pDevice->CreateD3DDevice());
        }
        void TearDown() override
        {
            // TearDown also runs when SetUp failed. The resources made while decoding are locals
            // of DecodeOnDevice, so they are released before the device is.
            if (m_pDevice)
            {
                m_pDevice->ReleaseAll();
                m_pDevice->ReleaseNative();
            }
        }

        // The texels the device decodes from the blocks, read back through an RGBA8 target.
        std::vector<uint8_t> DecodeOnDevice(const std::vector<uint8_t>& blocks)
        {
            // Uploads the blocks, draws them onto a target of equal size, copies that to a staging
            // texture and reads it row by row. When a step fails, the vector returned is empty,
            // which the caller detects by its size.
            ID3D11Device* pDevice = m_pDevice->GetNativeDevice();
            ID3D11DeviceContext* pContext = m_pDevice->GetNativeContext();
            std::vector<uint8_t> texels;

            D3D11_TEXTURE2D_DESC desc{};
            desc.Width = PICTURE_SIZE;
            desc.Height = PICTURE_SIZE;
            desc.MipLevels = 1;
            desc.ArraySize = 1;
            desc.Format = DXGI_FORMAT_BC7_UNORM;
            desc.SampleDesc.Count = 1;
            desc.Usage = D3D11_USAGE_DEFAULT;
            desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
            // For a block-compressed format the pitch is the bytes in one row of blocks, not of
            // texels: 16 blocks of 16 bytes make 256. The whole picture is 256 blocks, or 4096
            // bytes.
            const D3D11_SUBRESOURCE_DATA data{blocks.data(), Bc7BlockCount(PICTURE_SIZE) * BC7_BLOCK_SIZE, static_cast<UINT>(blocks.size())};
            ID3D11Texture2D* pRaw = nullptr;
            EXPECT_TRUE(SUCCEEDED(pDevice->CreateTexture2D(&desc, &data, &pRaw)));
            TComPtr<ID3D11Texture2D> pBlocks(pRaw);
            ID3D11ShaderResourceView* pRawView = nullptr;
            if (!pBlocks || FAILED(pDevice->CreateShaderResourceView(pBlocks.get(), nullptr, &pRawView)))
                return texels;
            TComPtr<ID3D11ShaderResourceView> pView(pRawView);

            // Size, mip count and usage carry over from the block texture. Both formats are plain
            // UNORM, so no sRGB conversion happens and a loaded byte value is written back as the
            // same byte.
            desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            desc.BindFlags = D3D11_BIND_RENDER_TARGET;
            EXPECT_TRUE(SUCCEEDED(pDevice->CreateTexture2D(&desc, nullptr, &pRaw)));
            TComPtr<ID3D11Texture2D> pTarget(pRaw);
            ID3D11RenderTargetView* pRawTargetView = nullptr;
            if (!pTarget || FAILED(pDevice->CreateRenderTargetView(pTarget.get(), nullptr, &pRawTargetView)))
                return texels;
            TComPtr<ID3D11RenderTargetView> pTargetView(pRawTargetView);

            TComPtr<ID3DBlob> pVertexCode(Compile(VERTEX_SHADER, "vs_4_0"));
            TComPtr<ID3DBlob> pPixelCode(Compile(PIXEL_SHADER, "ps_4_0"));
            if (!pVertexCode || !pPixelCode)
                return texels;
            ID3D11VertexShader* pRawVertexShader = nullptr;
            ID3D11PixelShader* pRawPixelShader = nullptr;
            // The results are not tested one by one: a pointer left null by a failed call is
            // caught by the joint check before drawing.
            pDevice->CreateVertexShader(pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), nullptr, &pRawVertexShader);
            pDevice->CreatePixelShader(pPixelCode->GetBufferPointer(), pPixelCode->GetBufferSize(), nullptr, &pRawPixelShader);
            TComPtr<ID3D11VertexShader> pVertexShader(pRawVertexShader);
            TComPtr<ID3D11PixelShader> pPixelShader(pRawPixelShader);
            const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
            ID3D11InputLayout* pRawLayout = nullptr;
            // The layout is validated against the vertex shader's input signature, so the vertex
            // bytecode must still be alive here.
            pDevice->CreateInputLayout(&element, 1, pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), &pRawLayout);
            TComPtr<ID3D11InputLayout> pLayout(pRawLayout);
            // Two triangles covering all of clip space, so the target needs no clear. Both run
            // clockwise on screen, as in bottom left, top left, top right; the default rasterizer
            // state would cull them the other way round.
            const float afQuad[12] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
            D3D11_BUFFER_DESC bufferDesc{sizeof(afQuad), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
            const D3D11_SUBRESOURCE_DATA quad{afQuad, 0, 0};
            ID3D11Buffer* pRawBuffer = nullptr;
            pDevice->CreateBuffer(&bufferDesc, &quad, &pRawBuffer);
            TComPtr<ID3D11Buffer> pQuad(pRawBuffer);
            if (!pVertexShader || !pPixelShader || !pLayout || !pQuad)
                return texels;

            ID3D11RenderTargetView* apTargets[1] = {pTargetView.get()};
            pContext->OMSetRenderTargets(1, apTargets, nullptr);
            // Must match the target's size: with 64 x 64 pixels each pixel falls on exactly one
            // texel.
            const D3D11_VIEWPORT viewport{0.0f, 0.0f, static_cast<float>(PICTURE_SIZE), static_cast<float>(PICTURE_SIZE), 0.0f, 1.0f};
            pContext->RSSetViewports(1, &viewport);
            pContext->IASetInputLayout(pLayout.get());
            pContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            ID3D11Buffer* apBuffers[1] = {pQuad.get()};
            // One vertex is two 4-byte floats.
            const UINT uiStride = 8;
            const UINT uiOffset = 0;
            pContext->IASetVertexBuffers(0, 1, apBuffers, &uiStride, &uiOffset);
            pContext->VSSetShader(pVertexShader.get(), nullptr, 0);
            pContext->PSSetShader(pPixelShader.get(), nullptr, 0);
            ID3D11ShaderResourceView* apViews[1] = {pView.get()};
            pContext->PSSetShaderResources(0, 1, apViews);
            // No blend state is set here; the default leaves blending off, so alpha is written as
            // loaded and does not mix into the colour.
            pContext->Draw(6, 0);
            // Unbinds everything, so the context keeps no references to the objects once their
            // owners release them, and the target is no longer bound when it is copied.
            pContext->ClearState();

            // The CPU cannot map the render target itself. Only usage and flags change, because
            // CopyResource needs the same size and a compatible format on both sides.
            desc.Usage = D3D11_USAGE_STAGING;
            desc.BindFlags = 0;
            desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
            EXPECT_TRUE(SUCCEEDED(pDevice->CreateTexture2D(&desc, nullptr, &pRaw)));
            TComPtr<ID3D11Texture2D> pStaging(pRaw);
            if (!pStaging)
                return texels;
            pContext->CopyResource(pStaging.get(), pTarget.get());
            D3D11_MAPPED_SUBRESOURCE mapped{};
            // Without the do-not-wait flag, Map blocks until the GPU has finished the draw and the
            // copy.
            if (FAILED(pContext->Map(pStaging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
                return texels;
            texels.resize(PICTURE_SIZE * PICTURE_SIZE * 4);
            // RowPitch may be larger than the 256 bytes of a row, so the padding is left out by
            // copying each row separately.
            for (uint32_t y = 0; y < PICTURE_SIZE; ++y)
                std::memcpy(texels.data() + y * PICTURE_SIZE * 4, static_cast<const uint8_t*>(mapped.pData) + y * mapped.RowPitch, PICTURE_SIZE * 4);
            pContext->Unmap(pStaging.get(), 0);
            return texels;
        }

        std::unique_ptr<CGraphicsDeviceDx11> m_pDevice;
    };

    // Peak signal-to-noise ratio in decibels over all channels, alpha included; higher means
    // closer. Both vectors must have the same size and must not be empty. If every byte is off by
    // one, the mean square error is 1 and the result about 48.13.
    double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        double dSquared = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            dSquared += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
        const double dMse = dSquared / static_cast<double>(a.size());
        // Equal pictures would divide by zero, so they get a fixed 99 instead of infinity.
        return dMse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / dMse) : 99.0;
    }
}

TEST_P(Bc7RoundTripDx11, TheDeviceDecodesWhatThePackerEncoded)
{
    std::vector<uint8_t> source(PICTURE_SIZE * PICTURE_SIZE * 4);
    // The fixed seed makes the noise picture the same in each run. The loops must keep their
    // order, as each texel takes the next four numbers.
    std::mt19937 random(5);
    for (uint32_t y = 0; y < PICTURE_SIZE; ++y)
        for (uint32_t x = 0; x < PICTURE_SIZE; ++x)
            GetParam().m_pfnTexel(x, y, random, source.data() + (y * PICTURE_SIZE + x) * 4);
    const std::vector<uint8_t> blocks = EncodeBc7Image(source.data(), PICTURE_SIZE, PICTURE_SIZE);
    const std::vector<uint8_t> device = DecodeOnDevice(blocks);
    // Catches the empty vector of a failed decode before the loop below indexes into it.
    ASSERT_EQ(device.size(), source.size());
    const std::vector<uint8_t> own = DecodeBc7Image(blocks.data(), blocks.size(), PICTURE_SIZE, PICTURE_SIZE);

    int iLargest = 0;
    for (size_t i = 0; i < device.size(); ++i)
        iLargest = std::max(iLargest, std::abs(static_cast<int>(device[i]) - static_cast<int>(own[i])));
    // The format fixes the decoded values, so the device and the packer's decoder agree to the bit.
    EXPECT_EQ(iLargest, 0);
    std::printf("BC7 on the device %-12s PSNR %6.2f dB\n", GetParam().m_szName, Psnr(source, device));
    // Follows from the equality above. The ratio itself is only printed and not held to a minimum.
    EXPECT_DOUBLE_EQ(Psnr(source, device), Psnr(source, own));
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, Bc7RoundTripDx11, ::testing::ValuesIn(ROUND_TRIP_CASES),
                         [](const ::testing::TestParamInfo<SRoundTripCase>& info) { return std::string(info.param.m_szName); });
