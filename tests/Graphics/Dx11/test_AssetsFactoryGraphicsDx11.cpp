/*
 * Checks what the graphics factory's creation methods return on the Direct3D 11 back end:
 * textures, index buffers, empty wrappers, and null for requests that cannot be met. The fixture
 * creates the one global device before each of its tests and destroys it afterwards. The last test
 * uses no fixture, because it needs that global device to be absent. Objects come back as raw
 * pointers that the tests own, and they are cast to their Dx11 types to reach the native resource.
 */
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/Dx11/kv_InputLayoutDx11.h"
#include "Graphics/Dx11/kv_Texture2DDx11.h"
#include "Graphics/kv_AssetsFactoryGraphics.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Korvane;

namespace
{
    // The native slots work on the back end's one device.
    class AssetsFactoryGraphicsDx11 : public ::testing::Test
    {
    protected:
        // If this fails, the test body is skipped, but TearDown still runs.
        void SetUp() override { ASSERT_TRUE(CreateGraphicsDevice(nullptr)); }
        // Runs after the body's unique_ptrs have gone, so the resources are released before the
        // device. It also leaves no global device behind for the test without one.
        void TearDown() override { DestroyGraphicsDevice(); }

        CAssetsFactoryGraphics& Factory() { return *GetGraphicsFactory(FACTORY_MODE_DEFAULT); }
    };
}

TEST_F(AssetsFactoryGraphicsDx11, EveryTextureSlotMakesAnRGBA8StagingTexture)
{
    struct SRow
    {
        const char* m_szName;
        CTexture2D* m_pTexture;
        uint32_t m_uiWidth, m_uiHeight;
    };
    CAssetsFactoryGraphics& factory = Factory();
    // The textures are all created here, while the array is filled; the loop then takes ownership
    // of them one by one. The scaled row multiplies both sides by ten: 8 x 4 becomes 80 x 40. The
    // format passed in does not change the expected result.
    const SRow rows[] = {
        {"with four values", factory.CreateTexture(nullptr, 16, 8, 1, 2, 3, 4), 16, 8},
        {"with three values", factory.CreateTextureEx(nullptr, 4, 4, 1, 2, 3), 4, 4},
        {"default", factory.CreateTextureDefault(nullptr, 2, 6), 2, 6},
        {"asked for another format", factory.CreateTextureFormat(nullptr, 8, 8, 87), 8, 8},
        {"with a format", factory.CreateTextureWithFormat(nullptr, 3, 5, 28), 3, 5},
        {"scaled by ten", factory.CreateTextureScaled(nullptr, 8, 4), 80, 40},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        std::unique_ptr<CTexture2D> texture(row.m_pTexture);
        ASSERT_NE(texture, nullptr);
        CTexture2DDx11& native = static_cast<CTexture2DDx11&>(*texture);
        ASSERT_NE(native.GetNative(), nullptr);
        EXPECT_EQ(native.GetDesc().Width, row.m_uiWidth);
        EXPECT_EQ(native.GetDesc().Height, row.m_uiHeight);
        EXPECT_EQ(native.GetDesc().Format, DXGI_FORMAT_R8G8B8A8_UNORM);
        EXPECT_EQ(native.GetDesc().Usage, D3D11_USAGE_STAGING);
    }
    // 0x20000000 times ten is 5368709120, which does not fit in 32 bits. Even the wrapped value,
    // 1073741824, is far above the 16384 texels Direct3D 11 allows, so null is expected.
    EXPECT_EQ(factory.CreateTextureScaled(nullptr, 0x20000000u, 1), nullptr);
}

TEST_F(AssetsFactoryGraphicsDx11, EmptyObjectsHaveNoNativeOnes)
{
    // The wrapper exists although no native texture was made from the data, so callers must check
    // GetNative and not just the pointer.
    std::unique_ptr<CTexture2D> texture(Factory().CreateTextureFromData(nullptr, "abc", 3));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(static_cast<CTexture2DDx11&>(*texture).GetNative(), nullptr);
    std::unique_ptr<CInputLayout> layout(Factory().CreateInputLayout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(static_cast<CInputLayoutDx11&>(*layout).GetNative(), nullptr);
    EXPECT_EQ(Factory().CreateReserved(), nullptr);
}

TEST_F(AssetsFactoryGraphicsDx11, IndexBuffersBelongToTheCaller)
{
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    std::unique_ptr<CIndexBufferGPU> filled(Factory().CreateIndexBufferWithData(nullptr, 6, indices));
    std::unique_ptr<CIndexBufferGPU> dynamic(Factory().CreateIndexBuffer(nullptr, 12));
    ASSERT_NE(filled, nullptr);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetIndexCount(), 12u);
    // The device's own list stays empty, so the unique_ptrs are the only owners and nothing is
    // deleted twice.
    EXPECT_EQ(GetGraphicsDevice()->GetIndexBuffers().GetCount(), 0u);

    CGraphicsDeviceDx11& device = static_cast<CGraphicsDeviceDx11&>(*GetGraphicsDevice());
    const std::vector<uint8_t> bytes =
        Dx11Test::ReadBack(device.GetNativeDevice(), device.GetNativeContext(), static_cast<CIndexBufferDx11&>(*filled).GetNative());
    // Six 32-bit indices make 24 bytes. ReadBack returns an empty vector on failure, so this has
    // to stop the test before memcmp reads the bytes.
    ASSERT_EQ(bytes.size(), sizeof(indices));
    EXPECT_EQ(std::memcmp(bytes.data(), indices, sizeof(indices)), 0);
    EXPECT_EQ(Factory().CreateIndexBufferWithData(nullptr, 6, nullptr), nullptr);
}

TEST(AssetsFactoryGraphicsWithoutDevice, MakesNoNativeObjects)
{
    // A device left over from another test would make the null results below meaningless.
    ASSERT_EQ(GetGraphicsDevice(), nullptr);
    EXPECT_EQ(GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreateTextureDefault(nullptr, 4, 4), nullptr);
    EXPECT_EQ(GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreateIndexBuffer(nullptr, 4), nullptr);
}
