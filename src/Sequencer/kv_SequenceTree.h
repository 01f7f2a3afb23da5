#pragma once

#include <string>

#include "Assets/kv_Asset.h"
#include "Core/kv_Tree.h"

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CNamed;
    class CPakReader;
    class CSequence;
    class CSequenceState;
    struct SAssetReadContext;

    // A node of a sequence tree: a sequence and a playback state of its own for
    // it, which stays stopped (nothing plays a tree).
    class CSequenceNode : public CTreeNode
    {
    public:
        explicit CSequenceNode(CSequence* pSequence);
        ~CSequenceNode() override;

        CSequenceNode(const CSequenceNode&) = delete;
        CSequenceNode& operator=(const CSequenceNode&) = delete;

        CSequence* GetSequence() const { return m_pSequence; }
        CSequenceState* GetPlaybackState() const { return m_pPlaybackState; }
        bool GetFlag() const { return m_bFlag; }

    private:
        CSequence* m_pSequence;
        CSequenceState* m_pPlaybackState; // owned
        bool m_bFlag = false;
    };

    // Sequences arranged as the nodes of one tree, linked by name. The tree
    // deletes its nodes.
    class CSequenceTree : public CAsset, public CTree
    {
    public:
        CSequenceTree();
        ~CSequenceTree() override;

        CSequenceTree(const CSequenceTree&) = delete;
        CSequenceTree& operator=(const CSequenceTree&) = delete;

        CSequenceNode* GetRootNode() const;
    };

    // Reads a SEQUENCE_TREE entity: each NODE child, in order, makes a node
    // named after it for the sequence its SEQUENCE names in the manager (none
    // when it names none, or without a manager), with its INPUT lines as child
    // names; the tree is then linked. Null for a null entity.
    CSequenceTree* ReadSequenceTree(const CEntity* pEntity, const CAssetsManager* pManager);

    // Opens the script (the package entry of the key when a package reader is
    // given, else the loose file) and reads its first SEQUENCE_TREE entity.
    CSequenceTree* LoadSequenceTree(const std::string& strFileName, const CAssetsManager* pManager,
                                    const std::string& strPakKey, CPakReader* pPakReader);

    // The "SEQUENCE_TREE" slot of the asset readers; the manifest files the tree.
    CNamed* ReadSequenceTreeAsset(const SAssetReadContext& context);
    void RegisterSequenceTreeReader();
}
