/*
 * Checks how a packed texture travels from archive entry to usable sub-resources: an entry is two
 * size fields and a compressed frame, and the unpacked image is a header, a run of records, then
 * the texel bytes. Inputs are built as strings, damaged in one chosen place, turned into byte
 * vectors and handed to the parser or unpacker. Table rows drive both stages, and a null reason in
 * a row means success is expected. On failure the tests want an error text naming the cause and an
 * empty result. The parsed view points into the image's bytes, so the image has to outlive it.
 */
#include "Assets/kv_TexturePayload.h"

#include "support/kv_TexturePayloadSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Korvane;
using namespace KorvaneTest;

namespace
{
    std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

    // An 8 x 8 BC7 image with three mip levels, as the packer would write it.
    std::string GoodImage() { return MakeTextureImage(8, 8, 3, 1, NaturalSubresources(8, 8, 3, 1, true)); }

    // One row of the parser table. The image is made by a function, so it is built when its test
    // runs and not when the table is initialised.
    struct SImageCase
    {
        const char* m_szName;
        std::function<std::string()> m_MakeImage;
        ETextureImageLayout m_eLayout;
        bool m_bCube;
        // Matched as a part of the error text, so a row can pin just the words that tell its
        // failure from the others.
        const char* m_szReason; // null: the image is read
    };

    // The good image with one record's byte size and row pitch changed (its bytes stay as they were).
    std::string WithSubresource(uint32_t uiIndex, uint32_t uiByteSize, uint32_t uiRowPitch)
    {
        // The header takes 40 bytes and each record 24, with the byte size at offset 8 of a record
        // and the row pitch at offset 12. For index 1 the two fields therefore start at 72 and 76.
        // Four bytes replace four, so the image keeps its length and the other records still
        // describe their own bytes.
        std::string image = GoodImage();
        image.replace(40 + 24 * uiIndex + 8, 4, U32(uiByteSize));
        image.replace(40 + 24 * uiIndex + 12, 4, U32(uiRowPitch));
        return image;
    }

    // The good image is 208 bytes: 40 of header, 72 of records, then 64, 16 and 16 of texels. In
    // record_overrun, sub-resource 1 starts at 176, and 176 + 0xFFFFFFF0 wraps to 160 in 32 bits,
    // which would look as if it fitted. In size_below_pitch_times_rows, two block rows at pitch 32
    // need 64 bytes and the record has 63. An 8 x 8 image has four levels (8, 4, 2, 1), so five
    // are refused. The garbage row is longer than a header, so it gets past the length check and
    // fails on its size.
    const SImageCase IMAGE_CASES[] = {
        {"good_bc7_with_three_mips", GoodImage, ETextureImageLayout::BC7, false, nullptr},
        {"good_rgba8_mask", [] { return MakeTextureImage(5, 3, 3, 1, NaturalSubresources(5, 3, 3, 1, false)); },
         ETextureImageLayout::RGBA8, false, nullptr},
        {"good_cube_of_six_faces_with_two_mips", [] { return MakeTextureImage(8, 8, 2, 6, NaturalSubresources(8, 8, 2, 6, true)); },
         ETextureImageLayout::BC7, true, nullptr},
        {"empty", [] { return std::string(); }, ETextureImageLayout::BC7, false, "shorter than its header"},
        {"cut_inside_the_header", [] { return GoodImage().substr(0, 39); }, ETextureImageLayout::BC7, false, "shorter than its header"},
        {"cut_after_the_header", [] { return GoodImage().substr(0, 40); }, ETextureImageLayout::BC7, false, "records"},
        {"cut_inside_the_last_record", [] { return GoodImage().substr(0, 40 + 3 * 24 - 1); }, ETextureImageLayout::BC7, false, "records"},
        {"cut_inside_the_first_subresource", [] { return GoodImage().substr(0, 40 + 3 * 24 + 20); }, ETextureImageLayout::BC7, false,
         "sub-resource 0: its bytes run past the image"},
        {"cut_one_byte_short", [] { const std::string image = GoodImage(); return image.substr(0, image.size() - 1); },
         ETextureImageLayout::BC7, false, "sub-resource 2: its bytes run past the image"},
        {"record_overrun", [] { return WithSubresource(1, 0xFFFFFFF0u, 16); }, ETextureImageLayout::BC7, false,
         "sub-resource 1: its bytes run past the image"},
        {"row_pitch_shorter_than_a_row", [] { return WithSubresource(0, 64, 15); }, ETextureImageLayout::BC7, false, "row pitch 15"},
        {"size_below_pitch_times_rows", [] { return WithSubresource(0, 63, 32); }, ETextureImageLayout::BC7, false,
         "63 bytes hold fewer than its 2 rows"},
        {"array_of_two_for_2d", [] { return MakeTextureImage(8, 8, 1, 2, NaturalSubresources(8, 8, 1, 2, true)); },
         ETextureImageLayout::BC7, false, "array size is 2, not 1"},
        {"cube_of_one_face", [] { return MakeTextureImage(8, 8, 1, 1, NaturalSubresources(8, 8, 1, 1, true)); },
         ETextureImageLayout::BC7, true, "array size is 1, not 6"},
        {"no_mip_levels", [] { return MakeTextureImage(8, 8, 0, 1, {}); }, ETextureImageLayout::BC7, false, "0 mip levels"},
        {"more_mips_than_the_size_allows", [] { return MakeTextureImage(8, 8, 5, 1, NaturalSubresources(8, 8, 5, 1, true)); },
         ETextureImageLayout::BC7, false, "more mip levels"},
        {"width_0", [] { return MakeTextureImage(0, 8, 1, 1, NaturalSubresources(4, 8, 1, 1, true)); }, ETextureImageLayout::BC7,
         false, "is not one a texture can have"},
        {"width_past_the_device_limit", [] { return MakeTextureImage(16388, 4, 1, 1, {}); }, ETextureImageLayout::BC7, false,
         "16388x4 is not one a texture can have"},
        {"garbage", [] { return std::string(300, '\xA7'); }, ETextureImageLayout::RGBA8, false, "is not one a texture can have"},
    };

