#pragma once

#include "Core/kv_Array.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"

#include <string>

namespace Korvane
{
    // Common base of trees, graphs and tree nodes (type identity only).
    class CGraphBase
    {
    public:
        virtual ~CGraphBase() = default;
    };

    // A node whose children are first given by name and linked by CTree::Build.
    class CTreeNode : public CNamed, public CGraphBase
    {
    public:
        explicit CTreeNode(bool bOwnsChildren = false);
        CTreeNode(const std::string& name, bool bOwnsChildren);
        // Deletes the children only when the node owns them.
        ~CTreeNode() override;

        virtual void SetParent(CTreeNode* pParent) { m_pParent = pParent; }
        CTreeNode* GetParent() const { return m_pParent; }

        CArrayPtr<CTreeNode>& GetChildren() { return m_Children; }
        const CArrayPtr<CTreeNode>& GetChildren() const { return m_Children; }
        CArray<std::string>& GetChildNames() { return m_ChildNames; }
        const CArray<std::string>& GetChildNames() const { return m_ChildNames; }
        void AddChildName(const std::string& name) { m_ChildNames.Add(name); }
        // Takes every entry of pChild out of the children (nothing is deleted).
        void RemoveChild(const CTreeNode* pChild);

        bool OwnsChildren() const { return m_bOwnsChildren; }
        // True when pNode is this node or one of its ancestors. The walk is bounded
        // so that a parent chain broken by hand cannot hang it.
        bool IsSelfOrDescendantOf(const CTreeNode* pNode) const;

    protected:
        CTreeNode* m_pParent = nullptr;
        bool m_bOwnsChildren = false;
        CArrayPtr<CTreeNode> m_Children;
        CArray<std::string> m_ChildNames;

    private:
        bool m_bBeingDestroyed = false;
    };

    // A set of nodes linked into a tree by their child names.
    class CTree : public CGraphBase
    {
    public:
        CTree() = default;
        // Frees the lists only; nodes go with DeleteAllNodes.
        ~CTree() override = default;

        void AddNode(CTreeNode* pNode) { m_AllNodes.Add(pNode); }
        // Deletes every node exactly once (nodes owned by a parent go with it).
        void DeleteAllNodes();
        // Resolves the child names of the nodes added so far; call once. A name that is no node, a link that
        // would make a node its own ancestor (refused), a second parent (the later wins) and a second parentless
        // node (the later is the root) are said in the last message, which starts with the tree's name.
        void Build(const std::string& strTreeName = "Tree");

        CTreeNode* GetRoot() const { return m_pRoot; }
        CArrayPtr<CTreeNode>& GetAllNodes() { return m_AllNodes; }
        const CArrayPtr<CTreeNode>& GetAllNodes() const { return m_AllNodes; }
        CArrayPtr<CTreeNode>& GetLeaves() { return m_Leaves; }
        const CArrayPtr<CTreeNode>& GetLeaves() const { return m_Leaves; }
        // First node whose name equals the text ignoring case, or null.
        CTreeNode* FindNode(const std::string& name) const;

    protected:
        void SetRoot(CTreeNode* pNode);

        CTreeNode* m_pRoot = nullptr;
        CArrayPtr<CTreeNode> m_AllNodes;
        CArrayPtr<CTreeNode> m_Leaves;
    };
}
