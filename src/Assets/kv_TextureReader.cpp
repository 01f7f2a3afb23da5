/*
 * Builds texture assets, texture descriptions and texture images from script entities. The Load
 * functions open a script from the package or from a loose file and pass its entity to the
 * matching Read function; the Asset functions at the end do the same from a read context.
 * ReadTexture makes the asset first and then tries to give it a device texture, which is painted,
 * unpacked from a payload or blank. A refused device texture therefore still yields a named asset,
 * and the reason goes to the last message. Pointers returned here are plain, and null has to be
 * expected from them.
 */
#include "Assets/kv_TextureReader.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_ContentDesc.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_Texture.h"
#include "Assets/kv_TextureGenerator.h"
#include "Assets/kv_TexturePayload.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Content/kv_PakReader.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"

#include <algorithm>

namespace Korvane
{
    namespace
    {
        constexpr const char* TEXTURE_CATEGORY = "TEXTURE";
        constexpr const char* TEXTURE_IMAGE_CATEGORY = "TEXTURE_IMAGE";

        // Compared with upper-cased script values, so these must stay in upper case.
        constexpr const char* TYPE_2D = "2D";
        constexpr const char* TYPE_MASK = "MASK";
        constexpr const char* TYPE_CUBEMAP = "CUBEMAP";

        // The fallback stands in only for an absent key and is returned as given. A key that is
        // present but empty gives an empty string.
        std::string UpperValueOr(const CEntity& entity, const char* szKey, const char* szAbsent)
        {
            if (!entity.HasProperty(szKey))
                return szAbsent;
            std::string strValue = entity.GetPropertyValueAsString(szKey);
            ToUpper(strValue);
            return strValue;
        }

        // A script without "type" counts as "2D", while an empty "type" matches none of the known
        // types.
        std::string TextureType(const CEntity& entity) { return UpperValueOr(entity, "type", TYPE_2D); }

        // A blank texture of the script's size; a size the device cannot have (also the getters' 99999 for
        // an absent width or height) is refused before the device is asked for it.
        CTexture2D* CreateBlankTexture(CGraphicsDevice& device, const CEntity& entity)
        {
            const uint32_t uiWidth = entity.GetPropertyValueAsUInt("width");
            const uint32_t uiHeight = entity.GetPropertyValueAsUInt("height");
            // The upper bound also keeps a mistyped size in a script from turning into a huge
            // allocation.
            if (uiWidth == 0 || uiHeight == 0 || uiWidth > TEXTURE_MAX_DIMENSION || uiHeight > TEXTURE_MAX_DIMENSION)
            {
                SetLastMessage("Texture %s refused: the size %ux%u is not one a texture can have", entity.GetNameRef().c_str(),
                               uiWidth, uiHeight);
                return nullptr;
            }
            return device.CreateColorTexture(uiWidth, uiHeight, entity.GetNameRef());
        }

        // Reads the payload at the package key, checks it and asks the device for the texture. Null, with
        // the reason in the last message, when the entry is missing or refused or the device makes nothing.
        // The packed and unpacked buffers go before it returns.
        CTexture2D* CreateTextureFromPayload(CGraphicsDevice& device, CPakReader& pakReader, const std::string& strEntryKey,
                                             bool bSRGB, bool bCube)
        {
            if (!pakReader.HasEntry(strEntryKey))
            {
                SetLastMessage("Texture payload missing: %s", strEntryKey.c_str());
                return nullptr;
            }
            // An empty string means no failure so far. Each later step runs only while it is
            // empty, so the message reports the first reason.
            std::string strError;
            std::vector<uint8_t> image;
            {
                // The package reader checked the entry's range against the file; the prefix cannot address
                // more than 4 GiB behind it, so nothing further is read.
                const uint64_t ullEntrySize = std::min<uint64_t>(pakReader.GetSize(strEntryKey), TEXTURE_PAYLOAD_PREFIX_SIZE + uint64_t{UINT32_MAX});
                // Lives only in this block, so the packed bytes are freed before the image is
                // checked and uploaded, and the two buffers do not add to the device texture
                // together.
                std::vector<uint8_t> entry;
                if (!pakReader.Seek(strEntryKey) || !pakReader.ReadBytes(entry, ullEntrySize))
                    strError = "the entry cannot be read";
                else
                    UnpackTextureEntry(entry.data(), entry.size(), image, strError);
            }
            STextureImageView view;
            // The sRGB flag also picks the layout to check against: sRGB payloads are BC7 and the
            // others RGBA8. A wrong flag would measure the rows by the wrong rule.
            if (strError.empty())
                ParseTextureImage(image, bSRGB ? ETextureImageLayout::BC7 : ETextureImageLayout::RGBA8, bCube, view, strError);
            if (!strError.empty())
            {
                SetLastMessage("Texture payload refused: %s: %s", strEntryKey.c_str(), strError.c_str());
                return nullptr;
            }
            // The view's entries point into the image, so the image has to stay alive and
            // unchanged up to this call.
            CTexture2D* pTexture = device.CreateTextureFromImage(view.m_Header, view.m_Subresources, bSRGB, bCube);
            if (pTexture == nullptr)
                SetLastMessage("Texture payload not made by the device: %s", strEntryKey.c_str());
            return pTexture;
        }

