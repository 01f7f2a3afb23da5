// Pictures into texture payloads (the implementation of stb_image is compiled in this unit only).
#include "Content/kv_TexturePacker.h"

#include "Assets/kv_TexturePayload.h"
#include "Content/kv_Bc7Encoder.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Path.h"
#include "Core/kv_String.h"
#include "Graphics/kv_Texture2D.h"
#include "Graphics/kv_TextureImage.h"

#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if __has_include(<stb_image.h>)
#include <stb_image.h>
#else
#include <stb/stb_image.h> // a build without the stb folder on its include path
#endif

namespace Korvane
{
    namespace fs = std::filesystem;

    namespace
    {
        // What the header's uninterpreted bytes hold: a tag, a version, the type and the texel format,
        // for anyone who looks at a payload by hand.
        constexpr char IMAGE_TAG[4] = {'K', 'V', 'T', 'X'};
        constexpr uint16_t IMAGE_VERSION = 1;
        constexpr uint32_t TYPE_OFFSET = 10;
        constexpr uint32_t FORMAT_OFFSET = 16;
        constexpr uint32_t RECORD_DATA_OFFSET = 0; // u64: where the sub-resource's bytes begin in the image
        // A high level spends packing time on smaller entries; the cost of unpacking hardly
        // depends on it.
        constexpr int ZSTD_LEVEL = 19;

        // Stores the low 16 bits with the lowest byte first, whatever the host's byte order:
        // 0x1234 becomes 34 12. Higher bits are dropped, and the vector must already reach past
        // the offset.
        void PutU16(std::vector<uint8_t>& bytes, size_t uiOffset, uint32_t uiValue)
        {
            bytes[uiOffset] = static_cast<uint8_t>(uiValue & 0xFF);
            bytes[uiOffset + 1] = static_cast<uint8_t>((uiValue >> 8) & 0xFF);
        }

        void PutU32(std::vector<uint8_t>& bytes, size_t uiOffset, uint32_t uiValue)
        {
            for (int i = 0; i < 4; ++i)
                bytes[uiOffset + i] = static_cast<uint8_t>((uiValue >> (8 * i)) & 0xFF);
        }

        void PutU64(std::vector<uint8_t>& bytes, size_t uiOffset, uint64_t ullValue)
        {
            for (int i = 0; i < 8; ++i)
                bytes[uiOffset + i] = static_cast<uint8_t>((ullValue >> (8 * i)) & 0xFF);
        }

        // The standard sRGB curve for values from 0 to 1: a straight segment near black, a power
        // curve above it. For example, 0.5 becomes about 0.214.
        float SrgbToLinear(float fValue)
        {
            return fValue <= 0.04045f ? fValue / 12.92f : std::pow((fValue + 0.055f) / 1.055f, 2.4f);
        }

        // The inverse of SrgbToLinear. The switch point is the same one seen from the other side:
        // 0.04045 / 12.92 is about 0.0031308.
        float LinearToSrgb(float fValue)
        {
            return fValue <= 0.0031308f ? fValue * 12.92f : 1.055f * std::pow(fValue, 1.0f / 2.4f) - 0.055f;
        }

        // Copies a square row by row, stepping through the source by the source's own width. For
        // 64-texel faces in a 384-wide strip, row 1 of face 2 starts at texel 384 + 128 = 512,
        // byte 2048. The square must lie inside the picture; nothing here checks it.
        SRgbaImage CropImage(const SRgbaImage& image, uint32_t uiX, uint32_t uiY, uint32_t uiSize)
        {
            SRgbaImage face;
            face.m_uiWidth = uiSize;
            face.m_uiHeight = uiSize;
            face.m_Texels.resize(static_cast<size_t>(uiSize) * uiSize * 4);
            for (uint32_t y = 0; y < uiSize; ++y)
                std::memcpy(face.m_Texels.data() + static_cast<size_t>(y) * uiSize * 4,
                            image.m_Texels.data() + ((static_cast<size_t>(uiY) + y) * image.m_uiWidth + uiX) * 4, static_cast<size_t>(uiSize) * 4);
            return face;
        }

