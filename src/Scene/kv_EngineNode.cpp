#include "Scene/kv_EngineNode.h"

#include "Application/kv_FrameReport.h"
#include "Assets/kv_AssetScript.h"
#include "Content/kv_Content.h"
#include "Content/kv_ContentPak.h"
#include "Content/kv_ContentScript.h"
#include "Core/kv_Message.h"
#include "Core/kv_Path.h"

#include <iterator>

namespace Korvane
{
    namespace
    {
        using F = SNodeAssetFile;

        // Later kinds find earlier ones by name, so the order is the content's
        // contract: animations find objects, playback states find animations,
        // sequences find playback states.
        const SNodeAssetFile NODE_ASSET_FILES[] = {
            {1, "GeometryTrees.script", F::HOW_INTERPRETER},
            {2, "Geometries.script", F::HOW_INTERPRETER},
            {3, "TextureTrees.script", F::HOW_INTERPRETER},
            {4, "Textures.script", F::HOW_INTERPRETER_DESC},
            {5, "TextureImages.script", F::HOW_INTERPRETER_DESC},
            {6, "TextureAtlases.script", F::HOW_INTERPRETER},
            {7, "Sounds.script", F::HOW_INTERPRETER},
            {8, "Videos.script", F::HOW_INTERPRETER},
            {9, "Sprites\\Sprites.script", F::HOW_INTERPRETER},
            {9, "Sprites\\SpriteStates.script", F::HOW_INTERPRETER},
            {10, "Effects\\Effects.script", F::HOW_INTERPRETER},
            {10, "Effects\\Shaders.script", F::HOW_INTERPRETER},
            {10, "Effects\\PipelineStates.script", F::HOW_INTERPRETER},
            {10, "Effects\\Passes.script", F::HOW_INTERPRETER},
            {10, "Effects\\Techniques.script", F::HOW_INTERPRETER},
            {10, "Effects\\TechniqueStates.script", F::HOW_INTERPRETER},
            {11, "GraphicsMaterials.script", F::HOW_INTERPRETER},
            {12, "Subsets.script", F::HOW_INTERPRETER},
            {13, "Meshes.script", F::HOW_INTERPRETER},
            {14, "Physics\\ParticleStates.script", F::HOW_INTERPRETER},
            {14, "Physics\\ParticleEmitters.script", F::HOW_INTERPRETER},
            {14, "Physics\\ParticleInfluences.script", F::HOW_INTERPRETER},
            {15, "Fonts.script", F::HOW_INTERPRETER},
            {16, "Objects3D.script", F::HOW_OBJECTS},
            {17, "Animations.script", F::HOW_INTERPRETER_DESC},
            {18, "AnimationPlaybackStates.script", F::HOW_INTERPRETER_DESC},
            {19, "Sequences.script", F::HOW_INTERPRETER_DESC},
            {20, "SequenceTrees.script", F::HOW_INTERPRETER},
            {21, "Biomes.script", F::HOW_INTERPRETER},
            {22, "BiomeStates.script", F::HOW_INTERPRETER},
        };

        using A = SDefaultActorDesc;

        // The component type in the second column must match the asset in the last: 4 goes with
        // the cameras and 5 with the light. CreateDefaultActor binds the asset only if the
        // component is of the fitting class.
        const SDefaultActorDesc DEFAULT_ACTORS[] = {
            {"ORTHOGONAL_CAMERA", 4, {0.0f, 0.0f, -5.0f}, true, {0.0f, 0.0f, 0.0f}, A::ASSET_ORTHOGRAPHIC_CAMERA},
            {"PERSPECTIVE_CAMERA", 4, {0.0f, 0.0f, -10.0f}, false, {0.0f, 0.0f, 0.0f}, A::ASSET_PERSPECTIVE_CAMERA},
            {"PERSPECTIVE_CAMERA2", 4, {0.0f, 0.0f, -540.0f}, false, {0.0f, 0.0f, 0.0f}, A::ASSET_PERSPECTIVE_CAMERA},
            {"MAIN_LIGHT", 5, {0.0f, 500.0f, -2.0f}, true, {30.0f, 30.0f, 0.0f}, A::ASSET_DIRECTIONAL_LIGHT},
        };

        // Shared by all nodes and null until a factory is installed; until then
        // CreateDefaultActors does nothing.
        FDefaultActorFactory g_pfnDefaultActorFactory = nullptr;

        // Null means either loose files or no content source at all. A caller that must tell the
        // two apart checks GetContent first, as LoadAssets does.
        CPakReader* GetContentPakReader()
        {
            CContentPak* pPak = dynamic_cast<CContentPak*>(GetContent());
            return pPak != nullptr ? &pPak->GetPakReader() : nullptr;
        }
    }

    bool IsValidNodeName(const std::string& strName)
    {
        // The name is pasted into package keys and folder paths as a single level, so a name such
        // as Intro/Part1 is refused by the separator test even though it is relative.
        return IsSafeRelativeName(strName) && strName.find_first_of("\\/") == std::string::npos;
    }

    void SetDefaultActorFactory(FDefaultActorFactory pfnFactory)
    {
        g_pfnDefaultActorFactory = pfnFactory;
    }