        CTexture2D* CreatePayloadTexture(CGraphicsDevice& device, CPakReader& pakReader, const CEntity& entity,
                                         const std::string& strKey, bool bSRGB, bool bCube)
        {
            // Matters for cube maps: the 2D and mask branch tests for the key before it calls this
            // function, the cube branch does not.
            if (!entity.HasProperty("filename"))
            {
                SetLastMessage("Texture %s refused: no filename names its payload", entity.GetNameRef().c_str());
                return nullptr;
            }
            const std::string strEntryKey = GetTexturePayloadKey(strKey, entity.GetPropertyValueAsString("filename"));
            return CreateTextureFromPayload(device, pakReader, strEntryKey, bSRGB, bCube);
        }

        // Picks the source of the texels. For "2D" and "MASK" a generator wins over a file name,
        // and a file name over a blank texture, so a script with both "GENERATOR" and "filename"
        // is painted and its payload is not looked up. Null means that the asset stays without a
        // device texture.
        CTexture2D* CreateDeviceTexture(CGraphicsDevice& device, const CEntity& entity, const std::string& strType,
                                        const std::string& strKey, CPakReader* pPakReader)
        {
            if (strType == TYPE_2D || strType == TYPE_MASK)
            {
                // A painted texture reads no payload.
                if (!UpperValueOr(entity, "GENERATOR", "").empty())
                    return CreateGeneratedTexture(device, entity);
                if (entity.HasProperty("filename"))
                {
                    // A loose texture file is not read.
                    if (pPakReader == nullptr)
                        return nullptr;
                    // Only "2D" is read as sRGB. A mask holds plain values, which an sRGB view
                    // would bend when sampled.
                    return CreatePayloadTexture(device, *pPakReader, entity, strKey, strType == TYPE_2D, false);
                }
                return CreateBlankTexture(device, entity);
            }
            // A cube map comes only from a package payload: it has no painted or blank form, and a
            // loose script gives none.
            if (strType == TYPE_CUBEMAP && pPakReader != nullptr)
                return CreatePayloadTexture(device, *pPakReader, entity, strKey, true, true);
            return nullptr;
        }

        // The registry is asked for only while an engine exists. Without one the null makes
        // ReadTexture return an asset with no device texture, so scripts can be read without an
        // engine.
        CGraphicsDeviceChildren* GetEngineDeviceChildren()
        {
            return EngineExists() ? &GetGraphicsDeviceChildren() : nullptr;
        }
    }

    CTexture* LoadTexture(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader)
    {
        SScriptDocument document;
        if (pPakReader != nullptr)
            document.LoadFromPak(pPakReader, strKey, TEXTURE_CATEGORY);
        else
            document.LoadFromFile(strLoosePath, TEXTURE_CATEGORY);
        // A script that could not be read is not tested for here: ReadTexture answers a null root
        // entity with null. The package reader is passed on because the payload comes from the
        // same package.
        return ReadTexture(document, strKey, pPakReader);
    }

    CTextureT<CTexture2D>* ReadTexture(const SScriptDocument& document, const std::string& strKey, CPakReader* pPakReader)
    {
        return ReadTexture(document.m_pRoot, strKey, pPakReader, GetGraphicsDevice(), GetEngineDeviceChildren());
    }

