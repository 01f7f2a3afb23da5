/*
 * Builds trees of sequences from script entities. The file loader and the asset-reader callback
 * both end in ReadSequenceTree, which makes one node per NODE child and links the nodes by name in
 * a single Build at the end. Each node deletes its playback state but not its sequence.
 */
#include "Sequencer/kv_SequenceTree.h"

#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_TreeNodeInputs.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Sequencer/kv_Sequence.h"
#include "Sequencer/kv_SequenceState.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* SEQUENCE_TREE_CATEGORY = "SEQUENCE_TREE";
        constexpr const char* NODE_CATEGORY = "NODE";
    }

    CSequenceNode::CSequenceNode(CSequence* pSequence)
        : m_pSequence(pSequence), m_pPlaybackState(new CSequenceState(pSequence))
    {
    }

    CSequenceNode::~CSequenceNode()
    {
        delete m_pPlaybackState;
        m_pPlaybackState = nullptr;
    }

    CSequenceTree::CSequenceTree() : CAsset(ASSET_KIND_SEQUENCE_TREE) {}

    CSequenceTree::~CSequenceTree()
    {
        // Each node's destructor deletes its playback state in turn; the sequences are left alone.
        DeleteAllNodes();
    }

    CSequenceNode* CSequenceTree::GetRootNode() const
    {
        // Null for a tree without a root, and also for a root that is not a CSequenceNode.
        return dynamic_cast<CSequenceNode*>(GetRoot());
    }

    CSequenceTree* ReadSequenceTree(const CEntity* pEntity, const CAssetsManager* pManager)
    {
        if (pEntity == nullptr)
            return nullptr;
        auto* pTree = new CSequenceTree();
        pTree->SetName(pEntity->GetName());
        for (uint32_t i = 0; i < pEntity->GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = pEntity->GetChildEntityAt(i);
            // Children of other categories are skipped without a message; the comparison ignores
            // case.
            if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), NODE_CATEGORY))
                continue;
            CSequence* pSequence = nullptr;
            if (pManager != nullptr)
            {
                const std::string strSequence = pChild->GetPropertyValueAsString("SEQUENCE");
                pSequence = dynamic_cast<CSequence*>(pManager->FindSequence(strSequence));
                // The node is still made with a null sequence, so other nodes that list it by name
                // can be linked to it.
                if (pSequence == nullptr)
                    SetUnresolvedNameMessage((pChild->GetCategoryRef() + " " + pChild->GetNameRef()).c_str(), "SEQUENCE", strSequence.c_str(),
                                             "the node plays nothing");
            }
            auto* pNode = new CSequenceNode(pSequence);
            pNode->SetName(pChild->GetName());
            ReadNodeInputs(pChild, pNode);
            pTree->AddNode(pNode);
        }
        // Linking waits until the loop has added the last node, because an INPUT line may name a
        // node that comes later in the script.
        pTree->Build("Sequence tree " + pEntity->GetName());
        return pTree;
    }

    CSequenceTree* LoadSequenceTree(const std::string& strFileName, const CAssetsManager* pManager,
                                    const std::string& strPakKey, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strPakKey, script, strFileName);
        // ReadSequenceTree accepts a null entity, so the lookup's result needs no check here.
        return ReadSequenceTree(script.GetEntity(SEQUENCE_TREE_CATEGORY, 0), pManager);
    }

    CNamed* ReadSequenceTreeAsset(const SAssetReadContext& context)
    {
        return ReadSequenceTree(context.m_pEntity, context.m_pAssetsManager);
    }

    void RegisterSequenceTreeReader()
    {
        SetAssetReader(SEQUENCE_TREE_CATEGORY, &ReadSequenceTreeAsset);
    }
}
