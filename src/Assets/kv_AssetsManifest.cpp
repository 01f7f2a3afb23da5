/*
 * Loads the assets that a node's manifest entity names and files them in the node. A property's
 * name selects a row of the kind table and its value is the asset's name; from these come a
 * package key and a loose path, the script is opened from one of them, and the reader named by the
 * row builds the asset. Child entities are handled before the properties: effects are made by a
 * factory, and graphics sets are read straight from the manifest's own script. Readers get their
 * input through a context that is filled in two steps, first the location and node, then the
 * opened script. Some rows carry an add function, while for others the reader has done the filing.
 */
#include "Assets/kv_AssetsManifest.h"

#include "Assets/kv_Asset.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_ContentDesc.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Content.h"
#include "Content/kv_ContentScript.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_String.h"
#include "Scene/kv_EngineNode.h"

namespace Korvane
{
    namespace
    {
        using K = SManifestKind;
        using M = CAssetsManager;

        // Kind, package folder, loose folder, base, category, reader slot, form,
        // typed add. The spellings are the content's own: "POSTPROCESSSING" has
        // three S, and a sprite's loose folder is "Sprites\Sprites" while its
        // key has one "Sprites".
        const SManifestKind MANIFEST_KINDS[] = {
            {"ANIMATION", "Animations", "Animations", K::BASE_NODE, "ANIMATION", "ANIMATION", K::FORM_DOCUMENT, &M::AddAnimation, nullptr},
            {"ANIMATION_PLAYBACK_STATE", "AnimationPlaybackStates", "AnimationPlaybackStates", K::BASE_NODE, "ANIMATION_PLAYBACK_STATE", "ANIMATION_PLAYBACK_STATE", K::FORM_DOCUMENT, nullptr, nullptr},
            {"GEOMETRY", "Geometries", "Geometries", K::BASE_ASSETS, "GEOMETRY", "GEOMETRY", K::FORM_DOCUMENT, nullptr, nullptr},
            {"GEOMETRY_TREE", "GeometryTrees", "GeometryTrees", K::BASE_ASSETS, "GEOMETRY_TREE", "GEOMETRY_TREE", K::FORM_SCRIPT, &M::AddGeometryTree, nullptr},
            {"MATERIAL", "GraphicsMaterials", "GraphicsMaterials", K::BASE_ASSETS, "graphics_material", "GRAPHICS_MATERIAL", K::FORM_SCRIPT, &M::AddGraphicsMaterial, nullptr},
            {"GRAPHICS_MATERIAL", "GraphicsMaterials", "GraphicsMaterials", K::BASE_ASSETS, "graphics_material", "GRAPHICS_MATERIAL", K::FORM_SCRIPT, &M::AddGraphicsMaterial, nullptr},
            {"SUBSET", "Subsets", "Subsets", K::BASE_ASSETS, "SUBSET", "SUBSET", K::FORM_SCRIPT, &M::AddSubset, nullptr},
            // A mesh is filed when the graphics factory creates it.
            {"MESH", "Meshes", "Meshes", K::BASE_ASSETS, "MESH", "MESH", K::FORM_SCRIPT, nullptr, nullptr},
            {"PARTICLE_STATE", "Physics\\ParticleStates", "Physics\\ParticleStates", K::BASE_ASSETS, "PARTICLE_STATE", "PARTICLE_STATE", K::FORM_SCRIPT, &M::AddParticleState, nullptr},
            {"PARTICLE_EMITTER", "Physics\\ParticleEmitters", "Physics\\ParticleEmitters", K::BASE_ASSETS, "PARTICLE_EMITTER", "PARTICLE_EMITTER", K::FORM_SCRIPT, &M::AddParticleEmitter, nullptr},
            {"PARTICLE_INFLUENCE", "Physics\\ParticleInfluences", "Physics\\ParticleInfluences", K::BASE_ASSETS, "PARTICLE_INFLUENCE", "PARTICLE_INFLUENCE", K::FORM_SCRIPT, &M::AddParticleInfluence, nullptr},
            {"POSTPROCESSSING", "Postprocessing", "Postprocessing", K::BASE_ASSETS, "PIPELINE_STATE", "PIPELINE_STATE", K::FORM_SCRIPT, nullptr, nullptr},
            {"SEQUENCE", "Sequences", "Sequences", K::BASE_NODE, "SEQUENCE", "SEQUENCE", K::FORM_SCRIPT, &M::AddSequence, nullptr},
            {"SEQUENCE_TREE", "SequenceTrees", "SequenceTrees", K::BASE_NODE, "SEQUENCE_TREE", "SEQUENCE_TREE", K::FORM_SCRIPT, &M::AddSequenceTree, nullptr},
            {"SOUND", "Sounds", "Sounds", K::BASE_ASSETS, "SOUND", "SOUND", K::FORM_SCRIPT, &M::AddSound, nullptr},
            {"FONT", "Fonts", "Fonts", K::BASE_ASSETS, "FONT", "FONT", K::FORM_SCRIPT, &M::AddFont, nullptr},
            {"SPRITE", "Sprites", "Sprites\\Sprites", K::BASE_ASSETS, "SPRITE", "SPRITE", K::FORM_SCRIPT, &M::AddSprite, nullptr},
            {"SPRITE_STATE", "Sprites\\SpriteStates", "Sprites\\SpriteStates", K::BASE_ASSETS, "SPRITE_STATE", "SPRITE_STATE", K::FORM_SCRIPT, nullptr, &M::AddSpriteState},
            {"TEXTURE", "Textures", "Textures", K::BASE_ASSETS, "TEXTURE", "TEXTURE", K::FORM_DOCUMENT, &M::AddTexture, nullptr},
            {"TEXTURE_ATLAS", "TextureAtlases", "TextureAtlases", K::BASE_ASSETS, "TEXTURE_ATLAS", "TEXTURE_ATLAS", K::FORM_SCRIPT, &M::AddTextureAtlas, nullptr},
            {"TEXTURE_IMAGE", "TextureImages", "TextureImages", K::BASE_ASSETS, "TEXTURE_IMAGE", "TEXTURE_IMAGE", K::FORM_SCRIPT, &M::AddTextureImage, nullptr},
            {"TEXTURE_TREE", "TextureTrees", "TextureTrees", K::BASE_ASSETS, "TEXTURE_TREE", "TEXTURE_TREE", K::FORM_SCRIPT, &M::AddTextureTree, nullptr},
        };

