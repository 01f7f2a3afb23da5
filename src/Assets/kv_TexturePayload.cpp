/*
 * Turns the bytes of one package entry into a checked list of sub-resources that a device can
 * upload. UnpackTextureEntry reads the size prefix and passes the frame to UnpackTexturePayload,
 * and ParseTextureImage then walks the unpacked image record by record. Sizes read from the data
 * are compared with the bytes actually present before they are used. A refusal leaves a reason in
 * the caller's string and returns false. The view ParseTextureImage fills points into the image
 * vector, so that vector must be neither changed nor freed while the view is in use.
 */
#include "Assets/kv_TexturePayload.h"

#include "Content/kv_PakReader.h"
#include "Core/kv_ByteRange.h"
#include "Core/kv_Path.h"

#include <zstd.h>

#include <algorithm>
#include <new>

namespace Korvane
{
    namespace
    {
        // Returns false so that a check can store its reason and leave in one statement.
        bool Refuse(std::string& strError, const std::string& strReason)
        {
            strError = strReason;
            return false;
        }

        uint32_t MipExtent(uint32_t uiExtent, uint32_t uiMip)
        {
            // The shorter side reaches 0 before the longer one ends its chain: for 256x16, mip 6
            // is 4 wide and 16 >> 6 gives 0, which counts as 1.
            return std::max<uint32_t>(1, uiExtent >> uiMip);
        }

        uint32_t FullMipChain(uint32_t uiWidth, uint32_t uiHeight)
        {
            // Counts the halvings of the longer side down to 1, plus the top level: 5 goes 5, 2, 1
            // and gives 3 levels.
            uint32_t uiLevels = 1;
            for (uint32_t uiExtent = std::max(uiWidth, uiHeight); uiExtent > 1; uiExtent >>= 1)
                ++uiLevels;
            return uiLevels;
        }

        // The bytes one row of a mip level needs, and how many rows it has.
        void RowShape(ETextureImageLayout eLayout, uint32_t uiWidth, uint32_t uiHeight, uint64_t& ullRowBytes, uint64_t& ullRows)
        {
            if (eLayout == ETextureImageLayout::BC7)
            {
                // BC7 stores 4x4 blocks, so both sides round up: a width of 5 takes 2 blocks, and
                // a 1x1 mip still takes a whole one. A row here is a row of blocks, not of texels.
                ullRowBytes = static_cast<uint64_t>((uiWidth + 3) / 4) * BC7_BLOCK_BYTES;
                ullRows = (uiHeight + 3) / 4;
            }
            else
            {
                ullRowBytes = static_cast<uint64_t>(uiWidth) * 4;
                ullRows = uiHeight;
            }
        }
    }

    std::string GetTexturePayloadKey(const std::string& strScriptKey, const std::string& strFileName)
    {
        CPath key(strScriptKey);
        // The file name goes in before the extension, so that the extension replaces the one of
        // the texture file and not that of the script.
        key.SetFileName(strFileName);
        key.SetExtension("texture");
        return key.GetFullPath();
    }

    std::vector<uint8_t> UnpackTexturePayload(const uint8_t* pPacked, size_t uiPackedSize, size_t uiRawSize)
    {
        std::vector<uint8_t> image;
        if (pPacked == nullptr || uiRawSize == 0 || uiRawSize > TEXTURE_PAYLOAD_MAX_RAW_SIZE)
            return image;
        // Bytes that are no frame, or a frame that says it holds more than the raw size, would fail in the
        // call below anyway: nothing is allocated for them.
        const unsigned long long ullContentSize = ZSTD_getFrameContentSize(pPacked, uiPackedSize);
        // A frame may leave its content size out. Such a frame passes here and is held to the raw
        // size by the buffer given to the decompressor.
        if (ullContentSize == ZSTD_CONTENTSIZE_ERROR ||
            (ullContentSize != ZSTD_CONTENTSIZE_UNKNOWN && ullContentSize > uiRawSize))
            return image;
        try
        {
            image.assign(uiRawSize, 0);
        }
        catch (const std::bad_alloc&)
        {
            // Running out of memory becomes an ordinary refusal, as the caller tests only for an
            // empty result.
            return std::vector<uint8_t>();
        }
        const size_t uiResult = ZSTD_decompress(image.data(), image.size(), pPacked, uiPackedSize);
        // An error code is a huge size_t, not a size.
        if (ZSTD_isError(uiResult) || uiResult > uiRawSize)
            return std::vector<uint8_t>();
        // A frame may give less than was stated: 90 bytes for a raw size of 100 leave a 90-byte
        // image. ParseTextureImage then judges whether that is enough.
        image.resize(uiResult);
        return image;
    }

