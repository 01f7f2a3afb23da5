#pragma once

#include <cstdint>

namespace Korvane
{
    // Vertex-buffer format codes.
    enum EVertexFormat : int
    {
        VERTEX_FORMAT_XYZ = 1,
        VERTEX_FORMAT_XYZ_DIF = 2,
        VERTEX_FORMAT_XYZ_NOR = 3,
        VERTEX_FORMAT_XYZ_NOR_DIF = 4,
        VERTEX_FORMAT_XYZ_TEX1 = 5,
        VERTEX_FORMAT_XYZ_TEX2 = 6,
        VERTEX_FORMAT_XYZ_DIF_TEX1 = 13,
        VERTEX_FORMAT_XYZ_DIF_TEX2 = 14,
        VERTEX_FORMAT_XYZ_NOR_TEX1 = 21,
        VERTEX_FORMAT_XYZ_NOR_DIF_TEX1 = 29,
    };

    // Byte layout of one vertex: each element's offset within the vertex, or
    // NO_ELEMENT. Positions and normals are three floats, the diffuse colour one
    // packed 32-bit value, each texture-coordinate set two floats.
    struct SVertexFormatLayout
    {
        static constexpr int NO_ELEMENT = -1;

        int iCode;
        const char* szName;
        uint32_t uiStride;
        int iPosition;
        int iNormal;
        int iDiffuse;
        int iUV0;
        int iUV1;
        // Only some of the formats with a normal take it as three separate floats.
        bool bSetNormalXYZ;

        constexpr bool HasNormal() const { return iNormal != NO_ELEMENT; }
        constexpr bool HasDiffuse() const { return iDiffuse != NO_ELEMENT; }
        constexpr bool HasUV() const { return iUV0 != NO_ELEMENT; }
        constexpr bool HasTwoUVSets() const { return iUV1 != NO_ELEMENT; }
    };

    inline constexpr int VERTEX_FORMAT_COUNT = 10;

    // clang-format off
    inline constexpr SVertexFormatLayout VERTEX_FORMAT_LAYOUTS[VERTEX_FORMAT_COUNT] = {
        //  code                            name                stride pos  nor  dif  uv0  uv1  SetNormalXYZ
        { VERTEX_FORMAT_XYZ,              "XYZ",              12,    0,  -1,  -1,  -1,  -1,  false },
        { VERTEX_FORMAT_XYZ_DIF,          "XYZ_DIF",          16,    0,  -1,  12,  -1,  -1,  false },
        { VERTEX_FORMAT_XYZ_NOR,          "XYZ_NOR",          24,    0,  12,  -1,  -1,  -1,  false },
        { VERTEX_FORMAT_XYZ_NOR_DIF,      "XYZ_NOR_DIF",      28,    0,  12,  24,  -1,  -1,  false },
        { VERTEX_FORMAT_XYZ_TEX1,         "XYZ_TEX1",         20,    0,  -1,  -1,  12,  -1,  false },
        { VERTEX_FORMAT_XYZ_TEX2,         "XYZ_TEX2",         28,    0,  -1,  -1,  12,  20,  false },
        { VERTEX_FORMAT_XYZ_DIF_TEX1,     "XYZ_DIF_TEX1",     24,    0,  -1,  12,  16,  -1,  false },
        { VERTEX_FORMAT_XYZ_DIF_TEX2,     "XYZ_DIF_TEX2",     32,    0,  -1,  12,  16,  24,  false },
        { VERTEX_FORMAT_XYZ_NOR_TEX1,     "XYZ_NOR_TEX1",     32,    0,  12,  -1,  24,  -1,  true  },
        { VERTEX_FORMAT_XYZ_NOR_DIF_TEX1, "XYZ_NOR_DIF_TEX1", 36,    0,  12,  24,  28,  -1,  true  },
    };
    // clang-format on

    // The row of a format code in the table, or -1 for a code without a layout.
    constexpr int FindVertexFormatIndex(int iCode)
    {
        for (int i = 0; i < VERTEX_FORMAT_COUNT; ++i)
            if (VERTEX_FORMAT_LAYOUTS[i].iCode == iCode)
                return i;
        return -1;
    }

    // The layout of a format code, or null for a code without one.
    inline const SVertexFormatLayout* FindVertexFormatLayout(int iCode)
    {
        const int iIndex = FindVertexFormatIndex(iCode);
        return iIndex >= 0 ? &VERTEX_FORMAT_LAYOUTS[iIndex] : nullptr;
    }

    // The stride of a format code; 0 for a code without a layout.
    constexpr uint32_t GetVertexFormatStride(int iCode)
    {
        const int iIndex = FindVertexFormatIndex(iCode);
        return iIndex >= 0 ? VERTEX_FORMAT_LAYOUTS[iIndex].uiStride : 0;
    }

    // Every element lies inside its vertex and the elements fill it exactly.
    constexpr bool IsVertexFormatLayoutConsistent(const SVertexFormatLayout& layout)
    {
        uint32_t uiBytes = 0;
        const int offsets[] = {layout.iPosition, layout.iNormal, layout.iDiffuse, layout.iUV0, layout.iUV1};
        const uint32_t sizes[] = {12, 12, 4, 8, 8};
        for (int i = 0; i < 5; ++i)
        {
            if (offsets[i] == SVertexFormatLayout::NO_ELEMENT)
                continue;
            if (offsets[i] < 0 || static_cast<uint32_t>(offsets[i]) + sizes[i] > layout.uiStride)
                return false;
            uiBytes += sizes[i];
        }
        return uiBytes == layout.uiStride && layout.iPosition == 0;
    }

    constexpr bool AreVertexFormatLayoutsConsistent()
    {
        for (const SVertexFormatLayout& layout : VERTEX_FORMAT_LAYOUTS)
            if (!IsVertexFormatLayoutConsistent(layout))
                return false;
        return true;
    }
    static_assert(AreVertexFormatLayoutsConsistent(), "a vertex format layout does not fill its stride");

    // What the code ranges of the format family carry (called by nothing but
    // the GPU vertex buffer's queries).
    constexpr bool VertexFormatCodeHasUV(int iCode) { return (iCode >= 5 && iCode <= 36) || (iCode >= 38 && iCode <= 45); }
    constexpr bool VertexFormatCodeHasDiffuse(int iCode)
    {
        return iCode == 2 || iCode == 4 || (iCode >= 13 && iCode <= 20) || (iCode >= 29 && iCode <= 45);
    }
    constexpr bool VertexFormatCodeHasNormal(int iCode) { return iCode == 3 || iCode == 4 || (iCode >= 21 && iCode <= 36); }
}