        // Graphics-script sets, each category completely before the next.
        const char* const SET_CATEGORIES[] = {"SHADER_SET", "PIPELINE_STATE_SET", "PASS_SET", "TECHNIQUE_SET",
                                              "TECHNIQUE_STATE_SET"};

        // Matched against the category of the manifest's child entities, not against its property
        // names as the kinds of the table are.
        constexpr const char* EFFECT_CATEGORY = "EFFECT";
        // Compared with the spelling in the kind table, not with the manifest's, so a manifest
        // property written in another case is still recognised as a texture.
        constexpr const char* TEXTURE_KIND = "TEXTURE";
        // Names a second reader that is run on a texture's script to fill in the description,
        // apart from the reader that builds the texture.
        constexpr const char* TEXTURE_DESCRIPTION_READER = "TEXTURE_DESCRIPTION";
        // Added to each entry's name when its location is built, so manifest values are written
        // without an extension.
        constexpr const char* SCRIPT_EXTENSION = ".script";

        // Opens the entry's script and runs the reader on its first entity of the given category.
        // The script is a local, so the pointers put into the context are good only until this
        // returns; the context must not be used for another read without being filled again.
        CNamed* RunOnScript(const std::string& strReader, const std::string& strCategory, const std::string& strLoosePath,
                            const std::string& strKey, CPakReader* pPakReader, SAssetReadContext& context)
        {
            CScript script;
            OpenScript(pPakReader, strKey, script, strLoosePath);
            context.m_pScript = &script;
            context.m_pEntity = script.GetEntity(strCategory, 0);
            // Taken only after the script has been opened, because the folder is derived from the
            // script itself.
            context.m_strFolder = GetScriptFolder(script);
            return RunAssetReader(strReader, context);
        }

