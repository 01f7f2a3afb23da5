#pragma once

#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CGraphicsDevice;
    class CGraphicsDeviceChildren;
    class CNamed;
    class CPakReader;
    class CTexture;
    class CTextureImage;
    class CTexture2D;
    struct SAssetReadContext;
    struct SContentDesc;
    struct SScriptDocument;
    struct STexture2DDesc;

    template <class TTexture>
    class CTextureT;

    // The TEXTURE wrapper: reads the script (from the package when a reader is given, else the loose file)
    // and runs ReadTexture on its first "TEXTURE" entity. Null for a missing script or entity.
    CTexture* LoadTexture(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader);

    // Makes the texture asset of a "TEXTURE" entity, named after it, and its device texture by "type":
    // "2D" and "MASK" read the payload named by "filename" from the package (BC7 sRGB for "2D", RGBA8 for
    // "MASK"), or make a blank RGBA8 "width" x "height" texture without "filename", or, with a "GENERATOR",
    // a "width" x "height" RGBA8 texture its painter fills (CreateGeneratedTexture); "CUBEMAP" reads a cube
    // payload. Loose scripts with a "filename", other types and refused payloads, sizes or painter parameters
    // leave the asset without a device texture (0 x 0); a refusal says why in the last message. A device texture that
    // is made is named after the entity, gets its shader-resource view and goes to the registry. Null only
    // for a null entity. This form takes the engine's device and device-children registry.
    CTextureT<CTexture2D>* ReadTexture(const SScriptDocument& document, const std::string& strKey, CPakReader* pPakReader);
    // The same with a given device and registry; without either no device texture is made.
    CTextureT<CTexture2D>* ReadTexture(const CEntity* pEntity, const std::string& strKey, CPakReader* pPakReader,
                                       CGraphicsDevice* pDevice, CGraphicsDeviceChildren* pChildren);

    // The description step: fills the record from the same script as the texture.
    void LoadTextureDescription(const std::string& strLoosePath, STexture2DDesc& desc, const std::string& strKey,
                                CPakReader* pPakReader);
    void ReadTextureDescription(const SScriptDocument& document, STexture2DDesc& desc);
    void ReadTextureDescription(const CEntity* pEntity, STexture2DDesc& desc);

    // The TEXTURE_IMAGE wrapper and reader: a texture image named after the entity on the manager's texture
    // its "TEXTURE" names (null when there is none); with a description, an STextureImage record too.
    CTextureImage* LoadTextureImage(const std::string& strLoosePath, CAssetsManager* pManager, SContentDesc* pDesc,
                                    const std::string& strKey, CPakReader* pPakReader);
    CTextureImage* ReadTextureImage(const CEntity* pEntity, CAssetsManager* pManager, SContentDesc* pDesc);

    // The texture a script refers to by name from another asset (an atlas page's, for one), ignoring case:
    // in the current scene's asset manager, where such names are resolved; while the opus's own assets load
    // there is no scene yet, and the manager that is loading them is searched instead. Null when the
    // manager searched has none of that name.
    CTexture* FindReferencedTexture(const std::string& strName, CAssetsManager* pLoadingManager);

    // The "TEXTURE", "TEXTURE_DESCRIPTION" and "TEXTURE_IMAGE" slots of the asset readers.
    CNamed* ReadTextureAsset(const SAssetReadContext& context);
    CNamed* ReadTextureDescriptionAsset(const SAssetReadContext& context);
    CNamed* ReadTextureImageAsset(const SAssetReadContext& context);
    void RegisterTextureReaders();
}
