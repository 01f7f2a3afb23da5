/*
 * Follows geometry from its description to the buffers on a device. A geometry owns its CPU
 * buffers but only points at its GPU buffers, which belong to the device; an upload copies the
 * first into newly made ones. The recording device logs creation calls and gives buffers that can
 * be mapped, so the tests read the bytes back and compare them. A derived device makes buffers
 * that cannot be mapped, which leads into the failure paths. Clamping of index ranges on a
 * geometry relies on an earlier upload.
 */
#include "Assets/kv_Geometry.h"
#include "Assets/kv_GeometryBuilders.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_BufferDesc.h"
#include "Graphics/kv_IndexBuffer.h"
#include "Graphics/kv_RecordingGraphicsDevice.h"
#include "Graphics/kv_VertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

// Copies the whole byte width while the buffer is mapped, because the pointer must not be used
// after Unmap. A failed map gives an empty vector, which does not match a filled CPU buffer.
std::vector<uint8_t> MappedBytes(CBufferGPU& buffer)
{
    SMappedSubresource mapped;
    if (!buffer.Map(MAP_READ, mapped, 0))
        return {};
    const auto* pBytes = static_cast<const uint8_t*>(mapped.m_pData);
    std::vector<uint8_t> bytes(pBytes, pBytes + buffer.GetDesc().m_uiByteWidth);
    buffer.Unmap(0);
    return bytes;
}

std::vector<uint8_t> Bytes(const CBufferCPU& buffer)
{
    const auto* pBytes = static_cast<const uint8_t*>(buffer.GetData());
    return std::vector<uint8_t>(pBytes, pBytes + buffer.GetSize());
}

// Makes buffers whose memory cannot be mapped, as a device does whose
// creation failed underneath.
class CUnmappableDevice : public KorvaneTest::CRecordingGraphicsDevice
{
public:
    using CRecordingGraphicsDevice::CreateVertexBuffer;

    // Switched during a test, so one device can first give good buffers and then fail for vertices
    // or indices separately.
    bool m_bVerticesFail = false;
    bool m_bIndicesFail = false;

    CVertexBufferGPU* CreateVertexBuffer(int32_t iFormat, uint32_t uiCount, const std::string& name) override
    {
        if (!m_bVerticesFail)
            return CRecordingGraphicsDevice::CreateVertexBuffer(iFormat, uiCount, name);
        // A default description still gives a buffer object, only one that cannot be mapped. The
        // upload thus fails at mapping and not on a null pointer.
        return CRecordingGraphicsDevice::CreateVertexBuffer(iFormat, uiCount, SBufferDesc{}, name);
    }
    CIndexBufferGPU* CreateIndexBuffer(uint32_t uiCount, const std::string& name) override
    {
        return CRecordingGraphicsDevice::CreateIndexBuffer(m_bIndicesFail ? 0 : uiCount, name);
    }
};

TEST(GeometryStyle, EachAttributeMixPicksItsVertexFormat)
{
    struct SCase
    {
        bool m_bDiffuse, m_bNormal, m_bUV;
        int m_iFormat;
    };
    // Three flags make eight combinations, and each has a row.
    const SCase cases[] = {
        {false, false, false, VERTEX_FORMAT_XYZ},         {false, false, true, VERTEX_FORMAT_XYZ_TEX1},
        {false, true, false, VERTEX_FORMAT_XYZ_NOR},      {false, true, true, VERTEX_FORMAT_XYZ_NOR_TEX1},
        {true, false, false, VERTEX_FORMAT_XYZ_DIF},      {true, false, true, VERTEX_FORMAT_XYZ_DIF_TEX1},
        {true, true, false, VERTEX_FORMAT_XYZ_NOR_DIF},   {true, true, true, VERTEX_FORMAT_XYZ_NOR_DIF_TEX1},
    };
    for (const SCase& row : cases)
    {
        SGeometryStyle style;
        style.m_bDiffuse = row.m_bDiffuse;
        style.m_bNormal = row.m_bNormal;
        style.m_bUV = row.m_bUV;
        EXPECT_EQ(GetVertexFormat(style), row.m_iFormat) << row.m_bDiffuse << row.m_bNormal << row.m_bUV;
    }
}

