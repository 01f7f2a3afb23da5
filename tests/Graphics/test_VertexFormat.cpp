/*
 * Checks the vertex layouts byte by byte against a table written out by hand. For each format a
 * manipulator writes into sentinel-filled memory, the same values go into a second array at the
 * table's offsets, and the two are compared whole, so a stray write inside the block fails the
 * test. Operations that a format lacks must leave a message, which is cleared beforehand so that
 * an older one cannot pass for it. Further tests cover codes without a layout, direct access to
 * two UV sets, and fixed byte positions.
 */
#include "Core/kv_Message.h"
#include "Graphics/kv_VertexBuffer.h"
#include "Graphics/kv_VertexBufferManipulator.h"
#include "Graphics/kv_VertexFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

constexpr int NONE = -1;

// The vertex layouts as the format family defines them, written out here
// independently of the engine's table.
struct SFormatCase
{
    // Also the suffix of the test name and part of the expected message. GoogleTest allows only
    // letters, digits and underscores in such a suffix, and each must be unique.
    const char* m_szName;
    int m_iCode;
    uint32_t m_uiStride;
    // This and the next four fields are byte offsets from the start of the vertex, or NONE where
    // the format lacks the element.
    int m_iPosition;
    int m_iNormal;
    int m_iDiffuse;
    int m_iUV0;
    int m_iUV1;
    // Kept apart from m_iNormal because XYZ_NOR and XYZ_NOR_DIF have a normal but refuse the
    // three-component setter.
    bool m_bSetNormalXYZ;
};

// The stride is the sum of the elements: 12 bytes for the position, 12 for a normal, 4 for a
// colour and 8 for each UV set. XYZ_NOR_DIF_TEX1 thus has 12 + 12 + 4 + 8 = 36.
const SFormatCase FORMAT_CASES[] = {
    {"XYZ", 1, 12, 0, NONE, NONE, NONE, NONE, false},
    {"XYZ_DIF", 2, 16, 0, NONE, 12, NONE, NONE, false},
    {"XYZ_NOR", 3, 24, 0, 12, NONE, NONE, NONE, false},
    {"XYZ_NOR_DIF", 4, 28, 0, 12, 24, NONE, NONE, false},
    {"XYZ_TEX1", 5, 20, 0, NONE, NONE, 12, NONE, false},
    {"XYZ_TEX2", 6, 28, 0, NONE, NONE, 12, 20, false},
    {"XYZ_DIF_TEX1", 13, 24, 0, NONE, 12, 16, NONE, false},
    {"XYZ_DIF_TEX2", 14, 32, 0, NONE, 12, 16, 24, false},
    {"XYZ_NOR_TEX1", 21, 32, 0, 12, NONE, 24, NONE, true},
    {"XYZ_NOR_DIF_TEX1", 29, 36, 0, 12, 24, 28, NONE, true},
};

// GoogleTest finds this by argument-dependent lookup and prints the format's name on a failure;
// without it the parameter would appear as raw bytes.
void PrintTo(const SFormatCase& c, std::ostream* pStream)
{
    *pStream << c.m_szName;
}

// Not zero, so that a stray zero written by an operation shows up too.
constexpr uint8_t SENTINEL = 0xCD;
constexpr uint32_t VERTEX_COUNT = 4;

// Vertex memory and the bytes it is expected to hold.
struct SVertexImage
{
    // m_Expected copies m_Memory and must stay declared after it, since members are initialised in
    // declaration order.
    explicit SVertexImage(uint32_t uiStride)
        : m_Memory(uiStride * VERTEX_COUNT, SENTINEL), m_Expected(m_Memory), m_uiStride(uiStride) {}

    // Copies sizeof(T) bytes, so the argument's type sets the width written. The offset must not
    // be NONE; callers test for that first.
    template <class T>
    void Expect(uint32_t i, int iOffset, const T& value)
    {
        std::memcpy(m_Expected.data() + i * m_uiStride + iOffset, &value, sizeof(T));
    }
    void ExpectFloats(uint32_t i, int iOffset, std::initializer_list<float> values)
    {
        int iAt = iOffset;
        for (float f : values)
        {
            Expect(i, iAt, f);
            iAt += 4;
        }
    }

    std::vector<uint8_t> m_Memory;
    std::vector<uint8_t> m_Expected;
    uint32_t m_uiStride;
};