        // Counts the levels down to 1x1 by halving the larger side: 256x64 gives 256, 128, 64, 32,
        // 16, 8, 4, 2, 1, so 9. The shorter side reaches 1 earlier and HalveImage holds it there.
        uint32_t MipCount(uint32_t uiWidth, uint32_t uiHeight)
        {
            uint32_t uiLevels = 1;
            for (uint32_t uiExtent = std::max(uiWidth, uiHeight); uiExtent > 1; uiExtent >>= 1)
                ++uiLevels;
            return uiLevels;
        }

        // One mip level of one slice, with its bytes already in the stored format. The row pitch
        // is in bytes and spans a row of 4x4 blocks for BC7, but a single row of texels for RGBA8.
        struct SSubresource
        {
            uint32_t m_uiWidth = 0;
            uint32_t m_uiHeight = 0;
            uint32_t m_uiRowPitch = 0;
            std::vector<uint8_t> m_Bytes;
        };

        // Joins the path components with backslashes whatever separator the host uses, so
        // "ui/menu.script" becomes "ui\menu.script" and the key comes out alike on different
        // hosts.
        std::string ToKey(const fs::path& relative)
        {
            std::string strKey;
            for (const fs::path& component : relative)
            {
                if (!strKey.empty())
                    strKey += '\\';
                strKey += component.string();
            }
            return strKey;
        }

        std::string TypeName(ETexturePackType eType)
        {
            switch (eType)
            {
            case ETexturePackType::MASK: return "MASK";
            case ETexturePackType::CUBEMAP: return "CUBEMAP";
            default: return "2D";
            }
        }
    }

    // On false the output keeps the value it had before the call.
    bool TexturePackTypeFromName(const std::string& strType, ETexturePackType& eType)
    {
        if (EqualsNoCase(strType, "2D"))
            eType = ETexturePackType::TEXTURE_2D;
        else if (EqualsNoCase(strType, "MASK"))
            eType = ETexturePackType::MASK;
        else if (EqualsNoCase(strType, "CUBEMAP"))
            eType = ETexturePackType::CUBEMAP;
        else
            return false;
        return true;
    }

