#pragma once

#include <cstdint>
#include <string>

#include "Assets/kv_AssetsManager.h"
#include "Core/kv_Named.h"
#include "Core/kv_Vector3.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Scene/kv_ActorsManager.h"

namespace Korvane
{
    class CPakReader;
    struct SContentDesc;

    // A node's name is one folder of the content: a safe relative name
    // (IsSafeRelativeName) without a separator.
    bool IsValidNodeName(const std::string& strName);

    // One of the asset scripts every node loads, in the fixed order of
    // CEngineNode::GetAssetFiles.
    struct SNodeAssetFile
    {
        enum EHow
        {
            HOW_INTERPRETER,        // through the asset-script interpreter
            HOW_INTERPRETER_DESC,   // the same, recording into the description
            HOW_OBJECTS,            // the objects script, read by the objects reader
        };

        int m_iStep;
        const char* m_szFileName;
        EHow m_eHow;
    };

    // One of the actors every start-up scene gets before its script is read.
    struct SDefaultActorDesc
    {
        enum EAsset
        {
            ASSET_ORTHOGRAPHIC_CAMERA, // camera type 1
            ASSET_PERSPECTIVE_CAMERA,  // camera type 0
            ASSET_DIRECTIONAL_LIGHT,   // light type 1
        };

        const char* m_szName;
        int m_iComponentType;          // 4 camera, 5 light
        CVector3<float> m_vPosition;
        bool m_bSetRotation;           // false: the rotation stays as the object was made
        CVector3<float> m_vRotation;
        EAsset m_eAsset;
    };

    class CEngineNode;

    // Makes one default actor into the node: the object with its component and
    // the component's asset. The engine installs CreateDefaultActor while it
    // exists; tests may install their own.
    using FDefaultActorFactory = void (*)(CEngineNode& node, const SDefaultActorDesc& actor);
    void SetDefaultActorFactory(FDefaultActorFactory pfnFactory);
    FDefaultActorFactory GetDefaultActorFactory();

    // The unit that owns loaded content: the opus and every scene. A node is
    // its own asset manager and its own actors manager.
    class CEngineNode : public CNamed, public CAssetsManager, public CActorsManager
    {
    public:
        enum ENodeKind : int
        {
            NODE_KIND_SCENE = 0,
            NODE_KIND_OPUS = 1,
        };

        explicit CEngineNode(int iNodeKind);
        ~CEngineNode() override;

        void Dump(CDumpWriter& writer) const override { CNamed::Dump(writer); }

        // Loads the node's asset scripts in the fixed order from the global
        // content source. A node without a name loads nothing and returns true.
        // False, loading nothing, for a node whose name cannot be a folder or
        // when there is no source (the message buffer says which).
        bool LoadAssets(SContentDesc* pDesc);
        // One asset script of the node, by its file name inside the node's
        // assets (package) or its assets folder (loose files).
        void LoadAssetScript(const std::string& strFileName, SContentDesc* pDesc);

        // Device objects that belong to this node alone; released with it.
        CGraphicsDeviceChildren& GetDeviceChildren() { return m_DeviceChildren; }

        // Loose files only; empty with the package.
        const std::string& GetFolder() const { return m_strFolder; }
        const std::string& GetAssetsFolder() const { return m_strAssetsFolder; }

        void CreateDefaultActors();

        // The package key of one of the node's asset scripts.
        std::string GetAssetKey(const std::string& strFileName) const;

        static const SNodeAssetFile* GetAssetFiles(uint32_t& uiCount);
        static const SDefaultActorDesc* GetDefaultActors(uint32_t& uiCount);

    protected:
        CGraphicsDeviceChildren m_DeviceChildren;
        std::string m_strFolder;
        std::string m_strAssetsFolder;

    private:
        void LoadAssetFile(const SNodeAssetFile& file, SContentDesc* pDesc, CPakReader* pPakReader);
    };
}