// The whole text is compared, for example "SetNormal() IS UNSUPPORTED AT XYZ VERTEX FORMAT".
void ExpectLastMessage(const std::string& prefix, const char* szFormat)
{
    EXPECT_EQ(prefix + szFormat + " VERTEX FORMAT", GetLastMessage());
}

class VertexFormatLayout : public ::testing::TestWithParam<SFormatCase>
{
};

TEST_P(VertexFormatLayout, StrideAndBlockSizeFollowTheFormat)
{
    const SFormatCase& c = GetParam();
    EXPECT_EQ(c.m_uiStride, GetVertexFormatStride(c.m_iCode));
    CVertexBufferCPU buffer(c.m_iCode, 7);
    EXPECT_EQ(c.m_uiStride, buffer.GetElementStride());
    EXPECT_EQ(7u, buffer.GetVertexCount());
    EXPECT_EQ(7u * c.m_uiStride, buffer.GetSize());
    ASSERT_NE(nullptr, buffer.GetManipulator());
    EXPECT_EQ(buffer.GetData(), buffer.GetManipulator()->GetMemory());
    EXPECT_STREQ(c.m_szName, buffer.GetManipulator()->GetFormatName());
}

// Every operation of the manipulator either writes exactly its element at the
// format's offset or, for an element the format lacks, leaves the memory as it
// was, reports the operation and reads back zero.
TEST_P(VertexFormatLayout, WritesLandAtTheElementOffsetsAndNowhereElse)
{
    const SFormatCase& c = GetParam();
    std::unique_ptr<CVertexBufferManipulator> pManipulator(CreateVertexBufferManipulator(c.m_iCode));
    ASSERT_NE(nullptr, pManipulator);
    SVertexImage image(c.m_uiStride);
    pManipulator->Attach(image.m_Memory.data());

    pManipulator->SetPositionXYZ(1, 1.0f, 2.0f, 3.0f);
    image.ExpectFloats(1, c.m_iPosition, {1.0f, 2.0f, 3.0f});
    pManipulator->SetPosition(3, {4.0f, 5.0f, 6.0f});
    image.ExpectFloats(3, c.m_iPosition, {4.0f, 5.0f, 6.0f});

    ClearLastMessage();
    pManipulator->SetNormal(1, {7.0f, 8.0f, 9.0f});
    if (c.m_iNormal != NONE)
        image.ExpectFloats(1, c.m_iNormal, {7.0f, 8.0f, 9.0f});
    else
        ExpectLastMessage("SetNormal() IS UNSUPPORTED AT ", c.m_szName);

    ClearLastMessage();
    // A refusal is reported as SetNormal(), the same name as for the vector form. Writing to
    // vertex 2 leaves vertex 1 with the 7, 8, 9 that are read back later.
    pManipulator->SetNormalXYZ(2, -1.0f, -2.0f, -3.0f);
    if (c.m_bSetNormalXYZ)
        image.ExpectFloats(2, c.m_iNormal, {-1.0f, -2.0f, -3.0f});
    else
        ExpectLastMessage("SetNormal() IS UNSUPPORTED AT ", c.m_szName);

    ClearLastMessage();
    pManipulator->SetDiffuse(1, 0x11223344u);
    if (c.m_iDiffuse != NONE)
        image.Expect(1, c.m_iDiffuse, 0x11223344u);
    else
        ExpectLastMessage("SetDiffuse() IS UNSUPPORTED AT ", c.m_szName);

    // The colour-record form stores nothing in any format.
    pManipulator->SetDiffuseColor(2, CColor(1.0f, 0.0f, 0.0f, 1.0f));

    ClearLastMessage();
    pManipulator->SetUV(1, {0.25f, 0.75f}, 0);
    if (c.m_iUV0 != NONE)
        image.ExpectFloats(1, c.m_iUV0, {0.25f, 0.75f});
    else
        ExpectLastMessage("SetUV() IS UNSUPPORTED AT ", c.m_szName);

    // Set 1: its own element in two-set formats, set 0 in one-set formats.
    ClearLastMessage();
    // XYZ_TEX2 puts this at 2 * 28 + 20 = 76. XYZ_TEX1 has one set, so the value lands in it at 2
    // * 20 + 12 = 52.
    pManipulator->SetUVComponents(2, 0.5f, 0.125f, 1);
    if (c.m_iUV1 != NONE)
        image.ExpectFloats(2, c.m_iUV1, {0.5f, 0.125f});
    else if (c.m_iUV0 != NONE)
        image.ExpectFloats(2, c.m_iUV0, {0.5f, 0.125f});
    else
        ExpectLastMessage("SetUV() IS UNSUPPORTED AT ", c.m_szName);

    // Compared once after all the writes: vertex 0 and the elements that were not set must still
    // hold the sentinel.
    EXPECT_EQ(image.m_Expected, image.m_Memory);

    // Reading back.
    EXPECT_EQ(CVector3<float>(1.0f, 2.0f, 3.0f), pManipulator->GetPosition(1));
    EXPECT_EQ(CVector3<float>(4.0f, 5.0f, 6.0f), pManipulator->GetPosition(3));

    ClearLastMessage();
    const CVector3<float> normal = pManipulator->GetNormal(1);
    if (c.m_iNormal != NONE)
        EXPECT_EQ(CVector3<float>(7.0f, 8.0f, 9.0f), normal);
    else
    {
        EXPECT_EQ(CVector3<float>(), normal);
        ExpectLastMessage("GetNormal() IS UNSUPPORTED AT ", c.m_szName);
    }

    ClearLastMessage();
    const uint32_t uiDiffuse = pManipulator->GetDiffuse(1);
    if (c.m_iDiffuse != NONE)
        EXPECT_EQ(0x11223344u, uiDiffuse);
    else
    {
        EXPECT_EQ(0u, uiDiffuse);
        ExpectLastMessage("GetDiffuse() IS UNSUPPORTED AT ", c.m_szName);
    }

    ClearLastMessage();
    const SFloat2 uv0 = pManipulator->GetUV(1, 0);
    const SFloat2 uv1 = pManipulator->GetUV(2, 1);
    if (c.m_iUV0 != NONE)
    {
        EXPECT_EQ(0.25f, uv0.x);
        EXPECT_EQ(0.75f, uv0.y);
        EXPECT_EQ(0.5f, uv1.x);
        EXPECT_EQ(0.125f, uv1.y);
    }
    else
    {
        EXPECT_EQ(0.0f, uv0.x);
        EXPECT_EQ(0.0f, uv1.y);
        ExpectLastMessage("GetUV() IS UNSUPPORTED AT ", c.m_szName);
    }
    EXPECT_EQ(image.m_Expected, image.m_Memory);
}

