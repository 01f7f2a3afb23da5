/*
 * Tests how texture bytes are measured, checked and sampled. MakeImage builds sub-resources that
 * fit their format exactly, a table row may then spoil one thing, and IsTextureImageUsable and the
 * null device must give the same verdict. The mask tests copy texel rows from hand-made memory or
 * from a null-device texture. Sampling outside the copied bytes or the size must give zero.
 */
#include "Graphics/kv_GraphicsDeviceNull.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_Texture2DMask.h"
#include "Graphics/kv_TextureFormat.h"
#include "Graphics/kv_TextureImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace
{
    constexpr int FORMAT_RGBA8 = 28;
    constexpr int FORMAT_BC1 = 71;
    constexpr int FORMAT_BC7_SRGB = 99;

    // An image and backing bytes for its sub-resources: each level of each slice gets the least row pitch and
    // exactly the bytes Direct3D reads for it.
    struct SImage
    {
        STextureImageHeader m_Header;
        // The entries point into m_Bytes. Moving an SImage keeps those heap blocks and so the
        // pointers; a copy would still point into the original's bytes.
        std::vector<STextureSubresourceData> m_Entries;
        std::vector<std::vector<uint8_t>> m_Bytes;
    };

    // Lays out slices one after another with the mips inside each, so an entry's index is slice *
    // mips + mip. The max(1, ...) gives even a zero width one texel of data, so that case must
    // fail through its header alone.
    SImage MakeImage(uint16_t uiWidth, uint16_t uiHeight, uint16_t uiMips, uint16_t uiArray, bool bSRGB)
    {
        SImage image;
        image.m_Header = STextureImageHeader{uiWidth, uiHeight, uiMips, uiArray};
        // The flag changes more than the colour space: true gives BC7 sRGB and false plain RGBA8,
        // as the format check in the usability test shows.
        const int iFormat = GetTextureImageFormat(bSRGB);
        for (uint32_t uiSlice = 0; uiSlice < uiArray; ++uiSlice)
            for (uint32_t uiMip = 0; uiMip < uiMips; ++uiMip)
            {
                const uint32_t uiPitch = static_cast<uint32_t>(GetFormatRowBytes(iFormat, std::max(1, uiWidth >> uiMip)));
                const uint32_t uiRows = GetFormatRowCount(iFormat, std::max(1, uiHeight >> uiMip));
                image.m_Bytes.emplace_back(static_cast<size_t>(uiPitch) * uiRows, static_cast<uint8_t>(uiSlice * 16 + uiMip));
            }
        for (std::vector<uint8_t>& bytes : image.m_Bytes)
        {
            const size_t i = image.m_Entries.size();
            // Slices were appended whole, so the remainder gives back the level: with 2 mips,
            // entry 7 is slice 3, mip 1. With zero mips there are no bytes and the loop body never
            // divides.
            const uint32_t uiMip = static_cast<uint32_t>(i % uiMips);
            const uint32_t uiPitch = static_cast<uint32_t>(GetFormatRowBytes(iFormat, std::max(1, uiWidth >> uiMip)));
            image.m_Entries.push_back(STextureSubresourceData{0, 0, uiPitch, static_cast<uint32_t>(bytes.size()), bytes.data()});
        }
        return image;
    }

    struct SFormatCase
    {
        const char* m_szName;
        int m_iFormat;
        uint32_t m_uiWidth;
        uint32_t m_uiHeight;
        uint64_t m_uiRowBytes;
        uint32_t m_uiRows;
    };

    // Block formats round up to whole 4x4 blocks: BC7 at 5x9 takes 2 blocks of 16 bytes a row and
    // 3 rows. The unknown format has zero row bytes but still counts texel rows, so the row count
    // does not reveal it.
    const SFormatCase FORMAT_CASES[] = {
        {"rgba8_texel_rows", FORMAT_RGBA8, 5, 3, 20, 3},
        {"bc7_block_rows_round_up", FORMAT_BC7_SRGB, 5, 9, 32, 3},
        {"bc7_one_block_for_a_small_level", FORMAT_BC7_SRGB, 1, 1, 16, 1},
        {"bc1_eight_byte_blocks", FORMAT_BC1, 8, 8, 16, 2},
        {"depth_with_stencil_in_64_bits", 20, 3, 2, 24, 2},
        {"r16_float_two_bytes", 54, 3, 2, 6, 2},
        {"r8_unorm_one_byte", 61, 3, 2, 3, 2},
        {"unknown_format_has_no_row_bytes", 0, 8, 8, 0, 8},
    };

    TEST(TextureFormat, RowBytesAndRowCountsFollowTheFormat)
    {
        for (const SFormatCase& row : FORMAT_CASES)
        {
            SCOPED_TRACE(row.m_szName);
            EXPECT_EQ(GetFormatRowBytes(row.m_iFormat, row.m_uiWidth), row.m_uiRowBytes);
            EXPECT_EQ(GetFormatRowCount(row.m_iFormat, row.m_uiHeight), row.m_uiRows);
        }
    }

    // One way an image can be wrong (or right), and whether the device may make it.
    struct SImageCase
    {
        const char* m_szName;
        uint16_t m_uiWidth, m_uiHeight, m_uiMips, m_uiArray;
        bool m_bSRGB, m_bCube;
        void (*m_pfnDamage)(SImage&);
        bool m_bUsable;
    };

    void Untouched(SImage&) {}
    void DropLastEntry(SImage& image) { image.m_Entries.pop_back(); }
    void AddSurplusEntry(SImage& image) { image.m_Entries.push_back(image.m_Entries.front()); }
    void NullData(SImage& image) { image.m_Entries.back().m_pData = nullptr; }
    // 8x8 RGBA8 with 3 mips ends in a 2x2 level of 2 rows by 8 bytes, so 15 bytes remain where 16
    // are needed.
    void ShortLastLevel(SImage& image) { image.m_Entries.back().m_uiByteSize -= 1; }
    // An 8-texel RGBA8 row takes 32 bytes and the pitch becomes 28. The byte count is still 256,
    // so a check of the total size alone would miss this.
    void NarrowPitch(SImage& image) { image.m_Entries.front().m_uiRowPitch -= 4; }
    // A pitch of 48 is wide enough for a row, but the eighth row would start at byte 336, beyond
    // the 256 bytes held.
    void WidePitchSameBytes(SImage& image) { image.m_Entries.front().m_uiRowPitch += 16; }

    // A 4x4 image has three levels, 4, 2 and 1, so asking for four is refused even though
    // MakeImage supplies a fourth entry.
    const SImageCase IMAGE_CASES[] = {
        {"plain_2d_with_mips", 8, 4, 4, 1, false, false, Untouched, true},
        {"bc7_2d_not_a_multiple_of_four", 6, 10, 2, 1, true, false, Untouched, true},
        {"cube_of_six_faces_two_mips", 8, 8, 2, 6, true, true, Untouched, true},
        {"surplus_entries_are_not_read", 4, 4, 1, 1, false, false, AddSurplusEntry, true},
        {"no_mip", 4, 4, 0, 1, false, false, Untouched, false},
        {"more_mips_than_the_size_has", 4, 4, 4, 1, false, false, Untouched, false},
        {"zero_width", 0, 4, 1, 1, false, false, Untouched, false},
        {"2d_with_an_array_of_two", 4, 4, 1, 2, false, false, Untouched, false},
        {"cube_with_one_face", 4, 4, 1, 1, true, true, Untouched, false},
        {"fewer_entries_than_mips_times_slices", 8, 8, 2, 6, true, true, DropLastEntry, false},
        {"entry_without_data", 4, 4, 1, 1, false, false, NullData, false},
        {"last_level_one_byte_short", 8, 8, 3, 1, false, false, ShortLastLevel, false},
        {"pitch_narrower_than_a_row", 8, 8, 1, 1, false, false, NarrowPitch, false},
        {"wider_pitch_needs_more_bytes", 8, 8, 1, 1, false, false, WidePitchSameBytes, false},
    };

    TEST(TextureImage, IsUsableOnlyWhenEverySubresourceLiesInItsData)
    {
        for (const SImageCase& row : IMAGE_CASES)
        {
            SCOPED_TRACE(row.m_szName);
            SImage image = MakeImage(row.m_uiWidth, row.m_uiHeight, row.m_uiMips, row.m_uiArray, row.m_bSRGB);
            row.m_pfnDamage(image);
            EXPECT_EQ(IsTextureImageUsable(image.m_Header, image.m_Entries, row.m_bSRGB, row.m_bCube), row.m_bUsable);

            // The null device decides as the real one does.
            CGraphicsDeviceNull device;
            std::unique_ptr<CTexture2D> pTexture(device.CreateTextureFromImage(image.m_Header, image.m_Entries, row.m_bSRGB, row.m_bCube));
            ASSERT_EQ(pTexture != nullptr, row.m_bUsable);
            if (pTexture)
            {
                EXPECT_EQ(pTexture->GetWidth(), row.m_uiWidth);
                EXPECT_EQ(pTexture->GetFormat(), row.m_bSRGB ? FORMAT_BC7_SRGB : FORMAT_RGBA8);
                EXPECT_EQ(pTexture->IsCube(), row.m_bCube);
            }
        }
    }

    // A mask over given memory, to show what is copied and what is sampled.
    class CTestMask : public CTexture2DMask
    {
    public:
        bool CopyFrom(CTexture2D*) override { return false; }
        void Take(uint32_t uiWidth, uint32_t uiHeight, const std::vector<uint8_t>& memory, uint32_t uiPitch, int iFormat)
        {
            // CopyRows is given no dimensions, so the size must be set first.
            SetSize(uiWidth, uiHeight);
            CopyRows(memory.data(), uiPitch, memory.size(), iFormat);
        }
    };

    TEST(TextureMask, CompressedCopiesKeepTheBlockRowsOnlyAndSampleInsideThem)
    {
        // An 8x8 BC7 level maps two block rows of 32 bytes; the memory behind it is no longer than that.
        std::vector<uint8_t> memory(64);
        // Starting at 1 keeps every byte non-zero, so a sampled 0 can only mean that no copied
        // byte was read.
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<uint8_t>(i + 1);
        CTestMask mask;
        mask.Take(8, 8, memory, 32, FORMAT_BC7_SRGB);
        EXPECT_EQ(mask.GetBytes(), memory);
        EXPECT_EQ(mask.Sample(0, 0), 1);
        EXPECT_EQ(mask.Sample(1, 1), 37) << "row 1 at 32, texel 1 at 4";
        // Row 2 would start at 2 * 32 = 64, the first offset past the copied bytes. The texel is
        // still inside the 8x8 size, so comparing x and y with the size is not enough.
        EXPECT_EQ(mask.Sample(0, 2), 0) << "past the copied rows";
        EXPECT_EQ(mask.Sample(7, 7), 0);
    }

    TEST(TextureMask, MemoryShorterThanTheRowsLeavesZeroes)
    {
        // Two rows of pitch 8 need 16 bytes and only 6 exist. The first row is copied as far as
        // the memory goes, so texel 1 at byte 4 is there, while row 1 at byte 8 stays zero.
        const std::vector<uint8_t> memory(6, 0xAB);
        CTestMask mask;
        mask.Take(2, 2, memory, 8, FORMAT_RGBA8);
        ASSERT_EQ(mask.GetBytes().size(), 16u);
        EXPECT_EQ(mask.Sample(1, 0), 0xAB);
        EXPECT_EQ(mask.Sample(0, 1), 0);
    }

    TEST(TextureMask, NullDeviceCopiesTheTopMipAndSamplesRed)
    {
        CGraphicsDeviceNull device;
        std::unique_ptr<CTexture2D> pTexture(device.CreateRGBA8Texture(3, 2));
        ASSERT_TRUE(pTexture->Lock());
        // The mask samples the top eight bits of the packed value: 0xFF102030 gives 0xFF.
        pTexture->SetTexel32(0, 0, 0xFF102030u);
        pTexture->SetTexel32(2, 1, 0x7F000000u);
        pTexture->Unlock();

        std::unique_ptr<CTexture2DMask> pMask(device.CreateMaskTexture(pTexture.get()));
        ASSERT_NE(pMask, nullptr);
        EXPECT_EQ(pMask->GetWidth(), 3u);
        EXPECT_EQ(pMask->GetHeight(), 2u);
        EXPECT_EQ(pMask->Sample(0, 0), 0xFF);
        EXPECT_EQ(pMask->Sample(2, 1), 0x7F);
        EXPECT_EQ(pMask->Sample(1, 0), 0);
        EXPECT_EQ(pMask->Sample(3, 0), 0) << "x = width";
        EXPECT_EQ(pMask->Sample(0, 2), 0) << "y = height";

        // A snapshot: later writes to the source are not seen.
        ASSERT_TRUE(pTexture->Lock());
        pTexture->SetTexel32(1, 0, 0xEE000000u);
        pTexture->Unlock();
        EXPECT_EQ(pMask->Sample(1, 0), 0);
    }

    TEST(TextureMask, OfNoTextureIsEmptyAndSamplesZero)
    {
        CGraphicsDeviceNull device;
        std::unique_ptr<CTexture2DMask> pMask(device.CreateMaskTexture(nullptr));
        // A missing source gives an empty mask object, not a null pointer, so a caller can still
        // sample it.
        ASSERT_NE(pMask, nullptr);
        EXPECT_EQ(pMask->GetWidth(), 0u);
        EXPECT_EQ(pMask->Sample(0, 0), 0);
    }
}