    CTextureT<CTexture2D>* ReadTexture(const CEntity* pEntity, const std::string& strKey, CPakReader* pPakReader,
                                       CGraphicsDevice* pDevice, CGraphicsDeviceChildren* pChildren)
    {
        if (pEntity == nullptr)
            return nullptr;
        // From here on the asset is returned in every case, so a caller cannot take a non-null
        // result as proof of a device texture.
        CTextureT<CTexture2D>* pTexture = new CTextureT<CTexture2D>();
        pTexture->SetName(pEntity->GetNameRef());
        // Both are required, because a device texture made without a registry could not be
        // recorded below.
        if (pDevice == nullptr || pChildren == nullptr)
            return pTexture;

        CTexture2D* pTexture2D = CreateDeviceTexture(*pDevice, *pEntity, TextureType(*pEntity), strKey, pPakReader);
        if (pTexture2D == nullptr)
            return pTexture;
        pTexture2D->SetName(pEntity->GetNameRef());
        // The asset gets the texture and its view together, and the registry gets the same texture
        // pointer, not a second texture.
        pTexture->SetTexture2D(pTexture2D);
        pTexture->SetShaderResourceView(pDevice->CreateShaderResourceView(pTexture2D));
        pChildren->AddTexture(pTexture2D);
        return pTexture;
    }

    void LoadTextureDescription(const std::string& strLoosePath, STexture2DDesc& desc, const std::string& strKey,
                                CPakReader* pPakReader)
    {
        SScriptDocument document;
        if (pPakReader != nullptr)
            document.LoadFromPak(pPakReader, strKey, TEXTURE_CATEGORY);
        else
            document.LoadFromFile(strLoosePath, TEXTURE_CATEGORY);
        // As with LoadTexture, a missing script shows up as a null root, which leaves the record
        // as it was.
        ReadTextureDescription(document, desc);
    }

    void ReadTextureDescription(const SScriptDocument& document, STexture2DDesc& desc)
    {
        ReadTextureDescription(document.m_pRoot, desc);
    }

    // Fills a record that the caller may have preset: name and type are always written, while the
    // keys guarded by HasProperty leave the preset value when absent. Nothing is validated here,
    // since sizes are refused only when the device texture is made.
    void ReadTextureDescription(const CEntity* pEntity, STexture2DDesc& desc)
    {
        if (pEntity == nullptr)
            return;
        const CEntity& entity = *pEntity;
        desc.m_strName = entity.GetNameRef();
        desc.m_strType = TextureType(entity);
        if (entity.HasProperty("filename"))
            desc.m_strFileName = entity.GetPropertyValueAsString("filename");
        if (entity.HasProperty("width"))
            desc.m_uiWidth = entity.GetPropertyValueAsUInt("width");
        if (entity.HasProperty("height"))
            desc.m_uiHeight = entity.GetPropertyValueAsUInt("height");
        if (entity.HasProperty("GENERATOR"))
            desc.m_strGenerator = UpperValueOr(entity, "GENERATOR", "");

        // Only the parameters of the named generator are read. Another generator name is kept in
        // the record with no parameters of its own.
        if (EqualsNoCase(desc.m_strGenerator, "circle"))
        {
            desc.m_uiColor = entity.GetPropertyValueAsUInt("color");
            desc.m_fScale = entity.GetPropertyValueAsFloat("scale");
            desc.m_bFilled = entity.GetPropertyValueAsBool("filled") ? 1 : 0;
            desc.m_uiWidth = entity.GetPropertyValueAsUInt("width");
            desc.m_uiHeight = entity.GetPropertyValueAsUInt("height");
            // The largest radius that fits the shorter side, so both sides must be read first:
            // 256x128 gives 64. The scale is stored beside it and not applied here.
            desc.m_uiRadius = std::min(desc.m_uiHeight, desc.m_uiWidth) / 2;
        }
        else if (EqualsNoCase(desc.m_strGenerator, "boogie_circle"))
        {
            // The painter's sector count is the product of these two: 6 elements of 2 colours make
            // 12 sectors.
            desc.m_uiElementsNo = entity.GetPropertyValueAsUInt("elements_no");
            desc.m_uiColorsPerElement = entity.GetPropertyValueAsUInt("colors_per_element");
            desc.m_fStartAngle = entity.GetPropertyValueAsFloat("start_angle");
        }
        else if (EqualsNoCase(desc.m_strGenerator, "grid"))
        {
            desc.m_uiCellWidth = entity.GetPropertyValueAsUInt("cell_width");
            desc.m_uiCellHeight = entity.GetPropertyValueAsUInt("cell_height");
        }
    }

