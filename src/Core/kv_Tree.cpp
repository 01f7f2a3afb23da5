#include "Core/kv_Tree.h"

#include "Core/kv_Message.h"
#include "Core/kv_String.h"

#include <unordered_set>
#include <vector>

namespace Korvane
{
    CTreeNode::CTreeNode(bool bOwnsChildren) : m_bOwnsChildren(bOwnsChildren) {}

    CTreeNode::CTreeNode(const std::string& name, bool bOwnsChildren) : CNamed(name), m_bOwnsChildren(bOwnsChildren) {}

    CTreeNode::~CTreeNode()
    {
        m_bBeingDestroyed = true;
        if (!m_bOwnsChildren)
            return;
        // A child may be listed twice, or also under a later parent: only the
        // parent it names deletes it, and only once.
        const uint32_t uiCount = m_Children.GetCount();
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            CTreeNode* pChild = m_Children[i];
            if (pChild == nullptr)
                continue;
            bool bListedBefore = false;
            for (uint32_t j = 0; j < i && !bListedBefore; ++j)
                bListedBefore = m_Children[j] == pChild;
            if (bListedBefore || pChild->m_pParent != this || pChild->m_bBeingDestroyed)
                continue;
            delete pChild;
        }
        m_Children.Clear();
    }

    void CTreeNode::RemoveChild(const CTreeNode* pChild)
    {
        for (uint32_t i = m_Children.GetCount(); i > 0; --i)
            if (m_Children[i - 1] == pChild)
                m_Children.RemoveAt(i - 1);
    }

    bool CTreeNode::IsSelfOrDescendantOf(const CTreeNode* pNode) const
    {
        if (pNode == nullptr)
            return false;
        // Build never makes a cycle, but SetParent is public: bound the walk.
        constexpr uint32_t MAX_STEPS = 1u << 20;
        const CTreeNode* pCurrent = this;
        for (uint32_t uiStep = 0; pCurrent != nullptr && uiStep < MAX_STEPS; ++uiStep)
        {
            if (pCurrent == pNode)
                return true;
            pCurrent = pCurrent->m_pParent;
        }
        return false;
    }

    namespace
    {
        // True when pTarget is pFrom or lies below it through the children lists.
        bool ReachesDown(const CTreeNode* pFrom, const CTreeNode* pTarget)
        {
            std::vector<const CTreeNode*> pending{pFrom};
            std::unordered_set<const CTreeNode*> seen{pFrom};
            while (!pending.empty())
            {
                const CTreeNode* pNode = pending.back();
                pending.pop_back();
                if (pNode == pTarget)
                    return true;
                for (const CTreeNode* pChild : pNode->GetChildren())
                    if (pChild != nullptr && seen.insert(pChild).second)
                        pending.push_back(pChild);
            }
            return false;
        }
    }

    void CTree::SetRoot(CTreeNode* pNode)
    {
        m_pRoot = pNode;
    }

    CTreeNode* CTree::FindNode(const std::string& name) const
    {
        for (CTreeNode* pNode : m_AllNodes)
            if (pNode != nullptr && EqualsNoCase(pNode->GetName(), name))
                return pNode;
        return nullptr;
    }

    void CTree::Build(const std::string& strTreeName)
    {
        // Broken links are content errors: each is said with the tree's and the nodes' names, and skipped.
        const char* szTree = strTreeName.c_str();
        const uint32_t uiNodeCount = m_AllNodes.GetCount();
        // A node some node names as its child is no root, even when that link
        // was refused; so a cycle of names leaves the tree without a root.
        std::vector<bool> namedAsChild(uiNodeCount, false);

        for (uint32_t uiNode = 0; uiNode < uiNodeCount; ++uiNode)
        {
            CTreeNode* pNode = m_AllNodes[uiNode];
            if (pNode == nullptr)
                continue;
            const CArray<std::string>& childNames = pNode->GetChildNames();
            for (uint32_t uiName = 0; uiName < childNames.GetCount(); ++uiName)
            {
                const std::string childName = childNames.Get(uiName);
                CTreeNode* pChildNode = nullptr;
                for (uint32_t uiFind = 0; uiFind < uiNodeCount; ++uiFind)
                {
                    CTreeNode* pCandidate = m_AllNodes[uiFind];
                    if (pCandidate != nullptr && EqualsNoCase(pCandidate->GetName(), childName))
                    {
                        pChildNode = pCandidate;
                        namedAsChild[uiFind] = true;
                        break;
                    }
                }
                if (pChildNode == nullptr)
                {
                    SetLastMessage("%s: node %s names INPUT %s, which is no node of the tree: the input is skipped", szTree,
                                   pNode->GetName().c_str(), childName.c_str());
                    continue;
                }

                // Linking a node below itself would make every walk down the
                // tree endless (and an owning node delete itself). An earlier
                // parent that does not own its children still lists a child that
                // went to a later parent, so the walk down the children decides,
                // not the parent chain alone.
                const bool bWouldBeOwnAncestor = pNode->IsSelfOrDescendantOf(pChildNode) || ReachesDown(pChildNode, pNode);
                if (bWouldBeOwnAncestor)
                {
                    SetLastMessage("%s: node %s names INPUT %s, which would make it its own ancestor: the input is skipped", szTree,
                                   pNode->GetName().c_str(), childName.c_str());
                    continue;
                }

                pNode->GetChildren().Add(pChildNode);
                // The later parent wins. An earlier parent that owns its children
                // lets go of this one, or both would delete it.
                CTreeNode* pEarlierParent = pChildNode->GetParent();
                if (pEarlierParent != nullptr && pEarlierParent != pNode)
                    SetLastMessage("%s: node %s is the INPUT of %s and of %s: its parent is %s", szTree, pChildNode->GetName().c_str(),
                                   pEarlierParent->GetName().c_str(), pNode->GetName().c_str(), pNode->GetName().c_str());
                if (pEarlierParent != nullptr && pEarlierParent != pNode && pEarlierParent->OwnsChildren())
                    pEarlierParent->RemoveChild(pChildNode);
                pChildNode->SetParent(pNode);
            }
        }

        CTree& Tree = *this;
        for (uint32_t uiNode = 0; uiNode < uiNodeCount; ++uiNode)
        {
            CTreeNode* pNode = m_AllNodes[uiNode];
            if (pNode == nullptr)
                continue;
            if (pNode->GetParent() == nullptr && !namedAsChild[uiNode])
            {
                // The later parentless node wins.
                if (Tree.GetRoot() != nullptr)
                    SetLastMessage("%s: nodes %s and %s are both no node's INPUT: %s is the root", szTree,
                                   Tree.GetRoot()->GetName().c_str(), pNode->GetName().c_str(), pNode->GetName().c_str());
                SetRoot(pNode);
            }
            if (pNode->GetChildren().GetCount() == 0)
                m_Leaves.Add(pNode);
        }
    }

    void CTree::DeleteAllNodes()
    {
        // Nodes whose owning parent lists them are deleted by that parent; decide
        // before deleting anything, since deletion runs down the owned subtrees.
        const uint32_t uiCount = m_AllNodes.GetCount();
        std::vector<CTreeNode*> direct;
        direct.reserve(uiCount);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            CTreeNode* pNode = m_AllNodes[i];
            if (pNode == nullptr)
                continue;
            bool bListedBefore = false;
            for (CTreeNode* pEarlier : direct)
                bListedBefore = bListedBefore || pEarlier == pNode;
            if (bListedBefore)
                continue;
            const CTreeNode* pParent = pNode->GetParent();
            const bool bParentDeletesIt = pParent != nullptr && pParent != pNode && pParent->OwnsChildren() &&
                                          pParent->GetChildren().Contains(pNode);
            if (!bParentDeletesIt)
                direct.push_back(pNode);
        }
        for (CTreeNode* pNode : direct)
            delete pNode;
        for (uint32_t i = 0; i < uiCount; ++i)
            m_AllNodes[i] = nullptr;
        m_AllNodes.Clear();
    }
}
