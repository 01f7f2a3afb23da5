/*
 * Checks the four quads the engine builds at start-up, from their CPU vertices to their device
 * buffers and their deletion at shutdown. A table pairs each getter with the expected name, vertex
 * format and half extents, and one loop checks every row. The built-in resources own the quads: a
 * setter deletes the one it replaces, and destroying the engine deletes the rest before the device
 * goes. Quads that log their own destruction make that order visible.
 */
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_Geometry.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_VertexBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvane;

namespace {

struct SQuadCase
{
    // A pointer to a const getter, which lets a single loop visit all four quads.
    CGeometry* (SBuiltInResources::*m_pfnGet)() const;
    // The name carried by the geometry and its vertex buffer. It can differ from the getter's:
    // GetImageQuad returns "ImageQuad2".
    const char* m_szName;
    int m_iFormat;
    float m_fHalfWidth;
    float m_fHalfHeight;
};

const SQuadCase QUADS[] = {
    {&SBuiltInResources::GetScreenAlignedQuad, "ScreenAlignedQuad", VERTEX_FORMAT_XYZ_DIF, 0.5f, 0.5f},
    {&SBuiltInResources::GetSpriteQuad, "SpriteQuad", VERTEX_FORMAT_XYZ_TEX1, 0.7f, 0.85f},
    {&SBuiltInResources::GetBillboardQuad, "BillboardQuad", VERTEX_FORMAT_XYZ_TEX1, 19.0f, 19.0f},
    {&SBuiltInResources::GetImageQuad, "ImageQuad2", VERTEX_FORMAT_XYZ_TEX1, 1.0f, 1.0f},
};

// Notes its name and whether the graphics device was still there when it went.
class CWatchedQuad : public CGeometry
{
public:
    CWatchedQuad(const std::string& strName, std::vector<std::string>& log) : CGeometry(3), m_Log(log) { SetName(strName); }
    // The name is still readable here, because the base class part is destroyed only after this
    // body has run.
    ~CWatchedQuad() override { m_Log.push_back(GetName() + (GetGraphicsDevice() != nullptr ? " with device" : " without device")); }

private:
    std::vector<std::string>& m_Log;
};

class EngineBuiltInQuads : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings())); }
    void TearDown() override { DestroyEngine(); }
};

TEST_F(EngineBuiltInQuads, StartUpMakesTheFourQuadsAndUploadsThem)
{
    for (const SQuadCase& row : QUADS)
    {
        SCOPED_TRACE(row.m_szName);
        CGeometry* pQuad = (GetBuiltInResources().*row.m_pfnGet)();
        ASSERT_NE(pQuad, nullptr);
        EXPECT_EQ(pQuad->GetName(), row.m_szName);
        const CVertexBufferCPU* pVertices = pQuad->GetVertexBufferCPU();
        ASSERT_NE(pVertices, nullptr);
        EXPECT_EQ(pVertices->GetFormat(), row.m_iFormat);
        ASSERT_EQ(pVertices->GetVertexCount(), 4u);
        // Vertices 0 and 3 are opposite corners, so the pair fixes the size and the centring: the
        // sprite quad runs from (-0.7, -0.85, 0) to (0.7, 0.85, 0).
        EXPECT_EQ(pVertices->GetPosition(0), CVector3<float>(-row.m_fHalfWidth, -row.m_fHalfHeight, 0));
        EXPECT_EQ(pVertices->GetPosition(3), CVector3<float>(row.m_fHalfWidth, row.m_fHalfHeight, 0));

        // On the device, named after the quad, ready to draw.
        ASSERT_NE(pQuad->GetVertexBufferGPU(), nullptr);
        EXPECT_EQ(pQuad->GetVertexBufferGPU()->GetName(), row.m_szName);
        EXPECT_EQ(pQuad->GetVertexBufferGPU()->GetFormat(), row.m_iFormat);
        EXPECT_EQ(pQuad->GetVertexBufferGPU()->GetVertexCount(), 4u);
        ASSERT_NE(pQuad->GetIndexBufferGPU(), nullptr);
        // Six indices over four vertices, as two triangles sharing an edge need.
        EXPECT_EQ(pQuad->GetIndexBufferGPU()->GetIndexCount(), 6u);
        EXPECT_TRUE(GetGraphicsDevice()->GetVertexBuffers().Contains(pQuad->GetVertexBufferGPU()));
        EXPECT_TRUE(GetGraphicsDevice()->GetIndexBuffers().Contains(pQuad->GetIndexBufferGPU()));
    }
    // Only the quads' buffers exist after start-up.
    EXPECT_EQ(GetGraphicsDevice()->GetVertexBuffers().GetCount(), 4u);
    // An exact count, so a further built-in mesh uploaded at start-up would fail here until the
    // test is changed.
    EXPECT_EQ(GetGraphicsDevice()->GetIndexBuffers().GetCount(), 4u);
}

#ifndef _WIN32
// The null device hands its buffers' bytes back when mapped; the Direct3D 11
// tests read the real device's copies back through staging buffers.
TEST_F(EngineBuiltInQuads, TheUploadedVerticesAreTheCPUVertices)
{
    CGeometry* pQuad = GetBuiltInResources().GetScreenAlignedQuad();
    ASSERT_NE(pQuad, nullptr);
    SMappedSubresource mapped;
    ASSERT_TRUE(pQuad->GetVertexBufferGPU()->Map(MAP_READ, mapped, 0));
    const auto* pGPU = static_cast<const uint8_t*>(mapped.m_pData);
    const auto* pCPU = static_cast<const uint8_t*>(pQuad->GetVertexBufferCPU()->GetData());
    // Compares 64 bytes, which is 16 for each of the four vertices. The mapped pointer is used
    // only before the Unmap below.
    EXPECT_EQ(std::vector<uint8_t>(pGPU, pGPU + 64), std::vector<uint8_t>(pCPU, pCPU + 64));
    pQuad->GetVertexBufferGPU()->Unmap(0);
}
#endif

TEST_F(EngineBuiltInQuads, ShutdownDeletesTheQuadsInOrderWhileTheDeviceIsThere)
{
    std::vector<std::string> log;
    SBuiltInResources& builtIns = GetBuiltInResources();
    // Set in a different order from the one expected at shutdown, so the deletion order cannot
    // simply be the order of these calls.
    builtIns.SetBillboardQuad(new CWatchedQuad("BillboardQuad", log));
    builtIns.SetImageQuad(new CWatchedQuad("ImageQuad2", log));
    builtIns.SetScreenAlignedQuad(new CWatchedQuad("ScreenAlignedQuad", log));
    builtIns.SetSpriteQuad(new CWatchedQuad("SpriteQuad", log));
    // The setters above have already deleted the start-up quads, but those are plain geometry and
    // write nothing.
    EXPECT_TRUE(log.empty()) << "the quads made at start-up are not watched";

    // A setter deletes the quad it replaces.
    builtIns.SetSpriteQuad(new CWatchedQuad("SpriteQuad", log));
    EXPECT_EQ(log, (std::vector<std::string>{"SpriteQuad with device"}));
    log.clear();

    // Destroyed here and not left to TearDown, because the quads write to a log that is local to
    // this test.
    DestroyEngine();
    const std::vector<std::string> expected = {"ScreenAlignedQuad with device", "SpriteQuad with device",
                                               "BillboardQuad with device", "ImageQuad2 with device"};
    EXPECT_EQ(log, expected);
}

} // namespace
