/*
 * Turns the entities of an asset script into assets of a node by running a fixed table of
 * categories, each tied to one kind of step: a manifest, a list of object scripts, a slot reader
 * or the material tree. The file and package entry points load a script and hand it to the same
 * interpreter, while the objects script of a node has its own shorter way in that shares the
 * objects step. The package reader is passed down through every step, and a null one means loose
 * files throughout. A null node ends the work before any step runs, and scripts live only for the
 * call that opened them.
 */
#include "Assets/kv_AssetScript.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Entity.h"
#include "Content/kv_PakReader.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_Path.h"
#include "Core/kv_String.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_EventMethods.h"
#include "Scene/kv_Scene.h"

#include <memory>

namespace Korvane
{
    namespace
    {
        constexpr const char* OBJECTS3D_CATEGORY = "objects3D";
        constexpr const char* OBJECT3D_CATEGORY = "object3D";
        constexpr const char* OBJECT3D_KEY = "object3D";
        constexpr const char* OBJECTS3D_FOLDER = "Objects3D\\";
        constexpr const char* SCRIPT_EXTENSION = ".script";
        constexpr const char* FUNCTION_CATEGORY = "function";
        constexpr const char* LEGACY_SCENE_CATEGORY = "scene";

        enum EInterpreterStep
        {
            STEP_MANIFEST,      // through ReadAssetsManifest
            STEP_OBJECTS,       // the objects step of LoadObjects3DScript
            STEP_READER,        // the reader's result is filed with m_pfnFile (null: not kept)
            STEP_MATERIAL_TREE, // links the scene's events
        };

        using FFileNamed = void (*)(CAssetsManager& manager, CNamed* pItem);

        // One row of the table below. The reader slot and the filing function matter only to
        // STEP_READER rows; the other steps leave both null.
        struct SInterpreterCategory
        {
            const char* m_szCategory;
            EInterpreterStep m_eStep;
            const char* m_szReader;
            FFileNamed m_pfnFile;
        };

        // Takes the typed add as a template argument, so each add becomes a plain function of the
        // one type a table row can hold. FileAsset then deletes a result that is not an asset.
        template <void (CAssetsManager::*Add)(CAsset*)>
        void FileAsAsset(CAssetsManager& manager, CNamed* pItem)
        {
            FileAsset(manager, pItem, Add);
        }

        // The order in which categories are handled, whatever their order in
        // the file. Categories not listed ("scene", "CONTEXT", the shader
        // categories, "blend_tree", "particles" and any other) make nothing that
        // outlives the script: shaders come through the manifests.
        const SInterpreterCategory INTERPRETER_CATEGORIES[] = {
            {"ASSETS", STEP_MANIFEST, nullptr, nullptr},
            {"objects3D", STEP_OBJECTS, nullptr, nullptr},
            {"sound", STEP_READER, "SOUND", &FileAsAsset<&CAssetsManager::AddSound>},
            {"texture_atlas", STEP_READER, "TEXTURE_ATLAS", &FileAsAsset<&CAssetsManager::AddTextureAtlas>},
            {"graphics_material", STEP_READER, "GRAPHICS_MATERIAL", &FileAsAsset<&CAssetsManager::AddGraphicsMaterial>},
            {"sprite", STEP_READER, "SPRITE", &FileAsAsset<&CAssetsManager::AddSprite>},
            {"pipeline_state", STEP_READER, "PIPELINE_STATE", nullptr},
            {"technique", STEP_READER, "TECHNIQUE", nullptr},
            {"technique_state", STEP_READER, "TECHNIQUE_STATE", &FileAsAsset<&CAssetsManager::AddTechniqueState>},
            {"effect", STEP_READER, "EFFECT", &FileAsAsset<&CAssetsManager::AddEffect>},
            {"texture_tree", STEP_READER, "TEXTURE_TREE", &FileAsAsset<&CAssetsManager::AddTextureTree>},
            {"material_tree", STEP_MATERIAL_TREE, nullptr, nullptr},
        };