        // The counterpart of RunOnScript for kinds whose reader works on a loaded document, which
        // supplies the script, the root entity and the folder together. The document is a local,
        // so here too the context's pointers end with the call.
        CNamed* RunOnDocument(const std::string& strReader, const std::string& strCategory, const std::string& strLoosePath,
                              const std::string& strKey, CPakReader* pPakReader, SAssetReadContext& context)
        {
            // A package reader decides the source: with one, the key is used and the loose path is
            // not opened by this function; without one, it is the other way round.
            SScriptDocument document;
            if (pPakReader != nullptr)
                document.LoadFromPak(pPakReader, strKey, strCategory);
            else
                document.LoadFromFile(strLoosePath, strCategory);
            context.m_pScript = &document.m_Script;
            context.m_pEntity = document.m_pRoot;
            context.m_strFolder = document.m_strFolder;
            return RunAssetReader(strReader, context);
        }

        // Fills in what is known before anything is opened. The script, its entity and the folder
        // are left to RunOnScript, RunOnDocument or ReadSets, one of which must set them before a
        // reader runs.
        SAssetReadContext MakeEntryContext(const std::string& strLoosePath, const std::string& strKey,
                                           CPakReader* pPakReader, CEngineNode* pNode, SContentDesc* pDesc)
        {
            SAssetReadContext context;
            context.m_strLoosePath = strLoosePath;
            context.m_strKey = strKey;
            context.m_pPakReader = pPakReader;
            context.m_pNode = pNode;
            // The node is itself the assets manager, so readers that file through this pointer and
            // the typed adds below reach the same lists.
            context.m_pAssetsManager = pNode;
            context.m_pContentDesc = pDesc;
            return context;
        }

        // With a description, each texture also leaves a record of what its
        // script said, read from the same script after the texture was filed.
        void DescribeTexture(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader,
                             CEngineNode* pNode, SContentDesc& desc)
        {
            // The record is listed in the description before the reader fills it, so the
            // description already holds it whatever the reader returns.
            STexture2DDesc* pTextureDesc = new STexture2DDesc();
            desc.m_Textures.Add(pTextureDesc);
            SAssetReadContext context = MakeEntryContext(strLoosePath, strKey, pPakReader, pNode, &desc);
            context.m_pTextureDesc = pTextureDesc;
            // The return value is not needed, because the reader's results go into the record set
            // in the context. The texture's script is loaded a second time for this.
            RunOnDocument(TEXTURE_DESCRIPTION_READER, "TEXTURE", strLoosePath, strKey, pPakReader, context);
        }