TEST(GeometryDesc, VerticesStartUnsetAndOnlyBoundedOnesWidenTheBounds)
{
    SGeometryDesc desc;
    EXPECT_EQ(desc.m_iTopology, TOPOLOGY_TRIANGLE_LIST);
    // The bounds start inverted, so the first bounded point lies below the minimum and above the
    // maximum on each axis and sets both corners.
    EXPECT_FLOAT_EQ(desc.m_Bounds.m_Min.x, 1e30f);
    EXPECT_FLOAT_EQ(desc.m_Bounds.m_Max.x, -1e30f);

    const SGeometryVertex& first = desc.AddVertex(1, -2, 3, true);
    EXPECT_EQ(first.m_Position, CVector3<float>(1, -2, 3));
    // Attributes start at a marker value, since 0 would be a valid normal or texture coordinate
    // and could not mean "not given".
    EXPECT_FLOAT_EQ(first.m_Normal.y, GEOMETRY_VALUE_NOT_GIVEN);
    EXPECT_FLOAT_EQ(first.m_UV.x, GEOMETRY_VALUE_NOT_GIVEN);
    // The first bounded point sets both corners.
    EXPECT_EQ(desc.m_Bounds.m_Min, CVector3<float>(1, -2, 3));
    EXPECT_EQ(desc.m_Bounds.m_Max, CVector3<float>(1, -2, 3));

    desc.AddVertex(-5, 0, 9, true);
    // With false the point counts as a vertex but leaves the bounds alone. Only (1, -2, 3) and
    // (-5, 0, 9) shape them, giving (-5, -2, 3) to (1, 0, 9).
    desc.AddVertex(100, 100, 100, false);
    EXPECT_EQ(desc.m_Bounds.m_Min, CVector3<float>(-5, -2, 3));
    EXPECT_EQ(desc.m_Bounds.m_Max, CVector3<float>(1, 0, 9));
    EXPECT_EQ(desc.GetVertexCount(), 3u);

    desc.AddPolygon().AddIndex(2);
    EXPECT_EQ(desc.GetPolygonCount(), 1u);
    EXPECT_EQ(desc.m_Polygons[0].m_iGroup, 0);
    EXPECT_EQ(desc.m_Polygons[0].m_Indices, (std::vector<uint32_t>{2}));
}

TEST(Geometry, AFreshGeometryIsAnEmptyTriangleListAsset)
{
    CGeometry geometry(3);
    EXPECT_EQ(geometry.GetKind(), ASSET_KIND_GEOMETRY);
    EXPECT_EQ(geometry.GetPrimitiveTopology(), TOPOLOGY_TRIANGLE_LIST);
    EXPECT_EQ(geometry.GetShape(), GEOMETRY_SHAPE_NONE);
    EXPECT_EQ(geometry.GetVertexBufferCPU(), nullptr);
    EXPECT_FALSE(geometry.HasIndexBufferCPU());
    EXPECT_FALSE(geometry.HasIndexBufferGPU());
    EXPECT_EQ(CGeometry(3, TOPOLOGY_LINE_LIST).GetPrimitiveTopology(), TOPOLOGY_LINE_LIST);
}

TEST(Geometry, ClonesOfTheCPUBuffersAreIndependent)
{
    std::unique_ptr<CGeometry> pGeometry(BuildOctahedron(SGeometryStyle(), 2));
    ASSERT_NE(pGeometry, nullptr);
    std::unique_ptr<CVertexBufferCPU> pVertices(pGeometry->CloneVertexBufferCPU());
    std::unique_ptr<CIndexBufferCPU> pIndices(pGeometry->CloneIndexBufferCPU());
    ASSERT_NE(pVertices, nullptr);
    ASSERT_NE(pIndices, nullptr);
    EXPECT_EQ(Bytes(*pVertices), Bytes(*pGeometry->GetVertexBufferCPU()));
    // Writing to the clones and then reading the originals shows that no memory is shared; equal
    // bytes alone would not.
    pVertices->SetPositionXYZ(0, 7, 7, 7);
    pIndices->SetIndex(0, 5);
    EXPECT_EQ(pGeometry->GetVertexBufferCPU()->GetPosition(0), CVector3<float>(0, 1, 0));
    EXPECT_EQ(pGeometry->GetIndexBufferCPU()->GetIndex(0), 0u);
    EXPECT_EQ(CGeometry(3).CloneIndexBufferCPU(), nullptr);
}

