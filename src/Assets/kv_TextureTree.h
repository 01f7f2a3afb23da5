#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_Tree.h"

#include <string>

namespace Korvane
{
    class CEntity;
    class CNamed;
    class CPakReader;
    class CTextureNode;
    struct SAssetReadContext;

    // A procedural texture described as a tree of nodes: generators, a deformer, filters, mixers and texture
    // leaves. The tree owns its nodes. It is read, linked and evaluated once, at load; its nodes keep their
    // parameters (no node paints an output texture yet).
    class CTextureTree : public CAsset, public CTree
    {
    public:
        CTextureTree();
        ~CTextureTree() override;

        CTextureTree(const CTextureTree&) = delete;
        CTextureTree& operator=(const CTextureTree&) = delete;

        // Null without a root (no nodes, or nodes that all name each other).
        CTextureNode* GetRootNode() const;
        CTextureNode* FindTextureNode(const std::string& strName) const;
    };

    // Updates every node once, children before their parents in child order, from the root down; a node
    // named by several parents is updated once.
    void EvaluateTextureTree(CTextureTree* pTree);
    void EvaluateTextureNode(CTextureNode* pNode);

    // Reads a "TEXTURE_TREE" entity: each "NODE" child makes a node by its TYPE and KIND (GENERATOR:
    // BOOGIECIRCLES2 or PLASMA; DEFORMER: SINEDISTORT; FILTER: TOMASK, INVERSE or TWIRL; MIXER: AND or BLEND;
    // TEXTURE), named after the entity, with its INPUT lines as child names; other nodes are skipped with a
    // message. The tree is linked and evaluated. Null for a null entity.
    CTextureTree* ReadTextureTree(const CEntity* pEntity);

    // Opens the script (the package entry of the key when a package reader is given, else the loose file)
    // and reads its first "TEXTURE_TREE" entity.
    CTextureTree* LoadTextureTree(const std::string& strLoosePath, const std::string& strKey, CPakReader* pPakReader);

    // The "TEXTURE_TREE" slot of the asset readers; the manifest files the tree.
    CNamed* ReadTextureTreeAsset(const SAssetReadContext& context);
    void RegisterTextureTreeReader();
}