        // Effects are declared by child entities of the manifest, with name, folder and pass
        // setting given on the spot, so no location is worked out for them.
        void DeclareEffects(const CEntity& manifest, CEngineNode& node)
        {
            // With no factory registered there is nothing that could build an effect, and the
            // manifest's other contents are still read.
            const FEffectFactory pfnFactory = GetEffectFactory();
            if (pfnFactory == nullptr)
                return;
            for (uint32_t i = 0; i < manifest.GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = manifest.GetChildEntityAt(i);
                if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), EFFECT_CATEGORY))
                    continue;
                // An absent property counts as false; it is tested first so that the value is read
                // only where it exists.
                const bool bPassStates = pChild->HasProperty("PASS_STATES") && pChild->GetPropertyValueAsBool("PASS_STATES");
                CAsset* pEffect = pfnFactory(pChild->GetName(), pChild->GetPropertyValueAsString("FOLDER"), bPassStates);
                // The factory may decline by returning null, in which case that effect is left out
                // and the next child is tried.
                if (pEffect != nullptr)
                    node.AddEffect(pEffect);
            }
        }

        // Goes over the manifest's children once for each set category, so the order of the
        // categories wins over the order in the script. If a PASS_SET is written above a
        // SHADER_SET, the shader set is still read first; two sets of one category keep their
        // order in the script.
        void ReadSets(CScript& script, const CEntity& manifest, CEngineNode& node, SContentDesc* pDesc,
                      CPakReader* pPakReader)
        {
            for (const char* szCategory : SET_CATEGORIES)
            {
                for (uint32_t i = 0; i < manifest.GetChildEntityCount(); ++i)
                {
                    CEntity* pChild = manifest.GetChildEntityAt(i);
                    if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), szCategory))
                        continue;
                    // The location stays empty because a set has no script of its own: its entity
                    // is a child of the manifest, and the context is pointed at the manifest's
                    // script instead.
                    SAssetReadContext context = MakeEntryContext(std::string(), std::string(), pPakReader, &node, pDesc);
                    context.m_pScript = &script;
                    context.m_pEntity = pChild;
                    context.m_strFolder = GetScriptFolder(script);
                    // A set reader files what it reads itself.
                    RunAssetReader(szCategory, context);
                }
            }
        }

        // Whether the item is now held: filed here, or filed by its reader.
        bool FileEntry(const SManifestKind& kind, CEngineNode& node, CNamed* pItem)
        {
            // A row has at most one of the two add functions. This first one takes assets, the
            // second takes named items that are not assets.
            if (kind.m_pfnAdd != nullptr)
            {
                // The result of the cast is what the caller learns: an item that is not an asset
                // gives false, and then no texture description is made for it.
                CAsset* pAsset = dynamic_cast<CAsset*>(pItem);
                FileAsset(node, pItem, kind.m_pfnAdd);
                return pAsset != nullptr;
            }
            // A row with neither function, such as GEOMETRY or MESH, falls through to true because
            // its item has been filed elsewhere by the time it gets here.
            if (kind.m_pfnAddNamed != nullptr)
                (node.*kind.m_pfnAddNamed)(pItem);
            return true;
        }
    }

    // Case is ignored and the first matching row wins. Null is an ordinary result, since the
    // manifest may have properties that name no kind; the caller skips those.
    const SManifestKind* FindManifestKind(const std::string& strKind)
    {
        for (const SManifestKind& kind : MANIFEST_KINDS)
            if (EqualsNoCase(strKind, kind.m_szKind))
                return &kind;
        return nullptr;
    }

    // Builds both forms of the location without checking that either exists. A SPRITE named Hero
    // gets the key Assets\Sprites\Hero.script and the loose path Sprites\Sprites\Hero.script below
    // the assets folder. An ANIMATION named Walk in a node named Intro gets the key
    // Nodes\Intro\Animations\Walk.script.
    SManifestEntryLocation GetManifestEntryLocation(const SManifestKind& kind, const std::string& strName,
                                                    const std::string& strNodeName, const std::string& strLooseAssetsFolder,
                                                    const std::string& strNodeFolder)
    {
        const std::string strFileName = strName + SCRIPT_EXTENSION;
        SManifestEntryLocation location;
        if (kind.m_eBase == SManifestKind::BASE_ASSETS)
        {
            location.m_strKey = std::string("Assets\\") + kind.m_szKeyFolder + "\\" + strFileName;
            // No separator is put after the folder passed in, so it has to end with one already;
            // the same holds for the node folder below.
            location.m_strLoosePath = strLooseAssetsFolder + kind.m_szLooseFolder + "\\" + strFileName;
        }
        else
        {
            location.m_strKey = "Nodes\\" + strNodeName + "\\" + kind.m_szKeyFolder + "\\" + strFileName;
            location.m_strLoosePath = strNodeFolder + kind.m_szLooseFolder + "\\" + strFileName;
        }
        return location;
    }

    // The cast gives null both when there is no content and when the content is of another class;
    // the empty result then leaves loose paths relative.
    std::string GetLooseAssetsFolder()
    {
        const CContentScript* pContent = dynamic_cast<const CContentScript*>(GetContent());
        return pContent != nullptr ? pContent->GetFolders().GetAssetsFolder() : std::string();
    }

    // Loads one entry and hands back what its reader returned, which may be null. This function
    // does no filing of its own; ReadAssetsManifest follows up with FileEntry, and another caller
    // has to do the same for rows that have an add function.
    CNamed* LoadManifestAsset(const SManifestKind& kind, const std::string& strLoosePath, const std::string& strKey,
                              CPakReader* pPakReader, CEngineNode* pNode, SContentDesc* pDesc)
    {
        SAssetReadContext context = MakeEntryContext(strLoosePath, strKey, pPakReader, pNode, pDesc);
        // The form column must suit the reader named in the same row, since it decides how the
        // script is opened and which entity the reader is given.
        if (kind.m_eForm == SManifestKind::FORM_DOCUMENT)
            return RunOnDocument(kind.m_szReader, kind.m_szCategory, strLoosePath, strKey, pPakReader, context);
        return RunOnScript(kind.m_szReader, kind.m_szCategory, strLoosePath, strKey, pPakReader, context);
    }

    // The description is optional: with null the assets are loaded in the same way, but no texture
    // records are made.
    void ReadAssetsManifest(CScript& script, CEntity* pEntity, SContentDesc* pDesc, CEngineNode* pNode,
                            CPakReader* pPakReader)
    {
        if (pEntity == nullptr || pNode == nullptr)
            return;
        // With a package the entries are opened by key, so the loose assets folder is not looked
        // up.
        const std::string strLooseAssetsFolder = pPakReader == nullptr ? GetLooseAssetsFolder() : std::string();
        const std::string strNodeFolder = pNode->GetFolder();

        // Effects and sets are dealt with before the first property is looked at, so they come
        // first wherever they stand in the manifest.
        DeclareEffects(*pEntity, *pNode);
        ReadSets(script, *pEntity, *pNode, pDesc, pPakReader);

        // The name is the same for the whole manifest, so it is tested once. An unusable one costs
        // the node only its node-relative kinds, such as animations and sequences; kinds based on
        // the assets folder still load.
        const bool bNodeNameUsable = IsValidNodeName(pNode->GetName());
        // Properties are taken by index, not looked up by name, so a manifest can name many assets
        // of one kind by repeating the property. They are loaded and filed in that order.
        for (int i = 0; i < pEntity->GetPropertyCount(); ++i)
        {
            const SManifestKind* pKind = FindManifestKind(pEntity->GetPropertyName(i));
            if (pKind == nullptr)
                continue;
            // A node-relative entry of a node whose name cannot be a folder
            // would point outside the node.
            if (pKind->m_eBase == SManifestKind::BASE_NODE && !bNodeNameUsable)
                continue;
            const SManifestEntryLocation location = GetManifestEntryLocation(
                *pKind, pEntity->GetPropertyValue(i), pNode->GetName(), strLooseAssetsFolder, strNodeFolder);
            CNamed* pItem = LoadManifestAsset(*pKind, location.m_strLoosePath, location.m_strKey, pPakReader, pNode, pDesc);
            // An entry whose reader gives nothing is passed over, and the remaining entries are
            // still loaded.
            if (pItem == nullptr)
                continue;
            const bool bFiled = FileEntry(*pKind, *pNode, pItem);
            // The table's own spelling is compared, so an exact match is enough. Only a texture
            // that was really filed is described, which keeps records from being made for items
            // that are not assets.
            if (bFiled && pDesc != nullptr && EqualsText(pKind->m_szKind, TEXTURE_KIND))
                DescribeTexture(location.m_strLoosePath, location.m_strKey, pPakReader, pNode, *pDesc);
        }
    }
}