TEST_P(VertexFormatLayout, CloneIsTheSameFormatOverTheSameMemory)
{
    const SFormatCase& c = GetParam();
    std::vector<uint8_t> memory(c.m_uiStride * 2, 0);
    std::unique_ptr<CVertexBufferManipulator> pManipulator(CreateVertexBufferManipulator(c.m_iCode));
    ASSERT_NE(nullptr, pManipulator);
    pManipulator->Attach(memory.data());
    std::unique_ptr<CVertexBufferManipulator> pClone(pManipulator->Clone());
    ASSERT_NE(nullptr, pClone);
    EXPECT_NE(pManipulator.get(), pClone.get());
    EXPECT_STREQ(c.m_szName, pClone->GetFormatName());
    // The clone copies the pointer, not the bytes, so both objects write to one block that neither
    // owns. A cloned GPU buffer differs: its manipulator starts unattached.
    EXPECT_EQ(memory.data(), pClone->GetMemory());
    pClone->SetPositionXYZ(1, 9.0f, 8.0f, 7.0f);
    EXPECT_EQ(CVector3<float>(9.0f, 8.0f, 7.0f), pManipulator->GetPosition(1));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, VertexFormatLayout, ::testing::ValuesIn(FORMAT_CASES),
                         [](const ::testing::TestParamInfo<SFormatCase>& info) { return std::string(info.param.m_szName); });

// Codes outside the family: no stride, no manipulator, and buffers of them
// stay inert instead of writing anywhere.
TEST(VertexFormatUnknown, CodesWithoutLayoutHaveNoStrideAndNoManipulator)
{
    // Several codes lie right beside defined ones, such as 7 after 6, 12 before 13 and 22 after
    // 21, so a plain range check from 1 to 29 would wrongly accept them.
    for (int iCode : {0, -1, 7, 12, 15, 22, 30, 37, 1000})
    {
        SCOPED_TRACE(iCode);
        EXPECT_EQ(0u, GetVertexFormatStride(iCode));
        EXPECT_EQ(nullptr, CreateVertexBufferManipulator(iCode));
        // Five vertices of stride 0 make a buffer of 0 bytes without a manipulator, so the setters
        // below have nowhere to write and must do nothing.
        CVertexBufferCPU buffer(iCode, 5);
        EXPECT_EQ(0u, buffer.GetElementStride());
        EXPECT_EQ(0u, buffer.GetSize());
        EXPECT_EQ(nullptr, buffer.GetManipulator());
        buffer.SetPositionXYZ(0, 1.0f, 2.0f, 3.0f);
        buffer.SetUV(4, {1.0f, 1.0f});
        EXPECT_EQ(CVector3<float>(), buffer.GetPosition(0));
    }
}