    class TextureImageRead : public ::testing::TestWithParam<SImageCase>
    {
    };
}

TEST_P(TextureImageRead, ChecksWhatTheImageAnnounces)
{
    const SImageCase& row = GetParam();
    // Kept in a named variable because the view's entries point into this vector; a temporary
    // would leave them dangling.
    const std::vector<uint8_t> image = Bytes(row.m_MakeImage());
    STextureImageView view;
    std::string strError;
    const bool bRead = ParseTextureImage(image, row.m_eLayout, row.m_bCube, view, strError);
    if (row.m_szReason == nullptr)
    {
        EXPECT_TRUE(bRead) << strError;
        // Without this an empty list would pass the loop below unchecked.
        EXPECT_FALSE(view.m_Subresources.empty());
        for (const STextureSubresourceData& entry : view.m_Subresources)
        {
            // Every entry lies inside the image.
            ASSERT_GE(entry.m_pData, image.data());
            // Equality is allowed: the last sub-resource of a well-formed image ends exactly where
            // the image does.
            EXPECT_LE(entry.m_pData + entry.m_uiByteSize, image.data() + image.size());
        }
    }
    else
    {
        EXPECT_FALSE(bRead);
        EXPECT_NE(strError.find(row.m_szReason), std::string::npos) << strError;
        // A failure must not leave the entries accepted before it. In cut_one_byte_short,
        // sub-resources 0 and 1 are sound and 2 is not, yet none may remain.
        EXPECT_TRUE(view.m_Subresources.empty());
    }
}

// The row's name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Images, TextureImageRead, ::testing::ValuesIn(IMAGE_CASES),
                         [](const ::testing::TestParamInfo<SImageCase>& info) { return std::string(info.param.m_szName); });

