/*
 * Checks that Menger sponge geometry reaches the Direct3D 11 device with the bytes its CPU buffers
 * hold. One test builds sponges directly in both vertex formats; the other loads one from the
 * sample package, going from package to script to manifest to a scene node. Both finish in
 * ExpectOnTheDevice, and geometry is let go before the graphics device is destroyed.
 */
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryReader.h"
#include "Assets/kv_GeometryTree.h"
#include "Assets/kv_MengerSponge.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Scene/kv_EngineNode.h"
#include "kv_Dx11TestSupport.h"
#include "support/kv_BuiltPackage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    std::vector<uint8_t> CPUBytes(const CBufferCPU& buffer)
    {
        const auto* pBytes = static_cast<const uint8_t*>(buffer.GetData());
        return std::vector<uint8_t>(pBytes, pBytes + buffer.GetSize());
    }

    std::vector<uint8_t> GPUBytes(CBufferGPU* pBuffer)
    {
        // The cast gives null both for a null buffer and for one not made by Direct3D 11; either
        // way the result is empty.
        auto* pDx11 = dynamic_cast<CBufferDx11*>(pBuffer);
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        if (pDx11 == nullptr || pDevice == nullptr)
            return {};
        return Dx11Test::ReadBack(pDevice->GetNativeDevice(), pDevice->GetNativeContext(), pDx11->GetNative());
    }

    void ExpectOnTheDevice(const CGeometry& geometry)
    {
        ASSERT_NE(geometry.GetVertexBufferGPU(), nullptr);
        ASSERT_NE(geometry.GetIndexBufferGPU(), nullptr);
        const std::vector<uint8_t> vertices = CPUBytes(*geometry.GetVertexBufferCPU());
        // GPUBytes returns an empty vector on failure, so empty CPU data would make the next
        // comparison pass without proving anything.
        EXPECT_FALSE(vertices.empty());
        EXPECT_EQ(GPUBytes(geometry.GetVertexBufferGPU()), vertices);
        EXPECT_EQ(GPUBytes(geometry.GetIndexBufferGPU()), CPUBytes(*geometry.GetIndexBufferCPU()));
    }

}

// Both vertex formats a script can give a sponge: 20-byte records with texture
// coordinates and 12-byte positions only.
TEST(GeometryTreeDx11, SpongesOfEitherFormatReadBackFromTheDevice)
{
    ASSERT_TRUE(CreateGraphicsDevice(nullptr));
    for (const bool bUV : {true, false})
    {
        SCOPED_TRACE(bUV ? "XYZ_TEX1" : "XYZ");
        SGeometryStyle style;
        // Decides the vertex size: three position floats are 12 bytes, and two texture coordinates
        // add 8 to make 20.
        style.m_bUV = bUV;
        std::unique_ptr<CGeometry> pSponge(BuildMengerSponge(style, 1.0f, 2));
        ASSERT_NE(pSponge, nullptr);
        ASSERT_TRUE(pSponge->UploadToGPU());
        ExpectOnTheDevice(*pSponge);
    }
    DestroyGraphicsDevice();
}

// The sample package's scene carries a rippled sponge: its manifests load it
// onto the real device.
TEST(GeometryTreeDx11, TheSamplePackagesSpongeIsOnTheDevice)
{
    CPakReader pak;
    // Leaves before the readers are registered or a device is made, so there is nothing to undo.
    if (!pak.OpenPackage(KorvaneTest::SamplePackagePath()))
        GTEST_SKIP() << "the sample package is not built";

    CScopedAssetReader restoreTrees("GEOMETRY_TREE", nullptr);
    CScopedAssetReader restoreGeometries("GEOMETRY", nullptr);
    RegisterGeometryTreeReader();
    RegisterGeometryReader();
    ASSERT_TRUE(CreateGraphicsDevice(nullptr));
    {
        // The inner block ends the node's life before DestroyGraphicsDevice runs.
        CEngineNode node(CEngineNode::NODE_KIND_SCENE);
        node.SetName("Scene_Quellory");
        // Both manifests are read into the same node, the trees before the geometries.
        for (const char* szManifest : {"GeometryTrees.script", "Geometries.script"})
        {
            CScript script;
            OpenScript(&pak, node.GetAssetKey(szManifest), script, std::string());
            // A script that could not be read shows up here as a missing ASSETS entity.
            ASSERT_NE(script.GetEntity("ASSETS", 0), nullptr) << szManifest;
            ReadAssetsManifest(script, script.GetEntity("ASSETS", 0), nullptr, &node, &pak);
        }
        auto* pGeometry = dynamic_cast<CGeometry*>(node.FindGeometry("RippledSponge"));
        ASSERT_NE(pGeometry, nullptr);
        // 6 × 18048 is 108,288 indices. The fixed count catches a sponge of the wrong shape, which
        // comparing CPU with GPU bytes can't see, since both would be wrong alike.
        EXPECT_EQ(pGeometry->GetIndexBufferGPU()->GetIndexCount(), 6u * 18048u);
        ExpectOnTheDevice(*pGeometry);
        // Lets go of the loaded assets while the graphics device still exists.
        node.Release();
    }
    DestroyGraphicsDevice();
}