TEST(GeometryUpload, TheGPUBuffersGetTheCPUBytesUnderTheGeometrysAndTheIndicesNames)
{
    KorvaneTest::CRecordingGraphicsDevice device;
    std::unique_ptr<CGeometry> pGeometry(BuildSphere(SGeometryStyle(), 1, 4, 6));
    ASSERT_NE(pGeometry, nullptr);
    pGeometry->SetName("Ball");

    ASSERT_TRUE(pGeometry->UploadToGPU(&device));
    // A 4 by 6 grid has 5 * 7 = 35 vertices, as the seam is doubled, and 4 * 6 * 2 triangles of 3
    // indices make 144. The vertex buffer takes the geometry's name, while the index buffer keeps
    // its own.
    const std::vector<std::string> expected = {"CreateVertexBuffer 1 35 \"Ball\"", "CreateIndexBuffer 144 \"GEOMETRY_SPHERE\""};
    EXPECT_EQ(device.GetCalls(), expected);
    ASSERT_NE(pGeometry->GetVertexBufferGPU(), nullptr);
    ASSERT_NE(pGeometry->GetIndexBufferGPU(), nullptr);
    EXPECT_EQ(device.GetVertexBuffers().Get(0), pGeometry->GetVertexBufferGPU()) << "the device owns it";
    EXPECT_EQ(pGeometry->GetVertexBufferGPU()->GetFormat(), VERTEX_FORMAT_XYZ);
    EXPECT_EQ(MappedBytes(*pGeometry->GetVertexBufferGPU()), Bytes(*pGeometry->GetVertexBufferCPU()));
    EXPECT_EQ(MappedBytes(*pGeometry->GetIndexBufferGPU()), Bytes(*pGeometry->GetIndexBufferCPU()));
    // The CPU copies stay for the deformers.
    EXPECT_NE(pGeometry->GetVertexBufferCPU(), nullptr);

    // Each upload makes new buffers; the old ones stay with the device.
    CVertexBufferGPU* pFirst = pGeometry->GetVertexBufferGPU();
    ASSERT_TRUE(pGeometry->UploadToGPU(&device));
    EXPECT_NE(pGeometry->GetVertexBufferGPU(), pFirst);
    // The first buffer is still held by the device, so repeated uploads add up there until the
    // device lets them go.
    EXPECT_EQ(device.GetVertexBuffers().GetCount(), 2u);
}

TEST(GeometryUpload, SixteenBitCPUIndicesAreWidenedForTheDevice)
{
    KorvaneTest::CRecordingGraphicsDevice device;
    CGeometry geometry(3);
    geometry.SetVertexBufferCPU(new CVertexBufferCPU(VERTEX_FORMAT_XYZ, 3));
    auto* pIndices = new CIndexBufferCPU(2, 3);
    // 0xFFFF is the largest 16-bit index. Widened with its sign it would become 0xFFFFFFFF, so
    // this value shows that the conversion is unsigned. It also exceeds the three vertices, which
    // the upload does not check.
    pIndices->SetTriangle(0, 2, 1, 0xFFFF);
    geometry.SetIndexBufferCPU(pIndices);

    ASSERT_TRUE(geometry.UploadToGPU(&device));
    const std::vector<uint8_t> bytes = MappedBytes(*geometry.GetIndexBufferGPU());
    // Three indices of four bytes each, where the CPU buffer used two bytes per index.
    ASSERT_EQ(bytes.size(), 12u);
    uint32_t indices[3];
    std::memcpy(indices, bytes.data(), sizeof(indices));
    EXPECT_EQ(indices[0], 2u);
    EXPECT_EQ(indices[1], 1u);
    EXPECT_EQ(indices[2], 0xFFFFu);
}