// Shares its first name with the parameterised suite without clashing, because GoogleTest puts the
// instantiation prefix before that one (Images/TextureImageRead).
TEST(TextureImageRead, ThreeMipsFollowEachOtherAfterTheRecords)
{
    const std::vector<uint8_t> image = Bytes(GoodImage());
    STextureImageView view;
    std::string strError;
    ASSERT_TRUE(ParseTextureImage(image, ETextureImageLayout::BC7, false, view, strError)) << strError;
    EXPECT_EQ(view.m_Header.m_uiWidth, 8);
    EXPECT_EQ(view.m_Header.m_uiHeight, 8);
    EXPECT_EQ(view.m_Header.m_uiMipCount, 3);
    EXPECT_EQ(view.m_Header.m_uiArraySize, 1);
    ASSERT_EQ(view.m_Subresources.size(), 3u);
    // 8x8 is 2x2 blocks (64 bytes, pitch 32); 4x4 and 2x2 are one block each.
    EXPECT_EQ(view.m_Subresources[0].m_pData - image.data(), 40 + 72);
    // The distance from the image's start shows that the levels are packed without gaps: 40 + 72
    // is 112, then 176 after 64 bytes, then 192 after 16 more.
    EXPECT_EQ(view.m_Subresources[1].m_pData - image.data(), 40 + 72 + 64);
    EXPECT_EQ(view.m_Subresources[2].m_pData - image.data(), 40 + 72 + 64 + 16);
    EXPECT_EQ(view.m_Subresources[0].m_uiRowPitch, 32u);
    EXPECT_EQ(view.m_Subresources[0].m_uiByteSize, 64u);
    // These two values are not used for the layout; the parser has to hand them on from the record
    // unchanged.
    EXPECT_EQ(view.m_Subresources[1].m_uiCarried0, 101u);
    EXPECT_EQ(view.m_Subresources[1].m_uiCarried1, 201u);
}

TEST(TextureImageRead, ACubeListsFaceAfterFaceEachWithItsMips)
{
    const std::vector<uint8_t> image = Bytes(MakeTextureImage(8, 8, 2, 6, NaturalSubresources(8, 8, 2, 6, true)));
    STextureImageView view;
    std::string strError;
    ASSERT_TRUE(ParseTextureImage(image, ETextureImageLayout::BC7, true, view, strError)) << strError;
    ASSERT_EQ(view.m_Subresources.size(), 12u);
    for (uint32_t uiFace = 0; uiFace < 6; ++uiFace)
        for (uint32_t uiMip = 0; uiMip < 2; ++uiMip)
        {
            // Mips vary fastest, so an entry's index is the face times the mip count plus the mip.
            // Face 5, mip 1 is entry 11, whose first byte is expected to be 12.
            const STextureSubresourceData& entry = view.m_Subresources[uiFace * 2 + uiMip];
            SCOPED_TRACE("face " + std::to_string(uiFace) + " mip " + std::to_string(uiMip));
            EXPECT_EQ(entry.m_uiByteSize, uiMip == 0 ? 64u : 16u);
            EXPECT_EQ(entry.m_pData[0], uiFace * 2 + uiMip + 1); // the fill of the sub-resource written in that place
        }
}

namespace
{
    // One row of the unpacking table, read like the image rows: a null reason expects the good
    // image back, another text has to appear in the error.
    struct SEntryCase
    {
        const char* m_szName;
        std::function<std::string()> m_MakeEntry;
        const char* m_szReason; // null: the entry unpacks
    };

    std::string GoodEntry() { return PackTextureEntry(GoodImage()); }

    // Puts two chosen sizes, unpacked first and packed second, before an unchanged good frame. A
    // row can then lie about one size while the compressed data itself stays valid, which shows
    // which check refuses it.
    std::string WithPrefix(uint32_t uiRaw, uint32_t uiPacked)
    {
        return U32(uiRaw) + U32(uiPacked) + GoodEntry().substr(TEXTURE_PAYLOAD_PREFIX_SIZE);
    }