// The two-set formats address each set directly as well.
template <class TManipulator>
void CheckDirectUVSets(const char* szName, int iUV0, int iUV1, uint32_t uiStride)
{
    SCOPED_TRACE(szName);
    SVertexImage image(uiStride);
    TManipulator manipulator;
    manipulator.Attach(image.m_Memory.data());
    manipulator.SetUV0(1, {1.0f, 2.0f});
    manipulator.SetUV1(1, {3.0f, 4.0f});
    manipulator.SetUV0Components(2, 5.0f, 6.0f);
    // Set 1 of the last vertex: in XYZ_TEX2 it starts at 3 * 28 + 20 = 104 and ends exactly at the
    // end of the 112-byte block.
    manipulator.SetUV1Components(3, 7.0f, 8.0f);
    image.ExpectFloats(1, iUV0, {1.0f, 2.0f});
    image.ExpectFloats(1, iUV1, {3.0f, 4.0f});
    image.ExpectFloats(2, iUV0, {5.0f, 6.0f});
    image.ExpectFloats(3, iUV1, {7.0f, 8.0f});
    EXPECT_EQ(image.m_Expected, image.m_Memory);
    EXPECT_EQ(3.0f, manipulator.GetUV1(1).x);
    EXPECT_EQ(6.0f, manipulator.GetUV0(2).y);
    EXPECT_EQ(8.0f, manipulator.GetUV(3, 7).y); // any non-zero set is set 1
}

TEST(VertexFormatTwoSets, SetsAreAddressedDirectly)
{
    CheckDirectUVSets<CVertexBufferManipulator_XYZ_TEX2>("XYZ_TEX2", 12, 20, 28);
    CheckDirectUVSets<CVertexBufferManipulator_XYZ_DIF_TEX2>("XYZ_DIF_TEX2", 16, 24, 32);
}

// Absolute byte positions for a few vertices, as a renderer sees them.
TEST(VertexFormatBytes, AbsoluteOffsetsOfKnownWrites)
{
    std::vector<uint8_t> memory(256, 0);
    auto FloatAt = [&](std::size_t uiOffset) {
        float f;
        std::memcpy(&f, memory.data() + uiOffset, 4);
        return f;
    };

    CVertexBufferManipulator_XYZ_DIF_TEX2 difTex2;
    difTex2.Attach(memory.data());
    // Stride 32 with set 1 at 24 gives 2 * 32 + 24 = 88 and 92 for the two components. Set 0 at 16
    // gives 80 and 84.
    difTex2.SetUV(2, {0.25f, 0.75f}, 1);
    EXPECT_EQ(0.25f, FloatAt(88));
    EXPECT_EQ(0.75f, FloatAt(92));
    difTex2.SetUV(2, {0.5f, 0.125f}, 0);
    EXPECT_EQ(0.5f, FloatAt(80));
    EXPECT_EQ(0.125f, FloatAt(84));

    std::fill(memory.begin(), memory.end(), 0);
    const float uv[2] = {3.5f, 4.5f};
    // Byte 48 is set 1 of vertex 1 in XYZ_TEX2: 28 + 20. This part goes the other way round, with
    // raw bytes written first and the accessor reading them.
    std::memcpy(memory.data() + 48, uv, sizeof(uv));
    CVertexBufferManipulator_XYZ_TEX2 tex2;
    tex2.Attach(memory.data());
    EXPECT_EQ(3.5f, tex2.GetUV(1, 1).x);
    EXPECT_EQ(4.5f, tex2.GetUV(1, 1).y);

    std::fill(memory.begin(), memory.end(), 0);
    CVertexBufferManipulator_XYZ_NOR normals;
    normals.Attach(memory.data());
    // Stride 24 and a normal at 12 put x at byte 36 and z at 44.
    normals.SetNormal(1, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(1.0f, FloatAt(36));
    EXPECT_EQ(3.0f, FloatAt(44));
}

} // namespace