        // Loads one object script for each "object3D" property of the entity. Shared by the
        // interpreter's "objects3D" row and LoadObjects3DScript.
        void RunObjectsStep(const CScript& script, const CEntity& entity, CEngineNode* pNode, CPakReader* pPakReader)
        {
            const std::string strFolder = GetObjects3DFolder(script);
            // A script interpreted from the package keeps an empty file name, so an "objects3D"
            // entity inside it stops here and loads nothing.
            if (strFolder.empty())
                return;
            // The same key stands once for each object, so the properties are walked by index, in
            // their stored order.
            for (int i = 0; i < entity.GetPropertyCount(); ++i)
            {
                if (!EqualsNoCase(entity.GetPropertyName(i), OBJECT3D_KEY))
                    continue;
                const std::string strName = entity.GetPropertyValue(i);
                // A package key cannot reach outside the package; a loose path can.
                if (pPakReader == nullptr && !IsSafeRelativeName(strName))
                {
                    // Only this object is skipped; the names after it are still loaded. A loose
                    // name such as "..\Other" ends here.
                    SetLastMessage("Can't load object \"%s\" of %s: the name is empty or leaves the content folder",
                                   strName.c_str(), script.GetFileName().c_str());
                    continue;
                }
                // With the folder "Nodes\Intro\Objects3D\" and the name "Crate" this gives
                // "Nodes\Intro\Objects3D\Crate.script", used as a package key or a loose path
                // alike.
                const std::string strPath = strFolder + strName + SCRIPT_EXTENSION;
                CScript objectScript;
                OpenScript(pPakReader, strPath, objectScript, strPath);
                // The context points into objectScript, which is destroyed at the end of this turn
                // of the loop, so a reader must not keep the script or entity pointer.
                SAssetReadContext context;
                context.m_pScript = &objectScript;
                // Null when the script is missing or has no such entity; RunAssetReader then
                // returns null without calling the reader, so no check is needed here.
                context.m_pEntity = objectScript.GetEntity(OBJECT3D_CATEGORY, 0);
                context.m_strFolder = GetScriptFolder(objectScript);
                // Exactly one of the loose path and the key is filled, depending on whether there
                // is a package reader.
                context.m_strLoosePath = pPakReader != nullptr ? std::string() : strPath;
                context.m_strKey = pPakReader != nullptr ? strPath : std::string();
                context.m_pPakReader = pPakReader;
                context.m_pNode = pNode;
                // The node is itself an asset manager, so the same pointer fills both fields.
                context.m_pAssetsManager = pNode;
                // The object is created into the node's actors; nothing to file.
                RunAssetReader("OBJECT3D", context);
            }
        }

