#pragma once

#include <string>

namespace Korvane
{
    class CAsset;
    class CAssetsManager;
    class CEngineNode;
    class CEntity;
    class CNamed;
    class CPakReader;
    class CScript;
    struct SContentDesc;

    // One kind an "ASSETS" manifest can list: where its scripts lie, which
    // entity of the script its reader takes and how the result is filed.
    struct SManifestKind
    {
        enum EBase
        {
            BASE_ASSETS, // under "Assets\" (package) or the loose assets folder
            BASE_NODE,   // under "Nodes\<node>\" (package) or the node's folder
        };

        // Readers that keep the script's folder or entity read a script
        // document, whose package form leaves the folder empty.
        enum EForm
        {
            FORM_SCRIPT,
            FORM_DOCUMENT,
        };

        const char* m_szKind;
        const char* m_szKeyFolder;
        const char* m_szLooseFolder;
        EBase m_eBase;
        const char* m_szCategory;
        const char* m_szReader;
        EForm m_eForm;
        // Null: the reader files or registers what it makes itself.
        void (CAssetsManager::*m_pfnAdd)(CAsset*);
        void (CAssetsManager::*m_pfnAddNamed)(CNamed*);
    };

    // The kind of a manifest key, ignoring case; null for a key that is no kind.
    const SManifestKind* FindManifestKind(const std::string& strKind);

    struct SManifestEntryLocation
    {
        std::string m_strKey;
        std::string m_strLoosePath;
    };

    // The package key and the loose path of the script an entry names.
    SManifestEntryLocation GetManifestEntryLocation(const SManifestKind& kind, const std::string& strName,
                                                    const std::string& strNodeName, const std::string& strLooseAssetsFolder,
                                                    const std::string& strNodeFolder);

    // The loose source's assets folder (with its trailing backslash); empty
    // when the content source is not the loose one.
    std::string GetLooseAssetsFolder();

    // Opens the entry's script, runs the kind's reader on its first entity of
    // the kind's category and returns the result without filing it. A missing
    // script or entity gives null without running the reader.
    CNamed* LoadManifestAsset(const SManifestKind& kind, const std::string& strLoosePath, const std::string& strKey,
                              CPakReader* pPakReader, CEngineNode* pNode, SContentDesc* pDesc);

    // Declares the manifest's effects, reads its graphics-script sets and then
    // loads every entry in file order, filing each result by its kind.
    void ReadAssetsManifest(CScript& script, CEntity* pEntity, SContentDesc* pDesc, CEngineNode* pNode,
                            CPakReader* pPakReader);
}