    bool UnpackTextureEntry(const uint8_t* pEntry, size_t uiEntrySize, std::vector<uint8_t>& image, std::string& strError)
    {
        // Cleared first, so that a refusal never leaves an earlier image with the caller.
        image.clear();
        const CByteRange entry(pEntry, uiEntrySize);
        uint32_t uiRawSize = 0;
        uint32_t uiPackedSize = 0;
        if (!entry.ReadU32(0, uiRawSize) || !entry.ReadU32(4, uiPackedSize))
            return Refuse(strError, "the entry is shorter than its size fields");
        // Only the stated packed size is taken: in a 120-byte entry with a packed size of 100, the
        // last 12 bytes are ignored.
        const uint8_t* pPacked = entry.At(TEXTURE_PAYLOAD_PREFIX_SIZE, uiPackedSize);
        if (pPacked == nullptr)
            return Refuse(strError, "the packed size " + std::to_string(uiPackedSize) + " runs past the entry");
        // UnpackTexturePayload refuses this as well, but with an empty result that could not tell
        // the reason.
        if (uiRawSize > TEXTURE_PAYLOAD_MAX_RAW_SIZE)
            return Refuse(strError, "the raw size " + std::to_string(uiRawSize) + " is past the limit of " +
                                        std::to_string(TEXTURE_PAYLOAD_MAX_RAW_SIZE) + " bytes");
        image = UnpackTexturePayload(pPacked, uiPackedSize, uiRawSize);
        if (image.empty())
            return Refuse(strError, "the zstd frame does not unpack into " + std::to_string(uiRawSize) + " bytes");
        return true;
    }