    FDefaultActorFactory GetDefaultActorFactory()
    {
        return g_pfnDefaultActorFactory;
    }

    // One number serves both managers: 0 for a scene and 1 for the opus mean the same in ENodeKind
    // and in the actors manager's EKind.
    CEngineNode::CEngineNode(int iNodeKind) : CAssetsManager(iNodeKind), CActorsManager(iNodeKind) {}

    CEngineNode::~CEngineNode() = default;

    const SNodeAssetFile* CEngineNode::GetAssetFiles(uint32_t& uiCount)
    {
        // Counts rows, not steps. Some steps have several files, so the count is higher than the
        // last step number, 22.
        uiCount = static_cast<uint32_t>(std::size(NODE_ASSET_FILES));
        return NODE_ASSET_FILES;
    }

    const SDefaultActorDesc* CEngineNode::GetDefaultActors(uint32_t& uiCount)
    {
        uiCount = static_cast<uint32_t>(std::size(DEFAULT_ACTORS));
        return DEFAULT_ACTORS;
    }

    std::string CEngineNode::GetAssetKey(const std::string& strFileName) const
    {
        // For a node named Intro and Meshes.script the key is the nodes folder followed by
        // \Intro\Assets\Meshes.script. The name is not tested here; the loading methods do that
        // before they ask for a key.
        return std::string(CContent::NODES_FOLDER) + "\\" + GetName() + "\\Assets\\" + strFileName;
    }

    bool CEngineNode::LoadAssets(SContentDesc* pDesc)
    {
        // A node without a name has nothing of its own to load; the show goes on.
        if (GetName().empty())
            return true;
        if (!IsValidNodeName(GetName()))
        {
            SetLastMessage("Can't load the assets of node \"%s\": its name is not one folder inside the content "
                           "(it holds \"..\", a separator, a drive or a control character)",
                           GetName().c_str());
            return false;
        }
        CContent* pContent = GetContent();
        if (pContent == nullptr)
        {
            SetLastMessage("Can't load the assets of node \"%s\": there is no content source", GetName().c_str());
            return false;
        }

        CPakReader* pPakReader = GetContentPakReader();
        // Without a package the source has to be the loose-script kind, because the folders come
        // from it. Any other source ends the load before a script is read.
        if (pPakReader == nullptr)
        {
            const CContentScript* pScripts = dynamic_cast<const CContentScript*>(pContent);
            if (pScripts == nullptr)
                return false;
            // The name is appended directly, so the nodes folder is expected to end with a
            // separator.
            m_strFolder = pScripts->GetFolders().GetNodesFolder() + GetName() + "\\";
            m_strAssetsFolder = m_strFolder + "Assets\\";
        }

        // LoadAssetFile reports nothing back, so one script that does not load does not stop the
        // later ones. The true below means that the whole table was walked, not that each file was
        // found.
        for (const SNodeAssetFile& file : NODE_ASSET_FILES)
            LoadAssetFile(file, pDesc, pPakReader);
        return true;
    }

    void CEngineNode::LoadAssetFile(const SNodeAssetFile& file, SContentDesc* pDesc, CPakReader* pPakReader)
    {
        CStartupStep step(file.m_szFileName);
        switch (file.m_eHow)
        {
        case SNodeAssetFile::HOW_OBJECTS:
            if (pPakReader != nullptr)
                LoadObjects3DScript(GetAssetKey(file.m_szFileName), this, pPakReader);
            else
                LoadObjects3DScript(m_strAssetsFolder + file.m_szFileName, this, nullptr);
            break;
        case SNodeAssetFile::HOW_INTERPRETER:
            LoadAssetScript(file.m_szFileName, nullptr);
            break;
        case SNodeAssetFile::HOW_INTERPRETER_DESC:
            LoadAssetScript(file.m_szFileName, pDesc);
            break;
        }
    }

    void CEngineNode::LoadAssetScript(const std::string& strFileName, SContentDesc* pDesc)
    {
        // This method is public and can be called without LoadAssets, so the name is tested again
        // before it becomes part of a key.
        if (!IsValidNodeName(GetName()))
            return;
        CPakReader* pPakReader = GetContentPakReader();
        if (pPakReader != nullptr)
        {
            // A missing entry loads nothing; the next scripts still load.
            const std::string strKey = GetAssetKey(strFileName);
            if (!pPakReader->Seek(strKey))
                return;
            // The script is a stretch inside the package, so the interpreter is told where it
            // starts and how long it is.
            RunAssetScriptPakDesc(pPakReader, pDesc, this, pPakReader->GetOffset(strKey), pPakReader->GetSize(strKey));
            return;
        }
        // Needs the assets folder set by LoadAssets; while that is empty, the path is the bare
        // file name.
        RunAssetScriptFileDesc(m_strAssetsFolder + strFileName, pDesc, this);
    }

    void CEngineNode::CreateDefaultActors()
    {
        if (g_pfnDefaultActorFactory == nullptr)
            return;
        // Nothing records that the actors were made, so each call hands the whole table to the
        // factory again. Call it once per node.
        for (const SDefaultActorDesc& actor : DEFAULT_ACTORS)
            g_pfnDefaultActorFactory(*this, actor);
    }
}