    CTextureImage* LoadTextureImage(const std::string& strLoosePath, CAssetsManager* pManager, SContentDesc* pDesc,
                                    const std::string& strKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strKey, script, strLoosePath);
        // Only the first entity of the category is read. A null entity ends as a null image.
        return ReadTextureImage(script.GetEntity(TEXTURE_IMAGE_CATEGORY, 0), pManager, pDesc);
    }

    // The manager and the description are independent and either may be null: the first links the
    // image to a live texture, the second records the pair of names.
    CTextureImage* ReadTextureImage(const CEntity* pEntity, CAssetsManager* pManager, SContentDesc* pDesc)
    {
        if (pEntity == nullptr)
            return nullptr;
        CTextureImage* pImage = new CTextureImage();
        pImage->SetName(pEntity->GetNameRef());
        const std::string strTextureName = pEntity->GetPropertyValueAsString("TEXTURE");
        if (pManager != nullptr)
        {
            // The cast gives null both for an unknown name and for an asset of another class, so
            // either case is reported. The image is still returned, without a texture.
            pImage->SetTexture(dynamic_cast<CTexture*>(pManager->FindTexture(strTextureName)));
            if (pImage->GetTexture() == nullptr)
                SetUnresolvedNameMessage(("TEXTURE_IMAGE " + pImage->GetName()).c_str(), "TEXTURE", strTextureName.c_str(),
                                         "the image shows nothing");
        }
        if (pDesc != nullptr)
        {
            STextureImage* pRecord = new STextureImage();
            pRecord->m_strName = pEntity->GetNameRef();
            // The record keeps the texture by name, so it is written the same way whether or not
            // the lookup above succeeded.
            pRecord->m_strTextureName = strTextureName;
            pDesc->m_TextureImages.Add(pRecord);
        }
        return pImage;
    }

    // The loading manager is a stand-by for when there is no current scene, not a second place to
    // look: a name the scene lacks gives null even if the loading manager has it.
    CTexture* FindReferencedTexture(const std::string& strName, CAssetsManager* pLoadingManager)
    {
        CAssetsManager* pManager = GetCurrentScene();
        if (pManager == nullptr)
            pManager = pLoadingManager;
        return pManager != nullptr ? dynamic_cast<CTexture*>(pManager->FindTexture(strName)) : nullptr;
    }

    CNamed* ReadTextureAsset(const SAssetReadContext& context)
    {
        // Uses the entity form directly, as the context already holds the parsed entity. Device
        // and registry are looked up on each call, so they may appear between two reads.
        return ReadTexture(context.m_pEntity, context.m_strKey, context.m_pPakReader, GetGraphicsDevice(), GetEngineDeviceChildren());
    }

    CNamed* ReadTextureDescriptionAsset(const SAssetReadContext& context)
    {
        if (context.m_pTextureDesc != nullptr)
            ReadTextureDescription(context.m_pEntity, *context.m_pTextureDesc);
        // The result is the filled record, so there is no asset to hand back. Null here does not
        // mean failure.
        return nullptr;
    }

    CNamed* ReadTextureImageAsset(const SAssetReadContext& context)
    {
        return ReadTextureImage(context.m_pEntity, context.m_pAssetsManager, context.m_pContentDesc);
    }

    // "TEXTURE" and "TEXTURE_DESCRIPTION" read the same script keys, one to make the asset and one
    // to fill the record, so a change to a key or its default has to be made on both paths.
    void RegisterTextureReaders()
    {
        SetAssetReader("TEXTURE", &ReadTextureAsset);
        SetAssetReader("TEXTURE_DESCRIPTION", &ReadTextureDescriptionAsset);
        SetAssetReader("TEXTURE_IMAGE", &ReadTextureImageAsset);
    }
}