TEST(GeometryUpload, WithoutDeviceOrVerticesNothingIsMade)
{
    KorvaneTest::CRecordingGraphicsDevice device;
    CGeometry empty(3);
    ClearLastMessage();
    EXPECT_FALSE(empty.UploadToGPU(&device));
    EXPECT_NE(std::string(GetLastMessage()).find("no vertices"), std::string::npos);
    // A vertex buffer with no vertices is refused just like an absent one, before the device is
    // asked for anything.
    empty.SetVertexBufferCPU(new CVertexBufferCPU(VERTEX_FORMAT_XYZ, 0));
    EXPECT_FALSE(empty.UploadToGPU(&device));
    EXPECT_TRUE(device.GetCalls().empty());

    std::unique_ptr<CGeometry> pQuad(CreateImageQuadGeometry());
    EXPECT_FALSE(pQuad->UploadToGPU(nullptr));
    EXPECT_EQ(pQuad->GetVertexBufferGPU(), nullptr);
}

TEST(GeometryUpload, ABufferThatCannotBeMappedIsNotTakenAndTheOneBeforeStays)
{
    CUnmappableDevice device;
    std::unique_ptr<CGeometry> pQuad(CreateImageQuadGeometry());
    ASSERT_TRUE(pQuad->UploadToGPU(&device));
    CVertexBufferGPU* pVertices = pQuad->GetVertexBufferGPU();
    CIndexBufferGPU* pIndices = pQuad->GetIndexBufferGPU();

    device.m_bVerticesFail = true;
    ClearLastMessage();
    EXPECT_FALSE(pQuad->UploadToGPU(&device));
    EXPECT_EQ(pQuad->GetVertexBufferGPU(), pVertices);
    // Vertices and indices are uploaded independently. After this failure the geometry pairs its
    // old vertices with new indices, so a false result does not mean that nothing changed.
    EXPECT_NE(pQuad->GetIndexBufferGPU(), pIndices) << "the indices still uploaded";
    EXPECT_NE(std::string(GetLastMessage()).find("could not be made or mapped"), std::string::npos);

    device.m_bVerticesFail = false;
    device.m_bIndicesFail = true;
    // Fetched again because the failed upload above already replaced the index buffer; the earlier
    // pointer would make the comparison below fail.
    pIndices = pQuad->GetIndexBufferGPU();
    EXPECT_FALSE(pQuad->UploadToGPU(&device));
    EXPECT_EQ(pQuad->GetIndexBufferGPU(), pIndices);
}

// Scripts give surfaces index counts (99999 when absent) and offsets that
// nothing checks; draws keep to the index buffer.
TEST(GeometryIndexRange, DrawsAreClampedToTheIndexBuffer)
{
    struct SCase
    {
        const char* m_szRow;
        uint32_t m_uiIndexCount, m_uiFirst, m_uiCount;
        SIndexRange m_Expected;
    };
    // The offset is limited to the index count first, then the count to what is left after it:
    // offset 30 and count 12 in 36 indices give 30 and 6. Adding offset and count could wrap
    // around in 32 bits, which the row with UINT32_MAX guards against.
    const SCase cases[] = {
        {"inside", 36, 6, 12, {6, 12}},
        {"the whole buffer", 36, 0, 36, {0, 36}},
        {"an absent index_count", 36, 0, 99999, {0, 36}},
        {"a count running past the end", 36, 30, 12, {30, 6}},
        {"an offset at the end", 36, 36, 3, {36, 0}},
        {"an offset past the end", 36, 99999, 99999, {36, 0}},
        {"the largest values", 36, UINT32_MAX, UINT32_MAX, {36, 0}},
        {"no indices", 0, 0, 99999, {0, 0}},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(ClampIndexRange(row.m_uiIndexCount, row.m_uiFirst, row.m_uiCount), row.m_Expected) << row.m_szRow;

    KorvaneTest::CRecordingGraphicsDevice device;
    std::unique_ptr<CGeometry> pCube(BuildCube(SGeometryStyle(), 1, 1, 1));
    // The member clamps against the uploaded index buffer, so before an upload even a cube with
    // CPU indices gives an empty range. Afterwards its 6 faces of 2 triangles give 36.
    EXPECT_EQ(pCube->ClampIndexRange(0, 99999), (SIndexRange{0, 0})) << "nothing uploaded yet";
    ASSERT_TRUE(pCube->UploadToGPU(&device));
    EXPECT_EQ(pCube->ClampIndexRange(0, 99999), (SIndexRange{0, 36}));
    EXPECT_EQ(pCube->ClampIndexRange(30, 99999), (SIndexRange{30, 6}));
}

} // namespace