    // The limit itself is accepted and one byte more is refused before the frame matters. A stated
    // 100 bytes is too little for the 208-byte image, so unpacking fails, as it does for 0. In
    // garbage_frame the packed size agrees with the 64 bytes that follow, so the length checks
    // pass and the failure has to come from the frame's content.
    const SEntryCase ENTRY_CASES[] = {
        {"good", GoodEntry, nullptr},
        {"empty", [] { return std::string(); }, "shorter than its size fields"},
        {"cut_inside_the_prefix", [] { return GoodEntry().substr(0, 7); }, "shorter than its size fields"},
        {"cut_inside_the_frame", [] { const std::string entry = GoodEntry(); return entry.substr(0, entry.size() - 3); },
         "runs past the entry"},
        {"packed_size_past_the_entry", [] { return WithPrefix(static_cast<uint32_t>(GoodImage().size()), 0xFFFFFFFFu); },
         "runs past the entry"},
        {"raw_size_at_the_limit", [] { return WithPrefix(TEXTURE_PAYLOAD_MAX_RAW_SIZE, static_cast<uint32_t>(GoodEntry().size() - 8)); },
         nullptr},
        // A 16384 x 16384 BC7 image with its mips: 341 MB from a few kilobytes of zstd.
        {"raw_size_of_a_16384_square_bc7_chain", [] { return WithPrefix(357913952u, static_cast<uint32_t>(GoodEntry().size() - 8)); },
         "past the limit"},
        {"raw_size_past_the_limit", [] { return WithPrefix(TEXTURE_PAYLOAD_MAX_RAW_SIZE + 1, static_cast<uint32_t>(GoodEntry().size() - 8)); },
         "past the limit"},
        {"raw_size_smaller_than_the_frame", [] { return WithPrefix(100, static_cast<uint32_t>(GoodEntry().size() - 8)); },
         "does not unpack"},
        {"raw_size_0", [] { return WithPrefix(0, static_cast<uint32_t>(GoodEntry().size() - 8)); }, "does not unpack"},
        {"garbage_frame", [] { return U32(4096) + U32(64) + std::string(64, '\x5C'); }, "does not unpack"},
    };

    class TextureEntryUnpack : public ::testing::TestWithParam<SEntryCase>
    {
    };
}

TEST_P(TextureEntryUnpack, TakesOnlyWhatTheEntryHolds)
{
    const SEntryCase& row = GetParam();
    const std::vector<uint8_t> entry = Bytes(row.m_MakeEntry());
    std::vector<uint8_t> image;
    std::string strError;
    const bool bUnpacked = UnpackTextureEntry(entry.data(), entry.size(), image, strError);
    if (row.m_szReason == nullptr)
    {
        EXPECT_TRUE(bUnpacked) << strError;
        // Holds for raw_size_at_the_limit too: the result is as long as the frame's content, not
        // as long as the prefix says.
        EXPECT_EQ(image, Bytes(GoodImage()));
    }
    else
    {
        EXPECT_FALSE(bUnpacked);
        // A caller that ignores the return value still gets no half-unpacked bytes.
        EXPECT_TRUE(image.empty());
        EXPECT_NE(strError.find(row.m_szReason), std::string::npos) << strError;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, TextureEntryUnpack, ::testing::ValuesIn(ENTRY_CASES),
                         [](const ::testing::TestParamInfo<SEntryCase>& info) { return std::string(info.param.m_szName); });

TEST(UnpackTexturePayload, ShrinksToWhatTheFrameGives)
{
    const std::string image = GoodImage();
    const std::string entry = PackTextureEntry(image);
    // Points into the entry string just past the prefix, because this function takes the bare
    // frame; the string must stay alive and unchanged while the pointer is used.
    const uint8_t* pFrame = reinterpret_cast<const uint8_t*>(entry.data()) + TEXTURE_PAYLOAD_PREFIX_SIZE;
    const size_t uiFrameSize = entry.size() - TEXTURE_PAYLOAD_PREFIX_SIZE;
    // A stated raw size larger than the frame's content is room, not content.
    EXPECT_EQ(UnpackTexturePayload(pFrame, uiFrameSize, image.size() + 1000).size(), image.size());
    // One byte too little room gives nothing at all, not a truncated image.
    EXPECT_TRUE(UnpackTexturePayload(pFrame, uiFrameSize, image.size() - 1).empty());
    EXPECT_TRUE(UnpackTexturePayload(nullptr, 0, 64).empty());
}

TEST(TexturePayloadKey, IsTheScriptFolderTheStemAndTextureExtension)
{
    EXPECT_EQ(GetTexturePayloadKey("Assets\\Textures\\Wall.script", "wall.tga"), "Assets\\Textures\\wall.texture");
    EXPECT_EQ(GetTexturePayloadKey("Assets\\Textures\\X.script", "a.b.png"), "Assets\\Textures\\a.texture");
    EXPECT_EQ(GetTexturePayloadKey("Assets\\Textures\\X.script", "plain"), "Assets\\Textures\\plain.texture");
}