        // Runs once for each "material_tree" entity: two of them link the scene's events twice,
        // none leaves them unlinked by this script. Its row is the last of the table, so the other
        // categories have already filed their assets.
        void RunMaterialTreeStep(const CEntity& entity, CEngineNode* pNode)
        {
            // The functions, envelopes and values of a material tree make nothing
            // that is kept: each function's method is built (without a manager to
            // look names up in) and goes again at once, as nothing files it.
            for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = entity.GetChildEntityAt(i);
                if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), FUNCTION_CATEGORY))
                    std::unique_ptr<CMethod> pUnfiled(ReadMethod(*pChild, nullptr));
            }
            // What remains is linking the events of a scene. The opus has no
            // events to link.
            if (CScene* pScene = dynamic_cast<CScene*>(pNode))
                pScene->LinkEvents();
        }

        // The legacy scene section makes nothing; its object3D children, which
        // would hang under one another by PARENT_ID, are said to be ignored:
        // every object is a root, made from its own object script.
        void ReportLegacySceneObjects(const CScript& script, const CEngineNode& node)
        {
            // Only the first "scene" entity is looked at; objects in a later one are not counted.
            const CEntity* pScene = script.GetEntity(LEGACY_SCENE_CATEGORY, 0);
            if (pScene == nullptr)
                return;
            const size_t uiObjects = pScene->GetChildEntities(OBJECT3D_CATEGORY).size();
            if (uiObjects == 0)
                return;
            // A script read from the package has no file name: the node names it.
            const std::string strScript = script.GetFileName().empty()
                                              ? "an asset script of node \"" + node.GetName() + "\""
                                              : script.GetFileName();
            // For a package script of node "Main" with three objects the text begins: Scene
            // section of an asset script of node "Main": objects ignored (3 object3D; and so on.
            SetLastMessage("Scene section of %s: objects ignored (%zu object3D; objects have no hierarchy)",
                           strScript.c_str(), uiObjects);
        }

        // Runs the row's step on each entity of its category, so a category may appear several
        // times in a script and one that is absent costs nothing.
        void RunCategory(const SInterpreterCategory& category, CScript& script, SContentDesc* pDesc, CEngineNode* pNode,
                         CPakReader* pPakReader)
        {
            for (CEntity* pEntity : script.GetEntities(category.m_szCategory))
            {
                switch (category.m_eStep)
                {
                case STEP_MANIFEST:
                    ReadAssetsManifest(script, pEntity, pDesc, pNode, pPakReader);
                    break;
                case STEP_OBJECTS:
                    RunObjectsStep(script, *pEntity, pNode, pPakReader);
                    break;
                case STEP_MATERIAL_TREE:
                    RunMaterialTreeStep(*pEntity, pNode);
                    break;
                case STEP_READER:
                {
                    // The loose path and key stay empty, because the entity lies in this script
                    // and not in one named by a manifest entry.
                    SAssetReadContext context;
                    context.m_pScript = &script;
                    context.m_pEntity = pEntity;
                    context.m_strFolder = GetScriptFolder(script);
                    context.m_pPakReader = pPakReader;
                    context.m_pNode = pNode;
                    context.m_pAssetsManager = pNode;
                    context.m_pContentDesc = pDesc;
                    CNamed* pItem = RunAssetReader(category.m_szReader, context);
                    // Null covers both an empty slot and a reader that made nothing. A row without
                    // a filing function ("pipeline_state", "technique") drops the pointer without
                    // deleting it, so its reader must already have given the item an owner.
                    if (pItem != nullptr && category.m_pfnFile != nullptr)
                        category.m_pfnFile(*pNode, pItem);
                    break;
                }
                }
            }
        }
    }

    // For "Nodes\Intro\Scripts\Objects3D.script" the last folder, "Scripts", is dropped and the
    // result is "Nodes\Intro\Objects3D\".
    std::string GetObjects3DFolder(const CScript& script)
    {
        const std::string strFileName = script.GetFileName();
        if (strFileName.empty())
            return std::string();
        CPath path(strFileName);
        path.PopFolder();
        return path.GetFolder() + OBJECTS3D_FOLDER;
    }

    // The outer loop runs over the table and not the script, so a file that lists an effect before
    // a sound still has the sound read first. Keep rows in an order where a reader finds what
    // earlier rows filed.
    void InterpretAssetScript(CScript& script, SContentDesc* pDesc, CEngineNode* pNode, CPakReader* pPakReader)
    {
        if (pNode == nullptr)
            return;
        ReportLegacySceneObjects(script, *pNode);
        for (const SInterpreterCategory& category : INTERPRETER_CATEGORIES)
            RunCategory(category, script, pDesc, pNode, pPakReader);
    }

    void RunAssetScriptFile(const std::string& strPath, CEngineNode* pNode)
    {
        // A null description makes the pass record nothing; the loading is otherwise the same.
        RunAssetScriptFileDesc(strPath, nullptr, pNode);
    }

    void RunAssetScriptFileDesc(const std::string& strPath, SContentDesc* pDesc, CEngineNode* pNode)
    {
        CScript script;
        script.LoadFile(strPath);
        // The null package reader makes every step below look for loose files.
        InterpretAssetScript(script, pDesc, pNode, nullptr);
    }

    void RunAssetScriptPak(CPakReader* pPakReader, CEngineNode* pNode, uint64_t ullOffset, uint64_t ullSize)
    {
        RunAssetScriptPakDesc(pPakReader, nullptr, pNode, ullOffset, ullSize);
    }

    void RunAssetScriptPakDesc(CPakReader* pPakReader, SContentDesc* pDesc, CEngineNode* pNode, uint64_t ullOffset,
                               uint64_t ullSize)
    {
        // Must return here: passed on, a null reader would mean loose files to the steps.
        if (pPakReader == nullptr)
            return;
        CScript script;
        script.LoadStream(pPakReader, ullOffset, ullSize);
        // The same reader goes on to the steps, which open further package entries through it.
        InterpretAssetScript(script, pDesc, pNode, pPakReader);
    }

    // Bypasses the category table: only the first "objects3D" entity is used, and everything else
    // in the script is ignored without a message.
    void LoadObjects3DScript(const std::string& strPathOrKey, CEngineNode* pNode, CPakReader* pPakReader)
    {
        if (pNode == nullptr)
            return;
        CScript script;
        // The script needs a file name even when it comes from the package, since
        // GetObjects3DFolder derives the objects' folder from it.
        OpenScript(pPakReader, strPathOrKey, script, strPathOrKey);
        const CEntity* pEntity = script.GetEntity(OBJECTS3D_CATEGORY, 0);
        if (pEntity != nullptr)
            RunObjectsStep(script, *pEntity, pNode, pPakReader);
    }
}