    bool ParseTextureImage(const std::vector<uint8_t>& image, ETextureImageLayout eLayout, bool bCube,
                          STextureImageView& view, std::string& strError)
    {
        view = STextureImageView();
        const CByteRange bytes(image.data(), image.size());
        // This check covers the four header reads below, which is why their results are not
        // tested.
        if (!bytes.Contains(0, STextureImageHeader::BYTE_SIZE))
            return Refuse(strError, "the image is shorter than its header");

        STextureImageHeader header;
        bytes.ReadU16(STextureImageHeader::WIDTH_OFFSET, header.m_uiWidth);
        bytes.ReadU16(STextureImageHeader::HEIGHT_OFFSET, header.m_uiHeight);
        bytes.ReadU16(STextureImageHeader::MIP_COUNT_OFFSET, header.m_uiMipCount);
        bytes.ReadU16(STextureImageHeader::ARRAY_SIZE_OFFSET, header.m_uiArraySize);

        if (header.m_uiWidth == 0 || header.m_uiHeight == 0 || header.m_uiWidth > TEXTURE_MAX_DIMENSION ||
            header.m_uiHeight > TEXTURE_MAX_DIMENSION)
            return Refuse(strError, "the size " + std::to_string(header.m_uiWidth) + "x" + std::to_string(header.m_uiHeight) +
                                        " is not one a texture can have");
        if (header.m_uiMipCount == 0)
            return Refuse(strError, "the image has 0 mip levels");
        // With the zero check above, this keeps the loop's modulo and shifts valid: 16-bit sides
        // allow at most 16 levels, so no shift reaches 32.
        if (header.m_uiMipCount > FullMipChain(header.m_uiWidth, header.m_uiHeight))
            return Refuse(strError, "the image has more mip levels (" + std::to_string(header.m_uiMipCount) + ") than its size allows");
        const uint32_t uiExpectedArraySize = bCube ? CUBE_FACE_COUNT : 1;
        if (header.m_uiArraySize != uiExpectedArraySize)
            return Refuse(strError, "the array size is " + std::to_string(header.m_uiArraySize) + ", not " +
                                        std::to_string(uiExpectedArraySize));

        const uint32_t uiCount = static_cast<uint32_t>(header.m_uiMipCount) * header.m_uiArraySize;
        const uint64_t ullRecordsEnd = STextureImageHeader::BYTE_SIZE + static_cast<uint64_t>(STextureSubresourceRecord::BYTE_SIZE) * uiCount;
        if (!bytes.Contains(0, ullRecordsEnd))
            return Refuse(strError, "the image is shorter than its " + std::to_string(uiCount) + " sub-resource records");

        std::vector<STextureSubresourceData> entries(uiCount);
        // Records hold sizes and no offsets, so each sub-resource's place is the sum of the sizes
        // before it. The first starts right behind the last record.
        uint64_t ullDataOffset = ullRecordsEnd;
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const uint64_t ullRecord = STextureImageHeader::BYTE_SIZE + static_cast<uint64_t>(STextureSubresourceRecord::BYTE_SIZE) * i;
            STextureSubresourceData& entry = entries[i];
            uint16_t usCarried0 = 0;
            uint16_t usCarried1 = 0;
            bytes.ReadU32(ullRecord + STextureSubresourceRecord::BYTE_SIZE_OFFSET, entry.m_uiByteSize);
            bytes.ReadU32(ullRecord + STextureSubresourceRecord::ROW_PITCH_OFFSET, entry.m_uiRowPitch);
            bytes.ReadU16(ullRecord + STextureSubresourceRecord::CARRIED0_OFFSET, usCarried0);
            bytes.ReadU16(ullRecord + STextureSubresourceRecord::CARRIED1_OFFSET, usCarried1);
            // The two carried values are handed on unchecked.
            entry.m_uiCarried0 = usCarried0;
            entry.m_uiCarried1 = usCarried1;

            // Records run through all mips of one slice before the next slice: with 9 mips, record
            // 10 is mip 1 of slice 1.
            const uint32_t uiMip = i % header.m_uiMipCount;
            uint64_t ullRowBytes = 0;
            uint64_t ullRows = 0;
            RowShape(eLayout, MipExtent(header.m_uiWidth, uiMip), MipExtent(header.m_uiHeight, uiMip), ullRowBytes, ullRows);
            const std::string strWhich = "sub-resource " + std::to_string(i);
            if (entry.m_uiRowPitch < ullRowBytes)
                return Refuse(strError, strWhich + ": row pitch " + std::to_string(entry.m_uiRowPitch) + " is shorter than a row");
            // The row count is 64-bit, so the product cannot wrap. An RGBA8 mip of 4x4 with a
            // pitch of 16 needs at least 64 bytes.
            if (entry.m_uiByteSize < entry.m_uiRowPitch * ullRows)
                return Refuse(strError, strWhich + ": " + std::to_string(entry.m_uiByteSize) + " bytes hold fewer than its " +
                                            std::to_string(ullRows) + " rows");
            entry.m_pData = bytes.At(ullDataOffset, entry.m_uiByteSize);
            if (entry.m_pData == nullptr)
                return Refuse(strError, strWhich + ": its bytes run past the image");
            ullDataOffset += entry.m_uiByteSize;
        }
        // The view is filled only after every record has passed, so a refused image leaves it
        // empty.
        view.m_Header = header;
        view.m_Subresources = std::move(entries);
        return true;
    }
}
