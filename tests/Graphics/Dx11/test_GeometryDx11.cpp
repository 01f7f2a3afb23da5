/*
 * Checks that geometry on the Direct3D 11 device has the same vertex and index bytes as its CPU
 * buffers. One test takes the quads the engine builds in, the other builds and uploads a torus on
 * a bare graphics device. Both end in ExpectUploaded, which needs the device to be alive because
 * it reads the buffers back.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Graphics/Dx11/kv_BufferDx11.h"
#include "Graphics/Dx11/kv_GraphicsDeviceDx11.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "kv_Dx11TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Korvane;

namespace
{
    std::vector<uint8_t> CPUBytes(const CBufferCPU& buffer)
    {
        const auto* pBytes = static_cast<const uint8_t*>(buffer.GetData());
        return std::vector<uint8_t>(pBytes, pBytes + buffer.GetSize());
    }

    std::vector<uint8_t> GPUBytes(CBufferDx11* pBuffer)
    {
        CGraphicsDeviceDx11* pDevice = GetGraphicsDeviceDx11();
        // A missing buffer or device gives an empty result, which then differs from the CPU bytes
        // and fails the test without a crash.
        if (pBuffer == nullptr || pDevice == nullptr)
            return {};
        return Dx11Test::ReadBack(pDevice->GetNativeDevice(), pDevice->GetNativeContext(), pBuffer->GetNative());
    }

    void ExpectUploaded(const CGeometry& geometry)
    {
        auto* pVertices = dynamic_cast<CVertexBufferDx11*>(geometry.GetVertexBufferGPU());
        ASSERT_NE(pVertices, nullptr) << "not made by the Direct3D 11 device";
        EXPECT_NE(pVertices->GetNative(), nullptr);
        EXPECT_EQ(GPUBytes(pVertices), CPUBytes(*geometry.GetVertexBufferCPU()));
        auto* pIndices = dynamic_cast<CIndexBufferDx11*>(geometry.GetIndexBufferGPU());
        ASSERT_NE(pIndices, nullptr);
        EXPECT_EQ(GPUBytes(pIndices), CPUBytes(*geometry.GetIndexBufferCPU()));
    }
}

TEST(GeometryDx11, TheBuiltInQuadsAreOnTheDeviceWithTheirCPUBytes)
{
    ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
    const SBuiltInResources& builtIns = GetBuiltInResources();
    for (CGeometry* pQuad : {builtIns.GetScreenAlignedQuad(), builtIns.GetSpriteQuad(), builtIns.GetBillboardQuad(),
                             builtIns.GetImageQuad()})
    {
        ASSERT_NE(pQuad, nullptr);
        SCOPED_TRACE(pQuad->GetName());
        ExpectUploaded(*pQuad);
    }
    DestroyEngine();
}

TEST(GeometryDx11, AFineTorusUploadsItsThirtyTwoBitIndices)
{
    ASSERT_TRUE(CreateGraphicsDevice(nullptr));
    SGeometryStyle style;
    style.m_bNormal = true;
    // 300 × 300 steps are 90,000 grid points, more than the 65,536 a 16-bit index can tell apart.
    std::unique_ptr<CGeometry> pTorus(BuildTorus(style, 1, 0.25f, 300, 300));
    ASSERT_NE(pTorus, nullptr);
    ASSERT_TRUE(pTorus->UploadToGPU());
    ExpectUploaded(*pTorus);
    // Frees the torus and its GPU buffers before the device goes.
    pTorus.reset();
    DestroyGraphicsDevice();
}
