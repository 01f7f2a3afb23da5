#pragma once

#include "Content/kv_ContentPacker.h"
#include "Assets/kv_TexturePayload.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Korvane
{
    // How the packer stores a picture, after the "type" of the TEXTURE script that names it.
    enum class ETexturePackType
    {
        TEXTURE_2D, // BC7 sRGB, full mip chain
        MASK,       // RGBA8, full mip chain
        CUBEMAP,    // BC7 sRGB, six faces with full mip chains, face after face
    };

    // "2D", "MASK" or "CUBEMAP", ignoring case; false for any other text.
    bool TexturePackTypeFromName(const std::string& strType, ETexturePackType& eType);

    // An RGBA8 picture, rows of width x 4 bytes.
    struct SRgbaImage
    {
        uint32_t m_uiWidth = 0;
        uint32_t m_uiHeight = 0;
        std::vector<uint8_t> m_Texels;
    };

    // Decodes a PNG (or any picture stb_image reads) into RGBA8; false with a reason.
    bool DecodePicture(const std::vector<uint8_t>& bytes, SRgbaImage& image, std::string& strError);

    // The next mip level: each texel the mean of up to 2 x 2 texels, in linear light for sRGB pictures.
    SRgbaImage HalveImage(const SRgbaImage& image, bool bSRGB);

    // The unpacked texture image the player reads: a 40-byte header, one 24-byte record per sub-resource,
    // then the sub-resources' bytes. A "2D" or "MASK" picture is one slice; a "CUBEMAP" picture is a strip
    // of six square faces (+X, -X, +Y, -Y, +Z, -Z), side by side or one above the other. BC7 sizes must be
    // multiples of 4 and no side may pass the device's limit. False with a reason otherwise.
    bool BuildTextureImage(const SRgbaImage& picture, ETexturePackType eType, std::vector<uint8_t>& image, std::string& strError,
                           uint32_t uiThreads = 0);

    // The package entry of an image: u32 raw size, u32 packed size, one zstd frame.
    bool PackTextureEntry(const std::vector<uint8_t>& image, std::vector<uint8_t>& entry, std::string& strError);

    // Which pictures of a content folder become which texture payloads. Every ".script" file is read; each
    // top-level "TEXTURE" entity with a "filename" names a picture beside its script (the script's folder
    // plus the file name) and the payload key the player forms from the script's key and that file name,
    // with the entity's "type" ("2D" when absent). The picture's ".png" entry is replaced by the payloads.
    class CTexturePackPlan
    {
    public:
        struct SPayload
        {
            std::string m_strEntryKey;
            ETexturePackType m_eType = ETexturePackType::TEXTURE_2D;
            std::string m_strScriptKey; // for messages
        };

        // False with GetError() for a script that names a type the player cannot read, or two scripts that
        // ask for one payload key in different types.
        bool Scan(const std::filesystem::path& contentFolder);
        const std::string& GetError() const { return m_strError; }

        // The payloads of a picture's package key; null when no script names it.
        const std::vector<SPayload>* FindPayloads(const std::string& strPictureKey) const;

        // The pack step for pictures: a named picture becomes its payload entries, any other file goes in
        // as it is.
        bool PackPicture(const SPackFile& source, std::vector<SPackFile>& outputs, std::string& strError);
        // That step for the packer's ".png" files; the plan must outlive it.
        SPackStep MakePackStep();

        // The pictures that scripts name but PackPicture never saw (a missing file, or one whose name
        // differs in case: package keys are exact), as "picture (script)" texts.
        std::vector<std::string> GetUnpackedPictures() const;

    private:
        std::map<std::string, std::vector<SPayload>> m_Pictures; // by picture key
        std::map<std::string, bool> m_Packed;                   // by picture key
        std::string m_strError;
    };
}