    bool DecodePicture(const std::vector<uint8_t>& bytes, SRgbaImage& image, std::string& strError)
    {
        image = SRgbaImage();
        // stb_image takes the length as an int, so a larger buffer has to be refused before the
        // cast below.
        if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        {
            strError = "not a picture";
            return false;
        }
        int iWidth = 0, iHeight = 0, iChannels = 0;
        // The final 4 makes stb_image expand or convert the texels to RGBA; iChannels still
        // reports the file's own channel count, so the copy below must use 4 and not that value.
        stbi_uc* pTexels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &iWidth, &iHeight, &iChannels, 4);
        if (pTexels == nullptr)
        {
            strError = std::string("the picture cannot be read: ") + stbi_failure_reason();
            return false;
        }
        image.m_uiWidth = static_cast<uint32_t>(iWidth);
        image.m_uiHeight = static_cast<uint32_t>(iHeight);
        // The texels are copied into the vector so that stb_image's buffer can be released right
        // away with its own free function.
        image.m_Texels.assign(pTexels, pTexels + static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight) * 4);
        stbi_image_free(pTexels);
        return true;
    }

    // Averaging in linear light keeps the brightness of fine patterns. Two black and two white
    // sRGB texels average to 0.5 linear, which is stored as 188; averaging the bytes directly
    // would give about 128 and make smaller levels too dark.
    SRgbaImage HalveImage(const SRgbaImage& image, bool bSRGB)
    {
        SRgbaImage half;
        // A side of 1 stays at 1 while the other goes on shrinking, so 4x1 becomes 2x1 and then
        // 1x1. Integer division rounds an odd side down.
        half.m_uiWidth = std::max(1u, image.m_uiWidth / 2);
        half.m_uiHeight = std::max(1u, image.m_uiHeight / 2);
        half.m_Texels.resize(static_cast<size_t>(half.m_uiWidth) * half.m_uiHeight * 4);
        for (uint32_t y = 0; y < half.m_uiHeight; ++y)
            for (uint32_t x = 0; x < half.m_uiWidth; ++x)
            {
                float afSum[4] = {};
                int iCount = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx)
                    {
                        const uint32_t uiX = x * 2 + dx;
                        const uint32_t uiY = y * 2 + dy;
                        // This matters when a side is already 1: the second column or row does not
                        // exist, so the mean is taken over the two texels, or the one, that do.
                        // iCount is at least 1 because the first texel of the group lies inside
                        // any picture that isn't empty.
                        if (uiX >= image.m_uiWidth || uiY >= image.m_uiHeight)
                            continue;
                        const uint8_t* pTexel = image.m_Texels.data() + (static_cast<size_t>(uiY) * image.m_uiWidth + uiX) * 4;
                        for (int c = 0; c < 4; ++c)
                        {
                            const float fValue = static_cast<float>(pTexel[c]) / 255.0f;
                            // Alpha is not encoded with the sRGB curve, so channel 3 is averaged
                            // as stored even in sRGB pictures.
                            afSum[c] += (bSRGB && c < 3) ? SrgbToLinear(fValue) : fValue;
                        }
                        ++iCount;
                    }
                uint8_t* pOut = half.m_Texels.data() + (static_cast<size_t>(y) * half.m_uiWidth + x) * 4;
                for (int c = 0; c < 4; ++c)
                {
                    float fValue = afSum[c] / static_cast<float>(iCount);
                    if (bSRGB && c < 3)
                        fValue = LinearToSrgb(fValue);
                    // Rounding to the nearest value avoids the steady darkening that truncation
                    // would add at each level; the clamp catches float results slightly outside 0
                    // to 1 before the narrowing cast.
                    pOut[c] = static_cast<uint8_t>(std::lround(std::clamp(fValue, 0.0f, 1.0f) * 255.0f));
                }
            }
        return half;
    }

    bool BuildTextureImage(const SRgbaImage& picture, ETexturePackType eType, std::vector<uint8_t>& image, std::string& strError,
                           uint32_t uiThreads)
    {
        // The buffer is filled only after all the checks have passed, so a false return leaves it
        // empty.
        image.clear();
        // This flag selects more than the format: colour pictures are also halved in linear light,
        // while a mask's channels are plain numbers and are averaged as such.
        const bool bBc7 = eType != ETexturePackType::MASK;
        std::vector<SRgbaImage> slices;
        if (eType == ETexturePackType::CUBEMAP)
        {
            // The picture's shape alone tells the direction of the strip: 1536x256 runs across and
            // 256x1536 runs down, both with faces of 256. Only a 0x0 picture satisfies both tests,
            // and the size check below turns it away.
            const bool bAcross = picture.m_uiWidth == picture.m_uiHeight * CUBE_FACE_COUNT;
            const bool bDown = picture.m_uiHeight == picture.m_uiWidth * CUBE_FACE_COUNT;
            if (!bAcross && !bDown)
            {
                strError = "a cube map picture is a strip of six square faces (width 6 x height or height 6 x width)";
                return false;
            }
            const uint32_t uiFace = bAcross ? picture.m_uiHeight : picture.m_uiWidth;
            for (uint32_t i = 0; i < CUBE_FACE_COUNT; ++i)
                slices.push_back(CropImage(picture, bAcross ? i * uiFace : 0, bAcross ? 0 : i * uiFace, uiFace));
        }
        else
        {
            slices.push_back(picture);
        }

        // The slices share one size, either the whole picture or equal square faces, so checking
        // the first is enough and a single mip count serves them all.
        const uint32_t uiWidth = slices[0].m_uiWidth;
        const uint32_t uiHeight = slices[0].m_uiHeight;
        if (uiWidth == 0 || uiHeight == 0 || uiWidth > TEXTURE_MAX_DIMENSION || uiHeight > TEXTURE_MAX_DIMENSION)
        {
            strError = "the size " + std::to_string(uiWidth) + "x" + std::to_string(uiHeight) + " is past the device's limit of " +
                       std::to_string(TEXTURE_MAX_DIMENSION);
            return false;
        }
        // BC7 works on 4x4 blocks. The rule applies to the top level only; the chain below still
        // goes down through sizes such as 2x2 and 1x1.
        if (bBc7 && (uiWidth % 4 != 0 || uiHeight % 4 != 0))
        {
            strError = "a BC7 texture's width and height must be multiples of 4 (it is " + std::to_string(uiWidth) + "x" +
                       std::to_string(uiHeight) + ")";
            return false;
        }

        const uint32_t uiMips = MipCount(uiWidth, uiHeight);
        std::vector<SSubresource> subresources;
        // Slices are the outer loop and mips the inner one, which is the order Direct3D numbers
        // sub-resources in: mip + slice * mip count. With 9 mips, mip 3 of face 2 is number 2 * 9
        // + 3 = 21. Swapping the loops would attach the records to the wrong levels.
        for (const SRgbaImage& slice : slices)
        {
            SRgbaImage level = slice;
            for (uint32_t uiMip = 0; uiMip < uiMips; ++uiMip)
            {
                // Each level is made from the one before it, not from the full picture, so the
                // levels have to be built in order.
                if (uiMip > 0)
                    level = HalveImage(level, bBc7);
                SSubresource subresource;
                subresource.m_uiWidth = level.m_uiWidth;
                subresource.m_uiHeight = level.m_uiHeight;
                if (bBc7)
                {
                    // A 256-texel row is 64 blocks of 16 bytes, so the pitch is 1024 and covers
                    // four rows of texels.
                    subresource.m_uiRowPitch = Bc7BlockCount(level.m_uiWidth) * BC7_BLOCK_BYTES;
                    subresource.m_Bytes = EncodeBc7Image(level.m_Texels.data(), level.m_uiWidth, level.m_uiHeight, uiThreads);
                }
                else
                {
                    subresource.m_uiRowPitch = level.m_uiWidth * 4;
                    subresource.m_Bytes = level.m_Texels;
                }
                subresources.push_back(std::move(subresource));
            }
        }

        // The data starts right behind the last record. A 256x256 picture in one slice has 9
        // sub-resources, so with a 40-byte header and 24-byte records it starts at 40 + 9 * 24 =
        // 256.
        const size_t uiRecordsEnd = STextureImageHeader::BYTE_SIZE + STextureSubresourceRecord::BYTE_SIZE * subresources.size();
        size_t uiTotal = uiRecordsEnd;
        for (const SSubresource& subresource : subresources)
            uiTotal += subresource.m_Bytes.size();
        // PackTextureEntry applies the same limit; testing it here stops before the whole image is
        // allocated.
        if (uiTotal > TEXTURE_PAYLOAD_MAX_RAW_SIZE)
        {
            strError = "the image would be larger than the player takes";
            return false;
        }
        // Filling with zeros first gives a defined value to any header or record byte that the
        // writes below don't touch.
        image.assign(uiTotal, 0);
        std::memcpy(image.data(), IMAGE_TAG, sizeof(IMAGE_TAG));
        PutU16(image, 4, IMAGE_VERSION);
        PutU16(image, STextureImageHeader::WIDTH_OFFSET, uiWidth);
        PutU16(image, STextureImageHeader::HEIGHT_OFFSET, uiHeight);
        // The enumerator's number goes into the image, so reordering ETexturePackType would change
        // the bytes written for the same picture.
        PutU16(image, TYPE_OFFSET, static_cast<uint32_t>(eType));
        PutU16(image, STextureImageHeader::MIP_COUNT_OFFSET, uiMips);
        PutU16(image, STextureImageHeader::ARRAY_SIZE_OFFSET, static_cast<uint32_t>(slices.size()));
        // A mask uses the format without sRGB so that sampling returns its stored values
        // unchanged; the BC7 format has the sampler convert colours to linear.
        PutU32(image, FORMAT_OFFSET, static_cast<uint32_t>(bBc7 ? TEXTURE_FORMAT_BC7_UNORM_SRGB : TEXTURE_FORMAT_R8G8B8A8_UNORM));

        // Offsets count from the start of the image, not from the end of the records. The running
        // position grows by the same sizes that were summed into uiTotal, so the last copy ends
        // exactly at the end of the buffer.
        size_t uiData = uiRecordsEnd;
        for (size_t i = 0; i < subresources.size(); ++i)
        {
            const SSubresource& subresource = subresources[i];
            const size_t uiRecord = STextureImageHeader::BYTE_SIZE + STextureSubresourceRecord::BYTE_SIZE * i;
            PutU64(image, uiRecord + RECORD_DATA_OFFSET, uiData);
            PutU32(image, uiRecord + STextureSubresourceRecord::BYTE_SIZE_OFFSET, static_cast<uint32_t>(subresource.m_Bytes.size()));
            PutU32(image, uiRecord + STextureSubresourceRecord::ROW_PITCH_OFFSET, subresource.m_uiRowPitch);
            // The two carried fields hold the level's size in texels.
            PutU16(image, uiRecord + STextureSubresourceRecord::CARRIED0_OFFSET, subresource.m_uiWidth);
            PutU16(image, uiRecord + STextureSubresourceRecord::CARRIED1_OFFSET, subresource.m_uiHeight);
            std::memcpy(image.data() + uiData, subresource.m_Bytes.data(), subresource.m_Bytes.size());
            uiData += subresource.m_Bytes.size();
        }
        return true;
    }

    bool PackTextureEntry(const std::vector<uint8_t>& image, std::vector<uint8_t>& entry, std::string& strError)
    {
        entry.clear();
        if (image.empty() || image.size() > TEXTURE_PAYLOAD_MAX_RAW_SIZE)
        {
            strError = "no image to pack";
            return false;
        }
        // The bound is zstd's worst case for this input size, so even data that doesn't compress
        // fits. The frame is written straight behind the space kept for the prefix, which saves a
        // second buffer.
        const size_t uiBound = ZSTD_compressBound(image.size());
        entry.resize(TEXTURE_PAYLOAD_PREFIX_SIZE + uiBound);
        const size_t uiPacked = ZSTD_compress(entry.data() + TEXTURE_PAYLOAD_PREFIX_SIZE, uiBound, image.data(), image.size(), ZSTD_LEVEL);
        // ZSTD_compress returns either a size or an error code in the same size_t, so the value
        // means nothing as a size until this test. The upper limit comes from the 32-bit field
        // that stores it.
        if (ZSTD_isError(uiPacked) || uiPacked > UINT32_MAX)
        {
            strError = std::string("zstd: ") + (ZSTD_isError(uiPacked) ? ZSTD_getErrorName(uiPacked) : "too large");
            entry.clear();
            return false;
        }
        // The unused part of the bound is cut off, and the prefix is filled in last because the
        // packed size isn't known earlier.
        entry.resize(TEXTURE_PAYLOAD_PREFIX_SIZE + uiPacked);
        PutU32(entry, 0, static_cast<uint32_t>(image.size()));
        PutU32(entry, 4, static_cast<uint32_t>(uiPacked));
        return true;
    }

    // Starts from nothing on each call, which also invalidates pointers that FindPayloads gave
    // out. After a false return the plan may hold the payloads gathered before the failing entity,
    // so it should not be used for packing.
    bool CTexturePackPlan::Scan(const fs::path& contentFolder)
    {
        m_Pictures.clear();
        m_Packed.clear();
        m_strError.clear();
        std::error_code error;
        std::vector<fs::path> scripts;
        // The error_code overloads keep a failed directory step from throwing; it ends the loop
        // and becomes the message below.
        for (fs::recursive_directory_iterator it(contentFolder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && EqualsNoCase(it->path().extension().string(), ".script"))
                scripts.push_back(it->path());
        if (error)
        {
            m_strError = "cannot list " + contentFolder.string() + ": " + error.message();
            return false;
        }
        // Directory order is unspecified. Sorting fixes the order of the payloads and which script
        // a message names first, so the same folder gives the same result on each run.
        std::sort(scripts.begin(), scripts.end());

        // Remembers the first request for each payload key across all scripts. It serves only to
        // find repeats, so it doesn't outlive the scan.
        std::map<std::string, SPayload> byEntryKey;
        for (const fs::path& scriptPath : scripts)
        {
            const std::string strScriptKey = ToKey(scriptPath.lexically_relative(contentFolder));
            CScript script;
            script.LoadFile(scriptPath.string());
            for (uint32_t i = 0; i < script.GetEntityCount(); ++i)
            {
                const CEntity* pEntity = script.GetEntityAt(i);
                if (!EqualsNoCase(pEntity->GetCategoryRef(), "TEXTURE") || !pEntity->HasProperty("filename"))
                    continue;
                SPayload payload;
                payload.m_strScriptKey = strScriptKey;
                const std::string strType = pEntity->HasProperty("type") ? pEntity->GetPropertyValueAsString("type") : std::string("2D");
                if (!TexturePackTypeFromName(strType, payload.m_eType))
                {
                    m_strError = strScriptKey + ": texture " + pEntity->GetNameRef() + " has the type \"" + strType +
                                 "\", which the player does not read";
                    return false;
                }
                const std::string strFileName = pEntity->GetPropertyValueAsString("filename");
                payload.m_strEntryKey = GetTexturePayloadKey(strScriptKey, strFileName);
                // The picture's key is the script's key with its last part replaced:
                // "ui\menu.script" with "logo.png" gives "ui\logo.png".
                CPath picture(strScriptKey);
                picture.SetFileName(strFileName);
                const std::string strPictureKey = picture.GetFullPath();

                // Several entities may ask for the same payload. With equal types the first
                // request covers them all and the rest are dropped, so no entry is written twice;
                // with different types a single entry can't satisfy both, and the scan fails.
                const auto itSame = byEntryKey.find(payload.m_strEntryKey);
                if (itSame != byEntryKey.end())
                {
                    if (itSame->second.m_eType != payload.m_eType)
                    {
                        m_strError = payload.m_strEntryKey + " is asked for as " + TypeName(itSame->second.m_eType) + " by " +
                                     itSame->second.m_strScriptKey + " and as " + TypeName(payload.m_eType) + " by " + strScriptKey;
                        return false;
                    }
                    continue;
                }
                byEntryKey[payload.m_strEntryKey] = payload;
                // One picture can collect several payloads with different keys; PackPicture writes
                // an entry for each of them.
                m_Pictures[strPictureKey].push_back(payload);
            }
        }
        return true;
    }

    const std::vector<CTexturePackPlan::SPayload>* CTexturePackPlan::FindPayloads(const std::string& strPictureKey) const
    {
        // The pointer leads into m_Pictures, so it stays valid until the next Scan or the end of
        // the plan.
        const auto it = m_Pictures.find(strPictureKey);
        return it != m_Pictures.end() ? &it->second : nullptr;
    }

    // The lambda holds a bare pointer to this plan, and running it updates the plan's record of
    // pictures seen.
    SPackStep CTexturePackPlan::MakePackStep()
    {
        return {".png", [this](const SPackFile& source, std::vector<SPackFile>& outputs, std::string& strError) {
                    return PackPicture(source, outputs, strError);
                }};
    }

    // Call it after packing has finished; before that, pictures still waiting are listed too. Scan
    // creates a picture's list only by adding a payload, so front() has an element. A picture
    // named by several scripts appears once, with the first of them.
    std::vector<std::string> CTexturePackPlan::GetUnpackedPictures() const
    {
        std::vector<std::string> missing;
        for (const auto& [strPicture, payloads] : m_Pictures)
            if (m_Packed.count(strPicture) == 0)
                missing.push_back(strPicture + " (" + payloads.front().m_strScriptKey + ")");
        return missing;
    }

    bool CTexturePackPlan::PackPicture(const SPackFile& source, std::vector<SPackFile>& outputs, std::string& strError)
    {
        const std::vector<SPayload>* pPayloads = FindPayloads(source.m_strKey);
        if (pPayloads == nullptr)
        {
            outputs.push_back(source);
            return true;
        }
        // Marked before decoding, so a picture that is present but can't be decoded is reported by
        // its own error and not also as one that was never seen.
        m_Packed[source.m_strKey] = true;
        SRgbaImage picture;
        // The picture is decoded once and shared by all its payloads, which differ only in key,
        // type and script.
        if (!DecodePicture(source.m_Data, picture, strError))
            return false;
        for (const SPayload& payload : *pPayloads)
        {
            std::vector<uint8_t> image;
            SPackFile output;
            // Packing runs only if building succeeded, so strError holds the reason of the step
            // that failed, and the payload and script are put in front of it. Outputs already
            // added for earlier payloads stay in the list.
            if (!BuildTextureImage(picture, payload.m_eType, image, strError) || !PackTextureEntry(image, output.m_Data, strError))
            {
                strError = "texture " + payload.m_strEntryKey + " (" + payload.m_strScriptKey + "): " + strError;
                return false;
            }
            output.m_strKey = payload.m_strEntryKey;
            // Only the extension changes: "logo.png" becomes "logo.texture". Payloads of one
            // picture share this name and are told apart by their keys.
            output.m_strFirstName = fs::path(source.m_strFirstName).stem().string() + ".texture";
            output.m_SourcePath = source.m_SourcePath;
            outputs.push_back(std::move(output));
        }
        return true;
    }
}
